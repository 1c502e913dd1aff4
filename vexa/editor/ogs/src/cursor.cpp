// cursor.cpp — the cursor object and the standard shapes.
#include "ogs/cursor.h"

#include "ogs/device.h"
#include "win32/user.h"

namespace ogs_ns {

// Counts the holds on a Win32 cursor handle and makes the standard shapes. Clone hands out the
// same object with one more hold, Release gives one back, and the Release that finds the count at
// 1 destroys the object. Apply passes the handle to the device the cursor was made for. The shapes
// all end in MakeCursor: the default with a null handle, the others with a system cursor loaded by
// its predefined name.
void Win32Cursor::Release() {
  if (count_-- == 1) ReleaseObject(this);
}

// The const_cast gives the new owner this very object, so a clone has no handle of its own. From a
// count of 1, Clone makes 2, and two Releases are then needed.
Owned<Cursor> Win32Cursor::Clone() const {
  ++count_;
  return Owned<Cursor>(const_cast<Win32Cursor*>(this));
}

void Win32Cursor::Apply() { device_->SetWindowCursor(cursor_); }

Owned<Cursor> MakeCursor(Win32Device* device, HCURSOR cursor, bool flag) {
  return Owned<Cursor>(NewObject<Win32Cursor>(device, cursor, flag));
}

namespace {

// A shared system cursor: never destroyed by the object.
Owned<Cursor> SystemCursor(Win32Device* device, LPCSTR name) {
  return MakeCursor(device, LoadCursorA(nullptr, name), false);
}

}  // namespace

// Nothing is loaded here: the handle is null, as in the default cursor WindowDevice makes for
// itself.
Owned<Cursor> MakeDefaultCursor(Win32Device* device) { return MakeCursor(device, nullptr, false); }
Owned<Cursor> MakeWaitCursor(Win32Device* device) { return SystemCursor(device, IDC_WAIT); }
Owned<Cursor> MakeAppStartingCursor(Win32Device* device) { return SystemCursor(device, IDC_APPSTARTING); }
Owned<Cursor> MakeTextCursor(Win32Device* device) { return SystemCursor(device, IDC_IBEAM); }
Owned<Cursor> MakeCrossCursor(Win32Device* device) { return SystemCursor(device, IDC_CROSS); }
Owned<Cursor> MakeHelpCursor(Win32Device* device) { return SystemCursor(device, IDC_HELP); }
Owned<Cursor> MakeSizeNWSECursor(Win32Device* device) { return SystemCursor(device, IDC_SIZENWSE); }
Owned<Cursor> MakeSizeNESWCursor(Win32Device* device) { return SystemCursor(device, IDC_SIZENESW); }
Owned<Cursor> MakeSizeWECursor(Win32Device* device) { return SystemCursor(device, IDC_SIZEWE); }
Owned<Cursor> MakeSizeNSCursor(Win32Device* device) { return SystemCursor(device, IDC_SIZENS); }
Owned<Cursor> MakeSizeAllCursor(Win32Device* device) { return SystemCursor(device, IDC_SIZEALL); }
Owned<Cursor> MakeNoCursor(Win32Device* device) { return SystemCursor(device, IDC_NO); }

}  // namespace ogs_ns
