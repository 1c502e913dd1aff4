// language_code_page.h — the name-and-code group wherever the user names a language: a heading, a
// field for the language's name and a chooser of its language code.
//
// The language code is the international telephone code of the language's country (0 for none).
// The chooser lists the fifteen codes the program knows, each shown by its flag; choosing a code
// other than 0 puts that code's default language name into the name field, which the user may
// then change. The new-project panel names the original language with it, the languages view's
// add and edit dialogs a destination language.
#ifndef VEXA_VIEWS_LANGUAGE_CODE_PAGE_H
#define VEXA_VIEWS_LANGUAGE_CODE_PAGE_H

#include <cstdint>

#include "gui/combobox.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;

/// The chooser of the language codes: one entry per code, keyed by the code, showing its flag.
class T_LanguageCodeCombo : public IDC_ComboBox {
 public:
  /// The codes in the order the chooser lists them.
  static constexpr int32_t kCodes[] = {0, 45, 49, 31, 44, 34, 33, 353, 39, 47, 48, 351, 358, 46, 1};
  static constexpr int32_t kCodeCount = 15;

  /// A chooser on its own in the parent (when given), filled at once.
  T_LanguageCodeCombo(T_Application* app, IDC_GuiInterface* parent);
  /// As above with the select callback the owner listens with.
  T_LanguageCodeCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select);

  /// Appends the fifteen entries (empty text, the code as key, its flag).
  void Fill();
  /// Selects the entry of the code; a code that is not listed changes nothing.
  void SelectCode(int32_t code);
  /// The code of the current entry; -1 when the chooser has no current entry.
  int32_t SelectedCode();

 private:
  void Setup();

  T_Application* app_;
};

/// A row of the heading label, the name field and the code chooser. The owner sets the heading and
/// reads and writes the name field directly.
class T_LanguageCodePage : public IDC_GroupGuiInterface {
 public:
  T_LanguageCodePage(T_Application* app, IDC_GuiInterface* parent);
  ~T_LanguageCodePage() override;

  IDC_Label& heading() { return heading_; }
  IDC_Edit& nameField() { return name_; }
  T_LanguageCodeCombo& codes() { return codes_; }

  /// The chooser's select handler: a chosen code other than 0 fills the name field with that
  /// code's default name; 0 leaves the field. Handled in every case.
  bool OnCodeChosen(const IDC_Event* event);
  /// How many choices the chooser reported so far.
  int32_t choices() const { return choices_; }

 private:
  static bool CodeChosen(void* context, const IDC_Event* event);

  IDC_Label heading_;
  IDC_Edit name_;
  T_LanguageCodeCombo codes_;
  T_Application* app_;
  int32_t choices_ = 0;
};

#endif  // VEXA_VIEWS_LANGUAGE_CODE_PAGE_H
