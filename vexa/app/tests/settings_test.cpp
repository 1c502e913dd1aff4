// settings_test.cpp — the settings in the archive and in the project, stored data that is not
// what the settings expect, and a settings file that cannot be read or written, in the application
// object and in the program started and quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/text.h"
#include "platform/cmdline.h"
#include "support/app_fixture.h"
#include "tracekit.h"
#include "win32/headless.h"

namespace {

// Exercises the settings at two levels: through the application object alone, and through the
// whole program started and quit. In the first group, getting the object loads vexa-env.dat into
// the tree node "envarc" and releasing it saves that node again, so a test plays several runs by
// resetting app_ and getting it anew. The node outlives the object, which is why tests remove it
// between runs: what is read afterwards can only come from the file. The second group replaces the
// page functions so that the program quits at once, then judges the settings file, the protocol
// and the message boxes it left behind.
class SettingsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
  }
  void TearDown() override {
    // Goes before the base fixture's TearDown, because releasing the object still writes the
    // settings file.
    app_.Reset();
    AppTest::TearDown();
  }
  // Reads with a 64-byte buffer; "found|text" or "default|text".
  std::string Read(const char* section, const char* key, int32_t scope, const char* fallback = nullptr) {
    // The buffer starts with a text of its own, so a read that leaves it untouched shows up as
    // "leftover" instead of passing for an empty value.
    char buffer[64] = "leftover";
    const bool found = app_->ReadSetting(section, key, buffer, int32_t(sizeof buffer), fallback, scope);
    return std::string(found ? "found|" : "default|") + buffer;
  }
  // The project's "env" node, as the tests build wrong data into it.
  IteratorHolder Project() { return IteratorHolder(app_->CurrentProject()); }
  int Warnings() {
    int n = 0;
    // The blank after "Setting" matters: it keeps the lines about the whole file, "[warn]Settings
    // file ...", out of the count. Only lines since the last ClearLines are seen.
    for (const std::string& line : Lines("main")) n += line.rfind("[warn]Setting ", 0) == 0 ? 1 : 0;
    return n;
  }

  Owned<T_Application> app_;
};

TEST_F(SettingsTest, ScopesWithAProject) {
  // Scanning gives the application a current project; without one, writes to the project scope are
  // skipped.
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  // The same key gets a different text in each place, so every read below shows which of the two
  // answered.
  app_->WriteSetting("newprj", "path", "archive", kScopeArchive);
  app_->WriteSetting("newprj", "path", "project", kScopeProject);
  app_->WriteSetting("newprj", "both", "value", kScopeBoth);
  EXPECT_EQ(Read("newprj", "path", kScopeArchive), "found|archive");
  EXPECT_EQ(Read("newprj", "path", kScopeProject), "found|project");
  EXPECT_EQ(Read("newprj", "path", kScopeBoth), "found|project");  // the project first
  EXPECT_EQ(Read("newprj", "both", kScopeArchive), "found|value");
  EXPECT_EQ(Read("newprj", "both", kScopeProject), "found|value");
  // Only in the archive: scope 3 falls back to it.
  app_->WriteSetting("prj", "only", "archived", kScopeArchive);
  EXPECT_EQ(Read("prj", "only", kScopeBoth), "found|archived");
  // The project scope alone does not fall back to the archive, though the key is there.
  EXPECT_EQ(Read("prj", "only", kScopeProject, "d"), "default|d");
  // Other scopes read and write nothing; a null value writes nothing.
  app_->WriteSetting("newprj", "path", "ignored", 4);
  app_->WriteSetting("newprj", "path", nullptr, kScopeBoth);
  EXPECT_EQ(Read("newprj", "path", kScopeBoth), "found|project");
  EXPECT_EQ(Read("newprj", "path", 0, "d"), "default|d");
  // Writing twice replaces: the key exists once.
  app_->WriteSetting("newprj", "path", "again", kScopeArchive);
  EXPECT_EQ(Read("newprj", "path", kScopeArchive), "found|again");
  // The two members are "path" and "both"; "path" was written to the archive twice and still
  // counts once.
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "envarc/newprj"), 2);
  // The project keeps its settings in "env".
  IteratorHolder project = Project();
  char value[16] = {};
  // Reads the tree directly from the project's node, past ReadSetting, to pin down where the value
  // is stored.
  EXPECT_EQ(Moruna_ReadString_tpssi(project.get(), nullptr, "env/newprj/path", value, int32_t(sizeof value)), 1);
  EXPECT_STREQ(value, "project");
}

