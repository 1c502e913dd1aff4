// sym_matrix_cells.h — how a symbol matrix lays out a row's element, and the tree helpers its files
// share (the matrix, its block store, its appending of rows).
#ifndef PLUGINS_MARKUPSTORE_STORE_CONTAINERS_SYM_MATRIX_CELLS_H
#define PLUGINS_MARKUPSTORE_STORE_CONTAINERS_SYM_MATRIX_CELLS_H

#include <cstdint>

#include "moruna_cursor.h"

namespace parser_sym_ns::matrix_cells {

// The element of "mtx" begins with the block and the length; the inline cells follow.
constexpr int32_t kBlockField = 0;
constexpr int32_t kLengthField = 1;
constexpr int32_t kFirstCell = 2;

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

// Frees an iterator of ours and clears the pointer.
inline void FreeIterator(MorunaIterator*& iterator) {
  if (iterator != nullptr) Moruna_Free_t(iterator);
  iterator = nullptr;
}

// Removes the directory that iterator stands inside, with its whole subtree.
inline void RemoveDirectory(MorunaIterator* inside) {
  MorunaIterator* parent = Moruna_AllocParent_ti(inside, 1);
  if (parent == nullptr) return;
  Moruna_Remove_tpsi(parent, nullptr, nullptr, 1);
  Moruna_Free_t(parent);
}

// first + n stays within the int32 range and so can be compared with a length.
inline bool RangeFits(int32_t first, int32_t n) {
  return first >= 0 && n >= 0 && static_cast<int64_t>(first) + n <= INT32_MAX;
}

}  // namespace parser_sym_ns::matrix_cells

#endif  // PLUGINS_MARKUPSTORE_STORE_CONTAINERS_SYM_MATRIX_CELLS_H
