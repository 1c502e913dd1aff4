// text_entry_fixture.h — the text entry view made by the application object over a scanned
// tutorial project, shown in the host window, with readers of its editors, the translator's mouse
// and keys, and a switch of the refusing test texter.
#ifndef VEXA_VIEWS_TESTS_SUPPORT_TEXT_ENTRY_FIXTURE_H
#define VEXA_VIEWS_TESTS_SUPPORT_TEXT_ENTRY_FIXTURE_H

#include <string>

#include "common/shared_library.h"
#include "support/views_fixture.h"
#include "symstream/sym_block.h"
#include "views/text_entry_view.h"

/// The plain text of a block: its text symbols joined ("" for null).
std::string PlainText(const parser_sym_ns::T_SymBlockBase* block);
/// A block of one plain text.
parser_sym_ns::T_SymBlockPtr BlockOf(const std::string& text);

/// While it lives, the markup-store pages' "texter" engine is the refusing test engine, which
/// stores no line while refusing is on.
class RefusingTexter {
 public:
  RefusingTexter();
  ~RefusingTexter();
  RefusingTexter(const RefusingTexter&) = delete;
  RefusingTexter& operator=(const RefusingTexter&) = delete;

  void Refuse(bool on);

 private:
  std::string previous_;
  T_SharedLibrary* library_ = nullptr;
  void (*refuse_)(int32_t) = nullptr;
};

class TextEntryTest : public ViewsTest {
 protected:
  void TearDown() override;

  /// The tutorial project with the destination language "english" (none without), and the view
  /// made by the application object (not shown).
  void Make(bool destination = true);
  /// The view made over the current project.
  void MakeView();
  /// Shows the view in the host window.
  void ShowView();

  /// The index of a file with at least `parts` text parts; fails the test when there is none.
  int32_t FileWithParts(int32_t parts);
  /// The number of text parts of file `file`.
  int32_t PartsOf(int32_t file);

  std::string SourceShown() { return PlainText(entry_->sourceBox().GetContent()); }
  std::string TargetShown() { return PlainText(entry_->targetBox().GetContent()); }
  /// The user's edit: the target editor gets the text.
  void EditTarget(const std::string& text) { entry_->targetBox().SetContent(BlockOf(text)); }
  /// A click into the target editor, below its text: the editor takes the keyboard.
  void ClickIntoTarget();
  /// The translator types over the target text: a click into the editor, End, Shift+Left over
  /// the whole text (plain text of one line), then the characters (Windows-1252) as typed.
  void TypeOverTarget(const std::string& text);
  /// A click with the mouse on a gadget of the shown view (a button); it must be enabled.
  void Click(IDC_Win32GuiInterface& gadget);
  /// What the view's refresh timer does on its next tick (the host window runs no timers).
  void Tick() { entry_->UpdateCommandStates(); }
  /// The host window's message loop takes what is queued (the editors take keys there).
  void Process();
  void ClickAt(int x, int y);
  void PressKey(int vk);
  /// Where the view stands: file and part index.
  std::pair<int32_t, int32_t> Position() {
    return {entry_->cursor().FileIndex(), entry_->cursor().PartIndex()};
  }
  /// Whether a child of the group is laid out (shown in its place).
  static bool Visible(IDC_GroupGuiInterface& group, IDC_GuiInterface* child);

  Owned<T_View> view_;
  T_TextEntryView* entry_ = nullptr;
  bool shown_ = false;
};

#endif  // VEXA_VIEWS_TESTS_SUPPORT_TEXT_ENTRY_FIXTURE_H
