// plain_writer_test.cpp — writing a stored page in a language with a fallback language.
//
// Each test reads a small page into a multilevel store in a private tree, makes the levels of
// two languages (1 and 2, every level a copy of the same rows), changes texts of level 2 by
// hand and writes the page with the plain writer into a string or a file. The expected pages
// are the sample pages themselves with the changed rows put in, so every check states which
// level each row was taken from.
#include "plain_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/pstring.h"
#include "base/safefile.h"
#include "byte_stream.h"
#include "html_error.h"
#include "language_level.h"
#include "multilevel_store.h"
#include "page_records.h"
#include "part_table.h"
#include "platform/fault.h"
#include "stored_page.h"
#include "support/temp_drive.h"
#include "support/tree_fixture.h"
#include "sym_cursor.h"

namespace multilevel_sym_ns {
namespace {

using namespace std::string_literals;

using parser_html_ns::T_PageEncoding;

constexpr const char* kPage = "<p>Hello</p><p>See <img src=\"a.png\" alt=\"Logo\"> here</p><p>Bye</p>";

/// kPage as the page writer writes it back (a line break between the paragraphs), with the texts
/// of the three rows.
std::string Written(const std::string& first, const std::string& second, const std::string& third) {
  return "<p>" + first + "</p>\n<p>" + second + "<img src=\"a.png\" alt=\"Logo\"> here</p>\n<p>" + third + "</p>";
}
const std::string kWritten = Written("Hello", "See ", "Bye");

std::string Str(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

class PlainWriterTest : public TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    database_ = Moruna_AllocMakeDir_tpsi(root, nullptr, STORED_PAGE_DATABASE, 1);
    ASSERT_NE(database_, nullptr);
    dir_ = drive_.Host().string();
  }
  void TearDown() override {
    store_ = Owned<T_MultiLevelStore>();
    if (database_ != nullptr) Moruna_Free_t(database_);
    TreeFixture::TearDown();
  }

  /// Reads the page as kind into the store and makes the levels of the given languages.
  void Load(int32_t kind, const std::string& page, std::initializer_list<int32_t> languages = {1, 2}) {
    page_ = page;
    store_ = T_MultiLevelStore::CreateStore(kind, database_, parser_html_ns::OpenStringInput(page_.c_str()));
    ASSERT_TRUE(store_);
    for (int32_t language : languages) store_->MakeLanguage(language);
  }

  /// Gives text part `part` of a level a new text (in place of the row's first text cell) and a
  /// condition. Only whole-row parts of one text cell are changed this way.
  void ChangeText(int32_t language, int32_t part, const char* text, int32_t condition) {
    T_LanguageLevel* level = store_->FindLevel(language);
    ASSERT_NE(level, nullptr);
    T_PartRef ref;
    ASSERT_TRUE(ref.LoadPart(&level->Parts(), part));
    if (text != nullptr) {
      parser_sym_ns::T_SymMatrix& matrix = level->Matrix();
      parser_sym_ns::T_HtmlLevel& html = store_->HtmlLevel();
      const int32_t fields[5] = {parser_sym_ns::RowText, 0, html.Texts().Add(text), 0, 0};
      const int32_t record = html.Markups().New(0, fields, 5);
      ASSERT_NE(record, 0);
      for (int32_t column = 0; column < matrix.RowLength(ref.row); ++column) {
        int32_t cell = 0;
        ASSERT_TRUE(matrix.GetCells(ref.row, column, &cell, 1));
        if (parser_sym_ns::T_MarkupRef(&html, cell).RowType() != parser_sym_ns::RowText) continue;
        parser_sym_ns::T_SymPosition position(&matrix, ref.row, column);
        position.Replace(record);
        ASSERT_EQ(position.failed, 0);
        break;
      }
    }
    T_WritablePartRef writable(ref);
    writable.SetCondition(condition);
  }

  /// The page written with the language and the fallback into a string.
  std::string Write(int32_t language, int32_t fallback) {
    PString out("previous content");
    Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
    writer->SetLanguage(language, 0);
    writer->SetLanguage(fallback, 1);
    writer->SetOutputString(&out);
    writer->Run();
    return Str(out);
  }

