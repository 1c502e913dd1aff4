// write_options_panel.h — T_WriteOptionsPanel, the view of the write page: the destination
// language, the output folder, whether (and through which file filter) the original files are
// copied first, whether only changed files are written and whether the run is only simulated.
//
// Texts by index: 0 the output folder; 1 the language id; 2 the copy options (the file filter's
// option string, with "use_copydir " when the originals are copied); 3 the write flags
// ("all_files " when every file is written, "drymode " for a simulated run). Settings keep these
// texts in the exact forms, so stored words stay readable.
#ifndef VEXA_VIEWS_WRITE_OPTIONS_PANEL_H
#define VEXA_VIEWS_WRITE_OPTIONS_PANEL_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "views/language_combo.h"
#include "views/path_field.h"
#include "workflows/filter_page.h"

class T_Application;

class T_WriteOptionsPanel : public T_View {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_WriteOptionsPanel(T_Application* app);
  ~T_WriteOptionsPanel() override;

  void Release() override;
  void SetText(const char* text, int32_t index) override;
  /// 0 to 3 as above; null for other indexes. Texts 2 and 3 stay valid until the next call.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }

  T_LanguageCombo& languages() { return language_.combo(); }
  T_PathField& folder() { return folder_.field(); }
  IDC_CheckBoxEnableGroup& copyBox() { return copy_; }
  T_FileFilterPage& filter() { return filter_; }
  IDC_CheckBox& onlyChangedBox() { return onlyChanged_; }
  IDC_CheckBox& dryRunBox() { return dryRun_; }

 private:
  IDC_GroupGuiInterface group_;
  T_Application* app_;
  IDC_Font font_;
  IDC_TitleLabel title_;
  T_LanguageComboPage language_;
  T_LabelledPathField folder_;
  IDC_Bar bar_;
  IDC_CheckBoxEnableGroup copy_;
  T_FileFilterPage filter_;
  IDC_CheckBox onlyChanged_;
  IDC_CheckBox dryRun_;
  PString copyOptions_;
  PString writeFlags_;
};

/// Whether the option text holds the word as a plain substring (null holds nothing).
bool OptionTextHas(const char* text, const char* word);

#endif  // VEXA_VIEWS_WRITE_OPTIONS_PANEL_H
