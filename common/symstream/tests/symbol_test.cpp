// symbol_test.cpp — tests of the symbols, their factories and the text functions on single symbols.
#include "symstream/symbol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "sym_test_support.h"
#include "symstream/sym_text.h"

namespace {

using namespace parser_sym_ns;
using sym_test::FreshSmallAllocator;
using sym_test::Piece;
using sym_test::SymErrorOf;

// An empty optional marks a throw, so one EXPECT_EQ compares both answers and exceptions, and no
// int32_t answer can be mistaken for a throw.
constexpr std::optional<int32_t> kThrows = std::nullopt;

// What each slot of a symbol answers; kThrows where it must throw sym_error_type 2.
struct SlotRow {
  const char* name;
  T_SymbolPtr (*make)();
  std::optional<int32_t> type, kind, style, length, id;
};

// Calls one slot and folds its exception into the return value. A sym_error_type other than
// SYM_ERROR_UNSUPPORTED fails the expectation, and an exception of another type leaves the
// function. The slot is passed as a plain function pointer, so the lambdas handed in must not
// capture anything.
std::optional<int32_t> Answer(int32_t (*ask)(const T_Symbol*), const T_Symbol* symbol) {
  try {
    return ask(symbol);
  } catch (sym_error_type e) {
    EXPECT_EQ(e, SYM_ERROR_UNSUPPORTED);
    return std::nullopt;
  }
}

// Serves originals and clones alike, so a clone is held to the same row as its source. The row
// name goes into the trace because all rows run through these same lines.
void CheckSlots(const SlotRow& row, const T_Symbol* symbol) {
  SCOPED_TRACE(row.name);
  EXPECT_EQ(Answer([](const T_Symbol* s) { return s->Type(); }, symbol), row.type);
  EXPECT_EQ(Answer([](const T_Symbol* s) { return s->Kind(); }, symbol), row.kind);
  EXPECT_EQ(Answer([](const T_Symbol* s) { return s->Style(); }, symbol), row.style);
  EXPECT_EQ(Answer([](const T_Symbol* s) { return s->Length(); }, symbol), row.length);
  EXPECT_EQ(Answer(
                [](const T_Symbol* s) {
                  // Starts at a value no row expects: a GetID that answers true without writing
                  // the id shows up as -99. When GetID throws, neither the expectation nor the
                  // return is reached and Answer yields kThrows.
                  int32_t id = -99;
                  EXPECT_TRUE(s->GetID(7, &id));
                  return id;
                },
                symbol),
            row.id);
}

const std::vector<SlotRow>& SlotRows() {
  // Built on the first call and then shared by both tests that walk the rows. Each row holds a
  // maker and not a symbol, so every use gets a fresh symbol and owns it.
  static const std::vector<SlotRow> rows = {
      {"text", [] { return NewTextSymbol("hello", SYM_NO_LIMIT); }, 1, kThrows, kThrows, 5, kThrows},
      {"empty text", [] { return NewTextSymbol("", SYM_NO_LIMIT); }, 1, kThrows, kThrows, 0, kThrows},
      {"tag alone", [] { return NewTagSymbol(0, 17); }, 2, 0, 0, 0, 17},
      {"tag open", [] { return NewTagSymbol(1, 65537); }, 2, 1, 0, 0, 65537},
      {"tag close", [] { return NewTagSymbol(2, -4); }, 2, 2, 0, 0, -4},
      {"bold open", [] { return NewBoldSymbol(true); }, 2, 1, 1, 0, kThrows},
      {"bold close", [] { return NewBoldSymbol(false); }, 2, 2, 1, 0, kThrows},
      {"italic open", [] { return NewItalicSymbol(true); }, 2, 1, 2, 0, kThrows},
      {"italic close", [] { return NewItalicSymbol(false); }, 2, 2, 2, 0, kThrows},
      {"line break", [] { return NewEmptySymbol(); }, 3, kThrows, kThrows, 0, kThrows},
      {"protected", [] { return NewProtectedSymbol("\x81U2192\x8D", 7); }, 4, kThrows, kThrows, 7, kThrows},
  };
  return rows;
}

TEST(T_Symbol, EachClassAnswersItsSlotsOrThrows) {
  for (const SlotRow& row : SlotRows()) {
    T_SymbolPtr symbol = row.make();
    ASSERT_TRUE(symbol) << row.name;
    CheckSlots(row, symbol.get());
  }
}

TEST(T_Symbol, CloneKeepsClassAndData) {
  for (const SlotRow& row : SlotRows()) {
    T_SymbolPtr symbol = row.make();
    T_SymbolPtr copy = symbol->Clone();
    ASSERT_TRUE(copy) << row.name;
    // The slot answers alone could not tell a clone from the same object handed out again, so the
    // addresses must differ too.
    EXPECT_NE(copy.get(), symbol.get());
    CheckSlots(row, copy.get());
  }
}

// Descriptors are compared by address. The two tags differ in kind and id and the two bolds in
// open and close, yet each pair shares one descriptor, so it belongs to the class and not to the
// symbol's data.
TEST(T_Symbol, DescriptorIsOnePerClass) {
  T_SymbolPtr tagA = NewTagSymbol(0, 1), tagB = NewTagSymbol(2, 9);
  T_SymbolPtr boldA = NewBoldSymbol(true), boldB = NewBoldSymbol(false);
  T_SymbolPtr italic = NewItalicSymbol(true), empty = NewEmptySymbol();
  T_SymbolPtr piece = NewProtectedSymbol("\x81Rrarr\x8D", 7);
  EXPECT_EQ(tagA->Descriptor(), tagB->Descriptor());
  EXPECT_EQ(boldA->Descriptor(), boldB->Descriptor());
  EXPECT_EQ(tagA->Clone()->Descriptor(), tagA->Descriptor());
  std::vector<const T_SymDescriptor*> distinct = {tagA->Descriptor(), boldA->Descriptor(), italic->Descriptor(),
                                                  empty->Descriptor(), piece->Descriptor()};
  // Compares each pair once, ten pairs for the five classes. Null is ruled out separately, because
  // a single null descriptor would still differ from the other four.
  for (size_t i = 0; i < distinct.size(); ++i) {
    ASSERT_NE(distinct[i], nullptr);
    for (size_t j = i + 1; j < distinct.size(); ++j) EXPECT_NE(distinct[i], distinct[j]) << i << " " << j;
  }
  // A text symbol is the exception: it has no descriptor to give and throws, so callers must check
  // the type before asking.
  T_SymbolPtr text = NewTextSymbol("x", SYM_NO_LIMIT);
  EXPECT_EQ(SymErrorOf([&] { text->Descriptor(); }), 2);
}

// ---------------------------------------------------------------------------------------------
// Text symbols

struct TextRow {
  const char* name;
  std::string text;
  bool nullText;
  uint32_t maximum;
  std::string expected;
};

// The maximum counts bytes. The arrow piece takes seven of them, an opening byte, five payload
// bytes and a closing byte, so in "ab" + arrow it covers offsets 2 to 8. A maximum of 4 or 8 ends
// inside it and falls back to 2, while 9 takes it whole.
TEST(NewTextSymbol, KeepsAtMostMaximumWithoutSplittingAPiece) {
  const std::string arrow = Piece("U2192");
  const std::vector<TextRow> rows = {
      {"cut to three", "abcdef", false, 3, "abc"},
      {"no limit", "abcdef", false, SYM_NO_LIMIT, "abcdef"},
      {"maximum equal to length", "abcdef", false, 6, "abcdef"},
      {"maximum zero", "abcdef", false, 0, ""},
      {"empty text", "", false, SYM_NO_LIMIT, ""},
      {"null text", "", true, 5, ""},
      {"line element limit", std::string(32005, 'x'), false, SYM_LINE_TEXT_LIMIT, std::string(32000, 'x')},
      {"cut inside a piece goes back to its start", "ab" + arrow + "cd", false, 4, "ab"},
      {"cut at the piece's last byte goes back too", "ab" + arrow + "cd", false, 8, "ab"},
      {"cut right behind a piece keeps it", "ab" + arrow + "cd", false, 9, "ab" + arrow},
      {"cut right before a piece", "ab" + arrow + "cd", false, 2, "ab"},
      {"a lone opening byte is text", "a\x81" "bc", false, 3, "a\x81" "b"},
  };
  for (const TextRow& row : rows) {
    // Null needs its own flag in the row, since a std::string cannot stand for a null pointer.
    T_SymbolPtr symbol = NewTextSymbol(row.nullText ? nullptr : row.text.c_str(), row.maximum);
    ASSERT_TRUE(symbol) << row.name;
    EXPECT_EQ(std::string(symbol->CStr()), row.expected) << row.name;
    EXPECT_EQ(symbol->Length(), static_cast<int32_t>(row.expected.size())) << row.name;
    // The index 3 has no meaning for a single symbol; TextLength must answer the same as Length
    // whatever index is passed.
    EXPECT_EQ(symbol->TextLength(3), static_cast<int32_t>(row.expected.size())) << row.name;
  }
}

TEST(T_TextSymbol, GetTextNeedsRoomForTheTerminator) {
  T_SymbolPtr symbol = NewTextSymbol("abcd", SYM_NO_LIMIT);
  char buffer[8];
  // The filler makes every written byte visible: a refused call must leave all eight as they are.
  std::memset(buffer, '#', sizeof(buffer));
  // Four characters and the terminator need five bytes, so a size of 4 is refused as a whole
  // instead of giving a shortened text.
  EXPECT_FALSE(symbol->GetText(0, buffer, 4));
  EXPECT_EQ(std::string(buffer, 8), "########");  // untouched
  EXPECT_FALSE(symbol->GetText(0, buffer, 0));
  EXPECT_TRUE(symbol->GetText(5, buffer, 5));  // the index is ignored
  // Compares six bytes by count, because a plain C string comparison would stop at the terminator.
  // The sixth byte must still be the filler, which shows that nothing is written behind the
  // terminator.
  EXPECT_EQ(std::string(buffer, 6), std::string("abcd\0#", 6));

  T_SymbolPtr empty = NewTextSymbol("", SYM_NO_LIMIT);
  // Even an empty text needs one byte for its terminator, so size 0 fails and size 1 succeeds.
  EXPECT_FALSE(empty->GetText(0, buffer, 0));
  EXPECT_TRUE(empty->GetText(0, buffer, 1));
  EXPECT_EQ(buffer[0], '\0');
}

// SetText follows the same cutting rule as the factory, both when the new text is shorter than the
// old one and when it is longer. Null empties the symbol instead of failing.
TEST(T_TextSymbol, SetTextReplacesWithAtMostMaximum) {
  T_SymbolPtr symbol = NewTextSymbol("old text", SYM_NO_LIMIT);
  symbol->SetText(9, "new", SYM_NO_LIMIT);
  EXPECT_STREQ(symbol->CStr(), "new");
  symbol->SetText(0, "a much longer text than before", 6);
  EXPECT_STREQ(symbol->CStr(), "a much");
  EXPECT_EQ(symbol->Length(), 6);
  std::string withPiece = "x" + Piece("U20AC");
  // The piece starts at offset 1, so a maximum of 3 ends inside it and only the "x" before it
  // stays.
  symbol->SetText(0, withPiece.c_str(), 3);
  EXPECT_STREQ(symbol->CStr(), "x");
  symbol->SetText(0, nullptr, SYM_NO_LIMIT);
  EXPECT_EQ(symbol->Length(), 0);
}

TEST(T_TextSymbol, CloneDoesNotShareTheText) {
  T_SymbolPtr first = NewTextSymbol("shared?", SYM_NO_LIMIT);
  T_SymbolPtr copy = first->Clone();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->CStr(), first->CStr());
  // Changing the copy and then reading the first symbol proves that each has its own characters,
  // which differing addresses alone would not.
  copy->SetText(0, "changed", SYM_NO_LIMIT);
  EXPECT_STREQ(first->CStr(), "shared?");
  EXPECT_STREQ(copy->CStr(), "changed");
}

