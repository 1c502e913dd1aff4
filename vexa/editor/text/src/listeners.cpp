// listeners.cpp — the keyboard, focus, view and double-click listeners, the markup editor's own
// listener and the getters of the listener family.
#include "editor/listeners.h"

#include "editor/markup_editor.h"
#include "ogs/modifiers.h"

namespace {

// Turns canvas events into calls on the editor: typed keys into edits, cursor keys into caret
// moves, focus and resize events into redrawing. For the mouse, T_MarkupEditorListener sets the
// caret on a press and then picks, by the type of the symbol hit, the tracker that follows the
// drag. The getters make each listener once, keep it in a slot of the editor and give out further
// holds, so a tracker's fields outlive a single gesture. A handler returns false for an event that
// it leaves alone.
bool IsKeyUp(ogs_ns::Event* event) {
  const ogs_ns::Modifiers* m = event != nullptr ? event->GetModifiers() : nullptr;
  return m != nullptr && m->IsKeyUp();
}

bool IsShift(ogs_ns::Event* event) {
  const ogs_ns::Modifiers* m = event != nullptr ? event->GetModifiers() : nullptr;
  return m != nullptr && m->IsShift();
}

// A missing event gives 0, which the typing listener turns away along with the other control
// characters.
int32_t CodeOf(ogs_ns::Event* event) { return event != nullptr ? event->GetCode() : 0; }

// The control character Ctrl+Y types.
constexpr int32_t kCtrlY = 25;

// The editor's listener of one kind, made on first use; a new hold of it.
template <class Listener, class Editor>
Owned<ogs_ns::InputListener> Get(Editor& editor, T_EditorState::ListenerSlot slot) {
  // A filled slot is returned whatever type the caller names, so each slot must be used with one
  // listener type only.
  Owned<ogs_ns::InputListener>& held = editor.listener(slot);
  if (!held) held = Owned<ogs_ns::InputListener>(DefaultAllocator->New<Listener>(&editor));
  return held->Clone();
}

}  // namespace

Owned<ogs_ns::InputListener> GetTypingListener(T_EditorState& e) {
  return Get<T_TypingListener>(e, T_EditorState::TYPING_LISTENER);
}
Owned<ogs_ns::InputListener> GetCursorKeyListener(T_EditorState& e) {
  return Get<T_CursorKeyListener>(e, T_EditorState::CURSOR_KEY_LISTENER);
}
Owned<ogs_ns::InputListener> GetFocusListener(T_EditorState& e) {
  return Get<T_FocusListener>(e, T_EditorState::FOCUS_LISTENER);
}
Owned<ogs_ns::InputListener> GetViewChangeListener(T_EditorState& e) {
  return Get<T_ViewChangeListener>(e, T_EditorState::VIEW_CHANGE_LISTENER);
}
Owned<ogs_ns::InputListener> GetDoubleClickListener(T_EditorState& e) {
  return Get<T_DoubleClickListener>(e, T_EditorState::DOUBLE_CLICK_LISTENER);
}
Owned<ogs_ns::InputListener> GetHoverTracker(T_EditorState& e) {
  return Get<T_HoverTracker>(e, T_EditorState::HOVER_TRACKER);
}
Owned<ogs_ns::InputListener> GetTextDragTracker(T_EditorState& e) {
  return Get<T_TextDragTracker>(e, T_EditorState::TEXT_DRAG_TRACKER);
}
// Takes the markup editor, not its base, because the tracker ends in MoveSymbol, which belongs to
// that class.
Owned<ogs_ns::InputListener> GetItemDragTracker(T_MarkupEditor& e) {
  return Get<T_ItemDragTracker>(e, T_EditorState::ITEM_DRAG_TRACKER);
}
Owned<ogs_ns::InputListener> GetMarkerDragTracker(T_MarkupEditor& e) {
  return Get<T_MarkerDragTracker>(e, T_EditorState::MARKER_DRAG_TRACKER);
}

