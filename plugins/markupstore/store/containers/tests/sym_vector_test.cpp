// sym_vector_test.cpp — persistent string vectors, int-vector access and positional dir access.
//
// Each test works in a private tree of its own. The string-vector tests follow the slots' use
// counts and the free-slot hint through sharing, freeing and reuse, including the guard that
// a freed slot is never handed out twice; the dump is compared byte for byte with what the colour
// rules of the debug stream give.
#include "sym_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/debug.h"
#include "moruna.h"
#include "support/tree_fixture.h"

namespace parser_sym_ns {
namespace {

using Ints = std::vector<int32_t>;

class SymVectorTreeTest : public TreeFixture {
 protected:


};

using T_SymIntVectorTest = SymVectorTreeTest;
using T_SymStringDirTest = SymVectorTreeTest;
using T_SymVectorTest = SymVectorTreeTest;

std::string Text(const PString& s) { return s.text() != nullptr ? std::string(s.text()) : std::string(); }

// Runs the dump with its output captured from standard error, where colour sequences stay.
template <class Container>
std::string DumpOf(Container& c, uint32_t flags = 0) {
  Debug_SetMode(DEBUG_MODE_STDERR);
  DbgStream stream{&flags};
  testing::internal::CaptureStderr();
  DbgStream& back = c.Dump(stream);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(&back, &stream);
  return out;
}

// ---------------------------------------------------------------------------------------------
// T_SymIntVector
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymIntVectorTest, CreateOpensAnEmptyVectorAndOpenReadsTheCount) {
  T_SymIntVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "iv", 2));
  EXPECT_EQ(v.Width(), 2);
  EXPECT_EQ(v.Count(), 0);
  const Ints data{1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(v.Write(0, data.data(), 3));
  EXPECT_EQ(v.Count(), 3);
  v.Close();
  EXPECT_FALSE(v.IsOpen());
  EXPECT_EQ(v.Count(), 0);
  ASSERT_TRUE(v.Open(root, nullptr, "iv", 3));
  EXPECT_EQ(v.Count(), 2) << "6 ints of width 3";
  EXPECT_FALSE(v.Create(root, nullptr, "iv", 1)) << "an existing node is not made again";
  EXPECT_EQ(NodeInts(nullptr, "iv"), data);
}

TEST_F(T_SymIntVectorTest, OpenFailsOnMissingNodesOtherKindsAndBadWidths) {
  T_SymIntVector v;
  EXPECT_FALSE(v.Open(root, nullptr, "missing", 1));
  ASSERT_NE(Moruna_MakeString_tpss(root, nullptr, "str", "abc"), 0);
  EXPECT_FALSE(v.Open(root, nullptr, "str", 1));
  ASSERT_NE(Moruna_MakeIntVec_tpssi(root, nullptr, "iv", nullptr, 4), 0);
  EXPECT_FALSE(v.Open(root, nullptr, "iv", 0));
  EXPECT_FALSE(v.IsOpen());
  EXPECT_EQ(v.Iterator(), nullptr);
}

struct IntEdit {
  const char* name;
  enum Kind { kWrite, kInsert, kRemove } kind;
  int32_t element;
  Ints data;  // empty: null data
  int32_t n;
  bool ok;
  Ints after;
  int32_t count;
};

// Every edit starts from three elements of width 2: {10,11}, {20,21}, {30,31}.
TEST_F(T_SymIntVectorTest, EditsHonourNegativeIndicesAndCounts) {
  const IntEdit edits[] = {
      {"write first", IntEdit::kWrite, 0, {1, 2}, 1, true, {1, 2, 20, 21, 30, 31}, 3},
      {"write last by -2", IntEdit::kWrite, -2, {1, 2}, 1, true, {10, 11, 20, 21, 1, 2}, 3},
      {"write grows", IntEdit::kWrite, 2, {1, 2, 3, 4}, 2, true, {10, 11, 20, 21, 1, 2, 3, 4}, 4},
      {"write at end by -1", IntEdit::kWrite, -1, {7, 8}, 1, true, {10, 11, 20, 21, 30, 31, 7, 8}, 4},
      {"write zeros", IntEdit::kWrite, 1, {}, 1, true, {10, 11, 0, 0, 30, 31}, 3},
      {"write nothing", IntEdit::kWrite, 9, {}, 0, true, {10, 11, 20, 21, 30, 31}, 3},
      {"write past end", IntEdit::kWrite, 4, {1, 2}, 1, false, {10, 11, 20, 21, 30, 31}, 3},
      {"insert front", IntEdit::kInsert, 0, {1, 2}, 1, true, {1, 2, 10, 11, 20, 21, 30, 31}, 4},
      {"insert append", IntEdit::kInsert, -1, {1, 2}, 1, true, {10, 11, 20, 21, 30, 31, 1, 2}, 4},
      {"insert before last", IntEdit::kInsert, -2, {}, 1, true, {10, 11, 20, 21, 0, 0, 30, 31}, 4},
      {"insert past end", IntEdit::kInsert, 5, {1, 2}, 1, false, {10, 11, 20, 21, 30, 31}, 3},
      {"remove middle", IntEdit::kRemove, 1, {}, 1, true, {10, 11, 30, 31}, 2},
      {"remove to end", IntEdit::kRemove, 1, {}, -1, true, {10, 11}, 1},
      {"remove last", IntEdit::kRemove, -2, {}, 1, true, {10, 11, 20, 21}, 2},
      {"remove too many", IntEdit::kRemove, 2, {}, 2, false, {10, 11, 20, 21, 30, 31}, 3},
      {"remove before start", IntEdit::kRemove, -5, {}, 1, false, {10, 11, 20, 21, 30, 31}, 3},
  };
  const Ints start{10, 11, 20, 21, 30, 31};
  // Each edit once on the tree alone and once with the contents held, whose copy must follow it.
  for (const bool held : {false, true}) {
    for (const IntEdit& e : edits) {
      SCOPED_TRACE(std::string(e.name) + (held ? " (held)" : ""));
      ASSERT_NE(Moruna_MakeIntVec_tpssi(root, nullptr, "iv", start.data(), 6), 0);
      T_SymIntVector v;
      ASSERT_TRUE(v.Open(root, nullptr, "iv", 2));
      if (held) v.Hold();
      EXPECT_EQ(v.IsHeld(), held);
      const int32_t* data = e.data.empty() ? nullptr : e.data.data();
      bool ok = false;
      switch (e.kind) {
        case IntEdit::kWrite: ok = v.Write(e.element, data, e.n); break;
        case IntEdit::kInsert: ok = v.Insert(e.element, data, e.n); break;
        case IntEdit::kRemove: ok = v.Remove(e.element, e.n); break;
      }
      EXPECT_EQ(ok, e.ok);
      EXPECT_EQ(NodeInts(nullptr, "iv"), e.after);
      EXPECT_EQ(v.Count(), e.count) << "the cached count follows the node";
      EXPECT_EQ(v.IsHeld(), held) << "every edit here is one the copy follows";
      // Element by element: a read reaching past a copy that did not grow would go to the tree.
      Ints seen(static_cast<size_t>(v.Count()) * 2);
      for (int32_t element = 0; element < v.Count(); ++element) {
        ASSERT_TRUE(v.Read(element, seen.data() + element * 2, 1));
      }
      EXPECT_EQ(seen, e.after) << "reads give what the node holds";
      if (held) v.Unhold();
      v.Delete();
      EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "iv"), 0) << "Delete removes the node";
    }
  }
}

