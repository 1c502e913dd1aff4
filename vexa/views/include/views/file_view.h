// file_view.h — T_FileView, the overview's list of project files: the records of a
// T_ProjectStatistics in one of three layouts (the overall view with a status column per
// destination language, the word statistics of the original texts, the detail of one language),
// sorted by a clicked column, with the column widths kept per layout in the settings.
//
// A row's key is the project file index of its record. The widths of a layout are read when it is
// filled and stored (section "fileviewtab", scope 3) when the layout or the language changes and
// when the list is hidden; a layout without stored widths opens with each column as wide as its
// heading and its widest cell need. The user sets a width by dragging the heading's divider.
#ifndef VEXA_VIEWS_FILE_VIEW_H
#define VEXA_VIEWS_FILE_VIEW_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/listview.h"
#include "workflows/languages.h"

class T_Application;
class T_ProjectStatistics;
struct FileStatistics;

class T_FileView : public IDC_ListView {
 public:
  /// Layouts.
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kOverall = 1;
  static constexpr int32_t kWordStatistics = 2;
  static constexpr int32_t kLanguage = 3;

  /// Joins the parent and reads the project's languages (a language added later is not shown).
  T_FileView(T_Application* app, IDC_GuiInterface* parent);
  ~T_FileView() override;

  /// Switches to a layout and fills it from the statistics (not owned; they must outlive the
  /// list's use of them). The widths of the layout shown before are stored first; a change of
  /// layout rebuilds the columns, a change of language in layout 3 only refills. A block k
  /// outside 0..23 shows nothing.
  void ShowOverall(T_ProjectStatistics* statistics);
  void ShowWordStatistics(T_ProjectStatistics* statistics);
  void ShowLanguage(int32_t k, T_ProjectStatistics* statistics);
  /// A new source; refills when layout 1 is shown.
  void SetStatistics(T_ProjectStatistics* statistics);

  /// Applies the stored widths of the current layout's key (nothing when the setting is missing
  /// or does not parse); whether the setting was there.
  bool SetupColumns();
  /// Stores the current widths under the current layout's key.
  void SaveColumnWidths();
  /// SaveColumnWidths when the widths of the current layout were applied; then not any more.
  void SaveColumnsIfLoaded();
  /// The settings key of the current layout: "column", "column.wordstat", "column.l.<k>", "n".
  const char* ColumnKey();

  /// Hiding stores the widths first; showing does nothing of its own.
  void SetShown(bool shown) override;

  /// The sort comparison of two rows (by their keys) in a column of the current layout.
  int32_t CompareRows(int32_t a, int32_t b, int32_t column);

  int32_t layout() const { return layout_; }
  int32_t language() const { return language_; }
  bool columnsLoaded() const { return columnsLoaded_; }
  const T_LanguageTable& languages() const { return languages_; }

 private:
  static int32_t Compare(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first, const IDC_KeyPair& second,
                         int32_t column);
  void Switch(int32_t layout, int32_t k, T_ProjectStatistics* statistics);
  void AddColumns();
  void Fill();
  /// A row of the record, its cells filled column by column from the layout's column table.
  void AddRowCells(const FileStatistics& record);
  /// The destination languages that get a column in layout 1 (stopping at block 23).
  int32_t LanguageColumns() const;

  T_Application* app_;
  T_ProjectStatistics* statistics_ = nullptr;
  T_LanguageTable languages_;
  PString section_;
  char key_[32] = {};
  bool columnsLoaded_ = false;
  int32_t layout_ = kNone;
  int32_t language_ = 0;
};

#endif  // VEXA_VIEWS_FILE_VIEW_H
