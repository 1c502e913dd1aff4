// symbol_cursor_test.cpp — tests of locating a column and line in a symbol block.
#include "symstream/symbol_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym_test_support.h"
#include "symstream/sym_block.h"

namespace {

using namespace parser_sym_ns;
using sym_test::BuildBlock;
using sym_test::FreshSmallAllocator;
using sym_test::SymErrorOf;

struct LocateRow {
  std::string block;
  int32_t column, line;
  int32_t index, offset;
  bool noText;
};

TEST(T_SymCursor, LocateFindsSymbolAndOffset) {
  const std::vector<LocateRow> rows = {
      // the end of line 0, a column within line 1, the start of line 1
      {"T:abc,N,T:de", 5, 0, 0, 3, false},
      {"T:abc,N,T:de", 1, 1, 2, 1, false},
      {"T:abc,N,T:de", 0, 1, 2, 0, false},
      {"T:abc,N,T:de", 2, 0, 0, 2, false},
      {"T:abc,N,T:de", 0, 0, 0, 0, false},
      // only line breaks: the wanted line has no text
      {"N,N", 0, 0, -1, 0, true},
      {"N,N", 3, 1, -1, 0, true},
      // a column at the very end of a text symbol stays on it
      {"T:abc,T:de", 3, 0, 0, 3, false},
      {"T:abc,T:de", 4, 0, 1, 1, false},
      {"T:abc,T:de", 5, 0, 1, 2, false},
      // markup and protected pieces occupy no column
      {"T:ab,G0:1,P:U2192,B+,T:cd", 3, 0, 4, 1, false},
      {"T:ab,G0:1,P:U2192,B+,T:cd", 2, 0, 0, 2, false},
      {"G1:1,T:ab", 0, 0, 1, 0, false},
      // past the texts of the last line: the last text, offset as made (0)
      {"T:abc", 10, 0, 0, 0, false},
      {"T:abc", 0, 4, 0, 0, false},
      {"T:abc,N,T:de", 9, 1, 2, 0, false},
      // an empty line after a text: the end of the last text seen
      {"T:abc,N,N,T:x", 0, 1, 0, 3, false},
      {"N,T:xy,N", 1, 1, 1, 1, false},
      {"", 0, 0, -1, 0, false},
  };
  for (const LocateRow& row : rows) {
    T_SymBlockPtr block = BuildBlock(row.block);
    T_SymCursorPtr cursor = NewSymbolCursor(block.get(), row.column, row.line);
    ASSERT_TRUE(cursor);
    SCOPED_TRACE(row.block + " @" + std::to_string(row.column) + "," + std::to_string(row.line));
    EXPECT_EQ(cursor->Block(), block.get());
    EXPECT_EQ(cursor->SymbolIndex(), row.index);
    EXPECT_EQ(cursor->Offset(), row.offset);
    EXPECT_EQ(cursor->HasNoText(), row.noText);
  }
}

TEST(T_SymCursor, CloneCopiesAllFields) {
  T_SymBlockPtr block = BuildBlock("T:abc,N,T:de");
  T_SymCursorPtr cursor = NewSymbolCursor(block.get(), 1, 1);
  T_SymCursorPtr copy = cursor->Clone();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), cursor.get());
  EXPECT_EQ(copy->Block(), block.get());
  EXPECT_EQ(copy->SymbolIndex(), 2);
  EXPECT_EQ(copy->Offset(), 1);
  EXPECT_FALSE(copy->HasNoText());
  T_SymBlockPtr empty = BuildBlock("N");
  EXPECT_TRUE(NewSymbolCursor(empty.get(), 0, 0)->Clone()->HasNoText());
}

TEST(T_SymCursor, NewSymbolCursorAnswersNullWhenThereIsNoRoom) {
  T_SymBlockPtr block = BuildBlock("T:abc");
  FreshSmallAllocator fresh;
  Heap_SetFailCountdown(1);
  T_SymCursorPtr cursor = NewSymbolCursor(block.get(), 0, 0);
  Heap_SetFailCountdown(0);
  EXPECT_FALSE(cursor);
}

// A cursor base that adds nothing: its slots throw.
class BareCursor final : public T_SymCursorBase {
 public:
  void Release() override { delete this; }
  T_SymCursorPtr Clone() const override { return T_SymCursorPtr(new BareCursor); }
};

TEST(T_SymCursorBase, SlotsThrowUnsupported) {
  BareCursor bare;
  EXPECT_EQ(SymErrorOf([&] { bare.Block(); }), 2);
  EXPECT_EQ(SymErrorOf([&] { bare.SymbolIndex(); }), 2);
  EXPECT_EQ(SymErrorOf([&] { bare.Offset(); }), 2);
  EXPECT_EQ(SymErrorOf([&] { bare.HasNoText(); }), 2);
}

}  // namespace
