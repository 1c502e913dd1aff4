// page_handle_test.cpp — the page handle: reading a page into its node, languages, writing.
//
// Every handle comes from the node's "newhandle" request and every page from a file in a
// temporary folder; the tests check what the handle left in the tree and what it threw.
#include "page_handle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "html_error.h"
#include "multilevel_error.h"
#include "sequencer.h"
#include "store_error.h"
#include "support/page_handle_fixture.h"

namespace parser_sym_ns {
namespace {

using parser_html_ns::html_error_type;
using multilevel_sym_ns::multilevel_sym_error_type;

// What the call threw as E; `none` when it returned or threw something else.
template <class E, class F>
int32_t Thrown(F&& call, int32_t none = -1) {
  try {
    call();
  } catch (E error) {
    return static_cast<int32_t>(error);
  } catch (...) {
    return -2;
  }
  return none;
}

using PageHandle = PageHandleFixture;

TEST_F(PageHandle, ReadFromBuildsTheStoredPageAndLeavesTheHandleUnloaded) {
  drive.Write("page.html", SAMPLE_PAGE);
  HandlePtr handle = Handle();
  ASSERT_TRUE(handle);
  DescriptionPtr d = Describe("page.html");
  handle->ReadFrom(*d);
  EXPECT_FALSE(handle->IsLoaded());

  int32_t version = 0;
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, "page/version");
  EXPECT_EQ(Moruna_Read32Bit_tpsi(root, p, nullptr, &version), 1);
  Moruna_Free_p(p);
  EXPECT_EQ(version, 1);
  for (const char* member : {"page/database/languages", "page/database/type", "page/database/html",
                             "page/database/basic-mtx", "page/database/logic-mtx"}) {
    EXPECT_TRUE(Has(member)) << member;
  }
  EXPECT_EQ(String("page/database/encoding"), "windows-1252");
  // No language yet: the reader makes the first one right after reading.
  EXPECT_FALSE(Has("page/database/m-1"));
  EXPECT_EQ(handle->Database().Languages().SlotCount(), 0);
  EXPECT_TRUE(handle->IsLoaded());

  handle->MakeLanguage(*d);
  EXPECT_EQ(handle->Database().LanguageIndex("german"), 1);
  for (const char* member : {"page/database/m-1", "page/database/a-1", "page/database/mtm-1"}) {
    EXPECT_TRUE(Has(member)) << member;
  }
  EXPECT_EQ(handle->Database().NumOf(0), 5);
}

// The store a read built serves the handle's next uses exactly as a store loaded from the tree:
// the texts, the written page and the tree members are the same for the handle that read the page
// and for one opened afterwards, also when another handle changed the page in between.
TEST_F(PageHandle, TheStoreAReadBuiltServesLikeOneLoadedFromTheTree) {
  drive.Write("page.html", SAMPLE_PAGE);
  HandlePtr reader = Handle();
  DescriptionPtr german = Describe("page.html", "german");
  reader->ReadFrom(*german);
  // Another handle adds a language before the reader makes the original one.
  HandlePtr other = Handle();
  DescriptionPtr english = Describe("page.html", "english");
  other->MakeLanguage(*english);
  reader->MakeLanguage(*german);
  EXPECT_EQ(reader->Database().LanguageIndex("english"), 1);
  EXPECT_EQ(reader->Database().LanguageIndex("german"), 2);
  EXPECT_TRUE(Has("page/database/m-1"));
  EXPECT_TRUE(Has("page/database/m-2"));
  reader->Database().WriteString(2, 2, "Erster fetter Text.");

  HandlePtr later = Handle();
  const std::vector<std::string> seen = [&] {
    std::vector<std::string> texts;
    char buffer[256];
    for (T_HtmlHandle* h : {reader.get(), later.get()}) {
      T_HtmlDatabase& database = h->Database();
      for (int32_t i = 0; i < database.NumOf(1); ++i) {
        texts.push_back(database.ReadString(2, i, buffer, sizeof buffer) ? buffer : "<unread>");
      }
    }
    return texts;
  }();
  ASSERT_EQ(seen.size(), 10u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i], seen[i + 5]) << i;
  EXPECT_EQ(seen[2], "Erster fetter Text.");

