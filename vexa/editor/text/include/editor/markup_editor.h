// markup_editor.h — the markup-preserving editor: an editor state that never loses a marker and
// never lets an edit key carry one away from its text.
//
// A marker of kind 1 opens a span, a marker of kind 2 with the same id closes it, a marker of kind
// 0 stands alone. Erasing a run of cells keeps every marker in it where the run was, in its order,
// so a span keeps whatever text of it is left; Backspace and Delete step over markers and take the
// character beyond them. A marker dragged to a new place pulls its pair together there as an empty
// span and pushes other spans out of its way, so that spans stay uncrossed and unnested. The
// editor registers its input listeners on the canvas; the listener it carries itself decides what
// a press, a hover or a context request over the text means.
#ifndef VEXA_EDITOR_TEXT_EDITOR_MARKUP_EDITOR_H
#define VEXA_EDITOR_TEXT_EDITOR_MARKUP_EDITOR_H

#include <cstdint>

#include "editor/editor_state.h"
#include "editor/listeners.h"

/// The markup-preserving editor.
class T_MarkupEditor : public T_EditorState {
 public:
  /// An editor on the canvas; the context listener (taken over) answers context requests.
  T_MarkupEditor(ogs_ns::Win32Canvas* canvas, Owned<ogs_ns::InputListener> context);
  /// Takes its six registrations off the canvas, then the state goes.
  ~T_MarkupEditor() override;

  /// The Delete key: the selection (its markers stay), or the character, line break or piece at
  /// the caret, markers in front of it stepped over; the caret stays where it was.
  void DeleteForward() override;
  /// The Backspace key: the selection (its markers stay), or the character, line break or piece
  /// before the caret, markers behind it stepped over; the caret goes to where that cell was.
  /// With nothing but markers before the caret, the caret steps in front of them.
  void Backspace() override;
  /// Erases the cells' symbols but keeps their markers where the run was, in their order.
  void EraseCells(T_CellRef start, T_CellRef end) override;
  void EraseCell(T_CellRef ref) override;

  /// Read-only: the listeners refuse edits and drags, and the pointer shows the arrow instead of
  /// the I-beam.
  void SetReadOnly(bool readOnly);

  /// Keeps clones of the markers shown by the cells from first up to end.
  void StashMarkers(T_CharCell* first, T_CharCell* end);
  /// Puts the kept markers back, in their order, at the symbol position (index, offset) of the
  /// text the erase left: where the erased run began.
  void RestoreMarkers(int32_t index, int32_t offset);
  /// The indices of the opening and closing marker with the id (the last of each; -1 when
  /// missing); true when both exist.
  bool FindPair(int32_t id, int32_t* open, int32_t* close) const;
  /// The pair of another span that encloses the marker at index; true when there is one.
  static bool FindEnclosing(const parser_sym_ns::T_SymBlockBase& block, int32_t index, int32_t* open,
                            int32_t* close);
  /// After the marker at index was moved: its pair pulled together there, other spans pushed away.
  void MarkerMoved(int32_t index);
  /// Moves the first complete span found between first and last (inclusive), emptied, to the
  /// start of the line.
  void EvictInnerPair(int32_t first, int32_t last);
  /// Puts every complete pair into opening-before-closing order and empties spans that another
  /// span opens inside, until spans neither cross nor nest.
  void RepairMarkerPairs();
  /// Moves the symbol of a cell to the target position (in front of the target cell, or behind
  /// it); with repair a moved marker of a pair is set right, with relayout the text is laid out
  /// and the caret put in front of the moved symbol.
  void MoveSymbol(T_CharCell* cell, T_CellRef target, bool repair, bool relayout);

  T_MarkupEditorListener& ownListener() { return listener_; }

 private:
  /// Whether the cell at the index shows a marker.
  bool IsMarkerCell(uint32_t index);
  /// MoveSymbol's work, inside its edit.
  void MoveSymbolNow(T_CharCell* cell, T_CellRef target, bool repair, bool relayout);
  /// Erases the selection, keeping its markers; the caret goes behind the markers that stood in
  /// front of the first erased character, so that what is typed next takes its place.
  void EraseSelection();

  T_MarkupEditorListener listener_;
  ogs_ns::RegistrationHolder registrations_[6];
  parser_sym_ns::T_SymBlockPtr stash_;
};

#endif  // VEXA_EDITOR_TEXT_EDITOR_MARKUP_EDITOR_H
