// tpfail.cpp — test plug-in tpfailexp.so: its set-up fails, so every Library_Open_y answers 0.
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tpfail 1.0 (14.12.2026)";

bool Init() { return false; }

const TestPluginBlock kBase = TESTPLUGIN_BLOCK(&Library_ReturnZero);
const TestPluginType kTypes[] = {{"object.tpfail", &kBase}};
const AutoConfigEntry kTable[] = {{2, "object", "tpfail", "tpfail", nullptr, nullptr}};
const TestPluginSpec kSpec = {kTypes, 1, kTable, 1, &Init, nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
