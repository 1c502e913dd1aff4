// write_options_panel.cpp — the write page's view and its four texts.
#include "views/write_options_panel.h"

#include <cstring>

#include "app/application.h"
#include "app/text.h"
#include "base/allocator.h"

// Turns the write page's controls into four indexed texts and back: 0 is the target folder, 1 the
// language, 2 the copy options and 3 the write flags. SetText and GetText must agree on the
// indexes and option words, or a setting is lost between storing and showing it. Option words are
// found by a plain substring search, so a word matches anywhere in the text, and a null text
// contains none. Texts 2 and 3 are assembled in members of the panel, which keeps the returned
// pointers usable after the call.
bool OptionTextHas(const char* text, const char* word) {
  return text != nullptr && word != nullptr && std::strstr(text, word) != nullptr;
}

Owned<T_View> T_WriteOptionsPanel::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_WriteOptionsPanel>(app));
}

// The groups and copy_ serve as parents for later members, so the class has to declare them first;
// its declaration order, not this list, decides the order of construction.
T_WriteOptionsPanel::T_WriteOptionsPanel(T_Application* app)
    : group_(true),
      app_(app),
      title_(&group_, "Texte mit Design kombiniert schreiben"),
      language_(app, &group_, true),
      folder_(app, &group_),
      bar_(&group_),
      copy_(&group_, "Originaldateien mitkopieren"),
      filter_(app, &copy_),
      onlyChanged_(&group_,
                   VEXA_TEXT("- Nur veränderte Dateien schreiben.\n"
                             "- Alle seit dem letzten Schreibvorgang unveränderte Dateien ignorieren.\n"
                             "- Dateistamm mit den bearbeiteten Texten abgleichen.")),
      dryRun_(&group_, VEXA_TEXT("- Der Schreibvorgang wird nur simuliert\n"
                                 "- Dateistamm wird nicht verändert\n"
                                 "- Testdurchlauf mit abschließendem Statusbericht\n")),
      copyOptions_(""),
      writeFlags_("") {
  group_.layout().spacing = 10;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  font_.Create();
  group_.SetTextAttribute(&font_);
  language_.combo().SetToolTip("Ausschliesslich Texte dieser Sprache schreiben.");
  folder_.label().SetText("Ziel-Ordnername");
  folder_.field().pathField.SetToolTip("In diesen Ordner werden alle Dateien des Projektes geschrieben");
  copy_.SetToolTip("Bevor die bearbeiteten Dateien kopiert werden, Kopie der Originaldateien erstellen.");
  for (IDC_CheckBox* box : {&onlyChanged_, &dryRun_}) {
    // The labels contain line breaks and need the multi-line style. The flag is added after the
    // boxes were built, so UpdateStyle has to follow.
    box->styleFlags |= IDC_BUTTON_MULTILINE;
    box->UpdateStyle(false);
  }
  // Nothing set yet reads as the defaults of an empty write-flags text.
  SetText("", 3);
}

T_WriteOptionsPanel::~T_WriteOptionsPanel() = default;

// Deletes through the allocator that Create used; the pointer is dead afterwards.
void T_WriteOptionsPanel::Release() { DefaultAllocator->Delete(this); }

void T_WriteOptionsPanel::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      folder_.field().SetPath(text != nullptr ? text : "");
      return;
    case 1:
      language_.combo().SelectId(text);
      return;
    case 2:
      // The filter receives the whole text, including "use_copydir", which is read separately for
      // the checkbox.
      filter_.SetOptionString(text != nullptr ? text : "");
      copy_.SetChecked(OptionTextHas(text, "use_copydir"));
      return;
    case 3:
      // The flag is the opposite of the box: "all_files" clears it and its absence checks it. An
      // empty or null text therefore gives "only changed" on and simulation off, while "all_files
      // drymode " gives the reverse.
      onlyChanged_.SetChecked(!OptionTextHas(text, "all_files"));
      dryRun_.SetChecked(OptionTextHas(text, "drymode"));
      return;
    default:
      return;
  }
}

const char* T_WriteOptionsPanel::GetText(int32_t index) {
  switch (index) {
    case 0:
      return folder_.field().GetPath(0);
    case 1:
      return language_.combo().SelectedId();
    case 2:
      // Assigning the filter's text first discards the result of the previous call, so
      // "use_copydir " is not added twice.
      copyOptions_ = filter_.GetOptionString();
      if (copy_.IsChecked()) copyOptions_.AppendChars("use_copydir ");
      return copyOptions_.text();
    case 3:
      writeFlags_ = "";
      // Mirrors the inversion in SetText: the word is written only when the box is off. Each word
      // ends in a space, which keeps it apart from the next one.
      if (!onlyChanged_.IsChecked()) writeFlags_.AppendChars("all_files ");
      if (dryRun_.IsChecked()) writeFlags_.AppendChars("drymode ");
      return writeFlags_.text();
    default:
      // An unknown index gives null, whereas SetText ignores it.
      return nullptr;
  }
}