TEST_F(T_SymIntVectorTest, AHeldCopyAnswersReadsUntilTheLastUnhold) {
  const Ints start{1, 2, 3, 4};
  ASSERT_NE(Moruna_MakeIntVec_tpssi(root, nullptr, "iv", start.data(), 4), 0);
  T_SymIntVector v;
  ASSERT_TRUE(v.Open(root, nullptr, "iv", 2));
  {
    T_VectorHolds holds;
    holds.Add(&v);
    holds.Add(&v);
    holds.Add(nullptr);
    ASSERT_TRUE(v.IsHeld());
    Ints out(2);
    ASSERT_TRUE(v.Read(1, out.data(), 1));
    EXPECT_EQ(out, (Ints{3, 4})) << "the first read takes the copy of its window";
    // A change behind the vector's back (another handle) is not seen once the copy is taken ...
    const Ints other{9, 9};
    ASSERT_NE(Moruna_OverwriteInt_tpsisi(root, nullptr, "iv", 0, other.data(), 2), 0);
    ASSERT_NE(Moruna_InsertInt_tpsisi(root, nullptr, "iv", 4, other.data(), 2), 0);
    ASSERT_TRUE(v.Read(0, out.data(), 1));
    EXPECT_EQ(out, (Ints{1, 2})) << "answered from the copy";
    // ... but what lies past the copy is read from the tree.
    ASSERT_TRUE(v.Read(2, out.data(), 1));
    EXPECT_EQ(out, (Ints{9, 9}));
    ASSERT_TRUE(v.AddTo(1, 1, 10));
    EXPECT_EQ(NodeInts(nullptr, "iv"), (Ints{9, 9, 3, 14, 9, 9}));
    ASSERT_TRUE(v.Read(1, out.data(), 1));
    EXPECT_EQ(out, (Ints{3, 14})) << "the copy follows AddTo";
    v.Unhold();
    EXPECT_TRUE(v.IsHeld()) << "one hold is left";
    v.Hold();
  }
  EXPECT_FALSE(v.IsHeld()) << "the holds went with their owner";
  Ints out(2);
  ASSERT_TRUE(v.Read(0, out.data(), 1));
  EXPECT_EQ(out, (Ints{9, 9})) << "read from the tree again";

  // A write that begins behind the copy (the node grew behind the vector's back) drops it.
  v.Hold();
  ASSERT_TRUE(v.IsHeld());
  const Ints more{5, 6, 7, 8};
  ASSERT_NE(Moruna_InsertInt_tpsisi(root, nullptr, "iv", 6, more.data(), 4), 0);
  ASSERT_TRUE(v.Write(4, more.data(), 1));
  EXPECT_FALSE(v.IsHeld());
  ASSERT_TRUE(v.Read(4, out.data(), 1));
  EXPECT_EQ(out, (Ints{5, 6}));
  // Closing drops the copy; the hold stays a count until its Unhold.
  v.Close();
  EXPECT_FALSE(v.IsHeld());
  ASSERT_TRUE(v.Open(root, nullptr, "iv", 2));
  EXPECT_FALSE(v.IsHeld()) << "a node opened under an old hold is read from the tree";
  v.Unhold();
  v.Unhold();  // one too many does nothing
  v.Hold();
  EXPECT_TRUE(v.IsHeld());
  v.Unhold();

  T_SymIntVector closed;
  closed.Hold();
  EXPECT_FALSE(closed.IsHeld());
  closed.Unhold();
}

// A long walk of edits and reads through a held vector of several windows, compared with a plain
// copy after every step: the windows follow writes, appends that fill a window and begin the next,
// inserts and removals that move the elements behind them, and reads that take windows anew.
TEST_F(T_SymIntVectorTest, HeldWindowsFollowEveryEditAcrossTheirBounds) {
  constexpr int32_t kWidth = 3;
  constexpr int32_t kWindow = T_SymIntVector::kHeldWindow;
  Ints model(static_cast<size_t>(kWindow * 3 + 100) * kWidth);
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<int32_t>(i);
  ASSERT_NE(Moruna_MakeIntVec_tpssi(root, nullptr, "iv", model.data(), static_cast<int32_t>(model.size())), 0);
  T_SymIntVector v;
  ASSERT_TRUE(v.Open(root, nullptr, "iv", kWidth));
  v.Hold();
  std::mt19937 random(29);
  auto below = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  const auto at = [](int32_t element) { return static_cast<std::ptrdiff_t>(element) * kWidth; };
  for (int32_t step = 0; step < 4000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int32_t count = v.Count();
    ASSERT_EQ(static_cast<size_t>(count) * kWidth, model.size());
    const int32_t element = below(count + 1);
    const int32_t n = 1 + below(3);
    Ints data(static_cast<size_t>(n) * kWidth);
    for (size_t i = 0; i < data.size(); ++i) data[i] = -(step * 10 + static_cast<int32_t>(i));
    switch (below(16)) {
      case 0:  // may reach past the end and grow the vector
      case 1:
        ASSERT_TRUE(v.Write(element, data.data(), n));
        if (static_cast<size_t>(at(element + n)) > model.size()) model.resize(static_cast<size_t>(at(element + n)));
        std::copy(data.begin(), data.end(), model.begin() + at(element));
        break;
      case 2:
        ASSERT_TRUE(v.Insert(element, data.data(), n));
        model.insert(model.begin() + at(element), data.begin(), data.end());
        break;
      case 3:
      case 4: {  // appends of up to a few hundred elements, some crossing into the next window
        const int32_t more = 1 + below(300);
        Ints tail(static_cast<size_t>(more) * kWidth, step);
        ASSERT_TRUE(v.Insert(count, tail.data(), more));
        model.insert(model.end(), tail.begin(), tail.end());
        break;
      }
      case 5:
        if (element + n > count) break;
        ASSERT_TRUE(v.Remove(element, n));
        model.erase(model.begin() + at(element), model.begin() + at(element + n));
        break;
      case 6:
        if (element >= count) break;
        ASSERT_TRUE(v.AddTo(element, n - 1, step));
        model[static_cast<size_t>(at(element) + n - 1)] += step;
        break;
      default: {
        if (element + n > count) break;
        Ints out(data.size());
        ASSERT_TRUE(v.Read(element, out.data(), n));
        EXPECT_EQ(out, Ints(model.begin() + at(element), model.begin() + at(element + n)));
        const int32_t* held = v.Held(element);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(Ints(held, held + kWidth), Ints(model.begin() + at(element), model.begin() + at(element + 1)));
        break;
      }
    }
    ASSERT_TRUE(v.IsHeld()) << "every change here is one the windows follow";
  }
  EXPECT_EQ(NodeInts(nullptr, "iv"), model);
  Ints all(model.size());
  for (int32_t element = 0; element < v.Count(); ++element) {
    ASSERT_TRUE(v.Read(element, all.data() + at(element), 1));
  }
  EXPECT_EQ(all, model) << "every element as the windows hold it";
  v.Unhold();
}

// A run handed out from a held window holds the elements that follow, up to the window's end or
// the vector's, each as the node holds it; nothing while not held or outside the vector.
TEST_F(T_SymIntVectorTest, AHeldRunHoldsTheFollowingElementsUpToItsWindowsEnd) {
  constexpr int32_t kWindow = T_SymIntVector::kHeldWindow;
  constexpr int32_t kCount = 2 * kWindow + 10;
  Ints start(static_cast<size_t>(kCount) * 2);
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<int32_t>(i) * 3 + 1;
  ASSERT_NE(Moruna_MakeIntVec_tpssi(root, nullptr, "iv", start.data(), static_cast<int32_t>(start.size())), 0);
  T_SymIntVector v;
  ASSERT_TRUE(v.Open(root, nullptr, "iv", 2));
  int32_t run = -1;
  EXPECT_EQ(v.HeldRun(0, run), nullptr) << "not held";
  EXPECT_EQ(run, 0);
  v.Hold();
  const struct {
    int32_t element;
    int32_t run;
  } cases[] = {{0, kWindow}, {5, kWindow - 5}, {kWindow - 1, 1}, {kWindow, kWindow},
               {2 * kWindow + 9, 1}, {2 * kWindow, 10}, {kCount, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("element " + std::to_string(c.element));
    const int32_t* ints = v.HeldRun(c.element, run);
    ASSERT_EQ(run, c.run);
    if (c.run == 0) {
      EXPECT_EQ(ints, nullptr);
      continue;
    }
    ASSERT_NE(ints, nullptr);
    const size_t at = static_cast<size_t>(c.element) * 2;
    EXPECT_EQ(Ints(ints, ints + static_cast<size_t>(run) * 2),
              Ints(start.begin() + static_cast<std::ptrdiff_t>(at),
                   start.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(run) * 2)));
  }
  v.Unhold();
}

