// registry_fixture.h — what the registry's tests share: the protocol as lines, the test
// plug-ins' paths and configuration entries made directly in the tree.
//
// The protocol is collected through the trace library's callback and rebuilt into the lines a
// protocol file would hold ("level<ID>: " on a line's first piece). Every test leaves the
// registry as it found it: the configuration roots it touched are removed and the records are
// forgotten by one start and one end of the plug-in use count.
#ifndef MORUNATANDEM_TESTS_REGISTRY_REGISTRY_FIXTURE_H
#define MORUNATANDEM_TESTS_REGISTRY_REGISTRY_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "moruna.h"
#include "morunatandem.h"

/// The trace library's callback, collecting everything written since the last Clear.
class Protocol {
 public:
  static void Record(const char* level, const char* id, const char* text, int32_t length);
  static void Clear() { text_.clear(); }
  /// The complete lines written so far, each with its '\n'; an open line comes last without.
  static std::vector<std::string> Lines();
  /// Lines() with every "hh:mm:ss" time of an open line replaced by "TIME".
  static std::vector<std::string> LinesWithoutTime();

 private:
  static std::string text_;
};

/// A host path in the system's form ('\' separators).
std::string SystemPath(const std::string& hostPath);
/// The system-form absolute path of a test plug-in file ("tpwriterexp.so").
std::string PluginPath(const char* file);

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// plugins/<name> with "category", "type" and, when file is given, "path" (a test plug-in file
  /// name, or an absolute system path when it starts with '\'); "open" when open is set.
  static void AddPlugin(const std::string& name, const char* file, bool open = false);
  /// engines/<category>/<method> = libraryType (a type string).
  static void AddEngine(const std::string& category, const std::string& method, const char* libraryType);
  /// datatypes/<group> as the automatic setup makes it, with a link per suffix.
  static void AddGroup(const std::string& group, const char* description, const char* readType,
                       const std::vector<std::string>& suffixes, const int32_t* winId, const char* iconObject);
  /// The value of the own operation (slot 18) of a record's base block.
  static int32_t OwnOperation(MorunaLibrary* j);
};

#endif  // MORUNATANDEM_TESTS_REGISTRY_REGISTRY_FIXTURE_H
