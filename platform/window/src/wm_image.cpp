// wm_image.cpp — splitting resource bytes into PNG files and decoding them with cairo.
//
// The chunk walk is ours so that a damaged resource is refused before cairo sees it, and so that
// several files in a row (the sizes of one icon) and the cursor's hot spot can be found; the
// pixels themselves are cairo's business.
#include "wm_image.h"

#include <cairo.h>

#include <cstring>
#include <string_view>

#include "platform/charclass.h"

namespace wm_ns {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char kHotSpotKeyword[] = "HotSpot";

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// "x,y" with decimal numbers; false for anything else or numbers past the image.
bool ParseHotSpot(std::string_view text, PngPart* part) {
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  int values[2] = {0, 0};
  std::string_view pieces[2] = {text.substr(0, comma), text.substr(comma + 1)};
  for (int i = 0; i < 2; ++i) {
    if (pieces[i].empty() || pieces[i].size() > 5) return false;
    for (char c : pieces[i]) {
      if (!Chr_IsDigit(static_cast<unsigned char>(c))) return false;
      values[i] = values[i] * 10 + (c - '0');
    }
  }
  part->hasHotSpot = true;
  part->hotSpot = POINT{values[0], values[1]};
  return true;
}

// One PNG file from data[0..size); on success *used is its length.
bool SplitOne(const unsigned char* data, size_t size, PngPart* part, size_t* used) {
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
  size_t at = sizeof kSignature;
  bool first = true;
  while (true) {
    if (size - at < 12) return false;
    const uint32_t length = BigEndian32(data + at);
    const unsigned char* type = data + at + 4;
    // Length, type and CRC around the data; the data must fit in what is left.
    if (length > size - at - 12) return false;
    const unsigned char* body = data + at + 8;
    const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
    if (first != isHeader) return false;
    if (isHeader) {
      if (length != 13) return false;
      const uint32_t width = BigEndian32(body), height = BigEndian32(body + 4);
      if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) ||
          height > uint32_t(kMaxImageSide))
        return false;
      part->width = int(width);
      part->height = int(height);
    } else if (std::memcmp(type, "tEXt", 4) == 0) {
      std::string_view text(reinterpret_cast<const char*>(body), length);
      size_t nul = text.find('\0');
      if (nul != std::string_view::npos && text.substr(0, nul) == kHotSpotKeyword) {
        if (!ParseHotSpot(text.substr(nul + 1), part)) return false;
        if (part->hotSpot.x >= part->width || part->hotSpot.y >= part->height) return false;
      }
    }
    first = false;
    at += 12 + size_t(length);
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  part->data = data;
  part->size = at;
  *used = at;
  return true;
}

struct Reader {
  const unsigned char* data;
  size_t size;
  size_t at;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (length > r->size - r->at) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool Png_Split(const unsigned char* data, size_t size, size_t maxParts,
               std::vector<PngPart>* parts) {
  parts->clear();
  if (data == nullptr || size == 0) return false;
  size_t at = 0;
  while (at < size) {
    if (parts->size() == maxParts) {
      parts->clear();
      return false;
    }
    PngPart part;
    size_t used = 0;
    if (!SplitOne(data + at, size - at, &part, &used)) {
      parts->clear();
      return false;
    }
    parts->push_back(part);
    at += used;
  }
  return true;
}

bool Png_Decode(const PngPart& part, Image* out) {
  Reader reader{part.data, part.size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadBytes, &reader);
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  const cairo_format_t format = ok ? cairo_image_surface_get_format(s) : CAIRO_FORMAT_INVALID;
  ok = ok && (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) &&
       cairo_image_surface_get_width(s) == part.width &&
       cairo_image_surface_get_height(s) == part.height;
  if (ok) {
    cairo_surface_flush(s);
    const unsigned char* pixels = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    out->width = part.width;
    out->height = part.height;
    out->argb.assign(size_t(part.width) * size_t(part.height), 0);
    for (int y = 0; y < part.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
      for (int x = 0; x < part.width; ++x) {
        // cairo keeps premultiplied native-endian 0xAARRGGBB; RGB24 leaves alpha undefined.
        uint32_t p = row[x];
        if (format == CAIRO_FORMAT_RGB24) p |= 0xFF000000u;
        out->argb[size_t(y) * size_t(part.width) + size_t(x)] = p;
      }
    }
  }
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace wm_ns
