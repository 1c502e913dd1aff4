// exports_vector_test.cpp — in-place edits of bin and intvec values, through moruna.h only.
//
// Each operation has one table of {vector before, arguments, result, last error, vector after}
// rows. Element values stay below 128, so every table runs unchanged against a bin (counted in
// bytes) and an intvec (counted in integers) through one checking helper per operation; separate
// tests cover what only one of the kinds shows (full 32-bit integers, bytes above 127), links,
// handles, path objects and the kinds that refuse the requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "moruna_counted.h"

namespace {

using Ints = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;

// Picks the export family and the element width at run time, so one table row can drive both the
// Bin and the Int calls.
enum class K { Bin, Int };

// The text becomes part of member names as well as trace messages, so the two kinds must keep
// different names or their nodes would collide in the test's dir.
const char* KindName(K k) { return k == K::Bin ? "bin" : "intvec"; }

// 0xAB is 171: it fits in a byte, so it survives the trip through Bytes and back unchanged, and it
// lies above 127, so no element of the shared tables can be mistaken for it.
constexpr int32_t kSentinel = 0xAB;  // fills a checkout buffer beyond what the checkout may write
// Must be at least as large as the longest checkout a table expects to succeed, because Range
// hands the export this much memory whatever count the row asks for. The longest one now is 10
// elements.
constexpr size_t kBufferElements = 32;
// The four kPublic values are the numbers expected from Moruna_LastError, written out as literals
// so that a renumbering of the public codes makes these tests fail.
constexpr int32_t kPublicNoNode = 3;
// Expected in two situations: a typed request meets the other vector kind, or a call that needs
// the caller's buffer gets a null pointer.
constexpr int32_t kPublicWrongKind = 4;
constexpr int32_t kPublicNotSupported = 8;
constexpr int32_t kPublicRange = 15;
// The two extremes feed offsets, counts, lengths and steps, where adding a length or an offset in
// 32 bits could overflow.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Keeps the low 8 bits of each value, so only 0 to 255 come back unchanged through ToInts; -1
// would return as 255.
Bytes ToBytes(const Ints& values) {
  Bytes bytes;
  for (int32_t v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// Bytes widen without a sign: 0x80 becomes 128, not -128, which lets a bin be compared with the
// same expected integers as an intvec.
Ints ToInts(const Bytes& bytes) {
  Ints values;
  for (uint8_t b : bytes) values.push_back(b);
  return values;
}

// Ten elements 10 .. 19: every offset and count of the range tables reads against it.
const Ints kTen = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// One range edit (checkout, insert, overwrite, remove). data: the elements handed in, or none for
// a null pointer; the vector always holds exactly the elements the call may read, so reading one
// more is caught by the address sanitizer. expected: the vector afterwards, or for a checkout the
// elements copied into the buffer (the vector itself must stay as it was).
struct RangeCase {
  const char* label;
  Ints initial;
  int32_t offset;
  // Empty braces in a row give no value and thus a null pointer, while Ints{} is a present vector
  // without elements. Only the first asks an insert or overwrite for zeros.
  std::optional<Ints> data;
  // The count exactly as passed to the export. It may be negative or larger than data, so it is
  // kept apart from the size of data.
  int32_t count;
  int32_t ok;
  int32_t error;
  // A refused insert, overwrite or remove must repeat initial here; a refused checkout has an
  // empty list, which means that the buffer keeps all its sentinels.
  Ints expected;
};

// Length is passed on as it stands. Negative values are not counted from the end as offsets are:
// -1 on ten elements is a range error.
struct ResizeCase {
  const char* label;
  Ints initial;
  int32_t length;
  int32_t ok;
  int32_t error;
  Ints expected;
};

// One search. A search must leave the vector as it was, so there is no expected vector, only the
// position it answers.
struct FindCase {
  const char* label;
  Ints initial;
  int32_t start;
  // Number of candidate positions to try, not of elements to scan: start 0, count 4 and step 3 try
  // 0, 3, 6 and 9. A negative count asks the export to work the number out itself.
  int32_t count;
  int32_t step;
  Ints pattern;
  // Separate from the size of pattern so that a row can pass a shorter length: {3, 4, 5} with
  // length 2 compares only 3, 4. It must not exceed the size of pattern in a row that expects a
  // search.
  int32_t patternLength;
  int32_t ok;
  int32_t error;
  // Position counted from the start of the vector, not from start. It is -1 both for no hit, where
  // ok is 1, and for a refusal, where ok is 0.
  int32_t result;
};

// Range carries out the first four; Resize and Find have other arguments and go through their own
// calls.
enum class Op { Checkout, Insert, Overwrite, Remove, Resize, Find };

// The switch has no default, so compilers that check enum coverage can report a new Op without a
// name; the final return serves only a value outside the enum.
const char* OpName(Op op) {
  switch (op) {
    case Op::Checkout: return "Checkout";
    case Op::Insert: return "Insert";
    case Op::Overwrite: return "Overwrite";
    case Op::Remove: return "Remove";
    case Op::Resize: return "Resize";
    case Op::Find: return "Find";
  }
  return "?";
}

// Gives each test a started library and a dir of its own, plus helpers that make nodes, run one
// edit for either kind and read the result back. CheckRange spreads a table over kinds and ways of
// addressing, CheckRow runs a single row, and Range picks the export. The only state shared
// between the helpers is dir_.
class VectorExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before every other Moruna call. If an assertion fails in here, GoogleTest skips
    // the test body but still runs TearDown.
    ASSERT_EQ(Moruna_Init(), 1);
    // The running test's name makes the dir name differ from test to test, so nodes left over from
    // one test could not disturb another.
    dir_ = std::string("vec_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, dir_.c_str()), 1);
  }
  void TearDown() override {
    // The dir still holds the members the test made, and the call has to succeed all the same. It
    // must run before Moruna_Cleanup, while the library is still up.
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, dir_.c_str(), 1), 1);
    Moruna_Cleanup();
  }

  // Builds an address without a leading slash. The member may itself be a path, such as "an/v" for
  // a node one dir deeper.
  std::string At(const std::string& member) const { return dir_ + "/" + member; }

