// texter_test.cpp — the texter engine through the registry, as the program's text-part client uses it.
//
// Both libraries are configured under plugins/ with their bare file names, which resolve against
// the installation folder where this binary runs. The markup store reads the sample page through
// its own exports; everything else goes through the texter's base block by slot index (Engine().name).
// Each test works on a fresh copy of the page in the scratch folder "textertest".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/startup.h"
#include "common/plugin_abi.h"
#include "common/shared_library.h"
#include "markupstore.h"
#include "markuptexter.h"
#include "moruna.h"
#include "morunatandem.h"
#include "support/texter_host.h"
#include "platform/clock.h"
#include "tracekit.h"

namespace {

// SetUp creates this folder and TearDown removes it, so the nodes a test makes live no longer than
// that test.
constexpr const char* kScratch = "textertest";
// The node SetUp fills from the sample page and the four sequencer helpers open. Tests that need
// another node name it themselves.
constexpr const char* kPage = "page";

using texter_testing::Configure;
using texter_testing::DataFile;

// The engine's file held open by name, for what a host resolves by name.
class LibraryFile {
 public:
  // The member initializer leaves opened_ false until the body assigns the result of Open. A
  // failed open is only recorded, so a test asserts opened() before it asks for symbols.
  LibraryFile() : library_(T_SharedLibrary::Make(DefaultAllocator)) {
    opened_ = library_->Open(SharedLibraryOpenRequest{0, "markuptexterexp.so"});
  }
  // Symbols are to be used while this object lives, since the hold taken by the constructor ends
  // here.
  ~LibraryFile() { library_->Release(); }
  // A copy would release the same library object a second time, so copying is ruled out.
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;
  bool opened() const { return opened_; }
  // The address comes back untyped. Callers cast it to the function type they expect and check it
  // for null before the call.
  void* Symbol(const char* name) const { return library_->GetSymbol(name); }

 private:
  T_SharedLibrary* library_;
  bool opened_ = false;
};

}  // namespace

// Fixture for all suites in this file. The libraries and their base blocks are static and shared
// by the tests of a suite, while the folder iterator, the sequencers and the lines belong to one
// test. Google Test runs the suite setup and teardown once per suite name, and the aliases below
// give this class five names, so the runtime is started and cleaned up repeatedly in one process
// and both functions have to stand repetition.
class TexterTest : public ::testing::Test {
 public:
  static const LibraryBase* Texter() { return texter_; }
  static const LibraryBase* Store() { return store_; }
  /// The operations of the texter and of the markup store.
  static TexterApi Engine() { return {texter_}; }
  // Public because StoreCallProbe, which does not derive from the fixture, calls the store through
  // it. The wrapper is built anew from store_ at each call, so it follows the pointer when a later
  // suite loads the library again.
  static HtmlApi Html() { return {store_}; }

 protected:
  // The order matters: zone, allocator, runtime, registration, then opening by type name. A failed
  // assertion leaves only this function, with texter_ still null, and SetUp then stops each test.
  static void SetUpTestSuite() {
    // Change times are local wall-clock times: fix the zone so "now" is predictable.
    setenv("TZ", "UTC", 1);
    // Makes the C library take over the TZ value just set instead of a zone it may have read
    // earlier.
    tzset();
    // An earlier suite in the same process may have started the base already, so it is started
    // only while there is no allocator.
    if (DefaultAllocator == nullptr) {
      ASSERT_TRUE(Base_Startup());
    }
    ASSERT_EQ(Moruna_Init(), 1);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    // Both registrations must exist before the opens below, which are given nothing but the type
    // name.
    Configure(HTML_TYPE_NAME, "object", "html", "markupstorageexp.so");
    Configure(TEXTER_TYPE_NAME, "object", "texter", "markuptexterexp.so");
    storeLibrary_ = Moruna_OpenLibrary_ys(nullptr, HTML_TYPE_NAME);
    ASSERT_NE(storeLibrary_, nullptr);
    store_ = Moruna_LibraryBase_j(storeLibrary_);
    texterLibrary_ = Moruna_OpenLibrary_ys(nullptr, TEXTER_TYPE_NAME);
    ASSERT_NE(texterLibrary_, nullptr);
    texter_ = Moruna_LibraryBase_j(texterLibrary_);
    ASSERT_NE(texter_, nullptr);
  }

  // Undoes the setup in reverse: the texter goes before the store, and both go before the runtime.
  // The null checks cover a setup that stopped halfway.
  static void TearDownTestSuite() {
    if (texterLibrary_ != nullptr) Moruna_Free_j(texterLibrary_);
    if (storeLibrary_ != nullptr) Moruna_Free_j(storeLibrary_);
    // Cleared so that a later suite whose setup fails finds null in SetUp instead of pointers into
    // a library already given up.
    texterLibrary_ = storeLibrary_ = nullptr;
    texter_ = store_ = nullptr;
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    // Takes away the registrations Configure made, so the next suite begins with its own. This is
    // still a runtime call and so comes before Moruna_Cleanup.
    Moruna_Remove_tpsi(nullptr, nullptr, "plugins", 1);
    Moruna_Cleanup();
  }

