// filter_page.h — editing the file filter in the panels: the pattern and size fields, the options
// page with its three check boxes, and the collapsible group "Optionen" that carries the page in
// the new-project and write panels. The group hands the filter out and takes it in as the option
// string of the file filter (file_filter.h); whether the group is open travels in it as
// "view_options".
#ifndef VEXA_WORKFLOWS_FILTER_PAGE_H
#define VEXA_WORKFLOWS_FILTER_PAGE_H

#include <cstdint>
#include <string>

#include "app/check_group.h"
#include "gui/button.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "workflows/file_filter.h"

class T_Application;

/// A pattern field: what it hands out has no '/', '\', blank or tab (they would break the option
/// string), and line feeds become ';'.
class T_PatternEdit : public IDC_Edit {
 public:
  T_PatternEdit(T_Application* app, IDC_GuiInterface* parent);

  bool SetText(const char* text) override;
  /// The field's text, cleaned.
  const char* GetText() override;

 private:
  T_Application* app_;
  std::string clean_;
};

/// A number field, right-aligned, that shows and takes kilobytes while the program holds bytes.
class T_UnitNumberEdit : public IDC_Edit {
 public:
  static constexpr uint32_t kUnit = 1024;

  T_UnitNumberEdit(T_Application* app, IDC_GuiInterface* parent);

  /// Shows the bytes as whole kilobytes.
  void SetValue(uint32_t bytes);
  /// The typed kilobytes as bytes (a negative number 0, clamped at 2,097,151 kBytes).
  uint32_t GetValue();

 private:
  T_Application* app_;
  uint32_t unit_ = kUnit;
};

/// The three filter switches, each enabling its field.
class T_FilterOptionsPage : public IDC_GroupGuiInterface {
 public:
  T_FilterOptionsPage(T_Application* app, IDC_GuiInterface* parent);

  /// The controls from the filter.
  void UpdateControls();
  /// The filter from the controls.
  void TakeControls();
  /// Parses the text into the filter, then UpdateControls.
  void SetOptionString(const char* text);

  T_FileFilter& filter() { return filter_; }
  IDC_CheckBoxEnableGroup& includeBox() { return include_; }
  IDC_CheckBoxEnableGroup& excludeBox() { return exclude_; }
  IDC_CheckBoxEnableGroup& sizeBox() { return size_; }
  T_PatternEdit& includeField() { return includeField_; }
  T_PatternEdit& excludeField() { return excludeField_; }
  T_UnitNumberEdit& sizeField() { return sizeField_; }

 private:
  T_Application* app_;
  T_FileFilter filter_;
  IDC_CheckBoxEnableGroup include_;
  T_PatternEdit includeField_;
  IDC_CheckBoxEnableGroup exclude_;
  T_PatternEdit excludeField_;
  IDC_CheckBoxEnableGroup size_;
  T_UnitNumberEdit sizeField_;
  IDC_Label unitLabel_;
};

/// The group "Optionen" that folds the options page away.
class T_FileFilterPage : public T_CheckGroup {
 public:
  T_FileFilterPage(T_Application* app, IDC_GuiInterface* parent);

  void SetOptionString(const char* text);
  /// The options page's controls, then "Optionen" open or closed.
  void UpdateControls();
  /// The filter from the controls (and the group's state) as its option string; valid until the
  /// next call.
  const char* GetOptionString();

  T_FilterOptionsPage& page() { return page_; }

 private:
  T_Application* app_;
  T_FilterOptionsPage page_;
};

#endif  // VEXA_WORKFLOWS_FILTER_PAGE_H
