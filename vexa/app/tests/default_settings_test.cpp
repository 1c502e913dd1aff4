// default_settings_test.cpp — the defaults written at every start, and the four link commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "app/default_settings.h"
#include "support/app_fixture.h"
#include "win32/headless_shell.h"

namespace {

class DefaultSettingsTest : public AppTest {
 protected:
  static std::string Read(T_Application* app, const char* section, const char* key) {
    char buffer[128] = {};
    if (!app->ReadSetting(section, key, buffer, int32_t(sizeof buffer), nullptr, kScopeArchive)) return "<none>";
    return buffer;
  }
};

TEST_F(DefaultSettingsTest, EveryStartWritesTheSevenDefaultsAndKeepsTheRest) {
  {
    Owned<T_Application> app = GetApplication();
    ASSERT_TRUE(app);
    // What a user left from an earlier run: two of the defaults changed, other keys of their own.
    app->WriteSetting("writeprj", "path", "d:\\mine\\out", kScopeArchive);
    // Differs from the default "49", so the final read shows whether this value was replaced.
    app->WriteSetting("newprj", "code", "44", kScopeArchive);
    app->WriteSetting("prj", "path", "d:\\sites\\shop.prj", kScopeArchive);
    // Shares its section with a default but not its key, so it must survive: defaults replace
    // single keys, not whole sections.
    app->WriteSetting("writeprj", "language", "English", kScopeArchive);
  }
  ASSERT_TRUE(std::filesystem::exists(Host("vexa-env.dat")));
  {
    Owned<T_Application> app = GetApplication();
    ASSERT_TRUE(app);
    // Proves the user's path was really saved and loaded; otherwise the later check for the
    // default could pass with nothing to overwrite.
    EXPECT_EQ(Read(app.get(), "writeprj", "path"), "d:\\mine\\out");
    WriteDefaultSettings(app.get());
  }
  // Read back from the saved archive by a new application object.
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  EXPECT_EQ(Read(app.get(), "prj", "default.path"), "tutorial\\Sitorama.prj");
  EXPECT_EQ(Read(app.get(), "newprj", "tmpdir"), "c:\\Temp\\Vexa-view");
  EXPECT_EQ(Read(app.get(), "newprj", "path"), "tutorial\\Sitorama\\de");
  EXPECT_EQ(Read(app.get(), "writeprj", "path"), "c:\\Temp\\Vexa-Output");
  EXPECT_EQ(Read(app.get(), "exportprj", "path"), "c:\\Temp\\Vexa-Text\\");
  EXPECT_EQ(Read(app.get(), "newprj", "language"), "Deutsch");
  EXPECT_EQ(Read(app.get(), "newprj", "code"), "49");
  EXPECT_EQ(Read(app.get(), "prj", "path"), "d:\\sites\\shop.prj");
  EXPECT_EQ(Read(app.get(), "writeprj", "language"), "English");
}

TEST_F(DefaultSettingsTest, TheDefaultsGoToTheArchiveOnlyNotIntoAProject) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  // A scan result above 0 is required first, since a project-scope miss would mean little without
  // it.
  ASSERT_GT(ScanTutorial(app.get()), 0);
  WriteDefaultSettings(app.get());
  char buffer[64] = {};
  EXPECT_FALSE(app->ReadSetting("writeprj", "path", buffer, int32_t(sizeof buffer), nullptr, kScopeProject));
  // The same key is found here, so the miss above comes from the scope and not from a wrong name.
  EXPECT_TRUE(app->ReadSetting("writeprj", "path", buffer, int32_t(sizeof buffer), nullptr, kScopeArchive));
}

TEST_F(DefaultSettingsTest, LinkCommandsOpenTheirAddressesInTheDesktopsProgram) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  MailCommand(app.get());
  HomepageCommand(app.get());
  OnlineUpdateCommand(app.get());
  OnlineNewsCommand(app.get());
  // Stops the test on a wrong count, because the loops below read launches 0 to 3.
  ASSERT_EQ(Headless_ShellLaunchCount(), 4);
  const char* const expected[] = {"mailto:vexa@example.org", "https://www.example.org/vexa/",
                                  "https://www.example.org/vexa/update/", "https://www.example.org/vexa/news/"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(Headless_ShellLaunchArg(i, 1), nullptr);
    EXPECT_STREQ(Headless_ShellLaunchArg(i, 1), expected[i]);
    // The address must be the last argument: launch 0 is "xdg-open", then the mailto address, then
    // nothing.
    EXPECT_EQ(Headless_ShellLaunchArg(i, 2), nullptr);
  }
  // An address (not a file) goes to the desktop's opener, which picks the mail program or browser.
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(Headless_ShellLaunchArg(i, 0), "xdg-open");
}

}  // namespace
