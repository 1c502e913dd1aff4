// fonts_test.cpp — MorunaConf_Fonts_v: which plug-ins it loads, the folders it hands them, which
// fonts it records and how, and the protocol lines of every failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/module.h"
#include "support/setup_fixture.h"

namespace {

// Tests that read the plug-in's hooks call RegisterFontPlugin first: SearchPaths and LiveObjects
// look up their exports through held_, which is null until then.
class FontsTest : public SetupTest {
 protected:
  void TearDown() override {
    if (held_ != nullptr) Plat_FreeLibrary(held_);
    SetupTest::TearDown();
  }

  // Registers the test font plug-in through a scan, keeps it loaded so that its hooks can be
  // read afterwards, and returns its path.
  std::string RegisterFontPlugin() {
    const std::string path = Install("asfontexp");
    // Loaded before anything else uses the file, so the plug-in's object counter and folder text
    // survive after MorunaConf_Fonts_v lets go of its own load.
    held_ = Plat_LoadLibrary(path.c_str());
    EXPECT_NE(held_, nullptr) << Plat_LoadErrorText();
    // The two characters before "exp" must not be 'd' and 'b' in those places; asfontexp.so has
    // 'n' and 't' there, so it matches.
    EXPECT_EQ(MorunaConf_Engines_s((Folder() + "\\*[!d][!b]exp.so").c_str()), 1);
    // Drops the scan's lines, so later comparisons see only what MorunaConf_Fonts_v writes.
    TakeProtocol();
    return path;
  }

  std::string SearchPaths() const {
    auto read = reinterpret_cast<int32_t (*)(char*, int32_t)>(Plat_GetProcAddress(held_, "AsFont_SearchPaths"));
    char text[256] = {};
    if (read != nullptr) read(text, sizeof(text));
    return text;
  }
  // A missing export gives -1, not 0, so a check for no live objects cannot pass by accident.
  int32_t LiveObjects() const {
    auto live = reinterpret_cast<int32_t (*)()>(Plat_GetProcAddress(held_, "AsFont_LiveObjects"));
    return live != nullptr ? live() : -1;
  }

  PlatModule held_ = nullptr;
};

// NoZero opens but has no glyph for '0', and Gamma does not open; both end in the same kind of
// line, in the order of the plug-in's font table.
const char kSkipped[] =
    "warn<autoconf>: Wrong Font \"asvector\" \"\\fonts\\nozero.fnt\", skiped\n"
    "warn<autoconf>: Wrong Font \"asbitmap\" \"\\fonts\\gamma.fnt\", skiped\n";

TEST_F(FontsTest, WithoutFontEnginesNothingIsLoaded) {
  EXPECT_EQ(MorunaConf_Fonts_v(), 0);
  EXPECT_EQ(TakeProtocol(), "");
  EXPECT_FALSE(Exists("fonts"));
}

TEST_F(FontsTest, RecordsTheUsableFontsOfAPlugin) {
  const std::string path = RegisterFontPlugin();
  ExpectNodes({{"plugins/font.asfont/path", "string", "asfontexp.so"},
               {"engines/font/asfont", "type", "font.asfont"}});

  // The bare name stored by the scan is looked for in the installation folder only.
  EXPECT_EQ(MorunaConf_Fonts_v(), 1);
  EXPECT_EQ(TakeProtocol(), "error<autoconf>: Cannot Load Font-Library \"asfontexp.so\"\n");
  EXPECT_FALSE(Exists("fonts"));

  // Replaces the bare file name with the full path, so that the next run can load the plug-in.
  ASSERT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, "plugins/font.asfont/path", path.c_str(), -1), 1);
  EXPECT_EQ(MorunaConf_Fonts_v(), 1);
  // No path/fonts/list exists here, so a warning and an empty line stand where the folder line
  // would be; the fonts are still scanned.
  EXPECT_EQ(TakeProtocol(), std::string("warn<autoconf>: Cannot found moruna path-iterator \"fonts/list\"\n"
                                        "\n") +
                                kSkipped);
  ExpectNodes({
      // cut at the comma; the full name kept
      {"fonts/group/asfont/Alpha Sans", "dir", nullptr},
      {"fonts/group/asfont/Alpha Sans/category", "string", "asfont"},
      {"fonts/group/asfont/Alpha Sans/type", "string", "asvector"},
      {"fonts/group/asfont/Alpha Sans/open", "string", "\\fonts\\alpha.fnt"},
      {"fonts/group/asfont/Alpha Sans/name", "string", "Alpha Sans, Bold"},
      // cut at the colon
      {"fonts/group/asfont/Beta/name", "string", "Beta:Italic"},
      {"fonts/group/asfont/Beta/type", "string", "asbitmap"},
      {"fonts/list/asfont.Alpha Sans", "link", "/fonts/group/asfont/Alpha Sans"},
      {"fonts/list/asfont.Beta", "link", "/fonts/group/asfont/Beta"},
  });
  EXPECT_EQ(Members("fonts/group/asfont"), 2);
  EXPECT_EQ(Members("fonts/list"), 2);
  char text[64] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "fonts/list/asfont.Beta/open", text, sizeof(text)), 1);
  EXPECT_STREQ(text, "\\fonts\\beta.fnt");
  // NoZero is rejected only after its handle was created, so this also covers freeing on the
  // reject path.
  EXPECT_EQ(LiveObjects(), 0) << "every scan list, handle and glyph is deleted";
  EXPECT_EQ(SearchPaths(), "");
}

TEST_F(FontsTest, HandsTheListedFoldersToThePlugin) {
  const std::string path = RegisterFontPlugin();
  ASSERT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, "plugins/font.asfont/path", path.c_str(), -1), 1);
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "path/fonts/list"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "path/fonts/list/first", "\\fonts\\a"), 1);
  // The space shows that a folder is passed on whole; the hook separates folders with ';'.
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "path/fonts/list/second", "\\fonts\\b c"), 1);

  EXPECT_EQ(MorunaConf_Fonts_v(), 1);
  EXPECT_EQ(TakeProtocol(), WithPath("FontEngine for $P: \"\\fonts\\a\" \"\\fonts\\b c\" \n", path) + kSkipped);
  EXPECT_EQ(SearchPaths(), "\\fonts\\a;\\fonts\\b c;");
  // The plug-in only records folders and offers the same four fonts regardless, so two usable ones
  // remain.
  EXPECT_EQ(Members("fonts/list"), 2);
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(FontsTest, ReportsEngineEntriesThatNameNoUsablePlugin) {
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "engines/font"), 1);
  // This node exists, so "nodot" is refused for its missing dot and not for a failed lookup.
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "plugins/nodot"), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, "engines/font/a", nullptr, "nodot"), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, "engines/font/b", nullptr, "font.missing"), 1);

  // The result is 1 although both entries fail; 0 is expected only when there are no font engines
  // at all.
  EXPECT_EQ(MorunaConf_Fonts_v(), 1);
  EXPECT_EQ(TakeProtocol(),
            "error<autoconf>: Wrong Font-Name \"nodot\": format -> 'font.xxx'\n"
            "error<autoconf>: Cannot found Font-Plugin \"font.missing\"\n");
  EXPECT_FALSE(Exists("fonts/group"));
}

}  // namespace