  // Makes the starting vector. A fatal assertion leaves only this helper, not the calling test, so
  // after a failed creation the test goes on and reports follow-up failures.
  void Make(K k, const std::string& member, const Ints& values) {
    const auto n = static_cast<int32_t>(values.size());
    if (k == K::Bin) {
      Bytes bytes = ToBytes(values);
      // An empty vector is made from a null pointer and length 0 for both kinds, because data() of
      // an empty std::vector may or may not be null.
      ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, At(member).c_str(), n != 0 ? bytes.data() : nullptr, n), 1)
          << member;
    } else {
      ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, At(member).c_str(), n != 0 ? values.data() : nullptr, n),
                1)
          << member;
    }
  }

  // The target is stored with a leading slash, unlike the addresses from At. A test that reads a
  // link back must expect that form.
  void MakeLink(const std::string& member, const std::string& target) {
    std::string path = "/" + dir_ + "/" + target;
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At(member).c_str(), nullptr, path.c_str()), 1) << member;
  }

  // The whole value of a vector node: its size, then its bytes (read whole) or its integers
  // (checked out whole, the only way an intvec is read).
  Ints Contents(K k, const std::string& member) {
    // Starts at -1 so that a size the call did not write is not taken for a real one. The failed
    // call is recorded, and the check below then returns an empty list instead of allocating from
    // it.
    int32_t n = -1;
    EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, At(member).c_str(), &n), 1) << member;
    // A size of 0 is a valid answer and ends here, so an empty vector is judged by its size alone
    // and the read exports are not called for it.
    if (n <= 0) return {};
    if (k == K::Bin) {
      Bytes bytes(static_cast<size_t>(n));
      EXPECT_EQ(Moruna_ReadBin_tpssi(nullptr, nullptr, At(member).c_str(), bytes.data(), n), 1) << member;
      return ToInts(bytes);
    }
    Ints values(static_cast<size_t>(n));
    // Integers come back through an export that is itself under test, so a fault in the whole
    // checkout shows up in nearly every intvec comparison.
    EXPECT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At(member).c_str(), 0, values.data(), n), 1) << member;
    return values;
  }

  // Runs one range edit of the kind's own export family at the address; a checkout fills buffer
  // (kBufferElements elements, sentinels beyond what was copied).
  static int32_t Range(K k, Op op, MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                       const std::optional<Ints>& data, int32_t count, Ints* buffer) {
    if (k == K::Bin) {
      // Declared outside the if because the pointer taken from it must stay valid until the export
      // has returned. It remains empty when data has no value, which keeps null apart from an
      // empty list.
      std::optional<Bytes> bytes;
      if (data) bytes = ToBytes(*data);
      const uint8_t* in = bytes ? bytes->data() : nullptr;
      // The buffer is larger than the requested range on purpose: elements written past the range
      // replace sentinels and show up in the comparison.
      Bytes out(kBufferElements, static_cast<uint8_t>(kSentinel));
      int32_t ok = 0;
      switch (op) {
        case Op::Checkout: ok = Moruna_CheckoutBin_tpsisi(t, p, s, offset, out.data(), count); break;
        case Op::Insert: ok = Moruna_InsertBin_tpsisi(t, p, s, offset, in, count); break;
        case Op::Overwrite: ok = Moruna_OverwriteBin_tpsisi(t, p, s, offset, in, count); break;
        case Op::Remove: ok = Moruna_RemoveBin_tpsii(t, p, s, offset, count); break;
        case Op::Resize:
        // These two cannot be expressed with a range's arguments. The failure is recorded and ok
        // stays 0, so a wrong table entry cannot pass unnoticed.
        case Op::Find: ADD_FAILURE() << "not a range edit"; break;
      }
      // Filled after every operation, not just a checkout; for the others it holds nothing but
      // sentinels. Callers that don't look at it pass null.
      if (buffer != nullptr) *buffer = ToInts(out);
      return ok;
    }
    // Points straight into the row's own vector, whose size is exact, so that a read beyond its
    // end can be detected.
    const int32_t* in = data ? data->data() : nullptr;
    Ints out(kBufferElements, kSentinel);
    int32_t ok = 0;
    switch (op) {
      case Op::Checkout: ok = Moruna_CheckoutInt_tpsisi(t, p, s, offset, out.data(), count); break;
      case Op::Insert: ok = Moruna_InsertInt_tpsisi(t, p, s, offset, in, count); break;
      case Op::Overwrite: ok = Moruna_OverwriteInt_tpsisi(t, p, s, offset, in, count); break;
      case Op::Remove: ok = Moruna_RemoveInt_tpsii(t, p, s, offset, count); break;
      case Op::Resize:
      case Op::Find: ADD_FAILURE() << "not a range edit"; break;
    }
    if (buffer != nullptr) *buffer = out;
    return ok;
  }

  // Runs one search with the kind's own export. An empty pattern is passed as a null pointer,
  // while patternLength goes through unchanged, even when it is 0 or negative.
  static int32_t Find(K k, MorunaIterator* t, const MorunaPath* p, const char* s, int32_t start, int32_t count,
                      int32_t step, const Ints& pattern, int32_t patternLength, int32_t* result) {
    if (k == K::Bin) {
      Bytes bytes = ToBytes(pattern);
      return Moruna_FindBin_tpsiiisii(t, p, s, start, count, step, bytes.empty() ? nullptr : bytes.data(),
                                      patternLength, result);
    }
    return Moruna_FindInt_tpsiiisii(t, p, s, start, count, step, pattern.empty() ? nullptr : pattern.data(),
                                    patternLength, result);
  }

  // Every row on a fresh bin and a fresh intvec, each addressed by its member name and again by a
  // handle alone standing on it.
  void CheckRange(Op op, const std::vector<RangeCase>& cases) {
    // Numbers the rows for the member names. Row 0 yields r0bin, r0binh, r0intvec and r0intvech,
    // all left in the dir until TearDown, so no two runs share a node.
    int row = 0;
    for (const RangeCase& c : cases) {
      for (K k : {K::Bin, K::Int}) {
        for (bool alone : {false, true}) {
          const std::string member = std::string("r") + std::to_string(row) + KindName(k) + (alone ? "h" : "");
          // The trace lives for one pass of the innermost loop and adds operation, kind, way of
          // addressing and label to each failure inside CheckRow.
          SCOPED_TRACE(std::string(OpName(op)) + " " + KindName(k) + (alone ? " by a handle alone" : "") + ": " +
                       c.label);
          CheckRow(op, c, k, member, alone);
        }
      }
      ++row;
    }
  }

  // One row on a fresh vector: result, last error, the vector afterwards (and its size as the
  // handle reads it) and, for a checkout, the buffer (copied elements, then sentinels untouched).
  void CheckRow(Op op, const RangeCase& c, K k, const std::string& member, bool alone) {
    // Runs before the handle is allocated, because Moruna_Find_ts below needs an existing member
    // to stand on.
    Make(k, member, c.initial);
    MorunaIterator* t = nullptr;
    if (alone) {
      t = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
      ASSERT_NE(t, nullptr);
      ASSERT_EQ(Moruna_Find_ts(t, member.c_str()), 1);
    }
    const std::string address = At(member);
    Ints buffer;
    // With a handle alone both the path and the name are null, so the handle's position is the
    // whole address.
    EXPECT_EQ(Range(k, op, t, nullptr, alone ? nullptr : address.c_str(), c.offset, c.data, c.count, &buffer), c.ok);
    // Has to follow the edit directly: the size read and Contents below make calls of their own
    // that can change the last error.
    EXPECT_EQ(Moruna_LastError(), c.error);
    // For a checkout, expected describes the buffer, so the vector is compared with initial
    // instead.
    const Ints& after = op == Op::Checkout ? c.initial : c.expected;
    if (alone) {
      int32_t size = -1;
      // Asks through the same handle that made the edit, so a length the handle remembered from
      // before the edit would be caught. It has to happen before the handle is freed.
      EXPECT_EQ(Moruna_ReadSize_tpsi(t, nullptr, nullptr, &size), 1);
      EXPECT_EQ(size, static_cast<int32_t>(after.size()));
      Moruna_Free_t(t);
    }
    if (op == Op::Checkout) {
      Ints wanted = c.expected;
      // Pads the expected elements to the full buffer: {19} becomes 19 followed by 31 sentinels,
      // so one comparison checks both what was copied and what was left alone.
      wanted.resize(kBufferElements, kSentinel);
      EXPECT_EQ(buffer, wanted);
    }
    EXPECT_EQ(Contents(k, member), after);
  }

  std::string dir_;
};

// ---------------------------------------------------------------------------------------------
// Range edits

TEST_F(VectorExports, CheckoutCopiesTheNormalisedRange) {
  // The rows fit these rules for length 10. A negative offset means 10 + 1 + offset: -2 is 9, -11
  // is 0, -12 is -1 and refused. A negative count means the elements behind the offset + 1 +
  // count: at offset 5, -6 gives 0 and succeeds, -7 gives -1 and is refused. A count of 0 succeeds
  // at any offset, even 1000.
  CheckRange(Op::Checkout, {
      {"offset -1 count -1 copies nothing", kTen, -1, {}, -1, 1, 0, {}},
      {"offset -2 count 1 copies the last element", kTen, -2, {}, 1, 1, 0, {19}},
      {"offset 0 count -1 copies all", kTen, 0, {}, -1, 1, 0, kTen},
      {"offset 0 count -2 copies all but the last", kTen, 0, {}, -2, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"a range inside", kTen, 3, {}, 4, 1, 0, {13, 14, 15, 16}},
      {"the last element", kTen, 9, {}, 1, 1, 0, {19}},
      {"offset -11 is the first element", kTen, -11, {}, 1, 1, 0, {10}},
      {"offset -3 count -1 copies the last two", kTen, -3, {}, -1, 1, 0, {18, 19}},
      {"count 0 far outside succeeds", kTen, 1000, {}, 0, 1, 0, {}},
      {"a count that normalises to 0 succeeds", kTen, 5, {}, -6, 1, 0, {}},
      {"a range passing the end", kTen, 8, {}, 3, 0, kPublicRange, {}},
      {"offset at the end with count 1", kTen, 10, {}, 1, 0, kPublicRange, {}},
      {"offset -12 lies before the start", kTen, -12, {}, 1, 0, kPublicRange, {}},
      {"a count that normalises below 0", kTen, 5, {}, -7, 0, kPublicRange, {}},
      {"the smallest offset", kTen, kMin, {}, 1, 0, kPublicRange, {}},
      {"the largest count", kTen, 0, {}, kMax, 0, kPublicRange, {}},
      {"an empty vector, count 0 at offset 1000", {}, 1000, {}, 0, 1, 0, {}},
      {"an empty vector, count 1", {}, 0, {}, 1, 0, kPublicRange, {}},
      {"an empty vector, everything", {}, 0, {}, -1, 1, 0, {}},
  });
}

