// sym_matrix.cpp — persistent symbol matrices and their block store.
//
// Every change of a row is prepared on a copy of its element of "mtx" and stored in one write; a
// block that the change replaces is given back only after that write succeeded, so a failure part
// of the way leaves the row exactly as it was stored, pointing at blocks that are still its own.
#include "sym_matrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "moruna_cursor.h"

namespace parser_sym_ns {

namespace {

// Copies n cells, n at most kFewCells, without a copy routine: rows of one cell are the rule and
// the attribute lists' rows are short, where a call would cost more than the copy.
constexpr int32_t kFewCells = 4;
inline void CopyFewCells(const int32_t* from, int32_t n, int32_t* to) {
  switch (n) {
    case 4:
      to[3] = from[3];
      [[fallthrough]];
    case 3:
      to[2] = from[2];
      [[fallthrough]];
    case 2:
      to[1] = from[1];
      [[fallthrough]];
    case 1:
      to[0] = from[0];
      [[fallthrough]];
    default:
      break;
  }
}

// Copies a row's n cells, the short rows without a call.
inline void CopyCells(const int32_t* from, int32_t n, int32_t* to) {
  if (n <= kFewCells) {
    CopyFewCells(from, n, to);
  } else {
    std::copy(from, from + n, to);
  }
}

// Whether the element at held begins with the head of a one-cell inline row (given as one word).
[[gnu::always_inline]] inline bool OneCellHeadAt(const int32_t* held, uint64_t oneCellHead) {
  uint64_t head;
  std::memcpy(&head, held, sizeof head);
  return __builtin_expect(head == oneCellHead, 1);
}

// The block store's copies go through a fixed buffer of this many ints.
constexpr int32_t kCopyPiece = 64;

// The element of "mtx" begins with the block and the length; the inline cells follow.
constexpr int32_t kBlockField = 0;
constexpr int32_t kLengthField = 1;
constexpr int32_t kFirstCell = 2;

// The rows of a longer length than the inline cells hold, gathered for their blocks.
struct LongRowGroup {
  const int32_t** data;
  int32_t* sizes;
  int32_t* rows;
  int32_t count;
  int32_t room;
};

// Lays out the elements of rows from..now-1 of a matrix with one inline cell: a one-cell row's
// element {no block, length 1, the cell}, two such rows a step while both lengths are 1 (compared
// as one word); a longer row's element {no block yet, its length, its first cell or 0} and the row
// noted in group, whose blocks the caller makes. Stops when the group is full or at now; answers
// the row it stopped at. Apart from AppendRows, whose other paths need its registers: a language
// level's rows are one-cell rows with a longer one every few rows, and each costs only its
// element and its note here.
[[gnu::noinline]] int32_t LayOutOneCellRows(const int32_t* lengths, int32_t from, int32_t now,
                                            const int32_t*& cells, int32_t* elements, bool keepFirst,
                                            LongRowGroup& group) {
  constexpr size_t kWidth = kFirstCell + 1;
  static_assert(kBlockField == 0 && kLengthField == 1, "the head is the first two ints");
  const int32_t headInts[2] = {0, 1};
  const int32_t onesInts[2] = {1, 1};
  uint64_t oneCellHead;
  uint64_t twoOneCellRows;
  std::memcpy(&oneCellHead, headInts, sizeof oneCellHead);
  std::memcpy(&twoOneCellRows, onesInts, sizeof twoOneCellRows);
  const int32_t* length = lengths + from;
  const int32_t* const lengthEnd = lengths + now;
  const int32_t* next = cells;
  int32_t* element = elements + static_cast<size_t>(from) * kWidth;
  int32_t noted = group.count;
  // A pair of rows is looked at only below this bound: two lengths are left there.
  const int32_t* const pairEnd = lengthEnd - 1;
#if defined(__SSE2__)
  // Four rows are looked at with one compare below this one, while runs of one-cell rows last.
  const int32_t* const quadEnd = lengthEnd - 3;
  const __m128i ones = _mm_set1_epi32(1);
#endif
  for (;;) {
#if defined(__SSE2__)
    while (length < quadEnd) {
      __m128i four;
      std::memcpy(&four, length, sizeof four);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, ones)) != 0xFFFF) break;
      std::memcpy(element, &oneCellHead, sizeof oneCellHead);
      element[kFirstCell] = next[0];
      std::memcpy(element + kWidth, &oneCellHead, sizeof oneCellHead);
      element[kWidth + kFirstCell] = next[1];
      std::memcpy(element + 2 * kWidth, &oneCellHead, sizeof oneCellHead);
      element[2 * kWidth + kFirstCell] = next[2];
      std::memcpy(element + 3 * kWidth, &oneCellHead, sizeof oneCellHead);
      element[3 * kWidth + kFirstCell] = next[3];
      next += 4;
      length += 4;
      element += 4 * kWidth;
    }
#endif
    for (uint64_t pair; length < pairEnd; length += 2) {
      std::memcpy(&pair, length, sizeof pair);
      if (pair != twoOneCellRows) break;
      std::memcpy(element, &oneCellHead, sizeof oneCellHead);
      element[kFirstCell] = next[0];
      std::memcpy(element + kWidth, &oneCellHead, sizeof oneCellHead);
      element[kWidth + kFirstCell] = next[1];
      next += 2;
      element += 2 * kWidth;
    }
    if (length == lengthEnd) break;
    const int32_t n = *length++;
    int32_t* const row = element;
    element += kWidth;
    std::memcpy(row, &oneCellHead, sizeof oneCellHead);
    if (n == 1) {
      row[kFirstCell] = *next++;
      continue;
    }
    row[kLengthField] = n;
    if (n == 0) {
      row[kFirstCell] = 0;
      continue;
    }
    // As a row grown from its first cell: the block holds every cell, the element the first.
    row[kFirstCell] = keepFirst ? next[0] : 0;
    group.data[noted] = next;
    group.sizes[noted] = n;
    group.rows[noted] = static_cast<int32_t>(length - 1 - lengths);
    next += n;
    if (++noted == group.room) break;
  }
  group.count = noted;
  cells = next;
  return static_cast<int32_t>(length - lengths);
}