TEST_F(SettingsTest, WithoutAProjectScopeThreeIsTheArchive) {
  app_->WriteSetting("newprj", "code", "44", kScopeBoth);
  EXPECT_EQ(Read("newprj", "code", kScopeArchive), "found|44");
  EXPECT_EQ(Read("newprj", "code", kScopeProject, "49"), "default|49");
  EXPECT_EQ(Read("newprj", "code", kScopeBoth), "found|44");
  app_->WriteSetting("newprj", "code", "1", kScopeProject);  // skipped without a project
  // Had the skipped write landed in either place, this read would give "1".
  EXPECT_EQ(Read("newprj", "code", kScopeBoth), "found|44");
}

TEST_F(SettingsTest, DefaultsAndBuffers) {
  char two[2];
  // The size includes the closing zero: "49" needs three bytes, so a buffer of 2 throws and one of
  // 3 fits exactly.
  EXPECT_THROW(app_->ReadSetting("newprj", "code", two, 2, "49", kScopeBoth), main_ns::error_type);
  // EXPECT_THROW checks the type alone; the second call catches the error to compare its value.
  try {
    app_->ReadSetting("newprj", "code", two, 2, "49", kScopeBoth);
  } catch (main_ns::error_type e) {
    EXPECT_EQ(e, main_ns::kDoesNotFit);
  }
  char three[3] = "xx";
  EXPECT_FALSE(app_->ReadSetting("newprj", "code", three, 3, "49", kScopeBoth));
  EXPECT_STREQ(three, "49");
  // Without a default the buffer holds the empty text.
  EXPECT_EQ(Read("newprj", "missing", kScopeArchive), "default|");
  // Reading made the section directory.
  EXPECT_EQ(Moruna_IsDir_tps(nullptr, nullptr, "envarc/newprj"), 1);
}

TEST_F(SettingsTest, ArchiveIsSavedAtTheEndAndLoadedAtTheStart) {
  app_->WriteSetting("newprj", "path", "tutorial\\Sitorama\\de", kScopeArchive);
  app_.Reset();
  ASSERT_TRUE(std::filesystem::exists(Host("vexa-env.dat")));
  // Empties the tree's copy, so the value read below must have come from the file. The default
  // passed there is a different path and cannot be mistaken for it.
  Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
  app_ = GetApplication();
  ASSERT_TRUE(app_);
  EXPECT_EQ(Read("newprj", "path", kScopeBoth, "c:\\tmp\\skarov.html"), "found|tutorial\\Sitorama\\de");
}

