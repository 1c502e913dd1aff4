// tpnoauto.cpp — test plug-in tpnoautoexp.so: a complete plug-in for "object.tpnoauto" that
// exports no autoconfig (built with TESTPLUGIN_NO_AUTOCONFIG).
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tpnoauto 1.0 (14.12.2026)";

const TestPluginBlock kBase = TESTPLUGIN_BLOCK(&Library_ReturnZero);
const TestPluginType kTypes[] = {{"object.tpnoauto", &kBase}};
const TestPluginSpec kSpec = {kTypes, 1, nullptr, 0, nullptr, nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