  std::string page_;
  TempDrive drive_;
  std::string dir_;
  MorunaIterator* database_ = nullptr;
  Owned<T_MultiLevelStore> store_;
};

// ---------------------------------------------------------------------------------------------
// Choosing rows
// ---------------------------------------------------------------------------------------------

TEST_F(PlainWriterTest, SameLevelTwiceGivesThePage) {
  Load(0, kPage);
  EXPECT_EQ(Write(1, 1), kWritten);
}

TEST_F(PlainWriterTest, UntouchedDestinationGivesTheFallbackPage) {
  Load(0, kPage);
  // Texts of level 2 differ, but no part there has a condition other than 0.
  ChangeText(2, 0, "Hallo", 0);
  ChangeText(2, 3, "Tschau", 0);
  EXPECT_EQ(Write(2, 1), kWritten);
}

TEST_F(PlainWriterTest, RowsWithWorkComeFromTheDestination) {
  Load(0, kPage);
  ChangeText(2, 0, "Hallo", 1);
  ChangeText(2, 3, "Ciao", 0);  // changed but untouched: the fallback's text is written
  EXPECT_EQ(Write(2, 1), Written("Hallo", "See ", "Bye"));
  // The other way round nothing has work in level 1, so every row comes from the fallback 2.
  EXPECT_EQ(Write(1, 2), Written("Hallo", "See ", "Ciao"));
}

TEST_F(PlainWriterTest, OnePartWithWorkTakesTheWholeRow) {
  Load(0, kPage);
  // Part 1 is the text of the second row, part 2 the image's alt text in the same row. Only the
  // alt part is marked done; the row text of level 2 (changed, untouched) comes with it.
  ChangeText(2, 1, "Siehe", 0);
  ChangeText(2, 2, nullptr, 2);
  EXPECT_EQ(Write(2, 1), Written("Hello", "Siehe", "Bye"));
}

TEST_F(PlainWriterTest, RowFlagsMarkRowsWithWork) {
  Load(0, kPage);
  ChangeText(2, 2, nullptr, 4);
  Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
  EXPECT_EQ(writer->RowFlags(), nullptr);
  PString out;
  writer->SetLanguage(2, 0);
  writer->SetLanguage(1, 1);
  writer->SetOutputString(&out);
  writer->Run();
  T_PartRef alt;
  ASSERT_TRUE(alt.LoadPart(&store_->FindLevel(2)->Parts(), 2));
  ASSERT_EQ(writer->RowCount(), store_->FindLevel(2)->Matrix().RowCount());
  for (int32_t row = 0; row < writer->RowCount(); ++row) {
    EXPECT_EQ(writer->RowFlags()[row], row == alt.row ? 1 : 0) << row;
  }
}

TEST_F(PlainWriterTest, OneLevelForBothSlotsWritesItsWorkAndFlagsNoRow) {
  Load(0, kPage);
  ChangeText(2, 0, "Hallo", 4);
  ChangeText(2, 3, "Tschau", 0);
  // Rows come from level 2 whatever their parts' conditions say: the flags choose nothing there.
  for (const auto& [language, fallback] : {std::pair{2, 2}, std::pair{2, 5}}) {
    Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
    PString out;
    writer->SetLanguage(language, 0);
    writer->SetLanguage(fallback, 1);
    writer->SetOutputString(&out);
    writer->Run();
    EXPECT_EQ(Str(out), Written("Hallo", "See ", "Tschau")) << fallback;
    ASSERT_NE(writer->RowFlags(), nullptr);
    ASSERT_EQ(writer->RowCount(), store_->FindLevel(2)->Matrix().RowCount());
    for (int32_t row = 0; row < writer->RowCount(); ++row) EXPECT_EQ(writer->RowFlags()[row], 0) << row;
  }
}

// A writer's flags follow its last run, one level or two, on a small page and on one with more
// rows than the flags of a one-level run that are shared by every writer.
TEST_F(PlainWriterTest, FlagsFollowTheLastRunOnPagesOfEverySize) {
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "<p>w" + std::to_string(i) + "</p>";
  const std::string small = kPage;
  const std::string* const pages[] = {&small, &big};
  for (const std::string* page : pages) {
    TearDown();
    SetUp();
    Load(0, *page);
    const int32_t rows = store_->FindLevel(2)->Matrix().RowCount();
    if (page == &big) {
      EXPECT_GT(rows, 4097);
    }
    ChangeText(2, 0, nullptr, 4);
    T_PartRef work;
    ASSERT_TRUE(work.LoadPart(&store_->FindLevel(2)->Parts(), 0));
    Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
    for (const auto& [language, fallback] : {std::pair{2, 2}, std::pair{2, 1}, std::pair{2, 2}, std::pair{2, 1}}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, fallback " + std::to_string(fallback));
      PString out;
      writer->SetLanguage(language, 0);
      writer->SetLanguage(fallback, 1);
      writer->SetOutputString(&out);
      writer->Run();
      ASSERT_NE(writer->RowFlags(), nullptr);
      ASSERT_EQ(writer->RowCount(), rows);
      for (int32_t row = 0; row < rows; ++row) {
        ASSERT_EQ(writer->RowFlags()[row], fallback != language && row == work.row ? 1 : 0) << row;
      }
    }
  }
}

TEST_F(PlainWriterTest, OnlyOneLevelLoadedGivesEveryRowFromIt) {
  Load(0, kPage, {2});
  ChangeText(2, 0, "Hallo", 1);
  ChangeText(2, 3, "Tschau", 0);
  const std::string fromLevel2 = Written("Hallo", "See ", "Tschau");
  // Fallback 5 is not loaded: untouched rows are not dropped but come from level 2.
  EXPECT_EQ(Write(2, 5), fromLevel2);
  // Destination 7 is not loaded: the fallback takes position 0.
  EXPECT_EQ(Write(7, 2), fromLevel2);
}

TEST_F(PlainWriterTest, NoLoadedLevelIsAnErrorAndWritesNothing) {
  Load(0, kPage);
  PString out("kept");
  Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
  writer->SetLanguage(3, 0);
  writer->SetLanguage(4, 1);
  writer->SetOutputString(&out);
  EXPECT_THROW(writer->Run(), multilevel_sym_error_type);
  EXPECT_EQ(Str(out), "kept");
  // Slots never set (-1) name no level either.
  Owned<T_PlainWriter> unset = store_->AllocPlainWriter();
  unset->SetOutputString(&out);
  EXPECT_THROW(unset->Run(), multilevel_sym_error_type);
}

TEST_F(PlainWriterTest, NoTargetWritesNothingAndReportsNothing) {
  Load(0, kPage);
  Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
  writer->SetLanguage(1, 0);
  writer->SetLanguage(1, 1);
  EXPECT_NO_THROW(writer->Run());
  EXPECT_EQ(writer->RowFlags(), nullptr);
  // An empty file name is no target either.
  writer->SetFileName("");
  EXPECT_NO_THROW(writer->Run());
}

TEST_F(PlainWriterTest, OutputStringIsReplaced) {
  Load(0, "<p>A</p>");
  EXPECT_EQ(Write(1, 1), "<p>A</p>");
}

TEST_F(PlainWriterTest, LassoTextKeepsItsQuotes) {
  Load(7, "<p>Say \"hi\" [x]</p>");
  EXPECT_EQ(Write(1, 1), "<p>Say \"hi\" [x]\n</p>");
  TearDown();
  SetUp();
  Load(0, "<p>Say \"hi\"</p>");
  EXPECT_EQ(Write(1, 1), "<p>Say &quot;hi&quot;</p>");
}

// ---------------------------------------------------------------------------------------------
// Files and encodings
// ---------------------------------------------------------------------------------------------

TEST_F(PlainWriterTest, FileIsWrittenInTheStoredEncoding) {
  struct Row {
    T_PageEncoding encoding;
    std::string bytes;  // the comment's character as the file holds it
  } rows[] = {
      {T_PageEncoding(), "<!-- \xFC -->"},
      {T_PageEncoding::Utf8(), "<!-- \xC3\xBC -->"},
      {T_PageEncoding::Utf8Bom(), "\xEF\xBB\xBF<!-- \xC3\xBC -->"},
      {T_PageEncoding::FromLabel("iso-8859-2"), "<!-- \xFC -->"},
      {T_PageEncoding::FromLabel("utf-16be").WithBom(true), "\xFE\xFF\0<\0!\0-\0-\0 \0\xFC\0 \0-\0-\0>"s},
  };
  Load(0, "<!-- \xFC -->");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.encoding.StoredName());
    ASSERT_TRUE(WriteStoredEncoding(database_, r.encoding));
    const std::string path = dir_ + "/page.html";
    Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
    writer->SetLanguage(1, 0);
    writer->SetLanguage(2, 1);
    writer->SetFileName(path.c_str());
    writer->Run();
    EXPECT_EQ(drive_.Read("page.html"), r.bytes);
  }
}

