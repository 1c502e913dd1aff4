// test_plugin.cpp — the entry points of a test plug-in over its description.
//
// The attach starts the plug-in's copy of the base library and the framework and builds the
// selector of its types (id = position in the description + 1); a failed attach is recorded and
// every open then answers 0, as Linux cannot refuse the load itself.
#include "test_plugin.h"

#include "base/startup.h"
#include "moruna.h"
#include "platform/console.h"

namespace {

MorunaSelector* g_selector = nullptr;
bool g_attached = false;
bool g_detached = false;
int32_t g_uses = 0;

// An entry point called after the detach reaches a library whose state is gone: a real plug-in
// would work on freed memory there. The test plug-ins say so on standard error.
void ReportCallAfterDetach(const char* entry) {
  if (!g_detached) return;
  static constexpr char kText[] = " called after the detach\n";
  Plat_WriteStdErr(entry, __builtin_strlen(entry));
  Plat_WriteStdErr(kText, sizeof kText - 1);
}

// The index of the type in the description, or -1 when it is none of the plug-in's.
int32_t TypeIndex(MorunaType* type) {
  if (!g_attached || type == nullptr) return -1;
  const int32_t id = Moruna_SelectorID_lys(g_selector, type, nullptr);
  if (id < 1 || id > TestPlugin_Spec().typeCount) return -1;
  return id - 1;
}

__attribute__((constructor)) void Attach() {
  if (!Base_Startup() || Moruna_Init() == 0) return;
  g_selector = Moruna_AllocSelector();
  if (g_selector == nullptr) return;
  const TestPluginSpec& plugin = TestPlugin_Spec();
  for (int32_t i = 0; i < plugin.typeCount; ++i) {
    if (Moruna_Append_lysi(g_selector, nullptr, plugin.types[i].name, i + 1) == 0) return;
  }
  g_attached = true;
}

__attribute__((destructor)) void Detach() {
  if (g_uses > 0 && TestPlugin_Spec().cleanup != nullptr) TestPlugin_Spec().cleanup();
  g_uses = 0;
  if (g_selector != nullptr) Moruna_Free_l(g_selector);
  g_selector = nullptr;
  Moruna_Cleanup();
  Base_Shutdown();
  g_detached = true;
}

}  // namespace

int32_t TestPlugin_UseCount() { return g_uses; }

void TestPlugin_Debug() {}

int32_t TestPlugin_LastError() { return 0; }

#ifndef TESTPLUGIN_NO_OPEN
PLUGIN_API int32_t Library_Open_y(MorunaType* type) {
  if (TypeIndex(type) < 0) return 0;
  if (g_uses <= 0) {
    bool (*init)() = TestPlugin_Spec().init;
    if (init != nullptr && !init()) return 0;
  }
  ++g_uses;
  return 1;
}
#endif

PLUGIN_API void Library_Close_y(MorunaType*) {
  ReportCallAfterDetach("Library_Close_y");
  if (g_uses <= 0) return;
  if (--g_uses == 0 && TestPlugin_Spec().cleanup != nullptr) TestPlugin_Spec().cleanup();
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  const int32_t i = TypeIndex(type);
  return i < 0 ? nullptr : LibraryBase_Of(TestPlugin_Spec().types[i].base);
}

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return TypeIndex(type) < 0 ? nullptr : Library_StandardInfo();
}

#ifndef TESTPLUGIN_NO_AUTOCONFIG
PLUGIN_API int32_t autoconfig(MCFCMD* cmd) {
  const TestPluginSpec& plugin = TestPlugin_Spec();
  return AutoConfig_Answer(plugin.table, plugin.tableCount, cmd);
}
#endif