  void SetUp() override {
    // Catches a suite setup that failed, since its assertions do not by themselves keep the tests
    // from starting.
    ASSERT_NE(texter_, nullptr);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kScratch), 1);
    // Node names in the tests are resolved relative to this iterator, which is why the makers are
    // called with dir_ and a null path.
    dir_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
    ASSERT_NE(dir_, nullptr);
    // An assertion that fails in ReadPage returns only from ReadPage. As this is the last step,
    // nothing here runs on a half-made page, and Google Test skips the test body after a fatal
    // failure in SetUp.
    ReadPage(kPage, DataFile("shop.html"));
  }

  // Google Test also runs this after a failed test, so objects passed to Keep are freed even when
  // an assertion ended the body early.
  void TearDown() override {
    // What a test frees itself must not have gone through Keep, or it would be freed twice. Lines
    // may follow the sequencers because a line outlives the sequencer it came from.
    for (TexterSequencer* z : sequencers_) Engine().Texter_Free_z(z);
    for (TexterLine* l : lines_) Engine().Texter_Free_l(l);
    // The iterator refers to the scratch folder, so it is given back before the folder is removed.
    Moruna_Free_t(dir_);
    Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
  }

  // Reads a page file into a new store node `name` through the store's own exports, in the
  // original language "german".
  void ReadPage(const char* name, const std::string& file) {
    // The node has to exist before a handle to it can be allocated.
    ASSERT_EQ(Html().Html_MakeHtml_tps(dir_, nullptr, name), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, name);
    ASSERT_NE(h, nullptr);
    HtmlDescription* d = Html().Html_AllocDescription();
    ASSERT_NE(d, nullptr);
    // One description serves both the read and MakeLanguage, so file name and language are set
    // before either call. From here on the checks are non-fatal, so a failure still reaches the
    // two frees at the end.
    EXPECT_EQ(Html().Html_SetFileName_ds(d, file.c_str()), 1);
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, "german"), 1);
    EXPECT_EQ(Html().Html_ReadFrom_hd(h, d), 1) << Html().Html_LastError();
    EXPECT_EQ(Html().Html_MakeLanguage_hd(h, d), 1) << Html().Html_LastError();
    Html().Html_Free_d(d);
    Html().Html_Free_h(h);
  }

  // Sequencers and lines made through these are freed after the test.
  TexterSequencer* Keep(TexterSequencer* z) {
    // Null is not recorded but is still returned, so Keep can wrap a maker directly and the test
    // can assert on the result. An object must be kept only once, because TearDown frees each
    // entry.
    if (z != nullptr) sequencers_.push_back(z);
    return z;
  }
  TexterLine* Keep(TexterLine* l) {
    if (l != nullptr) lines_.push_back(l);
    return l;
  }
  // Each call makes another sequencer on the same page with its own position and language. Tests
  // use a second one to see what was really stored.
  TexterSequencer* Modify() { return Keep(Engine().Texter_AllocPlainModifySequencer_tps(dir_, nullptr, kPage)); }
  TexterSequencer* Read() { return Keep(Engine().Texter_AllocPlainReadSequencer_tps(dir_, nullptr, kPage)); }
  TexterSequencer* Manage() { return Keep(Engine().Texter_AllocManageSequencer_tps(dir_, nullptr, kPage)); }
  TexterSequencer* Statistic() { return Keep(Engine().Texter_AllocPlainStatisticSequencer_tps(dir_, nullptr, kPage)); }

  // Adds a destination language through a manage sequencer.
  void AddLanguage(const char* language) {
    // The assertions here end only this helper, not the calling test. The manage sequencer stays
    // allocated until TearDown, alongside the sequencers the test makes later.
    TexterSequencer* m = Manage();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(Engine().Texter_MakeLanguage_zs(m, language), 1) << Engine().Texter_LastError();
  }

  // The current part's text in the selected language ("" when the read fails).
  static std::string Text(TexterSequencer* z) {
    // A text that does not fit is refused, not cut, so one too long for this buffer also comes
    // back as "". The expected texts are not empty, so a failed read shows up as a mismatch.
    char buffer[512];
    if (Engine().Texter_ReadString_zsi(z, buffer, sizeof buffer) != 1) return "";
    return buffer;
  }

  // The texts of all parts in the selected language, walked with Begin and Next.
  static std::vector<std::string> Walk(TexterSequencer* z) {
    std::vector<std::string> texts;
    // The walk ends when Next answers 0, which leaves the sequencer without a position, so the
    // caller needs a new Begin before reading. A part that cannot be read adds "" and keeps the
    // later texts at their index; a Begin that fails gives an empty list.
    for (int32_t more = Engine().Texter_Begin_z(z); more == 1; more = Engine().Texter_Next_z(z)) {
      texts.push_back(Text(z));
    }
    return texts;
  }

  // Now as the change times count it: local seconds since 1601 (the zone is UTC here).
  // The product's own clock (local file time in seconds since 1601), so the bounds below are exact.
  static double Now1601() { return static_cast<double>(Plat_NowLocalFileTime()) / static_cast<double>(PLAT_FILETIME_TICKS_PER_SECOND); }

  // Owned by the test: allocated in SetUp, freed in TearDown.
  MorunaIterator* dir_ = nullptr;
  std::vector<TexterSequencer*> sequencers_;
  std::vector<TexterLine*> lines_;

  // Owned handles, opened once per suite and given back with Moruna_Free_j.
  static inline MorunaLibrary* storeLibrary_ = nullptr;
  static inline MorunaLibrary* texterLibrary_ = nullptr;
  // The base blocks are obtained from the library handles and are not freed on their own. They are
  // valid only while those handles are open.
  static inline const LibraryBase* store_ = nullptr;
  static inline const LibraryBase* texter_ = nullptr;
};

namespace {

// The page's text parts in the original language, in page order.
const std::vector<std::string> kOriginal = {"Der kleine Laden", "Willkommen", "Wir verkaufen frische Brezeln.",
                                            "Eine Brezel", "Besuchen Sie uns bald."};

using TexterFrameTest = TexterTest;
using TexterLineTest = TexterTest;
using TexterPlainTest = TexterTest;
using TexterManageTest = TexterTest;
using TexterStatisticTest = TexterTest;

// ---------------------------------------------------------------------------------------------
// Frame: the base block's order, the entry points and the registration table
// ---------------------------------------------------------------------------------------------

TEST_F(TexterFrameTest, BaseBlockHoldsTheExportsInTableOrder) {
  // The file is opened here a second time, next to the registry's own copy. Comparing addresses
  // works because the loader maps the same file only once per process.
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  EXPECT_EQ(Texter()->kind, 3);
  for (int32_t word : Texter()->reserved) EXPECT_EQ(word, 0);
  // The position in this list is the slot number less 16. A name inserted in the middle moves each
  // later one to another slot and breaks callers that go by index.
  const char* const names[] = {
      "Texter_Debug", "Texter_LastError", "Texter_Free_z", "Texter_Clone_z", "Texter_AllocPlainReadSequencer_tps",
      "Texter_Begin_z", "Texter_Begin_zs", "Texter_Next_z", "Texter_ReadString_zsi", "Texter_ReadID_zs",
      "Texter_SetLanguage_zs", "Texter_NumOf_z", "Texter_Begin_zi", "Texter_AllocPlainModifySequencer_tps",
      "Texter_WriteString_zs", "Texter_ReadType_z", "Texter_AllocPlainStatisticSequencer_tps",
      "Texter_IsReadStringExists_z", "Texter_SetType_zi", "Texter_AllocManageSequencer_tps",
      "Texter_MakeLanguage_zs", "Texter_RemoveLanguage_zs", "Texter_AllocEmptyLine_z", "Texter_AllocReadLine_z",
      "Texter_Write_zl", "Texter_Free_l", "Texter_Clone_l", "Texter_NumOf_l", "Texter_ReadString_lisi",
      "Texter_GetState_li", "Texter_GetIntID_li", "Texter_AppendText_ls", "Texter_Append_lii",
      "Texter_ReadCondition_z", "Texter_SetCondition_zi", "Texter_WriteID_zs", "Texter_GetFreeID_zs",
      "Texter_GetTime_zi"};
  // Guards the loop below, which runs to 38 whatever the length of the list.
  ASSERT_EQ(sizeof names / sizeof names[0], 38u);
  // The first 16 slots come before the texter's own operations. They are called without arguments,
  // and each has to answer 0.
  for (int32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(Library_SlotAs<int32_t (*)()>(Texter(), k)(), 0) << "object slot " << k;
  }
  for (int32_t i = 0; i < 38; ++i) {
    void* exported = file.Symbol(names[i]);
    // Checked first, because a missing export and an empty slot are both null and would otherwise
    // compare as equal.
    ASSERT_NE(exported, nullptr) << names[i];
    // Texter_Clone_z has i = 3 and so is expected in slot 19. The message counts four bytes a slot
    // and would print 0x8c for it; that offset is text only and plays no part in the check.
    EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(Texter(), 16 + i)), exported)
        << names[i] << " at offset 0x" << std::hex << 0x80 + 4 * i;
  }
}