TEST_F(PlainWriterTest, PagesThatNameNoEncodingGetReferencesForTheWindowsCharacters) {
  // The characters 128 to 159 of Windows-1252 in text: raw bytes only where the page says how to
  // read them; elsewhere their references, which every browser reads alike. Markup stays as read.
  Load(0, "<p title=\"\x96\">Ant\x97the build tool\x99 \x80</p><!-- \x97 -->");
  const std::string referenced = "<p title=\"&ndash;\">Ant&mdash;the build tool&trade; &euro;</p>\n<!-- \x97 -->";
  const std::string raw = "<p title=\"\x96\">Ant\x97the build tool\x99 \x80</p>\n<!-- \x97 -->";
  const struct {
    T_PageEncoding encoding;
    std::string bytes;
  } rows[] = {
      {T_PageEncoding(), referenced},
      {T_PageEncoding().WithDeclared(true), raw},
      {T_PageEncoding::Utf8(), "<p title=\"&ndash;\">Ant&mdash;the build tool&trade; &euro;</p>\n<!-- \xE2\x80\x94 -->"},
      {T_PageEncoding::Utf8().WithDeclared(true),
       "<p title=\"\xE2\x80\x93\">Ant\xE2\x80\x94the build tool\xE2\x84\xA2 \xE2\x82\xAC</p>\n<!-- \xE2\x80\x94 -->"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.encoding.StoredName() + (row.encoding.IsDeclared() ? " declared" : ""));
    ASSERT_TRUE(WriteStoredEncoding(database_, row.encoding));
    const std::string path = dir_ + "/page.html";
    Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
    writer->SetLanguage(1, 0);
    writer->SetFileName(path.c_str());
    writer->Run();
    EXPECT_EQ(drive_.Read("page.html"), row.bytes);
  }
  // Written into a string for a host, the text keeps its characters.
  EXPECT_EQ(Write(1, 1), raw);
}

