// imagelist.cpp — image lists: numbered images of one size, kept with their transparency.
//
// Every image is kept as premultiplied 0xAARRGGBB pixels at the list's size, so drawing a masked
// list blends the soft edges of the program's icons as DrawIconEx does. Beside them the list keeps
// the two bitmaps GetImageInfo hands out, laid out as a grid of four images per row and grown in
// place (their handles stay the same for the list's life):
// - the image bitmap holds each image's colours; in a masked list its transparent pixels are
//   white, so that a monochrome copy of it (CopyImage with LR_MONOCHROME keeps only white as
//   white) is the shape of the image, which is what the toolkit's etched disabled images are
//   drawn from. An unmasked list holds its images as drawn on black.
// - the mask bitmap (masked lists only) is monochrome: black where an image is at least half
//   opaque, white where it is transparent.
// Handles are the list objects' addresses, checked against the table of live lists before they
// are followed.
#include "win32/imagelist.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gdi_object.h"
#include "gdi_raster.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "wm_icon.h"

/// The object behind an HIMAGELIST.
struct HIMAGELIST_Object {
  int cx = 0;
  int cy = 0;
  bool masked = false;
  int capacity = 0;  // images the bitmaps hold room for
  int grow = 1;
  std::vector<std::vector<uint32_t>> images;  // premultiplied ARGB, cx * cy each
  HBITMAP image = nullptr;
  HBITMAP mask = nullptr;  // masked lists only
};

namespace {

using List = HIMAGELIST_Object;

// Images per row of the two bitmaps.
constexpr int kColumns = 4;

std::vector<std::unique_ptr<List>>& Lists() {
  static std::vector<std::unique_ptr<List>> lists;
  return lists;
}

List* Lookup(HIMAGELIST handle) {
  if (handle == nullptr) return nullptr;
  for (const auto& list : Lists()) {
    if (list.get() == handle) return list.get();
  }
  return nullptr;
}

int Rows(int capacity) { return (capacity + kColumns - 1) / kColumns; }

RECT CellOf(const List& list, int i) {
  const int left = (i % kColumns) * list.cx, top = (i / kColumns) * list.cy;
  return RECT{left, top, left + list.cx, top + list.cy};
}

gdi_ns::Bitmap* NewBitmap(int width, int height, bool mono, uint32_t fill) {
  auto bitmap = std::unique_ptr<gdi_ns::Bitmap>(new (std::nothrow) gdi_ns::Bitmap());
  if (bitmap == nullptr) return nullptr;
  bitmap->surface = gdi_ns::Surface::Create(width, height, mono, fill);
  if (bitmap->surface == nullptr) return nullptr;
  bitmap->bitsPerPixel = mono ? 1 : 32;
  return static_cast<gdi_ns::Bitmap*>(gdi_ns::Register(std::move(bitmap)));
}

// Empty cells are white in both bitmaps: transparent in the mask, and the colour a monochrome
// copy treats as background.
constexpr uint32_t kEmpty = 0xFFFFFF;

// Makes room for one more image, growing both bitmaps in place. False when they cannot grow.
bool Reserve(List& list) {
  const int wanted = int(list.images.size()) + 1;
  if (wanted <= list.capacity) return true;
  const int capacity = std::max(wanted, list.capacity + list.grow);
  const int height = Rows(capacity) * list.cy;
  gdi_ns::Bitmap* image = gdi_ns::UnwrapBitmap(list.image);
  gdi_ns::Bitmap* mask = list.masked ? gdi_ns::UnwrapBitmap(list.mask) : nullptr;
  if (image == nullptr || (list.masked && mask == nullptr)) return false;
  if (!image->surface->Resize(kColumns * list.cx, height, kEmpty)) return false;
  if (mask != nullptr && !mask->surface->Resize(kColumns * list.cx, height, kEmpty)) return false;
  list.capacity = capacity;
  return true;
}

// Writes image i into the two bitmaps.
void Publish(const List& list, int i) {
  gdi_ns::Bitmap* image = gdi_ns::UnwrapBitmap(list.image);
  gdi_ns::Bitmap* mask = list.masked ? gdi_ns::UnwrapBitmap(list.mask) : nullptr;
  if (image == nullptr) return;
  const RECT cell = CellOf(list, i);
  const std::vector<uint32_t>& pixels = list.images[size_t(i)];
  for (int y = 0; y < list.cy; ++y) {
    for (int x = 0; x < list.cx; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(list.cx) + size_t(x)];
      const uint32_t alpha = p >> 24;
      uint32_t colour = p & 0xFFFFFF;
      if (list.masked) {
        // Over white: the uncovered part of each channel shows white.
        const uint32_t add = 255 - alpha;
        colour = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          colour |= std::min<uint32_t>(255, ((p >> shift) & 0xFF) + add) << shift;
        }
      }
      image->surface->At(cell.left + x, cell.top + y) = colour;
      if (mask != nullptr) {
        mask->surface->At(cell.left + x, cell.top + y) = alpha >= 128 ? 0x000000 : 0xFFFFFF;
      }
    }
  }
}

