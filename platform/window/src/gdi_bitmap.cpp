// gdi_bitmap.cpp — DIB sections, BitBlt with every ternary raster operation, and CopyImage.
//
// A DIB section's pixels are reachable by the caller in Win32's layout. A 32-bit section stored
// top row first is the surface itself; any other layout is copied into the surface before a call
// reads or draws on it and back after a call drew on it. A raster operation's truth table (the
// byte at bits 16..23 of its code) is applied bit by bit, so the masked copy of a disabled image
// (0xB8074A: the brush where the mask is black, the destination where it is white) needs no
// special case.
#include <cstring>
#include <new>
#include <vector>

#include "gdi_raster.h"

namespace gdi_ns {

Bitmap::~Bitmap() {
  if (!bitsShared) delete[] bits;
}

int Bitmap::RowBytes() const {
  const int width = surface->Width();
  return bitsPerPixel == 1 ? ((width + 31) / 32) * 4 : width * 4;
}

void Bitmap::Pull() {
  if (!dib || bitsShared) return;
  const int width = surface->Width(), height = surface->Height(), stride = RowBytes();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bits + size_t(bottomUp ? height - 1 - y : y) * size_t(stride);
    for (int x = 0; x < width; ++x) {
      if (bitsPerPixel == 1) {
        surface->At(x, y) = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0x000000;
      } else {
        const uint8_t* p = row + size_t(x) * 4;
        surface->At(x, y) = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      }
    }
  }
}

void Bitmap::Push() {
  if (!dib || bitsShared) return;
  const int width = surface->Width(), height = surface->Height(), stride = RowBytes();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bits + size_t(bottomUp ? height - 1 - y : y) * size_t(stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = surface->At(x, y) & 0xFFFFFF;
      if (bitsPerPixel == 1) {
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        if (pixel != 0)
          row[x >> 3] = uint8_t(row[x >> 3] | bit);
        else
          row[x >> 3] = uint8_t(row[x >> 3] & ~bit);
      } else {
        uint8_t* p = row + size_t(x) * 4;
        p[0] = uint8_t(pixel);
        p[1] = uint8_t(pixel >> 8);
        p[2] = uint8_t(pixel >> 16);
        p[3] = 0;
      }
    }
  }
}

}  // namespace gdi_ns

using namespace gdi_ns;

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
      (h.biBitCount != 1 && h.biBitCount != 32) || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == INT32_MIN)
    return nullptr;
  const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool mono = h.biBitCount == 1;
  std::unique_ptr<Bitmap> b(new (std::nothrow) Bitmap);
  if (b == nullptr) return nullptr;
  b->surface = Surface::Create(width, height, mono, 0x000000);
  if (b->surface == nullptr) return nullptr;
  b->dib = true;
  b->bitsPerPixel = h.biBitCount;
  b->bottomUp = h.biHeight > 0;
  if (mono) {
    // The colour table follows the header at biSize bytes, as the caller laid it out.
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
    for (int i = 0; i < 2; ++i) {
      RGBQUAD entry;
      std::memcpy(&entry, table + i * sizeof(RGBQUAD), sizeof entry);
      b->palette[i] = uint32_t(entry.rgbRed) << 16 | uint32_t(entry.rgbGreen) << 8 | entry.rgbBlue;
    }
  }
  if (!mono && !b->bottomUp) {
    b->bits = reinterpret_cast<uint8_t*>(b->surface->Pixels());
    b->bitsShared = true;
  } else {
    const size_t size = size_t(b->RowBytes()) * size_t(height);
    b->bits = new (std::nothrow) uint8_t[size]();
    if (b->bits == nullptr) return nullptr;
  }
  void* memory = b->bits;
  HBITMAP handle = Wrap<HBITMAP>(Register(std::move(b)));
  if (handle != nullptr && bits != nullptr) *bits = memory;
  return handle;
}

namespace {

// Result of a ternary raster operation on 24-bit pattern, source and destination values.
uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (((rop >> i) & 1) == 0) continue;
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

bool UsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }

}  // namespace

