// registry_test.cpp — finding, loading and binding plug-ins, with the protocol byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/plugin_abi.h"
#include "platform/module.h"
#include "tracekit.h"
#include "registry_fixture.h"
#include "testsupport/scratch_folder.h"

namespace {

using Lines = std::vector<std::string>;

std::string OpenLine(const char* file, const char* name, const char* versionPiece) {
  return "init<tandem>: TIME open library \"" + PluginPath(file) + "\" as \"" + name + "\" version=1 " + versionPiece +
         "\n";
}

std::string ErrorLine(const std::string& text) { return "error<tandem>: " + text + "\n"; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A type object that frees itself.
struct Type {
  explicit Type(const char* name) : y(Moruna_AllocType_si(name)) {}
  ~Type() { Moruna_Free_y(y); }
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;
  MorunaType* y;
};

using LibraryTest = RegistryTest;

// The info block's address changes from run to run; only that one was printed matters.
Lines WithoutInfoAddress(Lines lines) {
  static const std::regex address("Library_Info_y\\(\\)=0x[0-9a-f]+");
  for (std::string& line : lines) line = std::regex_replace(line, address, "Library_Info_y()=ADDRESS");
  return lines;
}

TEST_F(LibraryTest, AskingTwiceLoadsOnceAndWritesOneOpenLine) {
  AddPlugin("object.writer.html", "tpwriterexp.so");
  MorunaLibrary* first = Moruna_OpenLibrary_ys(nullptr, "object.writer.html");
  ASSERT_NE(first, nullptr);
  Type type("object.writer.html");
  EXPECT_EQ(Moruna_OpenLibrary_ys(type.y, nullptr), first);
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.writer.html"), first);
  EXPECT_EQ(Protocol::LinesWithoutTime(),
            Lines{OpenLine("tpwriterexp.so", "object.writer.html", "{tpwriter 1.0 (14.12.2026)} ")});

  // Opened once: the library counts one use.
  EXPECT_EQ(OwnOperation(first), 1);
  const LibraryInfo* info = Moruna_LibraryInfo_j(first);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, 1);
  EXPECT_EQ(Moruna_LibraryBase_j(first)->kind, 3);
  MorunaType* recordType = Moruna_AllocType_j(first);
  EXPECT_EQ(Moruna_IsEqual_ys(recordType, "object.writer.html"), 1);
  Moruna_Free_y(recordType);
  EXPECT_EQ(Moruna_Clone_j(first), first);
  Moruna_Free_j(first);
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.writer.html"), first);
}

TEST_F(LibraryTest, ByTypeObjectFirstUsesItsName) {
  AddPlugin("object.writer.html", "tpwriterexp.so");
  Type type("object.writer.html");
  MorunaLibrary* j = Moruna_OpenLibrary_ys(type.y, "ignored.name");
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.writer.html"), j);
  EXPECT_EQ(Protocol::LinesWithoutTime(),
            Lines{OpenLine("tpwriterexp.so", "object.writer.html", "{tpwriter 1.0 (14.12.2026)} ")});
}

TEST_F(LibraryTest, MissingVersionTextGivesAWarningPiece) {
  AddPlugin("object.tpnode", "tpnodeexp.so");
  ASSERT_NE(Moruna_OpenLibrary_ys(nullptr, "object.tpnode"), nullptr);
  EXPECT_EQ(Protocol::LinesWithoutTime(), Lines{OpenLine("tpnodeexp.so", "object.tpnode", "MISSING Copyright ")});
}

TEST_F(LibraryTest, VersionTextIsFoundBehindAStrayMarkerCharacterWithBlanksFolded) {
  AddPlugin("object.tpdb", "tpxxdbexp.so");
  ASSERT_NE(Moruna_OpenLibrary_ys(nullptr, "object.tpdb"), nullptr);
  EXPECT_EQ(Protocol::LinesWithoutTime(), Lines{OpenLine("tpxxdbexp.so", "object.tpdb", "{tpxxdb 1.0 (14.12.2026)} ")});
}

TEST_F(LibraryTest, WarningPieceFollowsTheWarningLevel) {
  AddPlugin("object.tpnode", "tpnodeexp.so");
  Observer_WarnState_i(0);
  ASSERT_NE(Moruna_OpenLibrary_ys(nullptr, "object.tpnode"), nullptr);
  Observer_WarnState_i(1);
  EXPECT_EQ(Protocol::LinesWithoutTime(), Lines{OpenLine("tpnodeexp.so", "object.tpnode", "")});
}

TEST_F(LibraryTest, BareLibraryNameResolvesAgainstTheInstallationFolder) {
  // No test plug-in lies in the installation folder, so a bare name is not found even when the
  // current folder holds the file.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(TESTPLUGIN_DIR);
  const std::string at = "plugins/object.writer.html";
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), "tpwriterexp.so"), 1);
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.writer.html"), nullptr);
  std::filesystem::current_path(before);
  EXPECT_EQ(Protocol::Lines(),
            Lines{ErrorLine("Cannot load \"tpwriterexp.so\" for PlugIn \"object.writer.html\"")});
}

