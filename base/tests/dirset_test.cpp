// dirset_test.cpp — directory sets: kinds, patterns, order, several folders, literal folders, failures.
#include "base/dirset.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/pool.h"
#include "support/temp_drive.h"

namespace {

using Listing = std::vector<std::pair<std::string, int32_t>>;

class DirSetTest : public testing::Test {
 protected:
  void SetUp() override {
    // The names cover the exclusions of the scan pattern, mixed case in name and extension, and
    // the pair "X.htm" and "x.htm", which needs a host file system that tells case apart.
    for (const char* name : {"a.dll", "B.dll", "C.DLL", "moruna1exp.dll", "markupdbexp.dll", "abexp.dll",
                             "readme.txt", "X.htm", "x.htm"}) {
      File(std::string("d/") + name);
    }
    Dir("d/plugins");
    // A folder with a file's extension: it matches "*.dll" as well, so only the kind bits can keep
    // it out of a file listing.
    Dir("d/Sub.dll");
    Dir("e");
    File("e/a.dll");
    File("e/aa.dll");
    Dir("empty");
  }
  // Tests that delete the set themselves must leave set_ null or pointing to a new set, or it
  // would be freed twice.
  void TearDown() override { DirSet_Delete(set_); }

  // create_directories returns false when the folder is already there, so each folder may be made
  // only once through this helper.
  void Dir(const std::string& name) { ASSERT_TRUE(std::filesystem::create_directories(drive_.Host(name))); }
  // An empty file, its folders made as needed.
  void File(const std::string& name) {
    std::filesystem::create_directories(drive_.Host(name).parent_path());
    drive_.Write(name, "");
    ASSERT_TRUE(std::filesystem::exists(drive_.Host(name))) << name;
  }

  // Walks the whole set forwards through the output record, checks that the backward walk is the
  // exact reverse and that the counts agree with what was walked.
  Listing Walk() {
    Listing forward;
    std::vector<DirSetEntry*> entries;
    DirEntry out{};
    // An arbitrary value that no call would write by chance, so a changed size word shows up
    // below.
    out.size = 4711;
    for (DirSetEntry* e = DirSet_Next(set_, nullptr, &out); e != nullptr; e = DirSet_Next(set_, e, &out)) {
      EXPECT_STREQ(out.name, e->key.name);
      forward.emplace_back(out.name, out.directory);
      entries.push_back(e);
    }
    EXPECT_EQ(out.size, 4711) << "the record's size word is the caller's";
    std::vector<DirSetEntry*> backward;
    for (DirSetEntry* e = DirSet_Prev(set_, nullptr); e != nullptr; e = DirSet_Prev(set_, e)) {
      // Inserting at the front turns the backward walk round again, so the two lists are equal
      // only if one walk is the exact reverse of the other. Comparing pointers also catches a
      // wrong entry with the right name.
      backward.insert(backward.begin(), e);
    }
    EXPECT_EQ(backward, entries);
    // The set keeps running counts of files and folders; they are recounted here from the entries
    // that were really walked.
    uint32_t directories = 0;
    for (const auto& [name, directory] : forward) directories += directory != 0 ? 1 : 0;
    EXPECT_EQ(set_->directories, directories);
    EXPECT_EQ(set_->files, forward.size() - directories);
    return forward;
  }

  // Without an entry, this gives the folder of the last successful fill.
  std::string FullPath(DirSetEntry* entry) {
    char buffer[300];
    EXPECT_TRUE(DirSet_FullPath(set_, entry, buffer, sizeof(buffer)));
    return buffer;
  }

  // Compares with exact case, unlike the pattern match, so "X.htm" and "x.htm" are found
  // separately. Returns null when the name is not in the set.
  DirSetEntry* Find(const char* name) {
    for (DirSetEntry* e = DirSet_Next(set_, nullptr, nullptr); e != nullptr; e = DirSet_Next(set_, e, nullptr)) {
      if (std::strcmp(e->key.name, name) == 0) return e;
    }
    return nullptr;
  }

