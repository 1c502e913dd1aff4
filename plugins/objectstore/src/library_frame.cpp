// library_frame.cpp — the attach and detach of objectstorageexp.so, and its version stamps.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the library's first use. Linux cannot refuse a load: when the attach fails the library has no
// state, and Store_Init and Library_Open_y then answer 0.
#include "base/startup.h"
#include "moruna.h"
#include "objectstore.h"

namespace {

// One array, so the longer stamp stands first in the file and the registry reads that one.
__attribute__((used)) const char kVersions[2][72] = {
    "$VER: objectstorageexp 1.1 (04.06.2001) object store object.store.html",
    "$VER: store 1.1.1 (04.06.2001)",
};

bool g_baseStarted = false;
bool g_frameworkStarted = false;
bool g_initialised = false;

__attribute__((constructor)) void Attach() {
  g_baseStarted = Base_Startup();
  if (!g_baseStarted) return;
  g_frameworkStarted = Moruna_Init() != 0;
  if (!g_frameworkStarted) return;
  Store_Init();
  g_initialised = true;
}

__attribute__((destructor)) void Detach() {
  if (g_initialised) Store_Cleanup();
  g_initialised = false;
  if (g_frameworkStarted) Moruna_Cleanup();
  g_frameworkStarted = false;
  if (g_baseStarted) Base_Shutdown();
  g_baseStarted = false;
}

}  // namespace
