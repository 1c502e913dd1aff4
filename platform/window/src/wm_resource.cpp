// wm_resource.cpp — icons and bitmaps from the resource table of a module, and drawing icons.
//
// Resources are numbered entries of a module's table (platform/resource.h) holding PNG files.
// An icon keeps every image its resource holds, so one handle serves the 16 px image lists and
// the 48 px title picture alike: drawing picks by size. Icons and cursors from resources are
// shared, one object per resource for the whole process, because the toolkit and the registry
// both hand the same icon around and neither may destroy it under the other. Their pixels are
// copied out of the module, and a cached icon is checked against the bytes it was made from, so
// a library unloaded and another loaded at the same address cannot hand out a stale picture.
#include "win32/user.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gdi_object.h"
#include "gdi_raster.h"
#include "platform/resource.h"
#include "win32/gdi.h"
#include "wm_icon.h"
#include "wm_image.h"

using namespace wm_ns;

namespace {

struct CachedResource {
  uint32_t type;
  const unsigned char* data;
  uint32_t size;
  uint64_t hash;
  HICON handle;
};

struct SystemEntry {
  bool cursor;
  int id;
  HICON handle;
};

struct IconTable {
  std::vector<std::unique_ptr<IconObject>> live;
  std::vector<CachedResource> resources;
  std::vector<SystemEntry> system;
};

IconTable& Table() {
  static IconTable table;
  return table;
}

uint64_t HashBytes(const unsigned char* data, uint32_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint32_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  return h;
}

// Reads the images of an icon (several PNG files, one per size; a repeated size keeps the
// first) or of a cursor (one PNG file with its hot spot).
std::unique_ptr<IconObject> ReadIcon(uint32_t type, const unsigned char* data, uint32_t size) {
  const bool cursor = type == PLAT_RES_CURSOR;
  std::vector<PngPart> parts;
  if (!Png_Split(data, size, cursor ? 1 : kMaxIconImages, &parts)) return nullptr;
  auto icon = std::make_unique<IconObject>();
  icon->cursor = cursor;
  icon->shared = true;
  if (cursor) icon->hotSpot = parts[0].hotSpot;
  for (const PngPart& part : parts) {
    bool repeated = std::any_of(icon->images.begin(), icon->images.end(), [&](const Image& i) {
      return i.width == part.width && i.height == part.height;
    });
    if (repeated) continue;
    Image image;
    if (!Png_Decode(part, &image)) return nullptr;
    icon->images.push_back(std::move(image));
  }
  return icon;
}

// The system's application icon: a small window with a caption band, at 16, 32 and 48 px.
bool MakeApplicationIcon(IconObject* icon) {
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  const uint32_t band = 0xFF000000u | gdi_ns::ToPixel(caption);
  for (int side : {16, 32, 48}) {
    Image image;
    image.width = image.height = side;
    image.argb.assign(size_t(side) * size_t(side), 0xFFFFFFFFu);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        uint32_t& p = image.argb[size_t(y) * size_t(side) + size_t(x)];
        if (x == 0 || y == 0 || x == side - 1 || y == side - 1) {
          p = 0xFF000000u;
        } else if (y <= side / 4) {
          p = band;
        }
      }
    }
    icon->images.push_back(std::move(image));
  }
  return true;
}

// The system's message icons, drawn with cairo at 16, 32 and 48 px from one outline in unit
// coordinates, so every size is the same picture: a red disc with a white cross (IDI_HAND), a
// blue disc with a white question mark (IDI_QUESTION), a yellow triangle with a black
// exclamation mark (IDI_EXCLAMATION) and a blue disc with a white "i" (IDI_ASTERISK). Outside
// the shape they are transparent.
bool MakeDrawnIcon(IconObject* icon, void (*draw)(cairo_t* cr)) {
  for (int side : {16, 32, 48}) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, side, side);
    draw(cr);
    bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (drawn) {
      // cairo's ARGB32 is premultiplied 0xAARRGGBB per pixel, as an icon's images are.
      Image image;
      image.width = image.height = side;
      image.argb.resize(size_t(side) * size_t(side));
      const unsigned char* data = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      for (int y = 0; y < side; ++y) {
        std::memcpy(&image.argb[size_t(y) * size_t(side)], data + size_t(y) * size_t(stride),
                    size_t(side) * 4);
      }
      icon->images.push_back(std::move(image));
    }
    cairo_surface_destroy(surface);
    if (!drawn) return false;
  }
  return true;
}

void DrawDisc(cairo_t* cr, double r, double g, double b) {
  cairo_arc(cr, 0.5, 0.5, 0.46, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, r * 0.5, g * 0.5, b * 0.5);
  cairo_set_line_width(cr, 0.05);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
}

