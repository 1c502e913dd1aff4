// language_code_page.cpp — the language-code chooser and the name-and-code row.
#include "views/language_code_page.h"

#include "app/application.h"

// Offers language codes as a list of flags and pairs that list with a name field. Each entry's key
// is the code itself, so selecting and reading need no table lookup. Choosing a flag calls the
// page back, which writes the matching language name into the field and counts the choice.
T_LanguageCodeCombo::T_LanguageCodeCombo(T_Application* app, IDC_GuiInterface* parent)
    : IDC_ComboBox(parent), app_(app) {
  Setup();
}

T_LanguageCodeCombo::T_LanguageCodeCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select)
    : IDC_ComboBox(parent, select), app_(app) {
  Setup();
}

void T_LanguageCodeCombo::Setup() {
  kind = IDC_COMBO_DROPDOWNLIST;
  painter = &IDC_DefaultPainter;
  rows = 20;
  Fill();
}

// The entries carry no text; the flag alone tells them apart on screen.
void T_LanguageCodeCombo::Fill() {
  for (int32_t code : kCodes) AddItemWithImage("", IDC_KeyPair{code, nullptr}, app_->FlagIcon(code));
}

void T_LanguageCodeCombo::SelectCode(int32_t code) { SelectKey(IDC_KeyPair{code, nullptr}); }

// Answers -1 when no entry is selected, which callers must map to a code of their own.
int32_t T_LanguageCodeCombo::SelectedCode() {
  const IDC_Selection* selection = GetSelection();
  return selection != nullptr ? selection->key : -1;
}

T_LanguageCodePage::T_LanguageCodePage(T_Application* app, IDC_GuiInterface* parent)
    : IDC_GroupGuiInterface(parent, false),
      heading_(this, nullptr),
      name_(this, nullptr),
      codes_(app, this, IDC_Callback{&T_LanguageCodePage::CodeChosen, this}),
      app_(app) {
  layout().spacing = 8;
  name_.hints().prefWidthChars = 20;
  if (IDC_LayoutEntry* entry = layout().Find(&heading_)) entry->flags = IDC_ALIGN_LEFT;
  if (IDC_LayoutEntry* entry = layout().Find(&codes_)) entry->flags = IDC_ALIGN_LEFT;
}

T_LanguageCodePage::~T_LanguageCodePage() = default;

bool T_LanguageCodePage::CodeChosen(void* context, const IDC_Event* event) {
  return static_cast<T_LanguageCodePage*>(context)->OnCodeChosen(event);
}

// The counter rises even for an event without a usable key, so an owner can compare two readings
// of it to learn whether the user chose anything. A name typed before is overwritten.
bool T_LanguageCodePage::OnCodeChosen(const IDC_Event* event) {
  ++choices_;
  if (event != nullptr && event->key > 0) name_.SetText(app_->LanguageNameOfCode(event->key));
  return true;
}
