// page_handle_test.cpp — the page handle: reading a page into its node, languages, writing.
//
// Every handle comes from the node's "newhandle" request and every page from a file in a
// temporary folder; the tests check what the handle left in the tree and what it threw.
#include "page_handle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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

// A handle that goes leaves its database to the next handle on the node, which takes it only when
// nothing changed the tree since. The reader's handle reads a page and makes its language, as the
// reader engine does, and goes; then each row changes the tree (or not), and a writer's handle
// writes the page. The writer must write what a handle that loads the page afresh writes, or fail
// as that one fails, and only the row that changes nothing may see the kept database taken.
class KeptDatabase : public PageHandleFixture {
 public:
  // For the table's rows.
  using PageHandleFixture::Describe;
  using PageHandleFixture::root;
  using PageHandleFixture::type;

  static constexpr const char* kOtherPage =
      "<html><head><title>Other</title></head>\n<body><h2>Elsewhere</h2>\n<p>Another text.</p>\n</body></html>\n";

  // A handle that read the page file into node (made when missing) and made the language.
  HandlePtr Read(const char* node, const char* text, const char* file) {
    if (!Has(node)) {
      EXPECT_EQ(Moruna_Make_tpsy(root, nullptr, node, type), 1);
    }
    drive.Write(file, text);
    HandlePtr reader = Handle(node);
    EXPECT_TRUE(reader);
    if (!reader) return reader;
    DescriptionPtr d = Describe(file);
    reader->ReadFrom(*d);
    reader->MakeLanguage(*d);
    return reader;
  }
  // What a write of node in language through a new handle gives: "ok " and the written bytes, or
  // the number or kind of the failure.
  std::string WriteThrough(const char* node, const char* file, const char* language, const char* fallback) {
    try {
      HandlePtr writer = Handle(node);
      if (!writer) return "no handle";
      writer->PlainWrite(*Describe(file, language, 0, fallback));
      return "ok " + drive.Read(file);
    } catch (Html_Error_Enum error) {
      return "handle error " + std::to_string(static_cast<int32_t>(error));
    } catch (multilevel_sym_error_type error) {
      return "store error " + std::to_string(static_cast<int32_t>(error));
    } catch (html_error_type error) {
      return "file error " + std::to_string(static_cast<int32_t>(error));
    } catch (...) {
      return "other";
    }
  }
  bool WriteNumber(MorunaIterator* t, const char* path, int32_t value) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    const bool ok = Moruna_Write32Bit_tpsi(t, p, nullptr, value) != 0;
    Moruna_Free_p(p);
    return ok;
  }
  bool Move(const char* from, const char* to) {
    MorunaPath* p1 = Moruna_AllocPath_ps(nullptr, from);
    MorunaPath* p2 = Moruna_AllocPath_ps(nullptr, to);
    const bool ok = Moruna_Move_tpstpsi(root, p1, nullptr, root, p2, nullptr, 0) != 0;
    Moruna_Free_p(p1);
    Moruna_Free_p(p2);
    return ok;
  }
  bool Remove(const char* path) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    const bool ok = Moruna_Remove_tpsi(root, p, nullptr, 1) != 0;
    Moruna_Free_p(p);
    return ok;
  }

  // A handle on the page that loaded it while the reader's handle was still open.
  HandlePtr early;
};

