// ascii_pages.cpp — the text exchange modules' option pages and their settings.
#include "views/ascii_pages.h"

#include <cstring>

#include "app/application.h"
#include "app/text.h"
#include "base/allocator.h"
#include "base/str.h"
#include "views/write_options_panel.h"
#include "workflows/exchange_pages.h"

namespace {

// Two option pages let the user choose the text file for an export or an import, and the export
// page also the languages and filters. Their choices travel as texts by index through SetText and
// GetText; OnShow feeds stored settings into SetText, and OnHide writes what GetText returns. Both
// constructors end with OnShow, so stored values replace the defaults set before it. The pages
// share the section and its key "path", so a path stored by one is what the other loads next.
constexpr char kSection[] = "io.ascii";
// ReadAscii passes this size on without knowing the real buffer, so every buffer given to it must
// hold at least this many characters.
constexpr int32_t kSettingSize = 2048;

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The text of a setting of "io.ascii"; false when it is not set.
bool ReadAscii(T_Application* app, const char* key, char* buffer) {
  return app->ReadSetting(kSection, key, buffer, kSettingSize, nullptr, kScopeBoth);
}

}  // namespace

Owned<T_View> AsciiExportPage_Create(T_Application* owner) { return T_AsciiExportPage::Create(owner); }
Owned<T_View> AsciiImportPage_Create(T_Application* owner) { return T_AsciiImportPage::Create(owner); }

// Puts ".txt" in place of everything from the first dot of the file name; a null path counts as
// empty. "C:\a.b\list.de.csv" becomes "C:\a.b\list.txt", while "C:\out\" and "D:" have no name
// part and become "C:\out\text.txt" and "D:text.txt".
PString PathWithTextExtension(const char* path) {
  const char* text = path != nullptr ? path : "";
  const size_t length = std::strlen(text);
  size_t nameStart = length;
  while (nameStart > 0 && !IsSeparator(text[nameStart - 1])) --nameStart;
  PString out("");
  if (nameStart == length) {
    out.AppendChars(text);
    // A path that names a folder by a separator, or nothing at all, needs none; a drive does not.
    out.AppendChars("text.txt");
    return out;
  }
  // The search starts at the name, so a dot in a folder name cuts nothing off.
  const char* dot = std::strchr(text + nameStart, '.');
  out.AppendN(text, uint32_t(dot != nullptr ? size_t(dot - text) : length));
  out.AppendChars(".txt");
  return out;
}

// ---------------------------------------------------------------------------------------------
// Export page
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_AsciiExportPage::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_AsciiExportPage>(app));
}

T_AsciiExportPage::T_AsciiExportPage(T_Application* app)
    : group_(this, true),
      app_(app),
      language_(app, &group_, true),
      path_(app, &group_),
      unfinished_(app, &group_, true,
                  VEXA_TEXT("- Nur fehlende, noch nicht bearbeitete, Texte exportieren\n"
                            "- Alle komplett fertig gekennzeichneten Texte NICHT exportieren\n"
                            "- Nur die Texte exportieren, die in folgender Sprache nicht komplett fertig sind:"),
                  false),
      defined_(app, &unfinished_, false),
      duplicates_(&group_, VEXA_TEXT("- Doppelt vorkommende Texte herausfiltern\n"
                                     "- Nur unbedingt benötigte Texte exportieren")),
      text_("") {
  group_.layout().spacing = 8;
  language_.combo().SetToolTip("Texte dieser Sprache exportieren");
  path_.label.SetText("Dateiname");
  path_.chooser.SetOpenMode(false);
  path_.chooser.SetOverwritePrompt(false);
  path_.AddTextFilter();
  path_.AddAllFilter();
  path_.pathField.SetToolTip("zu erstellende Text-Datei");
  unfinished_.styleFlags |= IDC_BUTTON_MULTILINE;
  duplicates_.styleFlags |= IDC_BUTTON_MULTILINE;
  // The duplicate filter is not among the stored settings, so it starts switched on until text 3
  // changes it.
  duplicates_.SetChecked(true);
  defined_.SetSkipOriginal(true);
  unfinished_.SetChecked(false);
  // Comparing against another language takes at least two; SetText and AfterShown apply the same
  // limit.
  if (app_->NumLanguages() <= 1) unfinished_.SetEnabled(false);
  OnShow();
}

T_AsciiExportPage::~T_AsciiExportPage() = default;

// Create allocated the page with DefaultAllocator, so it has to go back there; the page must not
// be used afterwards.
void T_AsciiExportPage::Release() { DefaultAllocator->Delete(this); }

