// project_io_test.cpp — loading and saving projects through the application object: stamps,
// versions, the mapping of the plug-in's errors and the modified flag; the reasons of a failed
// save as the Save command tells them, and the probes that learn them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/project_commands.h"
#include "app/version.h"
#include "platform/fault.h"
#include "support/app_fixture.h"

namespace {

// Runs one application object through scans, saves, closes and loads, and judges each step by what
// the call returns, by the shared number App_LastProjectError() and by the strings Stamp reads
// from the project tree. SetUp obtains the object once the base fixture stands, and the tests act
// on it through app_. The later fixture adds faults: Plat_FailNth arms a failure for a platform
// call, the code under test runs into it, and Plat_FaultReset must follow before other calls are
// made.
class ProjectIoTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use app_ without
    // checking it again.
    ASSERT_TRUE(app_);
  }
  void TearDown() override {
    // Released here because the member would otherwise live until the fixture object is destroyed,
    // which is after the base TearDown.
    app_.Reset();
    AppTest::TearDown();
  }
  // Reads one string by its path in the tree, such as "lastsave/date". Having no project and a
  // read that returns 0 both give "(none)", so callers can compare the result without a null
  // check.
  std::string Stamp(const char* member) {
    IteratorHolder project(app_->CurrentProject());
    char value[128] = {};
    if (project.get() == nullptr ||
        Moruna_ReadString_tpssi(project.get(), nullptr, member, value, int32_t(sizeof value)) == 0) {
      return "(none)";
    }
    return value;
  }

  Owned<T_Application> app_;
};

// Saves twice with edits in between, so that the second save shows which stamps it rewrites and
// which it leaves alone.
TEST_F(ProjectIoTest, SaveStampsTheProjectAndKeepsTheFirstStamp) {
  // A save needs a current project, which the scan provides; without one SaveProject fails with 7,
  // as PluginErrorsAreMapped expects.
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  const std::string file = SystemPath("tutorial.prj");
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  EXPECT_EQ(App_LastProjectError(), 0);
  EXPECT_TRUE(std::filesystem::exists(Host("tutorial.prj")));
  const std::string date = Stamp("lastsave/date");
  // 4 + 1 + 2 + 1 + 2 characters make 10, with the dots at indices 4 and 7. The check is fatal
  // because the next lines index into the string; a missing stamp, "(none)", has 6 characters and
  // stops here.
  ASSERT_EQ(date.size(), 10u);  // "%Y.%m.%d"
  EXPECT_EQ(date[4], '.');
  EXPECT_EQ(date[7], '.');
  // This path differs from the short date's only in its capital D. Only the year is compared, so
  // the rest of the long form may change freely.
  const std::string longDate = Stamp("lastsave/Date");
  EXPECT_NE(longDate.find(date.substr(0, 4)), std::string::npos);  // the year stands in it
  // The stamp is the long version text without its first six characters; a change to that prefix
  // must keep its length.
  EXPECT_EQ(Stamp("version.txt"), std::string(Version_Long() + 6));
  EXPECT_EQ(Stamp("firstsave/date"), date);
  // The first stamp stays; the last one is made again.
  IteratorHolder project(app_->CurrentProject());
  // "first" and "stale" are texts that no date stamp yields, so a rewritten member can be told
  // from an untouched one.
  ASSERT_EQ(Moruna_WriteString_tpssi(project.get(), nullptr, "firstsave/date", "first", -1), 1);
  ASSERT_EQ(Moruna_WriteString_tpssi(project.get(), nullptr, "lastsave/date", "stale", -1), 1);
  // The save does not write this member itself. That it is gone afterwards shows that the old
  // lastsave entries are removed, not just overwritten one by one.
  ASSERT_EQ(Moruna_MakeString_tpss(project.get(), nullptr, "lastsave/extra", "gone"), 1);
  // The same path again, so the save must also cope with a target that already exists.
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  EXPECT_EQ(Stamp("firstsave/date"), "first");
  EXPECT_EQ(Stamp("lastsave/date"), date);
  EXPECT_EQ(Stamp("lastsave/extra"), "(none)");
}

