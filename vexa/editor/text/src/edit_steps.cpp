// edit_steps.cpp — the state's edits as undo steps: the step of one edit, undo and redo, and the
// replacement of the whole text as an edit.
//
// A step keeps a copy of the whole text: a text part is short, and a copy taken before the edit
// is the one thing that brings back every marker exactly where it stood, whatever the edit did to
// the pairs.
#include <utility>

#include "editor/editor_state.h"

T_EditorState::EditStep::EditStep(T_EditorState& state, T_EditKind kind) : state_(state), kind_(kind) {
  if (state_.editDepth_++ > 0 || state_.content_.get() == nullptr) return;
  outer_ = true;
  const parser_sym_ns::T_SymRangeBase& s = *state_.selection_;
  continues_ = !s.IsActive() && state_.history_.Continues(kind_, state_.IndexAt(s.BeginIndex(), s.BeginOffset()));
  if (!continues_) before_ = state_.Snapshot();
}

void T_EditorState::EditStep::Commit() {
  if (!outer_ || state_.content_.get() == nullptr) return;
  const parser_sym_ns::T_SymRangeBase& s = *state_.selection_;
  const uint32_t caret = state_.IndexAt(s.BeginIndex(), s.BeginOffset());
  if (continues_) {
    state_.history_.Extend(caret);
    return;
  }
  if (!before_.content || parser_sym_ns::T_SymBlock::Equals(before_.content.get(), state_.content_.get())) return;
  state_.history_.Record(std::move(before_), kind_, caret);
}

uint32_t T_EditorState::IndexAt(int32_t column, int32_t line) {
  const T_CellRef ref = FindCellExact(column, line);
  return ref.valid ? IndexOf(ref.cell) : cells_.count();
}

T_EditSnapshot T_EditorState::Snapshot() {
  T_EditSnapshot snapshot;
  snapshot.content = content_->Clone();
  if (!snapshot.content) throw OutOfMemoryError();
  snapshot.active = selection_->IsActive();
  snapshot.anchor = IndexAt(selection_->BeginIndex(), selection_->BeginOffset());
  snapshot.moving = snapshot.active ? IndexAt(selection_->EndIndex(), selection_->EndOffset()) : snapshot.anchor;
  return snapshot;
}

void T_EditorState::Restore(T_EditSnapshot snapshot) {
  DropIndicatorFigure();
  DropCaretFigure();
  content_ = std::move(snapshot.content);
  Relayout();
  CaretToIndex(snapshot.anchor);
  if (snapshot.active) ExtendSelection(snapshot.moving < cells_.count() ? CellRefAt(snapshot.moving) : LastCell());
  ScrollCaretIntoView();
}

bool T_EditorState::Undo() {
  if (content_.get() == nullptr || !history_.CanUndo()) return false;
  T_EditSnapshot now = Snapshot();
  Restore(history_.TakeUndo());
  history_.KeepForRedo(std::move(now));
  return true;
}

bool T_EditorState::Redo() {
  if (content_.get() == nullptr || !history_.CanRedo()) return false;
  T_EditSnapshot now = Snapshot();
  Restore(history_.TakeRedo());
  history_.KeepForUndo(std::move(now));
  return true;
}

void T_EditorState::ReplaceContent(parser_sym_ns::T_SymBlockPtr block) {
  if (!block || content_.get() == nullptr) return;
  AsEdit(T_EditKind::Other, [&] {
    if (parser_sym_ns::T_SymBlock::Equals(block.get(), content_.get())) return;
    DropIndicatorFigure();
    DropCaretFigure();
    content_ = std::move(block);
    Relayout();
  });
}
