// project_io_test.cpp — loading and saving projects through the application object: stamps,
// versions, the mapping of the plug-in's errors and the modified flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/application.h"
#include "app/version.h"
#include "support/app_fixture.h"

namespace {

class ProjectIoTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
  }
  void TearDown() override {
    app_.Reset();
    AppTest::TearDown();
  }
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

TEST_F(ProjectIoTest, SaveStampsTheProjectAndKeepsTheFirstStamp) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  const std::string file = SystemPath("tutorial.prj");
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  EXPECT_EQ(LastProjectError, 0);
  EXPECT_TRUE(std::filesystem::exists(Host("tutorial.prj")));
  const std::string date = Stamp("lastsave/date");
  ASSERT_EQ(date.size(), 10u);  // "%Y.%m.%d"
  EXPECT_EQ(date[4], '.');
  EXPECT_EQ(date[7], '.');
  const std::string longDate = Stamp("lastsave/Date");
  EXPECT_NE(longDate.find(date.substr(0, 4)), std::string::npos);  // the year stands in it
  EXPECT_EQ(Stamp("version.txt"), std::string(Version_Long() + 6));
  EXPECT_EQ(Stamp("firstsave/date"), date);
  // The first stamp stays; the last one is made again.
  IteratorHolder project(app_->CurrentProject());
  ASSERT_EQ(Moruna_WriteString_tpssi(project.get(), nullptr, "firstsave/date", "first", -1), 1);
  ASSERT_EQ(Moruna_WriteString_tpssi(project.get(), nullptr, "lastsave/date", "stale", -1), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(project.get(), nullptr, "lastsave/extra", "gone"), 1);
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  EXPECT_EQ(Stamp("firstsave/date"), "first");
  EXPECT_EQ(Stamp("lastsave/date"), date);
  EXPECT_EQ(Stamp("lastsave/extra"), "(none)");
}

TEST_F(ProjectIoTest, LoadBringsTheSavedProjectBack) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  const std::string file = SystemPath("tutorial.prj");
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  app_->WriteSetting("prj", "marker", "in memory only", kScopeProject);
  app_->CloseProject();
  EXPECT_EQ(app_->CurrentProject(), nullptr);
  app_->SetModified(true);
  ASSERT_TRUE(app_->LoadProject(file.c_str()));
  EXPECT_EQ(LastProjectError, 0);
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(Stamp("version.txt"), std::string(Version_Long() + 6));
  char value[32];
  EXPECT_FALSE(app_->ReadSetting("prj", "marker", value, int32_t(sizeof value), nullptr, kScopeProject));
}

TEST_F(ProjectIoTest, AProjectOfAnotherVersionIsRefused) {
  ASSERT_GT(ScanTutorial(app_.get(), 2), 0);
  const std::string file = SystemPath("newer.prj");
  ASSERT_TRUE(app_->SaveProject(file.c_str()));
  app_->CloseProject();
  EXPECT_FALSE(app_->LoadProject(file.c_str()));
  EXPECT_EQ(LastProjectError, 8);
  EXPECT_STREQ(app_->ErrorText(LastProjectError), "Datei wurde von einer anderen Programm-Version erstellt");
}

TEST_F(ProjectIoTest, PluginErrorsAreMapped) {
  // A tree file of another type: the settings archive of an earlier object.
  app_->WriteSetting("a", "b", "c", kScopeArchive);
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
    LastProjectError = -1;
    const bool ok = r.load ? app_->LoadProject(r.file.c_str()) : app_->SaveProject(r.file.c_str());
    EXPECT_FALSE(ok) << r.what;
    EXPECT_EQ(LastProjectError, r.error) << r.what;
  }
}

TEST_F(ProjectIoTest, ModifiedFlagRules) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
  EXPECT_FALSE(app_->IsModified());
  app_->SetModified(true);
  // A save that fails (no such folder) leaves the flag.
  EXPECT_FALSE(app_->SaveProject(SystemPath("no/such/folder/x.prj").c_str()));
  EXPECT_NE(LastProjectError, 0);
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

}  // namespace