// Appended elements join the window that held the vector's end, up to its bound; the next window
// is read from the tree when asked for.
TEST_F(T_SymIntVectorTest, AppendsJoinTheHeldWindowAtTheEnd) {
  constexpr int32_t kWindow = T_SymIntVector::kHeldWindow;
  T_SymIntVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "iv", 2));
  const Ints first{1, 2, 3, 4};
  ASSERT_TRUE(v.Insert(0, first.data(), 2));
  v.Hold();
  Ints out(2);
  ASSERT_TRUE(v.Read(1, out.data(), 1));
  Ints more(static_cast<size_t>(kWindow) * 2);
  for (size_t i = 0; i < more.size(); ++i) more[i] = static_cast<int32_t>(i) + 10;
  ASSERT_TRUE(v.Insert(2, more.data(), kWindow));  // one window's worth: crosses into the next
  // Behind the vector's back: the last element of the first window and the first of the second.
  const Ints zeros{0, 0, 0, 0};
  ASSERT_NE(Moruna_OverwriteInt_tpsisi(root, nullptr, "iv", (kWindow - 1) * 2, zeros.data(), 4), 0);
  const int32_t* held = v.Held(kWindow - 1);
  ASSERT_NE(held, nullptr);
  // Element kWindow - 1 is appended element kWindow - 3.
  EXPECT_EQ(Ints(held, held + 2), Ints(more.begin() + (kWindow - 3) * 2, more.begin() + (kWindow - 2) * 2))
      << "appended into the held window";
  held = v.Held(kWindow);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Ints(held, held + 2), (Ints{0, 0})) << "the next window is read from the tree";
  ASSERT_TRUE(v.Write(kWindow + 2, first.data(), 1));  // grows the vector from the held end
  ASSERT_NE(Moruna_OverwriteInt_tpsisi(root, nullptr, "iv", (kWindow + 2) * 2, zeros.data(), 2), 0);
  ASSERT_TRUE(v.Read(kWindow + 2, out.data(), 1));
  EXPECT_EQ(out, (Ints{1, 2})) << "a write past the end joins the window too";
  v.Unhold();
}

// A hold keeps a bounded number of windows: each is read when first asked for, and the one read
// longest ago makes room for a new one.
TEST_F(T_SymIntVectorTest, AHoldKeepsAFewWindowsAndReadsOthersWhenAskedFor) {
  constexpr int32_t kWindow = T_SymIntVector::kHeldWindow;
  constexpr int32_t kWindows = T_SymIntVector::kHeldWindows;
  const Ints start(static_cast<size_t>(kWindow) * (kWindows + 2), 1);
  ASSERT_NE(Moruna_MakeIntVec_tpssi(root, nullptr, "iv", start.data(), static_cast<int32_t>(start.size())), 0);
  T_SymIntVector v;
  ASSERT_TRUE(v.Open(root, nullptr, "iv", 1));
  T_VectorHolds holds;
  holds.Add(&v);
  int32_t value = 0;
  ASSERT_TRUE(v.Read(0, &value, 1));
  // Behind the vector's back: element 0 (its window is read) and one of the third window (not yet).
  const int32_t changed = 7;
  ASSERT_NE(Moruna_OverwriteInt_tpsisi(root, nullptr, "iv", 0, &changed, 1), 0);
  ASSERT_NE(Moruna_OverwriteInt_tpsisi(root, nullptr, "iv", 2 * kWindow + 5, &changed, 1), 0);
  ASSERT_TRUE(v.Read(0, &value, 1));
  EXPECT_EQ(value, 1) << "the window read first";
  ASSERT_TRUE(v.Read(2 * kWindow + 5, &value, 1));
  EXPECT_EQ(value, 7) << "a window is read when first asked for";
  // Windows 0 and 2 are held; windows 3 .. kWindows fill the room, and the next one makes window 0 go.
  for (int32_t window = 3; window <= kWindows; ++window) {
    ASSERT_TRUE(v.Read(window * kWindow, &value, 1));
  }
  ASSERT_TRUE(v.Read(0, &value, 1));
  EXPECT_EQ(value, 1) << "still held: " << kWindows << " windows";
  ASSERT_TRUE(v.Read(kWindow, &value, 1));
  ASSERT_TRUE(v.Read(0, &value, 1));
  EXPECT_EQ(value, 7) << "read anew after its room went to another window";
  // A read across two windows is answered whole, from the tree.
  const int32_t pair[] = {4, 5};
  ASSERT_NE(Moruna_OverwriteInt_tpsisi(root, nullptr, "iv", kWindow - 1, pair, 2), 0);
  Ints two(2);
  ASSERT_TRUE(v.Read(kWindow - 1, two.data(), 2));
  EXPECT_EQ(two, (Ints{4, 5}));
}

