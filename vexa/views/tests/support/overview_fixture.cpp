// overview_fixture.cpp — the small site, the overview in its host and the list readers.
#include "support/overview_fixture.h"

#include "gui/window.h"
#include "win32/commctrl.h"
#include "win32/headless.h"
#include "win32/listview.h"
#include "win32/user.h"

namespace {

// Gives a point in screen coordinates, as the simulated mouse needs. The row must be scrolled into
// view, or the point lies outside the visible list.
POINT RowPoint(HWND list, int row) {
  // LVM_GETITEMRECT reads from the left field which rectangle is wanted, so the code goes in there
  // before the call.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  EXPECT_NE(SendMessageA(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)), 0);
  POINT p{r.left + 20, r.top + (r.bottom - r.top) / 2};
  ClientToScreen(list, &p);
  return p;
}

// The clock stands still between the clicks of one call, so times = 2 falls within the
// double-click time. The messages are pumped only after the last click.
void ClickAt(POINT p, int button, int times) {
  // Far apart from the last click, so that only the wanted clicks make a double click.
  Headless_AdvanceClock(2000);
  Headless_MouseMove(p.x, p.y);
  for (int i = 0; i < times; ++i) {
    Headless_MouseButton(button, TRUE);
    Headless_MouseButton(button, FALSE);
  }
  Pump();
}

}  // namespace

void OverviewTest::SetUp() {
  ViewsTest::SetUp();
  frame_ = std::make_unique<IDC_LayoutWindow>(T_MainWindow::kTimerMicroseconds);
}

// The view goes first, while its frame still exists, then the frame, and the base fixture last. A
// test may have closed the overview itself; view_ is then empty and the first step is skipped.
void OverviewTest::TearDown() {
  if (view_) CloseOverview();
  if (frame_) frame_->Close();
  frame_.reset();
  ViewsTest::TearDown();
}

void OverviewTest::MakeSmallSite() {
  WriteFile("site/a.html", "<html><body><p>Haus</p><p>Baum</p></body></html>\n");
  WriteFile("site/b.html", "<html><body></body></html>\n");
  WriteFile("site/c.html", "<html><body><p>Feld</p></body></html>\n");
  WriteFile("site/sub/d.html", "<html><body><p>Wald</p><p>See</p><p>Berg</p></body></html>\n");
  ASSERT_EQ(ScanFolder("site"), 4);
  AddLanguages({"English", "French"});
  // The count alone could hide a wrong file, so each name is looked up as well. Project paths use
  // a backslash even though the file was written with a slash.
  for (const char* name : {"a.html", "b.html", "c.html", "sub\\d.html"}) ASSERT_GE(FileIndex(name), 0) << name;
}

int32_t OverviewTest::FileIndex(const std::string& path) {
  const std::vector<std::string> files = Files();
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i] == path) return int32_t(i);
  }
  return -1;
}

T_MainWindow* OverviewTest::mainWindow() const { return static_cast<T_MainWindow*>(app_->GetMainWindow()); }

void OverviewTest::OpenOverview() {
  view_ = app_->CreateOverviewView();
  ASSERT_TRUE(view_);
  // overview_ is a plain second pointer to the object that view_ owns, so it must be cleared
  // whenever view_ is released.
  overview_ = static_cast<T_OverviewView*>(view_.get());
  // The owner is set and the gadget added before the frame opens; OnShow() follows once the window
  // exists.
  overview_->SetOwner(mainWindow());
  frame_->AddChild(overview_->GetGadget());
  ASSERT_TRUE(frame_->Open());
  overview_->OnShow();
}

// Undoes OpenOverview() in reverse: OnHide() runs while the window is still open, and the gadget
// leaves the frame before the view is released. A second call finds overview_ null and does no
// harm.
void OverviewTest::CloseOverview() {
  if (overview_ != nullptr) {
    overview_->OnHide();
    frame_->SetVisible(false);
    frame_->Close();
    frame_->RemoveChild(overview_->GetGadget());
  }
  view_.Reset();
  overview_ = nullptr;
}

