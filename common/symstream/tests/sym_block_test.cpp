// sym_block_test.cpp — tests of the symbol block, merging and joining texts, and splitting texts at
// protected pieces.
#include "symstream/sym_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym_test_support.h"
#include "symstream/protected_text.h"
#include "symstream/sym_text.h"
#include "symstream/symbol_cursor.h"

namespace {

using namespace parser_sym_ns;
using sym_test::BuildBlock;
using sym_test::Describe;
using sym_test::FreshSmallAllocator;
using sym_test::Piece;

// A symbol that counts how often it is released; Clone fails when asked to.
class CountingSymbol final : public T_Symbol {
 public:
  CountingSymbol(int* releases, bool cloneFails = false) : releases_(releases), cloneFails_(cloneFails) {}
  // The counter lies outside the object, so a test can still read it after the symbol has deleted
  // itself.
  void Release() override {
    ++*releases_;
    delete this;
  }
  // Clones share the counter, so their releases add to the same total as the originals'. An empty
  // holder stands for a failed clone.
  T_SymbolPtr Clone() const override {
    return cloneFails_ ? T_SymbolPtr() : T_SymbolPtr(new CountingSymbol(releases_, false));
  }
  int32_t Type() const override { return SYM_TYPE_MARKUP; }

 private:
  // Borrowed, not owned: the integer must outlive the symbol and its clones, since Release writes
  // to it.
  int* releases_;
  bool cloneFails_;
};

TEST(T_SymBlock, AppendInsertAtAndCount) {
  T_SymBlockPtr block = T_SymBlock::Create();
  EXPECT_EQ(block->Count(), 0);
  EXPECT_EQ(block->At(0), nullptr);
  T_SymbolPtr b = NewTextSymbol("b", SYM_NO_LIMIT);
  // The address is noted before the holder is moved away, so the test can later show that the
  // block stores this very symbol and not a copy.
  T_Symbol* raw = b.get();
  block->Append(std::move(b));
  EXPECT_FALSE(b);  // the caller's holder is left null
  block->Insert(0, NewTextSymbol("a", SYM_NO_LIMIT));
  block->Insert(2, NewTextSymbol("d", SYM_NO_LIMIT));  // index == Count appends
  // The block holds a, b, d at this point. Inserting at 2 moves "d" to index 3.
  block->Insert(2, NewTagSymbol(0, 5));
  EXPECT_EQ(Describe(*block), "T:a,T:b,G0:5,T:d");
  EXPECT_EQ(block->Count(), 4);
  EXPECT_EQ(block->At(1), raw);
  EXPECT_EQ(block->At(4), nullptr);
  EXPECT_EQ(block->At(-1), nullptr);
  EXPECT_EQ(block->IndexOf(raw), 1);
  EXPECT_EQ(block->IndexOf(nullptr), -1);
  // IndexOf goes by identity: the other block's symbol has the same text "b" but is a different
  // object, so it is not found.
  T_SymBlockPtr other = BuildBlock("T:b");
  EXPECT_EQ(block->IndexOf(other->At(0)), -1);
}

// Ownership is followed through the release counter. Take moves one symbol out without releasing
// it, and the block's end releases what it still holds.
TEST(T_SymBlock, TakeHandsTheSymbolOverAndItOutlivesTheBlock) {
  int releases = 0;
  // Declared outside the inner scope so that the taken symbol is still held when the block is
  // gone.
  T_SymbolPtr taken;
  {
    T_SymBlockPtr block = T_SymBlock::Create();
    block->Append(T_SymbolPtr(new CountingSymbol(&releases)));
    block->Append(T_SymbolPtr(new CountingSymbol(&releases)));
    block->Append(T_SymbolPtr(new CountingSymbol(&releases)));
    T_Symbol* middle = block->At(1);
    taken = block->Take(1);
    EXPECT_EQ(taken.get(), middle);
    EXPECT_EQ(block->Count(), 2);
    // The symbol is still alive, but it no longer belongs to the block, and the entries behind it
    // have closed the gap.
    EXPECT_EQ(block->IndexOf(middle), -1);
    EXPECT_EQ(releases, 0);
  }
  EXPECT_EQ(releases, 2);  // the block released the two it still held, once each
  // The holder was the last owner, so resetting it brings the count from 2 to 3.
  taken.Reset();
  EXPECT_EQ(releases, 3);
}

// Insert accepts 0 up to Count, so with three symbols 3 would append and 4 is refused. Take and
// Swap need an existing entry, which makes 3 out of range for them.
TEST(T_SymBlock, OutOfRangeIndicesChangeNothing) {
  T_SymBlockPtr block = BuildBlock("T:a,G1:2,T:b");
  int releases = 0;
  block->Insert(4, T_SymbolPtr(new CountingSymbol(&releases)));
  block->Insert(-1, T_SymbolPtr(new CountingSymbol(&releases)));
  EXPECT_EQ(releases, 2);  // refused symbols are released, not lost
  // Empty holders are ignored, so a block gains no null entries from them. Describe relies on
  // this, as it dereferences each symbol it is given.
  block->Append(T_SymbolPtr());
  block->Insert(0, T_SymbolPtr());
  EXPECT_FALSE(block->Take(3));
  EXPECT_FALSE(block->Take(-1));
  // One bad index is enough to cancel the swap, even when the other is valid.
  block->Swap(0, 3);
  block->Swap(-1, 0);
  EXPECT_EQ(Describe(*block), "T:a,G1:2,T:b");
}

// The two indices may come in either order, and equal indices leave the block as it is.
TEST(T_SymBlock, SwapExchangesTwoEntries) {
  T_SymBlockPtr block = BuildBlock("T:a,G1:2,T:b,N");
  block->Swap(0, 2);
  EXPECT_EQ(Describe(*block), "T:b,G1:2,T:a,N");
  block->Swap(3, 1);
  EXPECT_EQ(Describe(*block), "T:b,N,T:a,G1:2");
  block->Swap(2, 2);
  EXPECT_EQ(Describe(*block), "T:b,N,T:a,G1:2");
}

TEST(T_SymBlock, CloneCopiesEverySymbolInOrder) {
  // The layout mixes text, style markers, a tag, a line break, a piece and an empty text, so
  // cloning is tried on each of these kinds.
  const std::string layout = "T:one,B+,I-,G2:9,N,P:U2192,T:";
  T_SymBlockPtr block = BuildBlock(layout);
  T_SymBlockPtr copy = block->Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(Describe(*copy), layout);
  for (int32_t i = 0; i < block->Count(); ++i) EXPECT_NE(copy->At(i), block->At(i));
  // Different addresses alone would not rule out shared text storage. Changing the copy's first
  // text and finding the original unchanged does.
  copy->At(0)->SetText(0, "changed", SYM_NO_LIMIT);
  EXPECT_EQ(Describe(*block), layout);
}

// Clone is all or nothing: when the third symbol yields an empty holder, the result is an empty
// holder and not a block of two. The originals share the counter but are still in the block, so
// the 2 releases belong to the clones.
TEST(T_SymBlock, CloneFailsWholeWhenASymbolCannotBeCloned) {
  int releases = 0;
  T_SymBlockPtr block = T_SymBlock::Create();
  block->Append(T_SymbolPtr(new CountingSymbol(&releases)));
  block->Append(T_SymbolPtr(new CountingSymbol(&releases)));
  block->Append(T_SymbolPtr(new CountingSymbol(&releases, true)));
  EXPECT_FALSE(block->Clone());
  EXPECT_EQ(releases, 2);  // the two clones already made went with the partial copy
  EXPECT_EQ(block->Count(), 3);
}

// A block base that adds nothing: every operation reports an empty result.
class BareBlock final : public T_SymBlockBase {
 public:
  // This suits the heap instances that Clone makes. An instance on the stack must not be handed to
  // a holder that would release it.
  void Release() override { delete this; }
  T_SymBlockPtr Clone() const override { return T_SymBlockPtr(new BareBlock); }
};

// A bare position for NewCursor, which lets a test give a column and a line without building a
// range. The column comes first in the constructor.
struct FixedPosition final : T_SymPositionSource {
  int32_t column, line;
  FixedPosition(int32_t c, int32_t l) : column(c), line(l) {}
  int32_t Column() const override { return column; }
  int32_t Line() const override { return line; }
};

// Append and Insert still take ownership of what they refuse, so both symbols are released at once
// rather than when the block goes away. Queries answer with zero, null or -1, and Swap simply has
// to return.
TEST(T_SymBlockBase, RefusesEveryChange) {
  BareBlock bare;
  int releases = 0;
  bare.Append(T_SymbolPtr(new CountingSymbol(&releases)));
  bare.Insert(0, T_SymbolPtr(new CountingSymbol(&releases)));
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(bare.Count(), 0);
  EXPECT_FALSE(bare.Take(0));
  EXPECT_EQ(bare.At(0), nullptr);
  EXPECT_EQ(bare.IndexOf(nullptr), -1);
  EXPECT_FALSE(bare.NewCursor(FixedPosition(0, 0)));
  bare.Swap(0, 1);
}

TEST(T_SymBlock, NewCursorAsksThePositionSource) {
  T_SymBlockPtr block = BuildBlock("T:abc,N,T:de");
  T_SymCursorPtr cursor = block->NewCursor(FixedPosition(1, 1));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->Block(), block.get());
  EXPECT_EQ(cursor->SymbolIndex(), 2);
  EXPECT_EQ(cursor->Offset(), 1);
}

