// project_client_test.cpp — the project client over a scanned copy of the tutorial site.
#include "app/project_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/application.h"
#include "app/text.h"
#include "support/app_fixture.h"

namespace {

// Exercises the client objects that read and change a project's file records, against a project
// freshly scanned for each test. The fixture keeps the application and the number of scanned
// files, and the tests measure the record walk, positioning and reopening against that number. A
// file object has to be opened, by application or by project key, and then positioned on a record
// before its fields are read or set. The remaining tests cover how publish and hide flags combine
// across languages, what a failed or repeated open leaves behind, and the error texts.
class ProjectClientTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
    files_ = ScanTutorial(app_.get());
    ASSERT_GT(files_, 5);
  }
  // The application reference goes before the base class tears down the environment it came from.
  void TearDown() override {
    app_.Reset();
    AppTest::TearDown();
  }
  Owned<T_Application> app_;
  // Count returned by the scan; valid record positions run from 0 to files_ - 1.
  int32_t files_ = 0;
};

TEST_F(ProjectClientTest, WalksTheFileRecords) {
  T_ProjectFiles files;
  ASSERT_TRUE(files.Open(app_.get(), T_ProjectFiles::kRead).IsOpen());
  EXPECT_EQ(files.NumOf(), files_);
  std::set<std::string> ids;
  std::set<std::string> paths;
  int32_t walked = 0;
  for (bool more = files.Begin(); more; more = files.Next()) {
    char id[16] = {};
    char path[256] = {};
    ASSERT_TRUE(files.ReadID(id, int32_t(sizeof id)));
    ASSERT_TRUE(files.ReadString(path, int32_t(sizeof path)));
    EXPECT_EQ(std::strlen(id), 8u) << id;
    EXPECT_GT(files.ReadTime(), 0.0) << path;
    EXPECT_GE(files.IconIndex(), 0) << path;
    ids.insert(id);
    paths.insert(path);
    ++walked;
  }
  EXPECT_EQ(walked, files_);
  // A set drops duplicates, so equal sizes prove that no two records share an id.
  EXPECT_EQ(ids.size(), size_t(files_));
  EXPECT_TRUE(paths.count("index.html") == 1 || paths.count("index.htm") == 1);
  // Positioned by number and by id.
  ASSERT_TRUE(files.BeginAt(files_ - 1));
  char last[16] = {};
  ASSERT_TRUE(files.ReadID(last, int32_t(sizeof last)));
  // One past the last record: the position equal to the count must be refused.
  EXPECT_FALSE(files.BeginAt(files_));
  // Seeks by the id just read from the last record; reading it back must give the same id.
  ASSERT_TRUE(files.BeginName(last));
  char again[16] = {};
  ASSERT_TRUE(files.ReadID(again, int32_t(sizeof again)));
  EXPECT_STREQ(again, last);
  IteratorHolder store = files.AllocStoreIterator();
  EXPECT_NE(store.get(), nullptr);
  // Has the eight characters of a real id but matches no record, so the lookup itself must fail.
  EXPECT_FALSE(files.BeginName("99999999"));
  files.Close();
  EXPECT_FALSE(files.IsOpen());
  EXPECT_EQ(files.handle(), nullptr);
}

