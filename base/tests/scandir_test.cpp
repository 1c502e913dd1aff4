// scandir_test.cpp — folder scanners and scan stacks: entries, patterns, buffers, cached entry
// data, stack errors and a recursive walk over a temporary tree.
#include "base/scandir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/file.h"
#include "platform/fault.h"
#include "support/temp_drive.h"

using scandir_ns::scandir_error_type;

namespace {

// Sums the counters of every call kind. Tests take the sum before and after a step; equal sums
// mean that the step made no counted platform call.
int32_t AllCalls() {
  int32_t total = 0;
  for (int32_t k = 0; k < PLAT_CALL_KINDS; ++k) total += Plat_CallCount(static_cast<PlatCall>(k));
  return total;
}

// Runs f and returns the scanner error it raised, or 0 when it raised none.
template <class F>
int32_t ErrorOf(F f) {
  // Only scandir_error_type is caught. Any other exception leaves the helper and fails the test,
  // so it cannot pass for a scanner error.
  try {
    f();
  } catch (scandir_error_type error) {
    return static_cast<int32_t>(error);
  }
  return 0;
}

using Entries = std::vector<std::pair<std::string, bool>>;

// Walks a source from its first entry to its end and keeps the order, so comparing the result also
// checks the sequence. The name and the folder flag belong to the current entry and must be read
// before the loop step calls Next.
Entries Collect(ScanSource* source) {
  Entries entries;
  for (bool more = source->First(); more; more = source->Next()) {
    char name[256];
    source->GetName(name, sizeof name);
    entries.emplace_back(name, source->IsDirectory());
  }
  return entries;
}

class ScanDirTest : public testing::Test {
 protected:
  // Dates are expected in local time, so the zone is fixed to UTC to make them independent of the
  // machine. The old value is copied into a string because the pointer from getenv may not survive
  // setenv.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) savedTz_ = tz;
    setenv("TZ", "UTC", 1);
    drive_.Write("a.txt", "hello");
    drive_.Write("b.htm", "<p>");
    std::filesystem::create_directory(drive_.Host("empty"));
    std::filesystem::create_directory(drive_.Host("sub"));
    drive_.Write("sub/c.txt", "");
    std::filesystem::create_directory(drive_.Host("sub/deep"));
    drive_.Write("sub/deep/d.txt", "dd");
    Plat_FaultReset();
  }
  void TearDown() override {
    Plat_FaultReset();
    // An unset TZ and an empty one are different states, so the flag decides between restoring the
    // text and removing the variable.
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
  }

  TempDrive drive_;
  bool hadTz_ = false;
  std::string savedTz_;
};

TEST_F(ScanDirTest, ListsEveryEntryInOrderWithFolderFlags) {
  // Created with a forward slash on purpose: GetPath below must return the backslash form.
  Owned<ScanSource> scanner = DirScanner::Create("t:/");
  EXPECT_EQ(Collect(scanner.get()),
            (Entries{{"a.txt", false}, {"b.htm", false}, {"empty", true}, {"sub", true}}));
  char path[16];
  scanner->GetPath(path, sizeof path);
  EXPECT_STREQ(path, "t:\\") << "the folder is kept in Windows form";
}

TEST_F(ScanDirTest, EachPatternTestsOnlyItsOwnKindOfEntry) {
  struct Row {
    const char* filePattern;
    const char* folderPattern;
    Entries expected;
  };
  // A null or empty pattern accepts everything of its kind. Semicolons separate alternatives and
  // case is ignored: "*.HTM;*.gif" keeps b.htm and drops a.txt. The folder pattern "zzz" removes
  // both folders but leaves the files alone.
  const Row rows[] = {
      {nullptr, nullptr, {{"a.txt", false}, {"b.htm", false}, {"empty", true}, {"sub", true}}},
      {"*.txt", nullptr, {{"a.txt", false}, {"empty", true}, {"sub", true}}},
      {nullptr, "s*", {{"a.txt", false}, {"b.htm", false}, {"sub", true}}},
      {"", "zzz", {{"a.txt", false}, {"b.htm", false}}},
      {"*.HTM;*.gif", "*", {{"b.htm", false}, {"empty", true}, {"sub", true}}},
      {"none", "none", {}},
  };
  for (const Row& row : rows) {
    // The patterns go straight to the constructor here. The owner on the next line takes over the
    // raw pointer and releases the scanner at the end of each turn.
    DirScanner* scanner = DefaultAllocator->New<DirScanner>("t:\\", row.filePattern, row.folderPattern);
    Owned<ScanSource> owner(scanner);
    EXPECT_EQ(Collect(scanner), row.expected)
        << (row.filePattern ? row.filePattern : "(null)") << " / " << (row.folderPattern ? row.folderPattern : "(null)");
  }
}