// Frees an iterator of ours and clears the pointer.
void FreeIterator(MorunaIterator*& iterator) {
  if (iterator != nullptr) Moruna_Free_t(iterator);
  iterator = nullptr;
}

// Removes the directory that iterator stands inside, with its whole subtree.
void RemoveDirectory(MorunaIterator* inside) {
  MorunaIterator* parent = Moruna_AllocParent_ti(inside, 1);
  if (parent == nullptr) return;
  Moruna_Remove_tpsi(parent, nullptr, nullptr, 1);
  Moruna_Free_t(parent);
}

// first + n stays within the int32 range and so can be compared with a length.
bool RangeFits(int32_t first, int32_t n) {
  return first >= 0 && n >= 0 && static_cast<int64_t>(first) + n <= INT32_MAX;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_SymBlockStore
// ---------------------------------------------------------------------------------------------

T_SymBlockStore::T_SymBlockStore() : node(nullptr) {}

// The count vector and the member directory close themselves as members.
T_SymBlockStore::~T_SymBlockStore() { FreeIterator(node); }

bool T_SymBlockStore::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  node = Moruna_AllocIterator_tps(t, p, s);
  if (node == nullptr) return false;
  if (!counts.Open(node, nullptr, "cnt", 1) || !members.Open(node, nullptr, "mgn")) {
    Close();
    return false;
  }
  free_.Reset();
  return true;
}

bool T_SymBlockStore::Create(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  node = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (node == nullptr) return false;
  // Most matrices of a page never get a row too long to stay inline: the members are made now
  // and opened only when a block is first asked for.
  if (Moruna_MakeIntVec_tpssi(node, nullptr, "cnt", nullptr, 0) == 0 ||
      Moruna_MakeAnonymous_tps(node, nullptr, "mgn") == 0) {
    Close();
    return false;
  }
  pending_ = true;
  free_.LearnNone();
  return true;
}

void T_SymBlockStore::OpenMembers() {
  pending_ = false;
  if (!counts.Open(node, nullptr, "cnt", 1) || !members.Open(node, nullptr, "mgn")) {
    counts.Close();
    members.Close();
  }
}

void T_SymBlockStore::CloseOpen() {
  pending_ = false;
  free_.Reset();
  counts.Close();
  members.Close();
  FreeIterator(node);
}

void T_SymBlockStore::Delete() {
  if (node == nullptr) return;
  MorunaIterator* inside = node;
  node = nullptr;
  pending_ = false;
  free_.Reset();
  counts.Close();
  members.Close();
  RemoveDirectory(inside);
  Moruna_Free_t(inside);
}

// In line in its callers: a writer reads every block row's cells through Read, one after another.
[[gnu::always_inline]] inline bool T_SymBlockStore::Seek(int32_t block) {
  Ready();
  // "mgn" only grows at its end while open (New appends, Discard and Release only resize): a
  // walk over the blocks in order steps the cursor on.
  return block >= 1 && block <= counts.Count() && members.StepTo(block - 1);
}

int32_t T_SymBlockStore::UseCount(int32_t block) {
  Ready();
  int32_t count = 0;
  if (block < 1 || !counts.Read(block - 1, &count, 1)) return -1;
  return count;
}

bool T_SymBlockStore::ReadUseCounts(int32_t* out) {
  Ready();
  return IsOpen() && counts.Read(0, out, counts.Count());
}

int32_t T_SymBlockStore::New(const int32_t* data, int32_t n) {
  if (!IsOpen() || n < 0) return 0;
  Ready();
  const int32_t free = TakeFreeElement(counts, free_);
  if (free >= 0) {
    // The member gets its content before its count, so a failure leaves the block free.
    MorunaIterator* member = members.MoveTo(free) ? members.Cursor() : nullptr;
    const int32_t one = 1;
    if (member == nullptr || !Moruna_ResizeInt_tpsi(member, nullptr, nullptr, n) ||
        (n > 0 && !Moruna_OverwriteInt_tpsisi(member, nullptr, nullptr, 0, data, n)) ||
        !counts.Write(free, &one, 1)) {
      free_.Note(free);
      return 0;
    }
    return free + 1;
  }
  // Appending: the count comes first and is taken back when the member cannot be made, so that
  // "cnt" and "mgn" keep the same number of elements and block numbers stay aligned.
  const int32_t one = 1;
  if (!counts.Insert(-1, &one, 1)) return 0;
  const int32_t block = counts.Count();
  if (!Moruna_MakeIntVec_tpssi(members.Directory(), nullptr, ".", data, n)) {
    counts.Remove(block - 1, 1);
    return 0;
  }
  return block;
}

int32_t T_SymBlockStore::NewRun(const int32_t* const* data, const int32_t* sizes, int32_t n, int32_t* blocks) {
  if (!IsOpen() || n < 1) return 0;
  Ready();
  int32_t valid = 0;
  while (valid < n && sizes[valid] >= 0) ++valid;
  // The free blocks first, one by one as New takes them: a store being filled has none.
  int32_t done = 0;
  while (done < valid && !(free_.Known() && free_.Empty())) {
    const int32_t block = New(data[done], sizes[done]);
    if (block == 0) return done;
    blocks[done] = block;
    ++done;
  }
  const int32_t rest = valid - done;
  if (rest == 0) return done;
  // The counts of the rest first, then their members; the counts of members that cannot be made
  // are taken back, so that "cnt" and "mgn" keep step.
  const int32_t first = counts.Count();
  if (!counts.AppendOnes(rest)) return done;
  const int32_t made = Moruna_AppendIntVecs_tiii(members.Directory(), rest, data + done, sizes + done);
  if (made < rest) counts.Remove(first + made, rest - made);
  for (int32_t i = 0; i < made; ++i) blocks[done + i] = first + i + 1;
  return done + made;
}

