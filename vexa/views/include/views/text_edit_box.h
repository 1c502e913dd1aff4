// text_edit_box.h — one text of the current text part: a language chooser above a text editor.
//
// The text entry view holds two boxes, the source box (its editor read-only) and the target box.
// It hands a box the symbol line of the part in the chosen language with ownership and takes the
// edited line back. The box raises two of its callbacks: after the user chose another language
// in its chooser, and when its editor asks for a context menu; each callback carries the key the
// owner gave it (the text entry view uses 1 for the source box and 2 for the target box).
#ifndef VEXA_VIEWS_TEXT_EDIT_BOX_H
#define VEXA_VIEWS_TEXT_EDIT_BOX_H

#include <cstdint>

#include "editor/text_editor.h"
#include "gui/gadget.h"
#include "gui/layout.h"
#include "symstream/sym_block.h"
#include "views/language_combo.h"

class T_Application;

/// A callback of the box with the key it is raised with.
struct T_BoxCallback {
  IDC_Callback callback;
  int32_t key = -1;
};

class T_TextEditBox : public IDC_GroupGuiInterface {
 public:
  /// A column added to the parent; the chooser lists the owner's languages with the original
  /// marked.
  T_TextEditBox(T_Application* owner, IDC_GuiInterface* parent);
  /// The editor, then the chooser, then the group.
  ~T_TextEditBox() override;

  /// The editor takes the line over (null: no content).
  void SetContent(parser_sym_ns::T_SymBlockPtr block);
  /// The edited line, still the editor's; null without content.
  parser_sym_ns::T_SymBlockBase* GetContent();
  /// Hands the edited line over; the editor is left without content.
  parser_sym_ns::T_SymBlockPtr TakeContent();

  T_LanguageCombo& chooser() { return chooser_; }
  IDC_TextEditor& editor() { return editor_; }
  T_Application* owner() const { return owner_; }

  /// Raised after the user chose a language in the chooser.
  T_BoxCallback languageCallback;
  /// Kept for the owner; the box never raises it.
  T_BoxCallback secondCallback;
  /// Raised when the editor asks for its context menu; its answer is the editor's.
  T_BoxCallback contextMenuCallback;

 private:
  static bool LanguageChosen(void* context, const IDC_Event* event);
  static bool ContextMenuAsked(void* context, const IDC_Event* event);
  bool Raise(const T_BoxCallback& callback);

  T_Application* owner_;
  T_LanguageCombo chooser_;
  IDC_TextEditor editor_;
};

#endif  // VEXA_VIEWS_TEXT_EDIT_BOX_H