TEST_F(T_SymIntVectorTest, AppendsLandAtTheEndAnotherHandleMadeLonger) {
  T_SymIntVector first;
  T_SymIntVector second;
  ASSERT_TRUE(first.Create(root, nullptr, "iv", 2));
  ASSERT_TRUE(first.Write(0, Ints{1, 1}.data(), 1));
  ASSERT_TRUE(second.Open(root, nullptr, "iv", 2));
  second.Hold();
  ASSERT_TRUE(first.Insert(-1, Ints{2, 2}.data(), 1));
  ASSERT_TRUE(first.Insert(first.Count(), Ints{3, 3}.data(), 1));
  ASSERT_EQ(second.Count(), 1) << "the second handle still counts what it saw";
  // Appended from the end and at the end as the second handle counted it: both go after the
  // first handle's elements, and the held copy of the shorter vector is let go.
  ASSERT_TRUE(second.Insert(-1, Ints{4, 4}.data(), 1));
  ASSERT_TRUE(second.Insert(second.Count(), Ints{5, 5}.data(), 1));
  EXPECT_EQ(NodeInts(nullptr, "iv"), (Ints{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  EXPECT_EQ(second.Count(), 5);
  Ints read(10);
  ASSERT_TRUE(second.Read(0, read.data(), 5));
  EXPECT_EQ(read, (Ints{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  second.Unhold();
  // Removing from the end removes what is last now.
  ASSERT_TRUE(first.Remove(-2, 1));
  EXPECT_EQ(NodeInts(nullptr, "iv"), (Ints{1, 1, 2, 2, 3, 3, 4, 4}));
  // An insert at a position inside the vector stays where the caller put it.
  ASSERT_TRUE(first.Insert(1, Ints{9, 9}.data(), 1));
  EXPECT_EQ(NodeInts(nullptr, "iv"), (Ints{1, 1, 9, 9, 2, 2, 3, 3, 4, 4}));
}

TEST_F(T_SymIntVectorTest, ReadAddToAndFindValueWorkPerColumn) {
  const Ints start{1, 0, 5, 2, 7, 0, 3, 0, 7};
  ASSERT_NE(Moruna_MakeIntVec_tpssi(root, nullptr, "iv", start.data(), 9), 0);
  T_SymIntVector v;
  ASSERT_TRUE(v.Open(root, nullptr, "iv", 3));
  Ints out(6);
  ASSERT_TRUE(v.Read(1, out.data(), 2));
  EXPECT_EQ(out, (Ints{2, 7, 0, 3, 0, 7}));
  ASSERT_TRUE(v.Read(-2, out.data(), 1));
  EXPECT_EQ(out[0], 3) << "-2 is the last element";
  EXPECT_FALSE(v.Read(2, out.data(), 2));
  EXPECT_FALSE(v.Read(0, nullptr, 1));

  EXPECT_EQ(v.FindValue(0, 0, 1), 0);
  EXPECT_EQ(v.FindValue(1, 0, 1), 2) << "starts at element 1";
  EXPECT_EQ(v.FindValue(0, 7, 1), 1);
  EXPECT_EQ(v.FindValue(0, 7, 2), 2) << "only column 2 is looked at";
  EXPECT_EQ(v.FindValue(-2, 7, 1), -1) << "-2 starts at the last element";
  EXPECT_EQ(v.FindValue(0, 5, 1), -1) << "5 stands in column 2 only";
  EXPECT_EQ(v.FindValue(3, 0, 0), -1) << "start past the last element";
  EXPECT_EQ(v.FindValue(0, 1, 3), -1) << "no column 3";

  ASSERT_TRUE(v.AddTo(1, 1, 5));
  ASSERT_TRUE(v.AddTo(-2, 0, -3));
  EXPECT_FALSE(v.AddTo(3, 0, 1));
  EXPECT_FALSE(v.AddTo(0, 3, 1));
  EXPECT_EQ(NodeInts(nullptr, "iv"), (Ints{1, 0, 5, 2, 12, 0, 0, 0, 7}));
}

TEST_F(T_SymIntVectorTest, ClosedVectorFailsQuietly) {
  T_SymIntVector v;
  int32_t x = 0;
  EXPECT_FALSE(v.Read(0, &x, 1));
  EXPECT_FALSE(v.Write(0, &x, 1));
  EXPECT_FALSE(v.Insert(-1, &x, 1));
  EXPECT_FALSE(v.Remove(0, 1));
  EXPECT_FALSE(v.AddTo(0, 0, 1));
  EXPECT_EQ(v.FindValue(0, 0, 0), -1);
  v.Delete();
  v.Close();
}

// ---------------------------------------------------------------------------------------------
// T_SymStringDir
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymStringDirTest, GetStringReadsMembersByPositionOrGivesTheDefault) {
  T_SymStringDir d;
  ASSERT_TRUE(d.Create(root, nullptr, "mgn"));
  ASSERT_NE(Moruna_MakeString_tpss(d.Directory(), nullptr, ".", "zero"), 0);
  ASSERT_NE(Moruna_MakeString_tpss(d.Directory(), nullptr, ".", ""), 0);
  ASSERT_NE(Moruna_MakeString_tpss(d.Directory(), nullptr, ".", "two"), 0);
  EXPECT_EQ(d.MemberCount(), 3);
  EXPECT_EQ(Text(d.GetString(0, "def")), "zero");
  EXPECT_EQ(Text(d.GetString(2, "def")), "two");
  EXPECT_EQ(Text(d.GetString(1, "def")), "");
  EXPECT_EQ(Text(d.GetString(3, "def")), "def");
  EXPECT_EQ(Text(d.GetString(-1, "def")), "def");
  EXPECT_EQ(d.GetString(7, nullptr).text(), nullptr) << "a null default gives the empty string";

  T_SymStringDir again;
  ASSERT_TRUE(again.Open(root, nullptr, "mgn"));
  EXPECT_EQ(Text(again.GetString(0, nullptr)), "zero");
  again.Close();
  EXPECT_FALSE(again.Open(root, nullptr, "missing"));
  ASSERT_NE(Moruna_MakeString_tpss(root, nullptr, "str", "x"), 0);
  EXPECT_FALSE(again.Open(root, nullptr, "str")) << "a string is no directory";
  EXPECT_FALSE(d.Create(root, nullptr, "mgn")) << "exists already";

  ASSERT_TRUE(again.Open(root, nullptr, "mgn"));
  again.Delete();
  EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "mgn"), 0);
}

// StepTo trusts the place the cursor stands on: every way of moving it must keep that place right,
// or a step lands on a neighbour's member.
TEST_F(T_SymStringDirTest, StepToReachesTheMemberMoveToWouldFromWhereverTheCursorStands) {
  T_SymStringDir d;
  ASSERT_TRUE(d.Create(root, nullptr, "mgn"));
  int32_t members = 0;
  auto append = [&] {
    const std::string text = "m" + std::to_string(members++);
    ASSERT_NE(Moruna_MakeString_tpss(d.Directory(), nullptr, ".", text.c_str()), 0);
  };
  for (int i = 0; i < 10; ++i) append();
  auto here = [&] {
    char text[16];
    return Moruna_ReadString_tpssi(d.Cursor(), nullptr, nullptr, text, sizeof text) != 0 ? std::string(text)
                                                                                          : std::string("?");
  };
  // Each step: how the cursor is moved (StepTo, MoveTo, Next or an append), its position, and
  // whether the member exists.
  enum Way { Step, Move, Next, Append };
  struct Place {
    Way way;
    int32_t position;
    bool there;
  };
  const Place moves[] = {
      {Step, 0, true},   {Step, 1, true},   {Step, 1, true},    {Step, 4, true},  {Step, 8, true},
      {Step, 3, true},   {Step, 6, true},   {Step, 9, true},    {Step, 10, false}, {Step, 9, true},
      {Step, 11, false}, {Step, 12, false}, {Step, 5, true},    {Next, 6, true},  {Step, 7, true},
      {Move, 2, true},   {Step, 3, true},   {Move, 42, false},  {Step, 4, true},  {Step, -1, false},
      {Step, 5, true},   {Append, 10, true}, {Step, 8, true},   {Step, 10, true}, {Next, 11, false},
      {Step, 9, true},   {Next, 10, true},  {Append, 11, true}, {Step, 11, true}, {Step, 0, true},
  };
  for (const Place& m : moves) {
    bool moved = false;
    switch (m.way) {
      case Step:
        moved = d.StepTo(m.position);
        break;
      case Move:
        moved = d.MoveTo(m.position);
        break;
      case Next:
        moved = d.Next();
        break;
      case Append:
        append();
        moved = d.StepTo(m.position);
        break;
    }
    ASSERT_EQ(moved, m.there) << m.way << " to " << m.position;
    if (m.there) {
      EXPECT_EQ(here(), "m" + std::to_string(m.position)) << m.way << " to " << m.position;
    }
  }
  EXPECT_EQ(members, 12);
  d.Close();
  EXPECT_FALSE(d.StepTo(0)) << "closed";
  EXPECT_FALSE(d.Next());
}

// ---------------------------------------------------------------------------------------------
// T_SymVector
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymVectorTest, NewVectorNumbersSlotsFromOne) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "name"));
  EXPECT_EQ(v.freeHint, -1);
  EXPECT_EQ(v.maxShareLength, 64);
  EXPECT_EQ(v.sharing, 0);
  EXPECT_EQ(v.typed, 0);
  EXPECT_EQ(v.Add("body"), 1);
  EXPECT_EQ(v.Add("table"), 2);
  EXPECT_EQ(v.Find("table"), 2);
  EXPECT_EQ(v.Find("Table"), 0) << "case matters";
  EXPECT_EQ(v.Find("tabl"), 0);
  EXPECT_EQ(v.Find("tablx"), 0) << "same length, other text";
  EXPECT_EQ(Text(v.GetString(3, "default")), "default");
  EXPECT_EQ(Text(v.GetString(0, "default")), "default");
  EXPECT_EQ(Text(v.GetString(1, "default")), "body");
  EXPECT_EQ(v.SlotCount(), 2);
  EXPECT_EQ(NodeInts("name", "cnt"), (Ints{1, 1}));
  EXPECT_EQ(v.Add(nullptr), 0);
}

TEST_F(T_SymVectorTest, SharingCountsUsesAndFreesTheSlotAtZero) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "text"));
  v.sharing = 1;
  EXPECT_EQ(v.Add("Hallo"), 1);
  EXPECT_EQ(v.Add("Welt"), 2);
  EXPECT_EQ(v.Add("Hallo"), 1);
  EXPECT_EQ(v.UseCount(1), 2);
  v.Remove(1);
  EXPECT_EQ(v.UseCount(1), 1);
  EXPECT_EQ(Text(v.GetString(1, nullptr)), "Hallo");
  v.Remove(1);
  EXPECT_EQ(v.UseCount(1), 0);
  EXPECT_EQ(v.freeHint, 0);
  EXPECT_EQ(Text(v.GetString(1, "x")), "") << "an untyped vector empties a freed slot";
  EXPECT_EQ(v.Find("Hallo"), 0);
  EXPECT_EQ(v.Add("anders"), 1) << "the freed slot is reused";
  EXPECT_EQ(v.freeHint, -1);
  EXPECT_EQ(v.UseCount(1), 1);
  EXPECT_EQ(Text(v.GetString(1, nullptr)), "anders");
  EXPECT_EQ(v.SlotCount(), 2);
}

