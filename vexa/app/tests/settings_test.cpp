// settings_test.cpp — the settings in the archive and in the project, and stored data that is not
// what the settings expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/application.h"
#include "support/app_fixture.h"

namespace {

class SettingsTest : public AppTest {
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
  // Reads with a 64-byte buffer; "found|text" or "default|text".
  std::string Read(const char* section, const char* key, int32_t scope, const char* fallback = nullptr) {
    char buffer[64] = "leftover";
    const bool found = app_->ReadSetting(section, key, buffer, int32_t(sizeof buffer), fallback, scope);
    return std::string(found ? "found|" : "default|") + buffer;
  }
  // The project's "env" node, as the tests build wrong data into it.
  IteratorHolder Project() { return IteratorHolder(app_->CurrentProject()); }
  int Warnings() {
    int n = 0;
    for (const std::string& line : Lines("main")) n += line.rfind("[warn]Setting ", 0) == 0 ? 1 : 0;
    return n;
  }

  Owned<T_Application> app_;
};

TEST_F(SettingsTest, ScopesWithAProject) {
  ASSERT_GT(ScanTutorial(app_.get()), 0);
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
  EXPECT_EQ(Read("prj", "only", kScopeProject, "d"), "default|d");
  // Other scopes read and write nothing; a null value writes nothing.
  app_->WriteSetting("newprj", "path", "ignored", 4);
  app_->WriteSetting("newprj", "path", nullptr, kScopeBoth);
  EXPECT_EQ(Read("newprj", "path", kScopeBoth), "found|project");
  EXPECT_EQ(Read("newprj", "path", 0, "d"), "default|d");
  // Writing twice replaces: the key exists once.
  app_->WriteSetting("newprj", "path", "again", kScopeArchive);
  EXPECT_EQ(Read("newprj", "path", kScopeArchive), "found|again");
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "envarc/newprj"), 2);
  // The project keeps its settings in "env".
  IteratorHolder project = Project();
  char value[16] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(project.get(), nullptr, "env/newprj/path", value, int32_t(sizeof value)), 1);
  EXPECT_STREQ(value, "project");
}

TEST_F(SettingsTest, WithoutAProjectScopeThreeIsTheArchive) {
  app_->WriteSetting("newprj", "code", "44", kScopeBoth);
  EXPECT_EQ(Read("newprj", "code", kScopeArchive), "found|44");
  EXPECT_EQ(Read("newprj", "code", kScopeProject, "49"), "default|49");
  EXPECT_EQ(Read("newprj", "code", kScopeBoth), "found|44");
  app_->WriteSetting("newprj", "code", "1", kScopeProject);  // skipped without a project
  EXPECT_EQ(Read("newprj", "code", kScopeBoth), "found|44");
}

TEST_F(SettingsTest, DefaultsAndBuffers) {
  char two[2];
  EXPECT_THROW(app_->ReadSetting("newprj", "code", two, 2, "49", kScopeBoth), main_ns::error_type);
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
  Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
  app_ = GetApplication();
  ASSERT_TRUE(app_);
  EXPECT_EQ(Read("newprj", "path", kScopeBoth, "c:\\tmp\\skarov.html"), "found|tutorial\\Sitorama\\de");
}

TEST_F(SettingsTest, DamagedOrForeignArchiveGivesAnEmptyOneThatIsReplacedAtTheEnd) {
  app_.Reset();
  struct Row {
    const char* what;
    std::string bytes;
  };
  const Row rows[] = {
      {"garbage", "this is no tree file at all"},
      {"truncated", std::string("Skarov\0\0", 8)},
      {"empty", ""},
  };
  for (const Row& r : rows) {
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
    WriteFile("vexa-env.dat", r.bytes);
    app_ = GetApplication();
    ASSERT_TRUE(app_) << r.what;
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "envarc"), 0) << r.what;
    app_->WriteSetting("after", "damage", r.what, kScopeArchive);
    app_.Reset();
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
    ASSERT_EQ(Moruna_Load_tpsss(nullptr, nullptr, "envarc", "vexa-env.dat", "env"), 1) << r.what;
    char value[32] = {};
    EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "envarc/after/damage", value, int32_t(sizeof value)), 1);
    EXPECT_STREQ(value, r.what);
  }
  // A tree file of another type is foreign too.
  Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "other"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "other/x", "y"), 1);
  ASSERT_EQ(Moruna_Save_tpsss(nullptr, nullptr, "other", "vexa-env.dat", "prj"), 1);
  Moruna_Remove_tpsi(nullptr, nullptr, "other", 1);
  app_ = GetApplication();
  ASSERT_TRUE(app_);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "envarc"), 0);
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
    bool writeReplaces;
    void (*make)(MorunaIterator* project);
  };
  const std::string tooLong(200, 'x');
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
         Moruna_MakeString_tpss(nullptr, nullptr, "target", "gone soon");
         Moruna_MakeLink_tpsps(nullptr, nullptr, "envarc/newprj/language", nullptr, "target");
         Moruna_Remove_tpsi(nullptr, nullptr, "target", 1);
       }},
      {"value too long", kScopeBoth, "newprj", "description", false,
       [](MorunaIterator*) {
         Moruna_MakeDirTree_tps(nullptr, nullptr, "envarc/newprj");
         Moruna_MakeString_tpss(nullptr, nullptr, "envarc/newprj/description", longValue.c_str());
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc/prj", 1);
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc/newprj", 1);
    Moruna_Remove_tpsi(project.get(), nullptr, "env", 1);
    r.make(project.get());
    ClearLines();
    std::string got;
    EXPECT_NO_THROW(got = Read(r.section, r.key, r.scope, "fallback"));
    EXPECT_EQ(got, "default|fallback");
    EXPECT_EQ(Warnings(), 1);
    ClearLines();
    EXPECT_NO_THROW(app_->WriteSetting(r.section, r.key, "fresh", r.scope));
    EXPECT_EQ(Warnings(), r.writeReplaces ? 1 : 0);
    EXPECT_EQ(Read(r.section, r.key, r.scope, "fallback"), "found|fresh");
  }
}

}  // namespace
