// writer_page_write_test.cpp — one page write against a markup-store block made here.
//
// The block has the markup store's layout; its operations log each call and refuse the ones a row
// names, leaving a last error of their own, so the test sees which calls the writer makes, in
// which order, what it hands over, and which number reaches the error report.
#include <gtest/gtest.h>

#include <string>

#include "common/plugin_abi.h"
#include "markupstore.h"
#include "writer_page_write.h"

namespace {

// What the fake store refuses, one bit each.
enum Refuse : unsigned {
  kNone = 0,
  kDescription = 1u << 0,
  kHandle = 1u << 1,
  kFileName = 1u << 2,
  kLanguage = 1u << 3,
  kFallback = 1u << 4,
  kWrite = 1u << 5,
};

unsigned g_refuse = kNone;
std::string g_log;
int32_t g_lastError = 0;
int g_description = 0;  // stand-ins for the objects the store hands out
int g_handle = 0;
MorunaIterator* g_seenIterator = nullptr;
const char* g_seenName = nullptr;

// Each call logs itself; a refused call leaves its own last error, a successful one clears it (as
// the markup store's exports do), so a number must be taken right at the refusal.
int32_t Answer(unsigned what, int32_t number) {
  if ((g_refuse & what) != 0) {
    g_lastError = number;
    return 0;
  }
  g_lastError = 0;
  return 1;
}

std::string Text(const char* text) { return text == nullptr ? "null" : text; }

HtmlDescription* FakeAllocDescription() {
  g_log += "D ";
  return (g_refuse & kDescription) != 0 ? nullptr : reinterpret_cast<HtmlDescription*>(&g_description);
}
void FakeFree_d(HtmlDescription* d) {
  EXPECT_EQ(d, reinterpret_cast<HtmlDescription*>(&g_description));
  g_log += "d- ";
}
HtmlHandle* FakeAllocHandle_tps(MorunaIterator* t, const MorunaPath*, const char* s) {
  g_seenIterator = t;
  g_seenName = s;
  g_log += "H ";
  return (g_refuse & kHandle) != 0 ? nullptr : reinterpret_cast<HtmlHandle*>(&g_handle);
}
void FakeFree_h(HtmlHandle* h) {
  EXPECT_EQ(h, reinterpret_cast<HtmlHandle*>(&g_handle));
  g_log += "h- ";
}
int32_t FakeSetFileName_ds(HtmlDescription*, const char* text) {
  g_log += "F(" + Text(text) + ") ";
  return Answer(kFileName, 7);
}
int32_t FakeSetLanguage_ds(HtmlDescription*, const char* text) {
  g_log += "L(" + Text(text) + ") ";
  return Answer(kLanguage, 2);
}
int32_t FakeSetFallbackLanguage_ds(HtmlDescription*, const char* text) {
  g_log += "B(" + Text(text) + ") ";
  return Answer(kFallback, 4);
}
int32_t FakePlainWrite_hd(HtmlHandle* h, HtmlDescription* d) {
  EXPECT_EQ(h, reinterpret_cast<HtmlHandle*>(&g_handle));
  EXPECT_EQ(d, reinterpret_cast<HtmlDescription*>(&g_description));
  g_log += "W ";
  return Answer(kWrite, 14);
}
int32_t FakeLastError() { return g_lastError; }

// A block of the markup store's layout: every slot answers 0 unless set below.
struct FakeStore {
  LibraryBlock<HtmlSlot_Count> block{};