BOOL BitBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int sx, int sy,
            DWORD code) {
  Dc* dst = UnwrapDc(dstHandle);
  if (dst == nullptr) return FALSE;
  const auto rop = uint8_t((code >> 16) & 0xFF);
  Dc* src = nullptr;
  if (UsesSource(rop)) {
    src = UnwrapDc(srcHandle);
    if (src == nullptr) return FALSE;
  }
  if (width <= 0 || height <= 0) return TRUE;
  // The source is read completely before anything is written, so a copy within one surface
  // behaves as if it went through a buffer.
  std::vector<uint32_t> source;
  std::vector<char> present;
  if (src != nullptr) {
    src->BeginUse();
    try {
      source.assign(size_t(width) * size_t(height), 0);
      present.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    const Surface& s = *src->surface;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) {
        const int px = sx + i + src->origin.x, py = sy + j + src->origin.y;
        if (px < 0 || py < 0 || px >= s.Width() || py >= s.Height()) continue;
        source[size_t(j) * size_t(width) + size_t(i)] = s.At(px, py) & 0xFFFFFF;
        present[size_t(j) * size_t(width) + size_t(i)] = 1;
      }
  }
  Raster raster(*dst);
  Surface& d = *dst->surface;
  const uint32_t pattern = dst->brush->hollow ? 0 : raster.Convert(ToPixel(dst->brush->color));
  const bool srcMono = src != nullptr && src->surface->Mono();
  const bool dstMono = d.Mono();
  const bool srcDib = src != nullptr && src->bitmap != nullptr && src->bitmap->dib;
  const bool dstDib = dst->bitmap != nullptr && dst->bitmap->dib;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const int lx = x + i, ly = y + j;
      if (!raster.Visible(lx, ly)) continue;
      uint32_t s = 0;
      if (src != nullptr) {
        const size_t k = size_t(j) * size_t(width) + size_t(i);
        if (!present[k]) continue;
        s = source[k];
        if (srcMono && !dstMono) {
          // A section shows its colour table; a plain monochrome bitmap the destination's
          // text colour for black and background colour for white.
          if (srcDib)
            s = src->bitmap->palette[s != 0 ? 1 : 0];
          else
            s = ToPixel(s != 0 ? dst->bkColor : dst->textColor);
        } else if (!srcMono && dstMono) {
          if (dstDib)
            s = raster.Convert(s);
          else
            s = s == ToPixel(src->bkColor) ? 0xFFFFFF : 0x000000;
        }
      }
      uint32_t& target = d.At(lx + dst->origin.x, ly + dst->origin.y);
      target = Rop3(rop, pattern, s, target & 0xFFFFFF);
    }
  return TRUE;
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
  Bitmap* b = UnwrapBitmap(image);
  if (b == nullptr || type != IMAGE_BITMAP || (flags & ~(LR_MONOCHROME | LR_COPYDELETEORG)) != 0)
    return nullptr;
  const Surface& s = *b->surface;
  if ((width != 0 && width != s.Width()) || (height != 0 && height != s.Height())) return nullptr;
  b->Pull();
  const bool mono = s.Mono() || (flags & LR_MONOCHROME) != 0;
  std::unique_ptr<Bitmap> copy(new (std::nothrow) Bitmap);
  if (copy == nullptr) return nullptr;
  copy->surface = Surface::Create(s.Width(), s.Height(), mono, 0x000000);
  if (copy->surface == nullptr) return nullptr;
  copy->bitsPerPixel = mono ? 1 : 32;
  for (int yy = 0; yy < s.Height(); ++yy)
    for (int xx = 0; xx < s.Width(); ++xx) {
      uint32_t p = s.At(xx, yy) & 0xFFFFFF;
      if (s.Mono() && b->dib) p = b->palette[p != 0 ? 1 : 0];
      // Only white stays white in a monochrome copy: the shape of an image is everything else.
      if (mono) p = p == 0xFFFFFF ? 0xFFFFFF : 0x000000;
      copy->surface->At(xx, yy) = p;
    }
  HANDLE handle = Register(std::move(copy));
  if (handle != nullptr && (flags & LR_COPYDELETEORG) != 0) DeleteObject(image);
  return handle;
}
