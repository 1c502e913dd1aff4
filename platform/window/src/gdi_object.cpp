// gdi_object.cpp — the handle table, stock objects, pens, brushes and object bookkeeping.
//
// Handles are checked against the table of live objects before use, so a stale or foreign
// handle fails the call instead of reaching freed memory. The table and the stock objects are
// made on first use and live as long as the process.
#include "gdi_object.h"

#include "win32/user.h"

#include <cstring>
#include <new>
#include <unordered_map>

namespace gdi_ns {

namespace {

using Table = std::unordered_map<const void*, std::unique_ptr<GdiObject>>;

Table& Objects() {
  static Table* table = new Table;
  return *table;
}

// System colour indices that (HBRUSH)(index + 1) may name.
constexpr uintptr_t kSysColorBrushes = COLOR_COUNT;

template <class T>
T* MakeStock(std::unique_ptr<T> object) {
  if (object == nullptr) return nullptr;
  object->stock = true;
  T* raw = object.get();
  if (Register(std::move(object)) == nullptr) return nullptr;
  return raw;
}

}  // namespace

GdiObject* Register(std::unique_ptr<GdiObject> object) {
  if (object == nullptr) return nullptr;
  GdiObject* raw = object.get();
  try {
    Objects().emplace(raw, std::move(object));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return raw;
}

GdiObject* Lookup(const void* handle) {
  if (handle == nullptr) return nullptr;
  Table& t = Objects();
  auto it = t.find(handle);
  return it == t.end() ? nullptr : it->second.get();
}

void Destroy(GdiObject* object) { Objects().erase(object); }

Pen* StockPen(int index) {
  static Pen* pens[3] = {};
  const int slot = index - WHITE_PEN;
  if (slot < 0 || slot > 2) return nullptr;
  if (pens[slot] == nullptr) {
    const int style = index == NULL_PEN ? PS_NULL : PS_SOLID;
    const COLORREF color = index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
    pens[slot] = MakeStock(std::unique_ptr<Pen>(new (std::nothrow) Pen(style, 1, color)));
  }
  return pens[slot];
}

Brush* StockBrush(int index) {
  static Brush* brushes[6] = {};
  static constexpr COLORREF kColors[6] = {RGB(255, 255, 255), RGB(192, 192, 192),
                                          RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0), 0};
  if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
  if (brushes[index] == nullptr)
    brushes[index] = MakeStock(std::unique_ptr<Brush>(
        new (std::nothrow) Brush(index == NULL_BRUSH, kColors[index])));
  return brushes[index];
}

Font* DefaultGuiFont() {
  static Font* font = nullptr;
  if (font == nullptr) {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    font = MakeStock(std::unique_ptr<Font>(new (std::nothrow) Font(lf)));
  }
  return font;
}

bool BrushColor(HBRUSH handle, uint32_t* pixel, bool* hollow) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  if (value >= 1 && value <= kSysColorBrushes) {
    *pixel = ToPixel(GetSysColor(int(value - 1)));
    *hollow = false;
    return true;
  }
  Brush* brush = UnwrapBrush(handle);
  if (brush == nullptr) return false;
  *pixel = ToPixel(brush->color);
  *hollow = brush->hollow;
  return true;
}

Dc::~Dc() {
  if (pen != nullptr) pen->selections--;
  if (brush != nullptr) brush->selections--;
  if (font != nullptr) font->selections--;
  if (bitmap != nullptr) bitmap->selectedIn = nullptr;
}

std::vector<Box> Dc::SurfaceClip() const {
  std::vector<Box> out;
  if (surface == nullptr) return out;
  const Box whole{0, 0, surface->Width(), surface->Height()};
  if (!clipped) {
    out.push_back(whole);
    return out;
  }
  for (const Box& r : clip.Rects()) {
    Box moved{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    Box b = Intersect(moved, whole);
    if (!b.Empty()) out.push_back(b);
  }
  return out;
}

}  // namespace gdi_ns

using namespace gdi_ns;

HGDIOBJ GetStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      return StockBrush(index);
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      return StockPen(index);
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
      // One font for both: every context starts with it, so what is measured is what is drawn.
      return DefaultGuiFont();
  }
  return nullptr;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  return Wrap<HPEN>(Register(
      std::unique_ptr<Pen>(new (std::nothrow) Pen(style, width < 1 ? 1 : width, color))));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return Wrap<HBRUSH>(Register(std::unique_ptr<Brush>(new (std::nothrow) Brush(false, color))));
}

namespace {
int CopyOut(const void* data, int full, int size, void* buffer) {
  if (buffer == nullptr) return full;
  if (size <= 0) return 0;
  const int n = size < full ? size : full;
  std::memcpy(buffer, data, size_t(n));
  return n;
}
}  // namespace

int GetObjectA(HGDIOBJ handle, int size, void* buffer) {
  GdiObject* object = Lookup(handle);
  if (object == nullptr) return 0;
  switch (object->GetKind()) {
    case Kind::Pen: {
      auto* pen = static_cast<Pen*>(object);
      LOGPEN lp{UINT(pen->style), POINT{pen->width, 0}, pen->color};
      return CopyOut(&lp, int(sizeof lp), size, buffer);
    }
    case Kind::Brush: {
      auto* brush = static_cast<Brush*>(object);
      LOGBRUSH lb{brush->hollow ? BS_NULL : BS_SOLID, brush->color, 0};
      return CopyOut(&lb, int(sizeof lb), size, buffer);
    }
    case Kind::Font: {
      auto* font = static_cast<Font*>(object);
      return CopyOut(&font->lf, int(sizeof font->lf), size, buffer);
    }
    case Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      BITMAP bm{};
      bm.bmWidth = bitmap->surface->Width();
      bm.bmHeight = bitmap->surface->Height();
      bm.bmBitsPixel = WORD(bitmap->bitsPerPixel);
      bm.bmPlanes = 1;
      bm.bmWidthBytes = bitmap->RowBytes();
      bm.bmBits = bitmap->dib ? bitmap->bits : nullptr;
      return CopyOut(&bm, int(sizeof bm), size, buffer);
    }
    case Kind::Region:
    case Kind::Dc:
      return 0;
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = Lookup(handle);
  if (object == nullptr || object->GetKind() == Kind::Dc) return FALSE;
  if (object->stock) return TRUE;
  if (object->selections > 0) return FALSE;
  if (object->GetKind() == Kind::Bitmap && static_cast<Bitmap*>(object)->selectedIn != nullptr)
    return FALSE;
  Destroy(object);
  return TRUE;
}
