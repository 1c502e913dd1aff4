// exchange_dialogs.h — the views of the import and export pages: a format chooser over a host for
// the options page that the chosen format's module makes.
//
// The import dialog offers "Auto-Detect" first, for which it shows its own file field instead of
// a page; it keeps the file and the language while formats change. Texts: 0 the format key
// ("auto" for the detection), 1 the options ("spec_on " or "spec_off "), 2 the file, 3 the
// language id. The export dialog keeps the four texts of its page while formats change. Texts: 0
// the format key, 1 the options (page text 3), 2 the file (page text 0), 3 the language id (page
// text 1), 4 the parameter (page text 2).
#ifndef VEXA_VIEWS_EXCHANGE_DIALOGS_H
#define VEXA_VIEWS_EXCHANGE_DIALOGS_H

#include <cstdint>

#include "app/view.h"
#include "app/view_group.h"
#include "app/view_host.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "views/format_combos.h"
#include "views/language_combo.h"
#include "views/path_field.h"

class T_Application;

class T_ImportDialog : public T_View {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_ImportDialog(T_Application* app);
  ~T_ImportDialog() override;

  void Release() override;
  void SetText(const char* text, int32_t index) override;
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  void SetOwner(T_View* view) override { owner_ = view; }
  void EndWaitOk() override;
  void EndWaitCancel() override;

  /// Keeps the file and language, then shows the own file field ("auto") or the page of the
  /// format, and gives the kept values to what is shown.
  void SelectModule(const char* key);
  void SaveValues();
  void Refresh() override;

  T_ImportFormatCombo& formats() { return formats_; }
  T_LanguageCombo& language() { return language_.combo(); }
  IDC_CheckBox& speculationBox() { return speculation_; }
  T_PathField& path() { return path_; }
  T_ViewHost& host() { return host_; }
  /// Whether the own file field is shown (and the page host hidden).
  bool OwnPathShown();

 private:
  static bool FormatChosen(void* context, const IDC_Event* event);

  IDC_GroupGuiInterface group_;
  T_Application* app_;
  T_View* owner_ = nullptr;
  IDC_Font font_;
  IDC_TitleLabel title_;
  IDC_GroupGuiInterface formatRow_;
  IDC_Label formatLabel_;
  T_ImportFormatCombo formats_;
  T_LanguageComboPage language_;
  IDC_Bar optionsBar_;
  IDC_CheckBox speculation_;
  IDC_Bar pageBar_;
  T_ViewHost host_;
  T_PathField path_;
  PString keptPath_;
  PString keptLanguage_;
};

class T_ExportDialog : public T_View, protected T_ShowListener {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_ExportDialog(T_Application* app);
  ~T_ExportDialog() override;

  void Release() override;
  void SetText(const char* text, int32_t index) override;
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  void SetOwner(T_View* view) override { owner_ = view; }
  void EndWaitOk() override;
  void EndWaitCancel() override;

  /// Keeps the page's texts, hosts the page of the format (null or unknown: format 0) and gives
  /// it the kept texts.
  void SelectModule(const char* key);
  void SaveValues();
  void RestoreValues();

  T_ExportFormatCombo& formats() { return formats_; }
  T_ViewHost& host() { return host_; }

 protected:
  void BeforeShown(bool) override {}
  void AfterShown(bool shown) override;

 private:
  static bool FormatChosen(void* context, const IDC_Event* event);
  /// The page text that a dialog text 1 to 4 stands for; -1 for other indexes.
  static int32_t PageIndex(int32_t index);

  T_ViewGroup group_;
  T_Application* app_;
  T_View* owner_ = nullptr;
  IDC_Font font_;
  IDC_TitleLabel title_;
  IDC_GroupGuiInterface formatRow_;
  IDC_Label formatLabel_;
  T_ExportFormatCombo formats_;
  IDC_Bar bar_;
  T_ViewHost host_;
  PString kept_[4];
};

#endif  // VEXA_VIEWS_EXCHANGE_DIALOGS_H