// A failure, the lines it writes on the first request, and whether a second request repeats them.
struct FailureRow {
  const char* what;
  const char* name;
  const char* file;  // null: no "path"; starting with '\': as given
  bool makeEntry;
  std::vector<std::string> lines;
  bool repeats;
};

TEST_F(LibraryTest, FailuresGiveNullAndTheirLines) {
  const std::string missing = SystemPath(std::string(TESTPLUGIN_DIR) + "/nosuchexp.so");
  const std::vector<FailureRow> rows = {
      {"no entry", "object.none", nullptr, false, {ErrorLine("cannot find library-type \"object.none\"")}, true},
      {"no path",
       "object.nopath",
       nullptr,
       true,
       {ErrorLine("missing library-path for \"object.nopath\""), ErrorLine("cannot find library-type \"object.nopath\"")},
       true},
      {"missing file",
       "object.missing",
       missing.c_str(),
       true,
       {ErrorLine("Cannot load " + Quoted(missing) + " for PlugIn \"object.missing\"")},
       false},
      {"set-up fails",
       "object.tpfail",
       "tpfailexp.so",
       true,
       {ErrorLine("Library_Open_y() : " + Quoted(PluginPath("tpfailexp.so")) + ", fail"),
        ErrorLine("Cannot load " + Quoted(PluginPath("tpfailexp.so")) + " for PlugIn \"object.tpfail\"")},
       false},
      {"foreign type",
       "object.foreign",
       "tpwriterexp.so",
       true,
       {ErrorLine("Library_Open_y() : " + Quoted(PluginPath("tpwriterexp.so")) + ", fail"),
        ErrorLine("Cannot load " + Quoted(PluginPath("tpwriterexp.so")) + " for PlugIn \"object.foreign\"")},
       false},
      {"no Library_Open_y",
       "object.tpnoopen",
       "tpnoopenexp.so",
       true,
       {ErrorLine("Wrong Library " + Quoted(PluginPath("tpnoopenexp.so")) + ", missing Library_Open_y()"),
        ErrorLine("Cannot load " + Quoted(PluginPath("tpnoopenexp.so")) + " for PlugIn \"object.tpnoopen\"")},
       false},
      {"no base block",
       "object.tpnullbase",
       "tpbadblockexp.so",
       true,
       {ErrorLine("Wrong Library " + Quoted(PluginPath("tpbadblockexp.so")) + ": Library_Base_y()=0x0 Library_Info_y()=ADDRESS"),
        ErrorLine("Cannot load " + Quoted(PluginPath("tpbadblockexp.so")) + " for PlugIn \"object.tpnullbase\"")},
       false},
      {"wrong kind word",
       "object.tpbadkind",
       "tpbadblockexp.so",
       true,
       {ErrorLine("Wrong Library " + Quoted(PluginPath("tpbadblockexp.so")) + ": " +
                  LibraryCheck_Reason(LibraryCheck_BaseKind)),
        ErrorLine("Cannot load " + Quoted(PluginPath("tpbadblockexp.so")) + " for PlugIn \"object.tpbadkind\"")},
       false},
  };
  for (const FailureRow& row : rows) {
    if (row.makeEntry) AddPlugin(row.name, row.file);
    Protocol::Clear();
    EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, row.name), nullptr) << row.what;
    EXPECT_EQ(WithoutInfoAddress(Protocol::Lines()), row.lines) << row.what;
    Protocol::Clear();
    EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, row.name), nullptr) << row.what;
    EXPECT_EQ(Protocol::Lines(), row.repeats ? row.lines : Lines{}) << row.what;
  }
}