TEST(T_Symbol, TextSlotsThrowOnSymbolsWithoutText) {
  std::vector<T_SymbolPtr> symbols;
  symbols.push_back(NewTagSymbol(0, 3));
  symbols.push_back(NewBoldSymbol(true));
  symbols.push_back(NewItalicSymbol(false));
  symbols.push_back(NewEmptySymbol());
  char buffer[16] = "";
  for (const T_SymbolPtr& s : symbols) {
    SCOPED_TRACE(s->Type());
    EXPECT_EQ(SymErrorOf([&] { s->TextLength(0); }), 2);
    EXPECT_EQ(SymErrorOf([&] { s->GetText(0, buffer, sizeof(buffer)); }), 2);
    EXPECT_EQ(SymErrorOf([&] { s->SetText(0, "x", 1); }), 2);
    EXPECT_EQ(SymErrorOf([&] { s->CStr(); }), 2);
    EXPECT_EQ(SymErrorOf([&] { T_SymText::ToString(s.get()); }), 2);
    // Length is the one size question that markup and line breaks answer, with 0, where TextLength
    // throws. Code that adds up lengths can therefore ask any symbol.
    EXPECT_EQ(s->Length(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Protected pieces

TEST(T_ProtectedSymbol, CarriesThePieceWholeAndRefusesEdits) {
  std::string piece = Piece("R#8594");
  T_SymbolPtr symbol = NewProtectedSymbol(piece.data(), static_cast<uint32_t>(piece.size()));
  ASSERT_TRUE(symbol);
  EXPECT_EQ(std::string(symbol->CStr()), piece);
  EXPECT_EQ(std::string(T_SymText::ToString(symbol.get()).text()), piece);
  char small[8];
  // The size given equals the piece without its terminator, one byte too few. A piece is never
  // handed out in part.
  EXPECT_FALSE(symbol->GetText(0, small, static_cast<uint32_t>(piece.size())));
  char buffer[32];
  EXPECT_TRUE(symbol->GetText(0, buffer, sizeof(buffer)));
  EXPECT_EQ(std::string(buffer), piece);
  EXPECT_EQ(SymErrorOf([&] { symbol->SetText(0, "x", 1); }), 2);
  // The refused SetText must leave the piece unchanged, not cleared or half replaced.
  EXPECT_EQ(std::string(symbol->CStr()), piece);
  EXPECT_EQ(std::string(symbol->Clone()->CStr()), piece);
}

TEST(NewProtectedSymbol, AcceptsExactlyOneWellFormedPiece) {
  struct Row {
    std::string bytes;
    bool accepted;
  };
  // The payload must have one to twelve bytes without a space, and the closing byte must be the
  // last byte given. The two long rows mark the limit: "R#x1F600abcd" has twelve bytes and passes,
  // one more letter is refused.
  const std::vector<Row> rows = {
      {Piece("U2192"), true},
      {Piece("Rfrac12"), true},
      {Piece("U10FFFF"), true},
      {Piece("R#x1F600abcd"), true},     // twelve payload bytes
      {Piece("R#x1F600abcde"), false},   // thirteen
      {Piece(""), false},
      {Piece("U20 AC"), false},
      {Piece("U2192") + "x", false},     // more than the piece
      {"\x81U2192", false},              // no closing byte
      {"U2192\x8D", false},
  };
  for (const Row& row : rows) {
    // The length is passed explicitly, so the factory can see bytes behind the closing byte and
    // refuse them. A refusal is a null pointer, not an exception.
    T_SymbolPtr symbol = NewProtectedSymbol(row.bytes.data(), static_cast<uint32_t>(row.bytes.size()));
    EXPECT_EQ(static_cast<bool>(symbol), row.accepted) << row.bytes;
  }
  EXPECT_FALSE(NewProtectedSymbol(nullptr, 0));
}

// ---------------------------------------------------------------------------------------------
// Text functions on symbols

TEST(T_SymText, SymbolTextReadsThroughTheTextSlots) {
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows, so "\xDFe" would be read as one number.
  T_SymbolPtr symbol = NewTextSymbol("Gr\xFC\xDF" "e", SYM_NO_LIMIT);
  PString text = T_SymText::SymbolText(symbol.get(), 42);
  ASSERT_NE(text.text(), nullptr);
  EXPECT_STREQ(text.text(), "Gr\xFC\xDF" "e");
  T_SymbolPtr empty = NewTextSymbol("", SYM_NO_LIMIT);
  EXPECT_EQ(T_SymText::ToString(empty.get()).Length(), 0u);
}

TEST(T_SymText, ConcatSymbolsJoinsTwoTextsWithoutLimit) {
  // Longer than the 32000 characters that SYM_LINE_TEXT_LIMIT keeps, so a join that applied the
  // line limit would lose its end.
  std::string longText(40000, 'y');
  T_SymbolPtr first = NewTextSymbol("abc", SYM_NO_LIMIT);
  T_SymbolPtr second = NewTextSymbol(longText.c_str(), SYM_NO_LIMIT);
  T_SymbolPtr joined = T_SymText::ConcatSymbols(first.get(), second.get());
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->Type(), SYM_TYPE_TEXT);
  EXPECT_EQ(std::string(joined->CStr()), "abc" + longText);
  EXPECT_STREQ(first->CStr(), "abc");  // the sources stay as they were

  T_SymbolPtr empty = NewTextSymbol("", SYM_NO_LIMIT);
  EXPECT_STREQ(T_SymText::ConcatSymbols(empty.get(), first.get())->CStr(), "abc");
}

// Each partner is tried on both sides, so both arguments must be checked. A protected piece is
// refused although its text can be read, since joining would turn it into ordinary editable text.
TEST(T_SymText, ConcatSymbolsRefusesMarkupAndPieces) {
  T_SymbolPtr text = NewTextSymbol("abc", SYM_NO_LIMIT);
  T_SymbolPtr tag = NewTagSymbol(0, 1);
  T_SymbolPtr piece = NewProtectedSymbol("\x81U2192\x8D", 7);
  EXPECT_EQ(SymErrorOf([&] { T_SymText::ConcatSymbols(text.get(), tag.get()); }), 2);
  EXPECT_EQ(SymErrorOf([&] { T_SymText::ConcatSymbols(tag.get(), text.get()); }), 2);
  EXPECT_EQ(SymErrorOf([&] { T_SymText::ConcatSymbols(text.get(), piece.get()); }), 2);
  EXPECT_EQ(SymErrorOf([&] { T_SymText::ConcatSymbols(piece.get(), text.get()); }), 2);
}

// ---------------------------------------------------------------------------------------------
// Allocation failures

TEST(SymbolFactories, AnswerNullWhenTheSmallAllocatorHasNoRoom) {
  std::vector<T_SymbolPtr (*)()> factories = {
      [] { return NewTextSymbol("abc", SYM_NO_LIMIT); },
      [] { return NewTagSymbol(1, 2); },
      [] { return NewEmptySymbol(); },
      [] { return NewBoldSymbol(true); },
      [] { return NewItalicSymbol(false); },
      [] { return NewProtectedSymbol("\x81U2192\x8D", 7); },
  };
  for (size_t i = 0; i < factories.size(); ++i) {
    FreshSmallAllocator fresh;  // no size class exists yet: the first element needs the heap
    // Makes the next heap request fail. The countdown is cleared before the expectations, so that
    // only the factory call runs under it.
    Heap_SetFailCountdown(1);
    T_SymbolPtr symbol = factories[i]();
    Heap_SetFailCountdown(0);
    EXPECT_FALSE(symbol) << "factory " << i;
    // The same factory must work on the same allocator straight after the failure, so a failed
    // request may not leave it unusable.
    EXPECT_TRUE(factories[i]()) << "factory " << i << " after the failure";
  }
}

TEST(SymbolFactories, CloneAnswersNullWhenTheSmallAllocatorHasNoRoom) {
  // Declared before the original and the clones, so it is destroyed after them and they are
  // released while it still stands.
  FreshSmallAllocator fresh;
  T_SymbolPtr original = NewTagSymbol(1, 77);
  ASSERT_TRUE(original);
  // Clones fill the current block without the heap; the first one that needs a new block fails.
  std::vector<T_SymbolPtr> clones;
  bool sawNull = false;
  // The number of clones that fit in a block is not fixed here, so the loop runs until the first
  // null. The bound of 10000 only ends the test if null never comes.
  for (int n = 0; n < 10000 && !sawNull; ++n) {
    // Armed for each clone alone and cleared at once, so the growth of the vector below does not
    // run under the countdown.
    Heap_SetFailCountdown(1);
    T_SymbolPtr copy = original->Clone();
    Heap_SetFailCountdown(0);
    if (copy) clones.push_back(std::move(copy));
    else sawNull = true;
  }
  EXPECT_TRUE(sawNull);
  // At least one clone must have succeeded while the heap was set to fail, which shows that clones
  // really come from the block already there.
  EXPECT_FALSE(clones.empty());
  int32_t id = 0;
  // The last clone made before the failure must still carry its id, so the failed request did not
  // disturb its neighbours.
  EXPECT_TRUE(clones.back()->GetID(0, &id));
  EXPECT_EQ(id, 77);
}

}  // namespace
