// sequence_test.cpp — text parts as sequences of text, bold, italic and line breaks.
//
// The writer is checked through the rows it leaves (in the token notation of
// text_part_fixture.h) and the failure codes it reports; the builder through the sequences it
// makes from rows of tokens. Test subclasses override `Fail` to record what was passed over.
#include "sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inline_elements.h"
#include "support/text_part_fixture.h"

namespace multilevel_sym_ns {
namespace {

using parser_sym_ns::Tokens;

// The styled writer with its failures recorded.
class RecordingWriter final : public T_TextRecordMaker, public T_BreakRecordMaker, public T_StyleRecordMaker {
 public:
  explicit RecordingWriter(parser_sym_ns::T_SymMatrix* matrix) : matrix_(matrix) {}
  parser_sym_ns::T_SymMatrix* Target() override { return matrix_; }
  void Fail(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;

 private:
  parser_sym_ns::T_SymMatrix* matrix_;
};

// The bare interface: every symbol fails with the code of its kind.
class BareWriter final : public T_SequenceWriter {
 public:
  explicit BareWriter(parser_sym_ns::T_SymMatrix* matrix) : matrix_(matrix) {}
  parser_sym_ns::T_SymMatrix* Target() override { return matrix_; }
  void Fail(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;

 private:
  parser_sym_ns::T_SymMatrix* matrix_;
};

// The styled builder with its failures recorded.
class RecordingBuilder final : public T_TextSymbolMaker, public T_StyleSymbolMaker {
 public:
  explicit RecordingBuilder(parser_sym_ns::T_SymBlockBase* sequence) : sequence_(sequence) {}
  parser_sym_ns::T_SymBlockBase* Target() override { return sequence_; }
  void Fail(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;

 private:
  parser_sym_ns::T_SymBlockBase* sequence_;
};

using WriteSequenceTest = parser_sym_ns::TextPartFixture;
using T_SequenceBuilderTest = parser_sym_ns::TextPartFixture;

TEST_F(WriteSequenceTest, ReplacesThePartsRowWithOneRecordPerSymbol) {
  struct Row {
    const char* what;
    std::string sequence;
    Tokens row;
    std::vector<int32_t> codes;
  };
  const Row table[] = {
      {"text, bold, break", "'A' B+ 'B' B- BR 'C'", {"A", "<b>", "B", "</b>", "<br>", "C"}, {}},
      {"italic", "I+ 'x' I-", {"<i>", "x", "</i>"}, {}},
      // A tag symbol with an id has no b, i or br to stand for: a type-0 record keeps its cell.
      {"tag symbol with an id", "'x' <5 'y' 5> #6", {"x", "?", "y", "?", "?"}, {3, 3, 3}},
      {"empty sequence", "", {}, {}},
  };
  for (const Row& row : table) {
    parser_sym_ns::T_SymMatrix* m = NewMatrix(row.what);
    const int32_t part = AddPart(m, {"old", "<b>", "text", "</b>"});
    parser_sym_ns::T_SymBlockPtr sequence = MakeLine(row.sequence);
    RecordingWriter writer(m);
    WriteSequence(parts_, part, writer, *sequence);
    EXPECT_EQ(RowTokens(m, 0), row.row) << row.what;
    EXPECT_EQ(writer.codes, row.codes) << row.what;
    ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  }
  // The old row's records were given back when the row was cleared.
  EXPECT_TRUE(AllFree());
}

TEST_F(WriteSequenceTest, TheInterfaceAloneConvertsNothing) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  const int32_t part = AddPart(m, {"old"});
  parser_sym_ns::T_SymBlockPtr sequence = MakeLine("'A' B+ BR #4");
  BareWriter writer(m);
  WriteSequence(parts_, part, writer, *sequence);
  EXPECT_EQ(RowTokens(m, 0), (Tokens{"?", "?", "?", "?"}));
  EXPECT_EQ(writer.codes, (std::vector<int32_t>{5, 4, 6, 4}));
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  EXPECT_TRUE(AllFree());
}

TEST_F(WriteSequenceTest, WritesOnlyThePartsOwnRow) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  AddPart(m, {"first"});
  const int32_t second = AddPart(m, {"second"});
  AddPart(m, {"third"});
  parser_sym_ns::T_SymBlockPtr sequence = MakeLine("'new'");
  WriteSequenceToMatrix(parts_, second, m, *sequence);
  EXPECT_EQ(RowTokens(m, 0), Tokens{"first"});
  EXPECT_EQ(RowTokens(m, 1), Tokens{"new"});
  EXPECT_EQ(RowTokens(m, 2), Tokens{"third"});
  // A part that does not exist changes nothing.
  WriteSequenceToMatrix(parts_, 7, m, *sequence);
  EXPECT_EQ(m->RowCount(), 3);
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  EXPECT_TRUE(AllFree());
}

TEST_F(WriteSequenceTest, ProtectedPiecesBecomeTextUnchanged) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  const int32_t part = AddPart(m, {"old"});
  const std::string piece = "\x81U2192\x8D";
  parser_sym_ns::T_SymBlockPtr sequence = parser_sym_ns::T_SymBlock::Create();
  ASSERT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*sequence, ("a" + piece + "b").c_str(), parser_sym_ns::SYM_NO_LIMIT));
  ASSERT_EQ(LineText(*sequence), "'a' P 'b'");
  WriteSequenceToMatrix(parts_, part, m, *sequence);
  EXPECT_EQ(RowTokens(m, 0), (Tokens{"a", piece, "b"}));
  // And back: the piece is a symbol of its own again.
  parser_sym_ns::T_SymBlockPtr back = parser_sym_ns::T_SymBlock::Create();
  T_StyledSequenceBuilder builder(back.get());
  builder.Walk(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
  EXPECT_EQ(LineText(*back), "'a' P 'b'");
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  EXPECT_TRUE(AllFree());
}

TEST_F(T_SequenceBuilderTest, KeepsTextBoldItalicAndLineBreaks) {
  struct Row {
    const char* what;
    Tokens row;
    std::string sequence;
    std::vector<int32_t> codes;
  };
  const Row table[] = {
      {"italic in any case", {"<I>", "x", "</i>"}, "I+ 'x' I-", {}},
      {"bold", {"<b>", "x", "</B>"}, "B+ 'x' B-", {}},
      {"start tag br", {"a", "<br>", "b"}, "'a' BR 'b'", {}},
      // Empty-element tags keep the interface's default: a br closed with "/>" adds nothing.
      {"empty-element br", {"<br/>"}, "", {2}},
      {"end tag br", {"</br>"}, "", {}},
      {"other tags", {"<a>", "<img>", "<span>", "y", "</span>", "</a>"}, "'y'", {}},
      {"comments", {"<!--c-->", "z"}, "'z'", {1}},
      {"texts stay apart", {"a", "b"}, "'a' 'b'", {}},
  };
  for (const Row& row : table) {
    parser_sym_ns::T_SymMatrix* m = NewMatrix(row.what);
    Fill(m, {Records(row.row)});
    parser_sym_ns::T_SymBlockPtr sequence = parser_sym_ns::T_SymBlock::Create();
    RecordingBuilder builder(sequence.get());
    builder.Walk(parser_sym_ns::T_SymIterator{m, 0, 0, -1, -1});
    EXPECT_EQ(LineText(*sequence), row.sequence) << row.what;
    EXPECT_EQ(builder.codes, row.codes) << row.what;
    ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  }
  EXPECT_TRUE(AllFree());
}

}  // namespace
}  // namespace multilevel_sym_ns
