// registry_fixture.cpp — the protocol collector and the configuration helpers of the tests.
#include "registry_fixture.h"

#include <regex>

#include "common/plugin_abi.h"
#include "platform/hostpath.h"
#include "tracekit.h"

// One buffer serves the whole test process, so text from one test stays until SetUp clears it for
// the next.
std::string Protocol::text_;

// A line arrives in pieces. A call with null text only opens it, and a call with text appends the
// bytes and ignores level and id. So ("error", "tandem", null) followed by "x\n" leaves
// "error<tandem>: x\n".
void Protocol::Record(const char* level, const char* id, const char* text, int32_t length) {
  if (text != nullptr) {
    // Exactly length bytes are taken, with no search for a terminating zero, so length must not be
    // negative.
    text_.append(text, static_cast<size_t>(length));
  } else if (level != nullptr && id != nullptr && (text_.empty() || text_.back() == '\n')) {
    // As in the protocol file: a prefix only where a line begins and the message has both.
    text_ += std::string(level) + "<" + id + ">: ";
  }
}

std::vector<std::string> Protocol::Lines() {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text_.size()) {
    const size_t end = text_.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text_.substr(start));
      break;
    }
    // The '\n' stays with its line: "a\nb" gives "a\n" and "b". Text ending in '\n' adds no empty
    // last line, because start then equals the size.
    lines.push_back(text_.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> Protocol::LinesWithoutTime() {
  // The prefix is captured and put back by $1, so "init<tandem>: 09:15:30 open" becomes
  // "init<tandem>: TIME open"; times elsewhere in a line stay.
  static const std::regex time("^(init<tandem>: )[0-2][0-9]:[0-5][0-9]:[0-6][0-9]");
  std::vector<std::string> lines = Lines();
  for (std::string& line : lines) line = std::regex_replace(line, time, "$1TIME");
  return lines;
}

std::string SystemPath(const std::string& hostPath) {
  std::string out;
  // A failed conversion marks the test as failed but does not stop it; the caller still gets
  // whatever out holds.
  EXPECT_TRUE(Plat_FromHostPath(hostPath, out)) << hostPath;
  return out;
}

std::string PluginPath(const char* file) { return SystemPath(std::string(TESTPLUGIN_DIR) + "/" + file); }

void RegistryTest::SetUp() {
  Observer_Filename_s(nullptr);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  Observer_WarnState_i(1);
  Observer_ErrorState_i(1);
  Observer_InitState_i(1);
  Observer_IncludeID_s(nullptr);
  Observer_ExcludeID_s(nullptr);
  Observer_Func_i(&Protocol::Record);
  // Cleared last, so anything written while the settings above were changed is dropped too.
  Protocol::Clear();
}

void RegistryTest::TearDown() {
  // The last end of the use count forgets every record and unloads every library.
  Moruna_InitPlugins();
  // The start just before gives this end a use to close even in a test that never started the
  // plug-ins; a surplus end alone changes nothing.
  Moruna_CleanupPlugins();
  for (const char* root : {"plugins", "engines", "datatypes", "suffixes", "tmp"}) {
    // The result is ignored because a test makes only some of these roots.
    Moruna_Remove_tpsi(nullptr, nullptr, root, 1);
  }
  Observer_Func_i(nullptr);
}

// A failing ASSERT leaves only this helper, and the calling test runs on.
void RegistryTest::AddPlugin(const std::string& name, const char* file, bool open) {
  const std::string at = "plugins/" + name;
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1) << at;
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, "object"), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, name.c_str()), 1);
  if (file != nullptr) {
    const std::string path = file[0] == '\\' ? std::string(file) : PluginPath(file);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), path.c_str()), 1);
  }
  if (open) {
    ASSERT_EQ(Moruna_Make1Bit_tpsi(nullptr, nullptr, (at + "/open").c_str(), 1), 1);
  }
}

// The category is a type name without its first component: nodes of "object.html.store" are looked
// up under "html.store".
void RegistryTest::AddEngine(const std::string& category, const std::string& method, const char* libraryType) {
  const std::string at = "engines/" + category;
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1) << at;
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/" + method).c_str(), nullptr, libraryType), 1);
}

void RegistryTest::AddGroup(const std::string& group, const char* description, const char* readType,
                            const std::vector<std::string>& suffixes, const int32_t* winId, const char* iconObject) {
  const std::string at = "datatypes/" + group;
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1) << at;
  if (description != nullptr) {
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/category").c_str(), description), 1);
  }
  if (readType != nullptr) {
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, (at + "/method/read").c_str()), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/method/read/object").c_str(), nullptr, readType),
              1);
  }
  if (!suffixes.empty()) {
    MorunaIterator* list = Moruna_AllocMakeAnonymous_tpsi(nullptr, nullptr, (at + "/suffix").c_str(), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "suffixes"), 1);
    MorunaIterator* target = Moruna_AllocIterator_tps(nullptr, nullptr, at.c_str());
    ASSERT_NE(target, nullptr);
    for (const std::string& suffix : suffixes) {
      // EXPECT instead of ASSERT keeps the loop going after a failure, so both iterators below are
      // still freed.
      EXPECT_EQ(Moruna_MakeTypeString_tpsys(list, nullptr, ".", nullptr, suffix.c_str()), 1) << suffix;
      EXPECT_EQ(Moruna_MakeLink_tpstpsi(nullptr, nullptr, ("suffixes/" + suffix).c_str(), target, nullptr, nullptr, 1),
                1)
          << suffix;
    }
    Moruna_Free_t(target);
    Moruna_Free_t(list);
  }
  if (winId != nullptr || iconObject != nullptr) {
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, (at + "/resource/icon").c_str()), 1);
  }
  if (winId != nullptr) {
    // Passed by pointer so that null means no entry, while 0 remains a value that can be written.
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, (at + "/resource/icon/win.id").c_str(), *winId), 1);
  }
  if (iconObject != nullptr) {
    ASSERT_EQ(
        Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/resource/icon/object").c_str(), nullptr, iconObject), 1);
  }
}

int32_t RegistryTest::OwnOperation(MorunaLibrary* j) {
  const LibraryBase* base = Moruna_LibraryBase_j(j);
  if (base == nullptr) return -1;
  // The slot is called as a function without arguments, so the library must still be loaded. Tests
  // use the result to tell types in one file apart: "object.reader.html" gives 1 and
  // "object.reader.php" gives 2.
  return Library_SlotAs<int32_t (*)()>(base, LIBRARY_SLOT_FIRST_OP)();
}
