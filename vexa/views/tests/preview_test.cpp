// preview_test.cpp — tests of T_Preview: the page written below the preview folder in its
// sub-folder, published or not, and handed to the browser as a file:// address; the folder
// settings and their fall-backs; a preview folder in the site refused with nothing written; a
// failed sync shown to the user.
#include "views/preview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/project_client.h"
#include "platform/fault.h"
#include "support/workflow_fixture.h"
#include "win32/dialogs.h"
#include "win32/headless_shell.h"

namespace fs = std::filesystem;

namespace {

/// Sets an environment variable for the length of a scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name); old != nullptr) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class PreviewTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    browser_.emplace("BROWSER", "vexa-test-browser");
    WriteFile("site/index.html", "<html><body><p>Willkommen</p></body></html>\n");
    WriteFile("site/shop/rad.html", "<html><body><p>Fahrrad</p><p>Klingel</p></body></html>\n");
    ASSERT_EQ(ScanFolder("site"), 2);
    AddLanguages({"English"});
    ASSERT_EQ(Files(), (std::vector<std::string>{"index.html", "shop\\rad.html"}));
    Translate(1, 0, "English", "Bicycle", 1);
  }
  void TearDown() override {
    browser_.reset();
    WorkflowTest::TearDown();
  }

  /// Previews file n in English with the original language as fallback.
  bool Preview(int32_t n) {
    T_Preview preview;
    preview.Attach(app_.get());
    EXPECT_TRUE(preview.files().IsOpen());
    if (!preview.SelectFile(n)) return false;
    preview.writer().SetLanguage("English");
    preview.writer().SetFallbackFromOwner();
    return preview.Show();
  }
  std::string ReadHostFile(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  /// The address the last launch handed to the browser.
  static std::string LastAddress() {
    const int n = Headless_ShellLaunchCount();
    if (n < 1) return std::string();
    EXPECT_STREQ(Headless_ShellLaunchArg(n - 1, 0), "vexa-test-browser");
    const char* address = Headless_ShellLaunchArg(n - 1, 1);
    EXPECT_EQ(Headless_ShellLaunchArg(n - 1, 2), nullptr);
    return address != nullptr ? address : "";
  }
  static std::string Address(const fs::path& path) { return "file://" + path.string(); }
  void SetPublished(int32_t n, bool on) {
    T_ProjectFiles files;
    files.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(files.IsOpen());
    ASSERT_TRUE(files.BeginAt(n));
    ASSERT_TRUE(files.SetLanguage("English"));
    ASSERT_TRUE(files.SetPublishState(on));
  }

  std::optional<ScopedEnv> browser_;
};

TEST_F(PreviewTest, APageInASubFolderIsWrittenThereAndHandedToTheBrowser) {
  app_->WriteSetting("prj", "preview.dir", SystemPath("view").c_str(), kScopeBoth);
  BoxAnswerer boxes;
  const int before = Headless_ShellLaunchCount();
  ASSERT_TRUE(Preview(1));
  const fs::path page = Host("view/shop/rad.html");
  const std::string written = ReadHostFile(page);
  EXPECT_NE(written.find("<p>Bicycle</p>"), std::string::npos) << written;
  EXPECT_NE(written.find("<p>Klingel</p>"), std::string::npos) << written;  // the original as fallback
  ASSERT_EQ(Headless_ShellLaunchCount(), before + 1);
  EXPECT_EQ(LastAddress(), Address(page));
  EXPECT_TRUE(boxes.seen().empty());

  // A second preview of the same page replaces the file.
  Translate(1, 1, "English", "Bell", 1);
  ASSERT_TRUE(Preview(1));
  EXPECT_NE(ReadHostFile(page).find("<p>Bell</p>"), std::string::npos);
  EXPECT_EQ(Headless_ShellLaunchCount(), before + 2);
  EXPECT_EQ(LastAddress(), Address(page));
}

TEST_F(PreviewTest, APageNotPublishedInTheLanguageIsStillShown) {
  app_->WriteSetting("prj", "preview.dir", SystemPath("view").c_str(), kScopeBoth);
  SetPublished(1, false);
  ASSERT_TRUE(Preview(1));
  EXPECT_NE(ReadHostFile(Host("view/shop/rad.html")).find("<p>Bicycle</p>"), std::string::npos);
  EXPECT_EQ(LastAddress(), Address(Host("view/shop/rad.html")));
}

