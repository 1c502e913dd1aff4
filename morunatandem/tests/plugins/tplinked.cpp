// tplinked.cpp — test plug-in tplinkedexp.so: the type "object.tplinked", in a library that links
// the registry itself (as the real plug-ins do). Such a library's detach runs before the
// registry's own at the end of a process, so a registry that closes it only from its own detach
// calls it when its state is gone. Its probe answers the use count.
#include "morunatandem.h"
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tplinked 1.0 (14.12.2026)";

// A reference into the registry, so that the library depends on it whatever the linker keeps.
__attribute__((used)) void (*const kRegistryEntry)() = &Moruna_CleanupPlugins;

int32_t UseCount() { return TestPlugin_UseCount(); }

const TestPluginBlock kBase = TESTPLUGIN_BLOCK(&UseCount);
const TestPluginType kTypes[] = {{"object.tplinked", &kBase}};
const AutoConfigEntry kTable[] = {{2, "object", "tplinked", "tplinked", nullptr, nullptr}};
const TestPluginSpec kSpec = {kTypes, 1, kTable, 1, nullptr, nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
