// tpnode.cpp — test plug-in tpnodeexp.so: the type "object.tpnode" with a driver of its own.
//
// Its initialisation registers the driver of "object.tpnode" nodes, whose load and save
// callbacks carry one 4-byte word, so such nodes survive a tree file; its cleanup frees the
// driver. The file deliberately carries no version text.
#include "test_plugin.h"

namespace {

MorunaDriver* g_driver = nullptr;
constexpr unsigned char kWord[4] = {'N', 'O', 'D', 'E'};

int32_t Save(MorunaHandlerContext* h) { return Moruna_Write_hsi(h, kWord, sizeof kWord); }

int32_t Load(MorunaHandlerContext* h) {
  unsigned char word[4];
  if (Moruna_Read_hsi(h, word, sizeof word) == 0) return 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (word[i] != kWord[i]) return 0;
  }
  return 1;
}

bool Init() {
  g_driver = Moruna_AllocDriver_ysi6(nullptr, "object.tpnode", 8, nullptr, nullptr, nullptr, nullptr, &Load, &Save);
  return g_driver != nullptr;
}

void Cleanup() {
  if (g_driver != nullptr) Moruna_Free_d(g_driver);
  g_driver = nullptr;
}

const TestPluginBlock kBase = TESTPLUGIN_BLOCK(&Library_ReturnZero);
const TestPluginType kTypes[] = {{"object.tpnode", &kBase}};
const AutoConfigEntry kTable[] = {{2, "object", "tpnode", "tpnode", nullptr, nullptr}};
const TestPluginSpec kSpec = {kTypes, 1, kTable, 1, &Init, &Cleanup};

}  // namespace

const TestPluginSpec& TestPlugin_Spec() { return kSpec; }
