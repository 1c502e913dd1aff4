// wm_cursor.cpp — cursors: the system cursors by number and the cursors modules carry.
//
// A system cursor has no pixels here: the screen back end shows the display's own shape for its
// number, and the headless back end only remembers which one was set. A module's cursor is a PNG
// resource with its hot spot. Both are shared handles that live as long as the process, so the
// toolkit may load them as often as it likes and never has to give them back.
#include "win32/user.h"

#include <cstdint>

#include "platform/resource.h"
#include "wm_icon.h"

using namespace wm_ns;

namespace {

// The system cursors callers ask for.
constexpr uint16_t kSystemCursors[] = {
    32512,  // IDC_ARROW
    32513,  // IDC_IBEAM
    32514,  // IDC_WAIT
    32515,  // IDC_CROSS
    32642,  // IDC_SIZENWSE
    32643,  // IDC_SIZENESW
    32644,  // IDC_SIZEWE
    32645,  // IDC_SIZENS
    32646,  // IDC_SIZEALL
    32648,  // IDC_NO
    32650,  // IDC_APPSTARTING
    32651,  // IDC_HELP
};

bool MakeSystemCursor(IconObject*) { return true; }

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(name));
  if (instance == nullptr) {
    for (uint16_t known : kSystemCursors) {
      if (known == id) return Icon_System(true, int(id), MakeSystemCursor);
    }
    return nullptr;
  }
  PlatResource res{};
  if (!Plat_FindResource(ModuleFromInstance(instance), PLAT_RES_CURSOR, id, &res)) return nullptr;
  return Icon_FromResource(PLAT_RES_CURSOR, static_cast<const unsigned char*>(res.data), res.size);
}
