// charclass_test.cpp — the Latin-1 class and fold tables against the ranges that define them.
#include "platform/charclass.h"

#include <gtest/gtest.h>

namespace {

// One row of the expected class table: each byte from first to last, both inclusive, must carry
// exactly the flags in bits. The bounds are unsigned rather than uint8_t, so a loop over the row
// ending at 0xFF can step on to 0x100 and stop.
struct ClassRange {
  unsigned first;
  unsigned last;
  uint8_t bits;
};

// The class table, range by range; together the rows cover 0x00-0xFF exactly once.
const ClassRange kClassRanges[] = {
    {0x00, 0x08, CC_CONTROL},
    {0x09, 0x0D, CC_SPACE | CC_CONTROL},
    {0x0E, 0x1F, CC_CONTROL},
    {0x20, 0x20, CC_SPACE | CC_BLANK},
    {0x21, 0x2F, CC_PUNCT},
    {0x30, 0x39, CC_DIGIT},
    {0x3A, 0x40, CC_PUNCT},
    {0x41, 0x46, CC_UPPER | CC_HEX},
    {0x47, 0x5A, CC_UPPER},
    {0x5B, 0x60, CC_PUNCT},
    {0x61, 0x66, CC_LOWER | CC_HEX},
    {0x67, 0x7A, CC_LOWER},
    {0x7B, 0x7E, CC_PUNCT},
    {0x7F, 0x9F, CC_CONTROL},
    {0xA0, 0xA0, CC_SPACE},
    {0xA1, 0xBF, CC_PUNCT},
    {0xC0, 0xD6, CC_UPPER},
    {0xD7, 0xD7, CC_PUNCT},
    {0xD8, 0xDE, CC_UPPER},
    {0xDF, 0xF6, CC_LOWER},
    {0xF7, 0xF7, CC_PUNCT},
    {0xF8, 0xFF, CC_LOWER},
};

TEST(Latin1Class, MatchesTheTableRangeByRange) {
  unsigned next = 0;
  for (const auto& r : kClassRanges) {
    // A gap or an overlap between two rows ends the test here: after the row 0x09-0x0D, next is
    // 0x0E, and the following row has to start there.
    ASSERT_EQ(r.first, next) << "ranges must be contiguous";
    for (unsigned c = r.first; c <= r.last; ++c) {
      // The whole value is compared, so a surplus flag fails just as a missing one does.
      EXPECT_EQ(Latin1_Class[c], r.bits) << "byte 0x" << std::hex << c;
    }
    next = r.last + 1;
  }
  EXPECT_EQ(next, 256u);
}

// Samples sit where neighbouring rows differ: 0xD7 is punctuation in the middle of the capitals,
// and 0x85 falls in the control row 0x7F-0x9F.
TEST(Latin1Class, PredicatesFollowTheBits) {
  EXPECT_TRUE(Chr_IsSpace(0xA0));
  EXPECT_FALSE(Chr_IsPrint(0xA0));  // space but not blank
  EXPECT_TRUE(Chr_IsPrint(' '));
  EXPECT_TRUE(Chr_IsPrint(0xDF));
  EXPECT_FALSE(Chr_IsPrint(0x7F));
  EXPECT_FALSE(Chr_IsPrint(0x85));
  EXPECT_TRUE(Chr_IsXDigit('F'));
  EXPECT_TRUE(Chr_IsXDigit('9'));
  EXPECT_FALSE(Chr_IsXDigit('g'));
  EXPECT_TRUE(Chr_IsAlpha(0xC4));
  EXPECT_FALSE(Chr_IsAlpha(0xD7));
  EXPECT_TRUE(Chr_IsDigit('0'));
  EXPECT_FALSE(Chr_IsDigit(0xB2));  // superscript two is punctuation
}

TEST(Latin1Fold, UpperTableFoldsAsciiAndLatin1Letters) {
  for (unsigned c = 0; c < 256; ++c) {
    unsigned expected = c;
    if (c >= 'a' && c <= 'z') expected = c - 0x20;
    // 0xF7 is the division sign; subtracting 0x20 would turn it into 0xD7, the multiplication
    // sign. 0xFF stays out because its capital, U+0178, is not in Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) expected = c - 0x20;
    EXPECT_EQ(Latin1_FoldUpper[c], expected) << "byte 0x" << std::hex << c;
  }
  EXPECT_EQ(Chr_ToUpper(0xE4), 0xC4);
  EXPECT_EQ(Chr_ToUpper(0xDF), 0xDF);
  EXPECT_EQ(Chr_ToUpper(0xFF), 0xFF);
  EXPECT_EQ(Chr_ToUpper(0xF7), 0xF7);
}

TEST(Latin1Fold, LowerTableFoldsAsciiAndLatin1Letters) {
  for (unsigned c = 0; c < 256; ++c) {
    unsigned expected = c;
    if (c >= 'A' && c <= 'Z') expected = c + 0x20;
    // The range stops at 0xDE because 0xDF is already a small letter; 0xD7 is skipped for the same
    // reason as 0xF7 above.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) expected = c + 0x20;
    EXPECT_EQ(Latin1_FoldLower[c], expected) << "byte 0x" << std::hex << c;
  }
  EXPECT_EQ(Chr_ToLower(0xC4), 0xE4);
  EXPECT_EQ(Chr_ToLower(0xD7), 0xD7);
  EXPECT_EQ(Chr_ToLower(0xDF), 0xDF);
}

}  // namespace