void DrawHand(cairo_t* cr) {
  DrawDisc(cr, 0.8, 0.0, 0.0);
  cairo_set_line_width(cr, 0.12);
  cairo_move_to(cr, 0.32, 0.32);
  cairo_line_to(cr, 0.68, 0.68);
  cairo_move_to(cr, 0.68, 0.32);
  cairo_line_to(cr, 0.32, 0.68);
  cairo_stroke(cr);
}

void DrawQuestion(cairo_t* cr) {
  DrawDisc(cr, 0.1, 0.35, 0.8);
  cairo_set_line_width(cr, 0.1);
  // The hook: from its left end over the top and round to below its centre, then the stem.
  cairo_arc(cr, 0.5, 0.38, 0.15, M_PI, 2.5 * M_PI);
  cairo_line_to(cr, 0.5, 0.64);
  cairo_stroke(cr);
  cairo_arc(cr, 0.5, 0.78, 0.065, 0, 2 * M_PI);
  cairo_fill(cr);
}

void DrawExclamation(cairo_t* cr) {
  // A triangle standing on its base with rounded corners, point up; the mark sits on the
  // triangle's centre line, its stem in the wide lower part where it has room.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 0.5, 0.06);
  cairo_line_to(cr, 0.96, 0.9);
  cairo_line_to(cr, 0.04, 0.9);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.82, 0.0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.55, 0.42, 0.0);
  cairo_set_line_width(cr, 0.05);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.11);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 0.5, 0.34);
  cairo_line_to(cr, 0.5, 0.6);
  cairo_stroke(cr);
  cairo_arc(cr, 0.5, 0.76, 0.065, 0, 2 * M_PI);
  cairo_fill(cr);
}

void DrawInformation(cairo_t* cr) {
  DrawDisc(cr, 0.1, 0.35, 0.8);
  // The dot above, then the stem of the "i".
  cairo_arc(cr, 0.5, 0.27, 0.075, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_rectangle(cr, 0.44, 0.42, 0.12, 0.36);
  cairo_fill(cr);
}

bool MakeHandIcon(IconObject* icon) { return MakeDrawnIcon(icon, DrawHand); }
bool MakeQuestionIcon(IconObject* icon) { return MakeDrawnIcon(icon, DrawQuestion); }
bool MakeExclamationIcon(IconObject* icon) { return MakeDrawnIcon(icon, DrawExclamation); }
bool MakeInformationIcon(IconObject* icon) { return MakeDrawnIcon(icon, DrawInformation); }

// The size an icon is drawn at when the caller gives none: a cursor's image, or the image an
// icon offers for the system's icon size.
SIZE OwnSize(const IconObject& icon) {
  const Image* image = icon.cursor ? (icon.images.empty() ? nullptr : &icon.images[0])
                                   : Icon_Pick(icon, GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON));
  return image == nullptr ? SIZE{0, 0} : SIZE{image->width, image->height};
}

