// sym_block_compare_test.cpp — tests of the block comparisons: equality, the order, the
// normalisation and keeping the markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym_test_support.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"

namespace {

using namespace parser_sym_ns;
using sym_test::BuildBlock;
using sym_test::Describe;
using sym_test::Piece;

int Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

struct PairCase {
  const char* a;
  const char* b;
  bool equal;
  int order;  // the sign of Compare(a, b)
};

// Layouts use the tokens of sym_test_support.h; "\xE4" is a-umlaut, "\xA0" a no-break space.
const PairCase kPairs[] = {
    {"", "", true, 0},
    {"T:abc", "T:abc", true, 0},
    {"T:abc", "T:Abc", false, 1},         // case matters: 'a' 0x61 > 'A' 0x41
    {"T:a", "T:\xE4", false, 1},          // 0xE4 counts as negative
    {"T:\xE4", "T:a", false, -1},
    {"T:ab", "T:abc", false, -1},         // the terminator counts as 0
    {"T:\xE4\xFC", "T:\xE4", false, -1},  // 0xFC is negative, below the terminator
    {"T:a,G0:7", "T:a,G0:7", true, 0},
    {"T:a,G0:7", "T:a,G0:8", false, -1},  // equality sees tag ids
    {"G1:7", "G2:7", false, -1},          // then kinds
    {"G2:7", "G1:9", false, 1},
    {"G0:-2147483647", "G0:2147483647", false, -1},  // no overflow of the id difference
    {"B+", "G1:1", false, 1},             // bold before tag markers by style
    {"B+", "B-", false, -1},
    {"N", "N", true, 0},
    {"T:a,N", "T:a,G0:1", false, 1},      // types: break 3 against marker 2
    {"T:ab,N", "T:ab,N,N", false, -1},    // counts first: 2 - 3
    {"T:x,P:U2192", "T:x,P:U2192", true, 0},
    {"T:x,P:U2192", "T:x,P:U2190", false, 1},  // pieces by their bytes
    {"P:U2192", "T:\x81U2192\x8D", false, 1},  // a piece and a text of the same bytes differ by type
    {"T:a,P:U2192,T:b", "T:a,P:U2192,T:b", true, 0},
};

TEST(SymBlockCompare, EqualsAndOrderAsATable) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    T_SymBlockPtr a = BuildBlock(c.a);
    T_SymBlockPtr b = BuildBlock(c.b);
    EXPECT_EQ(T_SymBlock::Equals(a.get(), b.get()), c.equal);
    EXPECT_EQ(T_SymBlock::Equals(b.get(), a.get()), c.equal);
    EXPECT_EQ(Sign(T_SymBlock::Compare(*a, *b)), c.order);
    EXPECT_EQ(Sign(T_SymBlock::Compare(*b, *a)), -c.order);  // both directions
    EXPECT_EQ(T_SymBlock::Compare(*a, *a), 0);                // a block against itself
    EXPECT_TRUE(T_SymBlock::Equals(a.get(), a.get()));
  }
}

TEST(SymBlockCompare, ExactValuesOfTheOrder) {
  EXPECT_EQ(T_SymBlock::Compare(*BuildBlock("T:a,T:b"), *BuildBlock("T:a,T:b,T:c")), -1);
  EXPECT_EQ(T_SymBlock::Compare(*BuildBlock("T:a"), *BuildBlock("T:\xE4")), 'a' - static_cast<signed char>(0xE4));
  EXPECT_EQ(T_SymBlock::Compare(*BuildBlock("N"), *BuildBlock("T:x")), 2);
}

TEST(SymBlockCompare, MissingBlocksAreNeverEqual) {
  T_SymBlockPtr empty = T_SymBlock::Create();
  EXPECT_FALSE(T_SymBlock::Equals(nullptr, empty.get()));
  EXPECT_FALSE(T_SymBlock::Equals(empty.get(), nullptr));
  EXPECT_FALSE(T_SymBlock::Equals(nullptr, nullptr));
}

// A symbol of a type the stream does not know.
class StrangeSymbol final : public T_Symbol {
 public:
  void Release() override { delete this; }
  T_SymbolPtr Clone() const override { return T_SymbolPtr(new StrangeSymbol); }
  int32_t Type() const override { return 9; }
};

TEST(SymBlockCompare, AnUnknownTypeIsNeverEqualAndOrdersBelow) {
  T_SymBlockPtr a = T_SymBlock::Create();
  a->Append(T_SymbolPtr(new StrangeSymbol));
  T_SymBlockPtr b = T_SymBlock::Create();
  b->Append(T_SymbolPtr(new StrangeSymbol));
  EXPECT_FALSE(T_SymBlock::Equals(a.get(), b.get()));
  EXPECT_EQ(T_SymBlock::Compare(*a, *b), -1);
}

