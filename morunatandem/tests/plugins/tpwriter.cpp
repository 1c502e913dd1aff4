// tpwriter.cpp — test plug-in tpwriterexp.so: an engine serving "object.writer.html".
//
// Its base block's own operation and the export TpWriter_UseCount report the use count, so a
// test that keeps the file loaded can see the registry's opens and closes.
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tpwriter 1.0 (14.12.2026)";

int32_t UseCount() { return TestPlugin_UseCount(); }

const TestPluginBlock kBase = TESTPLUGIN_BLOCK(&UseCount);
const TestPluginType kTypes[] = {{"object.writer.html", &kBase}};
const AutoConfigEntry kTable[] = {
    {2, "object", "writer.html", "writer", nullptr, nullptr},
    {3, "html.store", "writer", nullptr, "object.writer.html", nullptr},
};
const TestPluginSpec kSpec = {kTypes, 1, kTable, 2, nullptr, nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }

PLUGIN_API int32_t TpWriter_UseCount() { return TestPlugin_UseCount(); }
