// overview_fixture.h — the overview's tests: a small generated site (a page without text parts
// among pages with them, one in a sub-folder) scanned into a project with two destination
// languages, the overview made by the application object with the main window as its owner and
// shown in the host window, and readers of the file list's rows, cells and images.
#ifndef VEXA_VIEWS_TESTS_SUPPORT_OVERVIEW_FIXTURE_H
#define VEXA_VIEWS_TESTS_SUPPORT_OVERVIEW_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "support/views_fixture.h"
#include "views/overview_view.h"

class OverviewTest : public ViewsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// a.html (2 parts), b.html (no text part), c.html (1 part), sub/d.html (3 parts); languages
  /// "English" and "French". Fails the test when the scan does not give these four files.
  void MakeSmallSite();
  /// The project index of a file by its relative path (-1 when the project has none).
  int32_t FileIndex(const std::string& path);
  /// The overview from the application object, owned by the main window, shown in a window
  /// that runs timers as the main window does.
  void OpenOverview();
  /// Hides the window as the main window hides, then releases the view (the mode and widths are
  /// stored).
  void CloseOverview();
  /// Lets the clock run on and the window's message loop take what is due (timers included).
  void Tick(uint32_t ms);
  /// Writes the window as <build>/<name>.png.
  void WriteFramePicture(const char* name);

  T_OverviewView* overview() const { return overview_; }
  T_MainWindow* mainWindow() const;

  // The file list as the control shows it.
  int RowCount();
  int32_t RowKey(int row);
  std::vector<int32_t> RowKeys();
  std::string Cell(int row, int column);
  /// The image index of a cell (-1: none).
  int CellImage(int row, int column);
  std::vector<std::string> Column(int column);
  /// The row showing the file (-1 when none does).
  int RowOf(int32_t fileIndex);
  /// A click on a row (left: selects; right: the context menu), a double click, a header click.
  void ClickRow(int row, int button);
  void DoubleClickRow(int row);
  void ClickHeader(int column);
  /// The user drags the divider at the right edge of the column's heading by dx pixels with the
  /// left button.
  void DragHeaderDivider(int column, int dx);
  /// The column's width as the list control shows it.
  int ShownColumnWidth(int column);
  std::string Summary();

  std::unique_ptr<IDC_LayoutWindow> frame_;
  Owned<T_View> view_;
  T_OverviewView* overview_ = nullptr;
};

#endif  // VEXA_VIEWS_TESTS_SUPPORT_OVERVIEW_FIXTURE_H
