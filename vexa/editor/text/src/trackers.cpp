// trackers.cpp — the mouse trackers: hover, text drag, item drag and marker drag.
//
// Cells are held by index between events: a key typed during a drag relayouts the text and moves
// the records, and a held pointer would then point at freed memory.
#include <cstdlib>

#include "editor/listeners.h"
#include "editor/layout_passes.h"
#include "editor/markup_editor.h"

namespace {

// Follows the mouse over the text and turns its gestures into indicators, selections and symbol
// moves. Each drag tracker notes the cell under the pointer in Pressed, updates the target in
// Dragged, and finishes in Released or undoes its display changes in PressCancelled. Cells are
// kept as T_HeldCell and looked up again in the editor at each use, so the lookup may fail and is
// tested. The item and marker trackers hand the final move to the editor's MoveSymbol.
const ogs_ns::Point* PositionOf(ogs_ns::Event* event) { return event != nullptr ? event->GetPosition() : nullptr; }

T_CellRef HitAt(T_EditorState& editor, ogs_ns::Event* event) {
  const ogs_ns::Point* p = PositionOf(event);
  // With no position or no content the result is an invalid cell, so callers need only one test.
  if (p == nullptr || editor.content() == nullptr) return T_CellRef{editor.cells().end(), false, false};
  return editor.HitTest(*p, editor.cells().end());
}

void ShowCursor(T_EditorState& editor, Owned<ogs_ns::Cursor>& cursor) {
  // Gives the canvas a clone, so the editor keeps its own cursor for the next time; an empty one
  // leaves the shown cursor unchanged.
  if (cursor) editor.canvas()->SetCursor(cursor->Clone());
}

// Does nothing when the cell can't be found any more or has no entry.
void SetEntryVisible(T_EditorState& editor, const T_HeldCell& held, bool visible) {
  const T_CellRef ref = held.Get(editor);
  if (ref.valid && ref.cell->object.get() != nullptr) ref.cell->object->SetVisible(visible);
}

void ScrollTo(T_EditorState& editor, ogs_ns::Event* event) {
  if (const ogs_ns::Point* p = PositionOf(event)) editor.ScrollPointIntoView(*p);
}

}  // namespace

// -----------------------------------------------------------------------------------------------
// Hover
// -----------------------------------------------------------------------------------------------

bool T_HoverTracker::HoverEntered(ogs_ns::Event* event) {
  // Shows without comparing: HoverExited drops the indicator but leaves hover_ set, so coming back
  // to the same cell must draw it again.
  hover_ = T_HeldCell::Of(*editor_, HitAt(*editor_, event));
  Show();
  return true;
}

void T_HoverTracker::HoverMoved(ogs_ns::Event* event) {
  const T_HeldCell now = T_HeldCell::Of(*editor_, HitAt(*editor_, event));
  // Moves within one cell redraw nothing.
  if (now == hover_) return;
  hover_ = now;
  Show();
}

void T_HoverTracker::HoverExited(ogs_ns::Event*) {
  editor_->DropIndicatorFigure();
  ShowCursor(*editor_, editor_->pointerCursor());
}

void T_HoverTracker::Show() {
  const T_CellRef ref = hover_.Get(*editor_);
  if (!ref.valid) {
    editor_->DropIndicatorFigure();
    ShowCursor(*editor_, editor_->pointerCursor());
    return;
  }
  int32_t type = editor_->SymbolTypeAt(ref);
  if (type == parser_sym_ns::SYM_TYPE_PROTECTED) type = parser_sym_ns::SYM_TYPE_TEXT;  // a character of the text
  const bool text = type == parser_sym_ns::SYM_TYPE_TEXT;
  // A read-only editor gets the plain hover mark on every symbol, since nothing there can be
  // dragged, and its cursor is left alone.
  editor_->ShowIndicator(ref, text || editor_->readOnly() ? FIGURE_HOVER_MARK : FIGURE_CELL_FRAME);
  if (!editor_->readOnly()) ShowCursor(*editor_, text ? editor_->textCursor() : editor_->extraCursor());
}