TEST_F(PlainWriterTest, FileNameWinsOverOutputString) {
  Load(0, kPage);
  const std::string path = dir_ + "/out.html";
  PString out("untouched");
  Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
  writer->SetLanguage(1, 0);
  writer->SetLanguage(1, 1);
  writer->SetOutputString(&out);
  writer->SetFileName(path.c_str());
  writer->Run();
  EXPECT_EQ(drive_.Read("out.html"), kWritten);
  EXPECT_EQ(Str(out), "untouched");
}

// A written page is derived output: it replaces its file in one rename without a sync of its own
// (the job writing the site syncs once at its end); the library's setting is back afterwards, so
// every other file written through it is synced again.
TEST_F(PlainWriterTest, APageIsWrittenWithoutASyncOfItsOwn) {
  Load(0, kPage);
  drive_.Write("page.html", "old page");
  Plat_FaultReset();
  Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
  writer->SetLanguage(1, 0);
  writer->SetFileName((dir_ + "/page.html").c_str());
  writer->Run();
  EXPECT_EQ(drive_.Read("page.html"), kWritten);
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync), 0);
  EXPECT_EQ(SafeWrite_SetSync(1), 1) << "the setting is restored after the page";
}

TEST_F(PlainWriterTest, UnwritableTargetFailsAndKeepsTheOldPage) {
  Load(0, kPage);
  const std::string path = dir_ + "/old.html";
  drive_.Write("old.html", "old page");
  for (const std::string& target : {dir_, dir_ + "/missing/page.html"}) {
    SCOPED_TRACE(target);
    Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
    writer->SetLanguage(1, 0);
    writer->SetFileName(target.c_str());
    EXPECT_THROW(writer->Run(), parser_html_ns::html_error_type);
  }
  // No level: refused before the file is opened, so the old page stays.
  Owned<T_PlainWriter> writer = store_->AllocPlainWriter();
  writer->SetLanguage(9, 0);
  writer->SetFileName(path.c_str());
  EXPECT_THROW(writer->Run(), multilevel_sym_error_type);
  EXPECT_EQ(drive_.Read("old.html"), "old page");
}

