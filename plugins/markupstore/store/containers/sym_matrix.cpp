// sym_matrix.cpp — persistent symbol matrices: opening, reading and changing rows.
//
// Every change of a row is prepared on a copy of its element of "mtx" and stored in one write; a
// block that the change replaces is given back only after that write succeeded, so a failure part
// of the way leaves the row exactly as it was stored, pointing at blocks that are still its own.
#include "sym_matrix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sym_matrix_cells.h"

namespace parser_sym_ns {

using namespace matrix_cells;

namespace {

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

}  // namespace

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
