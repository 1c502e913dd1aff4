// library_frame.cpp — the attach and detach of morunatandemexp.so, and its version stamp.
//
// The attach starts this library's own base library, its pool and the framework, then builds the
// one configuration context. Linux cannot refuse a load: when the attach fails the context stays
// null and every export answers 0 or null.
#include "base/allocator.h"
#include "base/pool.h"
#include "base/startup.h"
#include "base/stream.h"
#include "moruna.h"
#include "tandem_config.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: morunatandem 1.1.1 (03.06.2001)";

constexpr uint32_t kPoolPuddle = 4096;

__attribute__((constructor)) void Attach() {
  TandemState& state = Tandem_State();
  try {
    if (!Base_Startup()) return;
    IoMutex_Create();
    StdStreams_Init();
    state.pool = Pool_Create(nullptr, kPoolPuddle, 0);
    if (state.pool == nullptr) return;
    state.alloc.set_pool(state.pool);
    state.frameworkStarted = Moruna_Init() != 0;
    if (!state.frameworkStarted) return;
    SetTandemConfig(state.alloc.New<T_TandemConfig>(&state.alloc));
  } catch (...) {
    SetTandemConfig(nullptr);
  }
}

__attribute__((destructor)) void Detach() {
  TandemState& state = Tandem_State();
  if (T_TandemConfig* config = TandemConfig()) {
    SetTandemConfig(nullptr);
    state.alloc.Delete(config);
  }
  if (state.frameworkStarted) Moruna_Cleanup();
  state.frameworkStarted = false;
  if (state.pool != nullptr) Pool_Delete(state.pool);
  state.pool = nullptr;
  StdStreams_Exit();
  IoMutex_Close();
  Base_Shutdown();
}

}  // namespace
