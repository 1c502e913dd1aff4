// markup_editor.cpp — the markup-preserving editor: erasing that keeps markers, the edit keys that
// step over them, the marker pair rules, and moving a symbol.
//
// Only complete pairs (an opening and a closing marker with one id) are ever moved by the rules;
// an incomplete pair stays where it is. An erase keeps every marker in its place and order, so it
// needs no repair: a line read from a page keeps the markers it was read with.
#include "editor/markup_editor.h"

#include <algorithm>
#include <utility>

#include "editor/layout_passes.h"

namespace {

using parser_sym_ns::SYM_KIND_CLOSE;
using parser_sym_ns::SYM_KIND_OPEN;
using parser_sym_ns::SYM_TYPE_MARKUP;
using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_Symbol;

// The kind of the marker at index, or -1 for any other symbol.
int32_t MarkerKindAt(const T_SymBlockBase& block, int32_t index) {
  const T_Symbol* s = block.At(index);
  return s != nullptr && s->Type() == SYM_TYPE_MARKUP ? s->Kind() : -1;
}

bool IsPairMarker(int32_t kind) { return kind == SYM_KIND_OPEN || kind == SYM_KIND_CLOSE; }

// Moves the symbol at from to index to (the index it stands at afterwards).
void MoveSymbolTo(T_SymBlockBase& block, int32_t from, int32_t to) {
  parser_sym_ns::T_SymbolPtr symbol = block.Take(from);
  block.Insert(to, std::move(symbol));
}

}  // namespace

T_MarkupEditor::T_MarkupEditor(ogs_ns::Win32Canvas* canvas, Owned<ogs_ns::InputListener> context)
    : T_EditorState(canvas), listener_(this, std::move(context)) {
  registrations_[0] = canvas->AddMouseListener();
  registrations_[1] = canvas->AddKeyListener();
  registrations_[2] = canvas->AddKeyListener();
  registrations_[3] = canvas->AddMouseListener();
  registrations_[4] = canvas->AddFocusListener();
  registrations_[5] = canvas->AddFocusListener();
  for (const ogs_ns::RegistrationHolder& r : registrations_)
    if (r.get() == nullptr) throw OutOfMemoryError();
  registrations_[0]->SetListener(Owned<ogs_ns::InputListener>(&listener_));
  registrations_[1]->SetListener(GetCursorKeyListener(*this));
  registrations_[4]->SetListener(GetViewChangeListener(*this));
  registrations_[5]->SetListener(GetFocusListener(*this));
  registrations_[2]->SetListener(GetTypingListener(*this));
  registrations_[3]->SetListener(GetDoubleClickListener(*this));
  SetReadOnly(false);
}

T_MarkupEditor::~T_MarkupEditor() {
  stash_.Reset();
  for (int i = 5; i >= 0; --i) registrations_[i].Reset();
}

void T_MarkupEditor::SetReadOnly(bool readOnly) {
  listener_.readOnly = readOnly;
  setReadOnly(readOnly);
  pointerCursor() = readOnly ? ogs_ns::MakeDefaultCursor(canvas()) : ogs_ns::MakeTextCursor(canvas());
}

bool T_MarkupEditor::IsMarkerCell(uint32_t index) {
  const T_CellRef ref = CellRefAt(index);
  return ref.valid && SymbolTypeAt(ref) == SYM_TYPE_MARKUP;
}

void T_MarkupEditor::DeleteForward() {
  if (content() == nullptr) return;
  AsEdit(T_EditKind::Deleting, [&] {
    if (selection().IsActive()) {
      EraseSelection();
    } else {
      const uint32_t at = IndexAt(selection().BeginIndex(), selection().BeginOffset());
      uint32_t k = at;
      while (k < cells().count() && IsMarkerCell(k)) ++k;
      if (k < cells().count()) {
        EraseCell(CellRefAt(k));
        Relayout();
        CaretToIndex(at);
      }
    }
    ScrollCaretIntoView();
  });
}

void T_MarkupEditor::Backspace() {
  if (content() == nullptr) return;
  AsEdit(T_EditKind::Deleting, [&] {
    if (selection().IsActive()) {
      EraseSelection();
    } else {
      const uint32_t at = IndexAt(selection().BeginIndex(), selection().BeginOffset());
      uint32_t k = at;
      while (k > 0 && IsMarkerCell(k - 1)) --k;
      if (k > 0) {
        EraseCell(CellRefAt(k - 1));
        Relayout();
        CaretToIndex(k - 1);
      } else if (k != at) {
        CaretToIndex(k);
      }
    }
    ScrollCaretIntoView();
  });
}