void T_SymBlockStore::Discard(int32_t block) {
  // A block the caller never saw: it held nothing of theirs, so OnRelease is not told.
  if (!Seek(block)) return;
  Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, 0);
  const int32_t zero = 0;
  if (counts.Write(block - 1, &zero, 1)) free_.Note(block - 1);
}

int32_t T_SymBlockStore::NewCopy(int32_t source, int32_t first, int32_t n) {
  if (source < 1 || !RangeFits(first, n)) return 0;
  const int32_t block = New(nullptr, n);
  if (block == 0) return 0;
  if (!Copy(source, first, block, 0, n)) {
    Discard(block);
    return 0;
  }
  return block;
}

int32_t T_SymBlockStore::AddRef(int32_t block) {
  if (block < 1) return 0;
  Ready();
  int32_t count = 0;
  if (counts.Read(block - 1, &count, 1)) {
    ++count;
    counts.Write(block - 1, &count, 1);
  }
  return block;
}

void T_SymBlockStore::Release(int32_t block) {
  Ready();
  int32_t count = 0;
  if (block < 1 || !counts.Read(block - 1, &count, 1) || count < 1) return;
  if (count == 1) {
    OnRelease(block);
    if (Seek(block)) Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, 0);
  }
  --count;
  if (counts.Write(block - 1, &count, 1) && count == 0) free_.Note(block - 1);
}

void T_SymBlockStore::ReleaseAll() {
  Ready();
  const int32_t zero = 0;
  for (int32_t block = 1; block <= counts.Count(); ++block) {
    int32_t count = 0;
    if (!counts.Read(block - 1, &count, 1) || count < 1) continue;
    OnRelease(block);
    if (Seek(block)) Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, 0);
    if (counts.Write(block - 1, &zero, 1)) free_.Note(block - 1);
  }
}

bool T_SymBlockStore::Read(int32_t block, int32_t first, int32_t* out, int32_t n) {
  if (!RangeFits(first, n) || !Seek(block)) return false;
  if (n == 0) return true;
  return Moruna_CheckoutInt_tpsisi(members.Cursor(), nullptr, nullptr, first, out, n) != 0;
}

bool T_SymBlockStore::Write(int32_t block, int32_t first, const int32_t* data, int32_t n) {
  if (!RangeFits(first, n) || !Seek(block)) return false;
  if (n == 0) return true;
  return Moruna_OverwriteInt_tpsisi(members.Cursor(), nullptr, nullptr, first, data, n) != 0;
}

bool T_SymBlockStore::Copy(int32_t source, int32_t sourceFirst, int32_t target, int32_t targetFirst,
                           int32_t n) {
  if (source < 1 || target < 1) return false;
  if (n == 0 || (source == target && sourceFirst == targetFirst)) return true;
  if (!RangeFits(sourceFirst, n) || !RangeFits(targetFirst, n)) return false;
  int32_t buffer[kCopyPiece];
  // Within one block a copy towards the end would read ints it has already overwritten: it then
  // runs from the last piece back to the first.
  const bool backwards = source == target && targetFirst > sourceFirst;
  int32_t done = 0;
  while (done < n) {
    const int32_t piece = std::min(kCopyPiece, n - done);
    const int32_t offset = backwards ? n - done - piece : done;
    if (!Read(source, sourceFirst + offset, buffer, piece)) return false;
    if (!Write(target, targetFirst + offset, buffer, piece)) return false;
    done += piece;
  }
  return true;
}

bool T_SymBlockStore::Resize(int32_t block, int32_t n) {
  if (n < 0 || !Seek(block)) return false;
  return Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, n) != 0;
}

int32_t T_SymBlockStore::Size(int32_t block) {
  if (!Seek(block)) return -1;
  int32_t size = 0;
  if (!Moruna_ReadSize_tpsi(members.Cursor(), nullptr, nullptr, &size)) return -1;
  return size;
}

bool T_SymBlockStore::Verify() {
  Ready();
  return IsOpen() && counts.Count() == members.MemberCount();
}

void T_SymBlockStore::OnRelease(int32_t /*block*/) {}

// ---------------------------------------------------------------------------------------------
// T_SymMatrix
// ---------------------------------------------------------------------------------------------

struct T_SymMatrix::RowElement {
  // Block, length, then the inline cells: on the stack for the page's matrices (1 or 4 columns).
  static constexpr int32_t kSmall = 8;

  void Assign(int32_t columns) {
    const size_t n = static_cast<size_t>(columns) + kFirstCell;
    if (n <= kSmall) {
      data = small;
    } else {
      large.assign(n, 0);
      data = large.data();
    }
    std::fill(data, data + n, 0);
    grownFrom = -1;
  }
  int32_t& Block() { return data[kBlockField]; }
  int32_t& Length() { return data[kLengthField]; }
  int32_t* Cells() { return data + kFirstCell; }

  int32_t small[kSmall];
  std::vector<int32_t> large;
  int32_t* data = small;
  int32_t grownFrom = -1;  // the block's length before it grew in place; -1 when it did not
};

T_SymMatrix::T_SymMatrix() : node(nullptr), columns(0), level(nullptr) {}

// The row vector and the block store close themselves as members.
T_SymMatrix::~T_SymMatrix() { FreeIterator(node); }

bool T_SymMatrix::Open(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t newColumns) {
  Close();
  if (newColumns < 0) return false;
  node = Moruna_AllocIterator_tps(t, p, s);
  if (node == nullptr) return false;
  if (!rows.Open(node, nullptr, "mtx", newColumns + kFirstCell) || !blocks.Open(node, nullptr, "vct")) {
    Close();
    return false;
  }
  columns = newColumns;
  return true;
}