  reader->PlainWrite(*Describe("one.html", "german"));
  later->PlainWrite(*Describe("two.html", "german"));
  EXPECT_EQ(drive.Read("one.html"), drive.Read("two.html"));
  EXPECT_NE(drive.Read("one.html").find("Erster fetter Text."), std::string::npos);
}

// A language added and removed again through another handle leaves its slot free. A handle
// whose list was opened before then (the one that read the page, and one that loaded it) fills
// that slot with the next language it makes, and the name stays findable.
TEST_F(PageHandle, ALanguageAddedAndRemovedThroughAnotherHandleLeavesItsSlotToTheNextLanguage) {
  for (const bool loadedFirst : {false, true}) {
    SCOPED_TRACE(loadedFirst ? "a handle that loaded the page" : "the handle that read the page");
    ASSERT_EQ(Moruna_Remove_tpsi(root, nullptr, "page", 1), 1);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, "page", type), 1);
    drive.Write("page.html", SAMPLE_PAGE);
    HandlePtr reader = Handle();
    DescriptionPtr german = Describe("page.html", "german");
    reader->ReadFrom(*german);
    HandlePtr loaded = Handle();
    if (loadedFirst) loaded->Database();
    T_HtmlHandle& first = loadedFirst ? *loaded : *reader;

    HandlePtr other = Handle();
    DescriptionPtr english = Describe("page.html", "english");
    other->MakeLanguage(*english);
    other->RemoveLanguage(*english);
    first.MakeLanguage(*german);
    EXPECT_EQ(first.Database().LanguageIndex("german"), 1);
    EXPECT_EQ(Handle()->Database().LanguageIndex("german"), 1);
    EXPECT_TRUE(Has("page/database/m-1"));
    EXPECT_FALSE(Has("page/database/m-2"));

    // The same through the other handle's removal of a language the first one made.
    DescriptionPtr french = Describe("page.html", "french");
    first.MakeLanguage(*french);
    other->RemoveLanguage(*french);
    first.MakeLanguage(*english);
    EXPECT_EQ(Handle()->Database().LanguageIndex("english"), 2);
    EXPECT_EQ(first.Database().LanguageIndex("english"), 2);
    EXPECT_EQ(Handle()->Database().LanguageIndex("french"), 0);
  }
}

// A read that fails leaves nothing of what it built to the next use: the handle takes the page
// from the tree then, and gets what a handle opened afterwards gets (the half-made page is refused).
TEST_F(PageHandle, AFailedReadLeavesTheNextUseToTheTree) {
  const auto use = [](T_HtmlHandle& h) -> std::string {
    try {
      return "parts " + std::to_string(h.Database().NumOf(1));
    } catch (Html_Error_Enum e) {
      return "handle error " + std::to_string(static_cast<int32_t>(e));
    } catch (multilevel_sym_error_type e) {
      return "store error " + std::to_string(static_cast<int32_t>(e));
    }
  };
  struct Row {
    const char* label;
    const char* file;
    const char* text;  // null: no file
    const char* expected;
  };
  const Row rows[] = {
      {"the file is missing", "missing.html", nullptr, "store error 1"},
      {"the page cannot be parsed", "broken.html", "<p>Kept</p><p title=\"never closed", "store error 1"},
  };
  int32_t n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string node = "failed" + std::to_string(++n);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, node.c_str(), type), 1);
    if (row.text != nullptr) drive.Write(row.file, row.text);
    HandlePtr handle = Handle(node.c_str());
    ASSERT_TRUE(handle);
    DescriptionPtr d = Describe(row.file);
    EXPECT_NE(Thrown<html_error_type>([&] { handle->ReadFrom(*d); }), -1);
    EXPECT_FALSE(handle->IsLoaded());
    HandlePtr later = Handle(node.c_str());
    EXPECT_EQ(use(*later), row.expected);
    EXPECT_EQ(use(*handle), row.expected);
  }
}

