// testplugin_dependent.cpp — a library without resources that links testplugin.so.
//
// The loader finds testplugin's exports and resource table through this library's handle too;
// the tests check that neither counts as this library's own.
#include <cstdint>

#include "platform/module.h"

extern "C" int32_t TestPlugin_AttachCount();

extern "C" PLAT_EXPORT int32_t TestPluginDependent_AttachCount() { return TestPlugin_AttachCount(); }
