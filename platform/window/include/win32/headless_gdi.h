// headless_gdi.h — the drawing part of the headless test interface.
//
// Tests that check a layout rule to the pixel switch the fixed-width metrics mode on: every
// character of every font is then a cell of 7 x 13 pixels (tmHeight 13, tmAscent 10,
// tmAveCharWidth 7), whatever the face, size or weight. Tests read pixels of any device context
// (memory contexts included) and write its surface as a PNG file. Kept out of gdi.h: the
// program never calls these.
#ifndef WIN32_HEADLESS_GDI_H
#define WIN32_HEADLESS_GDI_H

#include "platform/module.h"
#include "win32/types.h"

/// Switches the fixed-width metrics mode on or off (off at start); metrics and drawing follow at
/// once, also for fonts made before.
PLAT_EXPORT void Headless_SetFixedMetrics(BOOL on);
/// Whether the fixed-width metrics mode is on.
PLAT_EXPORT BOOL Headless_FixedMetrics();
/// The colour of a pixel of the context's surface at logical x, y (clipping does not matter);
/// CLR_INVALID (0xFFFFFFFF) outside the surface or for a bad handle.
PLAT_EXPORT COLORREF Headless_GetDCPixel(HDC dc, int x, int y);
/// Writes the context's whole surface (a memory context: its selected bitmap) as a PNG file
/// (a host path). FALSE for a bad handle or when the file cannot be written.
PLAT_EXPORT BOOL Headless_WriteDCPng(HDC dc, const char* hostPath);

#endif  // WIN32_HEADLESS_GDI_H
