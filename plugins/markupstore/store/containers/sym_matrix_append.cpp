// sym_matrix_append.cpp — appending rows to a symbol matrix, a batch of elements at a time.
//
// The elements of a batch are laid out in one buffer and inserted in one call; the long rows of a
// batch get their blocks a group at a time. A failure takes back every row and block the call made,
// so the matrix is left as it was.
#include "sym_matrix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sym_matrix_cells.h"

namespace parser_sym_ns {

using namespace matrix_cells;

namespace {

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

// What AppendRows needs to know of its lengths before it stores anything.
struct LengthSummary {
  bool anyNegative;
  bool allOne;  // every row one cell: the rule on a page
};

// Every length is looked at before anything is stored: or-ed together, a negative one shows in a
// sign bit; or-ed and and-ed, lengths that are all 1 (the rule on a page) leave exactly 1 in both,
// and such rows are then laid out without a look at each. Eight lengths a step in two four-lane
// words, the lanes folded into one at the end; the rest one by one.
[[gnu::always_inline]] inline LengthSummary SummariseLengths(const int32_t* lengths, int32_t count) {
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
  return LengthSummary{(orLengths & 0x80000000u) != 0, orLengths == 1 && andLengths == 1};
}

// The long rows of a batch, which get their blocks a group at a time (T_SymBlockStore::NewRun).
struct BlockGroup {
  static constexpr int32_t kRoom = 64;
  const int32_t* data[kRoom];
  int32_t sizes[kRoom];
  int32_t rows[kRoom];
  int32_t made[kRoom];
  int32_t count = 0;