// Calls the entry points by name, past the registry, with one type object from each open library.
// The texter has to serve its own type and turn down the store's.
TEST_F(TexterFrameTest, EntryPointsAcceptOnlyTheTexterType) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  auto open = reinterpret_cast<LibraryOpenFn>(file.Symbol("Library_Open_y"));
  auto close = reinterpret_cast<LibraryCloseFn>(file.Symbol("Library_Close_y"));
  auto base = reinterpret_cast<LibraryBaseFn>(file.Symbol("Library_Base_y"));
  auto info = reinterpret_cast<LibraryInfoGetFn>(file.Symbol("Library_Info_y"));
  auto infoQuery = reinterpret_cast<int32_t (*)(int32_t)>(file.Symbol("Texter_Info_i"));
  // All five addresses must be there before the first call, as calling a null one would end the
  // whole test program.
  ASSERT_TRUE(open && close && base && info && infoQuery);
  MorunaType* mine = Moruna_AllocType_j(texterLibrary_);
  ASSERT_NE(mine, nullptr);
  MorunaType* foreign = Moruna_AllocType_j(storeLibrary_);
  ASSERT_NE(foreign, nullptr);
  // The entry point must hand out the very block the registry gave the fixture, not an equal copy.
  EXPECT_EQ(base(mine), Texter());
  EXPECT_NE(info(mine), nullptr);
  EXPECT_EQ(info(mine)->kind, 1);
  EXPECT_EQ(open(foreign), 0);
  EXPECT_EQ(base(foreign), nullptr);
  EXPECT_EQ(info(foreign), nullptr);
  // The open that succeeds is matched by a close; the refused open above needs none.
  EXPECT_EQ(open(mine), 1);
  close(mine);
  EXPECT_EQ(infoQuery(1), 1);
  EXPECT_EQ(infoQuery(2), 1);
  EXPECT_EQ(infoQuery(3), 0);
  Moruna_Free_y(mine);
  Moruna_Free_y(foreign);
}

