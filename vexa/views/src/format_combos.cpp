// format_combos.cpp — the import and export format choosers over the application's format table.
#include "views/format_combos.h"

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/ui_resources.h"
#include "base/str.h"

namespace {
// Small image of the automatic detection: the magnifier.
constexpr int32_t kImageAuto = 42;
// Returned by SelectedKey for the detection entry and matched without regard to case in Select.
constexpr char kAuto[] = "auto";

// Answers -1 when nothing is selected. Both choosers number their entries from 0 upwards, so -1
// cannot be mistaken for an entry.
int32_t CurrentKey(IDC_Win32ComboBoxGuiInterface& combo) {
  const IDC_Selection* selection = combo.GetSelection();
  return selection != nullptr ? selection->key : -1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Import formats
// ---------------------------------------------------------------------------------------------

T_ImportFormatCombo::T_ImportFormatCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select)
    : IDC_ComboBox(parent, select), app_(app) {
  kind = IDC_COMBO_DROPDOWNLIST;
  painter = &IDC_DefaultPainter;
  rows = 10;
  hints().prefWidthChars = 24;
}

// The list is rebuilt before the base class shows it, so each showing reflects the current format
// table.
void T_ImportFormatCombo::SetShown(bool shown) {
  if (shown) Fill();
  IDC_ComboBox::SetShown(shown);
}

// Key 0 belongs to the detection entry and format i gets key i + 1, whether or not detection is
// offered. A name stored by Select takes precedence over the entry that was selected before the
// refill.
void T_ImportFormatCombo::Fill() {
  const int32_t previous = CurrentKey(*this);
  Clear();
  if (offerAuto_) AddItemWithImage("Auto-Detect", IDC_KeyPair{0, nullptr}, GetUiResources()->Small(kImageAuto));
  const int32_t count = app_->NumImportFormats();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = app_->ImportFormatName(i);
    AddItemWithImage(name != nullptr ? name : "", IDC_KeyPair{i + 1, nullptr}, app_->ImportFormatImage(i));
  }
  if (!wanted_.IsEmpty()) {
    // The name is copied out first because wanted_ is cleared before Select runs. If there is
    // still no window, Select puts the name back into wanted_, so the wish survives an early Fill.
    const PString name(wanted_.text());
    wanted_ = "";
    Select(name.text());
  } else if (previous >= 0) {
    SelectKey(IDC_KeyPair{previous, nullptr});
  }
}

// Without a window the name is only stored, and a later Fill applies it; null then drops a stored
// wish. With a window, null or an unknown name leaves the selection as it is.
void T_ImportFormatCombo::Select(const char* name) {
  if (GetHwnd() == nullptr) {
    wanted_ = name != nullptr ? name : "";
    return;
  }
  if (name == nullptr) return;
  if (Str_CompareNoCase(name, kAuto) == 0) {
    SelectKey(IDC_KeyPair{0, nullptr});
    return;
  }
  const int32_t index = FindImportFormat(app_, name);
  if (index >= 0) SelectKey(IDC_KeyPair{index + 1, nullptr});
}

// Format index 2 becomes key 3. A negative index picks key 0 if detection is offered, otherwise
// key 1, the first format.
void T_ImportFormatCombo::SelectIndex(int32_t index) {
  SelectKey(IDC_KeyPair{index >= 0 ? index + 1 : offerAuto_ ? 0 : 1, nullptr});
}

// Undoes the key shift: key 3 answers the key text of format 2. With nothing selected, a name
// still waiting in wanted_ is answered, or null if there is none.
const char* T_ImportFormatCombo::SelectedKey() {
  const int32_t key = CurrentKey(*this);
  if (key == 0) return kAuto;
  if (key > 0) return app_->ImportFormatKey(key - 1);
  return wanted_.IsEmpty() ? nullptr : wanted_.text();
}

// ---------------------------------------------------------------------------------------------
// Export formats
// ---------------------------------------------------------------------------------------------

T_ExportFormatCombo::T_ExportFormatCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select)
    : IDC_ComboBox(parent, select), app_(app) {
  kind = IDC_COMBO_DROPDOWNLIST;
  painter = &IDC_DefaultPainter;
  rows = 10;
  hints().prefWidthChars = 24;
}

void T_ExportFormatCombo::SetShown(bool shown) {
  if (shown) Fill();
  IDC_ComboBox::SetShown(shown);
}

// Unlike the import chooser there is no detection entry, so the key is the format index itself,
// without a shift.
void T_ExportFormatCombo::Fill() {
  const int32_t previous = CurrentKey(*this);
  Clear();
  const int32_t count = app_->NumExportFormats();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = app_->ExportFormatName(i);
    AddItemWithImage(name != nullptr ? name : "", IDC_KeyPair{i, nullptr}, app_->ExportFormatImage(i));
  }
  if (!wanted_.IsEmpty()) {
    const PString name(wanted_.text());
    wanted_ = "";
    Select(name.text());
  } else if (previous >= 0) {
    SelectKey(IDC_KeyPair{previous, nullptr});
  }
}

void T_ExportFormatCombo::Select(const char* name) {
  if (GetHwnd() == nullptr) {
    wanted_ = name != nullptr ? name : "";
    return;
  }
  const int32_t index = FindExportFormat(app_, name);
  if (index >= 0) SelectKey(IDC_KeyPair{index, nullptr});
}

// Key 0 is a real format here, hence the test for >= 0 before falling back to the waiting name.
const char* T_ExportFormatCombo::Selected() {
  const int32_t key = CurrentKey(*this);
  if (key >= 0) return app_->ExportFormatKey(key);
  return wanted_.IsEmpty() ? nullptr : wanted_.text();
}

void T_ExportFormatCombo::SelectIndex(int32_t index) { SelectKey(IDC_KeyPair{index >= 0 ? index : 0, nullptr}); }
