// language_combo.h — the chooser of a project language, and the row that labels it "Sprache".
//
// The entries are the records of the project's language table in table order, keyed by record
// index and drawn with the flag of the language's code; record 0 is the original language, shown
// as "<name> (Original)" when the original is marked and left out when it is skipped. Asked for
// its language, the chooser never answers null while the project has languages: with nothing
// selected it answers the original language.
#ifndef VEXA_VIEWS_LANGUAGE_COMBO_H
#define VEXA_VIEWS_LANGUAGE_COMBO_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/combobox.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "workflows/languages.h"

class T_Application;

class T_LanguageCombo : public IDC_ComboBox {
 public:
  /// Reads the project's languages and lists them.
  T_LanguageCombo(T_Application* app, IDC_GuiInterface* parent, bool markOriginal);

  /// Reads the languages again and lists them anew.
  void Fill();
  /// Selects the language of the id; an unknown id counts as the original. The original is not
  /// selected while it is left out: then, as whenever nothing is selected afterwards, the first
  /// shown entry is.
  void SelectId(const char* id);
  /// The id of the selected language; the original's id with nothing selected (or an empty id);
  /// null only while the project has no languages.
  const char* SelectedId();
  /// Store the flag and list anew when it changed.
  void SetMarkOriginal(bool mark);
  void SetSkipOriginal(bool skip);

  const T_LanguageTable& table() const { return table_; }
  bool markOriginal() const { return markOriginal_; }
  bool skipOriginal() const { return skipOriginal_; }

 private:
  T_Application* app_;
  T_LanguageTable table_;
  bool markOriginal_;
  bool skipOriginal_ = false;
  PString text_;
};

/// A row of the label "Sprache" and a language chooser; the owner reaches the chooser directly.
class T_LanguageComboPage : public IDC_GroupGuiInterface {
 public:
  T_LanguageComboPage(T_Application* app, IDC_GuiInterface* parent, bool markOriginal);
  ~T_LanguageComboPage() override;

  IDC_Label& label() { return label_; }
  T_LanguageCombo& combo() { return combo_; }

 private:
  IDC_Label label_;
  T_LanguageCombo combo_;
};

#endif  // VEXA_VIEWS_LANGUAGE_COMBO_H