TEST_F(LibraryTest, NullArgumentsGiveNull) {
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, nullptr), nullptr);
  EXPECT_EQ(Moruna_LibraryBase_j(nullptr), nullptr);
  EXPECT_EQ(Moruna_LibraryInfo_j(nullptr), nullptr);
  EXPECT_EQ(Moruna_AllocType_j(nullptr), nullptr);
  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, nullptr, nullptr, nullptr, "writer"), nullptr);
  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, nullptr, "html.store", nullptr, nullptr), nullptr);
  EXPECT_EQ(Moruna_OpenLibraryFromSuffix_ss(nullptr, "read"), nullptr);
  EXPECT_EQ(Protocol::Lines(), Lines{});
}

// A driver of the test's own for node types that no plug-in registers.
class OwnDriver {
 public:
  explicit OwnDriver(const char* type)
      : d_(Moruna_AllocDriver_ysi6(nullptr, type, 8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {}
  ~OwnDriver() { Moruna_Free_d(d_); }
  OwnDriver(const OwnDriver&) = delete;
  OwnDriver& operator=(const OwnDriver&) = delete;
  bool ok() const { return d_ != nullptr; }

 private:
  MorunaDriver* d_;
};

TEST_F(LibraryTest, LibraryOfANodeIsTheLibraryOfItsType) {
  AddPlugin("object.writer.html", "tpwriterexp.so");
  OwnDriver driver("object.writer.html");
  ASSERT_TRUE(driver.ok());
  Type type("object.writer.html");
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "tmp"), 1);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "tmp/w", type.y), 1);
  MorunaLibrary* j = Moruna_OpenLibrary_tps(nullptr, nullptr, "tmp/w");
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.writer.html"), j);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tmp/w", 1), 1);

  Protocol::Clear();
  EXPECT_EQ(Moruna_OpenLibrary_tps(nullptr, nullptr, "tmp/none"), nullptr);
  EXPECT_EQ(Protocol::Lines(), Lines{ErrorLine("cannot alloc-iterator of library")});
}

TEST_F(LibraryTest, EnginesByTypeNameNodeRecordAndMethodType) {
  AddPlugin("object.writer.html", "tpwriterexp.so");
  AddEngine("html.store", "writer", "object.writer.html");
  AddEngine("string", "writer", "object.writer.html");
  AddEngine("writer.html", "self", "object.writer.html");
  MorunaLibrary* writer = Moruna_OpenLibrary_ys(nullptr, "object.writer.html");
  ASSERT_NE(writer, nullptr);

  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, nullptr, "html.store", nullptr, "writer"), writer);
  Type method("writer");
  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, nullptr, "html.store", method.y, "ignored"), writer);
  // A type object and a record give their type without its first component.
  Type store("object.html.store");
  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, store.y, "ignored", nullptr, "writer"), writer);
  EXPECT_EQ(Moruna_OpenEngine_jysys(writer, store.y, nullptr, nullptr, "self"), writer);

  // The node's type: "object.html.store" is looked up as "html.store"; "string" has no '.'.
  OwnDriver driver("object.html.store");
  ASSERT_TRUE(driver.ok());
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "tmp"), 1);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "tmp/page", store.y), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "tmp/text", "v"), 1);
  EXPECT_EQ(Moruna_OpenEngine_tpsys(nullptr, nullptr, "tmp/page", nullptr, "writer"), writer);
  EXPECT_EQ(Moruna_OpenEngine_tpsys(nullptr, nullptr, "tmp/page", method.y, nullptr), writer);
  EXPECT_EQ(Moruna_OpenEngine_tpsys(nullptr, nullptr, "tmp/text", nullptr, "writer"), writer);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tmp/page", 1), 1);
  EXPECT_EQ(Protocol::LinesWithoutTime(),
            Lines{OpenLine("tpwriterexp.so", "object.writer.html", "{tpwriter 1.0 (14.12.2026)} ")});

  Protocol::Clear();
  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, nullptr, "nothing", nullptr, "writer"), nullptr);
  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, nullptr, "html.store", nullptr, "texter"), nullptr);
  EXPECT_EQ(Protocol::Lines(), (Lines{ErrorLine("cannot find engine-entry for \"nothing\""),
                                      ErrorLine("cannot read engine-entry for \"html.store\" \"texter\"")}));
}

TEST_F(LibraryTest, EngineEntryNamingAMissingPluginGivesNull) {
  AddEngine("html.store", "texter", "object.texter.html");
  EXPECT_EQ(Moruna_OpenEngine_jysys(nullptr, nullptr, "html.store", nullptr, "texter"), nullptr);
  EXPECT_EQ(Protocol::Lines(), Lines{ErrorLine("cannot find library-type \"object.texter.html\"")});
}

