// project_commands_test.cpp — opening, saving and closing the current project from the controller:
// the remembered paths, the questions and messages, where a project without a file of its own is
// saved, the name a chosen file becomes, the rotating backups, and saves that fail on the disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/controller.h"
#include "app/project_commands.h"
#include "platform/fault.h"
#include "support/app_fixture.h"
#include "app/text.h"
#include "win32/dialogs.h"
#include "win32/headless_dialogs.h"

namespace fs = std::filesystem;

namespace {

struct NameCase {
  const char* chosen;
  const char* saved;
};

TEST(ProjectNames, ChosenNamesBecomeProjectFileNames) {
  const NameCase cases[] = {
      {"c:\\x\\site", "c:\\x\\site.prj"},
      {"c:\\x\\site.prj", "c:\\x\\site.prj"},
      {"c:\\x\\site.bak", "c:\\x\\site.prj"},                // a chosen newest backup
      {"c:\\x\\site.02.bak", "c:\\x\\site.prj"},             // a chosen older generation
      {"c:\\x\\site.prj.bak", "c:\\x\\site.prj.prj"},        // one extension only
      {"c:\\x\\site.1.bak", "c:\\x\\site.1.prj"},            // not two digits
      {"c:\\x\\site.123", "c:\\x\\site.prj"},
      {"c:\\x\\site.07", "c:\\x\\site.prj"},                 // the extension goes first, then nothing more
      {"c:\\x\\", "c:\\x\\anonyoumus.prj"},                  // an empty file part keeps its folder
      {"c:\\x\\.bak", "c:\\x\\anonyoumus.prj"},
      {"c:\\x\\.prj", "c:\\x\\anonyoumus.prj"},
      {"", "anonyoumus.prj"},
      {"c:", "c:anonyoumus.prj"},
      {"c:site", "c:site.prj"},
      {"c:\\my.sites\\site", "c:\\my.sites\\site.prj"},    // a dot in a folder name stays
      {"c:\\my.sites\\", "c:\\my.sites\\anonyoumus.prj"},
      {"c:\\v.12\\site", "c:\\v.12\\site.prj"},
      {"\\home\\ann\\web.site/shop", "\\home\\ann\\web.site/shop.prj"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(NormaliseProjectName(c.chosen), c.saved) << c.chosen;
}

class ProjectCommandsTest : public HomeAppTest {
 protected:
  void SetUp() override {
    HomeAppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
    Controller_State().CurrentPage = 0;
    Controller_State().PageBuilt = kNoPageBuilt;
  }
  void TearDown() override {
    Plat_FaultReset();
    Headless_ClearDialogScript();
    app_.Reset();
    HomeAppTest::TearDown();
  }
  std::string Setting(const char* section, const char* key, int32_t scope) {
    char buffer[512] = {};
    if (!app_->ReadSetting(section, key, buffer, int32_t(sizeof buffer), nullptr, scope)) return "<none>";
    return buffer;
  }
  // A scanned project whose own path is the file "name" of the test's folder, so a plain save writes it.
  void ProjectAt(const std::string& name) {
    ASSERT_GT(ScanTutorial(app_.get()), 0);
    app_->WriteSetting("prj", "path", SystemPath(name).c_str(), kScopeProject);
  }
  // Saves with a mark that makes every save's content its own.
  bool SaveMarked(const std::string& mark) {
    app_->WriteSetting("test", "mark", mark.c_str(), kScopeProject);
    app_->SetModified(true);
    return SaveProjectCommand(app_.get(), false);
  }
  // Every file of the test's folder with its bytes, the settings archive left out.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      if (name == "vexa-env.dat") continue;
      files[name] = ReadBytes(name);
    }
    return files;
  }
  static std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
  }

  Owned<T_Application> app_;
};

TEST_F(ProjectCommandsTest, TwelveSavesKeepElevenBackupsNewestToOldest) {
  ProjectAt("site.prj");
  std::vector<std::string> saved;
  for (int i = 1; i <= 14; ++i) {
    ASSERT_TRUE(SaveMarked("save " + std::to_string(i))) << i;
    saved.push_back(ReadBytes("site.prj"));
    const auto files = Files();
    EXPECT_EQ(files.size(), size_t(std::min(i, 12))) << i;  // the file and up to eleven backups
  }
  for (size_t i = 1; i < saved.size(); ++i) ASSERT_NE(saved[i], saved[i - 1]);
  const auto files = Files();
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files.at("site.prj"), saved[13]);
  EXPECT_EQ(files.at("site.bak"), saved[12]);
  for (int n = 1; n <= 10; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "site.%02d.bak", n);
    ASSERT_EQ(files.count(name), 1u) << name;
    EXPECT_EQ(files.at(name), saved[size_t(12 - n)]) << name;
  }
  EXPECT_FALSE(app_->IsModified());
  // The protocol names every save.
  const auto lines = Lines("main");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[init]Save: FileName=\"" + SystemPath("site.prj") + "\"\n"), 14);
}

