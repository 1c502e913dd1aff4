// library_frame.cpp — the attach and detach of autosetupexp.so, and its version stamp.
//
// The attach starts this library's own base library, the file mutex, the standard streams and
// the framework (one more use of the process's database); the detach undoes them in reverse. The
// library keeps no state of its own beyond how far its attach came (AutoSetupState).
#include "library_frame.h"

#include "base/startup.h"
#include "base/stream.h"
#include "moruna.h"

namespace {

// The setup library has always carried the framework's version text; the registry's protocol
// shows it when it reads the file.
__attribute__((used)) const char kVersion[] = "$VER: moruna1 1.1.1 (03.06.2001)";

constinit AutoSetupState g_state;

__attribute__((constructor)) void Attach() {
  g_state.baseStarted = Base_Startup();
  if (!g_state.baseStarted) return;
  IoMutex_Create();
  StdStreams_Init();
  g_state.frameworkStarted = Moruna_Init() != 0;
}

__attribute__((destructor)) void Detach() {
  if (g_state.frameworkStarted) Moruna_Cleanup();
  g_state.frameworkStarted = false;
  if (!g_state.baseStarted) return;
  StdStreams_Exit();
  IoMutex_Close();
  Base_Shutdown();
  g_state.baseStarted = false;
}

}  // namespace

AutoSetupState& AutoSetup_State() { return g_state; }

bool AutoSetup_IsReady() {
  const AutoSetupState& state = AutoSetup_State();
  return state.baseStarted && state.frameworkStarted;
}