// ---------------------------------------------------------------------------------------------
// MergeTextSymbols

TEST(T_SymBlock, MergeTextSymbolsJoinsRunsOfTexts) {
  struct Row {
    std::string before, after;
  };
  // Neighbouring texts become one, empty ones vanish into their run, and any other symbol ends it.
  // In the row with two pieces, "a" and "b" join in front and "c" and "d" behind, while the pieces
  // stay two symbols.
  const std::vector<Row> rows = {
      {"T:ab,T:c,G0:5,T:d", "T:abc,G0:5,T:d"},
      {"T:a,T:b,T:c", "T:abc"},
      {"T:a,T:b,T:c,T:d,T:e", "T:abcde"},
      {"T:a,N,T:b,T:,T:c", "T:a,N,T:bc"},
      {"B+,T:a,B-,T:b,T:c,I+", "B+,T:a,B-,T:bc,I+"},
      {"T:a,P:U2192,T:b", "T:a,P:U2192,T:b"},             // a piece is never merged
      {"T:a,T:b,P:U2192,P:Rrarr,T:c,T:d", "T:ab,P:U2192,P:Rrarr,T:cd"},
      {"T:only", "T:only"},
      {"", ""},
      {"G1:1,G2:1", "G1:1,G2:1"},
  };
  for (const Row& row : rows) {
    T_SymBlockPtr block = BuildBlock(row.before);
    T_SymBlock::MergeTextSymbols(*block);
    EXPECT_EQ(Describe(*block), row.after) << row.before;
  }
}

