// tpnoopen.cpp — test plug-in tpnoopenexp.so: it exports no Library_Open_y (built with
// TESTPLUGIN_NO_OPEN), so no host can open it.
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tpnoopen 1.0 (14.12.2026)";

const TestPluginBlock kBase = TESTPLUGIN_BLOCK(&Library_ReturnZero);
const TestPluginType kTypes[] = {{"object.tpnoopen", &kBase}};
const AutoConfigEntry kTable[] = {{2, "object", "tpnoopen", "tpnoopen", nullptr, nullptr}};
const TestPluginSpec kSpec = {kTypes, 1, kTable, 1, nullptr, nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
