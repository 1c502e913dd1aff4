// cursor.h — mouse cursors shown by a window device: the cursor object and the standard shapes.
//
// A cursor object wraps a Win32 cursor handle for one device and shows it there (Apply). It never
// destroys its handle: the handles are shared system cursors or cursors of the program's module.
// A null handle shows the arrow. The standard shapes are the window system's shared cursors,
// loaded by number with a null instance; a number it does not know gives a null handle, which
// shows the arrow too.
#ifndef VEXA_EDITOR_OGS_CURSOR_H
#define VEXA_EDITOR_OGS_CURSOR_H

#include <cstdint>

#include "ogs/object.h"
#include "win32/types.h"

namespace ogs_ns {

class Win32Device;

/// A cursor that a device can show.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual void Release() = 0;
  virtual Owned<Cursor> Clone() const = 0;
  /// Shows the cursor on its device.
  virtual void Apply() = 0;

 protected:
  Cursor() = default;
  Cursor(const Cursor&) = default;
  Cursor& operator=(const Cursor&) = default;
};

/// A Win32 cursor handle for one device (a shared object, one holder when made).
class Win32Cursor final : public Cursor {
 public:
  Win32Cursor(Win32Device* device, HCURSOR cursor, bool flag) : device_(device), cursor_(cursor), flag_(flag) {}
  Win32Cursor(const Win32Cursor&) = delete;
  Win32Cursor& operator=(const Win32Cursor&) = delete;

  void Release() override;
  Owned<Cursor> Clone() const override;
  /// The device's SetWindowCursor with the handle.
  void Apply() override;

  HCURSOR handle() const { return cursor_; }
  int32_t holders() const { return count_; }
  bool flag() const { return flag_; }

 private:
  Win32Device* device_;
  mutable int32_t count_ = 1;
  HCURSOR cursor_;
  bool flag_;  ///< stored as given; nothing reads it
};

/// A cursor object for the device and handle (not destroyed by the object); empty without room.
Owned<Cursor> MakeCursor(Win32Device* device, HCURSOR cursor, bool flag);

/// The standard shapes for a device. The default cursor has a null handle and shows the arrow.
Owned<Cursor> MakeDefaultCursor(Win32Device* device);
Owned<Cursor> MakeWaitCursor(Win32Device* device);
Owned<Cursor> MakeAppStartingCursor(Win32Device* device);
Owned<Cursor> MakeTextCursor(Win32Device* device);
Owned<Cursor> MakeCrossCursor(Win32Device* device);
Owned<Cursor> MakeHelpCursor(Win32Device* device);
Owned<Cursor> MakeSizeNWSECursor(Win32Device* device);
Owned<Cursor> MakeSizeNESWCursor(Win32Device* device);
Owned<Cursor> MakeSizeWECursor(Win32Device* device);
Owned<Cursor> MakeSizeNSCursor(Win32Device* device);
Owned<Cursor> MakeSizeAllCursor(Win32Device* device);
Owned<Cursor> MakeNoCursor(Win32Device* device);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_CURSOR_H