TEST_F(KeptDatabase, TheNextHandleTakesTheDatabaseOnlyWhileTheTreeIsAsTheLastOneLeftIt) {
  struct Between {
    const char* what;
    // Runs after the reader's handle went; false when the change could not be made.
    std::function<bool(KeptDatabase&)> change;
    bool taken;
    const char* node = "page";  // the node written
    const char* language = "german";
    const char* fallback = nullptr;
  };
  const Between rows[] = {
      {"nothing", [](KeptDatabase&) { return true; }, true},
      {"a member of the page's database rewritten (the page's kind, one no reader has)",
       [](KeptDatabase& t) { return t.WriteNumber(t.root, "page/database/type", 99); }, false},
      {"the same through a handle whose changes raise no notification",
       [](KeptDatabase& t) {
         MorunaIterator* quiet = Moruna_AllocIterator_tps(t.root, nullptr, "page");
         if (quiet == nullptr) return false;
         Moruna_DisableNotify_t(quiet);
         const bool ok = t.WriteNumber(quiet, "database/type", 99);
         Moruna_Free_t(quiet);
         return ok;
       },
       false},
      {"a row length of the basic matrix damaged through a quiet vector handle",
       [](KeptDatabase& t) {
         MorunaPath* p = Moruna_AllocPath_ps(nullptr, "page/database/basic-mtx/mtx");
         int32_t size = 0;
         MorunaIterator* quiet = Moruna_AllocIntVec_tpsii(t.root, p, nullptr, 1, &size);
         Moruna_Free_p(p);
         if (quiet == nullptr) return false;
         const int32_t negative = -3;
         const bool ok = size > 4 && Moruna_OverwriteInt_tpsisi(quiet, nullptr, nullptr, 4, &negative, 1) != 0;
         Moruna_Free_t(quiet);
         return ok;
       },
       false},
      {"the language list removed", [](KeptDatabase& t) { return t.Remove("page/database/languages"); }, false},
      {"the node removed and made again under its name",
       [](KeptDatabase& t) { return t.Remove("page") && Moruna_Make_tpsy(t.root, nullptr, "page", t.type) == 1; },
       false},
      {"the node removed and another page copied to its name",
       [](KeptDatabase& t) {
         return t.Remove("page") &&
                Moruna_Copy_tpstpsiii(t.root, nullptr, "other", t.root, nullptr, "page", 0, 0, 1) == 1;
       },
       false},
      {"the node renamed, written under its new name", [](KeptDatabase& t) { return t.Move("page", "moved"); }, false,
       "moved"},
      {"the node renamed and another page moved to its name",
       [](KeptDatabase& t) {
         return t.Move("page", "moved") && t.Move("other", "page");
       },
       false},
      {"the page's database swapped for another page's",
       [](KeptDatabase& t) {
         return t.Move("page/database", "spare") && t.Move("other/database", "page/database");
       },
       false},
      {"another page read",
       [](KeptDatabase& t) { return static_cast<bool>(t.Read("third", kOtherPage, "third.html")); },
       false},
      {"a language made and a text written through the handle opened before",
       [](KeptDatabase& t) {
         t.early->MakeLanguage(*t.Describe(nullptr, "english"));
         const int32_t english = t.early->Database().LanguageIndex("english");
         return english == 2 && t.early->Database().WriteString(english, 1, "Welcome, written elsewhere");
       },
       false, "page", "english", "german"},
      {"the handle factory changed and changed back (as at the plug-in's tear-down)",
       [](KeptDatabase&) {
         StoreDriver_SetHandleFactory(nullptr);
         StoreDriver_SetHandleFactory(NewHtmlHandle);
         return true;
       },
       false},
  };
  for (const Between& row : rows) {
    SCOPED_TRACE(row.what);
    early = HandlePtr();
    for (const char* node : {"page", "other", "third", "moved", "spare"}) Moruna_Remove_tpsi(root, nullptr, node, 1);
    T_HtmlHandle::DropKeptDatabase();
    // Another page, read first: the page's reader is the last handle to go.
    ASSERT_TRUE(Read("other", kOtherPage, "other.html"));
    {
      HandlePtr reader = Read("page", SAMPLE_PAGE, "page.html");
      ASSERT_TRUE(reader);
      early = Handle();
      ASSERT_TRUE(early);
      early->Database();
    }
    const uint64_t before = T_HtmlHandle::KeptDatabasesTaken();
    ASSERT_TRUE(row.change(*this));
    const std::string written = WriteThrough(row.node, "out.html", row.language, row.fallback);
    EXPECT_EQ(T_HtmlHandle::KeptDatabasesTaken() != before, row.taken);

    // The same write by a handle that loads the page: nothing is kept for it to take.
    early = HandlePtr();
    T_HtmlHandle::DropKeptDatabase();
    const uint64_t dropped = T_HtmlHandle::KeptDatabasesTaken();
    const std::string fresh = WriteThrough(row.node, "out.html", row.language, row.fallback);
    EXPECT_EQ(T_HtmlHandle::KeptDatabasesTaken(), dropped);
    EXPECT_EQ(written, fresh);
  }
  early = HandlePtr();
}

// What the handle that goes did last decides whether its database is left: not after a change cut
// short by an exception (the store's caches may then stand apart from the tree, even when the tree
// did not change and later operations succeeded), nor after a write of the page (the next handle
// on it is seldom soon). The next handle writes what one that loads the page writes either way.
TEST_F(KeptDatabase, WhatTheHandleDidLastDecidesWhetherItsDatabaseIsLeft) {
  struct Last {
    const char* what;
    std::function<void(T_HtmlHandle&, KeptDatabase&)> ops;
    bool taken;
  };
  const Last rows[] = {
      {"a language made", [](T_HtmlHandle& h, KeptDatabase& t) { h.MakeLanguage(*t.Describe(nullptr, "french")); },
       true},
      {"a text write refused, then a language made",
       [](T_HtmlHandle& h, KeptDatabase& t) {
         EXPECT_ANY_THROW(h.Database().WriteString(2, 1000, "no such part"));
         h.MakeLanguage(*t.Describe(nullptr, "french"));
       },
       false},
      {"a language made, then the page written",
       [](T_HtmlHandle& h, KeptDatabase& t) {
         h.MakeLanguage(*t.Describe(nullptr, "french"));
         h.PlainWrite(*t.Describe("first.html", "english", 0, "german"));
       },
       false},
      {"the page written, then a language made",
       [](T_HtmlHandle& h, KeptDatabase& t) {
         h.PlainWrite(*t.Describe("first.html", "english", 0, "german"));
         h.MakeLanguage(*t.Describe(nullptr, "french"));
       },
       true},
  };
  for (const Last& row : rows) {
    SCOPED_TRACE(row.what);
    Moruna_Remove_tpsi(root, nullptr, "page", 1);
    {
      HandlePtr reader = Read("page", SAMPLE_PAGE, "page.html");
      ASSERT_TRUE(reader);
      reader->MakeLanguage(*Describe(nullptr, "english"));
      reader->Database().WriteString(2, 1, "Willkommen, english");
      row.ops(*reader, *this);
    }
    const uint64_t before = T_HtmlHandle::KeptDatabasesTaken();
    const std::string written = WriteThrough("page", "out.html", "english", "german");
    EXPECT_EQ(T_HtmlHandle::KeptDatabasesTaken() != before, row.taken);
    T_HtmlHandle::DropKeptDatabase();
    EXPECT_EQ(written, WriteThrough("page", "out.html", "english", "german"));
    EXPECT_NE(written.find("Willkommen, english"), std::string::npos);
  }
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
