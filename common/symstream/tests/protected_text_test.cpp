// protected_text_test.cpp — tests of recognising protected pieces and cutting texts around them.
#include "symstream/protected_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym_test_support.h"

namespace {

using namespace parser_sym_ns;
using sym_test::Piece;

TEST(ProtectedPiece_Length, FindsWellFormedPiecesOnly) {
  struct Row {
    std::string text;
    size_t available;  // npos: the whole text
    size_t expected;
  };
  const size_t all = std::string::npos;
  const std::vector<Row> rows = {
      {Piece("U2192"), all, 7},
      {Piece("U2192") + "tail", all, 7},
      {Piece("Rhellip"), all, 9},
      {Piece("R#x20AC"), all, 9},
      {Piece("Uabcdefghijk"), all, 14},   // twelve payload bytes: the longest piece
      {Piece("Uabcdefghijkl"), all, 0},   // thirteen
      {Piece(""), all, 0},
      {Piece("U21-92"), all, 0},
      {Piece("U\xE4"), all, 0},           // a Latin-1 letter is no payload byte
      {"\x81U2192", all, 0},
      {"x" + Piece("U2192"), all, 0},     // only a piece that begins here counts
      {Piece("U2192"), 6, 0},             // the closing byte lies beyond what may be read
      {Piece("U2192"), 7, 7},
      {"", all, 0},
  };
  for (const Row& row : rows) {
    size_t available = row.available == all ? row.text.size() : row.available;
    EXPECT_EQ(ProtectedPiece_Length(row.text.data(), available), row.expected) << row.text;
  }
  EXPECT_EQ(ProtectedPiece_Length(nullptr, 5), 0u);
}

TEST(ProtectedPiece_SafeCut, NeverCutsThroughAPiece) {
  const std::string text = "ab" + Piece("U2192") + Piece("Rrarr") + "c";  // pieces at 2..8 and 9..15
  struct Row {
    size_t cut;
    size_t expected;
  };
  const std::vector<Row> rows = {
      {0, 0}, {1, 1}, {2, 2}, {3, 2}, {8, 2}, {9, 9}, {10, 9}, {15, 9}, {16, 16}, {17, 17}, {100, 17},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ProtectedPiece_SafeCut(text.data(), text.size(), row.cut), row.expected) << "cut " << row.cut;
  }
  const std::string plain = "\x81\x81" "abc\x8D";  // the second opening byte begins a piece
  EXPECT_EQ(ProtectedPiece_SafeCut(plain.data(), plain.size(), 3), 1u);
  EXPECT_EQ(ProtectedPiece_SafeCut("abc", 3, 2), 2u);
}

}  // namespace
