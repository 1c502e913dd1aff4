// attributes_test.cpp — flag and colour cells, shared colours and fonts, font descriptions,
// modifier sets, and the object rules: clones, holders and makers without memory.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ogs/attributes.h"
#include "ogs/cursor.h"
#include "ogs/event.h"
#include "ogs/font.h"
#include "ogs/geometry.h"
#include "ogs/modifiers.h"
#include "ogs/shapes.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;

// Checks the small value objects of the drawing layer, mainly the difference between plain cells,
// whose clones are separate copies, and shared wrappers, whose clones are the same object with one
// more holder. The later tests turn to ownership: what a holder does when empty or moved from, and
// what makers and clones return when memory runs out. Those tests swap in a fresh small-object
// allocator and make a chosen heap allocation fail, so the countdown must be set back to 0 before
// normal work goes on.
TEST(Colour, MadeBlackOrFromAValueAndDrawnAsRedGreenBlue) {
  EXPECT_EQ(MakeColour()->Get(), (ColourRGBA{0, 0, 0, 0}));
  const ColourRGBA c{0x12, 0x34, 0x56, 0xFF};
  EXPECT_EQ(MakeColour(c)->Get(), c);
  // Red goes in the lowest byte and blue in the third: 0x12, 0x34, 0x56 become 0x563412.
  EXPECT_EQ(ToColorRef(c), COLORREF(0x563412));
  // The fourth byte never reaches the Win32 colour.
  EXPECT_EQ(ToColorRef(ColourRGBA{1, 2, 3, 0}), ToColorRef(ColourRGBA{1, 2, 3, 200}));
}

TEST(Colour, CellClonesAreIndependentSharedClonesAreTheSame) {
  Owned<Colour> cell = MakeColour(ColourRGBA{1, 1, 1, 255});
  Owned<Colour> cellCopy = cell->Clone();
  // Changing the original after the clone shows that the copy does not look back at it.
  cell->Set(ColourRGBA{9, 9, 9, 255});
  EXPECT_EQ(cellCopy->Get(), (ColourRGBA{1, 1, 1, 255}));

  Owned<Colour> shared = MakeSharedColour(MakeColour(ColourRGBA{1, 2, 3, 255}));
  Owned<Colour> other = shared->Clone();
  // Cloning a shared colour returns the same address, so a change through either holder is seen by
  // both.
  EXPECT_EQ(other.get(), shared.get());
  other->Set(ColourRGBA{7, 8, 9, 255});
  EXPECT_EQ(shared->Get(), (ColourRGBA{7, 8, 9, 255}));
}

TEST(Colour, SharedColourEndsWithItsLastHolder) {
  Owned<Colour> first = MakeSharedColour(MakeColour());
  // This raw pointer owns nothing and does not count as a holder. It may be read only while one of
  // the three holders is left.
  auto* wrapper = static_cast<SharedColour*>(first.get());
  Owned<Colour> second = first->Clone();
  Owned<Colour> third = first->Clone();
  // The maker's result counts as the first holder and the two clones add one each.
  EXPECT_EQ(wrapper->holders(), 3u);
  first.Reset();
  second.Reset();
  EXPECT_EQ(wrapper->holders(), 1u);
  EXPECT_EQ(third->Get(), ColourRGBA{});  // still alive (the sanitizers watch the third Release)
  third.Reset();
}

TEST(Flag, StoresAndClonesItsValue) {
  Owned<Flag> flag = MakeFlag(true);
  EXPECT_TRUE(flag->Get());
  Owned<Flag> copy = flag->Clone();
  flag->Set(false);
  EXPECT_FALSE(flag->Get());
  EXPECT_TRUE(copy->Get());
}

TEST(FontDescription, NewOneIsPlainAtSizeOne) {
  Owned<FontDescription> font = MakeFontDescription();
  EXPECT_FALSE(font->IsBold());
  EXPECT_FALSE(font->IsItalic());
  EXPECT_EQ(font->GetSize(), 1.0);
  EXPECT_EQ(font->GetName(), nullptr);
}