TEST_F(PlainWriterTest, StoredEncodingMembersThatAreDirsAreRefused) {
  // A member that is a dir is neither made nor written over: the write fails with the error a
  // refused make leaves, and the dir stays.
  for (const char* member : {STORED_PAGE_ENCODING, STORED_PAGE_ENCODING_DECLARED}) {
    SCOPED_TRACE(member);
    // What the last round left is taken away (there is nothing to take away in the first).
    (void)Moruna_Remove_tpsi(database_, nullptr, STORED_PAGE_ENCODING, 1);
    (void)Moruna_Remove_tpsi(database_, nullptr, STORED_PAGE_ENCODING_DECLARED, 1);
    ASSERT_NE(Moruna_MakeDir_tps(database_, nullptr, member), 0);
    ASSERT_EQ(Moruna_MakeString_tpss(database_, nullptr, member, "1"), 0);
    const int32_t refusedMake = Moruna_LastError();
    ASSERT_NE(refusedMake, 0);
    EXPECT_FALSE(WriteStoredEncoding(database_, T_PageEncoding::Utf8().WithDeclared(true)));
    EXPECT_EQ(Moruna_LastError(), refusedMake);
    EXPECT_NE(Moruna_IsDir_tps(database_, nullptr, member), 0);
  }
}

TEST_F(PlainWriterTest, StoredEncodingNames) {
  // No member yet: pages stored before their encoding was kept are Windows-1252.
  EXPECT_EQ(ReadStoredEncoding(database_), T_PageEncoding());
  EXPECT_EQ(ReadStoredEncoding(nullptr), T_PageEncoding());
  for (const T_PageEncoding& e :
       {T_PageEncoding::Utf8(), T_PageEncoding::Utf8Bom(), T_PageEncoding(), T_PageEncoding().WithDeclared(true),
        T_PageEncoding::FromLabel("x-sjis").WithDeclared(true), T_PageEncoding::FromLabel("utf-16le").WithBom(true)}) {
    ASSERT_TRUE(WriteStoredEncoding(database_, e));
    EXPECT_EQ(ReadStoredEncoding(database_), e) << e.StoredName();
  }
  // Texts as pages stored before kept them, without "encoding-declared": nothing counts as
  // declared but a byte-order mark; names nobody knows read as Windows-1252.
  ASSERT_NE(Moruna_Remove_tpsi(database_, nullptr, STORED_PAGE_ENCODING_DECLARED, 0), 0);
  struct Row {
    const char* text;
    T_PageEncoding expected;
  } rows[] = {
      {"utf-8", T_PageEncoding::Utf8()},
      {"UTF-8-BOM", T_PageEncoding::Utf8Bom()},
      {"windows-1252", T_PageEncoding()},
      {"iso-8859-1", T_PageEncoding()},
      {"euc-kr", T_PageEncoding::FromLabel("euc-kr")},
      {"klingon", T_PageEncoding()},
      {"", T_PageEncoding()},
      {"utf-8-bom but far too long for any name we store, longer than sixty-four", T_PageEncoding()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ASSERT_NE(Moruna_WriteString_tpssi(database_, nullptr, STORED_PAGE_ENCODING, r.text, -1), 0);
    EXPECT_EQ(ReadStoredEncoding(database_), r.expected);
  }
}

}  // namespace
}  // namespace multilevel_sym_ns
