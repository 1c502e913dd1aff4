// tpbadblock.cpp — test plug-in tpbadblockexp.so: it opens, but its blocks break the contract.
// "object.tpnullbase" gets no base block; "object.tpbadkind" gets one whose kind word is wrong.
#include "test_plugin.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tpbadblock 1.0 (14.12.2026)";

TestPluginBlock BadKind() {
  TestPluginBlock block = TESTPLUGIN_BLOCK(&Library_ReturnZero);
  block.kind = 7;
  return block;
}

const TestPluginBlock kBadKind = BadKind();
const TestPluginType kTypes[] = {{"object.tpnullbase", nullptr}, {"object.tpbadkind", &kBadKind}};
const AutoConfigEntry kTable[] = {{2, "object", "tpnullbase", "tpnullbase", nullptr, nullptr},
                                  {2, "object", "tpbadkind", "tpbadkind", nullptr, nullptr}};
const TestPluginSpec kSpec = {kTypes, 2, kTable, 2, nullptr, nullptr};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