TEST_F(TexterFrameTest, AutoconfigAnswersTheTwoRegistrationEntries) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  // The function is asked directly, one field of one entry at a time, without the registry in
  // between.
  auto autoconfig = reinterpret_cast<AutoConfigFn>(file.Symbol("autoconfig"));
  ASSERT_NE(autoconfig, nullptr);
  // The index picks the registration entry and the query the field. The rows with index 2, index
  // -1 and query 7 lie outside the table and expect a refusal.
  struct Row {
    int32_t index;
    int32_t query;
    const char* text;  // null: -1 expected
  };
  const Row rows[] = {
      {0, MCFCMD_Category, "object"},     {0, MCFCMD_Name, "texter.html"}, {0, MCFCMD_Type, "texter"},
      {0, MCFCMD_Path, nullptr},          {0, MCFCMD_Value, nullptr},      {1, MCFCMD_Category, "html.store"},
      {1, MCFCMD_Name, "texter"},         {1, MCFCMD_Type, nullptr},       {1, MCFCMD_Path, TEXTER_TYPE_NAME},
      {1, MCFCMD_Value, nullptr},         {2, MCFCMD_Category, nullptr},   {-1, MCFCMD_Name, nullptr},
      {0, 7, nullptr},
  };
  for (const Row& row : rows) {
    // Refilled for every row, so a refused query can be shown to leave the caller's buffer alone.
    char buffer[64] = "unchanged";
    // The command takes the query first and the index second, the reverse of the order in Row.
    MCFCMD cmd{row.query, row.index, {}, sizeof buffer};
    cmd.buffer.text = buffer;
    const int32_t answer = autoconfig(&cmd);
    if (row.text == nullptr) {
      EXPECT_EQ(answer, -1) << row.index << "/" << row.query;
      EXPECT_STREQ(buffer, "unchanged");
    } else {
      // Success is 0 here and refusal -1, unlike the engine's operations, where 1 means success.
      EXPECT_EQ(answer, 0) << row.index << "/" << row.query;
      EXPECT_STREQ(buffer, row.text);
    }
  }
  // The type query answers with a number in buffer.value instead of a text, so it needs no buffer
  // size and gets a loop of its own.
  const int32_t kinds[] = {2, 3};
  for (int32_t index = 0; index < 3; ++index) {
    MCFCMD cmd{MCFCMD_CType, index, {}, 0};
    // A start value that no entry answers with, so a success that wrote nothing would be noticed.
    cmd.buffer.value = -7;
    if (index < 2) {
      EXPECT_EQ(autoconfig(&cmd), 0);
      EXPECT_EQ(cmd.buffer.value, kinds[index]);
    } else {
      EXPECT_EQ(autoconfig(&cmd), -1);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Sequencer kinds: what each offers, and the last error of the defaults
// ---------------------------------------------------------------------------------------------

TEST_F(TexterFrameTest, OperationsAKindDoesNotOfferFailWithEight) {
  TexterSequencer* manage = Manage();
  TexterSequencer* statistic = Statistic();
  ASSERT_NE(manage, nullptr);
  ASSERT_NE(statistic, nullptr);
  char buffer[32];
  // One result type lets a single table hold operations that return integers, times and pointers.
  // Pointers are turned into 0 for null and 1 otherwise, and 32-bit integers fit a double exactly,
  // so comparing with EXPECT_EQ is sound.
  struct Row {
    const char* what;
    std::function<double()> call;
    double failure;
  };
  // The failure value depends on the operation: -1 where a number is asked for, 0 for yes-or-no
  // answers and for makers. The error number 8 is the same for all of them.
  const Row rows[] = {
      {"manage ReadType", [&] { return Engine().Texter_ReadType_z(manage); }, -1},
      {"manage NumOf", [&] { return Engine().Texter_NumOf_z(manage); }, -1},
      {"manage GetTime", [&] { return Engine().Texter_GetTime_zi(manage, 1); }, -1.0},
      {"manage Clone", [&] { return Engine().Texter_Clone_z(manage) == nullptr ? 0.0 : 1.0; }, 0},
      {"manage AllocReadLine", [&] { return Engine().Texter_AllocReadLine_z(manage) == nullptr ? 0.0 : 1.0; }, 0},
      {"manage SetLanguage", [&] { return Engine().Texter_SetLanguage_zs(manage, "german"); }, 0},
      {"manage SetCondition", [&] { return Engine().Texter_SetCondition_zi(manage, 1); }, 0},
      {"manage ReadCondition", [&] { return Engine().Texter_ReadCondition_z(manage); }, -1},
      {"statistic ReadType", [&] { return Engine().Texter_ReadType_z(statistic); }, -1},
      {"statistic Next", [&] { return Engine().Texter_Next_z(statistic); }, 0},
      {"statistic Clone", [&] { return Engine().Texter_Clone_z(statistic) == nullptr ? 0.0 : 1.0; }, 0},
      {"statistic MakeLanguage", [&] { return Engine().Texter_MakeLanguage_zs(statistic, "english"); }, 0},
      {"statistic Begin_zi", [&] { return Engine().Texter_Begin_zi(statistic, 0); }, 0},
      {"statistic GetState of no line", [&] { return Engine().Texter_IsReadStringExists_z(statistic); }, 0},
      {"statistic ReadID", [&] {
         // Filled beforehand, so the empty buffer afterwards proves that the failed call wrote to
         // it.
         std::strcpy(buffer, "junk");
         const int32_t r = Engine().Texter_ReadID_zs(statistic, buffer);
         EXPECT_STREQ(buffer, "") << "the failed read leaves an empty buffer";
         return r;
       }, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.call(), row.failure) << row.what;
    // Read directly after the call, because the next engine operation may replace the number.
    EXPECT_EQ(Engine().Texter_LastError(), 8) << row.what;
  }
  // Begin is offered by both, does nothing and clears the last error.
  EXPECT_EQ(Engine().Texter_Begin_z(manage), 1);
  // The last row of the table left 8 behind, so the 0 here is Begin's doing.
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  // Fails on purpose to put an error number back, so that the second Begin also has something to
  // clear.
  EXPECT_EQ(Engine().Texter_ReadType_z(statistic), -1);
  EXPECT_EQ(Engine().Texter_Begin_z(statistic), 1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
}

// The last error is one number for the engine, not one per sequencer: the failure on one sequencer
// is still readable after another is made, and freeing that other one clears it.
TEST_F(TexterFrameTest, MakersKeepTheLastErrorAndFreesClearIt) {
  TexterSequencer* manage = Manage();
  ASSERT_NE(manage, nullptr);
  EXPECT_EQ(Engine().Texter_NumOf_z(manage), -1);
  ASSERT_EQ(Engine().Texter_LastError(), 8);
  // Not passed to Keep, because the test frees it below to see the effect on the last error.
  TexterSequencer* z = Engine().Texter_AllocPlainReadSequencer_tps(dir_, nullptr, kPage);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(Engine().Texter_LastError(), 8) << "a successful maker leaves the failed call's number";
  Engine().Texter_Free_z(z);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
}

TEST_F(TexterFrameTest, MakersForANodeNoLibraryServesGiveNull) {
  // An ordinary folder, made without the store. It exists but is no page, in contrast to
  // "missing", which does not exist at all.
  ASSERT_EQ(Moruna_MakeDir_tps(dir_, nullptr, "plain"), 1);
  using Maker = TexterSequencer* (*)(MorunaIterator*, const MorunaPath*, const char*);
  // The lambdas capture nothing and so convert to plain function pointers, which lets one loop try
  // all four makers.
  const Maker makers[] = {
      [](MorunaIterator* t, const MorunaPath* p, const char* s) {
        return Engine().Texter_AllocPlainReadSequencer_tps(t, p, s);
      },
      [](MorunaIterator* t, const MorunaPath* p, const char* s) {
        return Engine().Texter_AllocPlainModifySequencer_tps(t, p, s);
      },
      [](MorunaIterator* t, const MorunaPath* p, const char* s) {
        return Engine().Texter_AllocPlainStatisticSequencer_tps(t, p, s);
      },
      [](MorunaIterator* t, const MorunaPath* p, const char* s) {
        return Engine().Texter_AllocManageSequencer_tps(t, p, s);
      },
  };
  for (Maker make : makers) {
    EXPECT_EQ(make(dir_, nullptr, "plain"), nullptr);
    EXPECT_EQ(make(dir_, nullptr, "missing"), nullptr);
    // Null comes without an error number, so a caller has to test the pointer and cannot rely on
    // the last error.
    EXPECT_EQ(Engine().Texter_LastError(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Plain sequencers
// ---------------------------------------------------------------------------------------------

TEST_F(TexterPlainTest, WalksTheTextPartsOfThePageInOrder) {
  TexterSequencer* z = Read();
  ASSERT_NE(z, nullptr);
  // The count is available before any Begin, as it needs no position.
  EXPECT_EQ(Engine().Texter_NumOf_z(z), static_cast<int32_t>(kOriginal.size()));
  EXPECT_EQ(Walk(z), kOriginal);
  // Past the last part there is no position; Next without one stays false.
  EXPECT_EQ(Engine().Texter_Next_z(z), 0);
  EXPECT_EQ(Engine().Texter_IsReadStringExists_z(z), 0);
  // Reaching the end is an ordinary answer and not an error, although Next and IsReadStringExists
  // both returned 0.
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  for (size_t i = 0; i < kOriginal.size(); ++i) {
    ASSERT_EQ(Engine().Texter_Begin_zi(z, static_cast<int32_t>(i)), 1);
    EXPECT_EQ(Text(z), kOriginal[i]);
  }
  // Indexes start at 0, so with five parts 4 is the last valid one, and both 5 and -1 are refused.
  EXPECT_EQ(Engine().Texter_Begin_zi(z, static_cast<int32_t>(kOriginal.size())), 0);
  EXPECT_EQ(Engine().Texter_Begin_zi(z, -1), 0);
}

TEST_F(TexterPlainTest, IdsPositionAndReadBackAsEightDigits) {
  TexterSequencer* z = Modify();
  ASSERT_NE(z, nullptr);
  std::vector<std::string> ids;
  for (int32_t more = Engine().Texter_Begin_z(z); more == 1; more = Engine().Texter_Next_z(z)) {
    // ReadID is given no buffer size, so the caller must provide room for the eight digits and the
    // terminator, nine bytes in all.
    char id[16];
    ASSERT_EQ(Engine().Texter_ReadID_zs(z, id), 1);
    EXPECT_EQ(std::strlen(id), 8u) << id;
    ids.push_back(id);
  }
  ASSERT_EQ(ids.size(), kOriginal.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    ASSERT_EQ(Engine().Texter_Begin_zs(z, ids[i].c_str()), 1) << ids[i];
    EXPECT_EQ(Text(z), kOriginal[i]);
  }
  // A number below 1 positions nowhere; the position stays where it was.
  EXPECT_EQ(Engine().Texter_Begin_zs(z, "0"), 0);
  EXPECT_EQ(Engine().Texter_Begin_zs(z, "-5"), 0);
  // The free ID is one above the largest; a part given it is found by it.
  char free[16];
  ASSERT_EQ(Engine().Texter_GetFreeID_zs(z, free), 1);
  // Base 10 is stated because the digits may start with zeros, which base 0 would take for octal:
  // "00000012" is 12 here but would be 10 there. That the last part has the largest ID is an
  // assumption, checked by the loop that follows.
  const long largest = std::strtol(ids.back().c_str(), nullptr, 10);
  for (const std::string& id : ids) EXPECT_LE(std::strtol(id.c_str(), nullptr, 10), largest);
  EXPECT_EQ(std::strtol(free, nullptr, 10), largest + 1);
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 0), 1);
  // Replaces the ID of part 0. The free number is larger than all the others, so no two parts end
  // up sharing one.
  ASSERT_EQ(Engine().Texter_WriteID_zs(z, free), 1);
  // Moves to another part first; otherwise the search by ID could seem to work without moving at
  // all.
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 2), 1);
  ASSERT_EQ(Engine().Texter_Begin_zs(z, free), 1);
  EXPECT_EQ(Text(z), kOriginal[0]);
  // An ID below 1 is refused with the store's number 1.
  EXPECT_EQ(Engine().Texter_WriteID_zs(z, "0"), 0);
  EXPECT_EQ(Engine().Texter_LastError(), 1);
}

TEST_F(TexterPlainTest, ReadTypeGivesTheKindOfEachPart) {
  TexterSequencer* z = Read();
  ASSERT_NE(z, nullptr);
  std::vector<int32_t> types;
  for (int32_t more = Engine().Texter_Begin_z(z); more == 1; more = Engine().Texter_Next_z(z)) {
    types.push_back(Engine().Texter_ReadType_z(z));
  }
  // title, heading, text, alternative text, text
  EXPECT_EQ(types, (std::vector<int32_t>{3, 4, 2, 6, 2}));
}

// Follows one part from untranslated to written. The write itself moves the condition from 0 to 1
// and sets the change time, without a SetCondition call.
TEST_F(TexterPlainTest, WritingATranslationSetsConditionAndChangeTime) {
  AddLanguage("english");
  TexterSequencer* z = Modify();
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  ASSERT_EQ(Engine().Texter_Begin_z(z), 1);
  EXPECT_EQ(Engine().Texter_ReadCondition_z(z), 0);
  // Taken before the write, with a second reading after it, so the change time must lie between
  // the two. The margin of 0.001 seconds absorbs rounding.
  const double before = Now1601();
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "The little shop"), 1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  EXPECT_EQ(Engine().Texter_ReadCondition_z(z), 1);
  EXPECT_EQ(Engine().Texter_IsReadStringExists_z(z), 1);
  EXPECT_EQ(Text(z), "The little shop");
  const double changed = Engine().Texter_GetTime_zi(z, 1);
  EXPECT_GE(changed, before - 0.001);
  EXPECT_LE(changed, Now1601() + 0.001);
  // Of the arguments tried here only 1 yields a time. The others answer -1.0, which a caller must
  // not take for a moment in time.
  EXPECT_EQ(Engine().Texter_GetTime_zi(z, 0), -1.0);
  EXPECT_EQ(Engine().Texter_GetTime_zi(z, 2), -1.0);
  // The condition is set apart from the text and leaves the change time alone.
  ASSERT_EQ(Engine().Texter_SetCondition_zi(z, 3), 1);
  EXPECT_EQ(Engine().Texter_ReadCondition_z(z), 3);
  // Exact comparison is right here, since both readings should return the same stored value.
  EXPECT_EQ(Engine().Texter_GetTime_zi(z, 1), changed);
  // With the original language selected a write stores nothing and still succeeds.
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, nullptr), 1);
  EXPECT_EQ(Engine().Texter_WriteString_zs(z, "Überschrieben"), 1);
  EXPECT_EQ(Text(z), kOriginal[0]);
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  EXPECT_EQ(Text(z), "The little shop");
  // A second sequencer sees the stored translation.
  TexterSequencer* other = Read();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(other, "english"), 1);
  ASSERT_EQ(Engine().Texter_Begin_z(other), 1);
  EXPECT_EQ(Text(other), "The little shop");
}