// Stores pixels (premultiplied ARGB, cx * cy) as image index, or appends them for -1. The index,
// or -1.
int Store(List& list, int index, std::vector<uint32_t> pixels) {
  if (!list.masked) {
    // Without a mask every pixel is opaque: what was transparent shows as drawn on black.
    for (uint32_t& p : pixels) p |= 0xFF000000u;
  }
  if (index == -1) {
    if (!Reserve(list)) return -1;
    list.images.push_back(std::move(pixels));
    index = int(list.images.size()) - 1;
  } else {
    if (index < 0 || index >= int(list.images.size())) return -1;
    list.images[size_t(index)] = std::move(pixels);
  }
  Publish(list, index);
  return index;
}

// A pixel of a bitmap as 0x00RRGGBB; a 1-bit section shows its colour table.
uint32_t BitmapPixel(const gdi_ns::Bitmap& b, int x, int y) {
  uint32_t p = b.surface->At(x, y) & 0xFFFFFF;
  if (b.surface->Mono() && b.dib) p = b.palette[p != 0 ? 1 : 0];
  return p;
}

// Appends the images of a bitmap, cut into cells of the list's size from the left; a pixel is
// transparent where isClear says so. The index of the first, or -1 (nothing appended).
template <class Clear>
int AddStrip(List& list, gdi_ns::Bitmap& bitmap, Clear isClear) {
  bitmap.Pull();
  const int width = bitmap.surface->Width(), height = bitmap.surface->Height();
  const int count = width / list.cx;
  if (count == 0) return -1;
  const int first = int(list.images.size());
  for (int n = 0; n < count; ++n) {
    std::vector<uint32_t> pixels(size_t(list.cx) * size_t(list.cy), 0);
    for (int y = 0; y < std::min(height, list.cy); ++y) {
      for (int x = 0; x < list.cx; ++x) {
        const int sx = n * list.cx + x;
        if (isClear(sx, y)) continue;
        pixels[size_t(y) * size_t(list.cx) + size_t(x)] = 0xFF000000u | BitmapPixel(bitmap, sx, y);
      }
    }
    if (Store(list, -1, std::move(pixels)) < 0) {
      // All or nothing: what this call appended goes again.
      list.images.resize(size_t(first));
      return -1;
    }
  }
  return first;
}

