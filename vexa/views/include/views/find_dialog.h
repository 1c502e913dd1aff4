// find_dialog.h — T_FindDialog, the dialog page of the find and replace commands, and
// T_FindOptionsDialog, its four check boxes of the way of searching.
//
// The dialog collects the text to search for, optionally the replacement, a filter on the text
// parts' state and the search options, and exchanges them with its caller as texts by index:
//   0  the message (kept in a hidden label); reads back empty
//   1  the search field
//   2  the replacement field; setting it shows the replace section for the dialog's life
//   3  a language id: the scope row shows that language and stays shown; reads back empty
//   4  the option words "begin", "all", "textpart", "case" (read back in that order, each followed
//      by a blank; empty when no box is checked)
//   5  the state filter: empty unchecks it, any other text checks it and selects the state the
//      text reads as; read back as "%d" of the selected state while checked, else empty
// Other indexes are ignored and read back empty. With a settings section set (SetValue), texts 4
// and 5 are read from "p.args" and "p.cnd" when the dialog is shown and written there when it is
// hidden (scope 3, so the project's value wins); a setting that is missing or too long leaves the
// preset text.
#ifndef VEXA_VIEWS_FIND_DIALOG_H
#define VEXA_VIEWS_FIND_DIALOG_H

#include <cstdint>

#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "views/languages_view.h"
#include "views/text_states.h"

class T_Application;

/// The four boxes of the way of searching, with the option string they stand for. Checking
/// "nur im aktuellen Text" unchecks the two boxes of the wider scopes, and checking either of
/// those unchecks it; unchecking a box changes nothing else.
class T_FindOptionsDialog : public IDC_GroupGuiInterface {
 public:
  static constexpr int32_t kBoxBegin = 1;
  static constexpr int32_t kBoxAll = 2;
  static constexpr int32_t kBoxTextPart = 3;
  static constexpr int32_t kBoxCase = 4;

  T_FindOptionsDialog(T_Application* app, IDC_GuiInterface* parent);
  ~T_FindOptionsDialog();

  /// Each box is checked exactly when the text holds its word as a substring (null holds none).
  void SetOptionString(const char* text);
  /// Builds the option string from the boxes.
  void WriteOptionString();
  /// WriteOptionString, then the string (valid until the next call).
  const char* GetOptionString();
  /// A box changed by the user: the exclusions above. Reported as handled.
  bool OnCheck(int32_t box, IDC_CheckBox* source);

  /// The box of number 1 to 4.
  IDC_CheckBox& box(int32_t number) { return *boxes_[number - 1]; }

 private:
  static bool BoxClicked(void* context, const IDC_Event* event);

  T_Application* app_;
  IDC_CheckBox begin_;
  IDC_CheckBox all_;
  IDC_CheckBox textPart_;
  IDC_CheckBox case_;
  IDC_CheckBox* boxes_[4];
  PString options_;
};

/// The find and replace dialog page; a busy window shows it.
class T_FindDialog : public T_View, protected T_ShowListener {
 public:
  /// The size of the buffer a stored setting is read into (longer values count as missing).
  static constexpr int32_t kSettingSize = 4096;

  static Owned<T_View> Create(T_Application* app);
  explicit T_FindDialog(T_Application* app);
  ~T_FindDialog() override;

  void Release() override;
  /// By the table in the file comment.
  void SetText(const char* text, int32_t index) override;
  /// By the table in the file comment; never null. Texts 4 and 5 stay valid until the next call.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// LoadSettings.
  void OnShow() override;
  /// SaveSettings.
  void OnHide() override;
  /// SetSection.
  void SetValue(const char* text) override;

  /// With a section set: "p.args" into text 4 and "p.cnd" into text 5, each only when found.
  void LoadSettings();
  /// With a section set: text 4 as "p.args", text 5 as "p.cnd".
  void SaveSettings();
  /// Null or empty removes the section; any other text becomes it.
  void SetSection(const char* section);
  /// Gives the search field the keyboard focus.
  void FocusInput();

  const char* section() const { return hasSection_ ? section_.text() : nullptr; }
  IDC_Label& message() { return message_; }
  IDC_GroupGuiInterface& scopeRow() { return scopeRow_; }
  T_LanguageLabel& language() { return language_; }
  IDC_Edit& searchField() { return search_; }
  IDC_CheckBoxEnableGroup& filterBox() { return filter_; }
  T_StateCombo& states() { return states_; }
  IDC_GroupGuiInterface& replaceSection() { return replaceSection_; }
  IDC_Edit& replaceField() { return replace_; }
  T_FindOptionsDialog& options() { return options_; }
  /// Whether a child of the dialog's column is shown.
  bool IsShown(IDC_GuiInterface* child);

 protected:
  void BeforeShown(bool) override {}
  void AfterShown(bool shown) override;

 private:
  T_ViewGroup group_;
  T_Application* app_;
  PString section_;
  bool hasSection_ = false;
  IDC_Font font_;
  IDC_Label message_;
  IDC_GroupGuiInterface scopeRow_;
  IDC_Label scopeCaption_;
  T_LanguageLabel language_;
  IDC_GroupGuiInterface searchSection_;
  IDC_Bar searchBar_;
  IDC_GroupGuiInterface searchRow_;
  IDC_Label searchCaption_;
  IDC_Edit search_;
  IDC_CheckBoxEnableGroup filter_;
  T_StateCombo states_;
  IDC_GroupGuiInterface replaceSection_;
  IDC_Bar replaceBar_;
  IDC_GroupGuiInterface replaceRow_;
  IDC_Label replaceCaption_;
  IDC_Edit replace_;
  IDC_GroupGuiInterface optionsSection_;
  IDC_Bar optionsBar_;
  T_FindOptionsDialog options_;
  PString filterText_;
};

#endif  // VEXA_VIEWS_FIND_DIALOG_H