// One text in several slots (added while sharing was off): Find answers the lowest slot that still
// holds it, whatever order the slots were filled in, in a vector made here and in one opened again.
TEST_F(T_SymVectorTest, FindAnswersTheLowestSlotStillHoldingTheText) {
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "opened again" : "made here");
    T_SymVector v;
    ASSERT_TRUE(v.Create(root, nullptr, "text"));
    EXPECT_EQ(v.Add("y"), 1);
    EXPECT_EQ(v.Add("x"), 2);
    EXPECT_EQ(v.Add("x"), 3);
    EXPECT_EQ(v.Add("x"), 4);
    v.Remove(1);
    EXPECT_EQ(v.Add("x"), 1) << "the freed slot below the others";
    if (reopened) {
      v.Close();
      ASSERT_TRUE(v.Open(root, nullptr, "text"));
    }
    EXPECT_EQ(v.Find("x"), 1);
    for (const int32_t gone : {1, 3, 2}) v.Remove(gone);
    EXPECT_EQ(v.Find("x"), 4) << "slots given back are passed over";
    v.Remove(4);
    EXPECT_EQ(v.Find("x"), 0);
    EXPECT_EQ(v.Find("y"), 0);
    v.Delete();
  }
}

TEST_F(T_SymVectorTest, MaxShareLengthLimitsSharing) {
  struct Row {
    uint16_t maxShare;
    size_t length;
    bool shared;
  };
  const Row rows[] = {{32, 32, true}, {32, 33, false}, {64, 64, true}, {64, 65, false}, {256, 100, true},
                      {256, 256, true}, {0, 0, true}, {0, 1, false}};
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "max " << r.maxShare << " length " << r.length);
    const std::string name = "v" + std::to_string(n++);
    T_SymVector v;
    ASSERT_TRUE(v.Create(root, nullptr, name.c_str()));
    v.sharing = 1;
    v.maxShareLength = r.maxShare;
    const std::string text(r.length, 'q');
    const int32_t first = v.Add(text.c_str());
    const int32_t second = v.Add(text.c_str());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, r.shared ? 1 : 2);
    EXPECT_EQ(v.Find(text.c_str()), r.shared ? 1 : 0);
    EXPECT_EQ(Text(v.GetString(second, nullptr)), text);
  }
}

TEST_F(T_SymVectorTest, WithoutSharingEqualTextsGetTheirOwnSlots) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "languages"));
  EXPECT_EQ(v.Add("german"), 1);
  EXPECT_EQ(v.Add("german"), 2);
  EXPECT_EQ(v.UseCount(1), 1);
  EXPECT_EQ(v.UseCount(2), 1);
  EXPECT_EQ(v.Find("german"), 1) << "Find still answers the first";
  EXPECT_TRUE(v.IsEqual(1, 2));
}

TEST_F(T_SymVectorTest, TypedVectorKeepsTheTextOfAFreedSlot) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "name"));
  v.typed = 1;
  EXPECT_EQ(v.Add("td"), 1);
  EXPECT_EQ(v.Add("styleClass"), 2);
  EXPECT_EQ(Text(v.GetString(2, nullptr)), "styleClass");
  EXPECT_EQ(v.StringSize(2), 10);
  v.Remove(1);
  EXPECT_EQ(v.UseCount(1), 0);
  EXPECT_EQ(Text(v.GetString(1, nullptr)), "td");
  EXPECT_EQ(v.Add("tr"), 1) << "reuse writes the new text over the kept one";
  EXPECT_EQ(Text(v.GetString(1, nullptr)), "tr");
}

// A freed slot keeps (typed) or empties (untyped) its text while freeHint names it: sharing must
// not hand it out as a match, or the next Add would write over a slot in use.
TEST_F(T_SymVectorTest, SharingNeverRevivesAFreedSlot) {
  for (uint8_t typed : {uint8_t{1}, uint8_t{0}}) {
    SCOPED_TRACE(typed ? "typed" : "untyped");
    T_SymVector v;
    ASSERT_TRUE(v.Create(root, nullptr, typed ? "typed" : "untyped"));
    v.sharing = 1;
    v.typed = typed;
    const char* first = typed ? "a" : "";
    ASSERT_EQ(v.Add(first), 1);
    ASSERT_EQ(v.Add("keep"), 2);
    v.Remove(1);
    ASSERT_EQ(v.freeHint, 0);
    EXPECT_EQ(v.Find(first), 0) << "a free slot is no match";
    const int32_t again = v.Add(first);
    ASSERT_GT(again, 0);
    const int32_t other = v.Add("b");
    EXPECT_NE(other, again) << "a slot in use is never written over";
    EXPECT_EQ(Text(v.GetString(again, nullptr)), first);
    EXPECT_EQ(Text(v.GetString(other, nullptr)), "b");
    EXPECT_EQ(v.UseCount(again), 1);
    EXPECT_EQ(v.UseCount(other), 1);
    EXPECT_EQ(Text(v.GetString(2, nullptr)), "keep");
  }
}

TEST_F(T_SymVectorTest, RemoveOfIndexZeroOrAFreeSlotChangesNothing) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "text"));
  ASSERT_EQ(v.Add("a"), 1);
  ASSERT_EQ(v.Add("b"), 2);
  v.Remove(2);
  ASSERT_EQ(v.freeHint, 1);
  v.freeHint = -1;
  for (int32_t index : {0, -3, 2, 9}) {
    v.Remove(index);
    EXPECT_EQ(NodeInts("text", "cnt"), (Ints{1, 0})) << index;
    EXPECT_EQ(v.freeHint, -1) << index;
  }
  EXPECT_EQ(v.AddRef(0), 0);
  EXPECT_EQ(v.AddRef(1), 1);
  EXPECT_EQ(v.UseCount(1), 2);
}

TEST_F(T_SymVectorTest, FreeHintPicksTheNextSlot) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "text"));
  ASSERT_EQ(v.Add("a"), 1);
  ASSERT_EQ(v.Add("b"), 2);
  EXPECT_EQ(v.freeHint, 2) << "just appended";
  // A slot freed behind the vector's back (through another handle on the page) is not looked
  // for: the vector knows the free slots it made itself, and appends.
  ASSERT_TRUE(v.counts.Write(0, nullptr, 1));
  EXPECT_EQ(v.Add("c"), 3);
  EXPECT_EQ(v.freeHint, 3);
  v.freeHint = -1;
  EXPECT_EQ(v.Add("d"), 4);
  // Opened again, it reads the stored counts and takes the lowest free slot.
  ASSERT_TRUE(v.Open(root, nullptr, "text"));
  EXPECT_EQ(v.freeHint, -1);
  EXPECT_EQ(v.Add("x"), 1);
  EXPECT_EQ(v.freeHint, -1);
  // The slot freed last is taken next, then the lowest free one.
  v.Remove(2);
  v.Remove(4);
  EXPECT_EQ(v.Add("f"), 4);
  EXPECT_EQ(v.Add("g"), 2) << "no hint: the lowest free slot is 2";
  // A stale hint naming a slot in use is not trusted.
  v.freeHint = 0;
  EXPECT_EQ(v.Add("h"), 5);
  EXPECT_EQ(Text(v.GetString(1, nullptr)), "x");
}

// Sharing finds texts through an index of the vector's own; the stored slots keep the last word
// when another handle on the page freed or refilled a slot since.
TEST_F(T_SymVectorTest, SharingFollowsChangesMadeThroughAnotherHandle) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "text"));
  v.sharing = 1;
  ASSERT_EQ(v.Add("eins"), 1);
  ASSERT_EQ(v.Add("zwei"), 2);
  EXPECT_EQ(v.Add("eins"), 1);
  T_SymVector other(root, nullptr, "text");
  ASSERT_TRUE(other.IsOpen());
  other.sharing = 1;
  // The other handle frees slot 1 twice and refills it with another text.
  other.Remove(1);
  other.Remove(1);
  ASSERT_EQ(other.Add("drei"), 1);
  EXPECT_EQ(v.Find("eins"), 0) << "slot 1 holds another text now";
  EXPECT_EQ(v.Add("eins"), 3);
  EXPECT_EQ(Text(v.GetString(1, nullptr)), "drei");
  // A text the other handle added is not known to this one: it gets a slot of its own.
  ASSERT_EQ(other.Add("vier"), 4);
  EXPECT_EQ(v.Add("vier"), 5);
  EXPECT_EQ(v.UseCount(4), 1);
  // A text freed and then added again through this handle is found in its new slot.
  v.Remove(2);
  EXPECT_EQ(v.Find("zwei"), 0);
  EXPECT_EQ(v.Add("zwei"), 2);
  EXPECT_EQ(v.Find("zwei"), 2);
}