TEST_F(LibraryTest, BySuffixAndMethod) {
  AddPlugin("object.reader.html", "tpreaderexp.so");
  AddPlugin("object.reader.php", "tpreaderexp.so");
  AddGroup("html", "HyperText Markup Language", "object.reader.html", {"html", "htm", "shtml"}, nullptr, nullptr);
  AddGroup("php", "PHP Hypertext Preprocessor", "object.reader.php", {"php", "php3"}, nullptr, nullptr);

  MorunaLibrary* html = Moruna_OpenLibraryFromSuffix_ss("HTML", "read");
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(OwnOperation(html), 1);
  EXPECT_EQ(Moruna_OpenLibraryFromSuffix_ss(".Htm", "read"), html);
  EXPECT_EQ(Moruna_OpenLibraryFromSuffix_ss("shtml", "read"), html);
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.reader.html"), html);
  MorunaLibrary* php = Moruna_OpenLibraryFromSuffix_ss(".php3", "read");
  ASSERT_NE(php, nullptr);
  EXPECT_NE(php, html);
  EXPECT_EQ(OwnOperation(php), 2);

  Protocol::Clear();
  for (const char* suffix : {"txt", "", ".", "..", "h*ml", "html/method"}) {
    EXPECT_EQ(Moruna_OpenLibraryFromSuffix_ss(suffix, "read"), nullptr) << suffix;
  }
  EXPECT_EQ(Moruna_OpenLibraryFromSuffix_ss("html", "write"), nullptr);
  EXPECT_EQ(Protocol::Lines(), Lines{});
}

// The writer's own use count, read through an export while the test holds the file loaded.
class HeldWriter {
 public:
  HeldWriter() : module_(Plat_LoadLibrary(PluginPath("tpwriterexp.so").c_str())) {}
  ~HeldWriter() {
    if (module_ != nullptr) Plat_FreeLibrary(module_);
  }
  HeldWriter(const HeldWriter&) = delete;
  HeldWriter& operator=(const HeldWriter&) = delete;
  int32_t Uses() const {
    auto uses = reinterpret_cast<int32_t (*)()>(Plat_GetProcAddress(module_, "TpWriter_UseCount"));
    return uses != nullptr ? uses() : -1;
  }

 private:
  PlatModule module_;
};

TEST_F(LibraryTest, InitPluginsOpensMarkedPluginsAndTheLastCleanupClosesThem) {
  HeldWriter writer;
  ASSERT_EQ(writer.Uses(), 0);
  AddPlugin("object.writer.html", "tpwriterexp.so", true);
  AddPlugin("object.reader.html", "tpreaderexp.so", false);
  const Lines openLine{OpenLine("tpwriterexp.so", "object.writer.html", "{tpwriter 1.0 (14.12.2026)} ")};

  EXPECT_EQ(Moruna_InitPlugins(), 1);
  EXPECT_EQ(writer.Uses(), 1);
  EXPECT_EQ(Moruna_InitPlugins(), 1);
  EXPECT_EQ(writer.Uses(), 1);
  EXPECT_EQ(Protocol::LinesWithoutTime(), openLine);

  Moruna_CleanupPlugins();
  EXPECT_EQ(writer.Uses(), 1);
  Moruna_CleanupPlugins();
  EXPECT_EQ(writer.Uses(), 0);
  // One cleanup too many changes nothing.
  Moruna_CleanupPlugins();

  // After the last cleanup a type is looked up afresh.
  Protocol::Clear();
  MorunaLibrary* again = Moruna_OpenLibrary_ys(nullptr, "object.writer.html");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(writer.Uses(), 1);
  EXPECT_EQ(Protocol::LinesWithoutTime(), openLine);
  EXPECT_EQ(Moruna_InitPlugins(), 1);
  Moruna_CleanupPlugins();
  EXPECT_EQ(writer.Uses(), 0);
}

