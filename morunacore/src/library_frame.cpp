// library_frame.cpp — the attach and detach of moruna1exp.so, and its version stamp.
//
// The attach builds this library's own copy of the base library, the stream layer and the object
// pool, then runs Moruna_Init. Linux cannot refuse a load, so a failed attach is recorded and
// Moruna_Init answers 0 from then on.
#include "base/startup.h"
#include "base/stream.h"
#include "database.h"
#include "moruna.h"
#include "platform/module.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: moruna1 1.2.2 (04.06.2001)";

__attribute__((constructor)) void Attach() {
  database::framework_state& state = database::Framework();
  state.module = Plat_ModuleOfAddress(reinterpret_cast<const void*>(&Attach));
  try {
    bool based = Base_Startup();
    IoMutex_Create();
    StdStreams_Init();
    if (!based || !database::CreateObjectPool()) {
      state.attachFailed = true;
      return;
    }
    if (Moruna_Init() == 0) state.attachFailed = true;
  } catch (...) {
    state.attachFailed = true;
  }
}

__attribute__((destructor)) void Detach() {
  Moruna_Cleanup();
  database::DeleteObjectPool();
  StdStreams_Exit();
  IoMutex_Close();
  Base_Shutdown();
}

}  // namespace