// A settings file that is there but cannot be loaded starts an empty archive; before the end of the
// run can replace it, it is renamed beside it, under a name no earlier copy has, and the protocol
// says where it went.
TEST_F(SettingsTest, AnUnreadableFileIsKeptBesideAndTheRunsArchiveTakesItsPlace) {
  app_.Reset();
  // A tree file of another type, as a foreign file would be.
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "other"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "other/x", "y"), 1);
  // Saved with the type "prj", while the settings file is loaded as "env": a sound tree file, but
  // the wrong one.
  ASSERT_EQ(Moruna_Save_tpsss(nullptr, nullptr, "other", "foreign.dat", "prj"), 1);
  Moruna_Remove_tpsi(nullptr, nullptr, "other", 1);
  struct Row {
    const char* what;
    std::string bytes;
    const char* kept;
  };
  // The order of the rows counts. Kept copies stay in the folder, so the first takes the plain
  // ".damaged" and each later row the next number. The truncated row gives its length, 8, because
  // its two zero bytes would otherwise end the string early.
  const Row rows[] = {
      {"garbage", "this is no tree file at all", "vexa-env.dat.damaged"},
      {"truncated", std::string("Skarov\0\0", 8), "vexa-env.dat.damaged1"},
      {"empty", "", "vexa-env.dat.damaged2"},
      {"foreign", ReadBytes("foreign.dat"), "vexa-env.dat.damaged3"},
  };
  // With no bytes, the foreign row would only repeat the empty one.
  ASSERT_FALSE(rows[3].bytes.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Drops the archive of the row before, whose "after/damage" would otherwise be counted as a
    // member below.
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
    WriteFile("vexa-env.dat", r.bytes);
    ClearLines();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "envarc"), 0);
    // The file must be out of the way right after the start, before the end of the run saves a new
    // one under its name.
    EXPECT_FALSE(std::filesystem::exists(Host("vexa-env.dat")));
    EXPECT_EQ(ReadBytes(r.kept), r.bytes);
    std::vector<std::string> said;
    for (const std::string& line : Lines("main")) {
      if (line.rfind("[warn]Settings file ", 0) == 0) said.push_back(line);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(SystemPath("vexa-env.dat") + "\""), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("kept as \"" + SystemPath(r.kept) + "\""), std::string::npos) << said[0];
    app_->WriteSetting("after", "damage", r.what, kScopeArchive);
    app_.Reset();
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
    // Loaded by hand with no application object alive, so this shows what the run really saved
    // under the old name.
    ASSERT_EQ(Moruna_Load_tpsss(nullptr, nullptr, "envarc", "vexa-env.dat", "env"), 1);
    char value[32] = {};
    EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "envarc/after/damage", value, int32_t(sizeof value)), 1);
    EXPECT_STREQ(value, r.what);
  }
  // Every kept copy is as it was found.
  for (const Row& r : rows) EXPECT_EQ(ReadBytes(r.kept), r.bytes) << r.what;
}

TEST_F(SettingsTest, AMissingFileIsAFirstStartAndKeepsNothing) {
  app_.Reset();
  Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
  ClearLines();
  app_ = GetApplication();
  ASSERT_TRUE(app_);
  EXPECT_EQ(Lines("main"), std::vector<std::string>{});
  app_.Reset();
  // The lines were not cleared in between, so this covers the start and the end of the run
  // together.
  EXPECT_EQ(Lines("main"), std::vector<std::string>{});
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
  }
}

// A settings file the end of the run cannot replace (root cannot either): the protocol says so
// once with the reason, and so does the error box while the main window is there.
TEST_F(SettingsTest, AFailedSaveIsSaidOnceWithItsReason) {
  app_.Reset();
  struct Row {
    const char* what;
    bool folder;
    bool window;
  };
  const Row rows[] = {
      {"read-only file, no window", false, false},
      {"read-only file, main window", false, true},
      {"folder in its place, main window", true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::filesystem::remove_all(Host("vexa-env.dat"));
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
    std::string before;
    if (r.folder) {
      // The folder is given content so that it cannot be swapped for a file as an empty one might
      // be, and so that the check at the end can tell that it was left alone.
      std::filesystem::create_directories(Host("vexa-env.dat/inside"));
    } else {
      // A complete run makes a genuine settings file first; its bytes are kept for comparison, and
      // then the write permission is taken away. The next run can still load the file but must not
      // replace it.
      app_ = GetApplication();
      app_->WriteSetting("kept", "value", "as it was", kScopeArchive);
      app_.Reset();
      Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
      before = ReadBytes("vexa-env.dat");
      ASSERT_FALSE(before.empty());
      std::filesystem::permissions(Host("vexa-env.dat"), std::filesystem::perms::owner_read);
    }
    // Has to exist before app_ is reset, since the error box comes up while the object is being
    // released.
    BoxAnswerer boxes;
    ClearLines();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
    if (r.window) app_->GetMainWindow()->Open();
    // Makes the archive differ from the file, so a save that went through after all would show in
    // the comparison of the bytes.
    app_->WriteSetting("lost", "value", "this run", kScopeArchive);
    app_.Reset();
    std::vector<std::string> said;
    for (const std::string& line : Lines("main")) {
      // Both spellings are collected: "Cannot save settings file" from the end of a run and
      // "Settings file ..." from its start. Exactly one line therefore also means that loading had
      // nothing to report, even with a folder in the file's place.
      if (line.find("settings file") != std::string::npos || line.find("Settings file") != std::string::npos) {
        said.push_back(line);
      }
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("[error]Cannot save settings file \"" + SystemPath("vexa-env.dat") + "\"", 0), 0u)
        << said[0];
    // The read-only file and the folder must give the same reason.
    EXPECT_NE(said[0].find(": Zugriff verweigert;"), std::string::npos) << said[0];
    if (r.window) {
      ASSERT_EQ(boxes.seen().size(), 1u);
      EXPECT_EQ(boxes.seen()[0].text,
                std::string(VEXA_TEXT("Die Einstellungen konnten nicht gesichert werden.\n\nZugriff verweigert:\n")) +
                    SystemPath("vexa-env.dat"));
      EXPECT_TRUE(boxes.seen()[0].redIcon);
    } else {
      EXPECT_EQ(boxes.seen().size(), 0u);
    }
    if (r.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(Host("vexa-env.dat/inside")));
    } else {
      EXPECT_EQ(ReadBytes("vexa-env.dat"), before);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      EXPECT_EQ(entry.path().filename().string().find(".~v"), std::string::npos) << entry.path();
    }
    // Gives the owner full rights again before the next row or the end of the fixture clears the
    // path.
    std::filesystem::permissions(Host("vexa-env.dat"), std::filesystem::perms::owner_all);
  }
}