TEST(SymBlockCompare, OrderIsTransitiveOverMixedBlocks) {
  // Sorting by the order and checking every pair keeps the map's descent sound.
  std::vector<std::string> layouts = {"T:a", "T:\xE4", "T:A", "P:U2192", "T:a,P:U2192", "G0:1", "G1:1", "N",
                                      "T:a,N", "B+", "T:", "T:a,G0:2", "T:a,G0:-5", "P:R#8594"};
  std::vector<T_SymBlockPtr> blocks;
  for (const std::string& l : layouts) blocks.push_back(BuildBlock(l));
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (size_t j = 0; j < blocks.size(); ++j) {
      for (size_t k = 0; k < blocks.size(); ++k) {
        const int32_t ij = T_SymBlock::Compare(*blocks[i], *blocks[j]);
        const int32_t jk = T_SymBlock::Compare(*blocks[j], *blocks[k]);
        if (ij < 0 && jk < 0) {
          EXPECT_LT(T_SymBlock::Compare(*blocks[i], *blocks[k]), 0) << layouts[i] << " " << layouts[j] << " "
                                                                   << layouts[k];
        }
      }
      EXPECT_EQ(T_SymBlock::Compare(*blocks[i], *blocks[j]) == 0, i == j);
    }
  }
}

struct NormaliseCase {
  const char* layout;
  bool lowerCase;
  std::string expected;  // the one text symbol's text
};

const NormaliseCase kNormalise[] = {
    {"T:  Hello,G0:1,T:World  ", true, "hello world"},
    {"T:  Hello,G0:1,T:World  ", false, "Hello World"},
    {"N", true, ""},
    {"", false, ""},
    {"T:a\xA0\xA0 b", false, "a b"},                   // no-break spaces are blanks
    {"T:a\tb  c", false, "a\tb c"},                    // tabs stay
    {"T: a ,N,T: b ", false, "a b"},                    // a line break is one blank among others
    {"T:Stra\xDF" "e", true, "stra\xDF" "e"},           // sharp s stays
    {"T:\xC4\xD6\xDC\xD7", true, "\xE4\xF6\xFC\xD7"},   // capitals with umlaut lowered, the sign stays
    {"T:\x8A", true, "\x8A"},                          // bytes outside the table stay
    {"T:A,P:U00C4,T:B", true, "a" + Piece("U00C4") + "b"},  // a piece's letters untouched
    {"T:x ,P:R#8594,T: y", false, "x " + Piece("R#8594") + " y"},
    {"T:  ", true, ""},
    {"G0:1,G1:2", false, ""},                          // two markers are two blanks, then one, then none
};

TEST(SymBlockCompare, NormaliseAsATable) {
  for (const NormaliseCase& c : kNormalise) {
    SCOPED_TRACE(std::string(c.layout) + (c.lowerCase ? " lower" : ""));
    T_SymBlockPtr block = BuildBlock(c.layout);
    ASSERT_TRUE(T_SymBlock::Normalise(*block, c.lowerCase));
    ASSERT_EQ(block->Count(), 1);
    ASSERT_EQ(block->At(0)->Type(), SYM_TYPE_TEXT);
    EXPECT_EQ(std::string(block->At(0)->CStr() != nullptr ? block->At(0)->CStr() : ""), c.expected);
  }
}

TEST(SymBlockCompare, NormalisedBlockIsStableAndKeepsPiecesInsideItsText) {
  T_SymBlockPtr block = BuildBlock("T:  Caf\xC9 ,P:U2192,T:  Ende");
  ASSERT_TRUE(T_SymBlock::Normalise(*block, true));
  T_SymBlockPtr again = block->Clone();
  ASSERT_TRUE(T_SymBlock::Normalise(*again, true));
  EXPECT_TRUE(T_SymBlock::Equals(block.get(), again.get()));
  EXPECT_EQ(Describe(*block), "T:caf\xE9 " + Piece("U2192") + " ende");
}

TEST(SymBlockCompare, KeepMarkers) {
  struct {
    const char* layout;
    const char* kept;
  } cases[] = {
      {"T:a,G1:1,T:b,N,G2:1,P:U2192,T:c", "G1:1,G2:1"},
      {"T:a,N", ""},
      {"G0:5,B+,I-", "G0:5,B+,I-"},
      {"", ""},
  };
  for (const auto& c : cases) {
    T_SymBlockPtr block = BuildBlock(c.layout);
    T_SymBlock::KeepMarkers(*block);
    EXPECT_EQ(Describe(*block), c.kept) << c.layout;
  }
}

}  // namespace