TEST_F(T_SymVectorTest, ASlotAddedThroughAStaleHandleKeepsCountsBesideTheirTexts) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "text"));
  ASSERT_EQ(v.Add("eins"), 1);
  T_SymVector other(root, nullptr, "text");
  ASSERT_TRUE(other.IsOpen());
  // The other handle adds a text used twice; this handle, which counted one slot, adds another.
  ASSERT_EQ(other.Add("zwei"), 2);
  ASSERT_EQ(other.AddRef(2), 2);
  ASSERT_EQ(v.Add("drei"), 3);
  T_SymVector fresh(root, nullptr, "text");
  ASSERT_TRUE(fresh.IsOpen());
  EXPECT_TRUE(fresh.Verify());
  EXPECT_EQ(NodeInts("text", "cnt"), (Ints{1, 2, 1}));
  EXPECT_EQ(Text(fresh.GetString(2, nullptr)), "zwei");
  EXPECT_EQ(Text(fresh.GetString(3, nullptr)), "drei");
  // Giving back one use of "zwei" leaves it in use: its slot is not handed out again.
  other.Remove(2);
  EXPECT_EQ(fresh.UseCount(2), 1);
  EXPECT_EQ(fresh.Add("vier"), 4);
  EXPECT_EQ(Text(fresh.GetString(2, nullptr)), "zwei");
}

TEST_F(T_SymVectorTest, AReuseWhoseTextCannotBeWrittenGivesTheSlotBack) {
  // A stored vector with one free slot whose member is no string, so writing a text fails.
  MorunaIterator* dir = Moruna_AllocMakeDir_tpsi(root, nullptr, "text", 1);
  ASSERT_NE(dir, nullptr);
  const int32_t zero = 0;
  ASSERT_NE(Moruna_MakeIntVec_tpssi(dir, nullptr, "cnt", &zero, 1), 0);
  ASSERT_NE(Moruna_MakeAnonymous_tps(dir, nullptr, "mgn"), 0);
  MorunaIterator* mgn = Moruna_AllocIterator_tps(dir, nullptr, "mgn");
  ASSERT_NE(mgn, nullptr);
  ASSERT_NE(Moruna_MakeIntVec_tpssi(mgn, nullptr, ".", nullptr, 0), 0);
  Moruna_Free_t(mgn);
  Moruna_Free_t(dir);

  T_SymVector v;
  ASSERT_TRUE(v.Open(root, nullptr, "text"));
  EXPECT_EQ(v.Add("x"), 0);
  EXPECT_EQ(v.UseCount(1), 0) << "the slot is free again";
  EXPECT_EQ(v.freeHint, 0);
  EXPECT_EQ(v.SlotCount(), 1);
}

TEST_F(T_SymVectorTest, LongTextsAreSharedThroughALargerBuffer) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "name"));
  v.sharing = 1;
  v.maxShareLength = 256;
  const std::string a(63, 'a');
  const std::string b(64, 'b');
  const std::string c(200, 'c');
  const std::string c2 = std::string(199, 'c') + "d";
  EXPECT_EQ(v.Add(a.c_str()), 1);
  EXPECT_EQ(v.Add(b.c_str()), 2);
  EXPECT_EQ(v.Add(c.c_str()), 3);
  EXPECT_EQ(v.Add(c2.c_str()), 4);
  EXPECT_EQ(v.Add(c.c_str()), 3);
  EXPECT_EQ(v.Add(b.c_str()), 2);
  EXPECT_EQ(v.Add(a.c_str()), 1);
  EXPECT_EQ(v.UseCount(3), 2);
}

TEST_F(T_SymVectorTest, ReadsAndComparisons) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "text"));
  ASSERT_EQ(v.Add("abc"), 1);
  ASSERT_EQ(v.Add("abc"), 2);
  ASSERT_EQ(v.Add("abd"), 3);
  ASSERT_EQ(v.Add(""), 4);

  char buffer[8] = "zzzzzzz";
  EXPECT_TRUE(v.ReadString(1, buffer, 4));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_FALSE(v.ReadString(1, buffer, 3)) << "no room for the terminating zero";
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "zz");
  EXPECT_FALSE(v.ReadString(0, buffer, 8));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(v.ReadString(9, buffer, 8));
  EXPECT_TRUE(v.ReadString(4, buffer, 8));
  EXPECT_STREQ(buffer, "");

  EXPECT_EQ(v.StringSize(1), 3);
  EXPECT_EQ(v.StringSize(4), 0);
  EXPECT_EQ(v.StringSize(0), -1);
  EXPECT_EQ(v.StringSize(5), -1);

  struct Row {
    int32_t a, b;
    bool equal;
  };
  const Row rows[] = {{1, 1, true},   {1, 2, true},  {2, 1, true},  {1, 3, false}, {3, 4, false},
                      {4, 4, true},   {0, 0, false}, {0, 1, false}, {1, 0, false}, {1, 9, false},
                      {9, 9, false}};
  for (const Row& r : rows) EXPECT_EQ(v.IsEqual(r.a, r.b), r.equal) << r.a << " " << r.b;
  EXPECT_TRUE(v.IsEqualText(1, "abc"));
  EXPECT_FALSE(v.IsEqualText(1, "ab"));
  EXPECT_FALSE(v.IsEqualText(1, "abcd"));
  EXPECT_TRUE(v.IsEqualText(4, ""));
  EXPECT_FALSE(v.IsEqualText(0, ""));
  EXPECT_FALSE(v.IsEqualText(9, ""));
  EXPECT_FALSE(v.IsEqualText(1, nullptr));
}

TEST_F(T_SymVectorTest, ContentSurvivesTheHandleAndBrokenLayoutsDoNotOpen) {
  {
    T_SymVector v;
    ASSERT_TRUE(v.Create(root, nullptr, "name"));
    ASSERT_EQ(v.Add("html"), 1);
    ASSERT_EQ(v.Add("head"), 2);
  }
  T_SymVector v(root, nullptr, "name");
  ASSERT_TRUE(v.IsOpen());
  EXPECT_EQ(v.SlotCount(), 2);
  EXPECT_EQ(v.Find("head"), 2);
  EXPECT_EQ(v.freeHint, -1);
  EXPECT_EQ(v.Add("body"), 3);

  EXPECT_FALSE(v.Create(root, nullptr, "name")) << "an existing vector is not made again";
  EXPECT_FALSE(v.IsOpen());
  ASSERT_TRUE(v.Open(root, nullptr, "name"));
  EXPECT_EQ(v.SlotCount(), 3);

  ASSERT_NE(Moruna_MakeDir_tps(root, nullptr, "half"), 0);
  MorunaIterator* half = Moruna_AllocIterator_tps(root, nullptr, "half");
  ASSERT_NE(half, nullptr);
  ASSERT_NE(Moruna_MakeIntVec_tpssi(half, nullptr, "cnt", nullptr, 0), 0);
  Moruna_Free_t(half);
  EXPECT_FALSE(v.Open(root, nullptr, "half")) << "no \"mgn\"";
  EXPECT_FALSE(v.IsOpen());
  EXPECT_EQ(v.counts.Iterator(), nullptr);
  EXPECT_FALSE(v.Open(root, nullptr, "missing"));

  ASSERT_TRUE(v.Open(root, nullptr, "name"));
  v.Delete();
  EXPECT_FALSE(v.IsOpen());
  EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "name"), 0);
  EXPECT_NE(Moruna_IsExists_tps(root, nullptr, "half"), 0) << "only the vector goes";
}

