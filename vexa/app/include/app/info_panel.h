// info_panel.h — T_InfoPanel, the panel that tells the user about the program.
//
// A column (spacing 2, margins 4 left and right) of a title with the program icon at 48 pixels
// and two lines ("Informationen über das Programm:" and the program with its version number and
// maker), the full version line, a contact section, a separator and a notes section. The splash
// screen and the About command show it inside a busy window. The maker's texts are build settings
// (app/build_settings.h).
#ifndef VEXA_APP_INFO_PANEL_H
#define VEXA_APP_INFO_PANEL_H

#include "app/view.h"
#include "app/view_host.h"
#include "base/owned.h"
#include "gui/bar.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;

class T_InfoPanel : public T_View {
 public:
  /// owner may be null (the splash screen makes the panel before the application object).
  static Owned<T_View> Create(T_Application* owner);
  explicit T_InfoPanel(T_Application* owner);
  ~T_InfoPanel() override;

  void Release() override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Fills the texts again.
  void Refresh() override;
  /// Fills every label from the version texts and the build settings.
  void FillText();

  IDC_TitleLabel& title() { return title_; }
  IDC_Label& versionLine() { return version_; }
  T_InfoSection& contact() { return contact_; }
  T_InfoSection& notes() { return notes_; }

 private:
  IDC_GroupGuiInterface group_;
  T_Application* owner_;
  IDC_Font font_;
  IDC_TitleLabel title_;
  IDC_Label version_;
  T_InfoSection contact_;
  IDC_Bar separator_;
  T_InfoSection notes_;
};

#endif  // VEXA_APP_INFO_PANEL_H
