// exchange_dialogs.cpp — the import and export dialogs and the options pages they host.
#include "views/exchange_dialogs.h"

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/allocator.h"
#include "base/str.h"
#include "views/write_options_panel.h"

namespace {
// A missing key counts as "auto", so null and "auto" in upper or lower case take the same path
// without a module.
bool IsAuto(const char* key) { return key == nullptr || Str_CompareNoCase(key, "auto") == 0; }
// Lets the kept strings be assigned from calls that may return null; what was null is kept as an
// empty text.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Import dialog
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_ImportDialog::Create(T_Application* app) {
  // The memory comes from DefaultAllocator, and Release gives it back to the same allocator, so
  // the two must be changed together.
  return Owned<T_View>(DefaultAllocator->New<T_ImportDialog>(app));
}

T_ImportDialog::T_ImportDialog(T_Application* app)
    : group_(true),
      app_(app),
      title_(&group_, "Bearbeitete Texte importieren"),
      formatRow_(&group_, false),
      formatLabel_(&formatRow_, "Modul:"),
      formats_(app, &formatRow_, IDC_Callback{&T_ImportDialog::FormatChosen, this}),
      language_(app, &group_, true),
      optionsBar_(&group_, "Optionen"),
      speculation_(&group_, VEXA_TEXT("- fehlende Texte durch Spekulation ermitteln\n- Doppelt vorkommende Texte autom. ergänzen")),
      pageBar_(&group_),
      host_(app, &group_, this),
      path_(app, &group_),
      keptPath_(""),
      keptLanguage_("") {
  group_.layout().spacing = 8;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  font_.Create();
  group_.SetTextAttribute(&font_);
  formatRow_.layout().spacing = 8;
  // With weight 0 the label takes no share of spare width, which leaves it to the format choice
  // beside it.
  if (IDC_LayoutEntry* entry = formatRow_.layout().Find(&formatLabel_)) entry->weight = 0.0f;
  formats_.set_offerAuto(true);
  formats_.SetToolTip("Format/Aufbau der zu lesenden Datei");
  language_.label().SetText("Importieren als:");
  language_.combo().SetToolTip("Importierte Daten in diese Sprache einbinden");
  // The original is skipped as an import target once there is another language. With a single
  // language it stays in the list, which would otherwise have nothing to choose.
  if (app_->NumLanguages() > 1) language_.combo().SetSkipOriginal(true);
  speculation_.styleFlags |= IDC_BUTTON_MULTILINE;
  speculation_.SetChecked(true);
  path_.label.SetText("Dateiname");
  path_.AddTextFilter();
  path_.AddAllFilter();
  path_.pathField.SetToolTip("zu lesende Datei");
  // The dialog starts in the state of the "auto" branch of SelectModule: the host is hidden and
  // the dialog's own path field is used.
  group_.ShowChild(&host_, false);
}

T_ImportDialog::~T_ImportDialog() = default;

void T_ImportDialog::Release() { DefaultAllocator->Delete(this); }

// Runs as a plain function for the callback; context is the dialog that the constructor put into
// the IDC_Callback.
bool T_ImportDialog::FormatChosen(void* context, const IDC_Event*) {
  auto* dialog = static_cast<T_ImportDialog*>(context);
  dialog->SelectModule(dialog->formats_.SelectedKey());
  return true;
}

// Visibility is read from the layout entry that ShowChild works on, so no separate flag has to be
// kept in step with SelectModule.
bool T_ImportDialog::OwnPathShown() {
  IDC_LayoutEntry* entry = group_.layout().Find(&path_);
  return entry != nullptr && entry->visible;
}

// Index 0 is the module, 1 the speculation option, 2 the path and 3 the language. Path and
// language are stored and pushed into the controls at once, because a later SelectModule reads
// them back from there before it changes the page.
void T_ImportDialog::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      formats_.Select(IsAuto(text) ? "auto" : text);
      SelectModule(formats_.SelectedKey());
      return;
    case 1:
      // A text with neither word leaves the box as it is. If both words are found, the second test
      // wins and the box ends up off.
      if (OptionTextHas(text, "spec_on")) speculation_.SetChecked(true);
      if (OptionTextHas(text, "spec_off")) speculation_.SetChecked(false);
      return;
    case 2:
      keptPath_ = OrEmpty(text);
      Refresh();
      return;
    case 3:
      keptLanguage_ = OrEmpty(text);
      Refresh();
      return;
    default:
      return;
  }
}

const char* T_ImportDialog::GetText(int32_t index) {
  switch (index) {
    case 0:
      return formats_.SelectedKey();
    case 1:
      return speculation_.IsChecked() ? "spec_on " : "spec_off ";
    case 2:
      // Fetches what the user has typed since the last save. The returned pointer belongs to
      // keptPath_ and goes stale when that string is assigned again.
      SaveValues();
      return keptPath_.text();
    case 3:
      SaveValues();
      return keptLanguage_.text();
    default:
      return nullptr;
  }
}

// While a page is hosted, its text 0 is the path and the dialog's own field is ignored; without a
// page the own field counts. The result therefore depends on the host's view at the moment of the
// call.
void T_ImportDialog::SaveValues() {
  T_View* page = host_.View();
  keptPath_ = OrEmpty(page != nullptr ? page->GetText(0) : path_.GetPath(0));
  keptLanguage_ = OrEmpty(language_.combo().SelectedId());
}