bool T_SymMatrix::Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t newColumns) {
  Close();
  if (newColumns < 0) return false;
  node = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (node == nullptr) return false;
  if (!rows.Create(node, nullptr, "mtx", newColumns + kFirstCell) || !blocks.Create(node, nullptr, "vct")) {
    Close();
    return false;
  }
  columns = newColumns;
  return true;
}

void T_SymMatrix::CloseOpen() {
  rows.Close();
  blocks.Close();
  FreeIterator(node);
  columns = 0;
}

void T_SymMatrix::Delete() {
  if (node == nullptr) return;
  MorunaIterator* inside = node;
  node = nullptr;
  rows.Close();
  blocks.Close();
  columns = 0;
  RemoveDirectory(inside);
  Moruna_Free_t(inside);
}

bool T_SymMatrix::ReadRow(int32_t row, RowElement& element) {
  if (!IsOpen() || row < 0 || row >= rows.Count()) return false;
  element.Assign(columns);
  if (!rows.Read(row, element.data, 1)) return false;
  // The element comes from the tree: an inline length beyond the inline cells, or negative
  // numbers, would send the cell accesses outside the element.
  const int32_t block = element.Block();
  const int32_t length = element.Length();
  if (block < 0 || length < 0 || (block == 0 && length > columns)) return false;
  return true;
}

bool T_SymMatrix::StoreRow(int32_t row, const RowElement& element) {
  return rows.Write(row, element.data, 1);
}

bool T_SymMatrix::BuildRow(const int32_t* data, int32_t n, RowElement& element) {
  if (!IsOpen() || n < 0) return false;
  element.Assign(columns);
  element.Length() = n;
  if (n <= columns) {
    if (data != nullptr) std::copy(data, data + n, element.Cells());
    return true;
  }
  element.Block() = blocks.New(data, n);
  return element.Block() != 0;
}

bool T_SymMatrix::GrowRow(RowElement& element, int32_t n) {
  const int32_t length = element.Length();
  const int32_t block = element.Block();
  if (block > 0) {
    // The block belongs to this row alone, so it grows where it is: a row that grows one cell at a
    // time (a long logic row being filled) costs one step per cell, not a copy of the whole row.
    // The new cells are zeros; Commit shrinks the block back when the row cannot be stored.
    if (!blocks.Resize(block, n)) return false;
    element.grownFrom = length;
  } else if (n > columns) {
    const int32_t grown = blocks.New(nullptr, n);
    if (grown == 0) return false;
    if (!blocks.Write(grown, 0, element.Cells(), length)) {
      blocks.Discard(grown);
      return false;
    }
    element.Block() = grown;
  } else {
    // Cells behind a shrunk inline row keep old values; a grown row shows zeros there, as a
    // grown block row does.
    std::fill(element.Cells() + length, element.Cells() + n, 0);
  }
  element.Length() = n;
  return true;
}

bool T_SymMatrix::ShrinkRow(RowElement& element, int32_t n) {
  const int32_t block = element.Block();
  if (n == 0) {
    element.Block() = 0;
  } else if (block > 0 && n > columns) {
    const int32_t shrunk = blocks.NewCopy(block, 0, n);
    if (shrunk == 0) return false;
    element.Block() = shrunk;
  } else if (block > 0) {
    int32_t* cells = element.Cells();
    std::fill(cells + n, cells + columns, 0);
    if (!blocks.Read(block, 0, cells, n)) return false;
    element.Block() = 0;
  }
  element.Length() = n;
  return true;
}

bool T_SymMatrix::ChangeLength(RowElement& element, int32_t n, int32_t& oldBlock) {
  oldBlock = element.Block();
  if (n > element.Length()) return GrowRow(element, n);
  if (n < element.Length()) return ShrinkRow(element, n);
  return true;
}

void T_SymMatrix::Undo(const RowElement& element, int32_t oldBlock) {
  const int32_t newBlock = element.data[kBlockField];
  if (newBlock > 0 && newBlock != oldBlock) blocks.Discard(newBlock);
  if (newBlock > 0 && newBlock == oldBlock && element.grownFrom >= 0) blocks.Resize(newBlock, element.grownFrom);
}

bool T_SymMatrix::Commit(int32_t row, const RowElement& element, int32_t oldBlock) {
  const int32_t newBlock = element.data[kBlockField];
  if (!StoreRow(row, element)) {
    // The stored row still names its old block as it was: only a block made for the change goes
    // back, and a block grown in place shrinks to the stored length again.
    Undo(element, oldBlock);
    return false;
  }
  if (oldBlock > 0 && oldBlock != newBlock) blocks.Release(oldBlock);
  return true;
}

int32_t T_SymMatrix::RowLength(int32_t row) {
  // ReadInlineRow keeps no cell of a row when it may keep none.
  int32_t none = 0;
  int32_t kept = -1;
  return ReadInlineRow(row, &none, 0, kept);
}

int32_t T_SymMatrix::ReadRowElement(int32_t row, int32_t* out, int32_t max, int32_t& kept) {
  kept = -1;
  if (const int32_t* held = row < rows.Count() ? rows.Held(row) : nullptr) {
    // The element as ReadRow reads and checks it, straight from the held copy.
    const int32_t block = held[kBlockField];
    const int32_t length = held[kLengthField];
    if (block < 0 || length < 0 || (block == 0 && length > columns)) return -1;
    if (block == 0 && length <= max) {
      CopyCells(held + kFirstCell, length, out);
      kept = length;
    }
    return length;
  }
  return ReadStoredRow(row, out, max, kept);
}

int32_t T_SymMatrix::ReadStoredRow(int32_t row, int32_t* out, int32_t max, int32_t& kept) {
  RowElement element;
  if (!ReadRow(row, element)) return -1;
  const int32_t length = element.Length();
  if (element.Block() == 0 && length <= max) {
    std::copy(element.Cells(), element.Cells() + length, out);
    kept = length;
  }
  return length;
}