// The clock moves before the loop runs, so timers that fall within ms are already due when it
// looks for work.
void OverviewTest::Tick(uint32_t ms) {
  Headless_AdvanceClock(ms);
  IDC_LoopControl once{nullptr, false};
  frame_->RunLoop(once);
}

void OverviewTest::WriteFramePicture(const char* name) {
  const std::string path = std::string(VEXA_VIEWS_TEST_OUTPUT) + "/" + name + ".png";
  // Paints the frame and its children at once, so that the picture does not show an outdated
  // state.
  RedrawWindow(frame_->GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  EXPECT_TRUE(Headless_WritePng(frame_->GetHwnd(), path.c_str()));
}

int OverviewTest::RowCount() {
  return int(SendMessageA(overview_->fileView().GetHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

// Each row carries its file's project index in lParam, which RowOf() relies on. The result is -1
// when the list has no such row.
int32_t OverviewTest::RowKey(int row) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (SendMessageA(overview_->fileView().GetHwnd(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) == 0) return -1;
  return int32_t(item.lParam);
}

std::vector<int32_t> OverviewTest::RowKeys() {
  std::vector<int32_t> keys;
  for (int row = 0; row < RowCount(); ++row) keys.push_back(RowKey(row));
  return keys;
}

// The row travels in the message's WPARAM, so only the column is set in the item. Text beyond 511
// characters is cut off, and a failed query leaves the buffer empty.
std::string OverviewTest::Cell(int row, int column) {
  char buffer[512] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = int(sizeof buffer);
  SendMessageA(overview_->fileView().GetHwnd(), LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

int OverviewTest::CellImage(int row, int column) {
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iSubItem = column;
  // Preset so that a cell for which the list reports no image reads as -1; a failed query gives -2
  // and stays distinct from it.
  item.iImage = -1;
  if (SendMessageA(overview_->fileView().GetHwnd(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) == 0) return -2;
  return item.iImage;
}

std::vector<std::string> OverviewTest::Column(int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < RowCount(); ++row) cells.push_back(Cell(row, column));
  return cells;
}

// Searches by key because sorting moves the rows, so a file's row can't be derived from its index.
int OverviewTest::RowOf(int32_t fileIndex) {
  for (int row = 0; row < RowCount(); ++row) {
    if (RowKey(row) == fileIndex) return row;
  }
  return -1;
}

void OverviewTest::ClickRow(int row, int button) {
  ClickAt(RowPoint(overview_->fileView().GetHwnd(), row), button, 1);
}

void OverviewTest::DoubleClickRow(int row) { ClickAt(RowPoint(overview_->fileView().GetHwnd(), row), HEADLESS_LEFT, 2); }

void OverviewTest::ClickHeader(int column) {
  HWND list = overview_->fileView().GetHwnd();
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT r{0, 0, 0, 0};
  ASSERT_NE(SendMessageA(header, HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&r)), 0);
  // The rectangle is in the header's own client coordinates, so the conversion below uses the
  // header window and not the list.
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(header, &p);
  ClickAt(p, HEADLESS_LEFT, 1);
}

void OverviewTest::DragHeaderDivider(int column, int dx) {
  HWND list = overview_->fileView().GetHwnd();
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT r{0, 0, 0, 0};
  ASSERT_NE(SendMessageA(header, HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&r)), 0);
  // The divider: the heading's right edge, where the pointer turns into the sizing arrows.
  POINT p{r.right - 1, (r.top + r.bottom) / 2};
  ClientToScreen(header, &p);
  Headless_AdvanceClock(2000);
  Headless_MouseMove(p.x, p.y);
  Pump();
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  // The header must handle the press and start sizing before the first move arrives.
  Pump();
  // In small steps, as a hand moves.
  const int steps = 4;
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on dx: for dx = 30 the offsets
    // are 7, 15, 22 and 30.
    Headless_MouseMove(p.x + dx * i / steps, p.y);
    Pump();
  }
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
}

int OverviewTest::ShownColumnWidth(int column) {
  return int(SendMessageA(overview_->fileView().GetHwnd(), LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
}

std::string OverviewTest::Summary() {
  const char* text = overview_->summary().holder.Text();
  return text != nullptr ? text : "";
}
