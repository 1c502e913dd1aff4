// new_project_panel.h — T_NewProjectPanel, the view of the read-in page: the site file or folder,
// the original language (name and code), a description, whether a working copy of all files is
// made, the work folder for it and the file filter of that copy.
//
// The panel validates and stores nothing; it exchanges six texts by index: 0 the site path, 1 the
// original language's name, 2 the description, 3 the language code (decimal; set values below 1
// become 0 and above 9999 become 9999), 4 the file filter's option string (with "use_copydir "
// while the working copy is made), 5 the work folder. Its OK-button switch enables or disables
// every input at once (the page keeps them locked while a project is loaded).
#ifndef VEXA_VIEWS_NEW_PROJECT_PANEL_H
#define VEXA_VIEWS_NEW_PROJECT_PANEL_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "views/language_code_page.h"
#include "views/path_field.h"
#include "workflows/filter_page.h"

class T_Application;

class T_NewProjectPanel : public T_View {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_NewProjectPanel(T_Application* app);
  ~T_NewProjectPanel() override;

  void Release() override;
  void SetText(const char* text, int32_t index) override;
  /// 0 to 5 as above; null for other indexes. Texts 3 and 4 stay valid until the next call.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Enables (true) or disables every input.
  void ShowOkButton(bool show) override;

  T_PathField& siteField() { return site_; }
  T_LanguageCodePage& language() { return language_; }
  IDC_Edit& description() { return description_; }
  IDC_CheckBoxEnableGroup& copyBox() { return copy_; }
  T_PathField& workFolder() { return workFolder_; }
  T_FileFilterPage& filter() { return filter_; }

 private:
  IDC_GroupGuiInterface group_;
  T_Application* app_;
  IDC_Font font_;
  IDC_TitleLabel title_;
  T_PathField site_;
  T_LanguageCodePage language_;
  IDC_GroupGuiInterface descriptionRow_;
  IDC_Label descriptionLabel_;
  IDC_Edit description_;
  IDC_Bar bar_;
  IDC_CheckBoxEnableGroup copy_;
  IDC_GroupGuiInterface copyInner_;
  T_PathField workFolder_;
  T_FileFilterPage filter_;
  PString options_;
  char codeText_[16] = {};
};

#endif  // VEXA_VIEWS_NEW_PROJECT_PANEL_H
