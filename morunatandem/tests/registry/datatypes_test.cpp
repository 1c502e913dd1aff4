// datatypes_test.cpp — data-type groups: suffix lookup, category, suffix patterns and icons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "registry_fixture.h"

namespace {

// Each test starts from the same registry content: two types served by one library file, and the
// html and php groups laid over them, so the expected texts, suffix orders and icon numbers below
// all go back to SetUp.
class DataTypeTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    AddPlugin("object.reader.html", "tpreaderexp.so");
    AddPlugin("object.reader.php", "tpreaderexp.so");
    // The suffix order matters: the pattern test addresses these members by index, 0 for html, 1
    // for htm and 2 for shtml. The icon number goes in by pointer, so that a group without one can
    // pass null.
    AddGroup("html", "HyperText Markup Language", "object.reader.html", {"html", "htm", "shtml"}, &kHtmlIcon,
             "object.reader.html");
    AddGroup("php", "PHP Hypertext Preprocessor", "object.reader.php", {"php", "php3"}, &kPhpIcon,
             "object.reader.php");
    // This has to come last, because tests compare the protocol with an exact content or line
    // count, and lines from the set-up would be counted too.
    Protocol::Clear();
  }

  // The category of the group an iterator designates ("" when it has none).
  static std::string CategoryOf(MorunaIterator* t) {
    // The filler exposes a call that reports success without writing: the comparison would then
    // show "unchanged" instead of a category.
    char buffer[64] = "unchanged";
    if (Moruna_ReadDataTypeCategory_tsi(t, buffer, sizeof buffer) == 0) return "";
    return buffer;
  }

  static constexpr int32_t kHtmlIcon = 300;
  // This is 301 in decimal, the number that the icon test expects for php.
  static constexpr int32_t kPhpIcon = 0x12D;
};

TEST_F(DataTypeTest, SuffixKeysFindTheirGroup) {
  struct Row {
    const char* suffix;
    const char* category;  // null: no entry
  };
  // One leading dot is dropped and case is ignored, so ".Htm" finds htm, while "..html" still has
  // a dot left and finds nothing. A path such as "html/category" or an alternative such as
  // "htm|html" must not match either, although html alone does.
  const Row rows[] = {
      {"html", "HyperText Markup Language"},
      {"HTML", "HyperText Markup Language"},
      {".Htm", "HyperText Markup Language"},
      {".SHTML", "HyperText Markup Language"},
      {"php3", "PHP Hypertext Preprocessor"},
      {".Php", "PHP Hypertext Preprocessor"},
      {"..html", nullptr},
      {"txt", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"...", nullptr},
      {"html/category", nullptr},
      {"htm|html", nullptr},
      {nullptr, nullptr},
  };
  for (const Row& row : rows) {
    const char* label = row.suffix != nullptr ? row.suffix : "(null)";
    MorunaIterator* t = Moruna_AllocDataTypeIteratorFromSuffix_s(row.suffix);
    if (row.category == nullptr) {
      EXPECT_EQ(t, nullptr) << label;
    } else {
      ASSERT_NE(t, nullptr) << label;
      EXPECT_EQ(CategoryOf(t), row.category) << label;
    }
    // Rows without an entry pass null here, so the loop relies on the free call accepting it.
    Moruna_Free_t(t);
  }
  // Neither successful nor failed lookups may leave a protocol line.
  EXPECT_EQ(Protocol::Lines(), std::vector<std::string>{});
}

