// listeners.h — the editor's input listeners: typing, cursor keys, focus, view changes, double
// clicks, and the four mouse trackers (hover, text drag, item drag, marker drag), with the
// listener the markup editor carries itself.
//
// The nine listeners share one life cycle: made from the global pool by their getter on first
// use, stored in the editor's holder for their kind, and counted: the canvas registrations and
// the press and hover sets of an interaction hold references of their own, and the last release
// destroys the listener. So each editor has at most one listener of each kind. A listener acts on
// the text only through the editor state's operations and keeps no text of its own.
#ifndef VEXA_EDITOR_TEXT_EDITOR_LISTENERS_H
#define VEXA_EDITOR_TEXT_EDITOR_LISTENERS_H

#include <cstdint>

#include "base/allocator.h"
#include "editor/editor_state.h"
#include "ogs/event.h"
#include "ogs/listener.h"

class T_MarkupEditor;

/// A cell reference kept across events: by index, since a layout between two events (a key typed
/// during a drag) moves the records.
struct T_HeldCell {
  uint32_t index = 0;
  bool after = false;
  bool valid = false;

  static T_HeldCell Of(T_EditorState& editor, T_CellRef ref) {
    return T_HeldCell{ref.valid ? editor.IndexOf(ref.cell) : 0, ref.after, ref.valid};
  }
  /// The reference now (invalid when the cell is gone).
  T_CellRef Get(T_EditorState& editor) const {
    if (!valid || index >= editor.cells().count()) return T_CellRef{editor.cells().end(), after, false};
    return T_CellRef{editor.cells().begin() + index, after, true};
  }
  bool operator==(const T_HeldCell& other) const {
    return valid == other.valid && (!valid || (index == other.index && after == other.after));
  }
};

/// The counted listener family: the editor it serves (not owned) and a count, 1 when made.
template <class Final, class Editor>
class T_CountedListener : public ogs_ns::InputListener {
 public:
  /// Drops one hold; the last one destroys the listener and gives its memory back to the pool.
  void Release() override {
    if (count_-- == 1) DefaultAllocator->Delete(static_cast<Final*>(this));
  }
  /// One more hold of the same listener.
  Owned<ogs_ns::InputListener> Clone() const override {
    ++count_;
    return Owned<ogs_ns::InputListener>(const_cast<Final*>(static_cast<const Final*>(this)));
  }
  int32_t holders() const { return count_; }

 protected:
  explicit T_CountedListener(Editor* editor) : editor_(editor) {}

  Editor* editor_;
  mutable int32_t count_ = 1;
};

/// Typed characters: inserted at the caret (over the selection); Backspace and Delete; Ctrl+Y, the
/// redo.
class T_TypingListener final : public T_CountedListener<T_TypingListener, T_EditorState> {
 public:
  explicit T_TypingListener(T_EditorState* editor) : T_CountedListener(editor) {}
  /// False for a released key, in a read-only editor, for key codes, for Ctrl+Y with nothing to
  /// redo and for control characters other than Tab and Enter (they insert nothing, so other
  /// bindings still get them). A character outside the basic plane arrives as its two surrogates,
  /// joined here.
  bool KeyPressed(ogs_ns::Event* event) override;

 private:
  char16_t highSurrogate_ = 0;
};

/// The movement keys: Home, End and the arrows (with Shift they extend the selection).
class T_CursorKeyListener final : public T_CountedListener<T_CursorKeyListener, T_EditorState> {
 public:
  explicit T_CursorKeyListener(T_EditorState* editor) : T_CountedListener(editor) {}
  bool KeyPressed(ogs_ns::Event* event) override;
};

/// Focus gained shows caret or selection again; focus lost hides caret and indicator.
class T_FocusListener final : public T_CountedListener<T_FocusListener, T_EditorState> {
 public:
  explicit T_FocusListener(T_EditorState* editor) : T_CountedListener(editor) {}
  bool FocusChanged(ogs_ns::Event* event) override;
};

/// A changed view size: the text is wrapped to the new width.
class T_ViewChangeListener final : public T_CountedListener<T_ViewChangeListener, T_EditorState> {
 public:
  explicit T_ViewChangeListener(T_EditorState* editor) : T_CountedListener(editor) {}
  bool FocusChanged(ogs_ns::Event* event) override;
};

/// A double click selects the word (or the lone delimiter) at the caret.
class T_DoubleClickListener final : public T_CountedListener<T_DoubleClickListener, T_EditorState> {
 public:
  explicit T_DoubleClickListener(T_EditorState* editor) : T_CountedListener(editor) {}
  bool DoubleClicked(ogs_ns::Event* event) override;
};

