// icon_cache_test.cpp — the file-icon cache against data types whose icons come from the test
// library prjiconexp.so.
#include "icon_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/smallalloc.h"
#include "moruna.h"
#include "morunatandem.h"
#include "platform/hostpath.h"

namespace {

constexpr char kPageIcon[] = "projectkit test icon 1\n";
constexpr char kScriptIcon[] = "projectkit test icon 2\n";

class IconCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path;
    ASSERT_TRUE(Plat_FromHostPath(std::string(PRJICON_DIR) + "/prjiconexp.so", path));
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "plugins/object.prjicon"), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, "plugins/object.prjicon/category", nullptr, "object"), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, "plugins/object.prjicon/type", nullptr, "object.prjicon"),
              1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "plugins/object.prjicon/path", path.c_str()), 1);
    AddGroup("page", {"html", "htm"}, 1);
    AddGroup("script", {"phpscript"}, 2);
    AddGroup("broken", {"brk"}, 99);  // the library carries no icon 99

    small_ = SmallAlloc_Create(4096);
    ASSERT_NE(small_, nullptr);
    allocator_.set_small_alloc(small_);
    cache_ = new T_IconCache(&allocator_);
  }

  void TearDown() override {
    delete cache_;
    SmallAlloc_Delete(small_);
    // The last end of the plug-in use count forgets every record and unloads every library.
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    for (const char* root : {"plugins", "datatypes", "suffixes"}) Moruna_Remove_tpsi(nullptr, nullptr, root, 1);
  }

  // datatypes/<group> with its suffixes (each linked from suffixes/<suffix>) and the icon
  // number of the test library.
  static void AddGroup(const std::string& group, const std::vector<std::string>& suffixes, int32_t icon) {
    const std::string at = "datatypes/" + group;
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
    MorunaIterator* list = Moruna_AllocMakeAnonymous_tpsi(nullptr, nullptr, (at + "/suffix").c_str(), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "suffixes"), 1);
    MorunaIterator* target = Moruna_AllocIterator_tps(nullptr, nullptr, at.c_str());
    ASSERT_NE(target, nullptr);
    for (const std::string& suffix : suffixes) {
      EXPECT_EQ(Moruna_MakeTypeString_tpsys(list, nullptr, ".", nullptr, suffix.c_str()), 1);
      EXPECT_EQ(Moruna_MakeLink_tpstpsi(nullptr, nullptr, ("suffixes/" + suffix).c_str(), target, nullptr, nullptr, 1),
                1);
    }
    Moruna_Free_t(target);
    Moruna_Free_t(list);
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, (at + "/resource/icon").c_str()), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, (at + "/resource/icon/win.id").c_str(), icon), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/resource/icon/object").c_str(), nullptr,
                                          "object.prjicon"),
              1);
  }

  // The bytes of an icon, "" for none.
  static std::string Bytes(PlatIcon icon) {
    if (icon == nullptr) return "";
    return std::string(reinterpret_cast<const char*>(icon->data), icon->size);
  }

  SmallAlloc* small_ = nullptr;
  SmallAllocator allocator_;
  T_IconCache* cache_ = nullptr;
};

TEST_F(IconCacheTest, IndexesFollowTheOrderOfNewSuffixes) {
  struct Row {
    const char* path;
    int32_t index;
    const char* icon;  // bytes of the icon at that index
    int32_t count;     // entries afterwards
  };
  const Row rows[] = {
      {"readme", -1, "", 0},                        // no '.': no icon, no lookup
      {"notes.txt", -1, "", 0},                     // no data type
      {"bin\\tool.brk", -1, "", 0},                 // a data type whose icon cannot be loaded
      {"cgi\\run.phpscript", 0, kScriptIcon, 1},    // the first suffix with an icon gets 0
      {"index.HTML", 1, kPageIcon, 2},              // the next new one 1
      {"sub\\page.html", 1, kPageIcon, 2},          // case does not matter
      {"old.htm", 2, kPageIcon, 3},                 // another suffix of the same type: its own entry
      {"cgi\\x.PHPSCRIPT2", 0, kScriptIcon, 3},     // agrees in seven characters: the same entry
      {"v1.0\\readme", -1, "", 3},                  // the text after the last '.' is "0\readme"
      {"file.", -1, "", 3},                         // an empty suffix has no data type
  };
  for (const Row& row : rows) {
    EXPECT_EQ(cache_->IndexOfPath(row.path), row.index) << row.path;
    EXPECT_EQ(Bytes(cache_->IconAt(row.index)), row.icon) << row.path;
    EXPECT_EQ(cache_->Count(), row.count) << row.path;
  }
  // HTML and html share one entry and therefore one icon handle.
  EXPECT_EQ(cache_->IconAt(cache_->IndexOfPath("a.HTML")), cache_->IconAt(cache_->IndexOfPath("b.html")));
}

TEST_F(IconCacheTest, FindComparesSevenCharactersWithoutCase) {
  EXPECT_EQ(cache_->Find("html"), nullptr);
  const IconCacheEntry* added = cache_->Add("PhpScriptLong");  // no data type under that name
  EXPECT_EQ(added, nullptr);
  added = cache_->Add("PHPSCRIPT");
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->suffix, "PHPSCRI");  // kept as first asked for, cut to seven characters
  EXPECT_EQ(added->index, 0);
  EXPECT_EQ(Bytes(added->icon), kScriptIcon);
  EXPECT_EQ(cache_->Find("phpscri"), added);
  EXPECT_EQ(cache_->Find("phpscriptXYZ"), added);
  EXPECT_EQ(cache_->Find("phpscr"), nullptr);  // six characters are not seven
  EXPECT_EQ(cache_->Find(nullptr), nullptr);
  EXPECT_EQ(cache_->IconAt(1), nullptr);
  EXPECT_EQ(cache_->IconAt(-1), nullptr);
}

TEST_F(IconCacheTest, SuffixWithoutIconIsAskedAgain) {
  EXPECT_EQ(cache_->IndexOfPath("a.txt"), -1);
  EXPECT_EQ(cache_->Count(), 0);
  // Once the configuration knows the suffix, the next file with it gets an icon.
  AddGroup("text", {"txt"}, 2);
  EXPECT_EQ(cache_->IndexOfPath("b.txt"), 0);
  EXPECT_EQ(Bytes(cache_->IconAt(0)), kScriptIcon);
  EXPECT_EQ(cache_->Count(), 1);
}

// The cache lives as long as the project plug-in, which a host may keep set up across a cleanup of
// the plug-ins; the library that carried the icons is unloaded by that cleanup, so the cached
// icons must not point into it.
TEST_F(IconCacheTest, IconsOutliveTheLibraryThatCarriedThem) {
  ASSERT_EQ(cache_->IndexOfPath("run.phpscript"), 0);
  ASSERT_EQ(cache_->IndexOfPath("index.html"), 1);
  // The last end of the plug-in use count closes every record and unloads prjiconexp.so.
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  EXPECT_EQ(Bytes(cache_->IconAt(0)), kScriptIcon);
  EXPECT_EQ(Bytes(cache_->IconAt(1)), kPageIcon);
  ASSERT_NE(cache_->IconAt(1), nullptr);
  EXPECT_EQ(cache_->IconAt(1)->type, PLAT_RES_ICON);
  // Asked again after the cleanup, a known suffix keeps its index and a new one loads the
  // library afresh.
  EXPECT_EQ(cache_->IndexOfPath("other.HTML"), 1);
  EXPECT_EQ(cache_->IndexOfPath("old.htm"), 2);
  EXPECT_EQ(Bytes(cache_->IconAt(2)), kPageIcon);
}

}  // namespace
