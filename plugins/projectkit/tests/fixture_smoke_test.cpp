// fixture_smoke_test.cpp — the site fixture itself: the libraries it configures are there.
#include "support/project_site_fixture.h"

TEST_F(ProjectSiteTest, ConfiguresTheProjectAndTheStore) {
  ASSERT_NE(ProjectBase(), nullptr);
  ASSERT_NE(StoreBase(), nullptr);
  ASSERT_TRUE(MakeProject("p"));
  EXPECT_TRUE(std::filesystem::exists(site() / "index.html"));
  EXPECT_EQ(SitePath("index.html"), SitePath() + "\\index.html");
}
