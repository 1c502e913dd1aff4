// test_plugin.h — the common frame of the test plug-ins that the registry's tests load.
//
// Each test plug-in describes itself once (the types it serves with a base block per type, its
// autoconfig table, what its initialisation and cleanup do) and this frame provides the entry
// points of the plug-in contract over that description: a use count, a selector of its types,
// Library_Open_y / Library_Close_y / Library_Base_y / Library_Info_y and autoconfig. A plug-in
// built with TESTPLUGIN_NO_OPEN exports no Library_Open_y, one built with TESTPLUGIN_NO_AUTOCONFIG
// no autoconfig.
#ifndef MORUNATANDEM_TESTS_PLUGINS_TEST_PLUGIN_H
#define MORUNATANDEM_TESTS_PLUGINS_TEST_PLUGIN_H

#include <cstdint>

#include "common/plugin_abi.h"

/// The slots of a test plug-in's base block: the fixed ones and one own operation.
inline constexpr int32_t TESTPLUGIN_SLOTS = LIBRARY_SLOT_FIRST_OP + 1;
using TestPluginBlock = LibraryBlock<TESTPLUGIN_SLOTS>;

/// One served type and its base block.
struct TestPluginType {
  const char* name;
  const TestPluginBlock* base;
};

/// What a test plug-in is.
struct TestPluginSpec {
  const TestPluginType* types;
  int32_t typeCount;
  const AutoConfigEntry* table;
  int32_t tableCount;
  /// Runs at the first open (null: nothing); false refuses the open.
  bool (*init)();
  /// Runs when the last use ends (null: nothing).
  void (*cleanup)();
};

/// The plug-in's description; every plug-in defines it.
const TestPluginSpec& TestPlugin_Spec();

/// The current use count.
int32_t TestPlugin_UseCount();

/// Slots 16 and 17 of every test block.
void TestPlugin_Debug();
int32_t TestPlugin_LastError();

/// A base block whose own operation (slot 18) is op.
#define TESTPLUGIN_BLOCK(op)                                                                           \
  TestPluginBlock {                                                                                    \
    LIBRARY_KIND_BASE, {}, {                                                                           \
      Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                        \
          Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                    \
          Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                    \
          Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                    \
          Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                    \
          Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                    \
          Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                    \
          Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),                    \
          Library_SlotOf(&TestPlugin_Debug), Library_SlotOf(&TestPlugin_LastError), Library_SlotOf(op) \
    }                                                                                                  \
  }

#endif  // MORUNATANDEM_TESTS_PLUGINS_TEST_PLUGIN_H