TEST_F(ProjectCommandsTest, MakeBackupRotatesWhatThereIs) {
  WriteFile("a.prj", "current");
  WriteFile("a.bak", "newest");
  WriteFile("a.03.bak", "third");
  WriteFile("a.10.bak", "oldest");
  MakeBackup(SystemPath("a.prj").c_str());
  const auto files = Files();
  EXPECT_EQ(Names(files), (std::vector<std::string>{"a.01.bak", "a.04.bak", "a.bak"}));
  EXPECT_EQ(files.at("a.bak"), "current");
  EXPECT_EQ(files.at("a.01.bak"), "newest");
  EXPECT_EQ(files.at("a.04.bak"), "third");
  // The extension is looked for in the file part only.
  fs::create_directories(Host("my.sites"));
  WriteFile("my.sites/shop", "plain");
  MakeBackup(SystemPath("my.sites/shop").c_str());
  EXPECT_EQ(ReadBytes("my.sites/shop.bak"), "plain");
}

struct FirstSave {
  const char* what;
  bool withDialog;       // "Sichern als ..." rather than "Sichern"
  const char* folder;    // the folder chosen in the dialog; null: the dialog is cancelled
  const char* name;
  const char* saved;     // where the project is afterwards, below the test's folder; null: nowhere
  const char* ownPath;   // the project's own path afterwards
};

// A project that has no file of its own is saved only where the user chooses: both save commands
// ask for the name, the dialog starting in the user's home folder, never in the current folder
// (the installation folder) nor in the folder of the last project, and a cancel saves nothing.
TEST_F(ProjectCommandsTest, ANeverSavedProjectIsSavedOnlyWhereTheUserChooses) {
  const FirstSave cases[] = {
      {"plain save", false, "c:\\Projekte", "mine", "home/Projekte/mine.prj", "c:\\Projekte\\mine.prj"},
      {"plain save, only an extension chosen", false, "c:\\Projekte", ".prj", "home/Projekte/anonyoumus.prj",
       "c:\\Projekte\\anonyoumus.prj"},
      {"save as", true, "c:\\", "mine.prj", "home/mine.prj", "c:\\mine.prj"},
      {"plain save cancelled", false, nullptr, nullptr, nullptr, nullptr},
      {"save as cancelled", true, nullptr, nullptr, nullptr, nullptr},
  };
  fs::create_directories(Host("home/Projekte"));
  for (const FirstSave& c : cases) {
    SCOPED_TRACE(c.what);
    app_->CloseProject();
    ASSERT_GT(ScanTutorial(app_.get()), 0);
    app_->WriteSetting("prj", "default.path", "tutorial\\Sitorama.prj", kScopeArchive);
    app_->WriteSetting("prj", "path", "tutorial\\Sitorama.prj", kScopeArchive);
    app_->SetModified(true);
    Headless_ClearDialogScript();
    if (c.folder != nullptr) {
      const char* names[] = {c.name};
      Headless_ScriptFileDialog(c.folder, names, 1);
    } else {
      Headless_ScriptFileDialog(nullptr, nullptr, 0);
    }
    BoxAnswerer boxes;
    ClearLines();

    EXPECT_EQ(SaveProjectCommand(app_.get(), c.withDialog), c.saved != nullptr);

    EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
    HeadlessDialogRecord record{};
    ASSERT_TRUE(Headless_LastDialog(&record));
    EXPECT_EQ(record.kind, HEADLESS_DIALOG_SAVE);
    EXPECT_STREQ(record.title, "Projekt sichern ...");
    EXPECT_STREQ(record.folder, "c:\\");
    EXPECT_STREQ(record.names, "");
    EXPECT_NE(record.flags & OFN_OVERWRITEPROMPT, 0u);
    EXPECT_TRUE(boxes.seen().empty());
    const auto lines = Lines("main");
    if (c.saved != nullptr) {
      EXPECT_EQ(ProjectFiles(), std::vector<std::string>{c.saved});
      EXPECT_EQ(Setting("prj", "path", kScopeProject), c.ownPath);
      EXPECT_EQ(Setting("prj", "path", kScopeArchive), c.ownPath);
      EXPECT_FALSE(app_->IsModified());
      EXPECT_EQ(lines, std::vector<std::string>{"[init]Save: FileName=\"" + std::string(c.ownPath) + "\"\n"});
      fs::remove(Host(c.saved));
    } else {
      EXPECT_EQ(ProjectFiles(), std::vector<std::string>{});
      EXPECT_EQ(Setting("prj", "path", kScopeProject), "<none>");
      EXPECT_EQ(Setting("prj", "path", kScopeArchive), "tutorial\\Sitorama.prj");
      EXPECT_TRUE(app_->IsModified());
      EXPECT_TRUE(lines.empty());
    }
  }
}