TEST_F(T_SymVectorTest, ClosedVectorFailsQuietly) {
  T_SymVector v;
  EXPECT_EQ(v.Add("a"), 0);
  EXPECT_EQ(v.Find("a"), 0);
  EXPECT_EQ(v.UseCount(1), -1);
  EXPECT_EQ(Text(v.GetString(1, "d")), "d");
  EXPECT_EQ(v.StringSize(1), -1);
  char buffer[4] = "xy";
  EXPECT_FALSE(v.ReadString(1, buffer, 4));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(v.IsEqual(1, 1));
  EXPECT_FALSE(v.IsEqualText(1, ""));
  v.Remove(1);
  v.Delete();
  EXPECT_EQ(DumpOf(v), "--empty--\n");
  // A hint given to a closed vector goes with its next closing, as an open vector's does.
  v.freeHint = 2;
  v.Close();
  EXPECT_EQ(v.freeHint, -1);
}

TEST_F(T_SymVectorTest, DumpListsSlotsWithTheirColours) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "text"));
  EXPECT_EQ(DumpOf(v), "--empty--\n");
  ASSERT_EQ(v.Add("abc"), 1);
  ASSERT_EQ(v.Add("zwei"), 2);
  ASSERT_EQ(v.Add("x"), 3);
  ASSERT_EQ(v.AddRef(2), 2);
  v.Remove(3);

  const std::string blue = "\x1b[1;34m";
  const std::string yellow = "\x1b[0;33m";
  const std::string whiteOnGreen = "\x1b[1;37;42m";
  const std::string reset = "\x1b[0m";
  const std::string rows = blue + " 0001" + reset + yellow + "    1  " + reset + whiteOnGreen + "abc" + reset + "\n" +
                           blue + " 0002" + reset + "    2  " + whiteOnGreen + "zwei" + reset + "\n" + blue +
                           " 0003" + reset + yellow + "  free\n" + reset;
  EXPECT_EQ(DumpOf(v), "Handle Open Name   { }\n" + rows);

  v.sharing = 1;
  v.typed = 1;
  v.maxShareLength = 32;
  // The share length is hexadecimal even when the stream asks for decimal numbers.
  EXPECT_EQ(DumpOf(v, DBG_DECIMAL), "Handle Open Name   { sharing \x1b[5;34m20" + reset + " typs }\n" + rows);
}


// Texts in several slots each (added while sharing was off), found again after the vector was
// opened anew: the lowest slot in use first, the next one once it is freed, and a freed slot that
// took another text is no answer for the old one.
TEST_F(T_SymVectorTest, AReopenedVectorSharesTheLowestSlotInUseOfAText) {
  {
    T_SymVector v;
    ASSERT_TRUE(v.Create(root, nullptr, "text"));
    for (const char* text : {"a", "b", "a", "c", "a", "b"}) ASSERT_NE(v.Add(text), 0);
  }
  T_SymVector v(root, nullptr, "text");
  ASSERT_TRUE(v.IsOpen());
  v.sharing = 1;
  EXPECT_EQ(v.Find("a"), 1);
  EXPECT_EQ(v.Find("b"), 2);
  EXPECT_EQ(v.Find("d"), 0);
  v.Remove(1);
  EXPECT_EQ(v.Find("a"), 3) << "slot 1 is free";
  // Slot 1 is taken again by another text; "a" stays in slots 3 and 5.
  EXPECT_EQ(v.Add("d"), 1);
  EXPECT_EQ(v.Find("a"), 3);
  EXPECT_EQ(v.Add("a"), 3);
  EXPECT_EQ(v.UseCount(3), 2);
  EXPECT_EQ(v.Find("d"), 1);
  v.Remove(3);
  v.Remove(3);
  EXPECT_EQ(v.Find("a"), 5);
  EXPECT_EQ(std::string(v.View(5, nullptr)), "a");
  EXPECT_EQ(std::string(v.View(0, "none")), "none");
  EXPECT_EQ(std::string(v.View(99, nullptr)), "");
  EXPECT_TRUE(v.IsEqualText(5, "a"));
  EXPECT_FALSE(v.IsEqualText(5, "ab"));
}

// Reads step the vector's cursor on from the slot read last; adds, gives back, the index's walk
// and searches move it too. Every read must still give the slot's own text, whatever came between.
TEST_F(T_SymVectorTest, ReadsInAnyOrderGiveEachSlotsTextBetweenChanges) {
  // Read alone, and held (texts read ahead, forgotten with every change).
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "alone");
    T_SymVector v;
    ASSERT_TRUE(v.Create(root, nullptr, held ? "heldtext" : "text"));
    v.sharing = 1;
    T_VectorHolds holds;
    if (held) holds.AddTexts(&v);
    std::vector<std::string> texts(1);  // by slot; slot 0 is none
    std::vector<int32_t> uses(1);
    std::mt19937 random(29);
    auto pick = [&random](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
    int32_t last = 1;
    for (int step = 0; step < 3000; ++step) {
      const int32_t what = pick(10);
      if (what < 3 || texts.size() < 3) {
        // Texts of a few lengths, some repeated (shared), some about as long as a read's first
        // room or longer, now and then longer than a held read's room.
        const int32_t kind = pick(8);
        const int32_t length = kind == 0 ? (pick(8) == 0 ? 8185 + pick(16) : 250 + pick(400))
                               : kind == 1 ? 125 + pick(6) : pick(12);
        const std::string text = std::string(static_cast<size_t>(length), static_cast<char>('a' + pick(3)));
        const int32_t slot = v.Add(text.c_str());
        ASSERT_GT(slot, 0);
        if (static_cast<size_t>(slot) >= texts.size()) {
          texts.resize(static_cast<size_t>(slot) + 1);
          uses.resize(static_cast<size_t>(slot) + 1);
        }
        if (uses[static_cast<size_t>(slot)] > 0) {
          ASSERT_EQ(texts[static_cast<size_t>(slot)], text) << "shared " << slot;
        }
        texts[static_cast<size_t>(slot)] = text;
        ++uses[static_cast<size_t>(slot)];
      } else if (what == 3) {
        const int32_t slot = 1 + pick(static_cast<int32_t>(texts.size()) - 1);
        v.Remove(slot);
        if (uses[static_cast<size_t>(slot)] > 0 && --uses[static_cast<size_t>(slot)] == 0) {
          texts[static_cast<size_t>(slot)].clear();
        }
      } else if (what == 4) {
        const std::string& text = texts[static_cast<size_t>(1 + pick(static_cast<int32_t>(texts.size()) - 1))];
        const int32_t found = v.Find(text.c_str());
        if (found != 0) {
          EXPECT_EQ(texts[static_cast<size_t>(found)], text);
        }
      } else {
        // Mostly the next few slots, as a page's writer reads them; now and then anywhere.
        const int32_t count = static_cast<int32_t>(texts.size());
        const int32_t slot = pick(4) == 0 ? pick(count + 2) : last + pick(5) - 1;
        const std::string expected = slot >= 1 && slot < count ? texts[static_cast<size_t>(slot)] : std::string("-");
        ASSERT_EQ(std::string(v.View(slot, "-")), expected) << "slot " << slot << " at step " << step;
        if (slot >= 1 && slot < count) last = slot;
      }
    }
    EXPECT_TRUE(v.Verify());
  }
}

// A walk that keeps coming back to a few slots while it reads a run holds several runs read ahead
// at once; a change through the vector must make every one of them read anew, not only the last.
TEST_F(T_SymVectorTest, AChangeMakesEveryRunReadAheadReadAnew) {
  T_SymVector v;
  ASSERT_TRUE(v.Create(root, nullptr, "runs"));
  std::vector<std::string> texts(1);
  for (int32_t i = 1; i <= 400; ++i) {
    texts.push_back("text " + std::to_string(i));
    ASSERT_EQ(v.Add(texts.back().c_str()), i);
  }
  T_VectorHolds holds;
  holds.AddTexts(&v);
  // One slot returned to between the reads of a run, and runs far apart.
  for (const int32_t start : {10, 150, 300}) {
    for (int32_t slot = start; slot < start + 40; ++slot) {
      ASSERT_EQ(v.View(slot, "-"), texts[static_cast<size_t>(slot)]);
      ASSERT_EQ(v.View(2, "-"), texts[2]);
    }
  }
  // Freed and taken again through this vector: slot 160 lies in a run that is not the last one read.
  v.Remove(160);
  const int32_t again = v.Add("changed");
  ASSERT_EQ(again, 160);
  texts[160] = "changed";
  for (const int32_t slot : {2, 20, 160, 161, 310, 1, 400}) {
    EXPECT_EQ(v.View(slot, "-"), texts[static_cast<size_t>(slot)]) << "slot " << slot;
  }
  EXPECT_EQ(v.View(401, "-"), "-");
}

