// user_resources.h — icons, cursors and bitmaps from the resource table of a module.
//
// Part of the window manager's interface; win32/user.h includes it, so callers include that.
#ifndef WIN32_USER_RESOURCES_H
#define WIN32_USER_RESOURCES_H

#include "platform/module.h"
#include "platform/resource.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Icons and bitmaps from the resource table of a module
// ---------------------------------------------------------------------------------------------
// An instance handle is a module of the kernel part (a loaded library, or Plat_ProgramModule()
// for the program): resources are looked up by module and number (platform/resource.h). Image
// formats: a bitmap resource is one PNG file; an icon resource is one or more complete PNG files
// one after another (for example 16, 32 and 48 px), and drawing picks the image of the wanted
// size; a cursor resource is one PNG file whose hot spot is a tEXt chunk "HotSpot" holding
// "x,y" (none: 0,0).

/// The module behind an instance handle and back (the same pointer).
inline PlatModule ModuleFromInstance(HINSTANCE instance) {
  return reinterpret_cast<PlatModule>(instance);
}
inline HINSTANCE InstanceFromModule(PlatModule module) {
  return reinterpret_cast<HINSTANCE>(module);
}

/// The system icons, for LoadIconA with a null instance: the application icon, and the icons of
/// message boxes (MB_ICONHAND: a red disc with a white cross; MB_ICONQUESTION: a blue disc with
/// a white question mark; MB_ICONEXCLAMATION: a yellow triangle with a black exclamation mark;
/// MB_ICONASTERISK: a blue disc with a white "i"). IDI_ERROR is IDI_HAND, IDI_WARNING is
/// IDI_EXCLAMATION, IDI_INFORMATION is IDI_ASTERISK. Each has images of 16, 32 and 48 px.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_INFORMATION IDI_ASTERISK

/// With a module's instance: the module's icon resource of the number, holding all its images.
/// With a null instance: the system icon of the number (IDI_*). The handle is shared (every load
/// answers the same one; DestroyIcon leaves it). Null for a name that is no number, a missing
/// resource, or one that cannot be read.
PLAT_EXPORT HICON LoadIconA(HINSTANCE instance, LPCSTR name);
/// The icon behind a resource-table entry that the plug-in registry hands out (a PlatIcon): the
/// same shared handle as LoadIconA of that module and number, usable for as long as the module
/// stays loaded; the caller must not destroy it. Null for a null entry, an entry that is no icon,
/// or images that cannot be read.
PLAT_EXPORT HICON LoadPlatIcon(PlatIcon icon);
/// A new bitmap (a colour bitmap with the resource's pixels; PNG transparency is dropped: a
/// transparent pixel keeps its colour as if drawn on black) of the module's bitmap resource of
/// the number; the caller deletes it with DeleteObject. Null for a null instance (no system
/// bitmaps are offered), a name that is no number, a missing resource or one that cannot be
/// read.
PLAT_EXPORT HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
/// Destroys an icon or cursor the caller owns. A shared one (from LoadIconA, LoadCursorA or
/// LoadPlatIcon) stays as it is; TRUE. FALSE for a handle that names no icon.
PLAT_EXPORT BOOL DestroyIcon(HICON icon);

#endif  // WIN32_USER_RESOURCES_H