// A sequencer from the read maker is not read-only. The write puts the condition at 1, so the 2
// read back at the end can only come from SetCondition.
TEST_F(TexterPlainTest, ReadVariantWritesAsTheModifyVariantDoes) {
  AddLanguage("english");
  TexterSequencer* z = Read();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 1), 1);
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "Welcome"), 1);
  ASSERT_EQ(Engine().Texter_SetCondition_zi(z, 2), 1);
  EXPECT_EQ(Text(z), "Welcome");
  EXPECT_EQ(Engine().Texter_ReadCondition_z(z), 2);
}

TEST_F(TexterPlainTest, UnknownLanguageFailsAndKeepsTheSelection) {
  AddLanguage("english");
  TexterSequencer* z = Modify();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  ASSERT_EQ(Engine().Texter_Begin_z(z), 1);
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "The little shop"), 1);
  // The name was never added to the page, so the store refuses it. The sequencer keeps both its
  // language and its position, as the read below shows.
  EXPECT_EQ(Engine().Texter_SetLanguage_zs(z, "klingon"), 0);
  EXPECT_EQ(Engine().Texter_LastError(), 1);
  EXPECT_EQ(Text(z), "The little shop");
  // Selecting the remembered name again is a success without a store call.
  EXPECT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
}

// Whether SetLanguage reached the store shows in the store's last error: a store export that
// succeeds clears it, so a number left there beforehand survives only when no call was made.
// The priming line is freed afterwards, since its free clears the number too.
class StoreCallProbe {
 public:
  // The line is never given a piece, so index 0 is always past its end and Prime can fail on
  // purpose as often as needed.
  StoreCallProbe() : line_(TexterTest::Html().Html_AllocLine()) {}
  ~StoreCallProbe() { TexterTest::Html().Html_Free_l(line_); }
  // Each probe frees its line once; a copy would free it again.
  StoreCallProbe(const StoreCallProbe&) = delete;
  StoreCallProbe& operator=(const StoreCallProbe&) = delete;
  /// Leaves the store's number 2 behind (a piece index past the end of an empty line).
  void Prime() {
    EXPECT_EQ(TexterTest::Html().Html_GetIntID_li(line_, 0), -1);
    EXPECT_EQ(TexterTest::Html().Html_LastError(), 2);
  }
  // Valid only if nothing but the call under test has used the store since Prime. A store call
  // that fails leaves a number other than 0 and would look like no call, so the tests first assert
  // that SetLanguage succeeded.
  bool StoreWasCalled() const { return TexterTest::Html().Html_LastError() == 0; }