TEST(T_SymBlock, MergeStopsCleanlyWhenAJoinedTextCannotBeMade) {
  // Fill the text symbols' current element block a little more each round, until the joined text
  // is the element that needs a new block and the heap refuses it.
  bool sawCleanStop = false;
  // Each round puts one more empty text into the allocator's block than the last. Sooner or later
  // the joined text is the allocation that needs fresh heap memory.
  for (int filler = 0; filler < 3000 && !sawCleanStop; ++filler) {
    // Declared before the block and the filler so that it is destroyed after them: whatever was
    // made from this allocator has to be released before it goes.
    FreshSmallAllocator fresh;
    T_SymBlockPtr block = BuildBlock("T:a,T:b,G0:1");
    // The filler symbols are held until the round ends, because releasing them would free the very
    // space they are meant to use up.
    std::vector<T_SymbolPtr> fill;
    for (int n = 0; n < filler; ++n) fill.push_back(NewTextSymbol("", SYM_NO_LIMIT));
    bool threw = false;
    // A countdown of 1 makes the next heap request fail. In rounds where the joined text still
    // fits into memory already obtained, the merge succeeds regardless.
    Heap_SetFailCountdown(1);
    try {
      T_SymBlock::MergeTextSymbols(*block);
    } catch (const OutOfMemoryError&) {
      threw = true;
    }
    // Switched off first, so that the merge repeated below can get its memory.
    Heap_SetFailCountdown(0);
    std::string after = Describe(*block);
    if (after == "T:a,T:b,G0:1") {
      // An unchanged block counts as a clean stop only if no exception escaped. Otherwise the
      // search goes on with more filler.
      sawCleanStop = !threw;
      T_SymBlock::MergeTextSymbols(*block);  // with room again, the merge completes
      EXPECT_EQ(Describe(*block), "T:ab,G0:1");
    } else {
      EXPECT_EQ(after, "T:ab,G0:1") << "filler " << filler;
    }
  }
  // Without this check the test could pass without ever reaching the failing allocation.
  EXPECT_TRUE(sawCleanStop);
}

