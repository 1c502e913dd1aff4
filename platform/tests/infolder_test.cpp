// infolder_test.cpp — whether a path is a folder or lies inside it, by identity: spelled directly,
// through drive letters, relatively and through symbolic links on either side; paths that do not
// exist yet by their nearest existing ancestor.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/lasterror.h"
#include "temp_folder.h"

namespace {

class InFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(temp_.Host("site").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(temp_.Host("site/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(temp_.Host("beside").c_str(), 0755), 0);
    std::ofstream(temp_.Host("site/page.html")) << "<p>x</p>\n";
    std::ofstream(temp_.Host("beside/page.html")) << "<p>y</p>\n";
    ASSERT_EQ(symlink(temp_.Host("site").c_str(), temp_.Host("link_to_site").c_str()), 0);
    // A link inside the site that leads out of it again.
    ASSERT_EQ(symlink("../beside", temp_.Host("site/out").c_str()), 0);
    // A link to the site's own parent.
    ASSERT_EQ(symlink("..", temp_.Host("site/up").c_str()), 0);
    setenv("VEXA_DRIVE_S", temp_.Host("site").c_str(), 1);
  }
  void TearDown() override { unsetenv("VEXA_DRIVE_S"); }

  TempFolder temp_;
};

TEST_F(InFolderTest, PathsInsideAndBesideTheFolder) {
  struct Row {
    const char* folder;
    const char* path;
    bool inside;
  };
  const Row rows[] = {
      // Spelled directly.
      {"t:\\site", "t:\\site", true},
      {"t:\\site", "t:\\site\\", true},
      {"t:\\site\\", "t:\\site", true},
      {"t:\\site", "t:\\site\\sub", true},
      {"t:\\site", "t:\\site\\page.html", true},
      {"t:\\site", "t:\\site\\new\\deeper\\still", true},
      {"t:\\site", "t:\\site\\sub\\..\\sub\\x", true},
      {"t:\\site", "t:\\beside", false},
      {"t:\\site", "t:\\beside\\new", false},
      {"t:\\site", "t:\\beside\\page.html", false},
      {"t:\\site", "t:\\sitex", false},
      {"t:\\site", "t:\\site\\..\\beside", false},
      {"t:\\site", "t:\\", false},
      {"t:\\site\\sub", "t:\\site", false},
      // Through a drive letter that maps into the site.
      {"t:\\site", "s:\\", true},
      {"t:\\site", "s:\\sub\\new", true},
      {"s:\\", "t:\\site\\sub", true},
      {"s:\\sub", "t:\\beside", false},
      // Through links on either side.
      {"t:\\site", "t:\\link_to_site\\new", true},
      {"t:\\link_to_site", "t:\\site\\sub", true},
      {"t:\\site", "t:\\site\\out", false},
      {"t:\\site", "t:\\site\\out\\new", false},
      {"t:\\site", "t:\\site\\up\\beside", false},
      {"t:\\site", "t:\\site\\up\\site\\sub", true},
      {"t:\\beside", "t:\\site\\out\\x", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Plat_IsInFolder(row.folder, row.path), row.inside) << row.folder << " / " << row.path;
  }
}

TEST_F(InFolderTest, RelativePathsAreTakenFromTheCurrentFolder) {
  char saved[4096] = {};
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(temp_.Host("site/sub").c_str()), 0);
  const bool here = Plat_IsInFolder("t:\\site", "new");
  const bool dot = Plat_IsInFolder("t:\\site", ".");
  const bool up = Plat_IsInFolder("t:\\site", "..\\..\\beside");
  const bool folderRelative = Plat_IsInFolder("..", "t:\\site\\sub\\x");
  const bool besideRelative = Plat_IsInFolder("..\\..\\beside", "t:\\site\\sub");
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_TRUE(here);
  EXPECT_TRUE(dot);
  EXPECT_FALSE(up);
  EXPECT_TRUE(folderRelative);
  EXPECT_FALSE(besideRelative);
}

TEST_F(InFolderTest, AFolderThatCannotBeExaminedProtectsNothing) {
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_IsInFolder("t:\\missing", "t:\\missing\\x"));
  EXPECT_EQ(Plat_GetLastError(), 2u);
  EXPECT_FALSE(Plat_IsInFolder(nullptr, "t:\\site"));
}

}  // namespace