 private:
  HtmlLine* line_;
};

// Steps through the four cases in turn: null on a new sequencer needs no store call, a new name
// needs one, the same name again needs none, and going back to null needs one. Prime comes before
// each case that expects the number to survive.
TEST_F(TexterPlainTest, SelectingTheSameLanguageAgainCallsTheStoreOnce) {
  AddLanguage("english");
  TexterSequencer* z = Modify();
  StoreCallProbe probe;
  probe.Prime();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, nullptr), 1);
  EXPECT_FALSE(probe.StoreWasCalled()) << "null on a new sequencer neither opens it nor calls the store";
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  EXPECT_TRUE(probe.StoreWasCalled());
  probe.Prime();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  EXPECT_FALSE(probe.StoreWasCalled());
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, nullptr), 1);
  EXPECT_TRUE(probe.StoreWasCalled());
}

// The second round is the one that matters: a short name would be recognised and skipped there,
// while a name of 100 characters goes to the store again.
TEST_F(TexterPlainTest, LongLanguageNamesAreSelectedEveryTime) {
  const std::string longName(100, 'x');
  AddLanguage(longName.c_str());
  TexterSequencer* z = Modify();
  StoreCallProbe probe;
  for (int round = 0; round < 2; ++round) {
    probe.Prime();
    ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, longName.c_str()), 1) << round;
    EXPECT_TRUE(probe.StoreWasCalled()) << "the name is kept cut and so never matches: round " << round;
  }
  ASSERT_EQ(Engine().Texter_Begin_z(z), 1);
  // Shows that the shortened copy serves only the comparison. The language was added under the
  // full name, so selecting it by a cut one would have failed as unknown.
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "long"), 1);
  EXPECT_EQ(Text(z), "long");
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, nullptr), 1);
  EXPECT_EQ(Text(z), kOriginal[0]);
}

// The source is first moved away from the defaults, to part 2, in English and with a text of its
// own, so that a clone that took over position or language would be noticed.
TEST_F(TexterPlainTest, CloneStartsUnpositionedInTheOriginalLanguage) {
  AddLanguage("english");
  TexterSequencer* z = Modify();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 2), 1);
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "We sell fresh pretzels."), 1);
  TexterSequencer* clone = Keep(Engine().Texter_Clone_z(z));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Engine().Texter_IsReadStringExists_z(clone), 0) << "no position";
  ASSERT_EQ(Engine().Texter_Begin_z(clone), 1);
  EXPECT_EQ(Text(clone), kOriginal[0]);
  // The source keeps its position and language.
  EXPECT_EQ(Text(z), "We sell fresh pretzels.");
}

// The node is made but no page is read into it. The maker and the selection of null succeed
// because neither needs the store, and the missing page shows only in the calls that follow.
TEST_F(TexterPlainTest, NodeWithoutAPageAnswersAtTheFirstUse) {
  ASSERT_EQ(Html().Html_MakeHtml_tps(dir_, nullptr, "empty"), 1);
  TexterSequencer* z = Keep(Engine().Texter_AllocPlainModifySequencer_tps(dir_, nullptr, "empty"));
  ASSERT_NE(z, nullptr) << "the maker does not touch the store";
  EXPECT_EQ(Engine().Texter_SetLanguage_zs(z, nullptr), 1);
  EXPECT_EQ(Engine().Texter_Begin_z(z), 0);
  // The last error stays 0 here, so a Begin that answers 0 does not tell a node without a page
  // from a page without parts.
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  EXPECT_EQ(Engine().Texter_NumOf_z(z), -1);
  EXPECT_EQ(Engine().Texter_SetLanguage_zs(z, "german"), 0);
  EXPECT_EQ(Engine().Texter_LastError(), 1);
  // This is an answer, unlike the -1 of a sequencer kind that does not offer the call at all.
  EXPECT_EQ(Engine().Texter_ReadType_z(z), 1) << "no part: the unknown type";
  EXPECT_EQ(Engine().Texter_ReadCondition_z(z), -1);
  EXPECT_EQ(Engine().Texter_GetTime_zi(z, 3), -1.0);
}