// -----------------------------------------------------------------------------------------------
// Text drag
// -----------------------------------------------------------------------------------------------

bool T_TextDragTracker::Pressed(ogs_ns::Event* event) {
  const ogs_ns::Point* p = PositionOf(event);
  // Also serves as the flag that selecting has not started; without a position the first drag
  // event selects at once.
  pressPoint_ = p != nullptr ? p->Clone() : Owned<ogs_ns::Point>();
  anchor_ = movingEnd_ = T_HeldCell::Of(*editor_, HitAt(*editor_, event));
  // Taken after the press has already set the caret, so cancelling returns to that caret and not
  // to the selection before the press.
  savedSelection_ = editor_->selection().Clone();
  return true;
}

void T_TextDragTracker::Dragged(ogs_ns::Event* event) {
  const ogs_ns::Point* p = PositionOf(event);
  if (p == nullptr) return;
  // Pressed at x = 100, a drag to 105 does nothing and one to 106 starts. The point is then
  // dropped, so coming back within 5 pixels goes on selecting.
  if (pressPoint_) {
    // Only a sideways move of more than 5 pixels starts selecting.
    if (std::abs(p->GetX() - pressPoint_->GetX()) <= 5) return;
    pressPoint_.Reset();
  }
  const T_CellRef end = HitAt(*editor_, event);
  movingEnd_ = T_HeldCell::Of(*editor_, end);
  // Off every cell, the selection collapses to where the drag began.
  if (!end.valid)
    editor_->SetCaret(anchor_.Get(*editor_));
  else
    editor_->ExtendSelection(end);
  editor_->ScrollPointIntoView(*p);
}

// The selection made by the drag stands; only the copy kept for cancelling goes.
void T_TextDragTracker::Released(ogs_ns::Event*) { savedSelection_.Reset(); }

void T_TextDragTracker::PressCancelled(ogs_ns::Event*) {
  if (savedSelection_) editor_->SetSelectionRange(*savedSelection_);
  savedSelection_.Reset();
}

// -----------------------------------------------------------------------------------------------
// Item drag (line breaks and standalone markers)
// -----------------------------------------------------------------------------------------------

bool T_ItemDragTracker::Pressed(ogs_ns::Event* event) {
  if (editor_->readOnly()) return false;
  // Both start as the same cell, so a release without a drag gives MoveSymbol the dragged cell as
  // its own target.
  dragged_ = drop_ = T_HeldCell::Of(*editor_, HitAt(*editor_, event));
  // Hidden for the length of the drag, with the frame shown in its place; both ways of ending must
  // make it visible again.
  SetEntryVisible(*editor_, dragged_, false);
  editor_->DropCaretFigure();
  editor_->ShowIndicator(dragged_.Get(*editor_), FIGURE_CELL_FRAME);
  ShowCursor(*editor_, editor_->extraCursor());
  return true;
}

void T_ItemDragTracker::Dragged(ogs_ns::Event* event) {
  const T_CellRef ref = HitAt(*editor_, event);
  const T_HeldCell now = T_HeldCell::Of(*editor_, ref);
  if (!(now == drop_)) {
    // Leaving the text stores an invalid target, and a release there moves nothing.
    drop_ = now;
    if (!ref.valid)
      editor_->DropIndicatorFigure();
    else
      editor_->ShowIndicator(ref, FIGURE_DROP_POSITION);
  }
  ScrollTo(*editor_, event);
}

void T_ItemDragTracker::Released(ogs_ns::Event*) {
  // Must come before MoveSymbol, whose new layout may put another cell at the held index.
  SetEntryVisible(*editor_, dragged_, true);
  const T_CellRef dragged = dragged_.Get(*editor_);
  const T_CellRef drop = drop_.Get(*editor_);
  if (dragged.valid && drop.valid) editor_->MoveSymbol(dragged.cell, drop, true, true);
  editor_->DropIndicatorFigure();
  // Draws the caret again, which Pressed took away.
  editor_->ShowSelection();
}