TEST_F(ProjectIoTest, LoadBringsTheSavedProjectBack) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  const std::string file = SystemPath("tutorial.prj");
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  // Written after the save, so the file does not hold it; if it were still found after the load,
  // the old tree would have survived.
  app_->WriteSetting("prj", "marker", "in memory only", kScopeProject);
  app_->CloseProject();
  EXPECT_EQ(app_->CurrentProject(), nullptr);
  // Set while no project is open, so the cleared flag below can only come from the load.
  app_->SetModified(true);
  ASSERT_TRUE(app_->LoadProject(file.c_str()));
  EXPECT_EQ(App_LastProjectError(), 0);
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(Stamp("version.txt"), std::string(Version_Long() + 6));
  char value[32];
  EXPECT_FALSE(app_->ReadSetting("prj", "marker", value, int32_t(sizeof value), nullptr, kScopeProject));
}

// The scan gets the extra argument 2 here. Saving such a project still works; it is the load that
// refuses the file, with 8.
TEST_F(ProjectIoTest, AProjectOfAnotherVersionIsRefused) {
  ASSERT_GT(ScanTutorial(app_.get(), 2), 0);
  const std::string file = SystemPath("newer.prj");
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  app_->CloseProject();
  EXPECT_FALSE(app_->LoadProject(file.c_str()));
  EXPECT_EQ(App_LastProjectError(), 8);
  EXPECT_STREQ(app_->ErrorText(App_LastProjectError()), "Datei wurde von einer anderen Programm-Version erstellt");
}

TEST_F(ProjectIoTest, PluginErrorsAreMapped) {
  // A tree file of another type: the settings archive of an earlier object.
  app_->WriteSetting("a", "b", "c", kScopeArchive);
  // The second row needs vexa-env.dat on disk, left by the object released here; were it missing,
  // the load would give 5 instead of 6. The new object has no project, which the third row relies
  // on.
  app_.Reset();
  app_ = GetApplication();
  ASSERT_TRUE(app_);
  struct Row {
    const char* what;
    bool load;
    std::string file;
    int32_t error;
  };
  const Row rows[] = {
      {"missing file", true, SystemPath("missing.prj"), 5},
      {"file of another type", true, SystemPath("vexa-env.dat"), 6},
      {"save without a project", false, SystemPath("none.prj"), 7},
  };
  for (const Row& r : rows) {
    // Preset to a number no row expects, so a call that leaves it untouched cannot pass on the
    // result of the row before.
    App_LastProjectError() = -1;
    const bool ok = r.load ? app_->LoadProject(r.file.c_str()) : app_->SaveProject(r.file.c_str());
    EXPECT_FALSE(ok) << r.what;
    EXPECT_EQ(App_LastProjectError(), r.error) << r.what;
  }
}

// The flag is set anew before each step that should clear it. A failed save keeps it, since the
// changes are still unsaved, while a successful save, a close and a load clear it.
TEST_F(ProjectIoTest, ModifiedFlagRules) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  EXPECT_FALSE(app_->IsModified());
  app_->SetModified(true);
  // A save that fails (no such folder) leaves the flag.
  EXPECT_FALSE(app_->SaveProject(SystemPath("no/such/folder/x.prj").c_str()));
  // The exact number is left open here; the Save command's table below expects 5 for a missing
  // folder.
  EXPECT_NE(App_LastProjectError(), 0);
  EXPECT_TRUE(app_->IsModified());
  ASSERT_TRUE(app_->SaveProject(SystemPath("x.prj").c_str()));
  EXPECT_FALSE(app_->IsModified());
  app_->SetModified(true);
  app_->CloseProject();
  EXPECT_FALSE(app_->IsModified());
  app_->SetModified(true);
  EXPECT_TRUE(app_->LoadProject(SystemPath("x.prj").c_str()));
  EXPECT_FALSE(app_->IsModified());
  app_->SetModified(true);
  EXPECT_FALSE(app_->LoadProject(SystemPath("missing.prj").c_str()));
  EXPECT_FALSE(app_->IsModified());  // cleared before the load, whatever it brings
}