  FakeStore() {
    block.kind = LIBRARY_KIND_BASE;
    for (LibraryFn& slot : block.slots) slot = Library_SlotOf(&Library_ReturnZero);
    Set(HtmlSlot_Html_AllocDescription, &FakeAllocDescription);
    Set(HtmlSlot_Html_Free_d, &FakeFree_d);
    Set(HtmlSlot_Html_AllocHandle_tps, &FakeAllocHandle_tps);
    Set(HtmlSlot_Html_Free_h, &FakeFree_h);
    Set(HtmlSlot_Html_SetFileName_ds, &FakeSetFileName_ds);
    Set(HtmlSlot_Html_SetLanguage_ds, &FakeSetLanguage_ds);
    Set(HtmlSlot_Html_SetFallbackLanguage_ds, &FakeSetFallbackLanguage_ds);
    Set(HtmlSlot_Html_PlainWrite_hd, &FakePlainWrite_hd);
    Set(HtmlSlot_Html_LastError, &FakeLastError);
  }
  template <class F>
  void Set(int32_t slot, F f) {
    block.slots[slot] = Library_SlotOf(f);
  }
  const LibraryBase* Base() const { return LibraryBase_Of(&block); }
};

struct Row {
  const char* what;
  WriterPageRequest request;
  unsigned refuse;
  const char* log;
  bool written;
  bool report;
  int32_t storeNumber;
};

void Check(const Row& row) {
  SCOPED_TRACE(row.what);
  static const FakeStore store;
  g_refuse = row.refuse;
  g_log.clear();
  g_lastError = 99;  // a stale number that must never reach the report
  g_seenIterator = nullptr;
  g_seenName = nullptr;
  MorunaIterator* const node = reinterpret_cast<MorunaIterator*>(&g_log);
  const WriterPageOutcome outcome = Writer_WritePage(store.Base(), row.request, node, nullptr, "page");
  EXPECT_EQ(g_log, row.log);
  EXPECT_EQ(outcome.written, row.written);
  EXPECT_EQ(outcome.report, row.report);
  EXPECT_EQ(outcome.storeNumber, row.storeNumber);
  if ((row.refuse & kDescription) == 0) {
    EXPECT_EQ(g_seenIterator, node);
    EXPECT_STREQ(g_seenName, "page");
  }
}

TEST(WriterWritePage, CallsTheStoreInOrderAndFreesWhatItGot) {
  const Row rows[] = {
      {"language and fallback", {"out.html", "english", "german"}, kNone,
       "D H F(out.html) L(english) B(german) W h- d- ", true, false, 0},
      {"language only: no fallback call", {"out.html", "german", nullptr}, kNone,
       "D H F(out.html) L(german) W h- d- ", true, false, 0},
      {"no language set: neither call", {"out.html", nullptr, nullptr}, kNone, "D H F(out.html) W h- d- ", true,
       false, 0},
      {"an empty language is handed over", {"out.html", "", "german"}, kNone, "D H F(out.html) L() B(german) W h- d- ",
       true, false, 0},
      {"no file name is handed over as none", {nullptr, "english", nullptr}, kNone,
       "D H F(null) L(english) W h- d- ", true, false, 0},
  };
  for (const Row& row : rows) Check(row);
}

TEST(WriterWritePage, MissingDescriptionOrHandleEndsWithoutReport) {
  const Row rows[] = {
      {"no description", {"out.html", "english", "german"}, kDescription, "D ", false, false, 0},
      {"no handle", {"out.html", "english", "german"}, kHandle, "D H d- ", false, false, 0},
  };
  for (const Row& row : rows) Check(row);
}

TEST(WriterWritePage, RefusedLanguageFailsTheWriteWithTheStoreNumber) {
  const Row rows[] = {
      {"language refused: nothing written", {"out.html", "klingon", "german"}, kLanguage,
       "D H F(out.html) L(klingon) B(german) h- d- ", false, true, 2},
      {"fallback refused: nothing written", {"out.html", "english", "klingon"}, kFallback,
       "D H F(out.html) L(english) B(klingon) h- d- ", false, true, 4},
      {"both refused: the first number counts", {"out.html", "english", "german"}, kLanguage | kFallback,
       "D H F(out.html) L(english) B(german) h- d- ", false, true, 2},
  };
  for (const Row& row : rows) Check(row);
}

TEST(WriterWritePage, RefusedFileNameOrWriteIsReported) {
  const Row rows[] = {
      // The languages are still handed over, but their success must not wipe the file name's number.
      {"file name refused", {"out.html", "english", "german"}, kFileName,
       "D H F(out.html) L(english) B(german) h- d- ", false, true, 7},
      {"write fails", {"out.html", "english", "german"}, kWrite, "D H F(out.html) L(english) B(german) W h- d- ",
       false, true, 14},
  };
  for (const Row& row : rows) Check(row);
}

}  // namespace
