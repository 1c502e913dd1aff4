// setup_fixture.h — what the automatic setup's tests share: a temporary folder holding copies of
// the test libraries, the protocol as the trace library writes it, and reads of the tree.
//
// Each test starts from a configuration without the roots the setup fills, collects the lines of
// the trace ID "autoconf" exactly as they would stand in the protocol file ("level<ID>: " before a
// line that carries letters and an ID), and removes its folder afterwards.
#ifndef AUTOSETUP_TESTS_SUPPORT_SETUP_FIXTURE_H
#define AUTOSETUP_TESTS_SUPPORT_SETUP_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "autosetup.h"
#include "moruna.h"
#include "morunatandem.h"
#include "support/temp_drive.h"
#include "tracekit.h"

/// The protocol text collected since the fixture started.
inline std::string& CollectedProtocol() {
  static std::string text;
  return text;
}

inline void CollectProtocol(const char* level, const char* id, const char* text, int32_t length) {
  std::string& out = CollectedProtocol();
  if (text != nullptr) out.append(text, static_cast<size_t>(length));
  else if (level != nullptr && id != nullptr) out += std::string(level) + "<" + id + ">: ";
}

/// One expected node: its address from the tree's root, the kind the framework reports, and its
/// value as text (a link's target path; null: not compared).
struct NodeRow {
  const char* address;
  const char* kind;
  const char* value;
};

class SetupTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearRoots();
    CollectedProtocol().clear();
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    Observer_IncludeID_s("autoconf");
    Observer_Func_i(&CollectProtocol);
  }
  void TearDown() override {
    Observer_Func_i(nullptr);
    Observer_IncludeID_s(nullptr);
    Observer_EnableOutput_ii(1, 1);
    Observer_EnableOutput_ii(2, 1);
    ClearRoots();
  }

  static void ClearRoots() {
    for (const char* root : {"plugins", "engines", "scheme", "datatypes", "suffixes", "fonts", "path"}) {
      Moruna_Remove_tpsi(nullptr, nullptr, root, 1);
    }
  }

  /// Copies the test library <name>.so into the folder under the file name target (default: the
  /// same name) and returns its path in the system's form.
  std::string Install(const std::string& name, const std::string& target = "") {
    const std::string file = target.empty() ? name + ".so" : target;
    std::filesystem::copy_file(std::filesystem::path(AS_TEST_LIBRARIES) / (name + ".so"), drive_.Host(file));
    return Folder() + "\\" + file;
  }
  /// The temporary folder in the system's form.
  std::string Folder() const { return drive_.SystemForm(); }

  /// The protocol collected so far, and empties it.
  static std::string TakeProtocol() {
    std::string text = CollectedProtocol();
    CollectedProtocol().clear();
    return text;
  }

  /// The kind name of the node at the address ("" when there is none); links are not followed.
  static std::string Kind(const char* address) {
    MorunaType* type = Moruna_AllocType_tps(nullptr, nullptr, address);
    if (type == nullptr) return "";
    char name[64] = {};
    Moruna_ReadString_ysi(type, name, sizeof(name));
    Moruna_Free_y(type);
    return name;
  }
  /// The node's value as text, a link's own target path; "<none>" when it cannot be read.
  static std::string Text(const char* address) {
    char text[512] = {};
    if (Moruna_ReadLink_tpssi(nullptr, nullptr, address, text, sizeof(text)) == 0) return "<none>";
    return text;
  }
  static int32_t Members(const char* address) { return Moruna_GetMembers_tps(nullptr, nullptr, address); }
  static bool Exists(const char* address) { return Moruna_IsExists_tps(nullptr, nullptr, address) != 0; }

  static void ExpectNodes(const std::vector<NodeRow>& rows) {
    for (const NodeRow& row : rows) {
      SCOPED_TRACE(row.address);
      EXPECT_EQ(Kind(row.address), row.kind);
      if (row.value != nullptr) {
        EXPECT_EQ(Text(row.address), row.value);
      }
    }
  }

  TempDrive drive_;
};

/// The text with every "$P" replaced by the path in double quotes, as "%#s" prints it.
inline std::string WithPath(std::string text, const std::string& path) {
  const std::string quoted = "\"" + path + "\"";
  for (size_t at = text.find("$P"); at != std::string::npos; at = text.find("$P", at + quoted.size())) {
    text.replace(at, 2, quoted);
  }
  return text;
}

#endif  // AUTOSETUP_TESTS_SUPPORT_SETUP_FIXTURE_H