TEST_F(ScanDirTest, EmptyOrMissingFolderHasNoFirstEntry) {
  // The temporary owner lives until the end of the full expression, so the scanner still exists
  // while First runs.
  EXPECT_FALSE(DirScanner::Create("t:\\empty")->First());
  EXPECT_FALSE(DirScanner::Create("t:\\missing")->First());
  Owned<ScanSource> missing = DirScanner::Create("t:\\missing");
  EXPECT_FALSE(missing->Next()) << "Next before First has no entry";
}

TEST_F(ScanDirTest, NextAfterTheEndStaysFalseWithoutSystemCalls) {
  // This folder holds c.txt and deep: First and one Next use them up, and the second Next reports
  // the end.
  Owned<ScanSource> scanner = DirScanner::Create("t:\\sub");
  ASSERT_TRUE(scanner->First());
  ASSERT_TRUE(scanner->Next());
  ASSERT_FALSE(scanner->Next());
  // Counting starts only after the end was reached, so whatever that last step cost does not
  // matter.
  int32_t before = AllCalls();
  EXPECT_FALSE(scanner->Next());
  EXPECT_FALSE(scanner->Next());
  EXPECT_EQ(AllCalls(), before);
}

TEST_F(ScanDirTest, FirstAgainStartsOver) {
  Owned<ScanSource> scanner = DirScanner::Create("t:\\sub");
  ASSERT_TRUE(scanner->First());
  ASSERT_TRUE(scanner->Next());
  // The scanner stands on deep at this point; First has to bring it back to c.txt.
  ASSERT_TRUE(scanner->First());
  char name[16];
  scanner->GetName(name, sizeof name);
  EXPECT_STREQ(name, "c.txt");
}

TEST_F(ScanDirTest, TextsMustFitTheBufferWithTheirTerminator) {
  Owned<ScanSource> scanner = DirScanner::Create("t:\\sub");
  ASSERT_TRUE(scanner->First());  // c.txt: 5 characters; t:\sub: 6; t:\sub\c.txt: 12
  char buffer[32];
  struct Row {
    int which;  // 0 name, 1 path, 2 full path
    size_t size;
    int32_t error;
    const char* text;
  };
  // The size includes the terminator: c.txt needs 5 + 1 = 6 bytes, so 6 works and 5 raises error
  // 3. For the full path, 12 is one byte short, 4 does not even hold the folder, and 0 has no room
  // for a terminator.
  const Row rows[] = {
      {0, 6, 0, "c.txt"}, {0, 5, 3, nullptr}, {0, 0, 3, nullptr},
      {1, 7, 0, "t:\\sub"}, {1, 6, 3, nullptr},
      {2, 13, 0, "t:\\sub\\c.txt"}, {2, 12, 3, nullptr}, {2, 4, 3, nullptr}, {2, 0, 3, nullptr},
  };
  for (const Row& row : rows) {
    int32_t error = ErrorOf([&] {
      switch (row.which) {
        case 0: scanner->GetName(buffer, row.size); break;
        case 1: scanner->GetPath(buffer, row.size); break;
        default: scanner->GetFullPath(buffer, row.size); break;
      }
    });
    EXPECT_EQ(error, row.error) << row.which << " size " << row.size;
    // Rows that expect an error have no text, because the buffer contents are not checked after a
    // failure.
    if (row.text != nullptr) {
      EXPECT_STREQ(buffer, row.text);
    }
  }
}

