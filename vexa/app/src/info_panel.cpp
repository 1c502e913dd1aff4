// info_panel.cpp — the texts of the information panel.
#include "app/info_panel.h"

#include "app/build_settings.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "app/version.h"
#include "base/allocator.h"
#include "base/pstring.h"

// Shows the program's title, version, contact and notes in one group of text gadgets. The
// constructor sets up font, layout and picture, and then calls FillText. Refresh calls FillText
// again, so all texts are set in that one place.
Owned<T_View> T_InfoPanel::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_InfoPanel>(owner));
}

T_InfoPanel::T_InfoPanel(T_Application* owner)
    : group_(true),
      owner_(owner),
      title_(&group_, nullptr),
      version_(&group_, nullptr),
      contact_(owner, &group_),
      separator_(&group_),
      notes_(owner, &group_) {
  // Created before the group receives its address as text attribute.
  font_.Create();
  group_.layout().spacing = 2;
  group_.layout().margins = IDC_Margins{4, 0, 4, 0};
  group_.SetTextAttribute(&font_);
  title_.holder.image = GetUiResources()->Large(kImageProgram);
  // With both the right and the centre flag cleared, the version line is left-aligned.
  version_.flags &= ~(IDC_STATIC_RIGHT | IDC_STATIC_CENTER);
  FillText();
}

T_InfoPanel::~T_InfoPanel() = default;

void T_InfoPanel::Release() { DefaultAllocator->Delete(this); }

void T_InfoPanel::Refresh() { FillText(); }

void T_InfoPanel::FillText() {
  char number[32];
  Version_NumberOf(Version_Short(), number, int(sizeof number));
  PString title(VEXA_TEXT("Informationen über das Programm:\n"));
  title.Printf(VEXA_TEXT(VEXA_TITLE_LINE), number);
  title_.SetText(title.text());
  // Skips the first six characters, so the long version text must never be shorter than that.
  version_.SetText(Version_Long() + 6);
  contact_.heading().SetText("Adresse:");
  contact_.body().SetText(VEXA_TEXT(VEXA_CONTACT_TEXT));
  notes_.heading().SetText("Anmerkungen:");
  notes_.body().SetText(VEXA_TEXT(VEXA_NOTES_TEXT));
}
