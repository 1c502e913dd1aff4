// language_combo.cpp — the language chooser over the project's language table.
#include "views/language_combo.h"

#include "app/application.h"

// Lists the project's languages with their flags and translates between list entries and language
// ids. Entry keys are row indexes into a private copy of the language table, which Fill reloads
// together with the list so that both stay in step. Row 0 is treated as the original language and
// can be marked or left out.
T_LanguageCombo::T_LanguageCombo(T_Application* app, IDC_GuiInterface* parent, bool markOriginal)
    : IDC_ComboBox(parent), app_(app), markOriginal_(markOriginal) {
  kind = IDC_COMBO_DROPDOWNLIST;
  painter = &IDC_DefaultPainter;
  rows = 10;
  hints().prefWidthChars = 20;
  Fill();
}

void T_LanguageCombo::Fill() {
  table_.Reload(app_);
  Clear();
  for (int32_t i = 0; i < table_.Count(); ++i) {
    // Skipping row 0 does not renumber the rest: the second language keeps key 1, so a key can
    // index table_ directly.
    if (i == 0 && skipOriginal_) continue;
    const T_LanguageRecord& record = table_[i];
    const char* name = record.name.text() != nullptr ? record.name.text() : "";
    PString text(name);
    if (i == 0 && markOriginal_) text.Format("%s (Original)", name);
    AddItemWithImage(text.text(), IDC_KeyPair{i, nullptr}, app_->FlagIcon(record.code));
  }
}

void T_LanguageCombo::SelectId(const char* id) {
  if (table_.Count() == 0) return;
  // Null is turned into the not-found value, the row count, and the next line sends both cases to
  // row 0.
  int32_t index = id != nullptr ? table_.FindId(id) : table_.Count();
  if (index >= table_.Count()) index = 0;
  if (!(index == 0 && skipOriginal_)) SelectKey(IDC_KeyPair{index, nullptr});
  const IDC_Selection* selection = GetSelection();
  const int32_t selected = selection != nullptr ? selection->key : -1;
  // Runs when the request left nothing usable selected. With the original skipped, an unknown id
  // keeps an earlier valid choice and otherwise falls to key 1.
  if (selected < 0 || (selected == 0 && skipOriginal_)) {
    SelectKey(IDC_KeyPair{skipOriginal_ ? 1 : 0, nullptr});
  }
}

// Falls back to the id of row 0 if nothing is selected or the selected record has an empty id;
// null means an empty table.
const char* T_LanguageCombo::SelectedId() {
  if (table_.Count() == 0) return nullptr;
  const IDC_Selection* selection = GetSelection();
  const int32_t key = selection != nullptr ? selection->key : -1;
  if (key >= 0 && key < table_.Count()) {
    const char* id = table_[key].id.text();
    if (id != nullptr && id[0] != '\0') return id;
  }
  return table_[0].id.text();
}

void T_LanguageCombo::SetMarkOriginal(bool mark) {
  if (mark == markOriginal_) return;
  markOriginal_ = mark;
  Fill();
}

// Refilling clears the list, and Fill selects nothing itself, so an unchanged setting returns
// early.
void T_LanguageCombo::SetSkipOriginal(bool skip) {
  if (skip == skipOriginal_) return;
  skipOriginal_ = skip;
  Fill();
}

T_LanguageComboPage::T_LanguageComboPage(T_Application* app, IDC_GuiInterface* parent, bool markOriginal)
    : IDC_GroupGuiInterface(parent, false), label_(this, "Sprache"), combo_(app, this, markOriginal) {
  layout().spacing = 8;
  if (IDC_LayoutEntry* entry = layout().Find(&label_)) entry->weight = 0.0f;
}

T_LanguageComboPage::~T_LanguageComboPage() = default;