TEST_F(PageHandle, ReadFromKeepsTheEncodingOfAUtf8Page) {
  HandlePtr handle = ReadPage("<p>K\xC3\xA4se \xE2\x86\x92 jetzt</p>", "utf8.html");
  EXPECT_EQ(String("page/database/encoding"), "utf-8");
}

TEST_F(PageHandle, ASecondReadIsRefusedAndChangesNothing) {
  HandlePtr handle = ReadPage();
  const int32_t members = DatabaseMembers();
  drive.Write("other.html", "<p>One</p><p>Two</p>");
  DescriptionPtr other = Describe("other.html");

  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { handle->ReadFrom(*other); }), HTML_ERR_EXISTS);
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { Handle()->ReadFrom(*other); }), HTML_ERR_EXISTS);
  EXPECT_EQ(DatabaseMembers(), members);
  EXPECT_EQ(handle->Database().NumOf(0), 5);
}

TEST_F(PageHandle, AMissingFileFailsAfterTheNodeIsMarkedRead) {
  HandlePtr handle = Handle();
  DescriptionPtr d = Describe("missing.html");
  EXPECT_EQ(Thrown<html_error_type>([&] { handle->ReadFrom(*d); }), parser_html_ns::HTML_ERROR_OPEN);
  EXPECT_TRUE(Has("page/version"));
  EXPECT_TRUE(Has("page/database/languages"));
  EXPECT_FALSE(Has("page/database/type"));  // no store member is made before the file opens
  drive.Write("missing.html", SAMPLE_PAGE);
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { handle->ReadFrom(*d); }), HTML_ERR_EXISTS);
}

TEST_F(PageHandle, ReadFromReportsTheFileErrors) {
  struct Row {
    const char* label;
    PlatCall call;
    PlatFault fault;
    int32_t expected;
  };
  const Row rows[] = {
      {"open refused", PlatCall::Open, PlatFault::Access, parser_html_ns::HTML_ERROR_ACCESS},
      {"open fails", PlatCall::Open, PlatFault::Io, parser_html_ns::HTML_ERROR_OPEN},
      {"read fails", PlatCall::Read, PlatFault::Io, parser_html_ns::HTML_ERROR_READ},
  };
  drive.Write("page.html", SAMPLE_PAGE);
  int32_t n = 0;
  for (const Row& row : rows) {
    std::string node = "page" + std::to_string(++n);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, node.c_str(), type), 1);
    HandlePtr handle = Handle(node.c_str());
    ASSERT_TRUE(handle);
    DescriptionPtr d = Describe("page.html");
    Plat_FaultReset();
    Plat_FailNth(row.call, 1, row.fault);
    EXPECT_EQ(Thrown<html_error_type>([&] { handle->ReadFrom(*d); }), row.expected) << row.label;
    Plat_FaultReset();
  }
}

TEST_F(PageHandle, AKindOutsideTheTenKindsIsRefusedBeforeAnythingIsMade) {
  drive.Write("page.html", SAMPLE_PAGE);
  HandlePtr handle = Handle();
  for (int32_t kind : {-1, 10, 1000}) {
    DescriptionPtr d = Describe("page.html", "german", kind);
    EXPECT_EQ(Thrown<Html_Error_Enum>([&] { handle->ReadFrom(*d); }), HTML_ERR_UNKNOWN) << kind;
    EXPECT_FALSE(Has("page/version")) << kind;
    EXPECT_FALSE(Has("page/database")) << kind;
  }
  // The node can still be read with a kind that is one.
  DescriptionPtr d = Describe("page.html", "german", 0);
  handle->ReadFrom(*d);
  EXPECT_TRUE(Has("page/database/logic-mtx"));
}

