// ascii_pages.h — the option pages of the text exchange modules, which the import and export
// dialogs host: the export page (language, file, the filter of finished texts, the duplicate
// filter) and the import page (the file).
//
// Both keep their values in the settings section "io.ascii" (scope 3): "path" (shared), and for the
// export "language" and "defined-language"; read when the page is made, stored whenever its gadget
// is hidden. Texts of the export page: 0 the file (always ending in a ".txt" name), 1 the export
// language, 2 the language in which finished texts stay out (empty: none), 3 the options
// ("dobfilter_on " or "dobfilter_off "). The import page has text 0, its file.
#ifndef VEXA_VIEWS_ASCII_PAGES_H
#define VEXA_VIEWS_ASCII_PAGES_H

#include <cstdint>

#include "app/check_group.h"
#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/button.h"
#include "gui/layout.h"
#include "views/language_combo.h"
#include "views/path_field.h"

class T_Application;

/// The path with a ".txt" file name: "text.txt" added to a path without file name (nothing after
/// its last '\', '/' or ':'), else the file name cut at its first '.' and ".txt" appended.
PString PathWithTextExtension(const char* path);

class T_AsciiExportPage : public T_View, protected T_ShowListener {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_AsciiExportPage(T_Application* app);
  ~T_AsciiExportPage() override;

  void Release() override;
  void SetText(const char* text, int32_t index) override;
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Reads the settings into the controls.
  void OnShow() override;
  /// Stores the controls' values in the settings.
  void OnHide() override;
  void SetOwner(T_View* view) override { owner_ = view; }

  /// Writes the path with its ".txt" name into the field; not forced, a result equal (in any case)
  /// to what the field shows leaves the field alone.
  void SetPathWithExtension(const char* path, bool forced);

  T_LanguageCombo& language() { return language_.combo(); }
  T_PathField& path() { return path_; }
  T_CheckGroup& unfinishedGroup() { return unfinished_; }
  T_LanguageCombo& definedLanguage() { return defined_; }
  IDC_CheckBox& duplicateBox() { return duplicates_; }

 protected:
  void BeforeShown(bool shown) override;
  void AfterShown(bool shown) override;

 private:
  T_ViewGroup group_;
  T_Application* app_;
  T_View* owner_ = nullptr;
  T_LanguageComboPage language_;
  T_PathField path_;
  T_CheckGroup unfinished_;
  T_LanguageCombo defined_;
  IDC_CheckBox duplicates_;
  bool unfinishedOn_ = false;
  PString text_;
};

class T_AsciiImportPage : public T_View, protected T_ShowListener {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_AsciiImportPage(T_Application* app);
  ~T_AsciiImportPage() override;

  void Release() override;
  void SetText(const char* text, int32_t index) override;
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  void OnShow() override;
  void OnHide() override;
  void SetOwner(T_View* view) override { owner_ = view; }

  T_PathField& path() { return path_; }

 protected:
  void BeforeShown(bool shown) override;
  void AfterShown(bool) override {}

 private:
  T_ViewGroup group_;
  T_Application* app_;
  T_View* owner_ = nullptr;
  T_PathField path_;
};

#endif  // VEXA_VIEWS_ASCII_PAGES_H
