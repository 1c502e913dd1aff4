// texter_host.h — what the texter's tests do as a host: configure plug-ins, find the test pages.
#ifndef PLUGINS_MARKUPTEXTER_TESTS_SUPPORT_TEXTER_HOST_H
#define PLUGINS_MARKUPTEXTER_TESTS_SUPPORT_TEXTER_HOST_H

#include <gtest/gtest.h>

#include <string>

#include "moruna.h"

namespace texter_testing {

/// A page of the tests' data folder.
inline std::string DataFile(const char* name) { return std::string(MARKUPTEXTER_TEST_DATA) + "/" + name; }

/// The plug-in entry that the registry opens a library type by: its category, kind and file.
inline void Configure(const std::string& type, const char* category, const char* kind, const char* file) {
  const std::string at = "plugins/" + type;
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, category), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, kind), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), file), 1);
}

}  // namespace texter_testing

#endif  // PLUGINS_MARKUPTEXTER_TESTS_SUPPORT_TEXTER_HOST_H