// Null means no name at all and the empty string is a name that was set; SetName must keep the two
// apart.
TEST(FontDescription, NullNameAndEmptyNameDiffer) {
  Owned<FontDescription> font = MakeFontDescription();
  font->SetName("DejaVu Serif");
  EXPECT_STREQ(font->GetName(), "DejaVu Serif");
  font->SetName("");
  ASSERT_NE(font->GetName(), nullptr);
  EXPECT_STREQ(font->GetName(), "");
  font->SetName(nullptr);
  EXPECT_EQ(font->GetName(), nullptr);
}

TEST(FontDescription, CloneHasItsOwnName) {
  Owned<FontDescription> font = MakeFontDescription();
  font->SetName("DejaVu Sans");
  font->SetSize(-13.5);
  font->SetBold(true);
  font->SetItalic(true);
  // The name needs a block of its own in the copy, which is why it is changed there and then
  // checked on both sides.
  Owned<FontDescription> copy = font->Clone();
  copy->SetName("DejaVu Serif");
  EXPECT_STREQ(font->GetName(), "DejaVu Sans");
  EXPECT_STREQ(copy->GetName(), "DejaVu Serif");
  EXPECT_EQ(copy->GetSize(), -13.5);
  EXPECT_TRUE(copy->IsBold());
  EXPECT_TRUE(copy->IsItalic());
}

TEST(SharedFont, ForwardsEveryOperationAndEndsWithItsLastHolder) {
  Owned<FontDescription> font = MakeSharedFont(MakeFontDescription());
  auto* wrapper = static_cast<SharedFont*>(font.get());
  // Everything is set through one holder and read through the other, so the test fails if the
  // wrapper keeps separate state for either.
  Owned<FontDescription> other = font->Clone();
  other->SetName("DejaVu Sans Mono");
  other->SetSize(-9.0);
  other->SetBold(true);
  other->SetItalic(true);
  EXPECT_STREQ(font->GetName(), "DejaVu Sans Mono");
  EXPECT_EQ(font->GetSize(), -9.0);
  EXPECT_TRUE(font->IsBold());
  EXPECT_TRUE(font->IsItalic());
  EXPECT_EQ(wrapper->holders(), 2u);
  other.Reset();
  EXPECT_EQ(wrapper->holders(), 1u);
}

// The factor multiplies the signed size: -11 times 2.0 gives -22. The name and base size are those
// of the GUI font the tests run with.
TEST(DefaultFont, IsTheGuiFontScaledByTheFactor) {
  Owned<FontDescription> plain = MakeDefaultFont(nullptr);
  EXPECT_STREQ(plain->GetName(), "DejaVu Sans");
  EXPECT_EQ(plain->GetSize(), -11.0);
  Owned<FontDescription> twice = MakeDefaultFont(nullptr, 2.0);
  EXPECT_STREQ(twice->GetName(), "DejaVu Sans");
  EXPECT_EQ(twice->GetSize(), -22.0);
  EXPECT_FALSE(twice->IsBold());
}

TEST(Modifiers, NewSetIsAllFalseAndCopiesItsFlags) {
  Owned<Modifiers> m = MakeModifiers();
  EXPECT_FALSE(m->IsShift());
  EXPECT_FALSE(m->IsControl());
  EXPECT_FALSE(m->IsRepeat());
  EXPECT_FALSE(m->IsKeyUp());
  m->SetShift(true);
  m->SetKeyUp(true);
  // Taken while shift and key-up are set, so clearing shift afterwards must not reach the copy.
  Owned<Modifiers> copy = m->Clone();
  m->SetShift(false);
  EXPECT_TRUE(copy->IsShift());
  EXPECT_FALSE(copy->IsControl());
  EXPECT_FALSE(copy->IsRepeat());
  EXPECT_TRUE(copy->IsKeyUp());
}