// An Add given the text's length and hash answers as the one that measures the text itself: the
// same slots and use counts, shared or not, around the longest shared length, typed or not.
TEST_F(T_SymVectorTest, AddOfAMeasuredTextAnswersAsTheAddThatMeasures) {
  struct Setting {
    uint8_t sharing;
    uint8_t typed;
  } settings[] = {{1, 0}, {0, 0}, {1, 1}};
  const std::string texts[] = {"a", "b", "a", std::string(8, 'x'), std::string(9, 'y'), std::string(9, 'y'),
                               std::string(10, 'z'), std::string(10, 'z'), "", "", "a", std::string(8, 'x')};
  for (const Setting& setting : settings) {
    SCOPED_TRACE("sharing " + std::to_string(setting.sharing) + " typed " + std::to_string(setting.typed));
    T_SymVector measuring;
    T_SymVector measured;
    ASSERT_TRUE(measuring.Create(root, nullptr, "measuring"));
    ASSERT_TRUE(measured.Create(root, nullptr, "measured"));
    for (T_SymVector* v : {&measuring, &measured}) {
      v->sharing = setting.sharing;
      v->typed = setting.typed;
      v->maxShareLength = 9;  // texts of 8 and 9 characters are shared, of 10 not
    }
    for (const std::string& text : texts) {
      SCOPED_TRACE("\"" + text + "\"");
      int32_t usesMeasuring = -1;
      int32_t usesMeasured = -1;
      const int32_t slot = measuring.Add(text.c_str(), usesMeasuring);
      EXPECT_EQ(measured.Add(text.c_str(), text.size(), T_TextIndex::Hash(text.data(), text.size()), usesMeasured),
                slot);
      EXPECT_EQ(usesMeasured, usesMeasuring);
      EXPECT_EQ(measured.Find(text.c_str()), measuring.Find(text.c_str()));
    }
    // A slot given back is taken again by the next text either way.
    measuring.Remove(2);
    measured.Remove(2);
    int32_t uses = 0;
    EXPECT_EQ(measured.Add("c", 1, T_TextIndex::Hash("c", 1), uses), measuring.Add("c"));
    EXPECT_EQ(measured.SlotCount(), measuring.SlotCount());
    for (int32_t slot = 1; slot <= measuring.SlotCount(); ++slot) {
      EXPECT_EQ(measured.View(slot, "-"), std::string(measuring.View(slot, "-"))) << slot;
      EXPECT_EQ(measured.UseCount(slot), measuring.UseCount(slot)) << slot;
    }
    measuring.Delete();
    measured.Delete();
  }
}

// Counts held by Add are seen by every call of the vector as if stored: a holding vector answers
// as a plain one fed the same calls, its held counts reach "cnt" as one run when stored, and a
// vector closed with counts held stores them.
TEST_F(T_SymVectorTest, HeldCountsAnswerAsStoredOnesAndReachTheTreeWhenStoredOrClosed) {
  T_SymVector held;
  T_SymVector plain;
  ASSERT_TRUE(held.Create(root, nullptr, "held"));
  ASSERT_TRUE(plain.Create(root, nullptr, "plain"));
  held.sharing = plain.sharing = 1;

  held.HoldNewCounts();
  EXPECT_EQ(held.Add("a"), 1);
  EXPECT_EQ(held.Add("b"), 2);
  EXPECT_EQ(held.Add("a"), 1) << "a held slot is shared";
  EXPECT_EQ(held.AddRef(2), 2);
  EXPECT_EQ(held.SlotCount(), 2);
  EXPECT_EQ(held.UseCount(1), 2);
  EXPECT_EQ(held.UseCount(2), 2);
  EXPECT_EQ(held.UseCount(3), -1);
  EXPECT_EQ(NodeInts("held", "cnt"), Ints{}) << "nothing stored yet";
  EXPECT_FALSE(held.Verify());
  ASSERT_TRUE(held.StoreHeldCounts());
  EXPECT_EQ(NodeInts("held", "cnt"), (Ints{2, 2}));
  EXPECT_TRUE(held.Verify());
  EXPECT_EQ(held.Add("c"), 3);
  EXPECT_EQ(NodeInts("held", "cnt"), (Ints{2, 2, 1})) << "holding ended with the store";

  std::mt19937 random(31);
  auto pick = [&random](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
  ASSERT_EQ(plain.Add("a"), 1);
  ASSERT_EQ(plain.Add("b"), 2);
  ASSERT_EQ(plain.Add("a"), 1);
  ASSERT_EQ(plain.AddRef(2), 2);
  ASSERT_EQ(plain.Add("c"), 3);
  for (int step = 0; step < 4000; ++step) {
    held.HoldNewCounts();
    const int32_t what = pick(12);
    if (what < 6) {
      const std::string text(static_cast<size_t>(1 + pick(3)), static_cast<char>('a' + pick(6)));
      ASSERT_EQ(held.Add(text.c_str()), plain.Add(text.c_str())) << step;
    } else if (what < 8) {
      const int32_t slot = 1 + pick(plain.SlotCount() + 1);
      held.Remove(slot);
      plain.Remove(slot);
    } else if (what == 8) {
      const int32_t slot = 1 + pick(plain.SlotCount() + 1);
      ASSERT_EQ(held.AddRef(slot), plain.AddRef(slot));
    } else if (what == 9) {
      const std::string text(1, static_cast<char>('a' + pick(6)));
      ASSERT_EQ(held.Find(text.c_str()), plain.Find(text.c_str())) << step;
    } else if (what == 10) {
      ASSERT_TRUE(held.StoreHeldCounts());
      ASSERT_EQ(NodeInts("held", "cnt"), NodeInts("plain", "cnt")) << step;
    }
    ASSERT_EQ(held.SlotCount(), plain.SlotCount()) << step;
    ASSERT_EQ(held.freeHint, plain.freeHint) << step;
    const int32_t slot = 1 + pick(plain.SlotCount());
    ASSERT_EQ(held.UseCount(slot), plain.UseCount(slot)) << step;
  }
  // A burst of new texts far longer than the room the held counts take first, each added twice:
  // every count survives the room's growths.
  ASSERT_TRUE(held.StoreHeldCounts());
  held.HoldNewCounts();
  for (int32_t i = 0; i < 300; ++i) {
    const std::string text = "burst " + std::to_string(i);
    ASSERT_EQ(held.Add(text.c_str()), plain.Add(text.c_str())) << i;
    if (i % 3 == 0) {
      ASSERT_EQ(held.Add(text.c_str()), plain.Add(text.c_str())) << i;
    }
  }
  ASSERT_EQ(held.SlotCount(), plain.SlotCount());
  for (int32_t slot = 1; slot <= plain.SlotCount(); ++slot) {
    ASSERT_EQ(held.UseCount(slot), plain.UseCount(slot)) << slot;
  }
  ASSERT_TRUE(held.StoreHeldCounts());
  ASSERT_EQ(NodeInts("held", "cnt"), NodeInts("plain", "cnt"));
  held.HoldNewCounts();
  ASSERT_EQ(held.Add("closing"), plain.Add("closing"));
  held.Close();
  EXPECT_EQ(NodeInts("held", "cnt"), NodeInts("plain", "cnt"));
  ASSERT_TRUE(held.Open(root, nullptr, "held"));
  EXPECT_TRUE(held.Verify());
  EXPECT_EQ(held.SlotCount(), plain.SlotCount());
}

}  // namespace
}  // namespace parser_sym_ns
