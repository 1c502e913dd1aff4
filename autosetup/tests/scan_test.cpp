// scan_test.cpp — MorunaConf_Engines_s: which files a pattern scans, the walk of each library's
// table, the nodes every kind of entry makes and the protocol lines of every failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/module.h"
#include "support/setup_fixture.h"

namespace {

std::string LoadLine(int32_t index) {
  return "init<autoconf>: Load Shared-Library $P Index=" + std::to_string(index) + "\n";
}
std::string NoPathWarning(int32_t index, const std::string& fileName) {
  return "warn<autoconf>: Shared-Library $P Index=" + std::to_string(index) +
         ": Error by MCFCMD_Path\n use library-path -> \"" + fileName + "\"\n";
}
std::string EntryError(int32_t index, const std::string& what) {
  return "error<autoconf>: Shared-Library $P Index=" + std::to_string(index) + ": " + what + "\n";
}

using ScanTest = SetupTest;

TEST_F(ScanTest, ScansTheMatchingFilesInNameOrderAndBuildsTheirEntries) {
  const std::string writer = Install("aswriterexp");
  const std::string reader = Install("asreaderexp");
  Install("aswriterexp", "aswriterdbexp.so");  // "db" before "exp": not a plug-in of the scan
  drive_.Write("notesexp.so", "not a library\n");
  drive_.Write("readme.txt", "text\n");
  std::filesystem::create_directory(drive_.Host("subexp.so"));  // a matching folder is passed over

  EXPECT_EQ(MorunaConf_Engines_s((Folder() + "\\*[!d][!b]exp.so").c_str()), 1);

  // asreaderexp.so comes first (name order ignores case), every entry announced before it is
  // asked, its ten plug-in entries warned about the missing library path; the text file fails.
  std::string readerLines;
  for (int32_t index = 0; index < 66; ++index) {
    readerLines += LoadLine(index);
    if (index < 10) readerLines += NoPathWarning(index, "asreaderexp.so");
  }
  readerLines += LoadLine(66);
  const std::string writerLines = LoadLine(0) + NoPathWarning(0, "aswriterexp.so") + LoadLine(1) + LoadLine(2);
  EXPECT_EQ(TakeProtocol(), WithPath(readerLines, reader) + WithPath(writerLines, writer) +
                                WithPath("error<autoconf>: Cannot open $P\n", Folder() + "\\notesexp.so"));

  ExpectNodes({
      // the writer's plug-in and its two engine entries
      {"plugins/object.writer.html", "dir", nullptr},
      {"plugins/object.writer.html/category", "type", "object"},
      {"plugins/object.writer.html/type", "type", "writer"},
      {"plugins/object.writer.html/path", "string", "aswriterexp.so"},
      {"engines/object/writer.html", "type", "object.writer.html"},
      {"engines/html.store/writer", "type", "object.writer.html"},
      // the reader's plug-ins
      {"plugins/object.reader.php/path", "string", "asreaderexp.so"},
      {"plugins/object.reader.asp/type", "type", "reader"},
      {"engines/object/reader.lasso", "type", "object.reader.lasso"},
      // data types: description, method, suffix list, icon (decimal, hexadecimal, octal ids)
      {"datatypes/html", "dir", nullptr},
      {"datatypes/html/category", "string", "HyperText Markup Language"},
      {"datatypes/html/method/read/object", "type", "object.reader.html"},
      {"datatypes/html/suffix", "anonymous", nullptr},
      {"datatypes/html/suffix/0", "type", "html"},
      {"datatypes/html/suffix/1", "type", "htm"},
      {"datatypes/html/suffix/2", "type", "shtml"},
      {"datatypes/html/resource/icon/win.id", "int", "300"},
      {"datatypes/html/resource/icon/object", "type", "object.reader.html"},
      {"datatypes/php/resource/icon/win.id", "int", "301"},
      {"datatypes/wap/resource/icon/win.id", "int", "302"},
      {"datatypes/php/suffix/3", "type", "phtml"},
      // suffix links, stored from the root
      {"suffixes/php3", "link", "/datatypes/php"},
      {"suffixes/lasso", "link", "/datatypes/lasso"},
      {"suffixes/html", "link", "/datatypes/html"},
  });
  EXPECT_EQ(Members("plugins"), 11);
  EXPECT_EQ(Members("engines/object"), 11);
  EXPECT_EQ(Members("engines/html.store"), 1);
  EXPECT_EQ(Members("datatypes"), 10);
  EXPECT_EQ(Members("suffixes"), 16);
  EXPECT_EQ(Members("datatypes/php/suffix"), 4);
  EXPECT_EQ(Members("datatypes/lasso/suffix"), 2);
  for (const char* suffix : {"html", "htm", "shtml", "php", "php3", "php4", "phtml", "wml", "pl", "js", "wmls", "jsp",
                             "las", "lasso", "java", "asp"}) {
    EXPECT_TRUE(Exists((std::string("suffixes/") + suffix).c_str())) << suffix;
  }
  // A suffix link leads to its group.
  char text[128] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "suffixes/htm/category", text, sizeof(text)), 1);
  EXPECT_STREQ(text, "HyperText Markup Language");
  // The registry reads the groups as they were made: a suffix leads to its group's whole list.
  MorunaIterator* php = Moruna_AllocDataTypeIteratorFromSuffix_s(".PHP3");
  ASSERT_NE(php, nullptr);
  char pattern[128] = {};
  EXPECT_EQ(Moruna_ReadDataTypeSuffixPattern_tsiiis(php, pattern, sizeof(pattern), 0, -1, "*.%s;"), 1);
  EXPECT_STREQ(pattern, "*.php;*.php3;*.php4;*.phtml;");
  EXPECT_EQ(Moruna_ReadDataTypeCategory_tsi(php, text, sizeof(text)), 1);
  EXPECT_STREQ(text, "PHP Hypertext Preprocessor");
  Moruna_Free_t(php);
}