TEST_F(LibraryTest, UnknownTypeHandlerOpensThePluginOfALoadedNode) {
  AddPlugin("object.tpnode", "tpnodeexp.so");
  const vexa_testing::ScratchFolder folder("vexa-registry-test");
  const std::string file = SystemPath(folder.HostString("nodes.tree"));

  // With the plug-in open its driver makes the node, and the tree file keeps it.
  ASSERT_NE(Moruna_OpenLibrary_ys(nullptr, "object.tpnode"), nullptr);
  Type type("object.tpnode");
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "tmp/nodes"), 1);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "tmp/nodes/n", type.y), 1);
  ASSERT_EQ(Moruna_Save_tpsss(nullptr, nullptr, "tmp/nodes", file.c_str(), "test"), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tmp/nodes", 1), 1);
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();

  // Loading meets a type without a driver: the handler opens the plug-in, whose open registers it.
  Protocol::Clear();
  ASSERT_EQ(Moruna_Load_tpsss(nullptr, nullptr, "tmp/loaded", file.c_str(), "test"), 1);
  EXPECT_EQ(Moruna_IsType_tpsy(nullptr, nullptr, "tmp/loaded/n", type.y), 1);
  EXPECT_EQ(Protocol::LinesWithoutTime(), Lines{OpenLine("tpnodeexp.so", "object.tpnode", "MISSING Copyright ")});
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tmp/loaded", 1), 1);
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();

  // Without a configuration entry the handler cannot help: no library is opened and the node
  // does not come back as an "object.tpnode".
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "plugins/object.tpnode", 1), 1);
  Protocol::Clear();
  Moruna_Load_tpsss(nullptr, nullptr, "tmp/again", file.c_str(), "test");
  EXPECT_EQ(Moruna_IsType_tpsy(nullptr, nullptr, "tmp/again/n", type.y), 0);
  const Lines lines = Protocol::Lines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line, ErrorLine("cannot find library-type \"object.tpnode\""));
}

}  // namespace

namespace {

// The type a record serves, as text; "" for null.
std::string TypeOf(MorunaLibrary* j) {
  if (j == nullptr) return "";
  MorunaType* y = Moruna_AllocType_j(j);
  char name[64] = "";
  if (y != nullptr) Moruna_ReadString_ysi(y, name, sizeof name);
  Moruna_Free_y(y);
  return name;
}

}  // namespace

// Names asked for by text are answered from what the list remembers; each answer must stay the
// record of its own name, when more names are asked for than are remembered and when the list
// is emptied and filled again in another order.
TEST_F(LibraryTest, NamesAskedByTextFindTheirOwnRecordThroughEveryChangeOfTheList) {
  const std::vector<std::pair<const char*, const char*>> plugins = {
      {"object.writer.html", "tpwriterexp.so"}, {"object.reader.html", "tpreaderexp.so"},
      {"object.reader.php", "tpreaderexp.so"},  {"object.tpnode", "tpnodeexp.so"},
      {"object.tpdb", "tpxxdbexp.so"},
  };
  for (const auto& [name, file] : plugins) AddPlugin(name, file);

  // More names than are remembered, asked in one order and again in others.
  for (const auto& [name, file] : plugins) EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(nullptr, name)), name) << name;
  for (int32_t round = 0; round < 2; ++round) {
    for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) {
      EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(nullptr, it->first)), it->first) << it->first;
      EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(nullptr, it->first)), it->first) << it->first;
    }
  }

  // The list emptied and filled again, the names now in reverse order: every index moved.
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) {
    EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(nullptr, it->first)), it->first) << it->first;
  }
  for (const auto& [name, file] : plugins) EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(nullptr, name)), name) << name;

  // Emptied again with one plug-in's file gone from the configuration: it is not found any more.
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "plugins/object.reader.php/path", 1), 1);
  EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(nullptr, "object.writer.html")), "object.writer.html");
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.reader.php"), nullptr);
  EXPECT_EQ(Moruna_OpenLibrary_ys(nullptr, "object.reader.php"), nullptr);
}

