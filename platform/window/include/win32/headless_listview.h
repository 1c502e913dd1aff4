// headless_listview.h — the list view's part of the test interface.
//
// A long list must cost what it shows, not what it holds: tests and benchmarks read how many
// items the last repaint of a list view drew. Kept out of listview.h: the program never calls
// this.
#ifndef WIN32_HEADLESS_LISTVIEW_H
#define WIN32_HEADLESS_LISTVIEW_H

#include "platform/module.h"
#include "win32/types.h"

/// The number of items (report view: rows) that the list view's last WM_PAINT drew; 0 before
/// its first paint, -1 when hwnd is no list view.
PLAT_EXPORT int Headless_ListViewRowsPainted(HWND hwnd);

#endif  // WIN32_HEADLESS_LISTVIEW_H