TEST_F(ScanDirTest, EntryDataIsReadOncePerEntry) {
  Owned<ScanSource> scanner = DirScanner::Create("t:\\");
  ASSERT_TRUE(scanner->First());  // a.txt
  // Only Open calls are counted: the two size queries below may raise the count by exactly one, so
  // the second is answered from the cached value.
  int32_t before = Plat_CallCount(PlatCall::Open);
  EXPECT_EQ(ScanSource_GetSize(scanner.get()), 5u);
  EXPECT_EQ(ScanSource_GetSize(scanner.get()), 5u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Open) - before, 1);

  int32_t calls = AllCalls();
  EXPECT_EQ(ScanSource_GetAttributes(scanner.get()), SCAN_ATTR_ARCHIVE | SCAN_ATTR_WRITABLE);
  int32_t once = AllCalls() - calls;
  EXPECT_GT(once, 0);
  EXPECT_EQ(ScanSource_GetAttributes(scanner.get()), SCAN_ATTR_ARCHIVE | SCAN_ATTR_WRITABLE);
  // The first query may read the entry and therefore runs before the counter is taken. The second
  // must return the same date without a platform call.
  double date = scanner->GetDate();
  calls = AllCalls();
  EXPECT_EQ(scanner->GetDate(), date);
  EXPECT_EQ(AllCalls(), calls);

  // The next entry has its own values.
  ASSERT_TRUE(scanner->Next());  // b.htm
  EXPECT_EQ(scanner->GetSize(), 3u);
}