struct ChosenOverExisting {
  const char* what;
  bool withDialog;
  const char* chosen;                 // the name chosen in the dialog, in the home folder
  std::vector<const char*> existing;  // files of the home folder before the save
  int answer;                         // the answer to the question; 0 when none may come
  bool saved;
};

// The dialog asks before it takes an existing file; when the chosen name becomes another one and
// that file exists, the program asks before replacing it, and only then.
TEST_F(ProjectCommandsTest, AChosenNameThatBecomesAnExistingFileIsAskedAboutOnce) {
  const ChosenOverExisting cases[] = {
      {"the project file itself chosen", false, "mine.prj", {"mine.prj"}, 0, true},
      {"a new name", false, "mine", {}, 0, true},
      {"a new name beside other projects", true, "mine", {"other.prj", "mine.bak"}, 0, true},
      {"the extension added, replace", false, "mine", {"mine.prj"}, IDOK, true},
      {"the extension added, not replaced", false, "mine", {"mine.prj"}, IDCANCEL, false},
      {"a backup chosen, replace", true, "mine.03.bak", {"mine.prj", "mine.03.bak"}, IDOK, true},
      {"a backup chosen, not replaced", true, "mine.bak", {"mine.prj", "mine.bak"}, IDCANCEL, false},
      {"the question closed", false, "mine", {"mine.prj"}, -1, false},
  };
  for (const ChosenOverExisting& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Host("home"));
    fs::create_directories(Host("home"));
    for (const char* name : c.existing) WriteFile(std::string("home/") + name, std::string("old ") + name);
    app_->CloseProject();
    ASSERT_GT(ScanTutorial(app_.get()), 0);
    app_->SetModified(true);
    const char* names[] = {c.chosen};
    Headless_ScriptFileDialog("c:\\", names, 1);
    BoxAnswerer boxes;
    if (c.answer > 0) boxes.Answer(c.answer);

    EXPECT_EQ(SaveProjectCommand(app_.get(), c.withDialog), c.saved);

    if (c.answer != 0) {
      ASSERT_EQ(boxes.seen().size(), 1u);
      EXPECT_EQ(boxes.seen()[0].text,
                "c:\\mine.prj\nbesteht bereits!\n\n" + std::string(VEXA_TEXT("Möchten Sie die die Datei ersetzen?")));
    } else {
      EXPECT_TRUE(boxes.seen().empty());
    }
    const bool existed = std::find_if(c.existing.begin(), c.existing.end(), [](const char* name) {
                           return std::string(name) == "mine.prj";
                         }) != c.existing.end();
    const std::string project = ReadBytes("home/mine.prj");
    if (c.saved) {
      EXPECT_NE(project, "old mine.prj");
      EXPECT_FALSE(project.empty());
      EXPECT_FALSE(app_->IsModified());
      EXPECT_EQ(Setting("prj", "path", kScopeProject), "c:\\mine.prj");
      // The replaced file is the newest backup.
      if (existed) {
        EXPECT_EQ(ReadBytes("home/mine.bak"), "old mine.prj");
      }
    } else {
      EXPECT_EQ(project, "old mine.prj");
      for (const char* name : c.existing) {
        EXPECT_EQ(ReadBytes(std::string("home/") + name), std::string("old ") + name) << name;
      }
      EXPECT_EQ(ProjectFiles().size(), c.existing.size());
      EXPECT_TRUE(app_->IsModified());
      EXPECT_EQ(Setting("prj", "path", kScopeProject), "<none>");
    }
  }
}