uint32_t Blend(uint32_t src, uint32_t dst) {
  // src is premultiplied, so what shows through is dst scaled by the uncovered part.
  const uint32_t keep = 255 - (src >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = (src >> shift) & 0xFF;
    const uint32_t d = (dst >> shift) & 0xFF;
    out |= std::min<uint32_t>(255, s + (d * keep + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

namespace wm_ns {

HICON Icon_Register(std::unique_ptr<IconObject> icon) {
  if (icon == nullptr) return nullptr;
  IconTable& t = Table();
  HICON handle = reinterpret_cast<HICON>(icon.get());
  t.live.push_back(std::move(icon));
  return handle;
}

IconObject* Icon_Lookup(HICON handle) {
  if (handle == nullptr) return nullptr;
  for (const auto& icon : Table().live) {
    if (reinterpret_cast<HICON>(icon.get()) == handle) return icon.get();
  }
  return nullptr;
}

HICON Icon_FromResource(uint32_t type, const unsigned char* data, uint32_t size) {
  if (data == nullptr || (type != PLAT_RES_ICON && type != PLAT_RES_CURSOR)) return nullptr;
  IconTable& t = Table();
  const uint64_t hash = HashBytes(data, size);
  for (auto it = t.resources.begin(); it != t.resources.end(); ++it) {
    if (it->type != type || it->data != data) continue;
    if (it->size == size && it->hash == hash) return it->handle;
    // Other bytes at the same address: another module took the old one's place. The old icon
    // stays valid for whoever holds it; the address now names the new one.
    t.resources.erase(it);
    break;
  }
  HICON handle = Icon_Register(ReadIcon(type, data, size));
  if (handle != nullptr) t.resources.push_back(CachedResource{type, data, size, hash, handle});
  return handle;
}

HICON Icon_System(bool cursor, int id, bool (*make)(IconObject* icon)) {
  IconTable& t = Table();
  for (const SystemEntry& e : t.system) {
    if (e.cursor == cursor && e.id == id) return e.handle;
  }
  auto icon = std::make_unique<IconObject>();
  icon->cursor = cursor;
  icon->shared = true;
  icon->systemId = id;
  if (!make(icon.get())) return nullptr;
  HICON handle = Icon_Register(std::move(icon));
  if (handle != nullptr) t.system.push_back(SystemEntry{cursor, id, handle});
  return handle;
}

const Image* Icon_Pick(const IconObject& icon, int width, int height) {
  const Image* exact = nullptr;
  const Image* larger = nullptr;
  const Image* largest = nullptr;
  for (const Image& i : icon.images) {
    if (i.width == width && i.height == height && exact == nullptr) exact = &i;
    if (i.width >= width && i.height >= height &&
        (larger == nullptr || i.width * i.height < larger->width * larger->height))
      larger = &i;
    if (largest == nullptr || i.width * i.height > largest->width * largest->height) largest = &i;
  }
  return exact != nullptr ? exact : larger != nullptr ? larger : largest;
}

}  // namespace wm_ns

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(name));
  if (instance == nullptr) {
    switch (id) {
      case 32512: return Icon_System(false, int(id), MakeApplicationIcon);
      case 32513: return Icon_System(false, int(id), MakeHandIcon);
      case 32514: return Icon_System(false, int(id), MakeQuestionIcon);
      case 32515: return Icon_System(false, int(id), MakeExclamationIcon);
      case 32516: return Icon_System(false, int(id), MakeInformationIcon);
    }
    return nullptr;
  }
  return LoadPlatIcon(Plat_LoadIcon(ModuleFromInstance(instance), id));
}

HICON LoadPlatIcon(PlatIcon icon) {
  if (icon == nullptr || icon->type != PLAT_RES_ICON) return nullptr;
  return Icon_FromResource(PLAT_RES_ICON, icon->data, icon->size);
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  if (instance == nullptr || name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(name));
  PlatResource res{};
  if (!Plat_FindResource(ModuleFromInstance(instance), PLAT_RES_BITMAP, id, &res)) return nullptr;
  std::vector<PngPart> parts;
  Image image;
  if (!Png_Split(static_cast<const unsigned char*>(res.data), res.size, 1, &parts) ||
      !Png_Decode(parts[0], &image))
    return nullptr;
  auto bitmap = std::unique_ptr<gdi_ns::Bitmap>(new (std::nothrow) gdi_ns::Bitmap());
  if (bitmap == nullptr) return nullptr;
  bitmap->surface = gdi_ns::Surface::Create(image.width, image.height, false, 0x000000);
  if (bitmap->surface == nullptr) return nullptr;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Premultiplied colour without its alpha is the pixel drawn on black.
      bitmap->surface->At(x, y) = image.argb[size_t(y) * size_t(image.width) + size_t(x)] & 0xFFFFFF;
    }
  }
  return gdi_ns::Wrap<HBITMAP>(gdi_ns::Register(std::move(bitmap)));
}

BOOL DestroyIcon(HICON handle) {
  IconObject* icon = Icon_Lookup(handle);
  if (icon == nullptr) return FALSE;
  if (icon->shared) return TRUE;
  auto& live = Table().live;
  live.erase(std::find_if(live.begin(), live.end(), [&](const auto& i) { return i.get() == icon; }));
  return TRUE;
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT,
                HBRUSH brush, UINT flags) {
  gdi_ns::Dc* dc = gdi_ns::UnwrapDc(handle);
  IconObject* icon = Icon_Lookup(iconHandle);
  const UINT mode = flags & DI_NORMAL;
  if (dc == nullptr || icon == nullptr || mode == 0 || width < 0 || height < 0) return FALSE;
  const SIZE own = OwnSize(*icon);
  const bool systemSize = (flags & DI_DEFAULTSIZE) != 0;
  if (width == 0) width = systemSize ? GetSystemMetrics(SM_CXICON) : own.cx;
  if (height == 0) height = systemSize ? GetSystemMetrics(SM_CYICON) : own.cy;
  const Image* image = Icon_Pick(*icon, width, height);
  if (image == nullptr || width == 0 || height == 0) return FALSE;
  if (brush != nullptr) {
    RECT area{x, y, x + width, y + height};
    if (!FillRect(handle, &area, brush)) return FALSE;
  }
  gdi_ns::Raster raster(*dc);
  for (int row = 0; row < height; ++row) {
    const int sy = int(int64_t(row) * image->height / height);
    for (int col = 0; col < width; ++col) {
      if (!raster.Visible(x + col, y + row)) continue;
      const int sx = int(int64_t(col) * image->width / width);
      const uint32_t src = image->argb[size_t(sy) * size_t(image->width) + size_t(sx)];
      uint32_t out;
      if (mode == DI_NORMAL) {
        out = Blend(src, dc->surface->At(x + col + dc->origin.x, y + row + dc->origin.y));
      } else if (mode == DI_IMAGE) {
        out = src & 0xFFFFFF;
      } else {
        out = (src >> 24) >= 128 ? 0x000000 : 0xFFFFFF;
      }
      raster.Set(x + col, y + row, raster.Convert(out));
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
