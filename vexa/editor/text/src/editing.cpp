// editing.cpp — the edit operations: selected text, cut, copy, replace, Delete, Backspace, typing,
// and the three symbol-level primitives a markup-preserving editor replaces.
//
// Every edit works on the symbol positions the cells record, runs the relayout, and puts the caret
// back by cell index, since the cells are rebuilt. A protected piece's cell reaches over the
// piece's whole length, so an edit takes the piece whole.
#include "editor/editor_state.h"
#include "editor/protected_text.h"
#include "symstream/sym_text.h"

namespace {

using parser_sym_ns::T_SymBlock;

}  // namespace

// Turns two exact lookups into a half-open range of cells. Equal cells mean that one cell, so the
// end steps on: start and end at cell 4 of 10 become 4 and 5. The last cell has no successor, so
// there the pair stays equal and callers must take it whole. A start without a cell falls back to
// the last cell, and an end without one means the end of the text.
bool T_EditorState::SelectionCells(T_CellRef& start, T_CellRef& end) {
  if (!start.valid) {
    if (cells_.count() == 0) return false;
    start = T_CellRef{cells_.end() - 1, false, true};
    end = T_CellRef{cells_.end() - 1, false, true};
  }
  if (end.valid && start.cell == end.cell && start.cell != cells_.end() - 1) {
    ++end.cell;
  }
  return start.valid;
}

PString T_EditorState::SelectedText() {
  PString none(DefaultAllocator);
  if (!selection_->IsActive() || content_.get() == nullptr) return none;
  // Normalizing works on a clone, so reading the text leaves the live selection as it was.
  parser_sym_ns::T_SymRangePtr copy = selection_->Clone();
  if (!copy) return none;
  parser_sym_ns::T_SymRange::Normalize(*copy);
  T_CellRef start = FindCellExact(copy->BeginIndex(), copy->BeginOffset());
  T_CellRef end = FindCellExact(copy->EndIndex(), copy->EndOffset());
  if (!SelectionCells(start, end)) return none;
  const int32_t bi = start.cell->symbolIndex, bo = start.cell->offset;
  int32_t ei = 0, eo = 0;
  if (end.valid && end.cell == start.cell) {
    // Only the last cell can remain so: it is taken whole.
    ei = end.cell->symbolIndex;
    eo = end.cell->offset + CellSpan(*end.cell);
  } else if (!end.valid) {
    ei = content_->Count();
    eo = 0;
  } else {
    ei = end.cell->symbolIndex;
    eo = end.cell->offset;
    // With the start in symbol 1 and the end on a marker at symbol 3, the range stops at the full
    // length of symbol 2. The test bi != ei keeps the end from moving in front of the start.
    const parser_sym_ns::T_Symbol* at = content_->At(ei);
    if (at != nullptr && at->Type() != parser_sym_ns::SYM_TYPE_TEXT && bi != ei) {
      // The marker or line break where the selection stops is not taken.
      --ei;
      eo = content_->At(ei)->Length();
    }
  }
  return parser_sym_ns::T_SymText::SequenceToString(*content_, bi, bo, ei, eo, " ", "\n");
}

PString T_EditorState::Copy() { return SelectedText(); }

PString T_EditorState::Cut() {
  if (!selection_->IsActive()) return PString(DefaultAllocator);
  // The text is read before the edit, since deleting rebuilds the cells and ends the selection.
  PString text = SelectedText();
  AsEdit(T_EditKind::Other, [&] {
    DropCaretFigure();
    DeleteSelection();
    ScrollCaretIntoView();
  });
  return text;
}

void T_EditorState::ReplaceSelection(const char* text) {
  // The delete and the insert open edits of their own, but only the outermost EditStep records, so
  // both are undone together.
  AsEdit(T_EditKind::Other, [&] {
    DropCaretFigure();
    DeleteSelection();
    InsertTextAtCaret(text);
    DropIndicatorFigure();
    ScrollCaretIntoView();
  });
}

void T_EditorState::InsertTextAtCaret(const char* text) {
  if (content_.get() == nullptr) return;
  AsEdit(T_EditKind::Other, [&] {
    const T_CellRef ref = FindCellExact(selection_->BeginIndex(), selection_->BeginOffset());
    // The growth in cells gives the caret's new place: with the caret at cell 5 and 20 cells
    // growing to 23, it goes to cell 8.
    const uint32_t before = cells_.count();
    uint32_t index = 0;
    // Without a cell at the caret, as in an empty text, the text goes behind the last symbol.
    int32_t si = content_->Count(), so = 0;
    if (ref.valid) {
      si = ref.cell->symbolIndex;
      so = ref.cell->offset;
      index = IndexOf(ref.cell);
    }
    T_SymBlock::InsertText(*content_, si, so, text);
    Relayout();
    if (!ref.valid) {
      CaretToEnd();
      return;
    }
    // Directly behind the inserted text, line breaks included.
    CaretToIndex(index + (cells_.count() - before));
  });
}

// An index at or past the cell count goes to the last cell, so callers may pass the index of a
// cell that was just erased at the end of the text.
void T_EditorState::CaretToIndex(uint32_t index) {
  if (index < cells_.count())
    SetCaret(T_CellRef{cells_.begin() + index, false, true});
  else
    SetCaret(LastCell());
}

void T_EditorState::DeleteSelection() {
  if (selection_->IsActive()) DeleteForward();
}