TEST_F(ProjectClientTest, PublishAndHideRules) {
  T_ProjectFiles files;
  ASSERT_TRUE(files.Open(app_.get(), T_ProjectFiles::kModify).IsOpen());
  ASSERT_TRUE(files.Begin());
  struct Row {
    bool originalPublish;
    bool destinationPublish;
    bool originalHide;
    bool destinationHide;
    bool published;
    bool hidden;
  };
  // Published needs both languages' flags, hidden needs only one. Row two (original false,
  // destination true) is therefore not published, while row five (original false, destination
  // true) is hidden. Row four is both at once: hiding does not cancel publishing.
  const Row rows[] = {
      {true, true, false, false, true, false},   {false, true, false, false, false, false},
      {true, false, false, false, false, false}, {true, true, true, false, true, true},
      {true, true, false, true, true, true},     {false, false, true, true, false, true},
  };
  for (const Row& r : rows) {
    // The setters take no language and act on the one selected last, so each SetLanguage must
    // precede its pair. All four flags are rewritten per row because every row reuses the same
    // record.
    ASSERT_TRUE(files.SetLanguage(nullptr));
    ASSERT_TRUE(files.SetPublishState(r.originalPublish));
    ASSERT_TRUE(files.SetHideState(r.originalHide));
    ASSERT_TRUE(files.SetLanguage("english"));
    ASSERT_TRUE(files.SetPublishState(r.destinationPublish));
    ASSERT_TRUE(files.SetHideState(r.destinationHide));
    // Reads English's own flag, not the combined result: in row two this is true although
    // IsPublishedIn is false.
    EXPECT_EQ(files.GetPublishState(), r.destinationPublish);
    EXPECT_EQ(files.IsPublishedIn("english"), r.published);
    EXPECT_EQ(files.IsHiddenIn("english"), r.hidden);
    // With no language named both reads are of the original language.
    EXPECT_EQ(files.IsHiddenIn(nullptr), r.originalHide);
  }
}

TEST_F(ProjectClientTest, OpeningRules) {
  T_ProjectFiles files;
  // Mode 2 makes no sequencer: closed, and the handle released.
  EXPECT_FALSE(files.Open(app_.get(), 2).IsOpen());
  EXPECT_EQ(files.handle(), nullptr);
  // A failed open drops the handle but leaves the object bound.
  EXPECT_TRUE(files.IsBound());
  // By key, and opened again over an open object.
  IteratorHolder key(app_->CurrentProject());
  ASSERT_TRUE(files.OpenByKey(key.get(), T_ProjectFiles::kRead).IsOpen());
  // No Close in between: the second open replaces the first and changes the mode from read to
  // modify.
  ASSERT_TRUE(files.OpenByKey(key.get(), T_ProjectFiles::kModify).IsOpen());
  EXPECT_EQ(files.NumOf(), files_);

  T_Project project;
  EXPECT_TRUE(project.Open(key.get()).IsOpen());
  EXPECT_EQ(project.LastError(), 0);
  project.Open(nullptr);  // releases the handle, keeps the library
  EXPECT_FALSE(project.IsOpen());
  EXPECT_TRUE(project.IsBound());
  // Without a project nothing opens.
  app_->CloseProject();
  // A fresh object is needed here, since the earlier ones are already bound and could not show
  // that this open binds nothing.
  T_ProjectFiles none;
  EXPECT_FALSE(none.Open(app_.get(), T_ProjectFiles::kRead).IsOpen());
  EXPECT_FALSE(none.IsBound());
}

TEST_F(ProjectClientTest, ErrorTexts) {
  struct Row {
    int32_t code;
    const char* text;
  };
  // Codes outside the table, here 9 and -1, share the text of code 1, while 0 gives an empty
  // string. The comparison is byte for byte, so spelling and encoding must match exactly.
  const Row rows[] = {
      {0, ""},
      {1, "unbekannte Fehlerursache"},
      {2, VEXA_TEXT("Methode wird nicht unterstützt")},
      {3, VEXA_TEXT("Puffergröße überschritten")},
      {4, "Datei oder Pfad nicht vorhanden"},
      {5, VEXA_TEXT("Datei kann nicht geöffnet werden")},
      {6, VEXA_TEXT("Fehler während dem Lesen")},
      {7, "Fehlefahtes Datenformat"},
      {8, VEXA_TEXT("Zugriff auf Datei nicht möglich")},
      {9, "unbekannte Fehlerursache"},
      {-1, "unbekannte Fehlerursache"},
  };
  for (const Row& r : rows) EXPECT_STREQ(T_Project::ErrorText(r.code), r.text) << r.code;
}

}  // namespace