// Carries path and language across a change of module: save from the old page, swap the page, then
// write the values into the new one. Saving after the swap would read the new page's still
// unfilled path and lose what the user typed.
void T_ImportDialog::SelectModule(const char* key) {
  SaveValues();
  if (IsAuto(key)) {
    // An empty view removes the page, so that SaveValues and Refresh go back to the dialog's own
    // path field.
    host_.SetView(Owned<T_View>());
    group_.ShowChild(&host_, false);
    group_.ShowChild(&path_, true);
  } else {
    group_.ShowChild(&path_, false);
    group_.ShowChild(&host_, true);
    const int32_t index = FindImportFormat(app_, key);
    if (index >= 0) {
      // The module is needed just to build the page and is released at the end of this block,
      // while the page lives on in the host. The page must not depend on the module object.
      Owned<ImportModule> module = app_->MakeImportModule(index);
      if (module) host_.SetView(module->CreateOptionsPage());
    }
  }
  Refresh();
}

// The dialog's own path field is written even while a page covers it, so both places show the same
// path after a switch to or from "auto".
void T_ImportDialog::Refresh() {
  if (T_View* page = host_.View(); page != nullptr) page->SetText(keptPath_.text(), 0);
  path_.SetPath(keptPath_.text());
  language_.combo().SelectId(keptLanguage_.text());
}

// Passes the confirmation on to whoever waits for this dialog; without an owner it does nothing.
void T_ImportDialog::EndWaitOk() {
  if (owner_ != nullptr) owner_->EndWaitOk();
}

void T_ImportDialog::EndWaitCancel() {
  if (owner_ != nullptr) owner_->EndWaitCancel();
}

// ---------------------------------------------------------------------------------------------
// Export dialog
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_ExportDialog::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_ExportDialog>(app));
}

T_ExportDialog::T_ExportDialog(T_Application* app)
    : group_(this, true),
      app_(app),
      title_(&group_, "Texte zur weiteren Bearbeitung exportieren"),
      formatRow_(&group_, false),
      formatLabel_(&formatRow_, "Modul:"),
      formats_(app, &formatRow_, IDC_Callback{&T_ExportDialog::FormatChosen, this}),
      bar_(&group_),
      host_(app, &group_, this),
      kept_{PString(""), PString(""), PString(""), PString("")} {
  group_.layout().spacing = 8;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  font_.Create();
  group_.SetTextAttribute(&font_);
  formatRow_.layout().spacing = 8;
  if (IDC_LayoutEntry* entry = formatRow_.layout().Find(&formatLabel_)) entry->weight = 0.0f;
  formats_.SetToolTip("Format/Aufbau der zu schreibenden Datei - Weiterverarbeitung durch ... ");
}

T_ExportDialog::~T_ExportDialog() = default;

void T_ExportDialog::Release() { DefaultAllocator->Delete(this); }

bool T_ExportDialog::FormatChosen(void* context, const IDC_Event*) {
  auto* dialog = static_cast<T_ExportDialog*>(context);
  dialog->SelectModule(dialog->formats_.Selected());
  return true;
}

// Translates the dialog's text numbers into those of the options page: 1 becomes 3, and 2, 3 and 4
// become 0, 1 and 2. So SetText(x, 2) lands in kept_[0] and in text 0 of the page. Number 0 is the
// module and is handled before this call; it gives -1 here like other unknown numbers.
int32_t T_ExportDialog::PageIndex(int32_t index) {
  switch (index) {
    case 1: return 3;
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    default: return -1;
  }
}

void T_ExportDialog::SetText(const char* text, int32_t index) {
  if (index == 0) {
    formats_.Select(text);
    SelectModule(formats_.Selected());
    return;
  }
  const int32_t page = PageIndex(index);
  if (page < 0) return;
  // The text is kept even when no page exists yet; RestoreValues then does nothing, and the next
  // SelectModule hands it to the page it creates.
  kept_[page] = OrEmpty(text);
  RestoreValues();
}

const char* T_ExportDialog::GetText(int32_t index) {
  if (index == 0) return formats_.Selected();
  const int32_t page = PageIndex(index);
  if (page < 0) return nullptr;
  // Refreshes all four kept texts from the page before one is returned. The pointer belongs to
  // kept_ and lasts until that entry is assigned again.
  SaveValues();
  return kept_[page].text();
}

void T_ExportDialog::SaveValues() {
  // Without a page the texts given before stay kept: the first page gets them.
  T_View* page = host_.View();
  if (page == nullptr) return;
  for (int32_t i = 0; i < 4; ++i) kept_[i] = OrEmpty(page->GetText(i));
}

void T_ExportDialog::RestoreValues() {
  T_View* page = host_.View();
  if (page == nullptr) return;
  for (int32_t i = 0; i < 4; ++i) page->SetText(kept_[i].text(), i);
}

// Moves the four texts from the old page to the new one, so SaveValues has to come before SetView
// and RestoreValues after it. A null or unknown key falls back to module 0. If no module can be
// made, the old page stays and gets its own texts back.
void T_ExportDialog::SelectModule(const char* key) {
  SaveValues();
  int32_t index = key == nullptr ? 0 : FindExportFormat(app_, key);
  if (index < 0) index = 0;
  Owned<ExportModule> module = app_->MakeExportModule(index);
  if (module) host_.SetView(module->CreateOptionsPage());
  RestoreValues();
}

// Makes sure that a page is there when the dialog first appears. A page already chosen through
// SetText(…, 0) is left alone.
void T_ExportDialog::AfterShown(bool shown) {
  if (shown && host_.View() == nullptr) SelectModule(nullptr);
}

void T_ExportDialog::EndWaitOk() {
  if (owner_ != nullptr) owner_->EndWaitOk();
}

void T_ExportDialog::EndWaitCancel() {
  if (owner_ != nullptr) owner_->EndWaitCancel();
}