int32_t T_SymMatrix::ReadWholeRow(int32_t row, int32_t* out, int32_t max, int32_t& kept) {
  const int32_t* held = row < rows.Count() ? rows.Held(row) : nullptr;
  if (held == nullptr) {
    // Not held: the element as ReadRowElement reads it, then the block's cells.
    const int32_t length = ReadRowElement(row, out, max, kept);
    if (kept < 0 && length > 0 && length <= max && GetCells(row, 0, out, length)) kept = length;
    return length;
  }
  kept = -1;
  // The element as ReadRow reads and checks it, straight from the held copy; a block row's cells
  // go to out from its block as GetCells reads them.
  const int32_t block = held[kBlockField];
  const int32_t length = held[kLengthField];
  if (block < 0 || length < 0 || (block == 0 && length > columns)) return -1;
  if (length > max) return length;
  if (block == 0) {
    CopyCells(held + kFirstCell, length, out);
    kept = length;
  } else if (length == 0 || blocks.Read(block, 0, out, length)) {
    kept = length;
  }
  return length;
}

namespace {

// The block and length fields of a one-cell row {0, 1} as one word: one compare a row.
uint64_t OneCellHead() {
  static_assert(kBlockField == 0 && kLengthField == 1, "the head is the first two ints");
  const int32_t head[2] = {0, 1};
  uint64_t word = 0;
  std::memcpy(&word, head, sizeof word);
  return word;
}

// Copies the cell of each element from held up to last (width ints each) to `to` while the
// element is a one-cell inline row; false when a row of another shape stopped it.
[[gnu::always_inline]] inline bool CopyOneCellRows(const int32_t* held, const int32_t* const last, size_t width,
                                                   int32_t*& to) {
  const uint64_t oneCellHead = OneCellHead();
  // Four rows a step while all four are one-cell rows, up to a bound set once (the rows left
  // are not counted at every step), then the rest one by one.
  if (width == kFirstCell + 1 && last - held >= static_cast<ptrdiff_t>(4 * (kFirstCell + 1))) {
    constexpr size_t kStep = kFirstCell + 1;
    const int32_t* const fourLast = last - 4 * kStep;
    for (; held <= fourLast; held += 4 * kStep) {
      // One compare and branch a head: folding the four into one test costs more than it saves.
      if (!OneCellHeadAt(held, oneCellHead)) break;
      if (!OneCellHeadAt(held + kStep, oneCellHead)) break;
      if (!OneCellHeadAt(held + 2 * kStep, oneCellHead)) break;
      if (!OneCellHeadAt(held + 3 * kStep, oneCellHead)) break;
      to[0] = held[kFirstCell];
      to[1] = held[kStep + kFirstCell];
      to[2] = held[2 * kStep + kFirstCell];
      to[3] = held[3 * kStep + kFirstCell];
      to += 4;
    }
  }
  for (; held != last; held += width) {
    if (!OneCellHeadAt(held, oneCellHead)) return false;
    *to++ = held[kFirstCell];
  }
  return true;
}

}  // namespace

int32_t T_SymMatrix::ReadSingleCellRows(int32_t first, int32_t n, int32_t* out) {
  if (columns < 1 || first < 0 || n < 1 || first >= rows.Count()) return 0;
  // A writer asks run after run of a page it walks in order: mostly the window that answered
  // last holds the rows.
  int32_t run = 0;
  const int32_t* held = rows.HeldLastRun(first, run);
  if (held == nullptr) return ReadSingleCellRowsAcross(first, n, out);
  const int32_t end = first + std::min(n, rows.Count() - first);
  const int32_t stop = std::min(end, first + run);
  int32_t* to = out;
  if (!CopyOneCellRows(held, held + static_cast<size_t>(stop - first) * static_cast<size_t>(rows.Width()),
                       static_cast<size_t>(rows.Width()), to)) {
    return static_cast<int32_t>(to - out);
  }
  if (stop == end) return stop - first;
  return (stop - first) + ReadSingleCellRowsAcross(stop, end - stop, to);
}

int32_t T_SymMatrix::ReadSingleCellRowsAcross(int32_t first, int32_t n, int32_t* out) {
  if (columns < 1 || first < 0 || n < 1 || first >= rows.Count()) return 0;
  const int32_t end = first + std::min(n, rows.Count() - first);
  const size_t width = static_cast<size_t>(rows.Width());
  int32_t row = first;
  int32_t* to = out;
  while (row < end) {
    // A window's rows one after another, without a call per row.
    int32_t run = 0;
    const int32_t* held = rows.HeldRun(row, run);
    if (held == nullptr) break;
    const int32_t stop = std::min(end, row + run);
    if (!CopyOneCellRows(held, held + static_cast<size_t>(stop - row) * width, width, to)) {
      return static_cast<int32_t>(to - out);
    }
    row = stop;
  }
  return row - first;
}

int32_t T_SymMatrix::RowBlock(int32_t row) {
  RowElement element;
  return ReadRow(row, element) ? element.Block() : -1;
}

bool T_SymMatrix::GetCells(int32_t row, int32_t first, int32_t* out, int32_t n) {
  if (!RangeFits(first, n)) return false;
  if (const int32_t* held = row < rows.Count() ? rows.Held(row) : nullptr) {
    // The element as ReadRow reads and checks it, straight from the held copy.
    const int32_t block = held[kBlockField];
    const int32_t length = held[kLengthField];
    if (block < 0 || length < 0 || (block == 0 && length > columns) || first + n > length) return false;
    if (n == 0) return true;
    if (block > 0) return blocks.Read(block, first, out, n);
    if (n == 1) {
      out[0] = held[kFirstCell + first];
    } else {
      std::copy(held + kFirstCell + first, held + kFirstCell + first + n, out);
    }
    return true;
  }
  RowElement element;
  if (!ReadRow(row, element)) return false;
  if (first + n > element.Length()) return false;
  if (n == 0) return true;
  if (element.Block() > 0) return blocks.Read(element.Block(), first, out, n);
  std::copy(element.Cells() + first, element.Cells() + first + n, out);
  return true;
}

