// update_file_view.h — T_UpdateFileView, the list of what an update scan found: one row per file
// of the site folder, grouped as new, removed, changed and unchanged, with the file's name, folder,
// status and time.
//
// A row's key is its group's base (new 0x10000, removed 0x20000, changed 0x30000, unchanged
// 0x40000) plus a running number from 1 in scanner order. The list sorts by a clicked column with
// its own comparison (times less than 0.1 s apart count as equal; ties go by file name) and keeps
// its column widths as the setting "column" of the section "updateprjfileview".
#ifndef VEXA_VIEWS_UPDATE_FILE_VIEW_H
#define VEXA_VIEWS_UPDATE_FILE_VIEW_H

#include <cstdint>
#include <map>

#include "base/pstring.h"
#include "gui/listview.h"

class T_Application;
class T_ProjectUpdate;

class T_UpdateFileView : public IDC_ListView {
 public:
  static constexpr int32_t kNewBase = 0x10000;
  static constexpr int32_t kRemovedBase = 0x20000;
  static constexpr int32_t kChangedBase = 0x30000;
  static constexpr int32_t kUnchangedBase = 0x40000;

  /// One row's record.
  struct Row {
    PString name;  ///< the path relative to the scan folder
    int32_t status = 0;
    int32_t key = 0;
    double time = -1.0;  ///< seconds; -1 when unknown
  };

  T_UpdateFileView(T_Application* app, IDC_GuiInterface* parent);
  ~T_UpdateFileView() override;

  /// Adds the rows of the new, removed, changed and unchanged files, in this order, one group
  /// each (nothing is cleared first).
  void Fill(T_ProjectUpdate* update);
  /// Removes every row and its record.
  void ClearRows();
  /// The columns (when the list has none) and the stored widths.
  void OnShow();
  /// Stores the widths.
  void OnHide();
  void LoadColumnWidths();
  void SaveColumnWidths();
  /// The sort comparison of two rows by their keys in a column.
  int32_t CompareRows(int32_t a, int32_t b, int32_t column);

  /// The record of a row; null for a key no row has.
  const Row* RowOf(int32_t key) const;
  const std::map<int32_t, Row>& rows() const { return rows_; }
  const char* section() const { return section_.text(); }

  /// The toolkit tells the gadget it is shown or hidden.
  void SetShown(bool shown) override;

 private:
  static int32_t Compare(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first, const IDC_KeyPair& second,
                         int32_t column);
  void AddGroup(int32_t mode, int32_t base, const char* status, int32_t image);

  T_Application* app_;
  PString section_;
  T_ProjectUpdate* update_ = nullptr;
  std::map<int32_t, Row> rows_;
};

#endif  // VEXA_VIEWS_UPDATE_FILE_VIEW_H
