// wm_icon.h — the objects behind icon and cursor handles.
//
// An icon or cursor holds one or more images of different sizes (drawing picks one by size), a
// hot spot for cursors, and for a system cursor its number, which a screen back end turns into
// the display's own shape. Handles are the objects' addresses, checked against a table of live
// objects before they are followed. Icons and cursors loaded from resources are shared: one
// object per resource, made on first load and kept for the process (its pixels are copied out
// of the module, so they outlive an unloaded library). Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_ICON_H
#define PLATFORM_WINDOW_SRC_WM_ICON_H

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/types.h"
#include "wm_image.h"

namespace wm_ns {

struct IconObject {
  bool cursor = false;
  bool shared = false;  // DestroyIcon leaves it
  int systemId = 0;     // a system cursor or icon: its IDC_ / IDI_ number
  POINT hotSpot{0, 0};
  std::vector<Image> images;
};

/// Lists a new icon in the table and hands out its handle.
HICON Icon_Register(std::unique_ptr<IconObject> icon);
/// The live icon of a handle, or null.
IconObject* Icon_Lookup(HICON handle);
/// The shared icon or cursor (type PLAT_RES_ICON or PLAT_RES_CURSOR) of a resource's bytes, made
/// on first use. Null when the bytes are no readable icon or cursor of the image formats.
HICON Icon_FromResource(uint32_t type, const unsigned char* data, uint32_t size);
/// The shared system cursor or icon of a number, made on first use by make (which fills in the
/// images, if any). Null when make answers false.
HICON Icon_System(bool cursor, int id, bool (*make)(IconObject* icon));
/// The image to draw at width x height: exactly that size, else the smallest larger, else the
/// largest. Null for an icon without images.
const Image* Icon_Pick(const IconObject& icon, int width, int height);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_ICON_H