// An insert may start at the length, so 10 appends and 11 is refused. Offset -1 is 10 + 1 - 1 = 10
// and appends too, while -2 is 9 and lands before the last element. Count -1 at offset 7 becomes
// 10 - 7 = 3, which is why that row hands in three elements.
TEST_F(VectorExports, InsertPlacesElementsBeforeTheOffset) {
  CheckRange(Op::Insert, {
      {"at the length appends", kTen, 10, Ints{1, 2}, 2, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2}},
      {"at -1 appends", kTen, -1, Ints{1, 2}, 2, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2}},
      {"at the front", kTen, 0, Ints{7}, 1, 1, 0, {7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"in the middle", kTen, 4, Ints{7, 8, 9}, 3, 1, 0, {10, 11, 12, 13, 7, 8, 9, 14, 15, 16, 17, 18, 19}},
      {"at -2 before the last", kTen, -2, Ints{7}, 1, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 7, 19}},
      {"a null pointer inserts zeros", kTen, 0, std::nullopt, 3, 1, 0,
       {0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"count -1 inserts as many as lie behind the offset", kTen, 7, Ints{1, 2, 3}, -1, 1, 0,
       {10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 17, 18, 19}},
      {"count 0 changes nothing", kTen, 3, Ints{}, 0, 1, 0, kTen},
      {"count 0 beyond the end changes nothing", kTen, 50, Ints{}, 0, 1, 0, kTen},
      {"one past the length", kTen, 11, Ints{1}, 1, 0, kPublicRange, kTen},
      {"offset -12 lies before the start", kTen, -12, Ints{1}, 1, 0, kPublicRange, kTen},
      {"a count that normalises below 0", kTen, 5, Ints{}, -8, 0, kPublicRange, kTen},
      {"into an empty vector", {}, 0, Ints{4, 5, 6}, 3, 1, 0, {4, 5, 6}},
      {"into an empty vector at 1", {}, 1, Ints{4}, 1, 0, kPublicRange, {}},
  });
}

// Only the start has to lie within 0 to the length; the end may pass it. Offset 8 with 5 elements
// replaces two and appends three, giving length 13. Offset 11 would leave a gap at 10 and is
// refused. A negative count is still measured against the old length: offset -3 is 8, and count -1
// from there is 2.
TEST_F(VectorExports, OverwriteReplacesAndGrowsPastTheEnd) {
  CheckRange(Op::Overwrite, {
      {"inside", kTen, 2, Ints{1, 2}, 2, 1, 0, {10, 11, 1, 2, 14, 15, 16, 17, 18, 19}},
      {"from 8 with 5 grows to 13", kTen, 8, Ints{1, 2, 3, 4, 5}, 5, 1, 0,
       {10, 11, 12, 13, 14, 15, 16, 17, 1, 2, 3, 4, 5}},
      {"at the length appends", kTen, 10, Ints{1, 2, 3}, 3, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3}},
      {"at length - 1 replaces the last and appends", kTen, 9, Ints{1, 2, 3}, 3, 1, 0,
       {10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3}},
      {"a null pointer writes zeros", kTen, 0, std::nullopt, 3, 1, 0, {0, 0, 0, 13, 14, 15, 16, 17, 18, 19}},
      {"offset -3 count -1 writes the last two", kTen, -3, Ints{1, 2}, -1, 1, 0,
       {10, 11, 12, 13, 14, 15, 16, 17, 1, 2}},
      {"count 0 beyond the end changes nothing", kTen, 99, Ints{}, 0, 1, 0, kTen},
      {"one past the length", kTen, 11, Ints{1}, 1, 0, kPublicRange, kTen},
      {"offset -12 lies before the start", kTen, -12, Ints{1}, 1, 0, kPublicRange, kTen},
      {"an empty vector takes the elements whole", {}, 0, Ints{4, 5}, 2, 1, 0, {4, 5}},
      {"an empty vector at 1", {}, 1, Ints{4}, 1, 0, kPublicRange, {}},
  });
}

// Unlike an overwrite, a removal must end within the vector: offset 5 with count 6 would need 11
// elements. The largest count is tried at offset 1 because 1 + 2147483647 no longer fits in 32
// bits; a wrapped sum would look negative and could slip under an end check.
TEST_F(VectorExports, RemoveClosesTheGap) {
  CheckRange(Op::Remove, {
      {"offset 0 count -1 empties", kTen, 0, {}, -1, 1, 0, {}},
      {"the whole length empties", kTen, 0, {}, 10, 1, 0, {}},
      {"a range inside", kTen, 2, {}, 2, 1, 0, {10, 11, 14, 15, 16, 17, 18, 19}},
      {"offset -2 count 1 removes the last", kTen, -2, {}, 1, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"offset 9 count -1 removes the last", kTen, 9, {}, -1, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"the first", kTen, 0, {}, 1, 1, 0, {11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"count 0 at the end changes nothing", kTen, 10, {}, 0, 1, 0, kTen},
      {"offset 5 count 6 passes the end", kTen, 5, {}, 6, 0, kPublicRange, kTen},
      {"offset -1 count 1 lies past the end", kTen, -1, {}, 1, 0, kPublicRange, kTen},
      {"a count that normalises below 0", kTen, 5, {}, -7, 0, kPublicRange, kTen},
      {"the largest count", kTen, 1, {}, kMax, 0, kPublicRange, kTen},
      {"offset 2 count 2 of three elements", {1, 2, 3}, 2, {}, 2, 0, kPublicRange, {1, 2, 3}},
      {"an empty vector, everything", {}, 0, {}, -1, 1, 0, {}},
  });
}

// An emptied vector has to remain a node of size 0 rather than disappear, or the insert that
// follows would have no address to act on.
TEST_F(VectorExports, RemovingEverythingLeavesAVectorThatTakesNewElements) {
  for (K k : {K::Bin, K::Int}) {
    SCOPED_TRACE(KindName(k));
    std::string member = std::string("v") + KindName(k);
    Make(k, member, kTen);
    // Count -1 from offset 0 normalises to all ten elements. No buffer is wanted, so null is
    // passed for it.
    ASSERT_EQ(Range(k, Op::Remove, nullptr, nullptr, At(member).c_str(), 0, {}, -1, nullptr), 1);
    int32_t n = -1;
    EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, At(member).c_str(), &n), 1);
    EXPECT_EQ(n, 0);
    // On the empty vector offset -1 becomes 0 + 1 - 1 = 0, so appending by -1 works without a
    // special case for length 0.
    EXPECT_EQ(Range(k, Op::Insert, nullptr, nullptr, At(member).c_str(), -1, Ints{3, 4}, 2, nullptr), 1);
    EXPECT_EQ(Contents(k, member), (Ints{3, 4}));
  }
}

// ---------------------------------------------------------------------------------------------
// Resize