TEST_F(PreviewTest, TheFolderComesFromTheProjectThenTheArchiveThenTheWorkFolderThenTheDefault) {
  const ScopedEnv drive("VEXA_DRIVE_C", Host("drive-c").string());
  // Neither setting: the default folder below drive c:.
  ASSERT_TRUE(Preview(0));
  EXPECT_TRUE(fs::exists(Host("drive-c/tmp/vexa-view/index.html")));
  EXPECT_EQ(LastAddress(), Address(Host("drive-c/tmp/vexa-view/index.html")));
  // The work folder of the new-project page, written in the short drive form.
  app_->WriteSetting("newprj", "tmpdir", "/c/work", kScopeArchive);
  ASSERT_TRUE(Preview(0));
  EXPECT_EQ(LastAddress(), Address(Host("drive-c/work/index.html")));
  // "preview.dir" of the archive comes before it, and the project's before the archive's.
  app_->WriteSetting("prj", "preview.dir", SystemPath("archive-view").c_str(), kScopeArchive);
  ASSERT_TRUE(Preview(0));
  EXPECT_EQ(LastAddress(), Address(Host("archive-view/index.html")));
  app_->WriteSetting("prj", "preview.dir", SystemPath("project-view").c_str(), kScopeProject);
  ASSERT_TRUE(Preview(0));
  EXPECT_EQ(LastAddress(), Address(Host("project-view/index.html")));
}

TEST_F(PreviewTest, APreviewFolderInTheSiteIsRefusedWithNothingWritten) {
  fs::create_directory_symlink(Host("site"), Host("site-link"));
  for (const std::string& folder :
       {SystemPath("site"), SystemPath("site") + "\\preview", SystemPath("site-link") + "\\shop"}) {
    SCOPED_TRACE(folder);
    app_->WriteSetting("prj", "preview.dir", folder.c_str(), kScopeBoth);
    const std::string before = ReadHostFile(Host("site/shop/rad.html"));
    const int launches = Headless_ShellLaunchCount();
    BoxAnswerer boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(Preview(1));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "Ziel-Ordner\n\"" + folder + "\"\ndarf nicht im Ordner der Originaldateien liegen.");
    EXPECT_EQ(ReadHostFile(Host("site/shop/rad.html")), before);
    EXPECT_FALSE(fs::exists(Host("site/preview")));
    EXPECT_FALSE(fs::exists(Host("site/shop/shop")));
    EXPECT_EQ(Headless_ShellLaunchCount(), launches);
  }
}

TEST_F(PreviewTest, AFailedSyncIsShownAndNothingOpened) {
  app_->WriteSetting("prj", "preview.dir", SystemPath("view").c_str(), kScopeBoth);
  const int32_t syncs = Plat_CallCount(PlatCall::Fsync);
  ASSERT_TRUE(Preview(0));
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync) - syncs, 1);  // one sync for the page, none in the writer

  const int launches = Headless_ShellLaunchCount();
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  Plat_FailNth(PlatCall::Fsync, 1, PlatFault::Io);
  const bool shown = Preview(0);
  Plat_FaultReset();
  EXPECT_FALSE(shown);
  ASSERT_EQ(boxes.seen().size(), 1u);
  const std::string& text = boxes.seen()[0].text;
  EXPECT_EQ(text.substr(text.find(":\n\n")), ":\n\n\"" + SystemPath("view") + "\"");
  EXPECT_EQ(Headless_ShellLaunchCount(), launches);
}

TEST_F(PreviewTest, WithoutASelectedFileNothingIsWrittenOrShown) {
  app_->WriteSetting("prj", "preview.dir", SystemPath("view").c_str(), kScopeBoth);
  const int launches = Headless_ShellLaunchCount();
  T_Preview preview;
  preview.Attach(app_.get());
  EXPECT_FALSE(preview.SelectFile(5));
  EXPECT_FALSE(preview.Show());
  EXPECT_FALSE(fs::exists(Host("view")));
  EXPECT_EQ(Headless_ShellLaunchCount(), launches);
}

}  // namespace