TEST_F(DataTypeTest, SuffixKeyFoldsLatin1CapitalsAndHoldsSeventyFiveCharacters) {
  const std::string longKey(75, 'x');
  AddGroup("long", "Long", nullptr, {longKey}, nullptr, nullptr);
  // The argument has 76 characters, but the dot does not count towards the 75 of the key.
  MorunaIterator* t = Moruna_AllocDataTypeIteratorFromSuffix_s(("." + std::string(75, 'X')).c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(CategoryOf(t), "Long");
  Moruna_Free_t(t);
  // A lookup that cut the key to 75 characters would find the "long" group here, so null shows
  // that an overlong key is refused and not shortened.
  EXPECT_EQ(Moruna_AllocDataTypeIteratorFromSuffix_s(std::string(76, 'x').c_str()), nullptr);
}

TEST_F(DataTypeTest, IteratorsOverTheRootsDoNotMakeThem) {
  MorunaIterator* html = Moruna_AllocDataTypeIterator_ps(nullptr, "html");
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(CategoryOf(html), "HyperText Markup Language");
  Moruna_Free_t(html);
  MorunaIterator* link = Moruna_AllocSuffixIterator_ps(nullptr, "php");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(CategoryOf(link), "PHP Hypertext Preprocessor");
  Moruna_Free_t(link);
  EXPECT_EQ(CategoryOf(nullptr), "");

  // The successful lookups had to come first, since removing both roots takes the groups and
  // suffix entries with them.
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "datatypes", 1), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "suffixes", 1), 1);
  EXPECT_EQ(Moruna_AllocDataTypeIterator_ps(nullptr, "html"), nullptr);
  EXPECT_EQ(Moruna_AllocDataTypeIterator_ps(nullptr, nullptr), nullptr);
  EXPECT_EQ(Moruna_AllocSuffixIterator_ps(nullptr, nullptr), nullptr);
  EXPECT_EQ(Moruna_AllocDataTypeIteratorFromSuffix_s("html"), nullptr);
  // The failed calls above must not have created the roots they looked for.
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "datatypes"), 0);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "suffixes"), 0);
}

TEST_F(DataTypeTest, SuffixPatternJoinsTheChosenMembers) {
  struct Row {
    int32_t first;
    int32_t count;
    const char* format;
    int32_t size;
    int32_t result;
    const char* out;
  };
  // A count of -1 means up to the last member, and a null format joins the bare suffixes. The
  // start must name an existing member even for a count of 0: {0, 0} succeeds with an empty text,
  // {3, 0} fails. A range that runs past the end, such as {0, 4} over three members, fails before
  // anything is written. For the sizes, "*.html;" and "*.htm;" take 7 + 6 characters plus the
  // terminator, so 14 bytes suffice and 13 do not.
  const Row rows[] = {
      {0, -1, "*.%s;", 256, 1, "*.html;*.htm;*.shtml;"},
      {1, -1, "*.%s;", 256, 1, "*.htm;*.shtml;"},
      {2, 1, "*.%s;", 256, 1, "*.shtml;"},
      {0, 3, nullptr, 256, 1, "htmlhtmshtml"},
      {0, 0, "*.%s;", 256, 1, ""},
      {3, -1, "*.%s;", 256, 0, ""},
      {3, 0, "*.%s;", 256, 0, ""},
      {0, 4, "*.%s;", 256, 0, ""},
      {2, 2, "*.%s;", 256, 0, ""},
      {-1, 1, "*.%s;", 256, 0, ""},
      {0, -2, "*.%s;", 256, 0, ""},
      // The piece must be shorter than the room left: the first fits into 8 bytes, not into 7.
      {0, 1, "*.%s;", 8, 1, "*.html;"},
      {0, 1, "*.%s;", 7, 0, ""},
      // The second piece does not fit: what was written stays.
      {0, -1, "*.%s;", 10, 0, "*.html;"},
      {0, 2, "*.%s;", 14, 1, "*.html;*.htm;"},
      {0, 2, "*.%s;", 13, 0, "*.html;"},
  };
  MorunaIterator* html = Moruna_AllocDataTypeIterator_ps(nullptr, "html");
  ASSERT_NE(html, nullptr);
  for (const Row& row : rows) {
    char out[256];
    // With the buffer full of '#', an expected empty text proves that the call wrote the
    // terminator itself, also when it failed.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(Moruna_ReadDataTypeSuffixPattern_tsiiis(html, out, row.size, row.first, row.count, row.format),
              row.result)
        << row.first << "/" << row.count << "/" << row.size;
    EXPECT_STREQ(out, row.out) << row.first << "/" << row.count << "/" << row.size;
  }
  // Members that are not there.
  char out[64] = "#";
  // A size of 0 leaves no room even for a terminator, so the buffer must stay untouched.
  EXPECT_EQ(Moruna_ReadDataTypeSuffixPattern_tsiiis(html, out, 0, 0, -1, nullptr), 0);
  EXPECT_EQ(out[0], '#');
  Moruna_Free_t(html);
  AddGroup("bare", "Bare", nullptr, {}, nullptr, nullptr);
  MorunaIterator* bare = Moruna_AllocDataTypeIterator_ps(nullptr, "bare");
  ASSERT_NE(bare, nullptr);
  // In a group without suffixes index 0 is already past the end, so the call fails, yet it still
  // empties the buffer.
  EXPECT_EQ(Moruna_ReadDataTypeSuffixPattern_tsiiis(bare, out, sizeof out, 0, -1, nullptr), 0);
  EXPECT_STREQ(out, "");
  Moruna_Free_t(bare);
}

