// library_frame.cpp — the attach and detach of autosetupexp.so, and its version stamp.
//
// The attach starts this library's own base library, the file mutex, the standard streams and
// the framework (one more use of the process's database); the detach undoes them in reverse. The
// library keeps no state of its own beyond whether its attach succeeded.
#include "library_frame.h"

#include "base/startup.h"
#include "base/stream.h"
#include "moruna.h"

namespace {

// The setup library has always carried the framework's version text; the registry's protocol
// shows it when it reads the file.
__attribute__((used)) const char kVersion[] = "$VER: moruna1 1.1.1 (03.06.2001)";

bool g_baseStarted = false;
bool g_frameworkStarted = false;

__attribute__((constructor)) void Attach() {
  g_baseStarted = Base_Startup();
  if (!g_baseStarted) return;
  IoMutex_Create();
  StdStreams_Init();
  g_frameworkStarted = Moruna_Init() != 0;
}

__attribute__((destructor)) void Detach() {
  if (g_frameworkStarted) Moruna_Cleanup();
  g_frameworkStarted = false;
  if (!g_baseStarted) return;
  StdStreams_Exit();
  IoMutex_Close();
  Base_Shutdown();
  g_baseStarted = false;
}

}  // namespace

bool AutoSetup_IsReady() { return g_baseStarted && g_frameworkStarted; }