struct FolderRow {
  const char* pattern;  // "$F" stands for the temporary folder
  int32_t result;
  bool reported;  // "Cannot scan directory" with the pattern
};

TEST_F(ScanTest, ReportsAFolderWithoutEntries) {
  std::filesystem::create_directory(drive_.Host("empty"));
  std::filesystem::create_directory(drive_.Host("dirs"));
  std::filesystem::create_directory(drive_.Host("dirs/subexp.so"));
  const FolderRow rows[] = {
      {"$F\\missing\\*[!d][!b]exp.so", 0, true},
      {"$F\\empty\\*[!d][!b]exp.so", 0, true},
      {"$F\\empty", 0, true},
      {"$F\\*.nothing", 0, true},
      // a folder holding only a matching sub-folder was listed: nothing to load, nothing to say
      {"$F\\dirs\\*exp.so", 1, false},
  };
  for (const FolderRow& row : rows) {
    std::string pattern = row.pattern;
    pattern.replace(0, 2, Folder());
    SCOPED_TRACE(pattern);
    EXPECT_EQ(MorunaConf_Engines_s(pattern.c_str()), row.result);
    EXPECT_EQ(TakeProtocol(), row.reported ? WithPath("error<autoconf>: Cannot scan directory $P\n", pattern) : "");
  }
  EXPECT_FALSE(Exists("plugins"));
}

TEST_F(ScanTest, PatternWithoutFolderListsTheInstallationFolderNotTheCurrentOne) {
  Install("aswriterexp");
  std::filesystem::current_path(drive_.Host());  // TempDrive restores the current folder

  EXPECT_EQ(MorunaConf_Engines_s("aswriter*exp.so"), 0);
  EXPECT_EQ(TakeProtocol(), "error<autoconf>: Cannot scan directory \"aswriter*exp.so\"\n");
  EXPECT_FALSE(Exists("plugins/object.writer.html"));

  // The setup library itself lies in the installation folder; it has no table of its own.
  char bin[2048] = {};
  ASSERT_GT(Plat_InstallationFolder(bin, sizeof(bin)), 0u);
  EXPECT_EQ(MorunaConf_Engines_s("autosetup*exp.so"), 1);
  EXPECT_EQ(TakeProtocol(), WithPath("error<autoconf>: Shared-Library $P without autoconfig function\n",
                                     std::string(bin) + "\\autosetupexp.so"));
}

TEST_F(ScanTest, LibraryWithoutAutoconfigMakesNothing) {
  const std::string path = Install("asnoautoexp");
  EXPECT_EQ(MorunaConf_Engines_s((Folder() + "\\*exp.so").c_str()), 1);
  EXPECT_EQ(TakeProtocol(), WithPath("error<autoconf>: Shared-Library $P without autoconfig function\n", path));
  EXPECT_FALSE(Exists("plugins"));
  EXPECT_FALSE(Exists("engines"));
}

// One table of asselectexp.so: the protocol of its walk and what it leaves in the tree.
struct TableRow {
  int32_t table;
  std::string protocol;
  std::vector<NodeRow> present;
  std::vector<const char*> absent;
};