TEST_F(VectorExports, ResizeSetsTheLengthInTheNodesOwnElements) {
  // The accepted lengths run from 0 to 4194304. The refusals sit just outside, at -1 and 4194305,
  // and at both ends of the 32-bit range, and each must leave the ten elements in place.
  const std::vector<ResizeCase> cases = {
      {"longer appends zeros", kTen, 15, 1, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 0, 0}},
      {"shorter keeps the first", kTen, 4, 1, 0, {10, 11, 12, 13}},
      {"the same length changes nothing", kTen, 10, 1, 0, kTen},
      {"0 empties", kTen, 0, 1, 0, {}},
      {"0 of an empty vector", {}, 0, 1, 0, {}},
      {"an empty vector grows with zeros", {}, 3, 1, 0, {0, 0, 0}},
      {"two elements to five", {7, 8}, 5, 1, 0, {7, 8, 0, 0, 0}},
      {"-1", kTen, -1, 0, kPublicRange, kTen},
      {"the smallest length", kTen, kMin, 0, kPublicRange, kTen},
      {"one above the limit", kTen, 4194305, 0, kPublicRange, kTen},
      {"the largest length", kTen, kMax, 0, kPublicRange, kTen},
  };
  // Both exports send the same request without a kind, so each resizes either kind in its own
  // elements: a bin in bytes, an intvec in integers.
  int row = 0;
  for (const ResizeCase& c : cases) {
    for (K node : {K::Bin, K::Int}) {
      for (K exportKind : {K::Bin, K::Int}) {
        // The counter rises in the innermost loop, so each of the four pairings of node kind and
        // export gets a fresh vector; the 11 rows make 44 nodes.
        std::string member = std::string("z") + std::to_string(row++);
        Make(node, member, c.initial);
        SCOPED_TRACE(std::string(c.label) + ": Resize" + (exportKind == K::Bin ? "Bin" : "Int") + " on " +
                     KindName(node));
        int32_t ok = exportKind == K::Bin ? Moruna_ResizeBin_tpsi(nullptr, nullptr, At(member).c_str(), c.length)
                                          : Moruna_ResizeInt_tpsi(nullptr, nullptr, At(member).c_str(), c.length);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(Moruna_LastError(), c.error);
        // Read as the node's kind, not the export's. A resize that worked in the export's units
        // would give a wrong length here, for example 60 bytes instead of 15 for ResizeInt on a
        // bin.
        EXPECT_EQ(Contents(node, member), c.expected);
      }
    }
  }
}

// Grows a single element to 4194304, the largest length accepted, then asks for one more. Both
// kinds share the limit although an intvec element takes four bytes.
TEST_F(VectorExports, ResizeReachesTheLimitExactly) {
  for (K k : {K::Bin, K::Int}) {
    SCOPED_TRACE(KindName(k));
    std::string member = std::string("big") + KindName(k);
    Make(k, member, {5});
    EXPECT_EQ(Moruna_ResizeInt_tpsi(nullptr, nullptr, At(member).c_str(), 4194304), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
    int32_t n = -1;
    EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, At(member).c_str(), &n), 1);
    EXPECT_EQ(n, 4194304);
    Ints tail;
    // Offset -3 is 4194304 + 1 - 3 = 4194302, so a count of 2 reads exactly the last two elements.
    // Contents is avoided here, as it would copy the whole vector.
    ASSERT_EQ(Range(k, Op::Checkout, nullptr, nullptr, At(member).c_str(), -3, {}, 2, &tail), 1);
    EXPECT_EQ(tail[0], 0);
    EXPECT_EQ(tail[1], 0);
    // The element from before the growth must still be at the front.
    ASSERT_EQ(Range(k, Op::Checkout, nullptr, nullptr, At(member).c_str(), 0, {}, 1, &tail), 1);
    EXPECT_EQ(tail[0], 5);
    // Above the limit the vector keeps its length.
    EXPECT_EQ(Moruna_ResizeBin_tpsi(nullptr, nullptr, At(member).c_str(), 4194305), 0);
    EXPECT_EQ(Moruna_LastError(), kPublicRange);
    EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, At(member).c_str(), &n), 1);
    // The size is read again after the refusal, since a length changed before the limit check
    // would not show in the return value.
    EXPECT_EQ(n, 4194304);
  }
}

// ---------------------------------------------------------------------------------------------
// Find

TEST_F(VectorExports, FindAnswersTheFirstMatchingCandidate) {
  // 2 stands at 1, 4 and 7, while 4 stands only at 9. Step 3 from 0 sees the values 1, 1, 1, 4, so
  // it finds 4 at 9 but never meets a 2.
  const Ints v = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4};
  // The pair 5, 6 starts at 1, 4 and 6. Step 2 from 0 passes over 1 and answers 4; from start 1 it
  // answers 1 at once.
  const Ints pairs = {0, 5, 6, 0, 5, 6, 5, 6, 0, 0};
  // The sevens fill 9 to 11, so a three-element match at 9 ends exactly at the length. It is lost
  // if the number of candidates comes out one too small.
  const Ints twelve = {0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7};
  // Computed counts fit (length - start + step - pattern length) / step. For twelve with step 3
  // and three elements that is 12 / 3 = 4 candidates, the last at 9. On an empty vector one
  // element gives 0 and finds nothing, two give -1 and are refused. An explicit count may put its
  // last candidate at the length, as 11 does on ten elements, but not beyond it, as 12 does.
  const std::vector<FindCase> cases = {
      {"one element, every position", v, 0, -1, 1, {4}, 1, 1, 0, 9},
      {"the first of several hits", v, 0, -1, 1, {2}, 1, 1, 0, 1},
      {"a later start", v, 2, -1, 1, {2}, 1, 1, 0, 4},
      {"no hit", v, 0, -1, 1, {9}, 1, 1, 0, -1},
      {"step 3 tries 0, 3, 6, 9", v, 0, 4, 3, {4}, 1, 1, 0, 9},
      {"step 3 passes over the hits of 2", v, 0, 4, 3, {2}, 1, 1, 0, -1},
      {"three candidates stop before 9", v, 0, 3, 3, {4}, 1, 1, 0, -1},
      {"a three-element pattern", v, 0, -1, 1, {2, 3, 4}, 3, 1, 0, 7},
      {"three elements from start 1", v, 1, -1, 1, {1, 2, 3}, 3, 1, 0, 3},
      {"a pattern that matches only partly at the end", v, 0, -1, 1, {3, 4, 5}, 3, 1, 0, -1},
      {"the pattern length limits the comparison", v, 0, -1, 1, {3, 4, 5}, 2, 1, 0, 8},
      {"step 2, pairs only at even positions", pairs, 0, -1, 2, {5, 6}, 2, 1, 0, 4},
      {"step 2 from an odd start", pairs, 1, -1, 2, {5, 6}, 2, 1, 0, 1},
      {"a pattern as long as the step keeps the last candidate", twelve, 0, -1, 3, {7, 7, 7, 0}, 3, 1, 0, 9},
      {"an explicit count of 3 stops before 9", twelve, 0, 3, 3, {7, 7, 7}, 3, 1, 0, -1},
      {"a pattern longer than the step at a candidate", twelve, 0, -1, 2, {0, 7, 7}, 3, 1, 0, 8},
      {"start at the length, a longer pattern, count computed", v, 10, -1, 1, {1, 2}, 2, 0, kPublicRange, -1},
      {"count 0 finds nothing", v, 0, 0, 1, {1}, 1, 1, 0, -1},
      {"a candidate at the length", v, 0, 11, 1, {4}, 1, 1, 0, 9},
      {"start at the length", v, 10, 1, 1, {1}, 1, 1, 0, -1},
      {"a candidate past the length", v, 0, 12, 1, {4}, 1, 0, kPublicRange, -1},
      {"start past the length", v, 11, 1, 1, {1}, 1, 0, kPublicRange, -1},
      {"start past the length, count computed", v, 12, -1, 1, {1}, 1, 0, kPublicRange, -1},
      {"step 0", v, 0, -1, 0, {1}, 1, 0, kPublicRange, -1},
      {"step -1", v, 0, 3, -1, {1}, 1, 0, kPublicRange, -1},
      {"pattern length 0", v, 0, -1, 1, {}, 0, 0, kPublicRange, -1},
      {"pattern length -1", v, 0, -1, 1, {1}, -1, 0, kPublicRange, -1},
      {"a negative start", v, -1, -1, 1, {1}, 1, 0, kPublicRange, -1},
      {"a negative count below -1 is computed too", v, 0, -5, 1, {4}, 1, 1, 0, 9},
      {"an empty vector, one element", {}, 0, -1, 1, {1}, 1, 1, 0, -1},
      {"an empty vector, a pattern longer than the step", {}, 0, -1, 1, {1, 2}, 2, 0, kPublicRange, -1},
      {"the largest step", v, 0, -1, kMax, {1}, 1, 1, 0, 0},
  };
  for (const FindCase& c : cases) {
    for (K k : {K::Bin, K::Int}) {
      std::string member = std::string("f") + KindName(k);
      // Every row reuses the same name for a kind, so the node of the row before has to go first.
      // The result is not checked because the first row has nothing to remove.
      Moruna_Remove_tpsi(nullptr, nullptr, At(member).c_str(), 0);
      Make(k, member, c.initial);
      SCOPED_TRACE(std::string("Find ") + KindName(k) + ": " + c.label);
      // 77 is no row's expected answer, so a result the export failed to write cannot pass for a
      // right one, not even on a refusal, where -1 is expected.
      int32_t result = 77;
      EXPECT_EQ(Find(k, nullptr, nullptr, At(member).c_str(), c.start, c.count, c.step, c.pattern, c.patternLength,
                     &result),
                c.ok);
      EXPECT_EQ(Moruna_LastError(), c.error);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(Contents(k, member), c.initial);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// What only one kind shows

TEST_F(VectorExports, IntvecElementsAreWholeSignedIntegers) {
  Make(K::Int, "iv", {kMin, -1, 0x12345678, kMax});
  const int32_t middle[] = {-5, 0x7F000001};
  // Goes in between -1 and 0x12345678. The values need all four bytes and include negatives, so
  // any narrowing to bytes would show in the comparison below.
  EXPECT_EQ(Moruna_InsertInt_tpsisi(nullptr, nullptr, At("iv").c_str(), 2, middle, 2), 1);
  EXPECT_EQ(Contents(K::Int, "iv"), (Ints{kMin, -1, -5, 0x7F000001, 0x12345678, kMax}));
  const int32_t pattern[] = {0x7F000001, 0x12345678};
  int32_t result = 77;
  // The two elements now stand at 3 and 4 of six; a position counted in bytes would be 12.
  EXPECT_EQ(Moruna_FindInt_tpsiiisii(nullptr, nullptr, At("iv").c_str(), 0, -1, 1, pattern, 2, &result), 1);
  EXPECT_EQ(result, 3);
  // A value that agrees with an element in its low byte only is no match.
  const int32_t lowByte = 0x01;
  EXPECT_EQ(Moruna_FindInt_tpsiiisii(nullptr, nullptr, At("iv").c_str(), 0, -1, 1, &lowByte, 1, &result), 1);
  EXPECT_EQ(result, -1);
  const int32_t top[] = {kMin};
  // With six elements offset -2 is 5, so the last one, kMax, becomes kMin and nothing is appended.
  EXPECT_EQ(Moruna_OverwriteInt_tpsisi(nullptr, nullptr, At("iv").c_str(), -2, top, 1), 1);
  int32_t out[3] = {0, 0, 0};
  // Offset -4 is 6 + 1 - 4 = 3, and count -1 takes the rest, three integers, which is exactly what
  // out can hold.
  EXPECT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At("iv").c_str(), -4, out, -1), 1);
  EXPECT_EQ(out[0], 0x7F000001);
  EXPECT_EQ(out[1], 0x12345678);
  EXPECT_EQ(out[2], kMin);
  // Takes out -1, -5 and 0x7F000001, leaving the first element and the last two.
  EXPECT_EQ(Moruna_RemoveInt_tpsii(nullptr, nullptr, At("iv").c_str(), 1, 3), 1);
  EXPECT_EQ(Contents(K::Int, "iv"), (Ints{kMin, 0x12345678, kMin}));
}