// The engine of a node is asked for once a page by a job writing many pages; what it found for
// the node's type and the method must not outlive a change of either, of the entry naming the
// library, or of the list holding the records.
TEST_F(LibraryTest, EngineOfANodeFollowsEveryChangeOfItsTypeItsEntryAndTheList) {
  AddPlugin("object.writer.html", "tpwriterexp.so");
  AddPlugin("object.reader.html", "tpreaderexp.so");
  AddEngine("html.store", "writer", "object.writer.html");
  AddEngine("html.store", "texter", "object.reader.html");
  AddEngine("text.store", "writer", "object.reader.html");
  OwnDriver html("object.html.store");
  OwnDriver text("object.text.store");
  ASSERT_TRUE(html.ok() && text.ok());
  Type htmlType("object.html.store");
  Type textType("object.text.store");
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "tmp"), 1);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "tmp/page", htmlType.y), 1);

  auto engineOfPage = [](const char* method) {
    return TypeOf(Moruna_OpenEngine_tpsys(nullptr, nullptr, "tmp/page", nullptr, method));
  };
  EXPECT_EQ(engineOfPage("writer"), "object.writer.html");
  EXPECT_EQ(engineOfPage("writer"), "object.writer.html");
  // Another method of the same type.
  EXPECT_EQ(engineOfPage("texter"), "object.reader.html");
  EXPECT_EQ(engineOfPage("writer"), "object.writer.html");

  // The node made again with another type, under the same name.
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tmp/page", 1), 1);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "tmp/page", textType.y), 1);
  EXPECT_EQ(engineOfPage("writer"), "object.reader.html");
  EXPECT_EQ(engineOfPage("texter"), "");
  // ... and as a plain string, whose type has no first component.
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tmp/page", 1), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "tmp/page", "v"), 1);
  EXPECT_EQ(engineOfPage("writer"), "");
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tmp/page", 1), 1);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "tmp/page", htmlType.y), 1);
  EXPECT_EQ(engineOfPage("writer"), "object.writer.html");

  // The entry changed in place, removed, and the whole root made again with other entries.
  ASSERT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, "engines/html.store/writer", "object.reader.html", -1), 1);
  EXPECT_EQ(engineOfPage("writer"), "object.reader.html");
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "engines/html.store/writer", 1), 1);
  Protocol::Clear();
  EXPECT_EQ(engineOfPage("writer"), "");
  EXPECT_EQ(Protocol::Lines(), Lines{ErrorLine("cannot read engine-entry for \"html.store\" \"writer\"")});
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "engines", 1), 1);
  Protocol::Clear();
  EXPECT_EQ(engineOfPage("writer"), "");
  EXPECT_EQ(Protocol::Lines(), Lines{ErrorLine("cannot find engine-entry for \"html.store\"")});
  AddEngine("html.store", "writer", "object.writer.html");
  EXPECT_EQ(engineOfPage("writer"), "object.writer.html");

  // The list emptied: the answer is the new record of the library, bound again. Another record
  // is made first, so that the new one lands elsewhere than the old.
  ASSERT_NE(Moruna_OpenEngine_tpsys(nullptr, nullptr, "tmp/page", nullptr, "writer"), nullptr);
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(nullptr, "object.reader.html")), "object.reader.html");
  EXPECT_EQ(engineOfPage("writer"), "object.writer.html");
  MorunaLibrary* after = Moruna_OpenEngine_tpsys(nullptr, nullptr, "tmp/page", nullptr, "writer");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after, Moruna_OpenLibrary_ys(nullptr, "object.writer.html"));
  EXPECT_EQ(OwnOperation(after), OwnOperation(Moruna_OpenLibrary_ys(nullptr, "object.writer.html")));
  EXPECT_NE(OwnOperation(after), -1);
  // Emptied with the library's file gone from the configuration: nothing can be bound any more.
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "plugins/object.writer.html/path", 1), 1);
  EXPECT_EQ(engineOfPage("writer"), "");
}

// The library of a node is found by its type object; what was found for one type must not be
// given for another, nor survive the list being emptied.
TEST_F(LibraryTest, LibraryByTypeObjectFollowsTheTypeAndTheList) {
  AddPlugin("object.writer.html", "tpwriterexp.so");
  AddPlugin("object.reader.html", "tpreaderexp.so");
  Type writerType("object.writer.html");
  Type readerType("object.reader.html");
  Type otherType("object.none");
  for (int32_t round = 0; round < 2; ++round) {
    EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(writerType.y, nullptr)), "object.writer.html");
    EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(writerType.y, nullptr)), "object.writer.html");
    EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(readerType.y, nullptr)), "object.reader.html");
    EXPECT_EQ(Moruna_OpenLibrary_ys(otherType.y, nullptr), nullptr);
    EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(writerType.y, nullptr)), "object.writer.html");
    // The list emptied: the same types find new records.
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    MorunaLibrary* after = Moruna_OpenLibrary_ys(readerType.y, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after, Moruna_OpenLibrary_ys(nullptr, "object.reader.html"));
    EXPECT_NE(OwnOperation(after), -1);
  }
  // Emptied with one library's file gone: its type finds nothing, the other still its own.
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "plugins/object.reader.html/path", 1), 1);
  EXPECT_EQ(Moruna_OpenLibrary_ys(readerType.y, nullptr), nullptr);
  EXPECT_EQ(TypeOf(Moruna_OpenLibrary_ys(writerType.y, nullptr)), "object.writer.html");
  EXPECT_EQ(Moruna_OpenLibrary_ys(readerType.y, nullptr), nullptr);
}
