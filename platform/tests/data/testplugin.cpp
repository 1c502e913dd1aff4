// testplugin.cpp — a small shared library for the loader and resource tests.
//
// It counts how often its attach (its constructor) ran, reports its detach (its destructor)
// through the environment, where the test can still see it after the library is gone, finds its
// own module through its own copy of the platform layer, and carries two resources (named in
// platform/CMakeLists.txt).
#include <cstdint>
#include <cstdlib>

#include "platform/module.h"

namespace {

int32_t g_attachCount = 0;

__attribute__((constructor)) void Attach() { ++g_attachCount; }

__attribute__((destructor)) void Detach() { setenv("VEXA_TESTPLUGIN_DETACHED", "1", 1); }

}  // namespace

extern "C" PLAT_EXPORT int32_t TestPlugin_AttachCount() { return g_attachCount; }

extern "C" PLAT_EXPORT PlatModule TestPlugin_OwnModule() {
  return Plat_ModuleOfAddress(reinterpret_cast<const void*>(&TestPlugin_OwnModule));
}