// ---------------------------------------------------------------------------------------------
// The reason of a failed save
// ---------------------------------------------------------------------------------------------

class SaveReasonTest : public ProjectIoTest {
 protected:
  // Faults go first, so that none stays armed for the file calls of the teardown. The permissions
  // come before the base TearDown, because entries of a folder without write permission cannot be
  // removed by an ordinary user.
  void TearDown() override {
    Plat_FaultReset();
    std::error_code ignored;
    // The iterator yields a folder before it descends into it, so a folder gets its permissions
    // back before its entries are read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path(), ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    ProjectIoTest::TearDown();
  }
  // Every temporary file of a save left anywhere below the test's folder.
  std::vector<std::string> LeftOver() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path())) {
      const std::string name = entry.path().filename().string();
      // ReserveFileBeside makes names that begin with ".~vs"; the shorter ".~v" matches those and
      // any other name that shares this part.
      if (name.find(".~v") != std::string::npos) found.push_back(name);
    }
    return found;
  }
  // Compares whole lines, so the caller must include the closing newline.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// A save into a place that takes no file, through the Save command: the box says why, in the
// system's own terms, and nothing is left behind. Failures that root meets too are made for real;
// a refused access and a full disk are the system's answers to the program's first file call.
TEST_F(SaveReasonTest, TheSaveCommandTellsTheSystemsReason) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  WriteFile("plain", "a file, no folder");
  std::filesystem::create_directories(Host("locked"));
  // Replaces the permissions outright: the folder can be listed and entered but takes no new file.
  std::filesystem::permissions(Host("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // A row without a fault fails by its path alone; a row with one names a good path and has the
  // open call refused.
  struct Row {
    const char* what;
    std::string file;
    std::optional<PlatFault> fault;
    int32_t error;
  };
  // A vector, since one more row is added when the user is not root. The long name has 300 + 4 =
  // 304 characters, above the usual limit of 255 bytes for one file name.
  std::vector<Row> rows = {
      {"folder is a file", "plain/site.prj", std::nullopt, 5},
      {"missing folder", "no/such/site.prj", std::nullopt, 5},
      {"name too long", std::string(300, 'n') + ".prj", std::nullopt, 12},
      {"access refused", "site.prj", PlatFault::Access, 9},
      {"disk full", "site.prj", PlatFault::NoSpace, 11},
  };
  // Permission bits do not stop root.
  if (geteuid() != 0) rows.push_back({"read-only folder", "locked/site.prj", std::nullopt, 9});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string name = SystemPath(r.file);
    // The Save command takes its target from this project setting, so the row's path is stored
    // rather than passed.
    app_->WriteSetting("prj", "path", name.c_str(), kScopeProject);
    app_->SetModified(true);
    // A new answerer and cleared log lines for each row, so the counts and texts below belong to
    // this row alone.
    BoxAnswerer boxes;
    ClearLines();
    // Armed last, directly before the command, because an open call made during the preparation
    // would use up the fault.
    if (r.fault) Plat_FailNth(PlatCall::Open, 1, *r.fault);
    EXPECT_FALSE(SaveProjectCommand(app_.get(), false));
    Plat_FaultReset();
    EXPECT_EQ(App_LastProjectError(), r.error);
    ASSERT_EQ(boxes.seen().size(), 1u);
    // The reason, an empty line, then the full path. For the missing folder the reason is the text
    // of error 5, and the log line ends in "Error=5" and a newline.
    EXPECT_EQ(boxes.seen()[0].text, std::string(app_->ErrorText(r.error)) + "\n\n" + name);
    EXPECT_TRUE(boxes.seen()[0].redIcon);
    EXPECT_TRUE(Has(Lines("main"), "[error]Cannot save project Error=" + std::to_string(r.error) + "\n"));
    EXPECT_TRUE(app_->IsModified());
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});
  }
  // The same command saves once the place takes the file.
  app_->WriteSetting("prj", "path", SystemPath("site.prj").c_str(), kScopeProject);
  EXPECT_TRUE(SaveProjectCommand(app_.get(), false));
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("site.prj")));
  EXPECT_EQ(LeftOver(), std::vector<std::string>{});
}