TEST_F(ProjectCommandsTest, SaveAsTakesTheChosenNameNormalised) {
  ProjectAt("site.prj");
  const std::string folder = SystemPath("");
  const char* names[] = {"other.03.bak"};
  Headless_ScriptFileDialog(folder.c_str(), names, 1);
  ASSERT_TRUE(SaveProjectCommand(app_.get(), true));
  EXPECT_TRUE(fs::exists(Host("other.prj")));
  EXPECT_EQ(Setting("prj", "path", kScopeProject), SystemPath("other.prj"));
  HeadlessDialogRecord record{};
  ASSERT_TRUE(Headless_LastDialog(&record));
  EXPECT_EQ(record.kind, HEADLESS_DIALOG_SAVE);
  EXPECT_STREQ(record.title, "Projekt sichern ...");
  // A cancelled dialog saves nothing.
  Headless_ScriptFileDialog(nullptr, nullptr, 0);
  app_->SetModified(true);
  EXPECT_FALSE(SaveProjectCommand(app_.get(), true));
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(Names(Files()), std::vector<std::string>{"other.prj"});
}

// Whatever call of the save fails, the save either ends with the new project in place, or it
// reports the failure and leaves the project file and every backup byte for byte as they were,
// with no temporary file.
TEST_F(ProjectCommandsTest, ASaveFailingAnywhereNeverDamagesTheFileOrABackup) {
  ProjectAt("site.prj");
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(SaveMarked("before " + std::to_string(i)));
  int attempt = 0;
  for (PlatCall kind : {PlatCall::Open, PlatCall::Fsync, PlatCall::Close, PlatCall::Rename, PlatCall::Unlink}) {
    bool succeeded = false;
    bool fired = true;
    // Every call of the kind fails once in turn, until a save makes fewer calls than that.
    for (int32_t nth = 1; nth <= 40 && fired; ++nth) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " call " << nth);
      const auto before = Files();
      const std::string mark = "attempt " + std::to_string(++attempt);
      BoxAnswerer boxes;
      ClearLines();
      Plat_FaultReset();
      Plat_FailNth(kind, nth, PlatFault::NoSpace);
      const bool saved = SaveMarked(mark);
      fired = Plat_CallCount(kind) >= nth;
      Plat_FaultReset();
      const auto after = Files();
      if (saved) {
        succeeded = true;
        EXPECT_NE(after.at("site.prj"), before.at("site.prj"));
        EXPECT_NE(after.at("site.prj").find(mark), std::string::npos);
        EXPECT_TRUE(boxes.seen().empty());
        // Nothing but the rotation may have been skipped: no stray file in any case.
        for (const auto& [name, bytes] : after) EXPECT_EQ(name.find(".~v"), std::string::npos) << name;
        // Put a complete set of generations back for the next round.
        for (const auto& [name, bytes] : after) fs::remove(Host(name));
        for (const auto& [name, bytes] : before) WriteFile(name, bytes);
      } else {
        EXPECT_TRUE(fired);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(app_->IsModified());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_NE(boxes.seen()[0].text.find(SystemPath("site.prj")), std::string::npos);
        // The protocol names the reason: the disk is full.
        const auto lines = Lines("main");
        std::string all;
        for (const std::string& line : lines) all += line;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "[error]Cannot save project Error=11\n"), lines.end()) << all;
      }
    }
    EXPECT_TRUE(succeeded) << "kind " << int(kind);
    EXPECT_FALSE(fired) << "kind " << int(kind);
  }
}

TEST_F(ProjectCommandsTest, ARotationWhoseRenameFailsStillPutsTheNewProjectInPlace) {
  ProjectAt("site.prj");
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(SaveMarked("before " + std::to_string(i)));
  const auto before = Files();
  // The first rename of the rotation moves the oldest existing generation (site.01.bak).
  Plat_FailNth(PlatCall::Rename, 1, PlatFault::Io);
  ASSERT_TRUE(SaveMarked("after"));
  Plat_FaultReset();
  const auto after = Files();
  EXPECT_NE(after.at("site.prj").find("after"), std::string::npos);
  EXPECT_EQ(after.at("site.01.bak"), before.at("site.01.bak"));  // not moved
  EXPECT_EQ(after.count("site.02.bak"), 0u);
  EXPECT_FALSE(app_->IsModified());
}

