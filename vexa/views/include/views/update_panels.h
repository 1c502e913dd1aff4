// update_panels.h — the views of the update page: the update panel, which analyses the site
// folder whenever it is shown, lists what changed and runs the update on request, and the
// synchronisation panel, a heading only.
//
// The update panel's button "Aktualisierung starten" is enabled only after an analysis found
// changes; pressing it runs the update (when there are changes) and ends the owner's wait with OK
// in every case, so the update page goes on. Text 0 is then the result of the run.
#ifndef VEXA_VIEWS_UPDATE_PANELS_H
#define VEXA_VIEWS_UPDATE_PANELS_H

#include <cstdint>
#include <memory>

#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/button.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "views/languages_view.h"
#include "views/update_file_view.h"
#include "workflows/project_update.h"

class T_Application;

class T_UpdatePanel : public T_View, protected T_ShowListener {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_UpdatePanel(T_Application* app);
  ~T_UpdatePanel() override;

  void Release() override;
  /// Nothing: the panel shows the project as it is.
  void SetText(const char*, int32_t) override {}
  /// 0: the result of the last run ("" before any); every other index null.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  void OnShow() override;
  void OnHide() override;
  void SetOwner(T_View* view) override { ownerView_ = view; }

  /// Opens the update and scans the site folder; on success lists the files, writes the summary
  /// and enables the button exactly when something changed. A failed open or scan changes
  /// nothing on the panel.
  void Analyse();
  /// The button's action: runs the update when the last analysis found changes, then ends the
  /// owner's wait with OK.
  void StartUpdate();
  /// Key 1 starts the update; other keys nothing. Handled either way.
  bool OnButton(int32_t key);

  T_UpdateFileView& fileView() { return fileView_; }
  IDC_Label& summary() { return summary_; }
  IDC_TextButton& startButton() { return start_; }
  T_LanguageLabel& languageLabel() { return language_; }
  T_ProjectUpdate* update() const { return update_.get(); }

 protected:
  void BeforeShown(bool) override {}
  void AfterShown(bool shown) override;

 private:
  static bool ButtonPressed(void* context, const IDC_Event* event);

  T_ViewGroup group_;
  T_Application* app_;
  T_View* ownerView_ = nullptr;
  std::unique_ptr<T_ProjectUpdate> update_;
  PString result_;
  IDC_Font font_;
  IDC_GroupGuiInterface header_;
  T_LanguageLabel language_;
  IDC_TitleLabel title_;
  T_UpdateFileView fileView_;
  IDC_Label summary_;
  IDC_GroupGuiInterface buttonRow_;
  IDC_TextButton start_;
};

/// The synchronisation panel: one heading.
class T_SyncPanel : public T_View {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_SyncPanel(T_Application* app);
  ~T_SyncPanel() override;

  void Release() override;
  void SetText(const char*, int32_t) override {}
  const char* GetText(int32_t) override { return nullptr; }
  IDC_GuiInterface* GetGadget() override { return &group_; }

 private:
  IDC_GroupGuiInterface group_;
  T_Application* app_;
  IDC_TitleLabel title_;
};

#endif  // VEXA_VIEWS_UPDATE_PANELS_H