TEST_F(PageHandle, AnUnreadNodeCannotBeLoadedAndIsTriedAgainLater) {
  HandlePtr early = Handle();
  DescriptionPtr d = Describe("page.html");
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { early->MakeLanguage(*d); }), HTML_ERR_NOT_FOUND);
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { early->PlainWrite(*d); }), HTML_ERR_NOT_FOUND);
  EXPECT_FALSE(early->IsLoaded());

  HandlePtr reader = ReadPage();
  // The failed load was not remembered: the early handle now sees the page that was read.
  early->Database();
  EXPECT_TRUE(early->IsLoaded());
  EXPECT_EQ(early->Database().LanguageIndex("german"), 1);
}

TEST_F(PageHandle, HandlesOnOneNodeSeeEachOthersLanguages) {
  HandlePtr first = ReadPage();
  HandlePtr second = Handle();
  DescriptionPtr english = Describe(nullptr, "english");
  second->MakeLanguage(*english);
  HandlePtr third = Handle();
  EXPECT_EQ(third->Database().LanguageIndex("english"), 2);
  EXPECT_EQ(third->Database().Count(2, 0), 5);
}

TEST_F(PageHandle, MakeAndRemoveLanguageByName) {
  HandlePtr handle = ReadPage();
  DescriptionPtr german = Describe(nullptr, "german");
  DescriptionPtr english = Describe(nullptr, "english");
  DescriptionPtr french = Describe(nullptr, "french");
  DescriptionPtr unknown = Describe(nullptr, "klingon");

  handle->MakeLanguage(*german);  // already there: nothing changes
  EXPECT_EQ(handle->Database().Languages().SlotCount(), 1);
  handle->MakeLanguage(*english);
  EXPECT_TRUE(Has("page/database/m-2"));

  handle->RemoveLanguage(*unknown);  // unknown: nothing changes
  EXPECT_EQ(handle->Database().LanguageIndex("english"), 2);

  handle->RemoveLanguage(*english);
  EXPECT_EQ(handle->Database().LanguageIndex("english"), 0);
  for (const char* member : {"page/database/m-2", "page/database/a-2", "page/database/mtm-2"}) {
    EXPECT_FALSE(Has(member)) << member;
  }
  // The freed index goes to the next new language, with members of that number.
  handle->MakeLanguage(*french);
  EXPECT_EQ(handle->Database().LanguageIndex("french"), 2);
  EXPECT_TRUE(Has("page/database/m-2"));
}

TEST_F(PageHandle, ADescriptionWithoutLanguage) {
  HandlePtr handle = ReadPage();
  DescriptionPtr none = Describe(nullptr, nullptr);
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { handle->MakeLanguage(*none); }), HTML_ERR_UNKNOWN);
  handle->RemoveLanguage(*none);  // nothing to remove
  EXPECT_EQ(handle->Database().LanguageIndex("german"), 1);
}

// Whether every byte from 0x80 up belongs to a well-formed UTF-8 sequence.
bool IsUtf8(const std::string& bytes) {
  for (size_t k = 0; k < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[k]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || k + n > bytes.size()) return false;
    for (size_t j = 1; j < n; ++j) {
      if ((static_cast<unsigned char>(bytes[k + j]) & 0xC0) != 0x80) return false;
    }
    k += n;
  }
  return true;
}