// -----------------------------------------------------------------------------------------------
// Keys, focus, view, double click
// -----------------------------------------------------------------------------------------------

bool T_TypingListener::KeyPressed(ogs_ns::Event* event) {
  // A read-only editor refuses the redo key here as well, not just typing.
  if (IsKeyUp(event) || editor_->readOnly()) return false;
  const int32_t code = CodeOf(event);
  // Must come before the filters below, which turn away codes outside 0 to 65535 and nearly all
  // control characters.
  if (code == ogs_ns::KEY_BACKSPACE || code == ogs_ns::KEY_DELETE) {
    editor_->DropIndicatorFigure();
    // Any other handled key ends a half-typed surrogate pair, so a later low half can't join a
    // stale high one.
    highSurrogate_ = 0;
    if (code == ogs_ns::KEY_BACKSPACE)
      editor_->Backspace();
    else
      editor_->DeleteForward();
    return true;
  }
  // Ctrl+Y makes the latest undone edit again (Ctrl+Z, the undo, is the window's command);
  // nothing to redo leaves the key to other bindings.
  if (code == kCtrlY) {
    highSurrogate_ = 0;
    return editor_->Redo();
  }
  // Keys are no characters; control characters other than Tab and Enter put nothing into a
  // translation and stay for other bindings (Escape, Ctrl with a letter).
  if (code > 65535 || code < 0) return false;
  if (code < 32 && code != 9 && code != 13) return false;
  // Reached only by keys that will be handled; a refused key leaves the indicator as it was.
  editor_->DropIndicatorFigure();
  // A character beyond 0xFFFF arrives as two key events. The high half is only kept, and the text
  // changes when the low half follows.
  if (code >= 0xD800 && code <= 0xDBFF) {
    highSurrogate_ = char16_t(code);
    return true;
  }
  if (code >= 0xDC00 && code <= 0xDFFF) {
    const char16_t high = highSurrogate_;
    highSurrogate_ = 0;
    // 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A low half with no high one
    // before it is swallowed without inserting anything.
    if (high != 0) editor_->InsertChar(0x10000 + ((int32_t(high) - 0xD800) << 10) + (code - 0xDC00));
    return true;
  }
  highSurrogate_ = 0;
  // Shift+Space types a no-break space, code 160.
  if (code == 32 && IsShift(event))
    editor_->InsertChar(160);
  else
    editor_->InsertChar(code);
  return true;
}

bool T_CursorKeyListener::KeyPressed(ogs_ns::Event* event) {
  // The read-only flag is not asked: the caret moves in a read-only editor too.
  if (IsKeyUp(event)) return false;
  const int32_t code = CodeOf(event);
  // Sorts out foreign keys first, so that they neither drop the indicator nor scroll the view.
  switch (code) {
    case ogs_ns::KEY_HOME:
    case ogs_ns::KEY_END:
    case ogs_ns::KEY_LEFT:
    case ogs_ns::KEY_RIGHT:
    case ogs_ns::KEY_UP:
    case ogs_ns::KEY_DOWN:
      break;
    default:
      return false;
  }
  editor_->DropIndicatorFigure();
  if (code == ogs_ns::KEY_HOME) {
    editor_->CaretToStart();
  } else if (code == ogs_ns::KEY_END) {
    editor_->CaretToEnd();
  } else {
    // Set anew on each arrow key and before the move: with Shift the move extends the selection,
    // without it the mode is switched off.
    editor_->SetSelecting(IsShift(event));
    if (code == ogs_ns::KEY_LEFT) editor_->MoveLeft();
    if (code == ogs_ns::KEY_RIGHT) editor_->MoveRight();
    if (code == ogs_ns::KEY_UP) editor_->MoveUp();
    if (code == ogs_ns::KEY_DOWN) editor_->MoveDown();
  }
  editor_->ScrollCaretIntoView();
  return true;
}

