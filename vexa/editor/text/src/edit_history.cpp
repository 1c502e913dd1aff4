// edit_history.cpp — the undo and redo steps of one editor.
#include "editor/edit_history.h"

#include <utility>

// Keeps two bounded stacks of whole-text snapshots, newest at the back, plus the kind and caret of
// the open run, by which Continues tells whether the next edit may join the last step. Recording a
// step empties the redo stack, and taking one ends the run.
void T_EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  runOpen_ = false;
}

bool T_EditHistory::Continues(T_EditKind kind, uint32_t caret) const {
  return runOpen_ && kind != T_EditKind::Other && kind == runKind_ && caret == runCaret_;
}

void T_EditHistory::Record(T_EditSnapshot before, T_EditKind kind, uint32_t caretAfter) {
  Keep(undo_, std::move(before));
  redo_.clear();
  runOpen_ = true;
  runKind_ = kind;
  runCaret_ = caretAfter;
}

T_EditSnapshot T_EditHistory::TakeUndo() {
  runOpen_ = false;
  if (undo_.empty()) return T_EditSnapshot{};
  T_EditSnapshot step = std::move(undo_.back());
  undo_.pop_back();
  return step;
}

T_EditSnapshot T_EditHistory::TakeRedo() {
  runOpen_ = false;
  if (redo_.empty()) return T_EditSnapshot{};
  T_EditSnapshot step = std::move(redo_.back());
  redo_.pop_back();
  return step;
}

void T_EditHistory::KeepForRedo(T_EditSnapshot snapshot) { Keep(redo_, std::move(snapshot)); }

void T_EditHistory::KeepForUndo(T_EditSnapshot snapshot) { Keep(undo_, std::move(snapshot)); }

void T_EditHistory::Keep(std::deque<T_EditSnapshot>& steps, T_EditSnapshot snapshot) {
  // A snapshot without content is dropped, so neither stack holds an empty step; past kDepth the
  // oldest step goes first.
  if (!snapshot.content) return;
  steps.push_back(std::move(snapshot));
  while (steps.size() > kDepth) steps.pop_front();
}
