// gdi_headless.cpp — the drawing part of the headless test interface.
//
// Works on any device context, so GDI behaviour can be tested on memory contexts without any
// window; the window manager's own pixel and PNG calls use the same surfaces.
#include "win32/headless_gdi.h"

#include "gdi_object.h"
#include "gdi_text.h"

using namespace gdi_ns;

void Headless_SetFixedMetrics(BOOL on) { SetFixedMetricsMode(on != FALSE); }

BOOL Headless_FixedMetrics() { return FixedMetricsMode() ? TRUE : FALSE; }

COLORREF Headless_GetDCPixel(HDC handle, int x, int y) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return CLR_INVALID;
  dc->BeginUse();
  return Gdi_SurfacePixel(dc->surface, x + dc->origin.x, y + dc->origin.y);
}

BOOL Headless_WriteDCPng(HDC handle, const char* hostPath) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return FALSE;
  dc->BeginUse();
  return dc->surface->WritePng(hostPath) ? TRUE : FALSE;
}