TEST(Holders, AnEmptyHolderDoesNothingWhenItGoes) {
  Owned<Colour> empty;
  EXPECT_FALSE(empty);
  empty.Reset();
  Owned<Colour> moved = MakeColour();
  Owned<Colour> target = std::move(moved);
  // Reading a moved-from holder is intended here: a move must leave it empty, or the object would
  // be released twice.
  EXPECT_FALSE(moved);
  EXPECT_TRUE(target);
}

TEST(ObjectRules, MakersAndClonesGiveEmptyHoldersWithoutMemory) {
  // Each maker takes its element from a size class of a fresh allocator, whose first block must
  // come from the heap: failing that allocation leaves the maker with nothing.
  const std::pair<const char*, std::function<bool()>> makers[] = {
      {"point", [] { return bool(MakePoint(1, 2)); }},
      {"rect", [] { return bool(MakeRect(1, 2, 3, 4)); }},
      {"flag", [] { return bool(MakeFlag(true)); }},
      {"colour", [] { return bool(MakeColour()); }},
      {"font", [] { return bool(MakeFontDescription()); }},
      {"default font", [] { return bool(MakeDefaultFont(nullptr)); }},
      {"modifiers", [] { return bool(MakeModifiers()); }},
      {"cursor", [] { return bool(MakeCursor(nullptr, nullptr, false)); }},
      {"event", [] { return bool(MakeCanvasEvent(nullptr)); }},
      {"box", [] { return bool(MakeBox(nullptr)); }},
      {"label", [] { return bool(MakeTextLabel(nullptr, "ab")); }},
  };
  for (const auto& [name, make] : makers) {
    SCOPED_TRACE(name);
    // A new allocator for each maker, so no free block left by an earlier one can satisfy the
    // request without touching the heap.
    ogs_test::FreshSmallAllocator fresh;
    // A countdown of 1 makes the very next heap allocation fail, and 0 switches the failures off.
    // The second call shows that the maker recovers once memory is back.
    Heap_SetFailCountdown(1);
    EXPECT_FALSE(make());
    Heap_SetFailCountdown(0);
    EXPECT_TRUE(make());
  }
  // Clones of objects made before: made in the process's allocator, cloned in a fresh one.
  Owned<Rect> rect = MakeRect(1, 2, 3, 4);
  Owned<FontDescription> font = MakeFontDescription();
  Owned<Element> box = MakeBox(nullptr);
  {
    ogs_test::FreshSmallAllocator fresh;
    Heap_SetFailCountdown(1);
    EXPECT_FALSE(rect->Clone());
    // Set again before each clone, because one countdown stands for one failed allocation.
    Heap_SetFailCountdown(1);
    EXPECT_FALSE(font->Clone());
    Heap_SetFailCountdown(1);
    EXPECT_FALSE(box->Clone());
    Heap_SetFailCountdown(0);
    EXPECT_TRUE(rect->Clone());
  }
}

TEST(ObjectRules, SharedWrapperWithoutMemoryReleasesWhatItWasGiven) {
  // Lives outside the loop, so it must be empty at the end of each round; a colour still held
  // would outlive the allocator it came from.
  Owned<Colour> given;
  int failedAt = 0;
  for (int n = 1; n <= 4 && failedAt == 0; ++n) {
    // Declared before the shared holder, so it is destroyed after it.
    ogs_test::FreshSmallAllocator fresh;
    given = MakeColour();
    ASSERT_TRUE(given);
    // Armed only after the colour exists, so the count covers just the wrapper's own allocations.
    Heap_SetFailCountdown(n);
    Owned<Colour> shared = MakeSharedColour(std::move(given));
    Heap_SetFailCountdown(0);
    EXPECT_FALSE(given);  // taken in either case
    if (!shared) failedAt = n;
    // Everything made from the fresh allocator is gone before it is: under the sanitizers a
    // colour left alive here would be reported.
  }
  // The first heap request after arming is the wrapper's, and failing it must fail the maker.
  EXPECT_EQ(failedAt, 1);
}

}  // namespace