TEST_F(ProjectCommandsTest, TwelveFailingSavesLoseNoBackup) {
  ProjectAt("site.prj");
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(SaveMarked("good " + std::to_string(i)));
  const auto before = Files();
  ASSERT_EQ(before.size(), 12u);
  BoxAnswerer boxes;
  for (int i = 1; i <= 12; ++i) {
    Plat_FailNth(PlatCall::Fsync, 1, PlatFault::Io);
    EXPECT_FALSE(SaveMarked("bad " + std::to_string(i)));
    Plat_FaultReset();
  }
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(boxes.seen().size(), 12u);
  // The next good save rotates from the last good copies.
  ASSERT_TRUE(SaveMarked("good again"));
  const auto after = Files();
  EXPECT_EQ(after.at("site.bak"), before.at("site.prj"));
  EXPECT_EQ(after.at("site.10.bak"), before.at("site.09.bak"));
}

// A write that the disk refuses (the file-size limit of the process) fails the save of the
// temporary file itself, before anything is rotated.
TEST_F(ProjectCommandsTest, AWriteRefusedByTheDiskFailsTheSaveBeforeTheRotation) {
  ProjectAt("site.prj");
  for (int i = 1; i <= 2; ++i) ASSERT_TRUE(SaveMarked("before " + std::to_string(i)));
  const auto before = Files();
  ASSERT_GT(before.at("site.prj").size(), 8192u);
  BoxAnswerer boxes;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousAction {};
  sigaction(SIGXFSZ, &ignore, &previousAction);
  rlimit previousLimit{};
  getrlimit(RLIMIT_FSIZE, &previousLimit);
  rlimit small = previousLimit;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = SaveMarked("too big");
  setrlimit(RLIMIT_FSIZE, &previousLimit);
  sigaction(SIGXFSZ, &previousAction, nullptr);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(app_->IsModified());
}

TEST_F(ProjectCommandsTest, OpenLoadsTheChosenFileAndRemembersIt) {
  ProjectAt("site.prj");
  ASSERT_TRUE(SaveMarked("saved"));
  app_->CloseProject();
  const char* names[] = {"site.prj"};
  Headless_ScriptFileDialog(SystemPath("").c_str(), names, 1);
  ClearLines();
  EXPECT_EQ(OpenProjectCommand(app_.get(), true), 1);
  EXPECT_EQ(Controller_State().CurrentPage, 1);
  EXPECT_EQ(Controller_State().PageBuilt, kNoPageBuilt);
  IteratorHolder project(app_->CurrentProject());
  EXPECT_NE(project.get(), nullptr);
  EXPECT_EQ(Setting("prj", "path", kScopeArchive), SystemPath("site.prj"));
  EXPECT_EQ(Setting("prj", "path", kScopeProject), SystemPath("site.prj"));
  EXPECT_EQ(Setting("test", "mark", kScopeProject), "saved");
  HeadlessDialogRecord record{};
  ASSERT_TRUE(Headless_LastDialog(&record));
  EXPECT_EQ(record.kind, HEADLESS_DIALOG_OPEN);
  EXPECT_STREQ(record.title, VEXA_TEXT("Projekt öffnen ..."));
  EXPECT_EQ(record.filterCount, 2);
  const auto lines = Lines("main");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[]Close Project\n");
  EXPECT_EQ(lines[1], "[init]Load: FileName=\"" + SystemPath("site.prj") + "\"\n");
}

TEST_F(ProjectCommandsTest, CancellingTheOpenDialogLeavesNoProject) {
  ProjectAt("site.prj");
  Controller_State().CurrentPage = 3;
  Headless_ScriptFileDialog(nullptr, nullptr, 0);
  EXPECT_EQ(OpenProjectCommand(app_.get(), true), 0);
  EXPECT_EQ(app_->CurrentProject(), nullptr);
  EXPECT_EQ(Controller_State().CurrentPage, 0);
}

struct BadOpen {
  const char* file;
  const char* content;  // null: no such file
  const char* message;  // the start of the message box's text
};

