// library_frame.cpp — the attach and detach of markupstorageexp.so, and its version texts.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the library's first use (Html_Init), so a loaded library is initialised with a use count of 1.
// Linux cannot refuse a load: when the attach fails the library has no state, and Html_Init and
// Library_Open_y then answer 0. The detach undoes the attach in reverse order.
#include "base/startup.h"
#include "html_library.h"
#include "markupstore.h"
#include "moruna.h"

namespace {

// One array, so the longer text stands first in the file and the registry's loader logs that one.
__attribute__((used)) const char kVersions[2][80] = {
    "$VER: markupstorageexp 1.2 (04.07.2001) markup store object.html.store, Vexa",
    "$VER: markupstore 1.2.2 (04.07.2001)",
};

bool g_baseStarted = false;
bool g_frameworkStarted = false;
bool g_initialised = false;

__attribute__((constructor)) void Attach() {
  g_baseStarted = Base_Startup();
  if (!g_baseStarted) return;
  g_frameworkStarted = Moruna_Init() != 0;
  if (!g_frameworkStarted) return;
  g_initialised = Html_Init() != 0;
}

__attribute__((destructor)) void Detach() {
  if (g_initialised) Html_Cleanup();
  g_initialised = false;
  // Uses a host never gave back must not keep the driver registered once this code is unmapped:
  // the framework would call into nothing.
  if (Html_UseCount() > 0) Html_LibExpunge();
  if (g_frameworkStarted) Moruna_Cleanup();
  g_frameworkStarted = false;
  if (g_baseStarted) Base_Shutdown();
  g_baseStarted = false;
}

}  // namespace