// Stored data of the wrong kind, made directly in the tree as a damaged file could bring it.
TEST_F(SettingsTest, StoredDataOfTheWrongKindReadsAsMissingAndIsReplacedOnWrite) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  IteratorHolder project = Project();
  ASSERT_NE(project.get(), nullptr);
  struct Row {
    const char* what;
    int32_t scope;
    const char* section;
    const char* key;
    // True where the write itself meets data of the wrong kind and must warn before replacing it.
    // A text that is too long is still a proper string, so the write overwrites it without a
    // warning.
    bool writeReplaces;
    // Puts the row's wrong data into the tree; rows about the archive ignore the project node they
    // are given.
    void (*make)(MorunaIterator* project);
  };
  const std::string tooLong(200, 'x');
  // Static because the rows' lambdas become plain function pointers and cannot capture a local.
  // Its 200 characters do not fit the 64 bytes Read offers.
  static std::string longValue;
  longValue = tooLong;
  const Row rows[] = {
      {"archive section is a string", kScopeArchive, "prj", "default.path", true,
       [](MorunaIterator*) { Moruna_MakeString_tpss(nullptr, nullptr, "envarc/prj", "no dir"); }},
      {"project env is an int", kScopeProject, "mainwin", "rect", true,
       [](MorunaIterator* p) { Moruna_Make32Bit_tpsi(p, nullptr, "env", 7); }},
      {"project section is an int", kScopeProject, "mainwin", "rect", true,
       [](MorunaIterator* p) {
         Moruna_MakeDir_tps(p, nullptr, "env");
         Moruna_Make32Bit_tpsi(p, nullptr, "env/mainwin", 7);
       }},
      {"key is a directory", kScopeArchive, "newprj", "path", true,
       [](MorunaIterator*) { Moruna_MakeDirTree_tps(nullptr, nullptr, "envarc/newprj/path"); }},
      {"key is an int", kScopeArchive, "newprj", "code", true,
       [](MorunaIterator*) {
         Moruna_MakeDirTree_tps(nullptr, nullptr, "envarc/newprj");
         Moruna_Make32Bit_tpsi(nullptr, nullptr, "envarc/newprj/code", 49);
       }},
      {"key is a dangling link", kScopeArchive, "newprj", "language", true,
       [](MorunaIterator*) {
         Moruna_MakeDirTree_tps(nullptr, nullptr, "envarc/newprj");
         // The link needs a target while it is made; removing the target afterwards leaves it
         // dangling.
         Moruna_MakeString_tpss(nullptr, nullptr, "target", "gone soon");
         Moruna_MakeLink_tpsps(nullptr, nullptr, "envarc/newprj/language", nullptr, "target");
         Moruna_Remove_tpsi(nullptr, nullptr, "target", 1);
       }},
      {"value too long", kScopeBoth, "newprj", "description", false,
       [](MorunaIterator*) {
         // Only the archive gets the long text. The project's "env" has just been removed, so a
         // read in both scopes passes the project and meets the text here.
         Moruna_MakeDirTree_tps(nullptr, nullptr, "envarc/newprj");
         Moruna_MakeString_tpss(nullptr, nullptr, "envarc/newprj/description", longValue.c_str());
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Clears all the places the rows write to, so the wrong data of one row cannot add warnings to
    // the next.
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc/prj", 1);
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc/newprj", 1);
    Moruna_Remove_tpsi(project.get(), nullptr, "env", 1);
    r.make(project.get());
    ClearLines();
    std::string got;
    // Damaged stored data must not throw, unlike a default that does not fit the buffer; the
    // caller gets its default and one warning.
    EXPECT_NO_THROW(got = Read(r.section, r.key, r.scope, "fallback"));
    EXPECT_EQ(got, "default|fallback");
    EXPECT_EQ(Warnings(), 1);
    // Separates the warnings of the write from the one the read has just caused.
    ClearLines();
    EXPECT_NO_THROW(app_->WriteSetting(r.section, r.key, "fresh", r.scope));
    EXPECT_EQ(Warnings(), r.writeReplaces ? 1 : 0);
    // Reading through the same scope again proves that the wrong entry is gone and not merely
    // hidden.
    EXPECT_EQ(Read(r.section, r.key, r.scope, "fallback"), "found|fresh");
  }
}

// ---------------------------------------------------------------------------------------------
// The program started and quit
// ---------------------------------------------------------------------------------------------

// Every page opens the main window and quits at once.
bool OpenPage(T_View* mainWindow) {
  mainWindow->Open();
  return true;
}
bool QuitPage(T_View* mainWindow) {
  // Page functions are handed the main window as a plain T_View, while commands are executed by
  // T_MainWindow, hence the cast.
  dynamic_cast<T_MainWindow*>(mainWindow)->ExecuteCommand(kCmdQuit);
  return false;
}
void NoStore(T_View*) {}
bool NoRead(T_View*) { return false; }

// All eight places of both rows are filled, so the run ends the same way whichever page the
// program turns to first. SetPageFunctions is given its address, so it must outlive the run.
constexpr PageFunctions kQuitAtOnce = {
    {&OpenPage, &OpenPage, &OpenPage, &OpenPage, &OpenPage, &OpenPage, &OpenPage, &OpenPage},
    {&QuitPage, &QuitPage, &QuitPage, &QuitPage, &QuitPage, &QuitPage, &QuitPage, &QuitPage},
    &NoStore,
    &NoRead,
};

class SettingsFileInTheProgramTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::create_directories(Host("registry"));
    // Points the program's registry into the test's own folder; the last argument replaces a value
    // the environment may already have.
    setenv("VEXA_REGISTRY_DIR", Host("registry").c_str(), 1);
    Observer_EnableOutput_ii(2, 1);
    SetPageFunctions(&kQuitAtOnce);
  }
  void TearDown() override {
    // The key state, idle hook, command line, page functions and environment belong to the
    // process, so they are put back here for the next test. This also releases Shift if a test
    // ended while it was held.
    Headless_Key(VK_SHIFT, FALSE);
    Headless_SetIdleHook(nullptr, nullptr);
    Plat_SetCommandLineForTest(nullptr);
    SetPageFunctions(nullptr);
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(2, 0);
    unsetenv("VEXA_REGISTRY_DIR");
    std::error_code ignored;
    // The error is taken and dropped because the file need not exist, and TearDown must not throw
    // over it.
    std::filesystem::permissions(Host("vexa-env.dat"), std::filesystem::perms::owner_all, ignored);
    AppTest::TearDown();
  }
  // The program started and quit by the user (Shift held: no splash wait); its protocol file.
  std::string StartAndQuit() {
    // Each start is a new process: no archive of an earlier run is left in the tree.
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
    Plat_SetCommandLineForTest("vexa");
    Headless_Key(VK_SHIFT, TRUE);
    // An EXPECT, as GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(ProgramMain(false), 0);
    Headless_Key(VK_SHIFT, FALSE);
    // Read only once ProgramMain has returned. A missing file gives an empty text, which then
    // fails the callers' counts.
    std::ifstream in(Host("vexa-protocol.txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The settings file read back: the default project path the program writes at every start.
  std::string DefaultPathStored() {
    // Loads into a node of its own, so "envarc" is not disturbed. A file that cannot be loaded
    // gives "(unreadable)", a missing key the empty text.
    Moruna_Remove_tpsi(nullptr, nullptr, "readback", 1);
    if (Moruna_Load_tpsss(nullptr, nullptr, "readback", "vexa-env.dat", "env") == 0) return "(unreadable)";
    char value[64] = {};
    Moruna_ReadString_tpssi(nullptr, nullptr, "readback/prj/default.path", value, int32_t(sizeof value));
    Moruna_Remove_tpsi(nullptr, nullptr, "readback", 1);
    return value;
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // Moves on by one character after a match, so overlapping matches count: "aa" is found twice
    // in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(SettingsFileInTheProgramTest, ADamagedFileIsKeptAndNamedInTheProtocol) {
  // The explicit length carries the zero bytes into the string.
  const std::string damaged = std::string("Skarov\0\0\0\1 cut off", 17);
  WriteFile("vexa-env.dat", damaged);
  BoxAnswerer boxes;
  const std::string protocol = StartAndQuit();
  EXPECT_EQ(ReadBytes("vexa-env.dat.damaged"), damaged);
  // The default path can be read back, so the run left a sound file where the damaged one had
  // been.
  EXPECT_EQ(DefaultPathStored(), "tutorial\\Sitorama.prj");
  EXPECT_EQ(Count(protocol, "cannot be read"), 1) << protocol;
  EXPECT_EQ(Count(protocol, "kept as \"" + SystemPath("vexa-env.dat.damaged") + "\""), 1) << protocol;
  // A damaged file is reported in the protocol alone; the user sees no box.
  EXPECT_EQ(boxes.seen().size(), 0u);
  // The next damaged file does not replace the kept one.
  WriteFile("vexa-env.dat", "second damage");
  const std::string both = StartAndQuit();
  EXPECT_EQ(ReadBytes("vexa-env.dat.damaged"), damaged);
  EXPECT_EQ(ReadBytes("vexa-env.dat.damaged1"), "second damage");
  EXPECT_EQ(Count(both, "kept as \"" + SystemPath("vexa-env.dat.damaged1") + "\""), 1) << both;
  EXPECT_EQ(DefaultPathStored(), "tutorial\\Sitorama.prj");
  // A good file is neither kept nor named.
  StartAndQuit();
  // The third start loads what the second one saved, so no further copy may appear.
  EXPECT_FALSE(std::filesystem::exists(Host("vexa-env.dat.damaged2")));
}

TEST_F(SettingsFileInTheProgramTest, AFileThatCannotBeReplacedIsSaidOnceOnQuitting) {
  // The first start only produces a genuine settings file, which is then made read-only for the
  // second.
  StartAndQuit();
  const std::string before = ReadBytes("vexa-env.dat");
  ASSERT_FALSE(before.empty());
  std::filesystem::permissions(Host("vexa-env.dat"), std::filesystem::perms::owner_read);
  BoxAnswerer boxes;
  const std::string protocol = StartAndQuit();
  EXPECT_EQ(ReadBytes("vexa-env.dat"), before);
  EXPECT_EQ(Count(protocol, "Cannot save settings file"), 1) << protocol;
  // The box is expected here because the page functions opened the main window before quitting.
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text,
            std::string(VEXA_TEXT("Die Einstellungen konnten nicht gesichert werden.\n\nZugriff verweigert:\n")) +
                SystemPath("vexa-env.dat"));
}

}  // namespace