void T_MarkupEditor::EraseSelection() {
  parser_sym_ns::T_SymRange::Normalize(selection());
  T_CellRef start = FindCellExact(selection().BeginIndex(), selection().BeginOffset());
  T_CellRef end = FindCellExact(selection().EndIndex(), selection().EndOffset());
  if (SelectionCells(start, end)) {
    const bool one = end.valid && start.cell == end.cell;
    T_CharCell* stop = one ? start.cell + 1 : end.valid ? end.cell : cells().end();
    const uint32_t index = IndexOf(start.cell);
    uint32_t lead = 0;
    for (T_CharCell* c = start.cell; c < stop && IsMarkerCell(IndexOf(c)); ++c) ++lead;
    if (one)
      EraseCell(start);
    else
      EraseCells(start, end);
    Relayout();
    CaretToIndex(index + lead);
  }
  selection().SetActive(false);
}

void T_MarkupEditor::EraseCells(T_CellRef start, T_CellRef end) {
  if (!start.valid || start.cell == cells().end()) return;
  StashMarkers(start.cell, end.valid ? end.cell : cells().end());
  const int32_t index = start.cell->symbolIndex, offset = start.cell->offset;
  T_EditorState::EraseCells(start, end);
  RestoreMarkers(index, offset);
}

void T_MarkupEditor::EraseCell(T_CellRef ref) {
  if (!ref.valid || ref.cell == cells().end()) return;
  StashMarkers(ref.cell, ref.cell + 1);
  const int32_t index = ref.cell->symbolIndex, offset = ref.cell->offset;
  T_EditorState::EraseCell(ref);
  RestoreMarkers(index, offset);
}

void T_MarkupEditor::StashMarkers(T_CharCell* first, T_CharCell* end) {
  stash_ = T_SymBlock::Create();
  if (content() == nullptr) return;
  for (T_CharCell* cell = first; cell < end; ++cell) {
    const T_Symbol* symbol = content()->At(cell->symbolIndex);
    if (symbol == nullptr || symbol->Type() != SYM_TYPE_MARKUP) continue;
    parser_sym_ns::T_SymbolPtr copy = symbol->Clone();
    if (!copy) throw OutOfMemoryError();  // a marker must never be lost
    stash_->Append(std::move(copy));
  }
}

void T_MarkupEditor::RestoreMarkers(int32_t index, int32_t offset) {
  if (!stash_) return;
  T_SymBlockBase* block = content();
  if (block != nullptr && stash_->Count() > 0) {
    // Where the run began: inside a text that kept its head, the text is split there; at its end
    // or in front of any other symbol the markers go between the symbols, leaving no empty text.
    int32_t at = std::clamp(index, 0, block->Count());
    const T_Symbol* there = block->At(at);
    if (there != nullptr && there->Type() == parser_sym_ns::SYM_TYPE_TEXT && offset > 0) {
      if (offset < there->Length()) T_SymBlock::SplitTextSymbol(*block, at, offset);
      ++at;
    }
    for (int32_t i = 0; i < stash_->Count(); ++i) {
      parser_sym_ns::T_SymbolPtr copy = stash_->At(i)->Clone();
      if (!copy) throw OutOfMemoryError();  // a marker must never be lost
      block->Insert(at + i, std::move(copy));
    }
  }
  stash_.Reset();
}

bool T_MarkupEditor::FindPair(int32_t id, int32_t* open, int32_t* close) const {
  *open = -1;
  *close = -1;
  if (content() == nullptr) return false;
  const int32_t n = content()->Count();
  for (int32_t i = 0; i < n; ++i) {
    const T_Symbol* s = content()->At(i);
    if (s->Type() != SYM_TYPE_MARKUP || MarkerIdOf(s) != id) continue;
    if (s->Kind() == SYM_KIND_OPEN) *open = i;
    if (s->Kind() == SYM_KIND_CLOSE) *close = i;
  }
  return *open >= 0 && *close >= 0;
}

bool T_MarkupEditor::FindEnclosing(const T_SymBlockBase& block, int32_t index, int32_t* open, int32_t* close) {
  *open = -1;
  *close = -1;
  const T_Symbol* at = block.At(index);
  if (at == nullptr || at->Type() != SYM_TYPE_MARKUP) return false;
  const int32_t id0 = MarkerIdOf(at);
  const int32_t n = block.Count();
  for (int32_t i = 0; i < n; ++i) {
    const T_Symbol* s = block.At(i);
    if (s->Type() != SYM_TYPE_MARKUP || !IsPairMarker(s->Kind()) || MarkerIdOf(s) == id0) continue;
    if (s->Kind() == SYM_KIND_OPEN) {
      if (i > index) return false;
      *open = i;
    } else {
      if (i < index) {
        *open = -1;
      } else {
        *close = i;
        return *open >= 0;
      }
    }
  }
  return false;
}

