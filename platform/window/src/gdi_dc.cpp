// gdi_dc.cpp — memory device contexts, object selection, colours and the background mode.
//
// A memory context draws on the bitmap selected into it; it starts with a 1 x 1 monochrome
// bitmap of its own, as Win32's do, so drawing before a bitmap is selected is harmless. A bitmap
// can be selected into one context at a time.
#include "gdi_object.h"

#include <new>

using namespace gdi_ns;

namespace {

// The 1 x 1 bitmap every memory context starts with; shared, as a stock object.
Bitmap* DefaultBitmap() {
  static Bitmap* bitmap = nullptr;
  if (bitmap == nullptr) {
    std::unique_ptr<Bitmap> b(new (std::nothrow) Bitmap);
    if (b == nullptr) return nullptr;
    b->surface = Surface::Create(1, 1, true, 0x000000);
    if (b->surface == nullptr) return nullptr;
    b->bitsPerPixel = 1;
    b->stock = true;
    Bitmap* raw = b.get();
    if (Register(std::move(b)) == nullptr) return nullptr;
    bitmap = raw;
  }
  return bitmap;
}

template <class T>
T* Swap(T*& slot, T* object) {
  T* old = slot;
  object->selections++;
  if (old != nullptr) old->selections--;
  slot = object;
  return old;
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
  std::unique_ptr<Dc> dc(new (std::nothrow) Dc);
  if (dc == nullptr) return nullptr;
  dc->memory = true;
  dc->pen = StockPen(BLACK_PEN);
  dc->brush = StockBrush(WHITE_BRUSH);
  dc->font = DefaultGuiFont();
  Bitmap* bitmap = DefaultBitmap();
  if (dc->pen == nullptr || dc->brush == nullptr || dc->font == nullptr || bitmap == nullptr)
    return nullptr;
  dc->pen->selections++;
  dc->brush->selections++;
  dc->font->selections++;
  // The shared default bitmap is never marked as selected: every new context may take it.
  dc->surface = bitmap->surface;
  return Wrap<HDC>(Register(std::move(dc)));
}

BOOL DeleteDC(HDC handle) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr || !dc->memory) return FALSE;
  Destroy(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  Dc* dc = UnwrapDc(handle);
  GdiObject* o = Lookup(object);
  if (dc == nullptr || o == nullptr) return nullptr;
  switch (o->GetKind()) {
    case Kind::Pen:
      return Swap(dc->pen, static_cast<Pen*>(o));
    case Kind::Brush:
      return Swap(dc->brush, static_cast<Brush*>(o));
    case Kind::Font:
      return Swap(dc->font, static_cast<Font*>(o));
    case Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(o);
      if (!dc->memory) return nullptr;
      Bitmap* previous = dc->bitmap != nullptr ? dc->bitmap : DefaultBitmap();
      if (bitmap == previous) return previous;
      if (bitmap->selectedIn != nullptr) return nullptr;
      if (dc->bitmap != nullptr) dc->bitmap->selectedIn = nullptr;
      if (bitmap->stock) {
        dc->bitmap = nullptr;  // back to the shared default bitmap
      } else {
        bitmap->selectedIn = dc;
        dc->bitmap = bitmap;
      }
      dc->surface = bitmap->surface;
      return previous;
    }
    case Kind::Region: {
      // Selecting a region sets the clipping region to a copy of it.
      auto* region = static_cast<RegionObject*>(o);
      dc->clipped = true;
      dc->clip = region->region;
      return reinterpret_cast<HGDIOBJ>(intptr_t(region->region.Kind()));
    }
    case Kind::Dc:
      return nullptr;
  }
  return nullptr;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF old = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}

int SetBkMode(HDC handle, int mode) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}