// Losing the focus removes only the drawn caret and indicator. The selection stays in the editor,
// and ShowSelection draws it again when the focus returns.
bool T_FocusListener::FocusChanged(ogs_ns::Event* event) {
  const int32_t code = CodeOf(event);
  if (code == ogs_ns::EVENT_FOCUS_GAINED) {
    editor_->ShowSelection();
    return true;
  }
  if (code == ogs_ns::EVENT_FOCUS_LOST) {
    editor_->DropCaretFigure();
    editor_->DropIndicatorFigure();
    return true;
  }
  return false;
}

// Registered for focus events beside T_FocusListener; each takes its own codes and returns false
// for the other's.
bool T_ViewChangeListener::FocusChanged(ogs_ns::Event* event) {
  if (CodeOf(event) != ogs_ns::EVENT_VIEW_RESIZED) return false;
  editor_->FitWidth();
  // The width is fitted on every resize, but the extent is left alone while the editor is busy.
  if (!editor_->busy()) editor_->UpdateExtent();
  return true;
}

bool T_DoubleClickListener::DoubleClicked(ogs_ns::Event*) {
  editor_->SelectWord();
  return true;
}

// -----------------------------------------------------------------------------------------------
// The markup editor's own listener
// -----------------------------------------------------------------------------------------------

Owned<ogs_ns::InputListener> T_MarkupEditorListener::PressTarget(ogs_ns::Event* event) {
  const ogs_ns::Point* position = event != nullptr ? event->GetPosition() : nullptr;
  if (position == nullptr || editor_->content() == nullptr) return Owned<ogs_ns::InputListener>();
  const T_CellRef ref = editor_->HitTest(*position, editor_->cells().end());
  if (!ref.valid) return Owned<ogs_ns::InputListener>();
  // Must run before the caret moves: a cancelled marker drag goes back to this saved selection.
  editor_->SaveSelection();
  const parser_sym_ns::T_Symbol* symbol = editor_->content()->At(ref.cell->symbolIndex);
  // The caret or selection changes on any valid hit, even when no tracker is returned afterwards.
  if (IsShift(event)) {
    editor_->SetSelecting(true);
    editor_->ExtendSelection(ref);
  } else {
    editor_->SetCaret(ref);
  }
  if (symbol == nullptr) return Owned<ogs_ns::InputListener>();
  switch (symbol->Type()) {
    case parser_sym_ns::SYM_TYPE_TEXT:
    case parser_sym_ns::SYM_TYPE_PROTECTED:
      // Text can be dragged over in a read-only editor too, since this only selects; the other two
      // trackers move symbols and are withheld.
      return GetTextDragTracker(*editor_);
    case parser_sym_ns::SYM_TYPE_BREAK:
      return readOnly ? Owned<ogs_ns::InputListener>() : GetItemDragTracker(*editor_);
    case parser_sym_ns::SYM_TYPE_MARKUP:
      if (readOnly) return Owned<ogs_ns::InputListener>();
      // A standalone marker moves like a line break. One of a pair needs its own tracker, which
      // shows the span between it and its partner.
      if (symbol->Kind() == parser_sym_ns::SYM_KIND_ALONE) return GetItemDragTracker(*editor_);
      if (symbol->Kind() == parser_sym_ns::SYM_KIND_OPEN || symbol->Kind() == parser_sym_ns::SYM_KIND_CLOSE)
        return GetMarkerDragTracker(*editor_);
      return Owned<ogs_ns::InputListener>();
    default:
      return Owned<ogs_ns::InputListener>();
  }
}

Owned<ogs_ns::InputListener> T_MarkupEditorListener::HoverTarget(ogs_ns::Event* event) {
  if (editor_->content() == nullptr || !editor_->IsOverText(event)) return Owned<ogs_ns::InputListener>();
  return GetHoverTracker(*editor_);
}

Owned<ogs_ns::InputListener> T_MarkupEditorListener::ContextTarget(ogs_ns::Event*) {
  return context_ ? context_->Clone() : Owned<ogs_ns::InputListener>();
}