// Unless forced, the field is left alone when the completed path differs from the shown one only
// in case: "LIST.TXT" yields "LIST.txt" and stays as typed.
void T_AsciiExportPage::SetPathWithExtension(const char* path, bool forced) {
  const PString result = PathWithTextExtension(path);
  const char* shown = path_.GetPath(0);
  if (!forced && Str_CompareNoCase(result.text(), shown != nullptr ? shown : "") == 0) return;
  path_.SetPath(result.text());
}

void T_AsciiExportPage::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      if (text != nullptr) SetPathWithExtension(text, true);
      return;
    case 1:
      if (text != nullptr) language_.combo().SelectId(text);
      return;
    case 2:
      // An empty text means that the restriction is off, matching what GetText returns for an
      // unchecked box.
      if (text == nullptr || text[0] == '\0' || app_->NumLanguages() < 2) {
        unfinishedOn_ = false;
        unfinished_.SetChecked(false);
        return;
      }
      // The member remembers the switch apart from the box, because AfterShown sets the box again
      // from it.
      unfinishedOn_ = true;
      unfinished_.SetChecked(true);
      defined_.SelectId(text);
      return;
    case 3:
      // Neither word contains the other, so the substring test can tell them apart. With both
      // present the later check wins and the filter is off; with neither, or a null text, the box
      // keeps its state.
      if (OptionTextHas(text, "dobfilter_on")) duplicates_.SetChecked(true);
      if (OptionTextHas(text, "dobfilter_off")) duplicates_.SetChecked(false);
      return;
    default:
      return;
  }
}

const char* T_AsciiExportPage::GetText(int32_t index) {
  switch (index) {
    // Reading the path also completes it in the field, so the user sees the name that is returned.
    // The field is read again afterwards because its content may just have changed.
    case 0: {
      const PString shown(path_.GetPath(0));
      SetPathWithExtension(shown.text(), false);
      return path_.GetPath(0);
    }
    case 1:
      return language_.combo().SelectedId();
    case 2: {
      // The result is an empty text rather than null, so that storing it and passing it back to
      // SetText turns the switch off again.
      if (!unfinished_.IsChecked()) return "";
      const char* id = defined_.SelectedId();
      return id != nullptr ? id : "";
    }
    case 3:
      return duplicates_.IsChecked() ? "dobfilter_on " : "dobfilter_off ";
    default:
      return nullptr;
  }
}

void T_AsciiExportPage::OnShow() {
  char value[kSettingSize];
  if (ReadAscii(app_, "path", value)) SetText(value, 0);
  if (ReadAscii(app_, "language", value)) SetText(value, 1);
  if (ReadAscii(app_, "defined-language", value)) SetText(value, 2);
}

// Fetching text 0 may rewrite the path field, so the stored path already carries its extension.
void T_AsciiExportPage::OnHide() {
  app_->WriteSetting(kSection, "path", GetText(0), kScopeBoth);
  app_->WriteSetting(kSection, "language", GetText(1), kScopeBoth);
  app_->WriteSetting(kSection, "defined-language", GetText(2), kScopeBoth);
}

void T_AsciiExportPage::BeforeShown(bool shown) {
  if (shown) return;
  // The switch the user left stays for the next show.
  unfinishedOn_ = unfinished_.IsChecked();
  OnHide();
}

// Restores the switch that BeforeShown or SetText kept, but counts the languages anew: with one
// left, the box is unchecked even if it was on before.
void T_AsciiExportPage::AfterShown(bool shown) {
  if (shown) unfinished_.SetChecked(unfinishedOn_ && app_->NumLanguages() > 1);
}

// ---------------------------------------------------------------------------------------------
// Import page
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_AsciiImportPage::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_AsciiImportPage>(app));
}

T_AsciiImportPage::T_AsciiImportPage(T_Application* app) : group_(this, true), app_(app), path_(app, &group_) {
  group_.layout().spacing = 8;
  path_.label.SetText("Dateiname");
  path_.AddTextFilter();
  path_.AddAllFilter();
  OnShow();
}

T_AsciiImportPage::~T_AsciiImportPage() = default;

void T_AsciiImportPage::Release() { DefaultAllocator->Delete(this); }

// Unlike the export page, this one takes the path unchanged and adds no extension, so an existing
// file of any name can be chosen.
void T_AsciiImportPage::SetText(const char* text, int32_t index) {
  if (index == 0 && text != nullptr) path_.SetPath(text);
}

const char* T_AsciiImportPage::GetText(int32_t index) { return index == 0 ? path_.GetPath(0) : nullptr; }

void T_AsciiImportPage::OnShow() {
  char value[kSettingSize];
  if (ReadAscii(app_, "path", value)) SetText(value, 0);
}

void T_AsciiImportPage::OnHide() { app_->WriteSetting(kSection, "path", GetText(0), kScopeBoth); }

// Only hiding stores the path; on showing there is nothing to save yet.
void T_AsciiImportPage::BeforeShown(bool shown) {
  if (!shown) OnHide();
}