bool T_SymMatrix::SetCells(int32_t row, int32_t first, const int32_t* data, int32_t n) {
  RowElement element;
  if (!RangeFits(first, n) || !ReadRow(row, element)) return false;
  int32_t oldBlock = element.Block();
  bool changed = false;
  if (first + n > element.Length()) {
    if (!ChangeLength(element, first + n, oldBlock)) return false;
    changed = true;
  }
  if (element.Block() > 0) {
    if (!blocks.Write(element.Block(), first, data, n)) {
      Undo(element, oldBlock);
      return false;
    }
  } else if (n > 0) {
    int32_t* cells = element.Cells() + first;
    if (data != nullptr) {
      std::copy(data, data + n, cells);
    } else {
      std::fill(cells, cells + n, 0);
    }
    changed = true;
  }
  if (!changed) return true;
  return Commit(row, element, oldBlock);
}

bool T_SymMatrix::Resize(int32_t row, int32_t n) {
  RowElement element;
  if (n < 0 || !ReadRow(row, element)) return false;
  int32_t oldBlock = 0;
  if (!ChangeLength(element, n, oldBlock)) return false;
  return Commit(row, element, oldBlock);
}

bool T_SymMatrix::SetRow(int32_t row, const int32_t* data, int32_t n) {
  return Resize(row, n) && SetCells(row, 0, data, n);
}

bool T_SymMatrix::AppendRow(const int32_t* data, int32_t n) { return InsertRow(rows.Count(), data, n); }

bool T_SymMatrix::InsertRow(int32_t row, const int32_t* data, int32_t n) {
  if (!IsOpen() || row < 0 || row > rows.Count()) return false;
  RowElement element;
  if (!BuildRow(data, n, element)) return false;
  if (!rows.Insert(row, element.data, 1)) {
    if (element.Block() > 0) blocks.Discard(element.Block());
    return false;
  }
  return true;
}