void T_ItemDragTracker::PressCancelled(ogs_ns::Event*) {
  SetEntryVisible(*editor_, dragged_, true);
  editor_->DropIndicatorFigure();
  editor_->ShowSelection();
}

// -----------------------------------------------------------------------------------------------
// Marker drag (one marker of a pair)
// -----------------------------------------------------------------------------------------------

bool T_MarkerDragTracker::Pressed(ogs_ns::Event* event) {
  if (editor_->readOnly()) return false;
  const T_CellRef ref = HitAt(*editor_, event);
  pressed_ = drop_ = T_HeldCell::Of(*editor_, ref);
  SetEntryVisible(*editor_, pressed_, false);
  editor_->DropCaretFigure();
  const parser_sym_ns::T_Symbol* symbol = editor_->SymbolAt(ref);
  if (symbol != nullptr && symbol->Type() == parser_sym_ns::SYM_TYPE_MARKUP) {
    markerId_ = MarkerIdOf(symbol);
    markerKind_ = symbol->Kind();
  } else {
    markerId_ = 0;
    markerKind_ = -1;
  }
  // Sets an index to -1 for a marker that is missing, so its result need not be tested here.
  editor_->FindPair(markerId_, &openIndex_, &closeIndex_);
  const int32_t partnerIndex = markerKind_ == parser_sym_ns::SYM_KIND_OPEN ? closeIndex_ : openIndex_;
  const parser_sym_ns::T_Symbol* partner = partnerIndex >= 0 ? editor_->content()->At(partnerIndex) : nullptr;
  // Without a partner an empty reference is held.
  partner_ = T_HeldCell::Of(*editor_, partner != nullptr ? editor_->FirstCellOfSymbol(partner) : T_CellRef{});
  ShowCursor(*editor_, editor_->extraCursor());
  return true;
}

void T_MarkerDragTracker::Dragged(ogs_ns::Event* event) {
  const T_CellRef ref = HitAt(*editor_, event);
  const T_HeldCell now = T_HeldCell::Of(*editor_, ref);
  if (!(now == drop_)) {
    drop_ = now;
    if (ref.valid) {
      const int32_t at = ref.cell->symbolIndex;
      // With the pair at symbols 3 and 8, dragging the closing marker over 5 marks the span from
      // its partner; over 2 it would cross the opening one, so only the drop position is shown.
      const bool inOrder = markerKind_ == parser_sym_ns::SYM_KIND_OPEN ? at < closeIndex_ : at > openIndex_;
      if (inOrder) {
        // The span the pair would enclose.
        editor_->MarkSelected(partner_.Get(*editor_), ref);
      } else {
        // Clears the span marked while the pointer was still on the right side of the partner.
        editor_->UnmarkAll();
        editor_->ShowIndicator(ref, FIGURE_DROP_POSITION);
      }
    } else {
      editor_->DropIndicatorFigure();
      editor_->UnmarkAll();
      editor_->DropCaretFigure();
    }
  }
  ScrollTo(*editor_, event);
}

void T_MarkerDragTracker::Released(ogs_ns::Event*) {
  SetEntryVisible(*editor_, pressed_, true);
  const T_CellRef pressed = pressed_.Get(*editor_);
  const T_CellRef drop = drop_.Get(*editor_);
  // Asks for repair, so a marker dropped beyond its partner leaves an empty span at the drop, and
  // spans that would overlap are moved apart.
  if (pressed.valid && drop.valid) editor_->MoveSymbol(pressed.cell, drop, true, true);
  editor_->UnmarkAll();
  editor_->DropIndicatorFigure();
  editor_->ShowSelection();
}

void T_MarkerDragTracker::PressCancelled(ogs_ns::Event*) {
  SetEntryVisible(*editor_, pressed_, true);
  editor_->UnmarkAll();
  editor_->DropIndicatorFigure();
  // Goes back to the selection that PressTarget saved before it moved the caret, where a cancelled
  // item drag keeps the new caret.
  if (editor_->savedSelection() != nullptr) editor_->SetSelectionRange(*editor_->savedSelection());
}