TEST_F(TexterPlainTest, ReadStringIntoASmallBufferFailsEmpty) {
  TexterSequencer* z = Read();
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 1), 1);
  char buffer[8] = "junk";
  // The size passed counts, not the eight bytes of the array. "Willkommen" needs 11 bytes with its
  // terminator, so 4 are too few.
  EXPECT_EQ(Engine().Texter_ReadString_zsi(z, buffer, 4), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_NE(Engine().Texter_LastError(), 0);
  EXPECT_EQ(Engine().Texter_LastError(), Html().Html_LastError()) << "the store's number, unchanged";
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

TEST_F(TexterLineTest, EmptyLineTakesPiecesAndReadsThemBack) {
  TexterSequencer* z = Modify();
  // The sequencer has not been positioned: an empty line can be made without a Begin.
  TexterLine* l = Keep(Engine().Texter_AllocEmptyLine_z(z));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(Engine().Texter_NumOf_l(l), 0);
  ASSERT_EQ(Engine().Texter_AppendText_ls(l, "Hallo"), 1);
  ASSERT_EQ(Engine().Texter_Append_lii(l, 4, -1), 1);
  ASSERT_EQ(Engine().Texter_Append_lii(l, 2, 17), 1);
  EXPECT_EQ(Engine().Texter_NumOf_l(l), 3);
  struct Piece {
    int32_t state;
    int32_t id;
  };
  // Appending text makes a piece of state 5 with the ID -1, while Append_lii stores the given
  // state and ID as they are.
  const Piece expected[] = {{5, -1}, {4, -1}, {2, 17}};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Engine().Texter_GetState_li(l, i), expected[i].state) << i;
    EXPECT_EQ(Engine().Texter_GetIntID_li(l, i), expected[i].id) << i;
  }
  // A text is never cut: a buffer of its length fails, one more byte takes it whole.
  char buffer[16] = "junk";
  // "Hallo" has five characters and a terminator, so size 5 fails and size 6 is the smallest that
  // works.
  EXPECT_EQ(Engine().Texter_ReadString_lisi(l, 0, buffer, 5), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(Engine().Texter_LastError(), 7);
  EXPECT_EQ(Engine().Texter_ReadString_lisi(l, 0, buffer, 6), 1);
  EXPECT_STREQ(buffer, "Hallo");
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  std::strcpy(buffer, "junk");
  EXPECT_EQ(Engine().Texter_ReadString_lisi(l, 3, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(Engine().Texter_LastError(), 7);
  // Past the last piece the store's failure values come back as ordinary results.
  EXPECT_EQ(Engine().Texter_GetState_li(l, 3), 0);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  EXPECT_EQ(Engine().Texter_GetIntID_li(l, 3), -1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
}

TEST_F(TexterLineTest, CloneIsIndependentOfItsSourceAndOfTheSequencer) {
  // Sequencer and source line are freed in the middle of the test and so bypass Keep; only the
  // clone is left to TearDown.
  TexterSequencer* z = Engine().Texter_AllocPlainReadSequencer_tps(dir_, nullptr, kPage);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 2), 1);
  TexterLine* source = Engine().Texter_AllocReadLine_z(z);
  ASSERT_NE(source, nullptr);
  Engine().Texter_Free_z(z);  // the line outlives its sequencer
  const int32_t pieces = Engine().Texter_NumOf_l(source);
  EXPECT_GE(pieces, 3) << "text, bold markup, text";
  TexterLine* clone = Keep(Engine().Texter_Clone_l(source));
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(Engine().Texter_AppendText_ls(clone, " Extra"), 1);
  EXPECT_EQ(Engine().Texter_NumOf_l(clone), pieces + 1);
  EXPECT_EQ(Engine().Texter_NumOf_l(source), pieces);
  // The source goes before the clone is read, so the text found below must belong to the clone.
  Engine().Texter_Free_l(source);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  char buffer[32];
  // The old piece count is the index of the appended piece: with five pieces in the source, the
  // clone has six and the new text is at index 5.
  EXPECT_EQ(Engine().Texter_ReadString_lisi(clone, pieces, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, " Extra");
}

TEST_F(TexterLineTest, ReadLineHoldsInlineMarkupAndWritesBackAsATranslation) {
  AddLanguage("english");
  TexterSequencer* z = Modify();
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 2), 1);
  TexterLine* original = Keep(Engine().Texter_AllocReadLine_z(z));
  ASSERT_NE(original, nullptr);
  // "Wir verkaufen <b>frische</b> Brezeln.": the bold element opens and closes around a text.
  std::vector<int32_t> states;
  for (int32_t i = 0; i < Engine().Texter_NumOf_l(original); ++i) {
    states.push_back(Engine().Texter_GetState_li(original, i));
  }
  // Traced through the page text: "Wir verkaufen " is 5, the opening bold is 2, "frische" is 5,
  // the closing bold is 3 and " Brezeln." is 5.
  EXPECT_EQ(states, (std::vector<int32_t>{5, 2, 5, 3, 5}));
  const int32_t boldId = Engine().Texter_GetIntID_li(original, 1);
  // The opening and the closing piece carry the same ID, which is what ties them together as one
  // element.
  EXPECT_EQ(Engine().Texter_GetIntID_li(original, 3), boldId);

  TexterLine* translation = Keep(Engine().Texter_AllocEmptyLine_z(z));
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(Engine().Texter_AppendText_ls(translation, "We sell "), 1);
  // The translation reuses the ID read from the original, so its markup refers to the bold element
  // already on the page.
  ASSERT_EQ(Engine().Texter_Append_lii(translation, 2, boldId), 1);
  ASSERT_EQ(Engine().Texter_AppendText_ls(translation, "fresh"), 1);
  ASSERT_EQ(Engine().Texter_Append_lii(translation, 3, boldId), 1);
  ASSERT_EQ(Engine().Texter_AppendText_ls(translation, " pretzels."), 1);
  // Changing the language keeps the position, so without another Begin the line is written to part
  // 2.
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  EXPECT_EQ(Engine().Texter_ReadCondition_z(z), 0);
  ASSERT_EQ(Engine().Texter_Write_zl(z, translation), 1);
  EXPECT_EQ(Engine().Texter_ReadCondition_z(z), 1);
  EXPECT_EQ(Engine().Texter_NumOf_l(translation), 5) << "the line stays the host's, unchanged";
  TexterLine* back = Keep(Engine().Texter_AllocReadLine_z(z));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(Engine().Texter_NumOf_l(back), 5);
  // Null marks the two markup pieces, which are compared by state and ID only and have no text to
  // read.
  const char* texts[] = {"We sell ", nullptr, "fresh", nullptr, " pretzels."};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Engine().Texter_GetState_li(back, i), Engine().Texter_GetState_li(translation, i)) << i;
    EXPECT_EQ(Engine().Texter_GetIntID_li(back, i), Engine().Texter_GetIntID_li(translation, i)) << i;
    if (texts[i] == nullptr) continue;
    char buffer[32];
    ASSERT_EQ(Engine().Texter_ReadString_lisi(back, i, buffer, sizeof buffer), 1) << i;
    EXPECT_STREQ(buffer, texts[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// Manage and statistic sequencers
// ---------------------------------------------------------------------------------------------

TEST_F(TexterManageTest, AddsAndRemovesALanguage) {
  TexterSequencer* m = Manage();
  ASSERT_NE(m, nullptr);
  // Made before the language exists, to show that the name is unknown until the manage sequencer
  // adds it.
  TexterSequencer* before = Modify();
  EXPECT_EQ(Engine().Texter_SetLanguage_zs(before, "french"), 0);
  EXPECT_EQ(Engine().Texter_LastError(), 1);
  ASSERT_EQ(Engine().Texter_MakeLanguage_zs(m, "french"), 1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  // A language the page has already is left as it is.
  EXPECT_EQ(Engine().Texter_MakeLanguage_zs(m, "french"), 1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  TexterSequencer* z = Modify();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "french"), 1);
  ASSERT_EQ(Engine().Texter_Begin_z(z), 1);
  // Gives the language some content, so that the removal below takes away more than an empty
  // entry.
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "La petite boutique"), 1);
  EXPECT_EQ(Engine().Texter_NumOf_z(z), static_cast<int32_t>(kOriginal.size()));

  ASSERT_EQ(Engine().Texter_RemoveLanguage_zs(m, "french"), 1);
  // A new sequencer is used because z still has the removed language selected; z is only freed
  // after this.
  TexterSequencer* after = Modify();
  EXPECT_EQ(Engine().Texter_SetLanguage_zs(after, "french"), 0);
  EXPECT_EQ(Engine().Texter_LastError(), 1);
  // The original texts are untouched.
  EXPECT_EQ(Walk(after), kOriginal);
}