TEST_F(PageHandle, PlainWriteWritesThePageInTheEncodingItWasReadIn) {
  struct Row {
    const char* name;
    std::string page;
    bool bom;
    bool utf8;
    std::vector<std::string> kept;  // byte sequences the written page must hold
  };
  const Row rows[] = {
      {"bom.html", "\xEF\xBB\xBF<html><body><p>Gr\xC3\xBC\xC3\x9F" "e \xE2\x86\x92 hier</p></body></html>\n", true, true,
       {"\xE2\x86\x92 hier"}},
      {"utf8.html", "<html><body><p>5 \xE2\x82\xAC \xE2\x86\x92 hier</p></body></html>\n", false, true,
       {"&euro;", "\xE2\x86\x92"}},
      // Neither page names its encoding: the euro sign goes out as its reference.
      {"cp1252.html", "<html><body><p>K\xE4se f\xFCr 5 \x80</p></body></html>\n", false, false, {"5 &euro;"}},
  };
  int32_t n = 0;
  for (const Row& row : rows) {
    std::string node = "page" + std::to_string(++n);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, node.c_str(), type), 1);
    drive.Write(row.name, row.page);
    HandlePtr handle = Handle(node.c_str());
    DescriptionPtr d = Describe(row.name);
    handle->ReadFrom(*d);
    handle->MakeLanguage(*d);
    const std::string outName = std::string("out-") + row.name;
    DescriptionPtr out = Describe(outName.c_str());
    handle->PlainWrite(*out);
    const std::string written = drive.Read(outName);
    EXPECT_EQ(written.rfind("\xEF\xBB\xBF", 0) == 0, row.bom) << row.name;
    if (row.utf8) {
      EXPECT_TRUE(IsUtf8(written)) << row.name;
    }
    for (const std::string& bytes : row.kept) {
      EXPECT_NE(written.find(bytes), std::string::npos) << row.name;
    }

    // Read back, the written page is written again byte for byte.
    std::string again = "again" + std::to_string(n);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, again.c_str(), type), 1);
    HandlePtr second = Handle(again.c_str());
    DescriptionPtr reread = Describe(outName.c_str());
    second->ReadFrom(*reread);
    second->MakeLanguage(*reread);
    DescriptionPtr out2 = Describe("again.html");
    second->PlainWrite(*out2);
    EXPECT_EQ(drive.Read("again.html"), written) << row.name;
  }
}

TEST_F(PageHandle, PlainWriteWithAnUnknownLanguageWritesNoFile) {
  HandlePtr handle = ReadPage();
  const struct {
    const char* language;
    const char* fallback;
  } rows[] = {{"german", "klingon"}, {"klingon", "german"}, {nullptr, "german"}};
  for (const auto& row : rows) {
    DescriptionPtr out = Describe("out.html", row.language, 0, row.fallback);
    EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { handle->PlainWrite(*out); }),
              multilevel_sym_ns::MULTILEVEL_ERROR_NO_LEVEL);
    EXPECT_FALSE(std::filesystem::exists(drive.Host("out.html")));
  }
}

TEST_F(PageHandle, PlainWriteWithoutFileNameFails) {
  HandlePtr handle = ReadPage();
  DescriptionPtr out = Describe(nullptr);
  EXPECT_EQ(Thrown<html_error_type>([&] { handle->PlainWrite(*out); }), parser_html_ns::HTML_ERROR_OPEN);
}

TEST_F(PageHandle, PlainWriteKeepsTheOldFileWhenWritingFails) {
  HandlePtr handle = ReadPage();
  drive.Write("out.html", "old page");
  DescriptionPtr out = Describe("out.html");
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  EXPECT_NE(Thrown<html_error_type>([&] { handle->PlainWrite(*out); }), -1);
  Plat_FaultReset();
  EXPECT_EQ(drive.Read("out.html"), "old page");
}

TEST_F(PageHandle, SequencersStartWithoutPosition) {
  HandlePtr handle = ReadPage();
  Owned<T_HtmlSequencer> sequencer(handle->AllocPlainSequencer());
  ASSERT_TRUE(sequencer);
  EXPECT_EQ(sequencer->Position(), -1);
  EXPECT_EQ(sequencer->NumOf(), 5);
}

TEST_F(PageHandle, TheFactoryTakesTheIteratorOver) {
  EXPECT_EQ(NewHtmlHandle(nullptr, nullptr, nullptr), nullptr);
  MorunaIterator* t = Moruna_AllocIterator_tps(root, nullptr, "page");
  ASSERT_NE(t, nullptr);
  HandlePtr handle(NewHtmlHandle(nullptr, t, nullptr));
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->Iterator(), t);
  // A string node gives no handle.
  ASSERT_EQ(Moruna_MakeString_tpss(root, nullptr, "text", "x"), 1);
  EXPECT_FALSE(Handle("text"));
}

}  // namespace
}  // namespace parser_sym_ns