// The icon's number and bytes as the reader's file carries them.
void ExpectIcon(MorunaIconResource* e, uint32_t number, const char* bytes) {
  // A failed ASSERT leaves just this helper; the calling test carries on with its next statement.
  ASSERT_NE(e, nullptr);
  const PlatResourceEntry* icon = Moruna_HIcon_e(e);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->type, static_cast<uint32_t>(PLAT_RES_ICON));
  EXPECT_EQ(icon->number, number);
  // The comparison covers the full stored size, so the newline at the end of the expected text is
  // part of the icon's data.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(icon->data), icon->size), bytes);
}

TEST_F(DataTypeTest, IconsComeFromTheGroupsLibrary) {
  MorunaIconResource* html = Moruna_AllocIconResource_tps(nullptr, nullptr, "html");
  ExpectIcon(html, 300, "tpreader icon 300\n");
  MorunaIconResource* php = Moruna_AllocIconResourceFromSuffix_s(".PHP3");
  ExpectIcon(php, 301, "tpreader icon 301\n");
  // Loading the icon opened the library that carries it.
  MorunaLibrary* reader = Moruna_OpenLibrary_ys(nullptr, "object.reader.html");
  ASSERT_NE(reader, nullptr);
  // Two icon loads and one explicit open together account for exactly two lines since the set-up
  // cleared the protocol.
  EXPECT_EQ(Protocol::Lines().size(), 2u);

  MorunaIterator* groups = Moruna_AllocDataTypeIterator_ps(nullptr, nullptr);
  MorunaIconResource* byIterator = Moruna_AllocIconResource_tps(groups, nullptr, "html");
  // The iterator is freed before the icon is examined, so the resource must not depend on it.
  Moruna_Free_t(groups);
  ExpectIcon(byIterator, 300, "tpreader icon 300\n");
  // Pointer equality is intended: two separate loads of one icon must lead to the same entry.
  EXPECT_EQ(Moruna_HIcon_e(byIterator), Moruna_HIcon_e(html));

  MorunaIconResource* copy = Moruna_Clone_e(html);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, html);
  // Freeing the original first shows that the clone keeps the icon usable on its own.
  Moruna_Free_e(html);
  ExpectIcon(copy, 300, "tpreader icon 300\n");
  Moruna_Free_e(copy);
  Moruna_Free_e(php);
  Moruna_Free_e(byIterator);
  Moruna_Free_e(nullptr);
  EXPECT_EQ(Moruna_Clone_e(nullptr), nullptr);
  EXPECT_EQ(Moruna_HIcon_e(nullptr), nullptr);
}

TEST_F(DataTypeTest, IconlessGroupsGiveNull) {
  const int32_t missingNumber = 999;
  // Each of these groups breaks the way to an icon at a different point: no number, no object, an
  // object that the set-up never registered, a number the library does not carry, or neither
  // number nor object. The "nolib" group uses the valid number 300, so its failure comes from the
  // object.
  AddGroup("noid", "No id", nullptr, {"noid"}, nullptr, "object.reader.html");
  AddGroup("noobject", "No object", nullptr, {}, &missingNumber, nullptr);
  AddGroup("nolib", "No library", nullptr, {}, &kHtmlIcon, "object.none");
  AddGroup("nonumber", "No such icon", nullptr, {}, &missingNumber, "object.reader.html");
  AddGroup("noicon", "No icon", nullptr, {"noicon"}, nullptr, nullptr);
  for (const char* group : {"noid", "noobject", "nolib", "nonumber", "noicon", "nosuchgroup"}) {
    EXPECT_EQ(Moruna_AllocIconResource_tps(nullptr, nullptr, group), nullptr) << group;
  }
  // Here the suffix does lead to a group, but that group has no icon; "txt" already fails at the
  // suffix.
  EXPECT_EQ(Moruna_AllocIconResourceFromSuffix_s("noicon"), nullptr);
  EXPECT_EQ(Moruna_AllocIconResourceFromSuffix_s("txt"), nullptr);
  EXPECT_EQ(Moruna_AllocIconResourceFromSuffix_s(nullptr), nullptr);
}

}  // namespace
