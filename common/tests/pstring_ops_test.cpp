// pstring_ops_test.cpp — the further pooled-string operations: texts and capacity rules.
#include "common/pstring_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps a string without a buffer, shown as "<null>", apart from one whose buffer holds an empty
// text.
std::string Text(const PString& s) { return s.text() != nullptr ? s.text() : "<null>"; }

TEST(PStrOps, AppendToEmptyAllocatesAndTruncateKeepsBuffer) {
  PString s;
  EXPECT_EQ(s.buffer(), nullptr);
  PStr_Insert(s, 0, "abc");
  EXPECT_EQ(Text(s), "abc");
  // The first allocation is exact: 3 characters give capacity 3, without the spare room that a
  // later growth adds.
  EXPECT_EQ(s.capacity(), 3u);
  PStr_Truncate(s, 0);
  EXPECT_NE(s.buffer(), nullptr);
  EXPECT_GT(s.capacity(), 0u);
  EXPECT_EQ(Text(s), "");
}

TEST(PStrOps, InsertGrowsToLengthPlusNPlusFour) {
  PString s("abc");
  PStr_Insert(s, 1, "XY");
  EXPECT_EQ(Text(s), "aXYbc");
  // Growth adds four spare characters to the new length: 3 + 2 + 4 = 9.
  EXPECT_EQ(s.capacity(), 9u);
  // Room left: the buffer stays.
  PStrBuf* before = s.buffer();
  PStr_InsertFill(s, 0, '-', 2);
  EXPECT_EQ(Text(s), "--aXYbc");
  EXPECT_EQ(s.buffer(), before);
  PStr_InsertRange(s, 100, "pqrs" + 1, "pqrs" + 3);
  // Index 100 lies past the length of 7 and counts as the end; the two added characters bring the
  // length to 9, which just fits the capacity.
  EXPECT_EQ(Text(s), "--aXYbcqr");
}

TEST(PStrOps, InsertAtEndPointerEqualsAppend) {
  PString a("hello");
  PString b("hello");
  PStr_Insert(a, PStr_IndexOf(a, PStr_End(a)), " world");
  b.AppendChars(" world");
  EXPECT_EQ(Text(a), Text(b));
}

TEST(PStrOps, InsertOfOwnTextSurvivesTheMove) {
  PString s("abcd");
  // The source is the string's own buffer, whose capacity of 4 is too small for 8 characters, so
  // its text must be copied before the old buffer is given up.
  PStr_InsertN(s, 4, s.text(), 4);
  EXPECT_EQ(Text(s), "abcdabcd");
}

struct ResizeRow {
  uint32_t n;
  uint32_t capacity;
  const char* text;
};

TEST(PStrOps, ResizeFollowsTheRule) {
  // Each row starts from capacity 10. 12 exceeds it and gives 12 + 4 = 16; 7 is only 3 below, so
  // the buffer stays; 3 is 7 below, so the capacity shrinks to 3 + 2 = 5.
  const ResizeRow rows[] = {
      {12, 16, "abcdefghij"},  // growth: n + 4
      {10, 10, "abcdefghij"},  // equal: kept
      {7, 10, "abcdefg"},      // within 4 of the capacity: kept, text cut
      {3, 5, "abc"},           // further: n + 2
  };
  for (const ResizeRow& r : rows) {
    PString s("abcdefghij");
    PStr_Resize(s, r.n);
    EXPECT_EQ(s.capacity(), r.capacity) << r.n;
    EXPECT_EQ(Text(s), r.text) << r.n;
  }
  PString s("abc");
  PStr_Resize(s, 20);
  // Fit goes by the text up to its terminator, not by the length of 20 asked for before.
  PStr_Fit(s);
  EXPECT_EQ(s.capacity(), 3u);
  EXPECT_EQ(Text(s), "abc");
}

TEST(PStrOps, ConstructorsGiveExactCapacity) {
  PString j = PStr_Join(DefaultAllocator, "ab", "cde");
  EXPECT_EQ(Text(j), "abcde");
  EXPECT_EQ(j.capacity(), 5u);
  EXPECT_EQ(PStr_Join(DefaultAllocator, nullptr, nullptr).buffer(), nullptr);
  PString n = PStr_FromN(DefaultAllocator, "abcdef", 3);
  EXPECT_EQ(Text(n), "abc");
  EXPECT_EQ(n.capacity(), 3u);
  PString z = PStr_Zeros(DefaultAllocator, 8);
  EXPECT_EQ(Text(z), "");
  EXPECT_EQ(z.capacity(), 8u);
}