TEST_F(ScanTest, EveryKindOfEntryBuildsItsNodesOrEndsTheWalkWithItsLine) {
  const std::string path = Install("asselectexp");
  PlatModule held = Plat_LoadLibrary(path.c_str());
  ASSERT_NE(held, nullptr) << Plat_LoadErrorText();
  auto use = reinterpret_cast<void (*)(int32_t)>(Plat_GetProcAddress(held, "AsSelect_Use"));
  ASSERT_NE(use, nullptr);

  const std::string warnNoPath = NoPathWarning(0, "asselectexp.so");
  const TableRow rows[] = {
      // an empty table: one announcement, no nodes
      {0, LoadLine(0), {}, {"plugins", "engines"}},
      // kind 2: the category is missing at the first entry, at a later one (silently), the name,
      // the type; a library path that the entry gives is stored as given
      {1, LoadLine(0) + EntryError(0, "Error by MCFCMD_Category"), {}, {"plugins/object.x"}},
      {2, LoadLine(0) + warnNoPath + LoadLine(1),
       {{"plugins/object.first.ok/type", "type", "ok"}, {"engines/object/first.ok", "type", "object.first.ok"}},
       {"plugins/object.never"}},
      {3, LoadLine(0) + EntryError(0, "Error by MCFCMD_Name"), {}, {"plugins"}},
      {4, LoadLine(0) + EntryError(0, "Error by MCFCMD_Type"), {}, {"plugins/object.x"}},
      {5, LoadLine(0) + LoadLine(1),
       {{"plugins/object.given.path/path", "string", "\\opt\\given\\givenexp.so"},
        {"plugins/object.given.path/category", "type", "object"},
        {"engines/object/given.path", "type", "object.given.path"}},
       {}},
      // kinds 1 and 3: a missing library type; a name taken by an earlier entry is not replaced
      {6, LoadLine(0) + "warn<autoconf>: Shared-Library $P Index=0: Error by MCFCMD_Path\n", {},
       {"engines/html.store/texter", "engines/html.store/never"}},
      {7, LoadLine(0) + LoadLine(1) + LoadLine(2) + EntryError(2, "Error in create moruna-structure"),
       {{"engines/html.store/texter", "type", "object.texter.html"}, {"engines/store/lister", "type", "object.lister"}},
       {"engines/store/never", "plugins"}},
      // kind 4: missing path, name, member kind
      {8, LoadLine(0) + EntryError(0, "Error by MCFCMD_Path"), {}, {"scheme/p"}},
      {9, LoadLine(0) + EntryError(0, "Error by MCFCMD_Name"), {}, {"scheme/p"}},
      {10, LoadLine(0) + EntryError(0, "Error by MCFCMD_Type"), {}, {"scheme/p"}},
      // kind 4: type names, members of their own kind with and without a value, an empty type
      // name, a type name that exists already (reported, walked on), a kind nothing can make
      {11,
       LoadLine(0) + LoadLine(1) + LoadLine(2) + LoadLine(3) + LoadLine(4) +
           "warn<autoconf>: Create empty type-string at \"kind\"\n" + LoadLine(5) +
           "error<autoconf>: Cannot create \"string\"-type at \"engine\"\n" + LoadLine(6) +
           "error<autoconf>: Cannot create \"object.nosuch\"-type at \"bad\"\n" +
           EntryError(6, "Error in create moruna-structure"),
       {{"scheme/site/engine", "type", "object.project"},
        {"scheme/site/meta/title", "string", "Home"},
        {"scheme/site/meta/count", "int", "16"},
        {"scheme/site/meta/note", "string", ""},
        {"scheme/site/kind", "type", ""}},
       {"scheme/site/bad", "scheme/site/never"}},
      // kind 5: no group; a path of an unknown part ends the walk
      {12, LoadLine(0) + EntryError(0, "Error by MCFCMD_Type"), {}, {"datatypes"}},
      {13, LoadLine(0) + LoadLine(1) + EntryError(1, "Error unknown Path=\"bogus/x\""),
       {{"datatypes/asgroup/category", "string", "Test Data"},
        {"datatypes/asgroup/method/read/object", "type", "object.as.group"}},
       {"datatypes/asgroup/bogus", "plugins"}},
      // an unknown kind ends the walk
      {14, LoadLine(0) + LoadLine(1) + EntryError(1, "Error by MCFCMD_CType, unknown CType=7"),
       {{"plugins/object.unk.first/path", "string", "unkexp.so"}},
       {"plugins/object.unk.second", "plugins/object.unk.never"}},
  };
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.table);
    ClearRoots();
    use(row.table);
    EXPECT_EQ(MorunaConf_Engines_s((Folder() + "\\as*exp.so").c_str()), 1);
    EXPECT_EQ(TakeProtocol(), WithPath(row.protocol, path));
    ExpectNodes(row.present);
    for (const char* address : row.absent) EXPECT_FALSE(Exists(address)) << address;
  }
  Plat_FreeLibrary(held);
}

TEST(AutoSetupExports, AnswerTheirFixedValues) {
  EXPECT_EQ(MorunaConf_Init(), 1);
  MorunaConf_Cleanup();
  const int32_t kinds[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}};
  for (const auto& row : kinds) EXPECT_EQ(MorunaConf_Info_i(row[0]), row[1]) << row[0];
}

}  // namespace
