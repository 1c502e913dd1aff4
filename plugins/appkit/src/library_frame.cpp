// library_frame.cpp — the attach and detach of appkitexp.so, and its version stamp.
//
// The attach starts this library's own base library and the framework, then counts the library's
// first use (Application_Init). Linux cannot refuse a load: when the attach fails the library
// keeps no state, and its init and Library_Open_y answer 0.
#include "app_library.h"
#include "appkit.h"
#include "base/startup.h"
#include "moruna.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: application 1.1.1 (04.06.2001)";

bool g_baseStarted = false;
bool g_frameworkStarted = false;

__attribute__((constructor)) void Attach() {
  g_baseStarted = Base_Startup();
  if (!g_baseStarted) return;
  g_frameworkStarted = Moruna_Init() != 0;
  if (!g_frameworkStarted) return;
  AppLibrary_SetAttached(true);
  Application_Init();
}

__attribute__((destructor)) void Detach() {
  if (g_frameworkStarted) {
    Application_Cleanup();
    AppLibrary_SetAttached(false);
    Moruna_Cleanup();
  }
  g_frameworkStarted = false;
  if (g_baseStarted) Base_Shutdown();
  g_baseStarted = false;
}

}  // namespace
