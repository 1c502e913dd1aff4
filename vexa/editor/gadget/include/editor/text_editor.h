// text_editor.h — the text editor gadget: a painted view whose canvas shows one symbol line
// edited by a markup-preserving editor, with content in and out, clipboard commands, selection
// by character offsets, a read-only state and a context-menu callback.
//
// The gadget owns an editor core, the context listener of its editor: a right click reaches the
// core, which puts the caret under the pointer (when nothing is selected) and raises the gadget's
// callback. The core outlives the gadget while an event delivery still holds it, so a callback
// may close the window that holds the gadget; without its gadget the core answers nothing.
// Without content (before SetContent, after TakeContent) typing, clipboard commands and layout
// do nothing.
#ifndef VEXA_EDITOR_GADGET_EDITOR_TEXT_EDITOR_H
#define VEXA_EDITOR_GADGET_EDITOR_TEXT_EDITOR_H

#include <cstdint>

#include "base/pstring.h"
#include "editor/markup_editor.h"
#include "editor/paint_subwin.h"
#include "gui/gadget.h"
#include "symstream/sym_block.h"

class IDC_TextEditor : public IDC_PaintView {
 public:
  /// A gadget in the parent with an editor on its canvas and no content; it would like 20
  /// characters by 10 lines, scrolls vertically, takes double clicks and keeps a short text at
  /// the top left.
  explicit IDC_TextEditor(IDC_GuiInterface* parent);
  /// The editor and the clipboard object go, then the view.
  ~IDC_TextEditor() override;

  /// Makes the window; the editor takes the window font's text height and the canvas is flushed
  /// every 0.1 s from then on.
  bool Realize() override;
  bool Unrealize() override;

  /// Takes the line over and shows it (null: no content, as after TakeContent).
  void SetContent(parser_sym_ns::T_SymBlockPtr block);
  /// The line, still the editor's; null without content.
  parser_sym_ns::T_SymBlockBase* GetContent();
  /// Hands the line back; the editor shows nothing until the next SetContent.
  parser_sym_ns::T_SymBlockPtr TakeContent();
  /// Replaces the line as an edit of the user, one step for Undo (SetContent without content;
  /// nothing when read-only or when the line is the same).
  void ReplaceContent(parser_sym_ns::T_SymBlockPtr block);
  /// Takes the latest edit back; false when read-only or there is nothing to undo.
  bool Undo();
  /// Makes the latest undone edit again; false when read-only or there is nothing to redo.
  bool Redo();
  bool CanUndo();
  bool CanRedo();
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const;

  /// Cuts the selection to the clipboard (read-only: copies it); true.
  bool Cut();
  /// Copies the selection to the clipboard; true.
  bool Copy();
  /// Replaces the selection by the clipboard's text; false when read-only.
  bool Paste();
  void SelectNone();
  void SelectAll();
  /// The character offset of the caret; -1 without text.
  int32_t GetCaretOffset();
  /// Selects count characters from offset (count -1: to the end).
  void SetSelection(int32_t offset, int32_t count);
  /// The selected text (markers as blanks, line breaks as line feeds); an empty string, never a
  /// null one, without a selection.
  PString GetSelectedText();
  /// Replaces the selection by the text; false (and nothing changes) when read-only or nothing is
  /// selected.
  bool ReplaceSelection(const char* text);
  /// Brings the window up to date now.
  void UpdateNow();
  bool CanCut();
  bool CanCopy();
  bool CanPaste();
  bool IsAllSelected();
  bool HasSelection();
  /// The cursor shown over markers and line breaks and while one is dragged.
  void SetExtraCursor(Owned<ogs_ns::Cursor> cursor);

  /// The editor on the canvas.
  T_MarkupEditor& editor();

  /// Raised after a right click with {key, this gadget, 0}; its answer is the click's.
  IDC_Callback contextMenuCallback;
  int32_t key = -1;

 protected:
  /// At the caret.
  void KeyboardMenuPoint(POINT* client) override;

 private:
  class Core;
  Core* core_;
};

#endif  // VEXA_EDITOR_GADGET_EDITOR_TEXT_EDITOR_H