// Uses 0x80 and above, where a byte treated as signed would turn negative: the values must be
// found, moved and copied as they were stored.
TEST_F(VectorExports, BinElementsAreBytesAbove127Too) {
  const uint8_t bytes[] = {0x00, 0xFF, 0x80, 0x7F};
  ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, At("b").c_str(), bytes, 4), 1);
  const uint8_t high = 0x80;
  int32_t result = 77;
  EXPECT_EQ(Moruna_FindBin_tpsiiisii(nullptr, nullptr, At("b").c_str(), 0, -1, 1, &high, 1, &result), 1);
  EXPECT_EQ(result, 2);
  const uint8_t pair[] = {0xFF, 0x80};
  EXPECT_EQ(Moruna_FindBin_tpsiiisii(nullptr, nullptr, At("b").c_str(), 0, -1, 1, pair, 2, &result), 1);
  EXPECT_EQ(result, 1);
  const uint8_t add[] = {0xFE, 0x81};
  EXPECT_EQ(Moruna_InsertBin_tpsisi(nullptr, nullptr, At("b").c_str(), 1, add, 2), 1);
  // Four bytes plus the two inserted: the checkout with count -1 writes exactly six.
  uint8_t out[6] = {};
  EXPECT_EQ(Moruna_CheckoutBin_tpsisi(nullptr, nullptr, At("b").c_str(), 0, out, -1), 1);
  const uint8_t wanted[] = {0x00, 0xFE, 0x81, 0xFF, 0x80, 0x7F};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], wanted[i]) << i;
}

// ---------------------------------------------------------------------------------------------
// Addresses: links, handles, path objects

