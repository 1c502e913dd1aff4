// shell_drop.h — dropping files on a window: the names from the desktop and the delivery.
//
// A back end hands a drop over as the host's names (paths or file:// addresses) and the point in
// a top-level window's client area; Drop_Deliver turns the names into the system's form, finds
// the window that takes the drop and posts it WM_DROPFILES. The headless test interface and the
// screen back end (SDL's file drops, gathered from the drop's begin to its end) both call it.
// Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_SHELL_DROP_H
#define PLATFORM_WINDOW_SRC_SHELL_DROP_H

#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace wm_ns {

/// One dropped name from the desktop in the system's form: a host path ("/home/ann/a.htm") or a
/// file address ("file:///home/ann/a%20b.htm", "file://localhost/..."; percent-escapes decoded)
/// becomes "\home\ann\a.htm". False for another scheme or host, a bad escape, a relative or
/// empty name, and a name the system cannot handle (not UTF-8, a character outside
/// Windows-1252, a '\' or ':' in it); *out may then hold anything.
bool Drop_NameFromHost(std::string_view hostName, std::string* out);

/// Delivers a drop at point (client coordinates of hwnd) to the deepest visible child under it
/// or its nearest ancestor, up to the top-level window, with WS_EX_ACCEPTFILES: posts
/// WM_DROPFILES with a new drop handle holding the names that Drop_NameFromHost takes, in
/// order. Beeps once when a name was left out. False, and nothing posted, for a bad window, no
/// window that accepts files, a disabled target, or no name left.
bool Drop_Deliver(HWND hwnd, POINT point, const std::vector<std::string>& hostNames);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_SHELL_DROP_H