bool T_SymMatrix::AppendRows(const int32_t* cells, const int32_t* lengths, int32_t count, LongRows longRows) {
  if (!IsOpen() || count < 0) return false;
  if (count == 0) return true;
  // Every length is looked at before anything is stored: or-ed together, a negative one shows in
  // a sign bit; or-ed and and-ed, lengths that are all 1 (the rule on a page) leave exactly 1 in
  // both, and such rows are then laid out without a look at each. Eight lengths a step in two
  // four-lane words, the lanes folded into one at the end; the rest one by one.
  uint32_t orLengths = 0;
  uint32_t andLengths = ~uint32_t{0};
  int32_t looked = 0;
#if defined(__SSE2__)
  if (count >= 8) {
    __m128i orLanes = _mm_setzero_si128();
    __m128i andLanes = _mm_set1_epi32(-1);
    for (; looked + 8 <= count; looked += 8) {
      __m128i low;
      __m128i high;
      std::memcpy(&low, lengths + looked, sizeof low);
      std::memcpy(&high, lengths + looked + 4, sizeof high);
      orLanes = _mm_or_si128(orLanes, _mm_or_si128(low, high));
      andLanes = _mm_and_si128(andLanes, _mm_and_si128(low, high));
    }
    orLanes = _mm_or_si128(orLanes, _mm_shuffle_epi32(orLanes, _MM_SHUFFLE(1, 0, 3, 2)));
    orLanes = _mm_or_si128(orLanes, _mm_shuffle_epi32(orLanes, _MM_SHUFFLE(2, 3, 0, 1)));
    andLanes = _mm_and_si128(andLanes, _mm_shuffle_epi32(andLanes, _MM_SHUFFLE(1, 0, 3, 2)));
    andLanes = _mm_and_si128(andLanes, _mm_shuffle_epi32(andLanes, _MM_SHUFFLE(2, 3, 0, 1)));
    orLengths = static_cast<uint32_t>(_mm_cvtsi128_si32(orLanes));
    andLengths = static_cast<uint32_t>(_mm_cvtsi128_si32(andLanes));
  }
#endif
  for (; looked < count; ++looked) {
    orLengths |= static_cast<uint32_t>(lengths[looked]);
    andLengths &= static_cast<uint32_t>(lengths[looked]);
  }
  if ((orLengths & 0x80000000u) != 0) return false;
  const bool oneCellRows = orLengths == 1 && andLengths == 1;
  // A one-cell row's element {no block, length 1, the cell}: its head as one word, and two such
  // rows' lengths {1, 1} as one word.
  constexpr size_t kOneCellWidth = kFirstCell + 1;
  uint64_t oneCellHead = 0;
  uint64_t twoOneCellRows = 0;
  {
    static_assert(kBlockField == 0 && kLengthField == 1, "the head is the first two ints");
    const int32_t head[2] = {0, 1};
    const int32_t ones[2] = {1, 1};
    std::memcpy(&oneCellHead, head, sizeof oneCellHead);
    std::memcpy(&twoOneCellRows, ones, sizeof twoOneCellRows);
  }
  const size_t width = static_cast<size_t>(columns) + kFirstCell;
  // A batch of rows at a time through one buffer: a large page's rows never need room of their
  // size at once. A page's matrix mostly fits the buffer on the stack; room for a larger batch is
  // taken first: past this point nothing throws, so no block made is lost.
  const int32_t batch = std::min(count, kAppendBatch);
  constexpr size_t kOnStack = 1536;
  int32_t onStack[kOnStack];
  // Every element is written whole before it is read, so the room is taken without zeros.
  std::unique_ptr<int32_t[]> wide;
  int32_t* elements = onStack;
  size_t room = kOnStack;
  if (static_cast<size_t>(batch) * width > kOnStack) {
    room = static_cast<size_t>(batch) * width;
    wide.reset(new (std::nothrow) int32_t[room]);
    if (wide == nullptr) return false;
    elements = wide.get();
  }
  // The long rows of a batch get their blocks a group at a time (T_SymBlockStore::NewRun).
  constexpr int32_t kGroup = 64;
  const int32_t* groupData[kGroup];
  int32_t groupSizes[kGroup];
  int32_t groupRows[kGroup];
  int32_t groupBlocks[kGroup];
  // The blocks of the batch made so far, given back when a later one or its insert fails: they
  // stand in the elements of their rows (groupRows of the groups before).
  const int32_t firstRow = rows.Count();
  const int32_t* next = cells;
  for (int32_t done = 0; done < count;) {
    const int32_t now = std::min(batch, count - done);
    // Each element is written whole as its row is met (no clearing of the batch first); filled
    // tells how many hold a block field to look at when the batch is taken back.
    int32_t filled = 0;
    int32_t grouped = 0;
    bool stored = true;
    // Gives the grouped rows their blocks; false when not all of them got one.
    auto storeGroup = [&]() {
      const int32_t made = blocks.NewRun(groupData, groupSizes, grouped, groupBlocks);
      for (int32_t g = 0; g < made; ++g) {
        elements[static_cast<size_t>(groupRows[g]) * width + kBlockField] = groupBlocks[g];
      }
      const bool all = made == grouped;
      grouped = 0;
      return all;
    };
    // The cells are ints like the members: read once here, not again after every store.
    const int32_t inlineCells = columns;
    const bool keepFirst = inlineCells > 0 && longRows == LongRows::GrownFromFirstCell;
    const int32_t* rowLengths = lengths + done;
    if (oneCellRows && inlineCells == 1) {
      // Every row one cell: each element {no block, length 1, the cell}, nothing to look at; four
      // rows a step, then two, each head stored as one word.
      int32_t i = 0;
      for (; i + 4 <= now; i += 4) {
        int32_t* element = elements + static_cast<size_t>(i) * kOneCellWidth;
        std::memcpy(element, &oneCellHead, sizeof oneCellHead);
        element[kFirstCell] = next[i];
        std::memcpy(element + kOneCellWidth, &oneCellHead, sizeof oneCellHead);
        element[kOneCellWidth + kFirstCell] = next[i + 1];
        std::memcpy(element + 2 * kOneCellWidth, &oneCellHead, sizeof oneCellHead);
        element[2 * kOneCellWidth + kFirstCell] = next[i + 2];
        std::memcpy(element + 3 * kOneCellWidth, &oneCellHead, sizeof oneCellHead);
        element[3 * kOneCellWidth + kFirstCell] = next[i + 3];
      }
      if (i + 2 <= now) {
        int32_t* element = elements + static_cast<size_t>(i) * kOneCellWidth;
        std::memcpy(element, &oneCellHead, sizeof oneCellHead);
        element[kFirstCell] = next[i];
        std::memcpy(element + kOneCellWidth, &oneCellHead, sizeof oneCellHead);
        element[kOneCellWidth + kFirstCell] = next[i + 1];
        i += 2;
      }
      if (i < now) {
        int32_t* element = elements + static_cast<size_t>(i) * kOneCellWidth;
        std::memcpy(element, &oneCellHead, sizeof oneCellHead);
        element[kFirstCell] = next[i];
      }
      next += now;
      filled = now;
    } else if (inlineCells == 1) {
      // One-cell rows with a longer row here and there (a language level's rows): laid out a
      // group of longer rows at a time, whose blocks are made between.
      LongRowGroup group{groupData, groupSizes, groupRows, 0, kGroup};
      int32_t at = 0;
      while (at < now) {
        group.count = grouped;
        at = LayOutOneCellRows(rowLengths, at, now, next, elements, keepFirst, group);
        grouped = group.count;
        filled = at;
        if (grouped == kGroup && !(stored = storeGroup())) break;
      }
    } else {
      for (int32_t i = 0; i < now && stored; ++i) {
        if (inlineCells == kFewCells) {
          // Four inline cells (the attribute lists), rows of up to four cells the rule: each
          // element written in place, its head as one word, its cells zeroed as one word and the
          // row's cells copied over them, a row a step until a longer row, which is stored below.
          // (Made on the stack and copied, the element was read back whole right after its
          // parts were written: a load the processor cannot take from its pending stores.)
          constexpr size_t kFourWidth = kFirstCell + kFewCells;
          constexpr int32_t kNoCells[kFewCells] = {0, 0, 0, 0};
          int32_t* element = elements + static_cast<size_t>(i) * kFourWidth;
          while (i < now && static_cast<uint32_t>(rowLengths[i]) <= static_cast<uint32_t>(kFewCells)) {
            const int32_t n = rowLengths[i];
            const int32_t head[kFirstCell] = {0, n};
            std::memcpy(element, head, sizeof head);
            std::memcpy(element + kFirstCell, kNoCells, sizeof kNoCells);
            CopyFewCells(next, n, element + kFirstCell);
            next += n;
            element += kFourWidth;
            ++i;
          }
          filled = i;
          if (i == now) break;
        }
        const int32_t n = rowLengths[i];
        int32_t* element = elements + static_cast<size_t>(i) * width;
        element[kBlockField] = 0;
        element[kLengthField] = n;
        filled = i + 1;
        if (n <= inlineCells && inlineCells == 4) {
          // Four inline cells (the attribute lists): the row's cells and the zeros after them are
          // made in a piece of fixed size and stored at once, not by two library calls a row.
          int32_t four[kFewCells] = {0, 0, 0, 0};
          CopyFewCells(next, n, four);
          std::memcpy(element + kFirstCell, four, sizeof four);
        } else if (n <= inlineCells) {
          std::copy(next, next + n, element + kFirstCell);
          std::fill(element + kFirstCell + n, element + width, 0);
        } else {
          // As a row grown from its first cell: the block holds every cell, the element the first.
          if (inlineCells > 0) {
            element[kFirstCell] = keepFirst ? next[0] : 0;
            for (int32_t c = 1; c < inlineCells; ++c) element[kFirstCell + c] = 0;
          }
          groupData[grouped] = next;
          groupSizes[grouped] = n;
          groupRows[grouped++] = i;
          if (grouped == kGroup) stored = storeGroup();
        }
        next += n;
      }
    }
    if (stored && grouped > 0) stored = storeGroup();
    if (!stored || !rows.Insert(firstRow + done, elements, now)) {
      for (int32_t i = 0; i < filled; ++i) {
        const int32_t block = elements[static_cast<size_t>(i) * width + kBlockField];
        if (block > 0) blocks.Discard(block);
      }
      TakeBackRows(firstRow, done, elements, room);
      return false;
    }
    done += now;
  }
  return true;
}