void T_EditorState::DeleteForward() {
  if (content_.get() == nullptr) return;
  // Repeated deletes leave the caret on the same index, which lets Continues join them into one
  // undo step.
  AsEdit(T_EditKind::Deleting, [&] { DeleteForwardNow(); });
}

void T_EditorState::DeleteForwardNow() {
  if (!selection_->IsActive()) {
    const T_CellRef ref = FindCellExact(selection_->BeginIndex(), selection_->BeginOffset());
    if (ref.valid) {
      // Taken before the erase, because Relayout rebuilds the cells and ref.cell can't be used
      // after it.
      const uint32_t index = IndexOf(ref.cell);
      EraseCell(ref);
      Relayout();
      CaretToIndex(index);
    }
  } else {
    parser_sym_ns::T_SymRange::Normalize(*selection_);
    T_CellRef start = FindCellExact(selection_->BeginIndex(), selection_->BeginOffset());
    T_CellRef end = FindCellExact(selection_->EndIndex(), selection_->EndOffset());
    if (SelectionCells(start, end)) {
      const uint32_t index = IndexOf(start.cell);
      // Only the last cell arrives here as an equal pair; passed to EraseCells it would give an
      // empty range and erase nothing.
      if (end.valid && start.cell == end.cell)
        EraseCell(start);
      else
        EraseCells(start, end);
      Relayout();
      CaretToIndex(index);
    }
    // Cleared even when no cell was found, so the selection is never left active.
    selection_->SetActive(false);
  }
  ScrollCaretIntoView();
}

void T_EditorState::Backspace() {
  AsEdit(T_EditKind::Deleting, [&] {
    if (selection_->IsActive()) {
      DeleteForward();
    } else if (selection_->BeginIndex() != 0 || selection_->BeginOffset() != 0) {
      MoveLeft();
      DeleteForward();
    }
    ScrollCaretIntoView();
  });
}

void T_EditorState::InsertChar(int32_t code) {
  if (content_.get() == nullptr) return;
  AsEdit(T_EditKind::Typing, [&] {
    // An active selection is removed first inside the same edit, so typing over it is one undo
    // step. The caret must be looked up after this, on the rebuilt cells.
    if (selection_->IsActive()) DeleteForward();
    const T_CellRef ref = FindCellExact(selection_->BeginIndex(), selection_->BeginOffset());
    const uint32_t index = ref.valid ? IndexOf(ref.cell) : 0;
    InsertCharAt(ref, code);
    Relayout();
    if (!ref.valid) {
      CaretToEnd();
    } else {
      // The new cell takes the caret's old index, so the caret is put there and then moved one
      // cell right, behind the new character.
      CaretToIndex(index);
      MoveRight();
    }
    ScrollCaretIntoView();
  });
}

void T_EditorState::EraseCells(T_CellRef start, T_CellRef end) {
  if (content_.get() == nullptr || !start.valid) return;
  int32_t ei = 0, eo = 0;
  // The end cell itself is not erased. Without one, the range runs through the last cell and its
  // whole span, so a protected piece of length 9 at offset 0 ends at 9.
  if (end.valid && end.cell != cells_.end()) {
    ei = end.cell->symbolIndex;
    eo = end.cell->offset;
  } else {
    const T_CharCell& last = *(cells_.end() - 1);
    ei = last.symbolIndex;
    eo = last.offset + CellSpan(last);
  }
  T_SymBlock::EraseRange(*content_, start.cell->symbolIndex, start.cell->offset, ei, eo);
}

void T_EditorState::EraseCell(T_CellRef ref) {
  if (content_.get() == nullptr || !ref.valid || ref.cell == cells_.end()) return;
  T_SymBlock::EraseChars(*content_, ref.cell->symbolIndex, ref.cell->offset, CellSpan(*ref.cell));
}

void T_EditorState::InsertCharAt(T_CellRef ref, int32_t code) {
  parser_sym_ns::T_SymbolPtr symbol;
  // Code 13 becomes an empty symbol of its own, not a text byte.
  if (code == 13) {
    symbol = parser_sym_ns::NewEmptySymbol();
  } else if (code >= 0 && code <= 255) {
    const char text[2] = {static_cast<char>(code), '\0'};
    symbol = parser_sym_ns::NewTextSymbol(text, 1);
  } else {
    // A character without a Windows-1252 byte is kept as a protected piece, never cut to a byte.
    const std::string piece = CodePointPiece(uint32_t(code));
    // A code that yields no piece inserts nothing.
    if (piece.empty()) return;
    symbol = parser_sym_ns::NewProtectedSymbol(piece.data(), uint32_t(piece.size()));
  }
  if (symbol) InsertSymbolAt(ref, std::move(symbol));
}

void T_EditorState::InsertSymbolAt(T_CellRef ref, parser_sym_ns::T_SymbolPtr symbol) {
  if (content_.get() == nullptr) return;
  // With no cell to insert in front of, the symbol is appended. The caller has to run Relayout
  // afterwards, since the cells still describe the old symbols.
  if (!ref.valid || ref.cell == cells_.end() || content_->Count() == 0) {
    content_->Append(std::move(symbol));
    return;
  }
  T_SymBlock::InsertSymbol(*content_, ref.cell->symbolIndex, ref.cell->offset, std::move(symbol));
}