void T_MarkupEditor::MarkerMoved(int32_t index) {
  T_SymBlockBase* block = content();
  if (block == nullptr || MarkerKindAt(*block, index) < 0) return;
  int32_t open = -1, close = -1;
  if (!FindPair(MarkerIdOf(block->At(index)), &open, &close)) return;
  if (close < open) {
    // The pair crossed itself: it becomes an empty span where the marker was dropped.
    block->Swap(open, close);
    std::swap(open, close);
    if (index == open) {
      MoveSymbolTo(*block, close, index + 1);
      close = index + 1;
    } else if (index == close) {
      MoveSymbolTo(*block, open, index - 1);
      open = index - 1;
    }
  }
  int32_t otherOpen = -1, otherClose = -1;
  if (FindEnclosing(*block, open, &otherOpen, &otherClose)) {
    // The other span ends just before this one.
    MoveSymbolTo(*block, otherClose, open);
  } else if (FindEnclosing(*block, close, &otherOpen, &otherClose)) {
    // The other span begins just after this one.
    MoveSymbolTo(*block, otherOpen, close);
  } else {
    EvictInnerPair(open + 1, close - 1);
  }
  RepairMarkerPairs();
}

void T_MarkupEditor::EvictInnerPair(int32_t first, int32_t last) {
  T_SymBlockBase* block = content();
  if (block == nullptr || first > last) return;
  int32_t found = -1;
  for (int32_t kind : {int32_t(SYM_KIND_OPEN), int32_t(SYM_KIND_CLOSE)}) {
    for (int32_t i = first; i <= last && found < 0; ++i)
      if (MarkerKindAt(*block, i) == kind) found = i;
    if (found >= 0) break;
  }
  if (found < 0) return;
  int32_t open = -1, close = -1;
  if (!FindPair(MarkerIdOf(block->At(found)), &open, &close)) return;
  // The inner span moves, emptied, to the start of the line.
  MoveSymbolTo(*block, close, 0);
  if (open < close) ++open;
  MoveSymbolTo(*block, open, 0);
}

void T_MarkupEditor::RepairMarkerPairs() {
  T_SymBlockBase* block = content();
  if (block == nullptr) return;
  const int32_t n = block->Count();
  // Opening before closing in every complete pair.
  for (int32_t i = 0; i < n; ++i) {
    if (MarkerKindAt(*block, i) != SYM_KIND_OPEN) continue;
    int32_t open = -1, close = -1;
    if (FindPair(MarkerIdOf(block->At(i)), &open, &close) && close < open) block->Swap(open, close);
  }
  // No span opens inside another: such an outer span is emptied. Each round empties a span, so
  // the rounds are bounded by the number of symbols.
  int32_t rounds = n + 1;
  for (int32_t i = 0; i < n && rounds > 0;) {
    if (MarkerKindAt(*block, i) != SYM_KIND_OPEN) {
      ++i;
      continue;
    }
    int32_t j = -1, k = -1;
    for (int32_t m = i + 1; m < n && (j < 0 || k < 0); ++m) {
      const int32_t kind = MarkerKindAt(*block, m);
      if (kind == SYM_KIND_OPEN && j < 0) j = m;
      if (kind == SYM_KIND_CLOSE && k < 0) k = m;
    }
    if (j < 0) break;
    int32_t open = -1, close = -1;
    const bool complete = FindPair(MarkerIdOf(block->At(i)), &open, &close) && open == i;
    if ((k < 0 || j < k) && complete && close > i + 1) {
      MoveSymbolTo(*block, close, i + 1);
      --rounds;
      i = 1;  // and scan again
      continue;
    }
    ++i;
  }
}

void T_MarkupEditor::MoveSymbol(T_CharCell* cell, T_CellRef target, bool repair, bool relayout) {
  T_SymBlockBase* block = content();
  if (block == nullptr || cell == nullptr || !target.valid) return;
  if (target.cell == cell && !target.after) return;
  AsEdit(T_EditKind::Other, [&] { MoveSymbolNow(cell, target, repair, relayout); });
}

void T_MarkupEditor::MoveSymbolNow(T_CharCell* cell, T_CellRef target, bool repair, bool relayout) {
  T_SymBlockBase* block = content();
  int32_t s = cell->symbolIndex;
  const T_Symbol* moved = block->At(s);
  if (moved == nullptr) return;
  int32_t ti = target.cell->symbolIndex, to = target.cell->offset;
  if (target.after) {
    if (target.cell == cells().end() - 1) {
      ti = target.cell->symbolIndex + 1;
      to = 0;
    } else {
      ti = (target.cell + 1)->symbolIndex;
      to = (target.cell + 1)->offset;
    }
  }
  if (to > 0) {
    T_SymBlock::SplitTextSymbol(*block, ti, to);
    if (ti < s) ++s;
    ++ti;
  }
  int32_t n = 0;
  if (ti < s) {
    MoveSymbolTo(*block, s, ti);
    n = ti;
  } else {
    MoveSymbolTo(*block, s, ti - 1);
    n = ti - 1;
  }
  if (repair && IsPairMarker(MarkerKindAt(*block, n))) MarkerMoved(n);
  if (relayout) {
    Relayout();
    SetCaret(FirstCellOfSymbol(moved));
  }
}