void T_SymMatrix::TakeBackRows(int32_t first, int32_t count, int32_t* buffer, size_t room) {
  const int32_t width = columns + kFirstCell;
  const int32_t batch = static_cast<int32_t>(room / static_cast<size_t>(width));
  // From the end, a batch at a time: a row goes before its block, so that a removal the tree
  // refuses leaves rows that still own their blocks.
  for (int32_t end = first + count; end > first && batch > 0;) {
    const int32_t now = std::min(batch, end - first);
    const int32_t from = end - now;
    if (!rows.Read(from, buffer, now) || !rows.Remove(from, now)) return;
    for (int32_t i = 0; i < now; ++i) {
      const int32_t block = buffer[static_cast<size_t>(i * width + kBlockField)];
      if (block > 0) blocks.Discard(block);
    }
    end = from;
  }
}

bool T_SymMatrix::Verify() {
  if (!IsOpen() || !blocks.Verify()) return false;
  const int32_t count = rows.Count();
  if (count == 0) return true;
  const int32_t width = columns + kFirstCell;
  // The rows are read a piece at a time through a buffer on the stack (a page's matrix mostly
  // fits in one piece: each read is a tree call of its own); a row element wider than the buffer
  // is read into memory of its own.
  constexpr int32_t kVerifyInts = 1536;
  int32_t stack[kVerifyInts];
  std::vector<int32_t> wide;
  int32_t* buffer = stack;
  int32_t piece = kVerifyInts / width;
  if (piece == 0) {
    wide.resize(static_cast<size_t>(width));
    buffer = wide.data();
    piece = 1;
  }
  const int32_t blockCount = blocks.BlockCount();
  // For each block: its use count (read all at once when the first row in a block is met), and
  // whether a row was seen holding it. A page's matrix has few blocks: they fit on the stack.
  constexpr int32_t kStackBlocks = 64;
  int32_t stackUses[kStackBlocks];
  uint8_t stackOwned[kStackBlocks];
  std::vector<int32_t> wideUses;
  std::vector<uint8_t> wideOwned;
  int32_t* uses = nullptr;
  uint8_t* owned = nullptr;
  // Inline rows are the rule: one compare each tells the length fits (a negative one does not),
  // with the walk's bounds in registers.
  const uint32_t inlineCells = static_cast<uint32_t>(columns);
  const size_t stride = static_cast<size_t>(width);
  // The page's matrices keep one cell inline: there a sound inline row's head {block 0, length 0
  // or 1} has no bit set but the length's lowest, and four heads or-ed together and masked tell at
  // once that four rows need no further look.
  const bool oneInlineCell = columns == 1;
  uint64_t notInline = 0;
  {
    static_assert(kBlockField == 0 && kLengthField == 1, "the head is the first two ints");
    const int32_t mask[2] = {-1, ~1};
    std::memcpy(&notInline, mask, sizeof notInline);
  }
  constexpr size_t kFourOneCell = 4 * (kFirstCell + 1);
  for (int32_t start = 0; start < count; start += piece) {
    const int32_t now = std::min(piece, count - start);
    if (!rows.Read(start, buffer, now)) return false;
    const int32_t* const stop = buffer + static_cast<size_t>(now) * stride;
    // A group of four one-cell rows begins below this bound (the buffer itself when the piece
    // holds fewer rows): set once, so that a group costs one compare to bound.
    const int32_t* const groupBound = oneInlineCell && now >= 4 ? stop - (kFourOneCell - 1) : buffer;
    for (const int32_t* element = buffer; element != stop; element += stride) {
      if (oneInlineCell) {
        while (element < groupBound) {
          uint64_t heads[4];
          for (size_t i = 0; i < 4; ++i) std::memcpy(&heads[i], element + i * (kFirstCell + 1), sizeof heads[i]);
          if (((heads[0] | heads[1] | heads[2] | heads[3]) & notInline) != 0) break;
          element += kFourOneCell;
        }
        if (element == stop) break;
      }
      const int32_t block = element[kBlockField];
      const int32_t length = element[kLengthField];
      if (block == 0 && static_cast<uint32_t>(length) <= inlineCells) continue;
      if (block <= 0 || length < 0 || block > blockCount) return false;
      if (uses == nullptr) {
        if (blockCount <= kStackBlocks) {
          uses = stackUses;
          owned = stackOwned;
        } else {
          wideUses.resize(static_cast<size_t>(blockCount));
          wideOwned.resize(static_cast<size_t>(blockCount));
          uses = wideUses.data();
          owned = wideOwned.data();
        }
        std::fill(owned, owned + blockCount, uint8_t{0});
        if (!blocks.ReadUseCounts(uses)) return false;
      }
      if (owned[static_cast<size_t>(block - 1)] != 0) return false;
      owned[static_cast<size_t>(block - 1)] = 1;
      if (uses[static_cast<size_t>(block - 1)] < 1 || blocks.Size(block) != length) return false;
    }
  }
  return true;
}

bool T_SymMatrix::RemoveRows(int32_t row, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    RowElement element;
    if (!ReadRow(row, element)) return false;
    // The element goes first, so a failed removal leaves a row that still owns its block.
    if (!rows.Remove(row, 1)) return false;
    if (element.Block() > 0) blocks.Release(element.Block());
  }
  return true;
}

}  // namespace parser_sym_ns
