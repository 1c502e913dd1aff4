// path_field.h — the field in which the panels ask for a file or a folder: an edit field with a
// browse button that offers a folder choice and a file choice, and the row that labels it.
//
// The file chooser's filters are added by the owner: a data type of the plug-in registry (its
// category as the description, its suffixes joined as "*.<suffix>;" as the pattern; nothing when
// either is empty or the type is not registered), text files, or every file.
#ifndef VEXA_VIEWS_PATH_FIELD_H
#define VEXA_VIEWS_PATH_FIELD_H

#include "gui/chooser.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;

class T_PathField : public IDC_BrowseGroup {
 public:
  /// The description width of every filter.
  static constexpr int32_t kFilterWidth = 8;

  T_PathField(T_Application* app, IDC_GuiInterface* parent);

  /// The data type's filter; nothing for an unknown type or one without category or suffixes.
  void AddDataTypeFilter(const char* dataType);
  void AddHtmlFilter() { AddDataTypeFilter("html"); }
  void AddPhpFilter() { AddDataTypeFilter("php"); }
  void AddWapFilter() { AddDataTypeFilter("wap"); }
  void AddPerlFilter() { AddDataTypeFilter("perl"); }
  void AddJavascriptFilter() { AddDataTypeFilter("javascript"); }
  void AddWmlscriptFilter() { AddDataTypeFilter("wmlscript"); }
  void AddJspFilter() { AddDataTypeFilter("jsp"); }
  void AddLassoFilter() { AddDataTypeFilter("lasso"); }
  void AddJavaFilter() { AddDataTypeFilter("java"); }
  void AddAspFilter() { AddDataTypeFilter("asp"); }
  /// "Text-Dateien" with "*.txt".
  void AddTextFilter();
  /// "alle" with "*.*".
  void AddAllFilter();

 private:
  T_Application* app_;
};

/// A row of a label (empty until the owner sets it) and a path field.
class T_LabelledPathField : public IDC_GroupGuiInterface {
 public:
  T_LabelledPathField(T_Application* app, IDC_GuiInterface* parent);
  ~T_LabelledPathField() override;

  IDC_Label& label() { return label_; }
  T_PathField& field() { return field_; }

 private:
  IDC_Label label_;
  T_PathField field_;
};

#endif  // VEXA_VIEWS_PATH_FIELD_H
