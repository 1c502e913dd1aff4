// library_frame.cpp — the attach and detach of projectkitexp.so, and its version stamp.
//
// The attach starts this library's own copy of the base library and the framework, then counts
// the load as the library's first use (Project_Init), which sets it up. Linux cannot refuse a
// load: when the attach fails, the library stays without state, recognises no type and answers 0
// from Project_Init and Library_Open_y. The detach ends that use and tears down what is left.
#include "base/startup.h"
#include "moruna.h"
#include "project_library.h"
#include "projectkit.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: project 1.2.2 (11.08.2001)";

bool g_baseStarted = false;
bool g_frameworkStarted = false;

__attribute__((constructor)) void Attach() {
  g_baseStarted = Base_Startup();
  if (!g_baseStarted) return;
  g_frameworkStarted = Moruna_Init() != 0;
  if (!g_frameworkStarted) return;
  ProjectLibrary_SetAttached(true);
  Project_Init();
}

__attribute__((destructor)) void Detach() {
  if (g_frameworkStarted) {
    Project_Cleanup();
    // Uses that hosts never gave back end here too: nothing of the state may outlive the code.
    ProjectLibrary_Shutdown();
    ProjectLibrary_SetAttached(false);
    Moruna_Cleanup();
  }
  g_frameworkStarted = false;
  if (g_baseStarted) Base_Shutdown();
  g_baseStarted = false;
}

}  // namespace