TEST(PStrOps, AssignReusesOrGrows) {
  PString s("abcdef");
  PStr_AssignN(s, "xyz", 2);
  EXPECT_EQ(Text(s), "xy");
  EXPECT_EQ(s.capacity(), 6u);
  PStr_AssignFill(s, '*', 8);
  EXPECT_EQ(Text(s), "********");
  EXPECT_EQ(s.capacity(), 12u);
  PStr_AssignZeros(s, 4);
  EXPECT_EQ(Text(s), "");
}

TEST(PStrOps, EraseCutAndMove) {
  PString s("0123456789");
  PStr_EraseAt(s, 2, 3);
  EXPECT_EQ(Text(s), "0156789");
  PStr_EraseFront(s, 2);
  EXPECT_EQ(Text(s), "56789");
  PStr_EraseAt(s, 3, 100);
  EXPECT_EQ(Text(s), "567");
  PString t("abcdef");
  PString cut = PStr_Cut(t, 1, 2);
  EXPECT_EQ(Text(cut), "bc");
  EXPECT_EQ(cut.allocator(), t.allocator());
  EXPECT_EQ(Text(t), "adef");
  PString dest("XY");
  PStr_MoveTo(t, 2, 2, dest, 1);
  EXPECT_EQ(Text(t), "ad");
  EXPECT_EQ(Text(dest), "XefY");
}

TEST(PStrOps, OverwriteGrowsPastCapacity) {
  PString s("abcdef");
  PStr_OverwriteN(s, 1, "XY", 2);
  EXPECT_EQ(Text(s), "aXYdef");
  EXPECT_EQ(s.capacity(), 6u);
  // The write ends at 4 + 3 = 7, past the capacity of 6, so the buffer grows to 7 + 4 = 11.
  PStr_OverwriteN(s, 4, "123", 3);
  EXPECT_EQ(Text(s), "aXYd123");
  EXPECT_EQ(s.capacity(), 11u);
  // Unlike PStr_OverwriteN, this ends the string after the written text, so the old tail is
  // dropped.
  PStr_OverwriteText(s, 1, "Q");
  EXPECT_EQ(Text(s), "aQ");
  PStr_OverwriteFill(s, 2, '=', 3);
  EXPECT_EQ(Text(s), "aQ===");
}

TEST(PStrOps, SearchGivesEndWhenAbsent) {
  PString s("a/b/c");
  EXPECT_EQ(PStr_Find(s, '/', 0), s.text() + 1);
  EXPECT_EQ(PStr_Find(s, '/', 2), s.text() + 3);
  EXPECT_EQ(PStr_Find(s, '#', 0), PStr_End(s));
  EXPECT_EQ(PStr_FindLast(s, '/', 100), s.text() + 3);
  // The search runs backwards and includes its start index: from 2 it meets 'b', then the slash at
  // 1.
  EXPECT_EQ(PStr_FindLast(s, '/', 2), s.text() + 1);
  EXPECT_EQ(PStr_FindLast(s, '/', 0), PStr_End(s));
  EXPECT_EQ(Text(PStr_Tail(s, 2)), "b/c");
  EXPECT_EQ(PStr_Tail(s, 5).buffer(), nullptr);
}

TEST(PStrOps, FieldsBySeparator) {
  struct Row {
    const char* text;
    uint32_t k;
    bool ok;
    const char* field;
  };
  const Row rows[] = {
      {"a;b;c", 0, true, "a"}, {"a;b;c", 2, true, "c"}, {"a;b;c", 3, false, "keep"},
      {";x", 0, true, ""},     {"a;;c", 1, true, ""},   {"long;b", 0, true, "long"},
  };
  for (const Row& r : rows) {
    PString s(r.text);
    // The preset text tells a missing field, which leaves the output alone, from an empty field,
    // which clears it.
    PString out("keep");
    EXPECT_EQ(PStr_Field(s, r.k, ';', out), r.ok) << r.text << " " << r.k;
    EXPECT_EQ(Text(out), r.field) << r.text << " " << r.k;
  }
}

TEST(PStrOps, ScanAndFormat) {
  PString s("12 ab");
  int32_t n = 0;
  EXPECT_EQ(PStr_Scanf(s, "%d", &n), 1);
  EXPECT_EQ(n, 12);
  PString empty;
  // Both 0 and a negative end-of-input result are accepted for a string without a buffer.
  EXPECT_LE(PStr_Scanf(empty, "%d", &n), 0);
}

}  // namespace