uint32_t Blend(uint32_t src, uint32_t dst) {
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

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0) return nullptr;
  try {
    auto list = std::make_unique<List>();
    list->cx = cx;
    list->cy = cy;
    list->masked = (flags & ILC_MASK) != 0;
    list->capacity = std::max(initial, 1);
    list->grow = std::max(grow, 1);
    const int width = kColumns * cx, height = Rows(list->capacity) * cy;
    gdi_ns::Bitmap* image = NewBitmap(width, height, false, kEmpty);
    if (image == nullptr) return nullptr;
    list->image = gdi_ns::Wrap<HBITMAP>(image);
    if (list->masked) {
      gdi_ns::Bitmap* mask = NewBitmap(width, height, true, kEmpty);
      if (mask == nullptr) {
        DeleteObject(list->image);
        return nullptr;
      }
      list->mask = gdi_ns::Wrap<HBITMAP>(mask);
    }
    Lists().push_back(std::move(list));
    return Lists().back().get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  List* list = Lookup(handle);
  if (list == nullptr) return FALSE;
  // A bitmap a caller still has selected into a context stays until that context lets it go,
  // as DeleteObject decides.
  DeleteObject(list->image);
  if (list->mask != nullptr) DeleteObject(list->mask);
  auto& lists = Lists();
  lists.erase(std::find_if(lists.begin(), lists.end(),
                           [&](const auto& l) { return l.get() == list; }));
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON iconHandle) {
  List* list = Lookup(handle);
  wm_ns::IconObject* icon = wm_ns::Icon_Lookup(iconHandle);
  if (list == nullptr || icon == nullptr) return -1;
  const wm_ns::Image* image = wm_ns::Icon_Pick(*icon, list->cx, list->cy);
  if (image == nullptr) return -1;
  try {
    // Scaled to the list's size by taking the nearest pixel, as drawing an icon does.
    std::vector<uint32_t> pixels(size_t(list->cx) * size_t(list->cy));
    for (int y = 0; y < list->cy; ++y) {
      const int sy = int(int64_t(y) * image->height / list->cy);
      for (int x = 0; x < list->cx; ++x) {
        const int sx = int(int64_t(x) * image->width / list->cx);
        pixels[size_t(y) * size_t(list->cx) + size_t(x)] =
            image->argb[size_t(sy) * size_t(image->width) + size_t(sx)];
      }
    }
    return Store(*list, index, std::move(pixels));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP bitmapHandle, COLORREF maskColour) {
  List* list = Lookup(handle);
  gdi_ns::Bitmap* bitmap = gdi_ns::UnwrapBitmap(bitmapHandle);
  if (list == nullptr || bitmap == nullptr) return -1;
  const uint32_t key = gdi_ns::ToPixel(maskColour & 0xFFFFFF);
  try {
    return AddStrip(*list, *bitmap,
                    [&](int x, int y) { return BitmapPixel(*bitmap, x, y) == key; });
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int ImageList_Add(HIMAGELIST handle, HBITMAP bitmapHandle, HBITMAP maskHandle) {
  List* list = Lookup(handle);
  gdi_ns::Bitmap* bitmap = gdi_ns::UnwrapBitmap(bitmapHandle);
  gdi_ns::Bitmap* mask = nullptr;
  if (list == nullptr || bitmap == nullptr) return -1;
  if (maskHandle != nullptr) {
    mask = gdi_ns::UnwrapBitmap(maskHandle);
    if (mask == nullptr) return -1;
    mask->Pull();
  }
  try {
    return AddStrip(*list, *bitmap, [&](int x, int y) {
      // A white (set) mask pixel is transparent; pixels past the mask's edge are opaque.
      if (mask == nullptr || x >= mask->surface->Width() || y >= mask->surface->Height())
        return false;
      return gdi_ns::IsLight(BitmapPixel(*mask, x, y));
    });
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

HICON ImageList_GetIcon(HIMAGELIST handle, int i, UINT) {
  List* list = Lookup(handle);
  if (list == nullptr || i < 0 || i >= int(list->images.size())) return nullptr;
  try {
    auto icon = std::make_unique<wm_ns::IconObject>();
    wm_ns::Image image;
    image.width = list->cx;
    image.height = list->cy;
    image.argb = list->images[size_t(i)];
    icon->images.push_back(std::move(image));
    return wm_ns::Icon_Register(std::move(icon));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL ImageList_Draw(HIMAGELIST handle, int i, HDC dcHandle, int x, int y, UINT style) {
  List* list = Lookup(handle);
  gdi_ns::Dc* dc = gdi_ns::UnwrapDc(dcHandle);
  if (list == nullptr || dc == nullptr || i < 0 || i >= int(list->images.size())) return FALSE;
  const std::vector<uint32_t>& pixels = list->images[size_t(i)];
  const bool maskOnly = (style & ILD_MASK) != 0;
  gdi_ns::Raster raster(*dc);
  for (int row = 0; row < list->cy; ++row) {
    for (int col = 0; col < list->cx; ++col) {
      if (!raster.Visible(x + col, y + row)) continue;
      const uint32_t src = pixels[size_t(row) * size_t(list->cx) + size_t(col)];
      uint32_t out;
      if (maskOnly) {
        out = (src >> 24) >= 128 ? 0x000000 : 0xFFFFFF;
      } else {
        // The list has no background colour of its own, so ILD_NORMAL draws transparently
        // too; an unmasked list's images are opaque throughout.
        out = Blend(src, dc->surface->At(x + col + dc->origin.x, y + row + dc->origin.y));
      }
      raster.Set(x + col, y + row, raster.Convert(out));
    }
  }
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int i, IMAGEINFO* info) {
  List* list = Lookup(handle);
  if (list == nullptr || info == nullptr || i < 0 || i >= int(list->images.size())) return FALSE;
  info->hbmImage = list->image;
  info->hbmMask = list->mask;
  info->Unused1 = 0;
  info->Unused2 = 0;
  info->rcImage = CellOf(*list, i);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  List* list = Lookup(handle);
  return list == nullptr ? 0 : int(list->images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  List* list = Lookup(handle);
  if (list == nullptr || cx == nullptr || cy == nullptr) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}