TEST_F(SaveReasonTest, AReservedFileIsMadeBesideTheTargetOrTheReasonIsGiven) {
  WriteFile("plain", "x");
  const std::string target = SystemPath("site.prj");
  // Cuts the 8 characters of "site.prj" off the target and keeps the separator, so folder + ".~vs"
  // is the exact beginning expected of the reserved name.
  const std::string folder = target.substr(0, target.size() - std::string("site.prj").size());
  std::string made;
  ASSERT_EQ(ReserveFileBeside(target.c_str(), &made), 0);
  ASSERT_EQ(made.rfind(folder + ".~vs", 0), 0u) << made;
  // Skips the folder and the four characters ".~vs"; eight lower-case hexadecimal digits must
  // remain.
  const std::string tag = made.substr(folder.size() + 4);
  EXPECT_EQ(tag.size(), 8u);
  EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(Host(made.substr(folder.size()))));
  EXPECT_EQ(std::filesystem::file_size(Host(made.substr(folder.size()))), 0u);
  // A second reservation takes another name.
  std::string second;
  ASSERT_EQ(ReserveFileBeside(SystemPath("site.prj").c_str(), &second), 0);
  // The first file still exists, so returning its name again would hand one file to two users.
  EXPECT_NE(second, made);
  struct Row {
    const char* what;
    std::string target;
    std::optional<PlatFault> fault;
    int32_t error;
  };
  const Row rows[] = {
      {"missing folder", SystemPath("none/site.prj"), std::nullopt, 5},
      {"folder is a file", SystemPath("plain/site.prj"), std::nullopt, 5},
      {"access refused", SystemPath("site.prj"), PlatFault::Access, 9},
      {"disk full", SystemPath("site.prj"), PlatFault::NoSpace, 11},
      {"input/output error", SystemPath("site.prj"), PlatFault::Io, 3},
  };
  for (const Row& r : rows) {
    if (r.fault) Plat_FailNth(PlatCall::Open, 1, *r.fault);
    // Filled beforehand to show that a failure empties the name, so a caller cannot go on with an
    // old one.
    std::string none = "stale";
    EXPECT_EQ(ReserveFileBeside(r.target.c_str(), &none), r.error) << r.what;
    EXPECT_EQ(none, "") << r.what;
    Plat_FaultReset();
  }
}

// The write that asks the disk for room after a plug-in's failed save: each refusal gives its
// reason; a disk that takes the bytes gives none.
TEST_F(SaveReasonTest, TheRoomProbeTellsAFullDiskFromOtherFailures) {
  const std::string target = SystemPath("site.prj");
  std::string made;
  ASSERT_EQ(ReserveFileBeside(target.c_str(), &made), 0);
  const std::filesystem::path host = Host(made.substr(target.size() - std::string("site.prj").size()));
  // The probe really writes the bytes into the reserved file: the empty file has 100000
  // afterwards.
  EXPECT_EQ(ProbeRoomFor(made.c_str(), 100000), 0);
  EXPECT_EQ(std::filesystem::file_size(host), 100000u);
  struct Row {
    const char* what;
    PlatCall call;
    PlatFault fault;
    int32_t error;
  };
  // The sync has its own row because a file system may accept a write and report the lack of room
  // only when the data is flushed.
  const Row rows[] = {
      {"write finds the disk full", PlatCall::Write, PlatFault::NoSpace, 11},
      {"sync finds the disk full", PlatCall::Fsync, PlatFault::NoSpace, 11},
      {"write fails otherwise", PlatCall::Write, PlatFault::Io, 3},
      {"open refused", PlatCall::Open, PlatFault::Access, 9},
  };
  for (const Row& r : rows) {
    Plat_FailNth(r.call, 1, r.fault);
    EXPECT_EQ(ProbeRoomFor(made.c_str(), 100000), r.error) << r.what;
    // Makes sure the probe makes the call the row names; a fault on a call that never happens
    // would test nothing.
    EXPECT_GE(Plat_CallCount(r.call), 1) << r.what;
    Plat_FaultReset();
  }
}

}  // namespace