TEST_F(VectorExports, EditsThroughALinkActOnItsFinalTarget) {
  Make(K::Bin, "b", {1, 2, 3});
  Make(K::Int, "iv", {1, 2, 3});
  MakeLink("lb", "b");
  MakeLink("lb2", "lb");
  MakeLink("li", "iv");
  // The second name reaches the bin through two links. Both appends must land in the same node,
  // giving two nines at its end.
  for (const char* link : {"lb", "lb2"}) {
    SCOPED_TRACE(link);
    const uint8_t add[] = {9};
    EXPECT_EQ(Moruna_InsertBin_tpsisi(nullptr, nullptr, At(link).c_str(), -1, add, 1), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
  }
  EXPECT_EQ(Contents(K::Bin, "b"), (Ints{1, 2, 3, 9, 9}));
  uint8_t out[2] = {};
  // Offset -3 is measured against the target's five bytes: 5 + 1 - 3 = 3, so the rest is the two
  // nines and fills out exactly.
  EXPECT_EQ(Moruna_CheckoutBin_tpsisi(nullptr, nullptr, At("lb2").c_str(), -3, out, -1), 1);
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(out[1], 9);
  // One zero over the first byte gives 0, 2, 3, 9, 9; removing position 1 leaves 0, 3, 9, 9; the
  // resize to 5 adds the final 0.
  EXPECT_EQ(Moruna_OverwriteBin_tpsisi(nullptr, nullptr, At("lb").c_str(), 0, nullptr, 1), 1);
  EXPECT_EQ(Moruna_RemoveBin_tpsii(nullptr, nullptr, At("lb2").c_str(), 1, 1), 1);
  EXPECT_EQ(Moruna_ResizeBin_tpsi(nullptr, nullptr, At("lb").c_str(), 5), 1);
  EXPECT_EQ(Contents(K::Bin, "b"), (Ints{0, 3, 9, 9, 0}));

  const int32_t pattern[] = {2, 3};
  int32_t result = 77;
  EXPECT_EQ(Moruna_FindInt_tpsiiisii(nullptr, nullptr, At("li").c_str(), 0, -1, 1, pattern, 2, &result), 1);
  EXPECT_EQ(result, 1);
  // Leaves 2, 3, and the resize to 3 then appends a zero through the same link.
  EXPECT_EQ(Moruna_RemoveInt_tpsii(nullptr, nullptr, At("li").c_str(), 0, 1), 1);
  EXPECT_EQ(Moruna_ResizeInt_tpsi(nullptr, nullptr, At("li").c_str(), 3), 1);
  EXPECT_EQ(Contents(K::Int, "iv"), (Ints{2, 3, 0}));

  // The links themselves stay links to their targets.
  char text[128];
  EXPECT_EQ(Moruna_ReadLink_tpssi(nullptr, nullptr, At("lb2").c_str(), text, sizeof text), 1);
  // The text is still the direct target, lb, not the bin at the end of the chain, so the edits
  // neither replaced the link nor rewrote where it points.
  EXPECT_EQ(std::string(text), "/" + dir_ + "/lb");
}

TEST_F(VectorExports, AHandleAloneEditsTheMemberItStandsOn) {
  Make(K::Int, "iv", {1, 2, 3});
  Make(K::Bin, "b", {4, 5});
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
  ASSERT_NE(t, nullptr);
  // Puts the handle on the member; from here on the calls need neither a path nor a name.
  ASSERT_EQ(Moruna_Find_ts(t, "iv"), 1);
  const int32_t add[] = {7, 8};
  EXPECT_EQ(Moruna_InsertInt_tpsisi(t, nullptr, nullptr, 1, add, 2), 1);
  // Offset -1 is the current length, 5 after the insert, so the overwrite appends a 7. A handle
  // still working with the old length 3 would write over the 2.
  EXPECT_EQ(Moruna_OverwriteInt_tpsisi(t, nullptr, "", -1, add, 1), 1);
  EXPECT_EQ(Contents(K::Int, "iv"), (Ints{1, 7, 8, 2, 3, 7}));
  int32_t result = 77;
  EXPECT_EQ(Moruna_FindInt_tpsiiisii(t, nullptr, nullptr, 0, -1, 1, add, 2, &result), 1);
  EXPECT_EQ(result, 1);
  // The handle stays on its member and can edit it again.
  EXPECT_EQ(Moruna_RemoveInt_tpsii(t, nullptr, nullptr, 0, -1), 1);
  EXPECT_EQ(Contents(K::Int, "iv"), Ints{});
  Moruna_Free_t(t);

  // A handle inside the dir on no member designates the dir, which has no vector edits; with a
  // member name the address is that member of the dir.
  MorunaIterator* inside = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
  ASSERT_NE(inside, nullptr);
  int32_t out = 0;
  EXPECT_EQ(Moruna_CheckoutInt_tpsisi(inside, nullptr, nullptr, 0, &out, 1), 0);
  EXPECT_EQ(Moruna_LastError(), kPublicNotSupported);
  // With a name given, the handle only supplies the dir to start from, so the same handle that was
  // just refused now reaches the bin.
  EXPECT_EQ(Moruna_RemoveBin_tpsii(inside, nullptr, "b", 0, 1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Contents(K::Bin, "b"), Ints{5});
  Moruna_Free_t(inside);
}

// Counts the set records delivered to a notify object whose argument is an int counter.
int32_t CountSets(MorunaNotify* n) {
  // Other kinds of record are skipped, so the counter moves for sets alone. The tests compare it
  // right after an edit, without waiting, and therefore rely on delivery before the edit returns.
  // The counter must outlive the notify object.
  if (Moruna_IsSetNotify(n) != 0) ++*static_cast<int*>(Moruna_NotifyArg(n));
  return 0;
}

// Repeats the edits by a handle alone where the enclosing dir is not a plain one, and watches the
// member at the same time, so that both the stored values and the notifications are checked.
TEST_F(VectorExports, AHandleAloneInAnAnonymousOrMultiNameDirEditsItsMember) {
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("an").c_str()), 1);
  ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, At("mn").c_str()), 1);
  for (const char* member : {"an/v", "mn/v"}) {
    SCOPED_TRACE(member);
    // Made under a plain name in both dirs. In the anonymous one the node is then reached as an/0,
    // so the name v is of no further use there.
    Make(K::Int, member, {1, 2, 3});
    // The anonymous dir names its members by position.
    const std::string address = At(member[0] == 'a' ? "an/0" : member);
    int sets = 0;
    MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, address.c_str(), CountSets, &sets);
    ASSERT_NE(n, nullptr);
    // Allocated on the member's full address, which puts the handle on it at once; no separate
    // Moruna_Find_ts is needed.
    MorunaIterator* t = Moruna_AllocIterator_tpsi(nullptr, nullptr, address.c_str(), 0);
    ASSERT_NE(t, nullptr);
    const int32_t add[] = {7, 8};
    EXPECT_EQ(Moruna_InsertInt_tpsisi(t, nullptr, nullptr, 1, add, 2), 1);
    EXPECT_EQ(sets, 1);
    // Five elements after the insert, so offset -1 is 5 and the overwrite grows the vector to six.
    // Growing still counts as a single set.
    EXPECT_EQ(Moruna_OverwriteInt_tpsisi(t, nullptr, nullptr, -1, add, 1), 1);
    EXPECT_EQ(sets, 2);
    // Offset 9 lies past the length 6. The refused write must raise no set, so the counter stays
    // at 2.
    EXPECT_EQ(Moruna_OverwriteInt_tpsisi(t, nullptr, nullptr, 9, add, 1), 0);
    EXPECT_EQ(Moruna_LastError(), kPublicRange);
    EXPECT_EQ(sets, 2);
    int32_t size = 0;
    EXPECT_EQ(Moruna_ReadSize_tpsi(t, nullptr, nullptr, &size), 1);
    EXPECT_EQ(size, 6);
    Ints out(6, kSentinel);
    EXPECT_EQ(Moruna_CheckoutInt_tpsisi(t, nullptr, nullptr, 0, out.data(), 6), 1);
    EXPECT_EQ(out, (Ints{1, 7, 8, 2, 3, 7}));
    // The handle and then the notify object are released inside the loop, before sets goes out of
    // scope, as its address was given to the notify object.
    Moruna_Free_t(t);
    Moruna_Free_n(n);
  }
}

TEST_F(VectorExports, APathObjectAndAMemberNameAddressTheNode) {
  Make(K::Bin, "b", {1, 2, 3});
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, dir_.c_str());
  ASSERT_NE(p, nullptr);
  // The path object supplies the dir and the string the member. Shrinking to one byte is seen
  // again by the checkout that follows.
  EXPECT_EQ(Moruna_ResizeBin_tpsi(nullptr, p, "b", 1), 1);
  uint8_t out = 0;
  EXPECT_EQ(Moruna_CheckoutBin_tpsisi(nullptr, p, "b", 0, &out, 1), 1);
  EXPECT_EQ(out, 1);
  // An insert never makes the node it is aimed at: a missing member is reported as such, even
  // though offset 0 and a null pointer for zeros would be valid on an empty vector.
  EXPECT_EQ(Moruna_InsertBin_tpsisi(nullptr, p, "missing", 0, nullptr, 1), 0);
  EXPECT_EQ(Moruna_LastError(), kPublicNoNode);
  Moruna_Free_p(p);
  EXPECT_EQ(Contents(K::Bin, "b"), Ints{1});
}

// ---------------------------------------------------------------------------------------------
// Change notification

