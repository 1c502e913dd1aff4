// gdi_region_api.cpp — the region calls over region objects.
//
// The window manager keeps its update regions with these calls, so their results follow Win32's
// set semantics exactly; failures leave every operand unchanged.
#include "gdi_object.h"

#include <new>
#include <utility>

using namespace gdi_ns;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  std::unique_ptr<RegionObject> r(new (std::nothrow) RegionObject);
  if (r == nullptr) return nullptr;
  // Win32 orders the corners, so a rectangle given right to left still makes its region.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  r->region.SetBox(Box{left, top, right, bottom});
  return Wrap<HRGN>(Register(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  RegionObject* d = UnwrapRegion(dst);
  RegionObject* ra = UnwrapRegion(a);
  if (d == nullptr || ra == nullptr) return ERROR;
  if (mode == RGN_COPY) {
    d->region = ra->region;
    return d->region.Kind();
  }
  RegionObject* rb = UnwrapRegion(b);
  if (rb == nullptr) return ERROR;
  RegionOp op;
  switch (mode) {
    case RGN_AND: op = RegionOp::And; break;
    case RGN_OR: op = RegionOp::Or; break;
    case RGN_XOR: op = RegionOp::Xor; break;
    case RGN_DIFF: op = RegionOp::Diff; break;
    default: return ERROR;  // mode is a plain int from the caller, not an enum
  }
  try {
    Region result;
    result.Combine(ra->region, rb->region, op);
    d->region = std::move(result);
  } catch (const std::bad_alloc&) {
    return ERROR;
  }
  return d->region.Kind();
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  RegionObject* r = UnwrapRegion(rgn);
  if (r == nullptr || rect == nullptr) return ERROR;
  const Box b = r->region.Bounds();
  *rect = RECT{b.left, b.top, b.right, b.bottom};
  return r->region.Kind();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObject* r = UnwrapRegion(rgn);
  if (r == nullptr) return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObject* r = UnwrapRegion(rgn);
  return r != nullptr && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  RegionObject* r = UnwrapRegion(rgn);
  if (r == nullptr || rect == nullptr) return FALSE;
  return r->region.Meets(Box{rect->left, rect->top, rect->right, rect->bottom}) ? TRUE : FALSE;
}
