// new_project_panel.cpp — the read-in page's view and its six texts.
#include "views/new_project_panel.h"

#include <cstdio>

#include "app/application.h"
#include "app/text.h"
#include "base/allocator.h"
#include "base/scan.h"
#include "views/write_options_panel.h"

// Gathers the settings for reading files into a project: source path, original language,
// description and an optional working copy. Outside callers exchange them as six numbered texts
// through SetText and GetText, which convert between strings and the controls. Text 4 combines the
// filter's options with the state of the copy box, so both controls must be handled together.
// ShowOkButton also locks and unlocks the input controls.
Owned<T_View> T_NewProjectPanel::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_NewProjectPanel>(app));
}

// The work folder and the filter are children of the copy group's inner area, so they can be
// locked separately from the check box itself.
T_NewProjectPanel::T_NewProjectPanel(T_Application* app)
    : group_(true),
      app_(app),
      title_(&group_, "Zu bearbeitende Datei(en) einlesen"),
      site_(app, &group_),
      language_(app, &group_),
      descriptionRow_(&group_, false),
      descriptionLabel_(&descriptionRow_, "Beschreibung"),
      description_(&descriptionRow_, nullptr),
      bar_(&group_),
      copy_(&group_, "Arbeitskopie aller Dateien erzeugen"),
      copyInner_(&copy_, true),
      workFolder_(app, &copyInner_),
      filter_(app, &copyInner_),
      options_("") {
  group_.layout().spacing = 10;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  font_.Create();
  group_.SetTextAttribute(&font_);
  site_.label.SetText("Dateiname/Ordner");
  site_.pathField.SetToolTip("Einzulesende Datein bzw. Ordner, aus denen das Projekt gebildet wird.");
  site_.AddHtmlFilter();
  site_.AddPhpFilter();
  site_.AddPerlFilter();
  site_.AddWapFilter();
  site_.AddWmlscriptFilter();
  site_.AddJspFilter();
  site_.AddJavascriptFilter();
  site_.AddLassoFilter();
  site_.AddJavaFilter();
  site_.AddAspFilter();
  site_.AddAllFilter();
  language_.heading().SetText("Originalsprache");
  language_.nameField().SetToolTip(
      "Verwendete Sprache in den zu lesenden Dateien. Dieser Name wird in der weiteren Bearbeitung als Kennung der "
      "Originaldaten verwendet.");
  descriptionRow_.layout().spacing = 8;
  descriptionLabel_.flags |= IDC_STATIC_RIGHT;
  description_.hints().prefWidthChars = 32;
  description_.hints().prefHeightLines = 4;
  description_.SetFlags(IDC_EDIT_VSCROLL | IDC_EDIT_AUTOVSCROLL | IDC_EDIT_WORDWRAP, false);
  copy_.SetToolTip(
      VEXA_TEXT("Es wird eine Kopie sämtlicher Dateien erzeugt, damit eine spätere Vorschau immer alle Design- und "
                "Layout-Merkmale aufweist."));
  copyInner_.layout().spacing = 8;
  workFolder_.label.SetText("Arbeits-Ordner");
  workFolder_.pathField.SetToolTip(VEXA_TEXT("Ordner für die Arbeitskopie und zum Erstellen der Vorschau."));
  // The work folder is set to be browsed as a folder; the source field above also takes files and
  // therefore gets the file filters.
  workFolder_.mode = IDC_BROWSE_FOLDER;
}

T_NewProjectPanel::~T_NewProjectPanel() = default;

void T_NewProjectPanel::Release() { DefaultAllocator->Delete(this); }

// Index 0 is the source, 1 the language name, 2 the description, 3 the language code, 4 the
// options and 5 the work folder. Null empties the text fields, and other indexes are ignored.
void T_NewProjectPanel::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      site_.SetPath(text != nullptr ? text : "");
      return;
    case 1:
      language_.nameField().SetText(text != nullptr ? text : "");
      return;
    case 2:
      description_.SetText(text != nullptr ? text : "");
      return;
    case 3: {
      // The code is limited to 0 through 9999 before it reaches the chooser: "-5" becomes 0 and
      // "12000" becomes 9999.
      int32_t code = text != nullptr ? Str_ToLong(text, nullptr, 10) : 0;
      if (code < 1) code = 0;
      if (code > 9999) code = 9999;
      language_.codes().SelectCode(code);
      return;
    }
    case 4:
      filter_.SetOptionString(text != nullptr ? text : "");
      // The same option text feeds two controls: the filter takes the whole string, the copy box
      // only looks for its own word.
      copy_.SetChecked(OptionTextHas(text, "use_copydir"));
      return;
    case 5:
      workFolder_.SetPath(text != nullptr ? text : "");
      return;
    default:
      return;
  }
}

// Some answers point into members: the code text and the option text hold until the same index is
// requested again. An unknown index answers null.
const char* T_NewProjectPanel::GetText(int32_t index) {
  switch (index) {
    case 0:
      return site_.GetPath(0);
    case 1: {
      const char* text = language_.nameField().GetText();
      return text != nullptr ? text : "";
    }
    case 2: {
      const char* text = description_.GetText();
      return text != nullptr ? text : "";
    }
    case 3: {
      const int32_t code = language_.codes().SelectedCode();
      // No selection, -1, is reported as "0", so the caller always gets a number.
      std::snprintf(codeText_, sizeof codeText_, "%d", int(code < 0 ? 0 : code));
      return codeText_;
    }
    case 4:
      // The text is rebuilt from the filter on each call, so the copy word cannot pile up over
      // repeated requests. It is appended with a trailing blank as separator.
      options_ = filter_.GetOptionString();
      if (copy_.IsChecked()) options_.AppendChars("use_copydir ");
      return options_.text();
    case 5:
      return workFolder_.GetPath(0);
    default:
      return nullptr;
  }
}

// Hiding the button also locks the inputs. The inner area is handled last and needs both
// conditions: with show true but the copy box off, work folder and filter stay locked.
void T_NewProjectPanel::ShowOkButton(bool show) {
  site_.Enable(show);
  language_.Enable(show);
  description_.Enable(show);
  copy_.Enable(show);
  // Unlocked, the work folder and the filter follow the copy box again.
  copy_.inner().Enable(show && copy_.IsChecked());
}
