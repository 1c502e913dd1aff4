// tpxxdb.cpp — test plug-in tpxxdbexp.so: its name ends in "dbexp.so", which the configuration
// scan pattern "*[!d][!b]exp.so" must skip; otherwise an ordinary plug-in for "object.tpdb". Its
// version text starts behind a stray '$' and is spaced out, for the reading of such texts.
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$$VER:   tpxxdb  1.0   (14.12.2026)";

const TestPluginBlock kBase = TESTPLUGIN_BLOCK(&Library_ReturnZero);
const TestPluginType kTypes[] = {{"object.tpdb", &kBase}};
const AutoConfigEntry kTable[] = {{2, "object", "tpdb", "tpdb", nullptr, nullptr}};
const TestPluginSpec kSpec = {kTypes, 1, kTable, 1, nullptr, nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
