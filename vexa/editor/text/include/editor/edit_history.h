// edit_history.h — the editor's way back and forth: what the text was before each of the user's
// edits, and what it was before each undo.
//
// One edit is one undo step: a run of typed characters, a run of deletions with Backspace or
// Delete, a cut, a paste, a replacement of the selection or of the whole text, a moved marker or
// line break. A run goes on while each keystroke of it lands where the one before left the caret;
// any other edit, a caret moved elsewhere, an undo or a redo ends it. A step keeps a copy of the
// whole text as it was, and the caret and selection by cell index, so that it comes back at any
// wrapping width.
#ifndef VEXA_EDITOR_TEXT_EDITOR_EDIT_HISTORY_H
#define VEXA_EDITOR_TEXT_EDITOR_EDIT_HISTORY_H

#include <cstddef>
#include <cstdint>
#include <deque>

#include "symstream/sym_block.h"

/// The text and the selection at one moment. A cell index equal to the number of cells stands for
/// the position behind the last cell.
struct T_EditSnapshot {
  parser_sym_ns::T_SymBlockPtr content;
  bool active = false;   ///< a selection, from anchor to moving; else the caret at anchor
  uint32_t anchor = 0;
  uint32_t moving = 0;
};

/// What an edit does, for joining keystrokes into one step.
enum class T_EditKind { Typing, Deleting, Other };

/// The undo and redo steps of one editor, the latest last.
class T_EditHistory {
 public:
  /// Steps kept at most; the oldest goes first.
  static constexpr size_t kDepth = 200;

  /// Forgets every step: the text is a new one.
  void Clear();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  /// Whether an edit of the kind, made with the caret at the cell index and nothing selected,
  /// goes on with the open run (and so needs no step of its own).
  bool Continues(T_EditKind kind, uint32_t caret) const;
  /// A new step: the text before the edit. It opens a run of its kind that ended with the caret at
  /// the cell index; every redo step is forgotten.
  void Record(T_EditSnapshot before, T_EditKind kind, uint32_t caretAfter);
  /// The open run went on; its caret now stands at the cell index.
  void Extend(uint32_t caretAfter) { runCaret_ = caretAfter; }
  /// The next edit starts a step of its own.
  void EndRun() { runOpen_ = false; }

  /// The latest undo step, taken out (an empty snapshot when there is none); the run ends.
  T_EditSnapshot TakeUndo();
  /// The latest redo step, taken out (an empty snapshot when there is none); the run ends.
  T_EditSnapshot TakeRedo();
  /// The text an undo replaced, for a redo.
  void KeepForRedo(T_EditSnapshot snapshot);
  /// The text a redo replaced, for the next undo; the redo steps stay.
  void KeepForUndo(T_EditSnapshot snapshot);

 private:
  static void Keep(std::deque<T_EditSnapshot>& steps, T_EditSnapshot snapshot);

  std::deque<T_EditSnapshot> undo_;
  std::deque<T_EditSnapshot> redo_;
  bool runOpen_ = false;
  T_EditKind runKind_ = T_EditKind::Other;
  uint32_t runCaret_ = 0;
};

#endif  // VEXA_EDITOR_TEXT_EDITOR_EDIT_HISTORY_H