TEST_F(ProjectCommandsTest, AFailedOpenRestoresTheRememberedPathAndClosesTheProject) {
  const BadOpen cases[] = {
      {"missing.prj", nullptr, "Datei oder Objekt nicht gefunden.\n"},
      {"damaged.prj", "this is no project file at all", nullptr},
  };
  for (const BadOpen& c : cases) {
    SCOPED_TRACE(c.file);
    ProjectAt("site.prj");
    app_->WriteSetting("prj", "path", "d:\\earlier\\kept.prj", kScopeArchive);
    if (c.content != nullptr) WriteFile(c.file, c.content);
    const char* names[] = {c.file};
    Headless_ScriptFileDialog(SystemPath("").c_str(), names, 1);
    BoxAnswerer boxes;
    ClearLines();
    Controller_State().CurrentPage = 2;
    EXPECT_EQ(OpenProjectCommand(app_.get(), true), -1);
    EXPECT_EQ(app_->CurrentProject(), nullptr);
    EXPECT_EQ(Controller_State().CurrentPage, 0);
    EXPECT_EQ(Setting("prj", "path", kScopeArchive), "d:\\earlier\\kept.prj");
    ASSERT_EQ(boxes.seen().size(), 1u);
    const std::string text = boxes.seen()[0].text;
    if (c.message != nullptr) {
      EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
    }
    EXPECT_NE(text.find(SystemPath(c.file)), std::string::npos) << text;
    const auto lines = Lines("main");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].rfind("[error]Cannot load project Error=", 0), 0u);
  }
}

TEST_F(ProjectCommandsTest, AProjectOfAnotherVersionNamesTheVersionItNeeds) {
  ASSERT_GT(ScanTutorial(app_.get(), 2), 0);
  ASSERT_TRUE(app_->SaveProject(SystemPath("newer.prj").c_str()));
  app_->CloseProject();
  app_->WriteSetting("prj", "path", SystemPath("newer.prj").c_str(), kScopeArchive);
  BoxAnswerer boxes;
  EXPECT_EQ(OpenProjectCommand(app_.get(), false), -1);
  EXPECT_EQ(app_->CurrentProject(), nullptr);
  ASSERT_EQ(boxes.seen().size(), 1u);
  const std::string text = boxes.seen()[0].text;
  EXPECT_EQ(text.rfind("Datei " + SystemPath("newer.prj") + "\nwurde von einer anderen Programm-Version erstellt\n", 0),
            0u)
      << text;
  const auto lines = Lines("main");
  EXPECT_EQ(lines.back(), "[error]Cannot load project Error=8\n");
}

TEST_F(ProjectCommandsTest, TheSaveFirstQuestionGuardsAModifiedProject) {
  ProjectAt("site.prj");
  // Unmodified: no question.
  {
    BoxAnswerer boxes;
    EXPECT_TRUE(SaveFirstQuestion(app_.get()));
    EXPECT_TRUE(boxes.seen().empty());
  }
  app_->SetModified(true);
  {
    BoxAnswerer boxes;
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(OpenProjectCommand(app_.get(), true), 0);
    IteratorHolder project(app_->CurrentProject());
    EXPECT_NE(project.get(), nullptr);  // nothing changed
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, VEXA_TEXT("Projekt wurde verändert,\n Zuvor speichern ?"));
    EXPECT_TRUE(boxes.seen()[0].yes && boxes.seen()[0].no && boxes.seen()[0].cancel);
  }
  {
    BoxAnswerer boxes;
    boxes.Answer(IDNO);
    EXPECT_TRUE(SaveFirstQuestion(app_.get()));
    EXPECT_FALSE(fs::exists(Host("site.prj")));
  }
  {
    // Yes saves into the project's own file, without a dialog.
    BoxAnswerer boxes;
    boxes.Answer(IDYES);
    Headless_ClearDialogScript();
    EXPECT_TRUE(SaveFirstQuestion(app_.get()));
    EXPECT_TRUE(fs::exists(Host("site.prj")));
    EXPECT_FALSE(app_->IsModified());
    HeadlessDialogRecord record{};
    EXPECT_FALSE(Headless_LastDialog(&record));
    EXPECT_EQ(boxes.seen().size(), 1u);
  }
  {
    // A project without a file of its own asks for the name once; a cancelled dialog counts as
    // cancel and says nothing more.
    app_->CloseProject();
    ASSERT_GT(ScanTutorial(app_.get()), 0);
    app_->SetModified(true);
    BoxAnswerer boxes;
    boxes.Answer(IDYES);
    Headless_ScriptFileDialog(nullptr, nullptr, 0);
    EXPECT_FALSE(SaveFirstQuestion(app_.get()));
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(app_->IsModified());
    boxes.Answer(IDYES);
    const char* names[] = {"mine"};
    Headless_ScriptFileDialog("c:\\", names, 1);
    EXPECT_TRUE(SaveFirstQuestion(app_.get()));
    EXPECT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"home/mine.prj", "site.prj"}));
    EXPECT_FALSE(app_->IsModified());
  }
}

}  // namespace
