// caret.cpp — the caret and the selection as display positions: setting, moving and showing them,
// word selection, character offsets and scrolling into view.
//
// A stored position is always in front of a cell, except the one position behind the last cell,
// stored as (last column + 1, last line). While a selection is active its begin is the anchor and
// its end the moving end, where the caret is drawn.
#include <cstring>

#include "editor/editor_state.h"
#include "ogs/element_ops.h"

namespace {

// The selection's two ends as values (the range may be the state's own).
struct Ends {
  bool active;
  int32_t bi, bo, ei, eo;
};

// The range's "Index" carries a column and its "Offset" a line, so bi/bo are the begin's column
// and line and ei/eo the end's. The end pair has meaning while the range is active.
Ends Read(const parser_sym_ns::T_SymRangeBase& r) {
  return Ends{r.IsActive(), r.BeginIndex(), r.BeginOffset(), r.EndIndex(), r.EndOffset()};
}

// The characters a symbol counts for in character offsets: a text its own, a protected piece the
// one it stands for (whatever its bytes), markers and line breaks none. The search counts the
// same, so a match's offsets select exactly the match.
int32_t CharactersOf(const parser_sym_ns::T_Symbol* symbol) {
  switch (symbol->Type()) {
    case parser_sym_ns::SYM_TYPE_TEXT:
      return symbol->Length();
    case parser_sym_ns::SYM_TYPE_PROTECTED:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Turns the end pointer of a half-open run into a reference: cells_.end() has no cell to refer to,
// so LastCell() stands in for it.
T_CellRef T_EditorState::RefBehindOrAt(T_CharCell* cell) {
  if (cell == cells_.end()) return LastCell();
  return T_CellRef{cell, false, true};
}

// Arrow movement starts from here. With a selection that is the moving end, so the anchor stays
// where it is while the selection grows or shrinks.
void T_EditorState::CurrentPosition(int32_t* column, int32_t* line) const {
  if (selection_->IsActive()) {
    *column = selection_->EndIndex();
    *line = selection_->EndOffset();
  } else {
    *column = selection_->BeginIndex();
    *line = selection_->BeginOffset();
  }
}

// Translates a cell reference into a stored position, drops the selection and lets
// SetSelectionRange redraw. An invalid reference lands in front of the last cell, or at (0, 0)
// when there are no cells.
void T_EditorState::SetCaret(T_CellRef ref) {
  selection_->SetActive(false);
  int32_t column = 0, line = 0;
  if (ref.valid) {
    column = ref.cell->column;
    line = ref.cell->line;
    if (ref.after) {
      if (ref.cell == cells_.end() - 1) {
        column = ref.cell->column + 1;
      } else {
        // Behind one cell is in front of the next, so the next cell's own position is stored. This
        // can change the line as well as the column.
        column = (ref.cell + 1)->column;
        line = (ref.cell + 1)->line;
      }
    }
  } else if (cells_.count() != 0) {
    column = (cells_.end() - 1)->column;
    line = (cells_.end() - 1)->line;
  }
  selection_->SetBeginIndex(column);
  selection_->SetBeginOffset(line);
  SetSelectionRange(*selection_);
}

// Keeps the begin as anchor and moves the end to ref. Coming from a plain caret, the caret's
// position becomes the anchor. An invalid reference leaves the state as it was.
void T_EditorState::ExtendSelection(T_CellRef ref) {
  if (!ref.valid) return;
  selection_->SetActive(true);
  int32_t column = ref.cell->column, line = ref.cell->line;
  if (ref.after) {
    if (ref.cell == cells_.end() - 1) {
      column = ref.cell->column + 1;
    } else {
      column = (ref.cell + 1)->column;
      line = (ref.cell + 1)->line;
    }
  }
  selection_->SetEndIndex(column);
  selection_->SetEndOffset(line);
  SetSelectionRange(*selection_);
  // SetSelectionRange drops the caret figure for an active range, so the caret is drawn again
  // after it, at the moving end.
  ShowCaretFigure(ref);
}

// Brings flags, colours, caret figure and stored range into line with the given range. An inactive
// range is a caret at its begin.
void T_EditorState::SetSelectionRange(const parser_sym_ns::T_SymRangeBase& range) {
  const Ends ends = Read(range);
  if (!ends.active) {
    ClearSelectedFlags(cells_);
    RepaintChangedCells();
    ShowCaretFigure(FindCell(ends.bi, ends.bo));
    selection_->SetActive(false);
    selection_->SetBeginIndex(ends.bi);
    selection_->SetBeginOffset(ends.bo);
    return;
  }
  DropCaretFigure();
  T_CellRef a = FindCell(ends.bi, ends.bo);
  T_CellRef b = FindCell(ends.ei, ends.eo);
  // These are references to a and b, so the steps below move a or b itself. The first/last pair
  // further down is then worked out from the moved cells.
  T_CellRef& early = a.cell <= b.cell ? a : b;
  T_CellRef& late = a.cell <= b.cell ? b : a;
  // The late end is exclusive. Begin at cell 2 and end at cell 5 flags cells 2 to 4; both on cell
  // 2 would flag nothing, so the late end moves to 3 and cell 2 is flagged.
  if (early.cell == late.cell || late.after) {
    if (late.cell != cells_.end()) ++late.cell;
  } else if (early.after) {
    if (early.cell != cells_.end()) ++early.cell;
  }
  ClearSelectedFlags(cells_);
  if (a.valid && b.valid) {
    T_CellRef* first = a.cell <= b.cell ? &a : &b;
    T_CellRef* last = a.cell <= b.cell ? &b : &a;
    T_CharCell* end = last->cell;
    // A late end that was behind the last cell has already been moved to cells_.end() above; the
    // check keeps it from stepping beyond.
    if (last->after && end != cells_.end()) ++end;
    SetSelectedFlags(first->cell, end);
  }
  RepaintChangedCells();
  // The ends are stored as given, not in text order and not as moved above, so a selection made
  // backwards keeps its anchor behind its moving end.
  selection_->SetActive(true);
  selection_->SetBeginIndex(ends.bi);
  selection_->SetBeginOffset(ends.bo);
  selection_->SetEndIndex(ends.ei);
  selection_->SetEndOffset(ends.eo);
}

void T_EditorState::ShowSelection() { SetSelectionRange(*selection_); }

// Changes the stored range alone: flags, colours and caret figure stay until the next call that
// draws. Switching off leaves the caret at the moving end.
void T_EditorState::SetSelecting(bool selecting) {
  if (!selection_->IsActive() && selecting) {
    selection_->SetActive(true);
    // CurrentPosition reads the end as soon as the range is active, so the end must start at the
    // caret or the next move would begin from an old position.
    selection_->SetEndIndex(selection_->BeginIndex());
    selection_->SetEndOffset(selection_->BeginOffset());
  } else if (selection_->IsActive() && !selecting) {
    selection_->SetActive(false);
    selection_->SetBeginIndex(selection_->EndIndex());
    selection_->SetBeginOffset(selection_->EndOffset());
  }
}

void T_EditorState::MoveTo(T_CellRef ref) {
  if (selection_->IsActive())
    ExtendSelection(ref);
  else
    SetCaret(ref);
}

void T_EditorState::MoveLeft() {
  int32_t c = 0, l = 0;
  CurrentPosition(&c, &l);
  T_CellRef ref;
  if (c >= 1) {
    // From behind the last cell, say (5, 2) with that cell at column 4, this finds column 4, and
    // the caret goes in front of the last cell.
    ref = FindCellExact(c - 1, l);
  } else if (l > 0) {
    // In front of the last cell of the previous line: its line break, or what it wrapped after.
    ref = LastCellOfLine(l - 1);
    ref.after = false;
  } else {
    ref = FirstCell();
  }
  MoveTo(ref);
}

// Tries the next column, then the start of the next line, then the last cell, which is what
// remains when the caret is already at the end of the text.
void T_EditorState::MoveRight() {
  int32_t c = 0, l = 0;
  CurrentPosition(&c, &l);
  T_CellRef ref = FindCellExact(c + 1, l);
  if (!ref.valid) ref = FirstCellOfLine(l + 1);
  if (!ref.valid) ref = LastCell();
  MoveTo(ref);
}

// Keeps the column where the line above has it; otherwise it goes in front of that line's last
// cell. The column is read anew at each move: from column 9 through a line of 4 cells the caret
// goes on at column 3.
void T_EditorState::MoveUp() {
  int32_t c = 0, l = 0;
  CurrentPosition(&c, &l);
  if (l == 0) return;
  T_CellRef ref = FindCellExact(c, l - 1);
  if (!ref.valid) {
    ref = LastCellOfLine(l - 1);
    ref.after = false;
  }
  if (ref.valid) MoveTo(ref);
}

void T_EditorState::MoveDown() {
  int32_t c = 0, l = 0;
  CurrentPosition(&c, &l);
  T_CellRef ref = FindCellExact(c, l + 1);
  if (!ref.valid) {
    ref = LastCellOfLine(l + 1);
    ref.after = false;
  }
  // Without a valid cell on the line below, caret and selection stay as they are.
  if (ref.valid) MoveTo(ref);
}

void T_EditorState::CaretToStart() { SetCaret(FirstCell()); }
void T_EditorState::CaretToEnd() { SetCaret(LastCell()); }
// A line for which the lookup gives no valid cell ends in SetCaret's fallback, in front of the
// last cell.
void T_EditorState::CaretToLineStart(int32_t line) { SetCaret(FirstCellOfLine(line)); }
void T_EditorState::CaretToLineEnd(int32_t line) { SetCaret(LastCellOfLine(line)); }

bool T_EditorState::SelectNone() {
  if (selection_->IsActive()) {
    ClearSelectedFlags(cells_);
    RepaintChangedCells();
    selection_->SetActive(false);
  }
  return true;
}

bool T_EditorState::SelectAll() { return SelectOffsets(0, -1); }

// Works on a copy of the ends put in text order, so a selection made from the end to the start
// counts too.
bool T_EditorState::IsAllSelected() {
  if (!selection_->IsActive() || cells_.count() == 0) return false;
  Ends e = Read(*selection_);
  if (e.eo < e.bo || (e.eo == e.bo && e.ei < e.bi)) {
    std::swap(e.bi, e.ei);
    std::swap(e.bo, e.eo);
  }
  const T_CharCell& last = *(cells_.end() - 1);
  // The end must lie beyond the last cell's own position. With that cell at (4, 2), an end of (5,
  // 2) passes, while (4, 2) leaves the cell out.
  const bool behindLast = last.line < e.eo || (last.line == e.eo && last.column < e.ei);
  return e.bi == 0 && e.bo == 0 && behindLast;
}

// Offsets count characters as CharactersOf does. A count of 0 sets the caret, a negative one
// selects to the end of the cells. Returns false, with nothing changed, when there is no content
// or no place to start a selection.
bool T_EditorState::SelectOffsets(int32_t offset, int32_t count) {
  const int32_t n = content_.get() != nullptr ? content_->Count() : 0;
  if (n == 0 || cells_.count() == 0) return false;
  int32_t i = 0;
  // Uses up the offset symbol by symbol. For "ab", a marker, a piece and "cd", offset 3 becomes 1
  // after "ab", stays 1 after the marker, is 0 after the piece and stops at "cd" with 0 left.
  // Symbols that count 0 are passed over even when nothing is left of the offset.
  while (i < n && offset >= CharactersOf(content_->At(i))) {
    offset -= CharactersOf(content_->At(i));
    ++i;
  }
  T_CharCell* start = nullptr;
  if (i < n) {
    for (T_CharCell& cell : cells_) {
      // The second condition takes the first cell of a later symbol when symbol i has no cell at
      // or behind the offset.
      if ((cell.symbolIndex == i && cell.offset >= offset) || cell.symbolIndex > i) {
        start = &cell;
        break;
      }
    }
  }
  if (start == nullptr) {
    // An offset at or behind the last character can hold a caret but not begin a selection: with 5
    // characters, offset 5 succeeds for count 0 alone.
    if (count != 0) return false;
    SetCaret(LastCell());
    ScrollCaretIntoView();
    return true;
  }
  // This fixes the anchor; ExtendSelection then moves the other end away from it.
  SetCaret(T_CellRef{start, false, true});
  if (count != 0) {
    T_CharCell* reached = start;
    const T_CharCell* end = cells_.end();
    if (count < 0)
      reached = cells_.end();
    else
      for (int32_t k = 0; k < count && reached != end; ++k) ++reached;
    ExtendSelection(RefBehindOrAt(reached));
  }
  ScrollCaretIntoView();
  return true;
}

// Reports the end that comes first in the text, whichever one is moving, and -1 when no cell is
// found there.
int32_t T_EditorState::CaretOffset() {
  Ends e = Read(*selection_);
  if (e.active && (e.eo < e.bo || (e.eo == e.bo && e.ei < e.bi))) {
    e.bi = e.ei;
    e.bo = e.eo;
  }
  const T_CellRef ref = FindCell(e.bi, e.bo);
  if (!ref.valid) return -1;
  // The after flag is not counted: behind the last cell reports that cell's own offset.
  int32_t offset = 0;
  // For "abc", a line break and "de", the caret in front of "e" is in symbol 2 at offset 1: 3 + 0
  // + 1 = 4.
  for (int32_t i = 0; i < ref.cell->symbolIndex; ++i) offset += CharactersOf(content_->At(i));
  return offset + ref.cell->offset;
}

namespace {

bool IsDelimiter(const T_CharCell& cell, const char* delimiters) {
  // Character 0 is what marker cells carry, so a marker bounds a word like a delimiter.
  if (cell.character == 0) return true;
  // memchr compares single bytes: without this check a piece showing 0x2192 would be looked up as
  // 0x92.
  if (cell.character < 0 || cell.character > 255) return false;
  return std::memchr(delimiters, cell.character, std::strlen(delimiters)) != nullptr;
}

}  // namespace

// Walks back to the cell behind the nearest delimiter. Started on a delimiter, it gives the cell
// after it, which can be cells_.end(). There must be at least one cell, since begin and end would
// otherwise coincide and the walk would leave the array.
T_CharCell* T_EditorState::WordStart(T_CharCell* cell) const {
  for (T_CharCell* c = cell;; --c) {
    if (c == cells_.end()) continue;  // the end itself is no character: start looking before it
    if (IsDelimiter(*c, wordDelimiters_)) return c + 1;
    if (c == cells_.begin()) return c;
  }
}

// The result is exclusive: the delimiter itself, or cells_.end() when none follows.
T_CharCell* T_EditorState::WordEnd(T_CharCell* cell) const {
  T_CharCell* c = cell;
  while (c != cells_.end() && !IsDelimiter(*c, wordDelimiters_)) ++c;
  return c;
}

bool T_EditorState::SelectWord() {
  if (cells_.count() == 0) return false;
  if (selection_->IsActive())
    return SelectWordRange(FindCell(selection_->BeginIndex(), selection_->BeginOffset()),
                           FindCell(selection_->EndIndex(), selection_->EndOffset()));
  const T_CellRef at = FindCell(selection_->BeginIndex(), selection_->BeginOffset());
  T_CharCell* s = WordStart(at.cell);
  T_CharCell* e = WordEnd(at.cell);
  // WordStart gives the end when the last cell is a delimiter and the search began there; no word
  // starts behind it.
  if (s == cells_.end()) return false;
  SetCaret(T_CellRef{s, false, true});
  ExtendSelection(RefBehindOrAt(e));
  return true;
}

bool T_EditorState::SelectWordRange(T_CellRef a, T_CellRef b) {
  if (cells_.count() == 0) return false;
  T_CharCell* first = a.cell <= b.cell ? a.cell : b.cell;
  T_CharCell* last = a.cell <= b.cell ? b.cell : a.cell;
  // Looks at the cell in front of the range first. If that is a delimiter, WordStart comes
  // straight back to the range's own first cell; if not, the range widens to the start of the word
  // it belongs to.
  if (first != cells_.begin()) --first;
  if (last != cells_.end()) ++last;
  T_CharCell* s = WordStart(first);
  T_CharCell* e = WordEnd(last);
  if (s == cells_.end()) return false;
  SetCaret(T_CellRef{s, false, true});
  ExtendSelection(RefBehindOrAt(e));
  return true;
}

// Highlights a run of cells without touching the stored selection or the caret figure; the next
// SetSelectionRange replaces these flags. The later cell is left out unless its after flag is set.
void T_EditorState::MarkSelected(T_CellRef a, T_CellRef b) {
  ClearSelectedFlags(cells_);
  if (a.valid && b.valid) {
    const T_CellRef& early = a.cell <= b.cell ? a : b;
    const T_CellRef& late = a.cell <= b.cell ? b : a;
    T_CharCell* end = late.cell;
    if (late.after && end != cells_.end()) ++end;
    SetSelectedFlags(early.cell, end);
  }
  RepaintChangedCells();
}

void T_EditorState::UnmarkAll() {
  ClearSelectedFlags(cells_);
  RepaintChangedCells();
}

void T_EditorState::ScrollCaretIntoView() {
  ogs_ns::ElementEntry* figure = caretFigure_.get() != nullptr ? caretFigure_.get() : indicatorFigure_.get();
  if (figure == nullptr) return;
  const ogs_ns::Rect* bounds = ogs_ns::GetElementBounds(figure);
  if (bounds == nullptr) return;
  // The bounds belong to the figure, so a copy is widened; changing them in place would alter the
  // caret itself.
  Owned<ogs_ns::Rect> r = bounds->Clone();
  if (!r) return;
  r->AddLeft(-2);
  r->AddRight(2);
  // Leaves room for neighbouring lines: a pitch of 20 and a text height of 14 give -26 at the top
  // and 24 at the bottom.
  r->AddTop(-(2 * linePitch_ - textHeight_));
  r->AddBottom(linePitch_ + 4);
  canvas_->MakeVisible(*r);
}

void T_EditorState::ScrollPointIntoView(const ogs_ns::Point& point) {
  Owned<ogs_ns::Rect> r = ogs_ns::MakeRect(point.GetX() - 3, point.GetY() - 3, point.GetX() + 2, point.GetY() + 2);
  if (r) canvas_->MakeVisible(*r);
}

void T_EditorState::SaveSelection() {
  parser_sym_ns::T_SymRangePtr copy = selection_->Clone();
  // If the copy fails, the selection saved before stays.
  if (copy) savedSelection_ = std::move(copy);
}
