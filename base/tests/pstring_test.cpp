// pstring_test.cpp — capacity rules and text results of the pooled string and its buffers.
//
// Every string here lives on a private pool; at the end of each test the pool must hold no block
// any more, which catches both leaks and frees with a wrong size (the puddle would not come back
// whole).
#include "base/pstring.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "base/listheader.h"
#include "base/pool.h"
#include "support/private_pool_test.h"

namespace {

// Dup and Empty bind their strings to alloc_, inherited from the base fixture. A default
// constructed PString takes DefaultAllocator instead, so its blocks would lie outside the private
// pool.
class PStringTest : public PrivatePoolTest {
 protected:
  PString Dup(const char* text) { return PString(&alloc_, text); }
  PString Empty() { return PString(&alloc_); }

};

// Maps a null text to a marker because std::string cannot be built from a null pointer. A string
// without a buffer therefore compares unequal to one holding "".
std::string Text(const PString& s) { return s.text() != nullptr ? std::string(s.text()) : std::string("<null>"); }

TEST_F(PStringTest, EmptyStringHasNullTextAndNoBuffer) {
  PString s = Empty();
  EXPECT_EQ(s.text(), nullptr);
  EXPECT_EQ(s.buffer(), nullptr);
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(s.capacity(), 0u);
  PString d;
  EXPECT_EQ(d.allocator(), DefaultAllocator);
  EXPECT_EQ(d.text(), nullptr);
  PString n(static_cast<const char*>(nullptr));
  EXPECT_EQ(n.buffer(), nullptr);
}

// Without an old buffer there is no slack: five characters give capacity 5, which leaves out the
// terminator. Appending "" still creates a buffer, of capacity 0, so the text changes from null to
// empty.
TEST_F(PStringTest, AppendToEmptyCreatesExactBuffer) {
  PString s = Empty();
  char* at = s.AppendChars("hello");
  EXPECT_EQ(at, s.text());
  EXPECT_EQ(s.capacity(), 5u);
  EXPECT_EQ(Text(s), "hello");
  PString e = Empty();
  e.AppendChars("");
  ASSERT_NE(e.text(), nullptr);
  EXPECT_EQ(e.capacity(), 0u);
  EXPECT_EQ(Text(e), "");
}

// Growth is counted from the old capacity, not from the text length: 3 + 2 + 4 = 9 first, then 9 +
// 1 + 4 = 14, although only six characters are stored. The returned pointer marks the first
// appended character in the new buffer.
TEST_F(PStringTest, DupIsExactAndAppendGrowsByLengthPlusFour) {
  PString s = Dup("abc");
  EXPECT_EQ(s.capacity(), 3u);
  char* at = s.AppendChars("de");
  EXPECT_EQ(s.capacity(), 9u);
  EXPECT_EQ(Text(s), "abcde");
  EXPECT_EQ(at, s.text() + 3);
  // Room behind the terminator is never reused: every append reallocates.
  PStrBuf* before = s.buffer();
  s.AppendChar('f');
  EXPECT_NE(s.buffer(), before);
  EXPECT_EQ(s.capacity(), 14u);
  EXPECT_EQ(Text(s), "abcdef");
}

struct AssignRow {
  uint32_t capacity;  // of the existing buffer (an empty text)
  const char* text;
  uint32_t expectedCapacity;
  bool reused;
};

// The old buffer stays when length + 1 is at most its capacity, one stricter than the storage
// needs because capacity already excludes the terminator. Otherwise the new capacity is length + 1
// + 4, so "abcdefgh" over capacity 3 gives 8 + 5 = 13.
TEST_F(PStringTest, AssignReusesWhenLengthPlusOneFits) {
  const AssignRow rows[] = {
      {10, "abcdefghi", 10, true},    // L + 1 = C
      {10, "abcdefghij", 15, false},  // L = C does not fit with its terminator: L + 5
      {10, "", 10, true},
      {0, "a", 6, false},
      {3, "abcdefgh", 13, false},
      // old capacity more than 4 above: still reused, the assignment never shrinks
      {40, "ab", 40, true},
  };
  for (const AssignRow& row : rows) {
    PString s(&alloc_, std::string(row.capacity, 'x').c_str());  // a buffer of exactly that capacity
    PStrBuf* before = s.buffer();
    s.Assign(row.text);
    EXPECT_EQ(Text(s), row.text) << row.capacity << " " << row.text;
    EXPECT_EQ(s.capacity(), row.expectedCapacity) << row.capacity << " " << row.text;
    EXPECT_EQ(s.buffer() == before, row.reused) << row.capacity << " " << row.text;
  }
}

// The first assignment asks for length + 1 = 4 and gets no slack. The text then ends in two NULs,
// one at index 3 and one at index 4, the terminator slot of the buffer. Assigning null drops the
// buffer rather than leaving an empty text.
TEST_F(PStringTest, AssignWithoutBufferTakesLengthPlusOneAndTwoNuls) {
  PString s = Empty();
  s.Assign("abc");
  EXPECT_EQ(s.capacity(), 4u);
  EXPECT_EQ(std::memcmp(s.text(), "abc\0\0", 5), 0);
  s.Assign(nullptr);
  EXPECT_EQ(s.buffer(), nullptr);
}

TEST_F(PStringTest, AssignStringCases) {
  PString s = Dup("same");
  PStrBuf* before = s.buffer();
  // Self-assignment must leave the buffer alone; by the length + 1 rule, four characters in
  // capacity 4 would otherwise be reallocated.
  s.AssignString(s);
  EXPECT_EQ(s.buffer(), before);
  EXPECT_EQ(Text(s), "same");
  EXPECT_EQ(s.capacity(), 4u);

  PString other = Dup("longer text");
  s.AssignString(other);
  EXPECT_EQ(Text(s), "longer text");
  // Eleven characters do not fit in capacity 4, so the result is 11 + 5 = 16.
  EXPECT_EQ(s.capacity(), 16u);

  PString empty = Empty();
  s.AssignString(empty);
  EXPECT_EQ(s.buffer(), nullptr);
}

TEST_F(PStringTest, EraseMovesTailWithTerminator) {
  PString s = Dup("abcdef");
  // Seven bytes take in the terminator, so the zero-length erase is checked for leaving that
  // untouched as well.
  std::string bytes(s.text(), 7);
  s.Erase(2, 0);
  EXPECT_EQ(std::string(s.text(), 7), bytes);
  // Removing "bc" moves "def" and its NUL down to index 1. The buffer is not shrunk, so capacity
  // stays 6.
  s.Erase(1, 2);
  EXPECT_EQ(Text(s), "adef");
  EXPECT_EQ(s.capacity(), 6u);
  s.Erase(3, 1);
  EXPECT_EQ(Text(s), "ade");
}

TEST_F(PStringTest, ReplaceCharCoversCapacityBytes) {
  PString s = Dup("a/b/c");
  s.ReplaceChar('/', '\\');
  EXPECT_EQ(Text(s), "a\\b\\c");
}

// Prepend follows the same growth as an append: 3 + 3 + 4 = 10. Appending a string without a
// buffer changes nothing and returns the current end, which is null when the target has no buffer
// either.
TEST_F(PStringTest, PrependAndAppendString) {
  PString s = Dup("def");
  char* start = s.Prepend("abc");
  EXPECT_EQ(start, s.text());
  EXPECT_EQ(Text(s), "abcdef");
  EXPECT_EQ(s.capacity(), 10u);

  PString e = Empty();
  char* end = s.AppendString(e);
  EXPECT_EQ(end, s.text() + 6);
  EXPECT_EQ(s.capacity(), 10u);
  EXPECT_EQ(e.AppendString(e), nullptr);
}

// The source points into the buffer being changed. Append and Prepend move to a new buffer, so the
// old bytes must stay readable until the source has been copied; Assign here reads from the tail
// of the buffer it writes to.
TEST_F(PStringTest, AppendingOwnTextIsSafe) {
  PString s = Dup("abc");
  s.AppendString(s);
  EXPECT_EQ(Text(s), "abcabc");
  EXPECT_EQ(s.capacity(), 10u);
  s.Prepend(s.text() + 3);
  EXPECT_EQ(Text(s), "abcabcabc");
  s.Assign(s.text() + 6);
  EXPECT_EQ(Text(s), "abc");
}

// Writes n bytes at the start. A missing buffer is created with exactly n, while 5 bytes over
// capacity 3 grow to 5 + 4 = 9.
TEST_F(PStringTest, OverwriteAtN) {
  PString s = Empty();
  s.OverwriteAtN("abcdef", 3);
  EXPECT_EQ(s.capacity(), 3u);
  EXPECT_EQ(Text(s), "abc");
  s.OverwriteAtN("xy", 2);
  EXPECT_EQ(Text(s), "xyc");  // no terminator is written
  s.OverwriteAtN("12345", 5);
  EXPECT_EQ(s.capacity(), 9u);
  // The caller has to end the text itself, since the overwrite leaves whatever follows the five
  // bytes.
  s.text()[5] = '\0';
  EXPECT_EQ(Text(s), "12345");
}

TEST_F(PStringTest, AppendPath) {
  PString s = Dup("c:\\dir");
  s.AppendPath("file");
  EXPECT_EQ(Text(s), "c:\\dir\\file");
  EXPECT_EQ(s.capacity(), 16u);  // 6 + 4 + 2 = 12 grows by policy 1 to 16

  // A path with its own drive replaces the old text instead of being joined to it.
  PString t = Dup("c:\\dir\\");
  t.AppendPath("d:\\x");
  EXPECT_EQ(Text(t), "d:\\x");

  PString e = Empty();
  e.AppendPath("name");
  EXPECT_EQ(Text(e), "name");
  // With no buffer the name is stored without a separator, at length + 1 = 5.
  EXPECT_EQ(e.capacity(), 5u);
}

struct PrintfRow {
  const char* start;  // null: no buffer
  const char* format;
  const char* arg;
  const char* expected;
  uint32_t capacity;
};

// A missing buffer starts at capacity 4, and each time the text runs past the end 8 more are
// added: 5 characters need 12, 13 need 20. An existing buffer is filled up to its capacity first,
// and an empty format leaves it as it is.
TEST_F(PStringTest, PrintfAppendsAndGrowsByEight) {
  const PrintfRow rows[] = {
      {nullptr, "", nullptr, "", 4},
      {nullptr, "abcd", nullptr, "abcd", 4},
      {nullptr, "abcde", nullptr, "abcde", 12},
      {nullptr, "%s", "abcdefghij", "abcdefghij", 12},
      {nullptr, "%s", "abcdefghijklm", "abcdefghijklm", 20},
      {"ab", "%s", "c", "abc", 10},  // capacity 2 full at p = 2: 2 + 8
      {"", "", nullptr, "", 0},
      {"xyz", "", nullptr, "xyz", 3},
  };
  for (const PrintfRow& row : rows) {
    PString s = row.start != nullptr ? Dup(row.start) : Empty();
    if (row.arg != nullptr) s.Printf(row.format, row.arg);
    else s.Printf(row.format);
    EXPECT_EQ(Text(s), row.expected) << row.format;
    EXPECT_EQ(s.capacity(), row.capacity) << row.format << " / " << (row.arg ? row.arg : "");
  }
}

// The arguments point into the string that is growing, so the old text must outlive the
// formatting. Nine characters fit in 3 + 8 = 11; three more make 12, which forces 11 + 8 = 19.
TEST_F(PStringTest, PrintfWithOwnTextAsArgument) {
  PString s = Dup("abc");
  s.Printf("%s%s", s.text(), s.text());
  EXPECT_EQ(Text(s), "abcabcabc");
  EXPECT_EQ(s.capacity(), 11u);
  s.Printf("-%d", 42);
  EXPECT_EQ(Text(s), "abcabcabc-42");
  EXPECT_EQ(s.capacity(), 19u);
}

// Format overwrites from the start. Capacity 2 is below the starting 4, so it grows to 4 + 4 = 8,
// whereas the 15 of the longer text is kept even though only three characters remain.
TEST_F(PStringTest, FormatReplacesAndStartsWithCapacityFour) {
  PString s(&alloc_);
  s.OverwriteAtN("ab", 2);
  ASSERT_EQ(s.capacity(), 2u);
  s.Format("%d", 7);
  EXPECT_EQ(s.capacity(), 8u);
  EXPECT_EQ(Text(s), "7");

  PString big = Dup("a long old text");
  big.Format("%s-%d", "x", 5);
  EXPECT_EQ(Text(big), "x-5");
  EXPECT_EQ(big.capacity(), 15u);

  PString e = Empty();
  e.Format("");
  EXPECT_EQ(e.capacity(), 4u);
  EXPECT_EQ(Text(e), "");
}

// FromFormat takes a va_list, so this wrapper turns variadic arguments into one. va_end has to run
// before returning, hence the named result.
PString Build(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PString s = PString::FromFormat(format, args);
  va_end(args);
  return s;
}

TEST_F(PStringTest, FromFormatIsExactOnDefaultAllocator) {
  PString s = Build("%s=%d", "width", 640);
  EXPECT_EQ(s.allocator(), DefaultAllocator);
  EXPECT_EQ(Text(s), "width=640");
  EXPECT_EQ(s.capacity(), 9u);
}

TEST_F(PStringTest, CopyAndMove) {
  PString a = Dup("text");
  a.AppendChar('!');
  PString b(a);
  EXPECT_EQ(b.allocator(), &alloc_);
  EXPECT_EQ(b.capacity(), 5u);  // exact copy, not a's 9
  EXPECT_EQ(Text(b), "text!");
  PString c(std::move(a));
  EXPECT_EQ(a.buffer(), nullptr);
  EXPECT_EQ(Text(c), "text!");
  b = std::move(c);
  EXPECT_EQ(c.buffer(), nullptr);
  EXPECT_EQ(Text(b), "text!");
  PString d = Dup("x");
  d = b;
  EXPECT_EQ(Text(d), "text!");
}

struct ResizeRow {
  uint32_t oldCap;
  uint32_t cap;
  int policy;
  bool kept;
  uint32_t newCap;
};

// Policy 0 keeps the buffer only on an equal capacity, policy 2 reallocates even then. Policy 1
// tolerates up to 4 spare: from 8, requests of 4 to 8 are kept, 3 is not, and 9 grows to 9 + 4 =
// 13.
TEST_F(PStringTest, ResizePolicies) {
  const ResizeRow rows[] = {
      {8, 8, 1, true, 8},   {8, 9, 1, false, 13},  {8, 4, 1, true, 8},  {8, 7, 1, true, 8},
      {8, 3, 1, false, 5},  {8, 8, 0, true, 8},    {8, 9, 0, false, 9}, {8, 3, 0, false, 3},
      {8, 8, 2, false, 8},
  };
  for (const ResizeRow& row : rows) {
    PStrBuf* old = PStrBuf_NewFilled(&alloc_, 'a', row.oldCap);
    // The fill character occupies the whole capacity, so the terminator is set here to give strlen
    // a defined end.
    old->text()[row.oldCap] = '\0';
    PStrBuf* b = PStrBuf_Resize(&alloc_, old, nullptr, row.cap, 0, row.policy, true);
    EXPECT_EQ(b == old, row.kept) << row.oldCap << "->" << row.cap << " policy " << row.policy;
    EXPECT_EQ(b->capacity, row.newCap) << row.oldCap << "->" << row.cap << " policy " << row.policy;
    // With finish, position c is NUL; a new buffer keeps min(old, c) bytes of the old text.
    uint32_t c = row.kept ? row.cap : row.newCap;
    // A kept buffer is cut at the requested size while its capacity stays: 8 to 4 under policy 1
    // leaves four characters and capacity 8.
    EXPECT_EQ(b->text()[c], '\0');
    uint32_t keptText = row.kept ? c : std::min(row.oldCap, c);
    EXPECT_EQ(std::strlen(b->text()), keptText);
    PStrBuf_Free(&alloc_, b);
  }
}

// The source lands at the given position, keeping the bytes before it: "ab" plus "XYZ". Resize
// also takes over the old buffer, so only the last result is freed.
TEST_F(PStringTest, ResizeWithSourceKeepsPrefix) {
  PStrBuf* old = PStrBuf_Dup(&alloc_, "abcdef");
  PStrBuf* b = PStrBuf_Resize(&alloc_, old, "XYZ", 20, 2, 2, true);
  EXPECT_STREQ(b->text(), "abXYZ");
  EXPECT_EQ(b->capacity, 20u);
  for (uint32_t i = 5; i <= 20; ++i) EXPECT_EQ(b->text()[i], '\0') << i;
  // The source is cut at the effective capacity.
  PStrBuf* c = PStrBuf_Resize(&alloc_, b, "0123456789", 4, 1, 0, true);
  EXPECT_STREQ(c->text(), "a012");
  PStrBuf_Free(&alloc_, c);
}

// DupN pads a short source with NULs up to the requested count. Fill zeroes a range, creating or
// growing the buffer when the range does not fit, so its result must replace the old pointer.
TEST_F(PStringTest, BufferHelpers) {
  EXPECT_EQ(PStrBuf_Dup(&alloc_, nullptr), nullptr);

  PStrBuf* d = PStrBuf_DupN(&alloc_, "ab", 5);
  EXPECT_EQ(d->capacity, 5u);
  EXPECT_EQ(std::memcmp(d->text(), "ab\0\0\0\0", 6), 0);
  PStrBuf_Free(&alloc_, d);

  PStrBuf* f = PStrBuf_Fill(&alloc_, nullptr, 0, 3);
  EXPECT_EQ(f->capacity, 3u);
  EXPECT_EQ(std::memcmp(f->text(), "\0\0\0\0", 4), 0);
  std::memcpy(f->text(), "xyz", 3);
  f = PStrBuf_Fill(&alloc_, f, 1, 1);
  EXPECT_EQ(f->capacity, 3u);
  EXPECT_EQ(std::memcmp(f->text(), "x\0z", 3), 0);
  f = PStrBuf_Fill(&alloc_, f, 2, 4);  // 6 > 3: policy 1 gives 10
  EXPECT_EQ(f->capacity, 10u);
  EXPECT_EQ(f->text()[0], 'x');
  PStrBuf_Free(&alloc_, f);

  PStrBuf* s = PStrBuf_SetCapacity(&alloc_, PStrBuf_Dup(&alloc_, "abc"), 20);
  // A larger request passes through policy 1 and gains its slack: 20 + 4 = 24.
  EXPECT_EQ(s->capacity, 24u);
  EXPECT_STREQ(s->text(), "abc");
  PStrBuf_Free(&alloc_, s);
}

TEST_F(PStringTest, InsertGap) {
  PStrBuf* b = PStrBuf_InsertGap(&alloc_, nullptr, 0, 3);
  EXPECT_EQ(b->capacity, 3u);
  EXPECT_EQ(b->text()[3], '\0');
  std::memcpy(b->text(), "ace", 3);

  PStrBuf* same = PStrBuf_InsertGap(&alloc_, b, 1, 0);
  EXPECT_EQ(same, b);
  EXPECT_STREQ(same->text(), "ace");

  // Even with plenty of room a gap of n > 0 reallocates to capacity + n + 4.
  PStrBuf* roomy = PStrBuf_SetCapacity(&alloc_, b, 40);
  ASSERT_EQ(roomy->capacity, 44u);
  PStrBuf* g = PStrBuf_InsertGap(&alloc_, roomy, 1, 1);
  EXPECT_NE(g, roomy);
  // 44 + 1 + 4 = 49. The bytes from index 1 on, terminator included, move up by one, and the gap
  // is then filled with 'b'.
  EXPECT_EQ(g->capacity, 49u);
  g->text()[1] = 'b';
  EXPECT_STREQ(g->text(), "abce");
  PStrBuf_Free(&alloc_, g);
}

}  // namespace
