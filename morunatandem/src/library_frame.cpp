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

Pool* g_pool = nullptr;
Allocator g_alloc;
bool g_frameworkStarted = false;

__attribute__((constructor)) void Attach() {
  try {
    if (!Base_Startup()) return;
    IoMutex_Create();
    StdStreams_Init();
    g_pool = Pool_Create(nullptr, kPoolPuddle, 0);
    if (g_pool == nullptr) return;
    g_alloc.set_pool(g_pool);
    g_frameworkStarted = Moruna_Init() != 0;
    if (!g_frameworkStarted) return;
    SetTandemConfig(g_alloc.New<T_TandemConfig>(&g_alloc));
  } catch (...) {
    SetTandemConfig(nullptr);
  }
}

__attribute__((destructor)) void Detach() {
  if (T_TandemConfig* config = TandemConfig()) {
    SetTandemConfig(nullptr);
    g_alloc.Delete(config);
  }
  if (g_frameworkStarted) Moruna_Cleanup();
  g_frameworkStarted = false;
  if (g_pool != nullptr) Pool_Delete(g_pool);
  g_pool = nullptr;
  StdStreams_Exit();
  IoMutex_Close();
  Base_Shutdown();
}

}  // namespace