  TempDrive drive_;
  // Created with the fixture, before SetUp runs, so each test starts with an empty set.
  DirSet* set_ = DirSet_Create();
};

struct FillRow {
  const char* pattern;
  uint32_t kinds;
  Listing expected;
};

// Everything in the folder d in the set's order. Case is ignored first, which puts "B.dll" behind
// "abexp.dll"; names that differ only in case follow their byte values, so "X.htm" comes before
// "x.htm".
const Listing kAllOfD = {{"a.dll", 0},           {"abexp.dll", 0},      {"B.dll", 0},  {"C.DLL", 0},
                         {"markupdbexp.dll", 0}, {"moruna1exp.dll", 0}, {"plugins", 1}, {"readme.txt", 0},
                         {"Sub.dll", 1},         {"X.htm", 0},          {"x.htm", 0}};

TEST_F(DirSetTest, FillsByKindAndPattern) {
  // In the scan pattern, the two characters in front of "exp" are tested one by one. "moruna1exp"
  // has a and 1 there and passes. "markupdbexp" has d and b and fails on both, while "abexp" has a
  // and b and fails on the second alone.
  const FillRow rows[] = {
      // A plain folder path lists everything, in any of its spellings.
      {"t:\\d", DIRSET_FILES | DIRSET_DIRECTORIES, kAllOfD},
      {"t:\\d\\", DIRSET_FILES | DIRSET_DIRECTORIES, kAllOfD},
      {"t:/d", DIRSET_FILES | DIRSET_DIRECTORIES, kAllOfD},
      // The plug-in scan pattern: "db" in front of "exp" is excluded, so is "ab".
      {"t:\\d\\*[!d][!b]exp.dll", DIRSET_FILES, {{"moruna1exp.dll", 0}}},
      // Matching ignores case; directories are kept only with bit 1, files only with bit 0.
      {"t:\\d\\*.DLL", DIRSET_FILES,
       {{"a.dll", 0}, {"abexp.dll", 0}, {"B.dll", 0}, {"C.DLL", 0}, {"markupdbexp.dll", 0}, {"moruna1exp.dll", 0}}},
      {"t:\\d\\*.dll", DIRSET_DIRECTORIES, {{"Sub.dll", 1}}},
      {"t:\\d\\*", DIRSET_DIRECTORIES, {{"plugins", 1}, {"Sub.dll", 1}}},
      {"t:\\d", 0, {}},
      // ';' separates alternatives, '?' is one character, '/' is a separator too.
      {"t:/d/?.dll;*.txt", DIRSET_FILES | DIRSET_DIRECTORIES,
       {{"a.dll", 0}, {"B.dll", 0}, {"C.DLL", 0}, {"readme.txt", 0}}},
      {"t:\\d\\[ab]*", DIRSET_FILES, {{"a.dll", 0}, {"abexp.dll", 0}, {"B.dll", 0}}},
      {"t:\\d\\nothing*", DIRSET_FILES | DIRSET_DIRECTORIES, {}},
      {"t:\\empty", DIRSET_FILES | DIRSET_DIRECTORIES, {}},
  };
  for (const FillRow& row : rows) {
    SCOPED_TRACE(row.pattern);
    // Fills add to what a set already holds, so each row needs a new one.
    DirSet_Delete(set_);
    set_ = DirSet_Create();
    ASSERT_NE(set_, nullptr);
    EXPECT_TRUE(DirSet_Fill(set_, row.pattern, row.kinds));
    EXPECT_EQ(Walk(), row.expected);
  }
}

TEST_F(DirSetTest, OrdersWithoutCaseAndKeepsCaseTwins) {
  File("t/C.DLL");
  File("t/a.dll");
  File("t/B.dll");
  File("t/\xC3\xA4pfel.htm");  // äpfel.htm on disk, 0xE4 inside
  File("t/\xC3\x84pfel.htm");  // Äpfel.htm on disk, 0xC4 inside
  File("t/Zebra");
  File("t/zebra");
  File("t/ZEBRA");
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\t", DIRSET_FILES));
  // The three spellings of zebra are equal without case, so their bytes decide: capitals have the
  // lower values and come first. The two umlaut names stand behind all ASCII names, 0xC4 before
  // 0xE4.
  const Listing expected = {{"a.dll", 0}, {"B.dll", 0}, {"C.DLL", 0},          {"ZEBRA", 0},
                            {"Zebra", 0}, {"zebra", 0}, {"\xC4pfel.htm", 0}, {"\xE4pfel.htm", 0}};
  EXPECT_EQ(Walk(), expected);
  EXPECT_EQ(set_->files, 8u);
}

TEST_F(DirSetTest, FullPathJoinsFolderAndName) {
  char buffer[64];
  EXPECT_FALSE(DirSet_FullPath(set_, nullptr, buffer, sizeof(buffer))) << "no folder before the first fill";

  ASSERT_TRUE(DirSet_Fill(set_, "t:\\d\\*[!d][!b]exp.dll", DIRSET_FILES));
  // The stored folder is the pattern's text up to and including its last separator.
  EXPECT_STREQ(set_->folder, "t:\\d\\");
  DirSetEntry* entry = DirSet_Next(set_, nullptr, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(FullPath(entry), "t:\\d\\moruna1exp.dll");
  EXPECT_EQ(FullPath(nullptr), "t:\\d\\");

  // Sizes around the limits: the folder must be shorter than size, the joined path must fit.
  const size_t full = std::strlen("t:\\d\\moruna1exp.dll");
  // The joined path has 19 characters, 5 of folder and 14 of name. A size of 20 leaves room for
  // the terminating zero, and 19 does not.
  EXPECT_TRUE(DirSet_FullPath(set_, entry, buffer, full + 1));
  EXPECT_STREQ(buffer, "t:\\d\\moruna1exp.dll");
  EXPECT_FALSE(DirSet_FullPath(set_, entry, buffer, full));
  EXPECT_FALSE(DirSet_FullPath(set_, entry, buffer, 5));  // "t:\d\" is 5 characters
  // The folder alone follows the same rule: 5 characters need a size of 6.
  EXPECT_TRUE(DirSet_FullPath(set_, nullptr, buffer, 6));
  EXPECT_FALSE(DirSet_FullPath(set_, nullptr, buffer, 5));

  // A folder without a trailing separator gets one '\' between folder and name.
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\e", DIRSET_FILES));
  EXPECT_EQ(FullPath(Find("aa.dll")), "t:\\e\\aa.dll");
  // The separator is added only when a name follows, so the folder alone comes back as it was
  // given.
  EXPECT_EQ(FullPath(nullptr), "t:\\e");
}

TEST_F(DirSetTest, SeveralFoldersKeepTheirOwnFolder) {
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\d\\*.dll", DIRSET_FILES));
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\e\\*.dll", DIRSET_FILES));
  // The same folder again adds nothing and counts nothing.
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\d", DIRSET_FILES));
  const Listing expected = {{"a.dll", 0},       {"aa.dll", 0},          {"abexp.dll", 0}, {"B.dll", 0},
                            {"C.DLL", 0},       {"markupdbexp.dll", 0}, {"moruna1exp.dll", 0},
                            {"readme.txt", 0},  {"X.htm", 0},           {"x.htm", 0}};
  EXPECT_EQ(Walk(), expected);
  // The first fill brings six files. The second adds only "aa.dll", since "a.dll" is already
  // there. The third brings the three names that do not end in .dll: 6 + 1 + 3 = 10.
  EXPECT_EQ(set_->files, 10u);
  // a.dll of the second folder is the same name: the entry of the first fill stays.
  EXPECT_EQ(FullPath(Find("a.dll")), "t:\\d\\a.dll");
  EXPECT_EQ(FullPath(Find("aa.dll")), "t:\\e\\aa.dll");
  // This entry came with the third fill, whose folder was given without a separator, while "a.dll"
  // above keeps the spelling of the first. Entries must therefore hold their own folder; the set's
  // folder changes with every successful fill.
  EXPECT_EQ(FullPath(Find("readme.txt")), "t:\\d\\readme.txt");
  EXPECT_STREQ(set_->folder, "t:\\d");
}

TEST_F(DirSetTest, LiteralFillTakesWildcardCharactersAsName) {
  File("old[1]/index.htm");
  Dir("old[1]/img");
  // A folder that the name "old[1]" matches when it is read as a pattern, since the brackets then
  // stand for the single character 1.
  File("old1/other.htm");
  File("odd;x/page.htm");

  // Through the pattern fill, "old[1]" is a pattern over t:\ and matches the folder old1.
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\old[1]", DIRSET_FILES | DIRSET_DIRECTORIES));
  EXPECT_EQ(Walk(), (Listing{{"old1", 1}}));

  // A new set, because the entry "old1" from the pattern fill would otherwise stay in the listing.
  DirSet_Delete(set_);
  set_ = DirSet_Create();
  ASSERT_TRUE(DirSet_FillLiteral(set_, "t:\\old[1]", DIRSET_FILES | DIRSET_DIRECTORIES));
  EXPECT_EQ(Walk(), (Listing{{"img", 1}, {"index.htm", 0}}));
  EXPECT_EQ(FullPath(Find("index.htm")), "t:\\old[1]\\index.htm");
  // In a pattern the semicolon would split this into two alternatives; here it is part of the
  // folder's name.
  ASSERT_TRUE(DirSet_FillLiteral(set_, "t:\\odd;x", DIRSET_FILES));
  EXPECT_EQ(FullPath(Find("page.htm")), "t:\\odd;x\\page.htm");
  // Both literal fills count together: "index.htm" and "page.htm" are the files, and "img" is the
  // folder.
  EXPECT_EQ(set_->files, 2u);
  EXPECT_EQ(set_->directories, 1u);
  EXPECT_FALSE(DirSet_FillLiteral(set_, "t:\\old[2]", DIRSET_FILES));
}

// What a site scan must tell apart: links, pipes and names the system cannot handle.
TEST_F(DirSetTest, FlagsLinksAndDevicesAndKeepsSkippedNames) {
  Dir("k/real");
  File("k/page.htm");
  std::filesystem::create_directory_symlink(drive_.Host("k/real"), drive_.Host("k/tolink"));
  std::filesystem::create_symlink(drive_.Host("k/page.htm"), drive_.Host("k/pagelink.htm"));
  // A pipe is neither a regular file nor a folder. Its .htm name makes it look like a page, so
  // only the flag tells a scan to treat it differently.
  ASSERT_EQ(mkfifo(drive_.Host("k/pipe.htm").c_str(), 0600), 0);
  drive_.Write("k/bad\\name.htm", "");
  // A lone 0xFF byte cannot occur in valid UTF-8, so this name has no form inside the program.
  const std::string invalidUtf8 = std::string("k/x") + static_cast<char>(0xff) + ".htm";
  drive_.Write(invalidUtf8, "");

  ASSERT_TRUE(DirSet_FillLiteral(set_, "t:\\k", DIRSET_FILES | DIRSET_DIRECTORIES));
  struct Row {
    const char* name;
    uint32_t flags;
  };
  // A link to a folder carries both flags: its target decides that it is a folder, and the link
  // itself is still marked. A caller that walks into folders can use this to avoid following links
  // in a circle.
  const Row rows[] = {{"page.htm", 0},
                      {"pagelink.htm", DIRSET_FLAG_LINK},
                      {"pipe.htm", DIRSET_FLAG_DEVICE},
                      {"real", DIRSET_FLAG_DIRECTORY},
                      {"tolink", DIRSET_FLAG_DIRECTORY | DIRSET_FLAG_LINK}};
  for (const Row& row : rows) {
    DirSetEntry* entry = Find(row.name);
    ASSERT_NE(entry, nullptr) << row.name;
    EXPECT_EQ(entry->key.flags, row.flags) << row.name;
  }
  // Five entries are in the set; the pipe is counted although it is no ordinary file. The two
  // unusable names are kept apart and do not enter these counts.
  EXPECT_EQ(set_->files + set_->directories, 5u);
  ASSERT_EQ(DirSet_SkippedCount(set_), 2u);
  EXPECT_STREQ(DirSet_SkippedName(set_, 0), "bad\\name.htm");
  // The name is kept with its original bytes; substr(2) takes off the "k/" in front of it.
  EXPECT_EQ(std::string(DirSet_SkippedName(set_, 1)), invalidUtf8.substr(2));
  // An index equal to the count is already past the end and gives null.
  EXPECT_EQ(DirSet_SkippedName(set_, 2), nullptr);
}

TEST_F(DirSetTest, MissingFolderLeavesTheSetUnchanged) {
  // The last pattern uses the file "a.dll" as if it were a folder, which must fail just like a
  // missing one.
  for (const char* pattern : {"t:\\missing\\*.dll", "t:\\missing", "t:\\d\\a.dll\\*"}) {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(DirSet_Fill(set_, pattern, DIRSET_FILES | DIRSET_DIRECTORIES));
    EXPECT_EQ(DirSet_Next(set_, nullptr, nullptr), nullptr);
    EXPECT_EQ(DirSet_Prev(set_, nullptr), nullptr);
    // The folder is stored only when a fill succeeds, so after failures alone it is still null.
    EXPECT_EQ(set_->folder, nullptr);
    EXPECT_EQ(set_->files, 0u);
  }
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\e", DIRSET_FILES));
  EXPECT_FALSE(DirSet_Fill(set_, "t:\\missing\\*", DIRSET_FILES));
  EXPECT_FALSE(DirSet_FillLiteral(set_, "t:\\missing", DIRSET_FILES));
  // The two failed fills must not replace the folder of the earlier successful one, nor its
  // entries.
  EXPECT_STREQ(set_->folder, "t:\\e");
  EXPECT_EQ(Walk(), (Listing{{"a.dll", 0}, {"aa.dll", 0}}));
}

TEST_F(DirSetTest, EmptyFolderPartMeansTheCurrentFolder) {
  std::filesystem::current_path(drive_.Host("e"));  // the drive restores the current folder
  ASSERT_TRUE(DirSet_Fill(set_, "a*.dll", DIRSET_FILES));
  EXPECT_EQ(Walk(), (Listing{{"a.dll", 0}, {"aa.dll", 0}}));
  // With no folder part there is nothing to put in front, so the path is the bare name and is
  // valid only while the current folder stays the same.
  EXPECT_EQ(FullPath(Find("aa.dll")), "aa.dll");
}

TEST_F(DirSetTest, NewEntryIsOutsideTheTree) {
  const DirSetKey key{DIRSET_FLAG_DIRECTORY, "folder"};
  DirSetEntry* entry = DirSet_NewEntry(set_, &key);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->key.name, "folder");
  EXPECT_NE(entry->key.name, key.name) << "the name is copied";
  EXPECT_EQ(entry->key.flags, DIRSET_FLAG_DIRECTORY);
  // The tree node points to the key inside the same entry, so an entry must not be moved or copied
  // to another place in memory.
  EXPECT_EQ(entry->node.key, &entry->key);
  EXPECT_EQ(entry->folder, nullptr);
  // Making an entry neither links nor counts it. That is left to whoever inserts it, so the walk
  // finds nothing and the counts stay at zero.
  EXPECT_EQ(DirSet_Next(set_, nullptr, nullptr), nullptr);
  EXPECT_EQ(set_->directories, 0u);
}

TEST_F(DirSetTest, DeleteFreesEverythingAtOnce) {
  // Enough long names for several puddles; the sanitizer reports anything the pool does not free.
  std::string expectedLast;
  for (int i = 0; i < 120; ++i) {
    // Every name has 105 characters, which makes about 12,600 bytes of names for 120 files.
    // Starting at 1000 keeps the numbers equally long, so text order is number order and the last
    // file made is also the last in the set.
    const std::string name = "f" + std::to_string(1000 + i) + std::string(100, 'n');
    File("many/" + name);
    expectedLast = name;
  }
  ASSERT_TRUE(DirSet_Fill(set_, "t:\\many", DIRSET_FILES));
  EXPECT_EQ(set_->files, 120u);
  EXPECT_EQ(DirSet_Prev(set_, nullptr)->key.name, expectedLast);
  int puddles = 0;
  // The list ends in a marker node whose succ is null; the loop stops there without counting it.
  for (ListNode* n = set_->pool->puddles.head; n->succ != nullptr; n = n->succ) ++puddles;
  EXPECT_GT(puddles, 1);
  DirSet_Delete(set_);
  // TearDown deletes set_ again, so it must not keep the freed pointer.
  set_ = nullptr;
  DirSet_Delete(nullptr);  // ignored
}

TEST_F(DirSetTest, AllocationFailuresAreReported) {
  for (int i = 0; i < 120; ++i) File("many/f" + std::to_string(1000 + i) + std::string(100, 'n'));
  bool succeeded = false;
  int createFailures = 0;
  int fillFailures = 0;
  // Each round lets a later allocation fail, so the failure moves from creating the set through
  // the steps of the fill, until a round gets through without one. The limit of 100 only ends the
  // loop if that never happens.
  for (int32_t n = 1; n < 100 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    Heap_SetFailCountdown(n);
    DirSet* set = DirSet_Create();
    if (set == nullptr) ++createFailures;
    if (set != nullptr) {
      succeeded = DirSet_Fill(set, "t:\\many\\*", DIRSET_FILES);
      if (!succeeded) ++fillFailures;
      // Whatever was added before a failure is a sound, ordered set.
      uint32_t walked = 0;
      // The empty string sorts before every real name, so the first entry needs no special case. A
      // plain byte comparison is enough here because the names differ only in their digits.
      const char* previous = "";
      for (DirSetEntry* e = DirSet_Next(set, nullptr, nullptr); e != nullptr; e = DirSet_Next(set, e, nullptr)) {
        EXPECT_LT(std::strcmp(previous, e->key.name), 0);
        previous = e->key.name;
        ++walked;
      }
      // The count must match after a fill that stopped halfway too, so an entry is counted only if
      // it was really inserted.
      EXPECT_EQ(set->files, walked);
      if (succeeded) {
        EXPECT_EQ(walked, 120u);
      }
    }
    // Switched off before anything else allocates, so that a countdown left over from this round
    // cannot hit later code.
    Heap_SetFailCountdown(0);
    DirSet_Delete(set);
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GT(createFailures, 0);
  // More than one failed fill shows that failures at different points of the fill were reached,
  // not just its first allocation.
  EXPECT_GT(fillFailures, 1) << "the pattern copy and later puddles fail in turn";
}

}  // namespace