// Builds a known spread first: part 0 has condition 1, part 1 is written and then set to 3, part 2
// gets 3 without a text, and the last two parts stay at 0. The counts further down follow from
// this.
TEST_F(TexterStatisticTest, CountsPartsPerCondition) {
  AddLanguage("english");
  TexterSequencer* z = Modify();
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(z, "english"), 1);
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 0), 1);
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "The little shop"), 1);  // condition 1
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 1), 1);
  ASSERT_EQ(Engine().Texter_WriteString_zs(z, "Welcome"), 1);
  ASSERT_EQ(Engine().Texter_SetCondition_zi(z, 3), 1);  // speculative
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 2), 1);
  ASSERT_EQ(Engine().Texter_SetCondition_zi(z, 3), 1);
  // Taken while the sequencer is on part 2, which has a condition but no text. The statistic
  // sequencer has no position and must still report exactly this time.
  const double written = Engine().Texter_GetTime_zi(z, 1);

  TexterSequencer* s = Statistic();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Engine().Texter_Begin_z(s), 1);
  const int32_t all = static_cast<int32_t>(kOriginal.size());
  EXPECT_EQ(Engine().Texter_NumOf_z(s), all) << "the original language counts every part";
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(s, "english"), 1);
  EXPECT_EQ(Engine().Texter_GetTime_zi(s, 1), written);
  EXPECT_EQ(Engine().Texter_GetTime_zi(s, 5), -1.0);
  EXPECT_EQ(Engine().Texter_NumOf_z(s), 1) << "no condition set: the parts that are done";
  struct Row {
    int32_t condition;
    int32_t count;
  };
  // Of five parts three were touched, which leaves two for condition 0. Values such as 4 and 9 are
  // accepted as filters and simply match no part.
  const Row rows[] = {{0, all - 3}, {1, 1}, {2, 0}, {3, 2}, {4, 0}, {9, 0}};
  for (const Row& row : rows) {
    ASSERT_EQ(Engine().Texter_SetCondition_zi(s, row.condition), 1);
    EXPECT_EQ(Engine().Texter_NumOf_z(s), row.count) << "condition " << row.condition;
  }
  // Types: only 0 and 2 count; values above 8 or below 0 leave the filter alone.
  ASSERT_EQ(Engine().Texter_SetCondition_zi(s, 3), 1);
  struct TypeRow {
    int32_t type;
    int32_t count;
  };
  // The rows depend on their order, as each starts from the filter the one before left. The
  // ignored 9 therefore counts 0 after type 3 but 2 after type 2, while 8 is taken as a filter and
  // counts nothing.
  const TypeRow types[] = {{3, 0}, {9, 0}, {2, 2}, {-1, 2}, {9, 2}, {0, 2}, {8, 0}};
  for (const TypeRow& row : types) {
    // The call answers 1 even when it ignores the value, so only the count shows whether the
    // filter changed.
    ASSERT_EQ(Engine().Texter_SetType_zi(s, row.type), 1);
    EXPECT_EQ(Engine().Texter_NumOf_z(s), row.count) << "type " << row.type;
  }
  // Back in the original language every part counts again; an unknown language keeps it.
  ASSERT_EQ(Engine().Texter_SetType_zi(s, 0), 1);
  // The condition filter 3 is still set at this point, yet all five parts are counted, because
  // conditions do not limit the count in the original language.
  ASSERT_EQ(Engine().Texter_SetLanguage_zs(s, nullptr), 1);
  EXPECT_EQ(Engine().Texter_NumOf_z(s), all);
  EXPECT_EQ(Engine().Texter_SetLanguage_zs(s, "klingon"), 0);
  EXPECT_EQ(Engine().Texter_LastError(), 1);
  EXPECT_EQ(Engine().Texter_NumOf_z(s), all);
}

}  // namespace