TEST_F(ScanDirTest, AttributesAndDateOfEntries) {
  const uint64_t fileTime = (13222310400ull + 3600) * 10000000ull;  // 2020-01-01 01:00 local
  ASSERT_EQ(File_SetDate("t:\\b.htm", fileTime), 1);
  // Takes the writable bit away from the file, so the scanner should report the archive bit alone.
  ASSERT_EQ(File_SetAttributes("t:\\b.htm", FILE_ATTR_WRITABLE, 0), 1);
  Owned<ScanSource> scanner = DirScanner::Create("t:\\");
  ASSERT_TRUE(scanner->First());
  ASSERT_TRUE(scanner->Next());  // b.htm, read-only now
  EXPECT_EQ(scanner->GetAttributes(), SCAN_ATTR_ARCHIVE);
  // The date is in seconds, the file time in units of 100 nanoseconds: 13222310400 + 3600 =
  // 13222314000 is the value set above divided by 10000000.
  EXPECT_DOUBLE_EQ(scanner->GetDate(), 13222314000.0);
  ASSERT_TRUE(scanner->Next());  // empty
  EXPECT_EQ(scanner->GetAttributes(), SCAN_ATTR_DIRECTORY | SCAN_ATTR_WRITABLE);
  EXPECT_EQ(ErrorOf([&] { scanner->GetSize(); }), 5) << "a folder has no size";
  // Gives the owner write permission back. The add option leaves the other permission bits as they
  // are.
  std::filesystem::permissions(drive_.Host("b.htm"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

TEST_F(ScanDirTest, UnreadableEntryDataRaisesFive) {
  Owned<ScanSource> scanner = DirScanner::Create("t:\\");
  EXPECT_EQ(ErrorOf([&] { scanner->GetSize(); }), 5) << "no current entry before First";
  ASSERT_TRUE(scanner->First());
  // The file disappears while the scanner stands on its entry. Each query must then raise 5, yet
  // the walk can still go on to b.htm.
  std::filesystem::remove(drive_.Host("a.txt"));
  EXPECT_EQ(ErrorOf([&] { scanner->GetSize(); }), 5);
  EXPECT_EQ(ErrorOf([&] { scanner->GetDate(); }), 5);
  EXPECT_EQ(ErrorOf([&] { scanner->GetAttributes(); }), 5);
  ASSERT_TRUE(scanner->Next());
  EXPECT_EQ(scanner->GetSize(), 3u) << "a failure caches nothing";
  // Runs past the last entry, after which there is no entry whose size could be asked for.
  while (scanner->Next()) {
  }
  EXPECT_EQ(ErrorOf([&] { scanner->GetSize(); }), 5) << "no current entry after the end";
}

TEST_F(ScanDirTest, EntryPathTooLongRaisesThreeInsteadOfTheOldValue) {
  // A folder of 2043 characters (the longest a listing takes) holding a short and a long name.
  std::string folder = "t:";
  std::string host;
  // Each turn adds a backslash and 200 characters, so the folder grows from 2 to 2 + 10 * 201 =
  // 2012 characters while each single name stays short enough for the file system.
  for (int i = 0; i < 10; ++i) {
    std::string part(200, static_cast<char>('a' + i));
    folder += "\\" + part;
    host += (host.empty() ? "" : "/") + part;
  }
  // Fills up to the exact length: 2043 - 2012 - 1 = 30 characters, the 1 being the backslash added
  // in front.
  std::string last(2043 - folder.size() - 1, 'z');
  folder += "\\" + last;
  host += "/" + last;
  ASSERT_EQ(folder.size(), 2043u);
  std::filesystem::create_directories(drive_.Host(host));
  drive_.Write(host + "/a", "1234");
  drive_.Write(host + "/bbbbbbbbbbbb", "12");

  Owned<ScanSource> scanner = DirScanner::Create(folder.c_str());
  ASSERT_TRUE(scanner->First());  // "a": 2045 characters, fits
  // Size, attributes and date of the short name are all read first, so that each has a cached
  // value which could wrongly be returned for the next entry.
  EXPECT_EQ(scanner->GetSize(), 4u);
  EXPECT_EQ(scanner->GetAttributes(), SCAN_ATTR_ARCHIVE | SCAN_ATTR_WRITABLE);
  scanner->GetDate();
  // The path needs 2043 + 1 + 12 characters. Moving to the entry still succeeds; only the queries
  // that need its full path raise 3.
  ASSERT_TRUE(scanner->Next());  // 2056 characters: no room in 2048 bytes
  EXPECT_EQ(ErrorOf([&] { scanner->GetSize(); }), 3);
  EXPECT_EQ(ErrorOf([&] { scanner->GetAttributes(); }), 3);
  EXPECT_EQ(ErrorOf([&] { scanner->GetDate(); }), 3);
}

// A copy must know links, pipes and the names it could not be given.
TEST_F(ScanDirTest, LinksDevicesAndSkippedNamesAreReported) {
  std::filesystem::create_directory(drive_.Host("k"));
  std::filesystem::create_directory(drive_.Host("k/real"));
  drive_.Write("k/page.htm", "<p>");
  std::filesystem::create_directory_symlink(drive_.Host("k/real"), drive_.Host("k/tolink"));
  // This link leads back to the drive root, which contains k itself. A walk that followed it would
  // never end, so the link bit has to be visible beside the folder bit.
  std::filesystem::create_directory_symlink(drive_.Host(""), drive_.Host("k/toroot"));
  std::filesystem::create_symlink(drive_.Host("k/page.htm"), drive_.Host("k/pagelink.htm"));
  ASSERT_EQ(mkfifo(drive_.Host("k/pipe.htm").c_str(), 0600), 0);
  // A backslash is an ordinary character in a host file name but a separator in the Windows form,
  // so this name cannot be listed and must turn up among the skipped ones.
  drive_.Write("k/bad\\name.htm", "");
  Owned<ScanSource> scanner = DirScanner::Create("t:\\k");
  EXPECT_EQ(scanner->SkippedCount(), 0) << "nothing is known before the first entry";
  struct Row {
    const char* name;
    bool directory;
    uint32_t bits;  // of SCAN_ATTR_DIRECTORY, SCAN_ATTR_LINK and SCAN_ATTR_DEVICE
  };
  // The rows are in name order, not in the order of creation above. A link to a folder counts as a
  // folder and carries both bits; a link to a file has the link bit only.
  const Row rows[] = {{"page.htm", false, 0},
                      {"pagelink.htm", false, SCAN_ATTR_LINK},
                      {"pipe.htm", false, SCAN_ATTR_DEVICE},
                      {"real", true, SCAN_ATTR_DIRECTORY},
                      {"tolink", true, SCAN_ATTR_DIRECTORY | SCAN_ATTR_LINK},
                      {"toroot", true, SCAN_ATTR_DIRECTORY | SCAN_ATTR_LINK}};
  size_t i = 0;
  for (bool more = scanner->First(); more; more = scanner->Next(), ++i) {
    // Stops the test before an unexpected extra entry would index behind the table.
    ASSERT_LT(i, std::size(rows));
    char name[256];
    scanner->GetName(name, sizeof name);
    EXPECT_STREQ(name, rows[i].name);
    EXPECT_EQ(scanner->IsDirectory(), rows[i].directory) << name;
    // The mask leaves out the archive and writable bits, which this test does not examine.
    EXPECT_EQ(scanner->GetAttributes() & (SCAN_ATTR_DIRECTORY | SCAN_ATTR_LINK | SCAN_ATTR_DEVICE), rows[i].bits)
        << name;
  }
  EXPECT_EQ(i, std::size(rows));
  ASSERT_EQ(scanner->SkippedCount(), 1);
  EXPECT_STREQ(scanner->SkippedName(0), "bad\\name.htm");
  // Valid indexes run from 0 to SkippedCount() - 1; one on either side of that range gives null.
  EXPECT_EQ(scanner->SkippedName(1), nullptr);
  EXPECT_EQ(scanner->SkippedName(-1), nullptr);
}

TEST_F(ScanDirTest, ScannersAreNotCloned) {
  Owned<ScanSource> scanner = DirScanner::Create("t:\\");
  // The target holds a scanner beforehand, so finding it empty afterwards proves that Clone clears
  // it and does not merely leave it alone.
  Owned<ScanSource> copy = DirScanner::Create("t:\\sub");
  scanner->Clone(copy);
  EXPECT_FALSE(copy);
}

TEST_F(ScanDirTest, RecursiveWalkVisitsTheWholeTree) {
  Owned<ScanStack> stack = ScanStack::Create();
  std::vector<std::string> seen;
  bool more = ScanStack_PushOrDiscard(stack.get(), DirScanner::Create("t:\\"));
  // The guard limits the walk to 100 steps, so a stack that fails to advance ends in a failed
  // comparison and not in an endless loop.
  for (int guard = 0; more && guard < 100; ++guard) {
    char full[2048];
    stack->Top()->GetFullPath(full, sizeof full);
    if (stack->IsDirectory()) {
      seen.push_back(std::string(full) + "\\");
      // A folder is recorded before its contents, then opened on top of the stack. For t:\empty
      // there is nothing to push, so the same call moves the root scanner on to t:\sub.
      more = ScanStack_PushOrNext(stack.get(), DirScanner::Create(full));
    } else {
      seen.push_back(full);
      // After d.txt the scanners of deep, sub and the root are all at their end, so this one call
      // pops all three and returns false.
      more = ScanStack_Next(stack.get());
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"t:\\a.txt", "t:\\b.htm", "t:\\empty\\", "t:\\sub\\",
                                            "t:\\sub\\c.txt", "t:\\sub\\deep\\", "t:\\sub\\deep\\d.txt"}));
  EXPECT_TRUE(stack->IsEmpty());
  EXPECT_FALSE(ScanStack_Next(stack.get())) << "a finished walk stays finished";
}

// ---------------------------------------------------------------------------------------------
// Scan stacks over a scripted source

// A source with a fixed number of entries that counts its releases.
class CountedSource final : public ScanSource {
 public:
  // The counter belongs to the test and must outlive the source, since Release writes to it.
  CountedSource(int entries, int* releases) : entries_(entries), releases_(releases) {}
  static Owned<ScanSource> Make(int entries, int* releases) {
    // Allocated from DefaultAllocator because Release gives the object back to the same allocator.
    return Owned<ScanSource>(DefaultAllocator->New<CountedSource>(entries, releases));
  }
  void Release() override {
    // Counted before the deletion, because no member may be touched once the object is gone.
    ++*releases_;
    DefaultAllocator->Delete(this);
  }
  void Clone(Owned<ScanSource>& out) override { out.Reset(); }
  bool First() override {
    at_ = 0;
    return at_ < entries_;
  }
  // Steps first and then compares: with two entries the calls after First give true at index 1 and
  // false at index 2. Further calls stay false.
  bool Next() override { return ++at_ < entries_; }
  // Entry 0 plays the folder and later ones play files, so the flag shows whether a source has
  // moved.
  bool IsDirectory() override { return at_ == 0; }
  void GetPath(char* buffer, size_t) override { buffer[0] = '\0'; }
  void GetFullPath(char* buffer, size_t) override { buffer[0] = '\0'; }
  void GetName(char* buffer, size_t) override { buffer[0] = '\0'; }
  double GetDate() override { return 0; }
  // Size and attributes contain the index, which lets a test read the position: 101 or 0x201 means
  // entry 1.
  uint64_t GetSize() override { return 100u + static_cast<uint64_t>(at_); }
  uint32_t GetAttributes() override { return 0x200u + static_cast<uint32_t>(at_); }

 private:
  int entries_;
  int* releases_;
  // Before First there is no current entry; First sets the index to 0.
  int at_ = -1;
};

TEST(ScanStack, EmptyStackRaisesFour) {
  Owned<ScanStack> stack = ScanStack::Create();
  EXPECT_TRUE(stack->IsEmpty());
  EXPECT_EQ(stack->Depth(), 0u);
  EXPECT_EQ(ErrorOf([&] { stack->Pop(); }), 4);
  EXPECT_EQ(ErrorOf([&] { stack->Top(); }), 4);
  // The member function raises 4 on an empty stack, unlike the free function ScanStack_Next, which
  // returns false there.
  EXPECT_EQ(ErrorOf([&] { stack->Next(); }), 4);
  EXPECT_EQ(ErrorOf([&] { stack->IsDirectory(); }), 4);
  Owned<ScanStack> copy = ScanStack::Create();
  // The target is a live stack before the call, so its being empty afterwards shows that Clone
  // resets it.
  stack->Clone(copy);
  EXPECT_FALSE(copy);
}

TEST(ScanStack, PushPopAndOwnership) {
  int releases = 0;
  {
    Owned<ScanStack> stack = ScanStack::Create();
    EXPECT_TRUE(stack->Push(CountedSource::Make(2, &releases)));
    // Push also moves the new source to its first entry and returns whether there is one. A source
    // without entries still stays on the stack, hence the depth of 2.
    EXPECT_FALSE(stack->Push(CountedSource::Make(0, &releases)));
    EXPECT_EQ(stack->Depth(), 2u);
    Owned<ScanSource> top = stack->Pop();
    ASSERT_TRUE(top);
    EXPECT_EQ(releases, 0) << "popping hands the source over";
    top.Reset();
    EXPECT_EQ(releases, 1);
    // The stack now holds the source with two entries and this one with three. Together with the
    // one released above they make the three releases expected at the end.
    EXPECT_TRUE(stack->Push(CountedSource::Make(3, &releases)));
    EXPECT_EQ(ScanSource_GetSize(stack->Top()), 100u);
    EXPECT_TRUE(stack->Next());
    EXPECT_EQ(ScanSource_GetAttributes(stack->Top()), 0x201u);
    EXPECT_FALSE(stack->IsDirectory());
  }
  EXPECT_EQ(releases, 3) << "destroying the stack releases what is left on it";
}

TEST(ScanStack, PushOrDiscardDropsAnEmptySource) {
  int releases = 0;
  Owned<ScanStack> stack = ScanStack::Create();
  ASSERT_TRUE(ScanStack_PushOrDiscard(stack.get(), CountedSource::Make(2, &releases)));
  // The source has no first entry, so it is released at once and the depth stays 1, where a plain
  // Push would have kept it.
  EXPECT_FALSE(ScanStack_PushOrDiscard(stack.get(), CountedSource::Make(0, &releases)));
  EXPECT_EQ(stack->Depth(), 1u);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(stack->IsDirectory()) << "the source below did not move";
}

TEST(ScanStack, NextPopsFinishedSourcesAndMovesTheOneBelowOn) {
  int releases = 0;
  Owned<ScanStack> stack = ScanStack::Create();
  ASSERT_TRUE(stack->Push(CountedSource::Make(2, &releases)));  // at entry 0
  ASSERT_TRUE(stack->Push(CountedSource::Make(1, &releases)));
  ASSERT_TRUE(stack->Push(CountedSource::Make(1, &releases)));
  // Both upper sources have a single entry and end at this step, so they are popped and released.
  // The bottom one then moves from entry 0 to entry 1 and the walk goes on.
  EXPECT_TRUE(ScanStack_Next(stack.get()));
  EXPECT_EQ(stack->Depth(), 1u);
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(ScanSource_GetSize(stack->Top()), 101u) << "the bottom source moved behind its entry 0";
  // The bottom source has no entry 2, so it is popped as well, and the empty stack ends the walk.
  EXPECT_FALSE(ScanStack_Next(stack.get()));
  EXPECT_TRUE(stack->IsEmpty());
  EXPECT_EQ(releases, 3);
}

TEST(ScanStack, PushOrNextContinuesTheWalk) {
  int releases = 0;
  Owned<ScanStack> stack = ScanStack::Create();
  EXPECT_TRUE(ScanStack_PushOrNext(stack.get(), CountedSource::Make(2, &releases)));
  // The empty source is released and the one below steps from entry 0 to entry 1, so the result is
  // still true.
  EXPECT_TRUE(ScanStack_PushOrNext(stack.get(), CountedSource::Make(0, &releases)));
  EXPECT_EQ(stack->Depth(), 1u);
  EXPECT_EQ(ScanSource_GetSize(stack->Top()), 101u);
  // This time the source below has no further entry either and is popped. Two empty sources and
  // that one make three releases.
  EXPECT_FALSE(ScanStack_PushOrNext(stack.get(), CountedSource::Make(0, &releases)));
  EXPECT_TRUE(stack->IsEmpty());
  EXPECT_EQ(releases, 3);
  EXPECT_FALSE(ScanStack_PushOrNext(stack.get(), CountedSource::Make(0, &releases)))
      << "an empty source on an empty stack ends the walk";
}

TEST(ScanStack, PushOrStepReportsWhatHappened) {
  int releases = 0;
  Owned<ScanStack> stack = ScanStack::Create();
  // The result is 1 when the new source was pushed, -1 when it was empty but the source below
  // moved on, and 0 when no entry is left, as here with nothing below.
  EXPECT_EQ(ScanStack_PushOrStep(stack.get(), CountedSource::Make(0, &releases)), 0);
  EXPECT_EQ(ScanStack_PushOrStep(stack.get(), CountedSource::Make(2, &releases)), 1);
  EXPECT_EQ(ScanStack_PushOrStep(stack.get(), CountedSource::Make(0, &releases)), -1);
  // The source below was on its last entry, entry 1, so the step fails and the result is 0.
  EXPECT_EQ(ScanStack_PushOrStep(stack.get(), CountedSource::Make(0, &releases)), 0);
  EXPECT_EQ(stack->Depth(), 1u) << "the finished source below is not popped";
  // The three empty sources were released; the one with two entries is still on the stack.
  EXPECT_EQ(releases, 3);
}

}  // namespace