// ---------------------------------------------------------------------------------------------
// JoinText

TEST(T_SymText, JoinTextPutsTheSeparatorBetweenTexts) {
  struct Row {
    std::string block;
    const char* separator;
    std::string expected;
  };
  const std::string arrow = Piece("U2192");
  // Separators go between texts, so three texts get two, and an empty text still counts: "a",
  // empty, "b" gives "a||b". Markers and line breaks add nothing themselves. A piece joins
  // directly to a neighbouring text, but a marker between them brings the separator back. A null
  // separator acts like an empty one.
  const std::vector<Row> rows = {
      {"T:ab,G0:1,T:cd", "|", "ab|cd"},
      {"T:ab,G0:1,T:cd", "", "abcd"},
      {"T:ab,G0:1,T:cd", nullptr, "abcd"},
      {"T:ab,T:cd,T:e", ", ", "ab, cd, e"},
      {"G0:1,B+,N", "|", ""},
      {"", "|", ""},
      {"N,T:x,N", "|", "x"},
      {"T:a,T:,T:b", "|", "a||b"},
      {"T:a,P:U2192,T:b", "|", "a" + arrow + "b"},           // a piece belongs to its text
      {"T:a,G0:1,P:U2192,T:b", "|", "a|" + arrow + "b"},
      {"T:a,P:U2192,G0:1,T:b", "|", "a" + arrow + "|b"},
      {"P:U2192,P:Rrarr", "|", arrow + Piece("Rrarr")},
  };
  for (const Row& row : rows) {
    T_SymBlockPtr block = BuildBlock(row.block);
    PString joined = T_SymText::JoinText(*block, row.separator);
    // A result without characters may have a null text(), which is turned into an empty string
    // before the comparison.
    EXPECT_EQ(std::string(joined.text() != nullptr ? joined.text() : ""), row.expected) << row.block;
  }
}

// ---------------------------------------------------------------------------------------------
// AppendSplitText