  // Notes row (of the batch) with its n cells at cells; true when the group is full.
  [[gnu::always_inline]] bool Note(const int32_t* cells, int32_t n, int32_t row) {
    data[count] = cells;
    sizes[count] = n;
    rows[count++] = row;
    return count == kRoom;
  }
  // Gives the grouped rows their blocks, in their elements; false when not all of them got one.
  [[gnu::always_inline]] bool Store(T_SymBlockStore& blocks, int32_t* elements, size_t width) {
    const int32_t stored = blocks.NewRun(data, sizes, count, made);
    for (int32_t g = 0; g < stored; ++g) elements[static_cast<size_t>(rows[g]) * width + kBlockField] = made[g];
    const bool all = stored == count;
    count = 0;
    return all;
  }
};

// One batch of AppendRows as it is laid out into the elements: each element is written whole as
// its row is met (no clearing of the batch first); filled tells how many hold a block field to look
// at when the batch is taken back.
struct BatchLayout {
  int32_t* elements;
  size_t width;
  const int32_t* lengths;  // the batch's own
  int32_t now;             // rows in the batch
  const int32_t* next;     // the cells of the next row
  int32_t filled;
  bool stored;  // false once a group of blocks could not be made
};

// Every row one cell: each element {no block, length 1, the cell}, nothing to look at; four rows a
// step, then two, each head stored as one word.
[[gnu::always_inline]] inline void LayOutAllOneCellRows(BatchLayout& layout) {
  constexpr size_t kOneCellWidth = kFirstCell + 1;
  // A one-cell row's element {no block, length 1, the cell}: its head as one word.
  static_assert(kBlockField == 0 && kLengthField == 1, "the head is the first two ints");
  const int32_t headInts[2] = {0, 1};
  uint64_t oneCellHead;
  std::memcpy(&oneCellHead, headInts, sizeof oneCellHead);
  const int32_t now = layout.now;
  const int32_t* const next = layout.next;
  int32_t* const elements = layout.elements;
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
  layout.next = next + now;
  layout.filled = now;
}

// One-cell rows with a longer row here and there (a language level's rows): laid out a group of
// longer rows at a time, whose blocks are made between.
[[gnu::always_inline]] inline void LayOutMostlyOneCellRows(BatchLayout& layout, T_SymBlockStore& blocks,
                                                           BlockGroup& group, bool keepFirst) {
  LongRowGroup noted{group.data, group.sizes, group.rows, 0, BlockGroup::kRoom};
  int32_t at = 0;
  while (at < layout.now) {
    noted.count = group.count;
    at = LayOutOneCellRows(layout.lengths, at, layout.now, layout.next, layout.elements, keepFirst, noted);
    group.count = noted.count;
    layout.filled = at;
    if (group.count == BlockGroup::kRoom && !(layout.stored = group.Store(blocks, layout.elements, layout.width))) {
      break;
    }
  }
}

// Four inline cells (the attribute lists), rows of up to four cells the rule: each element written
// in place from row i on, its head as one word, its cells zeroed as one word and the row's cells
// copied over them, a row a step until a longer row or the batch's end; answers the row it stopped
// at. (Made on the stack and copied, the element was read back whole right after its parts were
// written: a load the processor cannot take from its pending stores.)
[[gnu::always_inline]] inline int32_t LayOutFourCellRows(BatchLayout& layout, int32_t i) {
  constexpr size_t kFourWidth = kFirstCell + kFewCells;
  constexpr int32_t kNoCells[kFewCells] = {0, 0, 0, 0};
  const int32_t* const rowLengths = layout.lengths;
  const int32_t* next = layout.next;
  int32_t* element = layout.elements + static_cast<size_t>(i) * kFourWidth;
  while (i < layout.now && static_cast<uint32_t>(rowLengths[i]) <= static_cast<uint32_t>(kFewCells)) {
    const int32_t n = rowLengths[i];
    const int32_t head[kFirstCell] = {0, n};
    std::memcpy(element, head, sizeof head);
    std::memcpy(element + kFirstCell, kNoCells, sizeof kNoCells);
    CopyFewCells(next, n, element + kFirstCell);
    next += n;
    element += kFourWidth;
    ++i;
  }
  layout.next = next;
  layout.filled = i;
  return i;
}

// Rows of any length for inlineCells other than 1: a row that fits stays inline, a longer one
// keeps its cells in a block (as a row grown from its first cell: the block holds every cell, the
// element the first).
[[gnu::always_inline]] inline void LayOutRows(BatchLayout& layout, T_SymBlockStore& blocks, BlockGroup& group,
                                              int32_t inlineCells, bool keepFirst) {
  const size_t width = layout.width;
  for (int32_t i = 0; i < layout.now && layout.stored; ++i) {
    if (inlineCells == kFewCells) {
      i = LayOutFourCellRows(layout, i);
      if (i == layout.now) break;
    }
    const int32_t* const next = layout.next;
    const int32_t n = layout.lengths[i];
    int32_t* element = layout.elements + static_cast<size_t>(i) * width;
    element[kBlockField] = 0;
    element[kLengthField] = n;
    layout.filled = i + 1;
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
      if (inlineCells > 0) {
        element[kFirstCell] = keepFirst ? next[0] : 0;
        for (int32_t c = 1; c < inlineCells; ++c) element[kFirstCell + c] = 0;
      }
      if (group.Note(next, n, i)) layout.stored = group.Store(blocks, layout.elements, width);
    }
    layout.next = next + n;
  }
}

}  // namespace

bool T_SymMatrix::AppendRows(const int32_t* cells, const int32_t* lengths, int32_t count, LongRows longRows) {
  if (!IsOpen() || count < 0) return false;
  if (count == 0) return true;
  const LengthSummary summary = SummariseLengths(lengths, count);
  if (summary.anyNegative) return false;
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
  // The blocks of the batch made so far, given back when a later one or its insert fails: they
  // stand in the elements of their rows (the group's rows of the groups before).
  BlockGroup group;
  const int32_t firstRow = rows.Count();
  const int32_t* next = cells;
  // The cells are ints like the members: read once here, not again after every store.
  const int32_t inlineCells = columns;
  const bool keepFirst = inlineCells > 0 && longRows == LongRows::GrownFromFirstCell;
  for (int32_t done = 0; done < count;) {
    const int32_t now = std::min(batch, count - done);
    BatchLayout layout{elements, width, lengths + done, now, next, 0, true};
    if (summary.allOne && inlineCells == 1) {
      LayOutAllOneCellRows(layout);
    } else if (inlineCells == 1) {
      LayOutMostlyOneCellRows(layout, blocks, group, keepFirst);
    } else {
      LayOutRows(layout, blocks, group, inlineCells, keepFirst);
    }
    next = layout.next;
    bool stored = layout.stored;
    if (stored && group.count > 0) stored = group.Store(blocks, elements, width);
    if (!stored || !rows.Insert(firstRow + done, elements, now)) {
      for (int32_t i = 0; i < layout.filled; ++i) {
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

}  // namespace parser_sym_ns