TEST_F(VectorExports, ChangesRaiseASetAndReadsAndFailuresRaiseNothing) {
  for (K k : {K::Bin, K::Int}) {
    SCOPED_TRACE(KindName(k));
    std::string member = std::string("n") + KindName(k);
    Make(k, member, kTen);
    // One counter runs through the whole test. The expected values are running totals, so a step
    // added in the middle shifts all those after it.
    int sets = 0;
    MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, At(member).c_str(), CountSets, &sets);
    ASSERT_NE(n, nullptr);
    const std::string address = At(member);
    const char* s = address.c_str();
    Ints buffer;
    int32_t result = 0;
    EXPECT_EQ(Range(k, Op::Checkout, nullptr, nullptr, s, 0, {}, 3, &buffer), 1);
    EXPECT_EQ(Find(k, nullptr, nullptr, s, 0, -1, 1, Ints{12}, 1, &result), 1);
    // Checked after both reads together; either one raising a set would show.
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(Range(k, Op::Insert, nullptr, nullptr, s, 0, Ints{1}, 1, nullptr), 1);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(Range(k, Op::Overwrite, nullptr, nullptr, s, 0, Ints{2}, 1, nullptr), 1);
    EXPECT_EQ(sets, 2);
    // Takes off the element that was inserted and then overwritten, so the vector is back to its
    // ten elements before the resize to 12 adds two zeros.
    EXPECT_EQ(Range(k, Op::Remove, nullptr, nullptr, s, 0, {}, 1, nullptr), 1);
    EXPECT_EQ(sets, 3);
    EXPECT_EQ(Moruna_ResizeInt_tpsi(nullptr, nullptr, s, 12), 1);
    EXPECT_EQ(sets, 4);
    // Refused changes leave the watchers alone.
    EXPECT_EQ(Range(k, Op::Insert, nullptr, nullptr, s, 99, Ints{1}, 1, nullptr), 0);
    EXPECT_EQ(Range(k, Op::Remove, nullptr, nullptr, s, 0, {}, 99, nullptr), 0);
    EXPECT_EQ(Moruna_ResizeBin_tpsi(nullptr, nullptr, s, -1), 0);
    EXPECT_EQ(sets, 4);

    // A handle whose notifications are suppressed keeps its changes quiet, alone and as the start
    // of a member name.
    MorunaIterator* on = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
    ASSERT_NE(on, nullptr);
    MorunaIterator* inside = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
    ASSERT_NE(inside, nullptr);
    // The two silent handles differ on purpose: one stands on the member and is used alone, the
    // other stays in the dir and is given the member's name.
    ASSERT_EQ(Moruna_Find_ts(on, member.c_str()), 1);
    EXPECT_EQ(Moruna_DisableNotify_t(on), 1);
    EXPECT_EQ(Moruna_DisableNotify_t(inside), 1);
    // The silent edits still change the vector: the insert makes 13 elements, the removal goes
    // back to 12, and the resize keeps 10, 11, 12. The counter must stay at 4.
    EXPECT_EQ(Range(k, Op::Insert, on, nullptr, nullptr, 0, Ints{3}, 1, nullptr), 1);
    EXPECT_EQ(Range(k, Op::Remove, inside, nullptr, member.c_str(), 0, {}, 1, nullptr), 1);
    EXPECT_EQ(Moruna_ResizeBin_tpsi(inside, nullptr, member.c_str(), 3), 1);
    EXPECT_EQ(sets, 4);
    EXPECT_EQ(Contents(k, member), (Ints{10, 11, 12}));

    // A handle alone standing on the member, notifications on: its changes raise a set each, its
    // reads and refusals nothing.
    MorunaIterator* alone = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
    ASSERT_NE(alone, nullptr);
    ASSERT_EQ(Moruna_Find_ts(alone, member.c_str()), 1);
    // Covers the handle's own reads, a checkout and a size, before its first edit; the counter is
    // compared only after both.
    EXPECT_EQ(Range(k, Op::Checkout, alone, nullptr, nullptr, 0, {}, 3, &buffer), 1);
    int32_t size = 0;
    EXPECT_EQ(Moruna_ReadSize_tpsi(alone, nullptr, nullptr, &size), 1);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(sets, 4);
    EXPECT_EQ(Range(k, Op::Insert, alone, nullptr, nullptr, 0, Ints{1}, 1, nullptr), 1);
    EXPECT_EQ(sets, 5);
    EXPECT_EQ(Range(k, Op::Overwrite, alone, nullptr, nullptr, 0, Ints{2}, 1, nullptr), 1);
    EXPECT_EQ(sets, 6);
    // Offset 99 is far past the four elements. Both refusals must leave the counter at 6 and the
    // vector as the overwrite left it.
    EXPECT_EQ(Range(k, Op::Insert, alone, nullptr, nullptr, 99, Ints{1}, 1, nullptr), 0);
    EXPECT_EQ(Range(k, Op::Overwrite, alone, nullptr, nullptr, 99, Ints{1}, 1, nullptr), 0);
    EXPECT_EQ(sets, 6);
    EXPECT_EQ(Contents(k, member), (Ints{2, 10, 11, 12}));
    Moruna_Free_t(alone);
    Moruna_Free_t(on);
    Moruna_Free_t(inside);
    // Freed inside the loop because the counter it was given belongs to this pass.
    Moruna_Free_n(n);
  }
}

// ---------------------------------------------------------------------------------------------
// Refusals

struct RefusalCase {
  const char* member;
  K k;
  Op op;
  // The code expected from the node itself. The arguments used with these cases are in range for a
  // three-element vector, so a range error would be a failure.
  int32_t error;
};

TEST_F(VectorExports, NodesThatCannotAnswerRefuseEveryEdit) {
  Make(K::Bin, "b", {1, 2, 3});
  Make(K::Int, "iv", {1, 2, 3});
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("str").c_str(), "abc"), 1);
  ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At("i").c_str(), 42), 1);
  ASSERT_EQ(Moruna_MakeFloat_tpsf(nullptr, nullptr, At("fl").c_str(), 1.5), 1);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("sub").c_str()), 1);
  // Making a link does not need an existing target, so this one dangles and must answer as a
  // missing node.
  MakeLink("dang", "nothing");
  // The link resolves to a string, so the answer has to be the string's refusal and not one about
  // links.
  MakeLink("lstr", "str");

  // Built by loops rather than written out: 8 members for each of 6 operations, plus the other
  // vector kind for all but the resize, make 53 cases per kind and 106 in all.
  std::vector<RefusalCase> cases;
  const Op ops[] = {Op::Checkout, Op::Insert, Op::Overwrite, Op::Remove, Op::Resize, Op::Find};
  for (K k : {K::Bin, K::Int}) {
    for (Op op : ops) {
      for (const char* member : {"str", "i", "fl", "sub", "lstr"}) cases.push_back({member, k, op, kPublicNotSupported});
      // Three ways of not being there: no such member, a link to nothing, and a missing name
      // inside an existing dir.
      for (const char* member : {"missing", "dang", "sub/deeper"}) cases.push_back({member, k, op, kPublicNoNode});
      // The other vector kind refuses every typed request; a resize names no kind.
      if (op != Op::Resize) cases.push_back({k == K::Bin ? "iv" : "b", k, op, kPublicWrongKind});
    }
  }

  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(std::string(OpName(c.op)) + (c.k == K::Bin ? "Bin" : "Int") + " on " + c.member);
    const std::string address = At(c.member);
    // Neither success nor failure, so a case that ran no export would fail the check for 0 below.
    int32_t ok = -1;
    int32_t result = 77;
    switch (c.op) {
      case Op::Checkout:
      case Op::Insert:
      case Op::Overwrite:
      case Op::Remove:
        // Offset 0 and one element would succeed on either vector of the matching kind, so the
        // refusal can only come from the node. A checkout and a removal ignore the data.
        ok = Range(c.k, c.op, nullptr, nullptr, address.c_str(), 0, Ints{1}, 1, nullptr);
        break;
      case Op::Resize:
        ok = c.k == K::Bin ? Moruna_ResizeBin_tpsi(nullptr, nullptr, address.c_str(), 2)
                           : Moruna_ResizeInt_tpsi(nullptr, nullptr, address.c_str(), 2);
        break;
      case Op::Find:
        ok = Find(c.k, nullptr, nullptr, address.c_str(), 0, -1, 1, Ints{1}, 1, &result);
        // A search that cannot start must still overwrite the caller's 77 with -1.
        EXPECT_EQ(result, -1);
        break;
    }
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Moruna_LastError(), c.error);
  }
  // Nothing was changed, and no edit made a node.
  EXPECT_EQ(Contents(K::Bin, "b"), (Ints{1, 2, 3}));
  EXPECT_EQ(Contents(K::Int, "iv"), (Ints{1, 2, 3}));
  char text[16];
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, At("str").c_str(), text, sizeof text), 1);
  EXPECT_STREQ(text, "abc");
  int32_t size = -1;
  // Checks that the refused inserts and resizes did not bring the missing member into being.
  EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, At("missing").c_str(), &size), 0);
  EXPECT_EQ(Moruna_LastError(), kPublicNoNode);
}

