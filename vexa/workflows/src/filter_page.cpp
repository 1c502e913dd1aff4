// filter_page.cpp — the file filter's fields, options page and the group "Optionen".
#include "workflows/filter_page.h"

#include "app/text.h"

// ---------------------------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------------------------

T_PatternEdit::T_PatternEdit(T_Application* app, IDC_GuiInterface* parent) : IDC_Edit(parent, ""), app_(app) {
  SetToolTip("Muster-Beispiel: *.html;*.htm ");
}

bool T_PatternEdit::SetText(const char* text) { return IDC_Edit::SetText(text); }

// The cleaned copy lives in clean_, so the returned pointer is valid only until the next call. The
// text in the field itself is not altered.
const char* T_PatternEdit::GetText() {
  clean_ = FileFilter_CleanPattern(IDC_Edit::GetText());
  return clean_.c_str();
}

T_UnitNumberEdit::T_UnitNumberEdit(T_Application* app, IDC_GuiInterface* parent) : IDC_Edit(parent, ""), app_(app) {
  // The new flag is added to those already set, so the field's other flags stay.
  SetFlags(flags | IDC_EDIT_RIGHT, false);
  SetToolTip("Obergrenze der zu bearbeitenden Dateien in Kilobytes (1024 Bytes)");
}

// The field shows whole kilobytes while callers deal in bytes: 2048 appears as "2", and GetValue
// turns it back into 2048 unless the cap is lower.
void T_UnitNumberEdit::SetValue(uint32_t bytes) { IDC_Edit::SetText(FileFilter_BytesToKilobytes(bytes).c_str()); }

uint32_t T_UnitNumberEdit::GetValue() { return FileFilter_KilobytesToBytes(IDC_Edit::GetText()); }

// ---------------------------------------------------------------------------------------------
// The options page
// ---------------------------------------------------------------------------------------------

T_FilterOptionsPage::T_FilterOptionsPage(T_Application* app, IDC_GuiInterface* parent)
    : IDC_GroupGuiInterface(parent, true),
      app_(app),
      filter_(app),
      include_(this, "einzubeziehendes Datei-Muster"),
      includeField_(app, &include_),
      exclude_(this, VEXA_TEXT("auszuschließendes Datei-Muster")),
      excludeField_(app, &exclude_),
      size_(this, VEXA_TEXT("Obergrenze der Dateigröße")),
      sizeField_(app, &size_),
      unitLabel_(&size_, "kBytes") {
  include_.SetToolTip(VEXA_TEXT("Dateiname nur bearbeiten, wenn Muster erfüllt wird"));
  exclude_.SetToolTip(VEXA_TEXT("Dateiname nur bearbeiten, wenn Muster NICHT erfüllt wird"));
  size_.SetToolTip(VEXA_TEXT("Ausschluss über Dateilänge"));
}

// Copies the filter into the controls and overwrites whatever was typed there. The viewOptions
// switch has no control on this page; T_FileFilterPage shows it as its own check mark.
void T_FilterOptionsPage::UpdateControls() {
  include_.SetChecked(filter_.useInclude);
  exclude_.SetChecked(filter_.useExclude);
  size_.SetChecked(filter_.useSizeLimit);
  sizeField_.SetValue(filter_.sizeLimit());
  includeField_.SetText(filter_.includePattern.c_str());
  excludeField_.SetText(filter_.excludePattern.c_str());
}

// The opposite direction of UpdateControls: until this runs, filter_ doesn't know of the user's
// edits. Patterns and limit are taken even when their group is unchecked, so switching a condition
// off doesn't lose its value.
void T_FilterOptionsPage::TakeControls() {
  filter_.useInclude = include_.IsChecked();
  filter_.useExclude = exclude_.IsChecked();
  filter_.useSizeLimit = size_.IsChecked();
  // GetValue already delivers bytes, and SetSizeLimit applies the cap once more.
  filter_.SetSizeLimit(sizeField_.GetValue());
  // The assignment copies the characters, so the filter doesn't depend on the field's clean_
  // buffer.
  filter_.includePattern = includeField_.GetText();
  filter_.excludePattern = excludeField_.GetText();
}

// Values absent from the text keep their state in filter_, not the one in the controls, so edits
// not yet taken over are lost on the refresh.
void T_FilterOptionsPage::SetOptionString(const char* text) {
  filter_.Parse(text);
  UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// The group "Optionen"
// ---------------------------------------------------------------------------------------------

T_FileFilterPage::T_FileFilterPage(T_Application* app, IDC_GuiInterface* parent)
    : T_CheckGroup(app, parent, true, "Optionen", true), app_(app), page_(app, this) {
  // Brings the controls in line with the defaults that the filter's constructor has set through
  // Reset.
  UpdateControls();
}

// Parses straight into the page's filter and refreshes through this class's own UpdateControls,
// because the page's version would leave the group's check mark outdated.
void T_FileFilterPage::SetOptionString(const char* text) {
  page_.filter().Parse(text);
  UpdateControls();
}

void T_FileFilterPage::UpdateControls() {
  page_.UpdateControls();
  SetChecked(page_.filter().viewOptions);
}

// The order matters: the controls and the group's check mark must be in the filter before Format
// builds the string. The result points into the filter's buffer, so a caller that needs it beyond
// the next call has to copy it.
const char* T_FileFilterPage::GetOptionString() {
  page_.TakeControls();
  page_.filter().viewOptions = IsChecked();
  return page_.filter().Format();
}