TEST(T_SymText, AppendSplitTextKeepsPiecesAsSymbols) {
  struct Row {
    std::string text;
    uint32_t maximum;
    std::string expected;
  };
  const std::string arrow = Piece("U2192");
  // The maximum counts bytes, and a cut that falls inside a piece moves back to its start. In
  // "ab", piece, "cd" the piece fills bytes 2 to 8, so 5 keeps "ab" and 9 keeps the piece too. The
  // literal with the lone opening byte is written in two parts because "b" would otherwise be read
  // as another hex digit.
  const std::vector<Row> rows = {
      {"plain", SYM_NO_LIMIT, "T:plain"},
      {"", SYM_NO_LIMIT, "T:"},
      {"plain", 3, "T:pla"},
      {"a" + arrow + "b", SYM_NO_LIMIT, "T:a,P:U2192,T:b"},
      {arrow, SYM_NO_LIMIT, "P:U2192"},
      {arrow + arrow, SYM_NO_LIMIT, "P:U2192,P:U2192"},
      {"x" + arrow + Piece("R#8594") + "yz", SYM_NO_LIMIT, "T:x,P:U2192,P:R#8594,T:yz"},
      {"ab" + arrow + "cd", 5, "T:ab"},                  // the cut may not split the piece
      {"ab" + arrow + "cd", 9, "T:ab,P:U2192"},
      {"a\x81" "b" + arrow, SYM_NO_LIMIT, "T:a\x81" "b,P:U2192"},  // a lone opening byte stays text
  };
  for (const Row& row : rows) {
    // The marker already in the block shows that the new symbols go behind existing content.
    T_SymBlockPtr block = BuildBlock("G1:3");
    EXPECT_TRUE(T_SymText::AppendSplitText(*block, row.text.c_str(), row.maximum));
    EXPECT_EQ(Describe(*block), "G1:3," + row.expected) << row.text;
    // Joined back, the text is what was kept of the original.
    PString joined = T_SymText::JoinText(*block, " ");
    // The expectation applies the same limit to the raw bytes, for example 5 gives 2. The space
    // passed to JoinText does not appear, because texts separated by pieces alone are joined
    // directly.
    std::string kept = row.text.substr(0, ProtectedPiece_SafeCut(row.text.data(), row.text.size(), row.maximum));
    EXPECT_EQ(std::string(joined.text() != nullptr ? joined.text() : ""), kept) << row.text;
  }
  T_SymBlockPtr block = T_SymBlock::Create();
  // A null text is treated like an empty one and still appends one empty text symbol.
  EXPECT_TRUE(T_SymText::AppendSplitText(*block, nullptr, SYM_NO_LIMIT));
  EXPECT_EQ(Describe(*block), "T:");
}

TEST(T_SymText, AppendSplitTextLeavesTheBlockAsItWasOnFailure) {
  const std::string text = "one" + Piece("U2192") + "two" + Piece("Rrarr") + "three";
  bool succeeded = false;
  int32_t failures = 0;
  // Each round lets a later heap request fail, until the call gets through without meeting the
  // failure.
  for (int32_t failAt = 1; failAt < 40 && !succeeded; ++failAt) {
    // A new allocator in each round gives the call the same starting state, so the failure point
    // moves forward steadily instead of depending on memory left from earlier rounds.
    FreshSmallAllocator fresh;
    T_SymBlockPtr block = BuildBlock("G0:1");
    bool ok = false;
    bool threw = false;
    // Set after the block is built, so that requests made by BuildBlock do not use up the
    // countdown.
    Heap_SetFailCountdown(failAt);
    try {
      // Failure may show as a false result or as an exception. When it throws, the assignment is
      // skipped and ok stays false, so both take the same branch below.
      ok = T_SymText::AppendSplitText(*block, text.c_str(), SYM_NO_LIMIT);
    } catch (const OutOfMemoryError&) {
      threw = true;
    }
    Heap_SetFailCountdown(0);
    if (ok) {
      succeeded = true;
      EXPECT_EQ(Describe(*block), "G0:1,T:one,P:U2192,T:two,P:Rrarr,T:three");
    } else {
      ++failures;
      // Symbols appended before the failure must be taken out again, leaving just the marker that
      // was there at the start.
      EXPECT_EQ(Describe(*block), "G0:1") << "failing allocation " << failAt << (threw ? " (thrown)" : "");
    }
  }
  // Proves that the loop ended by success and not by reaching its limit of 39 tries.
  EXPECT_TRUE(succeeded);
  EXPECT_GE(failures, 2);  // the piece class (record, then block) fails after "one" was appended
}

}  // namespace