/// Which cell is under the pointer: a position mark over text, a frame over markers and line
/// breaks, and the matching cursor.
class T_HoverTracker final : public T_CountedListener<T_HoverTracker, T_EditorState> {
 public:
  explicit T_HoverTracker(T_EditorState* editor) : T_CountedListener(editor) {}
  bool HoverEntered(ogs_ns::Event* event) override;
  void HoverExited(ogs_ns::Event* event) override;
  void HoverMoved(ogs_ns::Event* event) override;

 private:
  void Show();

  T_HeldCell hover_;
};

/// Selecting text by dragging; a drag counts once the pointer moved more than 5 pixels sideways.
class T_TextDragTracker final : public T_CountedListener<T_TextDragTracker, T_EditorState> {
 public:
  explicit T_TextDragTracker(T_EditorState* editor) : T_CountedListener(editor) {}
  bool Pressed(ogs_ns::Event* event) override;
  void Released(ogs_ns::Event* event) override;
  void PressCancelled(ogs_ns::Event* event) override;
  void Dragged(ogs_ns::Event* event) override;

 private:
  parser_sym_ns::T_SymRangePtr savedSelection_;
  Owned<ogs_ns::Point> pressPoint_;
  T_HeldCell anchor_;
  T_HeldCell movingEnd_;
};

/// Moving a line break or a standalone marker.
class T_ItemDragTracker final : public T_CountedListener<T_ItemDragTracker, T_MarkupEditor> {
 public:
  explicit T_ItemDragTracker(T_MarkupEditor* editor) : T_CountedListener(editor) {}
  bool Pressed(ogs_ns::Event* event) override;
  void Released(ogs_ns::Event* event) override;
  void PressCancelled(ogs_ns::Event* event) override;
  void Dragged(ogs_ns::Event* event) override;

 private:
  T_HeldCell dragged_;
  T_HeldCell drop_;
};

/// Moving one marker of a pair; while dragging, the span the pair would enclose is shown.
class T_MarkerDragTracker final : public T_CountedListener<T_MarkerDragTracker, T_MarkupEditor> {
 public:
  explicit T_MarkerDragTracker(T_MarkupEditor* editor) : T_CountedListener(editor) {}
  bool Pressed(ogs_ns::Event* event) override;
  void Released(ogs_ns::Event* event) override;
  void PressCancelled(ogs_ns::Event* event) override;
  void Dragged(ogs_ns::Event* event) override;

 private:
  T_HeldCell pressed_;
  T_HeldCell partner_;
  T_HeldCell drop_;
  int32_t markerId_ = 0;
  int32_t openIndex_ = -1;
  int32_t closeIndex_ = -1;
  int32_t markerKind_ = -1;
};

/// The listener the markup editor carries itself (not counted: Release does nothing, Clone gives
/// nothing): what a press, a hover or a context request over the text means.
class T_MarkupEditorListener final : public ogs_ns::InputListener {
 public:
  T_MarkupEditorListener(T_MarkupEditor* editor, Owned<ogs_ns::InputListener> context)
      : editor_(editor), context_(std::move(context)) {}
  /// On a cell: the caret goes there (Shift extends the selection), the selection is saved, and
  /// the tracker of the cell's kind answers (text drag for text; item drag for line breaks and
  /// standalone markers, marker drag for markers of a pair, neither while read-only).
  Owned<ogs_ns::InputListener> PressTarget(ogs_ns::Event* event) override;
  /// The hover tracker over the text.
  Owned<ogs_ns::InputListener> HoverTarget(ogs_ns::Event* event) override;
  /// The context listener.
  Owned<ogs_ns::InputListener> ContextTarget(ogs_ns::Event* event) override;
  void Release() override {}
  Owned<ogs_ns::InputListener> Clone() const override { return Owned<ogs_ns::InputListener>(); }

  bool readOnly = false;

 private:
  T_MarkupEditor* editor_;
  Owned<ogs_ns::InputListener> context_;
};

/// The getters: each makes its editor's listener of the kind on first use and answers a new hold.
Owned<ogs_ns::InputListener> GetTypingListener(T_EditorState& editor);
Owned<ogs_ns::InputListener> GetCursorKeyListener(T_EditorState& editor);
Owned<ogs_ns::InputListener> GetFocusListener(T_EditorState& editor);
Owned<ogs_ns::InputListener> GetViewChangeListener(T_EditorState& editor);
Owned<ogs_ns::InputListener> GetDoubleClickListener(T_EditorState& editor);
Owned<ogs_ns::InputListener> GetHoverTracker(T_EditorState& editor);
Owned<ogs_ns::InputListener> GetTextDragTracker(T_EditorState& editor);
Owned<ogs_ns::InputListener> GetItemDragTracker(T_MarkupEditor& editor);
Owned<ogs_ns::InputListener> GetMarkerDragTracker(T_MarkupEditor& editor);

#endif  // VEXA_EDITOR_TEXT_EDITOR_LISTENERS_H