// Appends at the end as stored: by address (through a link too) and by a handle alone standing on
// the intvec, with the length after the append; refusals as InsertInt's, with a length of 0.
TEST_F(VectorExports, AnAppendLandsAtTheStoredEndAndTellsTheLength) {
  Make(K::Int, "iv", {1, 2, 3});
  // An empty intvec, so the first append to it has to find its end at 0.
  Make(K::Int, "none", {});
  Make(K::Bin, "b", {1, 2, 3});
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("str").c_str(), "abc"), 1);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("sub").c_str()), 1);
  MakeLink("liv", "iv");
  // The rows run in order on the same nodes without a reset, so size and after build on the rows
  // above. Moving or removing a successful row changes what later ones expect.
  struct AppendCase {
    const char* member;
    bool byHandle;
    Ints data;
    int32_t ok;
    int32_t error;
    int32_t size;
    // Compared after a success and for the bin b. For the other refused members it is left empty,
    // as they are not vectors that Contents could read.
    Ints after;
  };
  const AppendCase cases[] = {
      {"iv", false, {4, 5}, 1, 0, 5, {1, 2, 3, 4, 5}},
      {"iv", true, {6}, 1, 0, 6, {1, 2, 3, 4, 5, 6}},
      {"liv", false, {7}, 1, 0, 7, {1, 2, 3, 4, 5, 6, 7}},
      {"iv", true, {}, 1, 0, 7, {1, 2, 3, 4, 5, 6, 7}},
      {"none", true, {9}, 1, 0, 1, {9}},
      {"none", false, {8, 8}, 1, 0, 3, {9, 8, 8}},
      {"missing", false, {1}, 0, kPublicNoNode, 0, {}},
      {"b", false, {1}, 0, kPublicWrongKind, 0, {1, 2, 3}},
      {"str", false, {1}, 0, kPublicNotSupported, 0, {}},
      {"sub", false, {1}, 0, kPublicNotSupported, 0, {}},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(std::string(c.member) + (c.byHandle ? " by a handle alone" : " by address"));
    MorunaIterator* t = nullptr;
    if (c.byHandle) {
      t = Moruna_AllocIterator_tpsi(nullptr, nullptr, At(c.member).c_str(), 0);
      ASSERT_NE(t, nullptr);
    }
    const std::string address = At(c.member);
    // Set to a value no row expects, which proves that a refusal writes 0 and an append without
    // elements still reports the present length, 7 in that row.
    int32_t size = 77;
    const auto n = static_cast<int32_t>(c.data.size());
    // An append without elements passes a null pointer with length 0 and succeeds.
    EXPECT_EQ(Moruna_AppendInt_tpssii(t, nullptr, t != nullptr ? nullptr : address.c_str(),
                                      n != 0 ? c.data.data() : nullptr, n, &size),
              c.ok);
    EXPECT_EQ(Moruna_LastError(), c.error);
    EXPECT_EQ(size, c.size);
    if (t != nullptr) Moruna_Free_t(t);
    // A refused append to b must leave its three bytes alone, so it is compared although the call
    // failed.
    if (c.ok != 0 || std::string(c.member) == "b") {
      EXPECT_EQ(Contents(c.member == std::string("b") ? K::Bin : K::Int, c.member), c.after);
    }
  }
  // A handle that stood on the intvec while another one appended still appends after that.
  MorunaIterator* first = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("none").c_str(), 0);
  MorunaIterator* second = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("none").c_str(), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int32_t one = 1;
  const int32_t two = 2;
  int32_t size = 0;
  ASSERT_EQ(Moruna_AppendInt_tpssii(second, nullptr, nullptr, &two, 1, &size), 1);
  EXPECT_EQ(size, 4);
  // Expects 5 and not 4: the end has to be looked up at the moment of the append. With a
  // remembered end the 1 would overwrite the 2 just added.
  ASSERT_EQ(Moruna_AppendInt_tpssii(first, nullptr, nullptr, &one, 1, &size), 1);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(Contents(K::Int, "none"), (Ints{9, 8, 8, 2, 1}));
  Moruna_Free_t(first);
  Moruna_Free_t(second);
}

TEST_F(VectorExports, ASuccessClearsTheLastErrorAndAFailedFindWithoutResultPointerStillFails) {
  Make(K::Int, "iv", {1, 2, 3});
  int32_t out = 0;
  // Offset 5 lies past the three elements. The error is provoked so that the success after it has
  // something to clear.
  EXPECT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At("iv").c_str(), 5, &out, 1), 0);
  EXPECT_EQ(Moruna_LastError(), kPublicRange);
  EXPECT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At("iv").c_str(), 2, &out, 1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(out, 3);
  const int32_t pattern[] = {3};
  // A step of 0 is refused. With a null result pointer there is nowhere to put the -1, so the
  // return value and the last error have to carry the failure alone.
  EXPECT_EQ(Moruna_FindInt_tpsiiisii(nullptr, nullptr, At("iv").c_str(), 0, -1, 0, pattern, 1, nullptr), 0);
  EXPECT_EQ(Moruna_LastError(), kPublicRange);
}

TEST_F(VectorExports, ACheckoutThroughAHandleAloneAnswersAsTheAddressDoes) {
  // A handle alone on an intvec member reads a range inside the vector without the request's
  // frame; every range must answer as the same checkout by address: values, result, last error
  // (cleared by a success after a failure).
  Make(K::Int, "iv", {1, 300, -70000, 5, -2});
  MorunaIterator* at = Moruna_AllocIterator_tps(nullptr, nullptr, At("iv").c_str());
  ASSERT_NE(at, nullptr);
  struct Row {
    int32_t offset;
    int32_t count;
    // False passes a null pointer instead of a buffer, both with nothing to copy and with elements
    // to copy.
    bool buffer;
  };
  // Against five elements these cover ranges inside, ranges at and past the end, negative values
  // and null buffers. Offset 3 with count -2 is 5 - 3 + 1 - 2 = 1 element, and -7 is -1, before
  // the start. The pairs with INT32_MAX have an offset plus count that does not fit in 32 bits.
  const Row rows[] = {{0, 5, true},  {1, 4, true},  {4, 1, true},  {0, 1, true},   {2, 2, true},
                      {5, 1, false}, {5, 1, true},  {4, 2, true},  {-2, 1, true},  {-1, 1, true},
                      {0, -1, true}, {3, -2, true}, {1, 0, true},  {1, 0, false},  {0, 2, false},
                      {2, INT32_MAX, true}, {INT32_MAX, 1, true}, {-7, 1, true}};
  for (const Row& row : rows) {
    for (const bool afterFailure : {false, true}) {
      SCOPED_TRACE(std::to_string(row.offset) + " " + std::to_string(row.count) + (row.buffer ? "" : " no buffer") +
                   (afterFailure ? " after a failure" : ""));
      // 9 is not an element of the vector, and both buffers start alike, so an element written by
      // one way of addressing but not the other shows as a difference.
      int32_t byHandle[8] = {9, 9, 9, 9, 9, 9, 9, 9};
      int32_t byAddress[8] = {9, 9, 9, 9, 9, 9, 9, 9};
      int32_t scratch = 0;
      if (afterFailure) {
        // Offset 9 is outside the five elements, so the last error is set on entry and a
        // successful checkout that forgot to clear it would be noticed.
        ASSERT_EQ(Moruna_CheckoutInt_tpsisi(at, nullptr, nullptr, 9, &scratch, 1), 0);
      }
      const int32_t handleResult =
          Moruna_CheckoutInt_tpsisi(at, nullptr, nullptr, row.offset, row.buffer ? byHandle : nullptr, row.count);
      // Saved now, because the calls that follow set the last error again.
      const int32_t handleError = Moruna_LastError();
      if (afterFailure) {
        // The same failure precedes the checkout by address, so that both calls start from the
        // same last error.
        ASSERT_EQ(Moruna_CheckoutInt_tpsisi(at, nullptr, nullptr, 9, &scratch, 1), 0);
      }
      const int32_t addressResult = Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At("iv").c_str(), row.offset,
                                                              row.buffer ? byAddress : nullptr, row.count);
      EXPECT_EQ(handleResult, addressResult);
      EXPECT_EQ(handleError, Moruna_LastError());
      // Compares all eight slots, three more than the vector has, so writes past the copied range
      // count as well.
      for (int i = 0; i < 8; ++i) EXPECT_EQ(byHandle[i], byAddress[i]) << i;
    }
  }
  Moruna_Free_t(at);
}

TEST_F(VectorExports, MissingBuffersAreRefusedInsteadOfUsed) {
  Make(K::Bin, "b", {1, 2, 3});
  Make(K::Int, "iv", {1, 2, 3});
  // A checkout with elements to copy and a search with a pattern to compare need the caller's
  // memory; without it they fail and touch nothing.
  EXPECT_EQ(Moruna_CheckoutBin_tpsisi(nullptr, nullptr, At("b").c_str(), 0, nullptr, 2), 0);
  // A missing buffer answers with the same code as a wrong vector kind, not with a range error:
  // offset 0 and count 2 are valid here.
  EXPECT_EQ(Moruna_LastError(), kPublicWrongKind);
  EXPECT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At("iv").c_str(), 0, nullptr, 2), 0);
  EXPECT_EQ(Moruna_LastError(), kPublicWrongKind);
  int32_t result = 77;
  // The pattern pointer is null although the length says 1. The result is still set to -1, as with
  // other refused searches.
  EXPECT_EQ(Moruna_FindInt_tpsiiisii(nullptr, nullptr, At("iv").c_str(), 0, -1, 1, nullptr, 1, &result), 0);
  EXPECT_EQ(Moruna_LastError(), kPublicWrongKind);
  EXPECT_EQ(result, -1);
  // Nothing to copy needs no buffer.
  EXPECT_EQ(Moruna_CheckoutBin_tpsisi(nullptr, nullptr, At("b").c_str(), 0, nullptr, 0), 1);
  // Also shows that the errors of the refused calls above do not linger after a success.
  EXPECT_EQ(Moruna_LastError(), 0);
}

}  // namespace
