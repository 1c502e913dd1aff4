// listview_test.cpp — the list view gadget over the headless "SysListView32" control.
//
// The list view is driven as the program drives it (columns, rows, cells, selections, state
// values, colours) and as the user does (clicks on rows, on state images and on column headers,
// double clicks and right clicks through the headless input), and checked through the native
// control's own state, the gadget's current indices and the events it raises. A small host window
// reflects the control's notices to its gadget as the toolkit's windows do.
#include "gui/listview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "base/pstring.h"
#include "gui/button.h"
#include "gui/draw.h"
#include "gui/label.h"
#include "gui/menu.h"
#include "support/gui_test_support.h"
#include "win32/commctrl.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/imagelist.h"
#include "win32/listview.h"
#include "win32/user.h"

namespace {

using gui_testing::Journal;
using gui_testing::OnContext;
using gui_testing::OnMenuCommand;
using gui_testing::OnSelect;
using gui_testing::Pump;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

const char kHostClass[] = "listview.test.host";

// Hands WM_NOTIFY and WM_CONTEXTMENU of a control to its gadget, as the toolkit's window does.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The lParam of WM_NOTIFY points to an NMHDR (or to a larger struct that starts with one), and
  // hwndFrom in it names the control that sent the notice. That control's user data leads back to
  // its gadget, so this procedure needs no table of children.
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The pointer was stored as an IDC_Win32GuiInterface*, so it has to be read back as that same
    // type. Another base class of the gadget could lie at another address, and the virtual calls
    // below would then go wrong.
    auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(header->hwndFrom, GWL_USERDATA));
    // The order of the tests matters: null first, for a control without a gadget, then the handle,
    // so that the notice goes to a gadget only if it owns this very window. The gadget's answer
    // decides whether default processing still runs.
    if (gadget != nullptr && gadget->GetHwnd() == header->hwndFrom &&
        gadget->HandleNotify(header->hwndFrom, message, wParam, lParam)) {
      return 0;
    }
  } else if (message == WM_CONTEXTMENU) {
    // For WM_CONTEXTMENU the wParam is the window that was right clicked. DefWindowProc of a child
    // passes the message up to its parent, which is how a click in the list arrives here. A click
    // on the host itself has control equal to hwnd and falls through to the default.
    HWND control = reinterpret_cast<HWND>(wParam);
    if (control != hwnd) {
      auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(control, GWL_USERDATA));
      if (gadget != nullptr && gadget->HandleParentMessage(control, message, wParam, lParam)) return 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The smallest parent a gadget can have: it answers itself as the window and creates a plain
// popup. It keeps no list of children and owns none of them, so the gadget's lifetime is the
// test's own business.
class TestHost : public IDC_Win32GuiInterface {
 public:
  IDC_GuiInterface* GetWindow() override { return this; }
  // Setting the parent pointer is the whole of the link. ConstructionSetsTheDocumentedDefaults
  // checks it through view.parent().
  bool AddChild(IDC_GuiInterface* child) override {
    child->set_parent(this);
    return true;
  }
  bool RemoveChild(IDC_GuiInterface* child) override {
    child->set_parent(nullptr);
    return true;
  }
  // The parent handle is ignored because the host is a top-level popup. Without caption or border
  // its client area is the full 500 by 400, which leaves room for the list that Place puts at 10,
  // 10 to 409, 309.
  HWND CreateNative(HWND) override {
    return CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr, nullptr,
                           nullptr);
  }
};

// Reads one cell from the native control. The row travels in wParam and the column in iSubItem.
// The buffer holds 255 characters and the terminator, so longer texts come back cut;
// ANewWindowShowsWhatTheOldOneShowed counts on that. The zeroed buffer turns a failed read into an
// empty string.
std::string CellText(HWND hwnd, int row, int column) {
  char buffer[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = int(sizeof(buffer));
  SendMessageA(hwnd, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

// Answers the image index of a cell, or -99 if the control refuses the request. The field is
// preset to -99 as well, so a control that answers success without filling it in shows up in the
// same way.
int CellImage(HWND hwnd, int row, int column) {
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iSubItem = column;
  item.iImage = -99;
  if (SendMessageA(hwnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) == 0) return -99;
  return item.iImage;
}

// Collects the lParam of the rows from top to bottom; the list view keeps the row's key there.
// Since keys stay with their rows, the result shows the order after inserts, deletions and sorts
// even when the texts are equal.
std::vector<int32_t> NativeKeys(HWND hwnd) {
  std::vector<int32_t> keys;
  LRESULT count = SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = int(i);
    SendMessageA(hwnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    keys.push_back(int32_t(item.lParam));
  }
  return keys;
}

// One column's texts in display order. Together with NativeKeys it shows whether the cells of a
// row moved along with its key.
std::vector<std::string> ColumnTexts(HWND hwnd, int column) {
  std::vector<std::string> texts;
  LRESULT count = SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) texts.push_back(CellText(hwnd, int(i), column));
  return texts;
}

// One flag per row, read from the control and not from the gadget, so that GetSelection can be
// checked against an independent source.
std::vector<bool> NativeSelected(HWND hwnd) {
  std::vector<bool> states;
  LRESULT count = SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // wParam is the row and lParam the mask of the state bits wanted. Masking the answer again
    // keeps other state bits, such as focus, from counting as selected.
    states.push_back((SendMessageA(hwnd, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) != 0);
  }
  return states;
}

std::string HeaderText(HWND hwnd, int column) {
  char buffer[128] = {};
  LVCOLUMNA info{};
  info.mask = LVCF_TEXT;
  info.pszText = buffer;
  info.cchTextMax = int(sizeof(buffer));
  if (SendMessageA(hwnd, LVM_GETCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&info)) == 0) return "<none>";
  return buffer;
}

// The format word can carry image flags beside the alignment, so it is masked down to the justify
// bits before it is compared. A failed query gives -1, which equals none of the alignment
// constants.
int HeaderFormat(HWND hwnd, int column) {
  LVCOLUMNA info{};
  info.mask = LVCF_FMT;
  if (SendMessageA(hwnd, LVM_GETCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&info)) == 0) return -1;
  return info.fmt & LVCFMT_JUSTIFYMASK;
}

// The caller gives the number of columns, since the list control itself has no message for it.
std::vector<int> Widths(HWND hwnd, int count) {
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) widths.push_back(int(SendMessageA(hwnd, LVM_GETCOLUMNWIDTH, WPARAM(i), 0)));
  return widths;
}

// Copies the keys out of the gadget's record, so the comparison does not depend on how long the
// record behind the pointer stays as it is.
std::vector<int32_t> SelectionKeys(const IDC_Selection* selection) {
  return std::vector<int32_t>(selection->keys, selection->keys + selection->count);
}

// Gives each test a reset headless system and a realized host window. The views are locals of the
// test bodies, so they are destroyed before the host, which is a member of the fixture.
class ListViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes googletest skip the test body, so no test sends its mouse input
    // without the headless backend. TearDown still runs.
    ASSERT_TRUE(Headless_Active());
    // The reset comes before the class registration and the host window, so that both are made in
    // the fresh state and are not swept away by it.
    Headless_Reset();
    // Fixed metrics make a character 7 pixels wide. The tests of preferred and fitting widths
    // compute their expected numbers from that.
    Headless_SetFixedMetrics(TRUE);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &HostProc;
    wc.lpszClassName = kHostClass;
    RegisterClassA(&wc);
    ASSERT_TRUE(host.Realize());
  }
  // ContextWithoutAMenuShowsNothing ends with a scripted menu choice that nobody used. Clearing
  // the script here keeps such a leftover from answering a menu in the next test.
  void TearDown() override {
    Headless_ClearMenuScript();
    Headless_SetFixedMetrics(FALSE);
  }

  // Brings a view on screen: native window first, then rectangle and visibility, then painting and
  // the pending messages, so that hit tests and item rectangles work on a finished layout. An
  // ASSERT in this helper leaves only the helper; the calling test goes on with the failure
  // recorded.
  void Place(IDC_ListView& view) {
    ASSERT_TRUE(view.Realize());
    ASSERT_NE(view.GetHwnd(), nullptr);
    view.SetRect(IDC_Rect{10, 10, 409, 309});
    view.SetVisible(true);
    UpdateWindow(host.GetHwnd());
    Pump();
  }

  // Three columns and the rows {text, key} with a second column of their own.
  static void Fill(IDC_ListView& view, std::initializer_list<std::pair<const char*, const char*>> rows) {
    // Adds the headings "Name" and "Size", so the current column is 1 afterwards.
    // SortLeavesTheRememberedColumnAlone relies on that when it sorts by index -1.
    ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
    ASSERT_TRUE(view.AddColumn("Size", IDC_KeyPair{}));
    // Keys start at 10 and go up by 10, so {{"a", "1"}, {"b", "2"}} gives row 0 the key 10 and row
    // 1 the key 20. Key and row index differ throughout, and a mix-up of the two shows in the
    // tests.
    int32_t key = 10;
    for (const auto& row : rows) {
      ASSERT_TRUE(view.AddRow(row.first, IDC_KeyPair{key, nullptr}));
      // Column -1 means the current cell column. AddRow has just filled column 0 and set it to 1,
      // so this text lands under "Size".
      ASSERT_TRUE(view.SetCellText(row.second, -1));
      key += 10;
    }
  }

  // A screen point inside a row, dx pixels right of its bounds' left edge.
  static POINT RowPoint(IDC_ListView& view, int row, int dx) {
    // LVM_GETITEMRECT reads the kind of rectangle wanted from the left field and then overwrites
    // the struct with the answer, hence the odd start value of a RECT.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    EXPECT_NE(SendMessageA(view.GetHwnd(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)), 0);
    // The vertical middle keeps the point away from the row's edges. The caller picks the part
    // with dx: in these tests 4 lands on a state image or small image at the left edge, and 30 or
    // more on the label.
    POINT p{r.left + dx, r.top + (r.bottom - r.top) / 2};
    // The headless mouse takes screen coordinates, while the control answers in its own client
    // coordinates.
    ClientToScreen(view.GetHwnd(), &p);
    return p;
  }

  // The header is a child window of the list with coordinates of its own. The point therefore has
  // to be converted from the header window; going through the list's handle could shift it.
  static POINT HeaderPoint(IDC_ListView& view, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(view.GetHwnd(), LVM_GETHEADER, 0, 0));
    RECT r{0, 0, 0, 0};
    EXPECT_NE(SendMessageA(header, HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&r)), 0);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(header, &p);
    return p;
  }

  static void Click(POINT p, int button = HEADLESS_LEFT) {
    // Far apart in time, so that no two clicks make a double click.
    Headless_AdvanceClock(2000);
    // The move comes first, because the button calls carry no position and act where the pointer
    // is. Pump then delivers what the click has posted before the test looks at any result.
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(button, TRUE);
    Headless_MouseButton(button, FALSE);
    Pump();
  }

  // Declared in the fixture so that it outlives the views of the test body, which hold a pointer
  // to it as their parent.
  TestHost host;
};

// ---------------------------------------------------------------------------------------------
// Construction, window and sizes
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, ConstructionSetsTheDocumentedDefaults) {
  // No window is made here: these are the values of a gadget straight from its constructor.
  IDC_ListView view(&host);
  IDC_ListViewData* data = view.listData();
  EXPECT_EQ(data->owner, &view);
  EXPECT_EQ(view.extraWidth, 2);
  EXPECT_EQ(view.extraHeight, 0);
  EXPECT_EQ(view.hints().prefWidthChars, 6);
  EXPECT_EQ(view.styleFlags, 0u);
  EXPECT_EQ(view.painter, nullptr);
  EXPECT_EQ(view.painterGap, 4);
  EXPECT_EQ(view.measureWord, 3);
  EXPECT_FALSE(view.suppressNotify);
  // In the key, row and column fields -1 stands for "none". The current cell column starts at 0
  // instead, as the first cell to write.
  EXPECT_EQ(data->selection.key, -1);
  EXPECT_EQ(data->currentColumn, -1);
  EXPECT_EQ(data->currentRow, -1);
  EXPECT_EQ(data->currentCellColumn, 0);
  EXPECT_EQ(data->columnCount, 0);
  EXPECT_EQ(data->sortColumn, -1);
  EXPECT_EQ(data->hitRow, -1);
  // The state map starts as the identity, value v showing image number v.
  // StateValuesShowTheirStateImageNumbers later changes one entry with SetStateImage.
  for (int32_t v = 0; v < 16; ++v) EXPECT_EQ(data->stateMap[v], v);
  EXPECT_EQ(view.parent(), &host);
}

// StyleWord is worked out from styleFlags alone, so the views of this test need neither a parent
// nor a window.
TEST_F(ListViewTest, StyleFlagsBecomeTheNativeStyle) {
  struct Row {
    uint32_t flags;
    DWORD expected;
  };
  // With this style the control does not destroy its image lists when it goes away, so whoever
  // made a list has to free it. The image tests below do that themselves.
  const DWORD common = LVS_SHAREIMAGELISTS;
  // The low three bits pick the view: 1 report, 2 icon, 3 small icon, 4 list. The values 0, 5 and
  // 7 fall back to a report view that also keeps its selection visible without focus. Above them
  // 0x10 aligns left, 0x20 arranges automatically, 0x40 keeps the selection visible, and 0x2000
  // takes LVS_SINGLESEL away. So 0x2001 is a report view with multiple selection.
  const Row rows[] = {
      {0x0000, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | common},
      {0x0005, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | common},
      {0x0007, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | common},
      {0x0001, LVS_REPORT | LVS_SINGLESEL | common},
      {0x0002, LVS_ICON | LVS_SINGLESEL | common},
      {0x0003, LVS_SMALLICON | LVS_SINGLESEL | common},
      {0x0004, LVS_LIST | LVS_SINGLESEL | common},
      {0x0011, LVS_REPORT | LVS_ALIGNLEFT | LVS_SINGLESEL | common},
      {0x0021, LVS_REPORT | LVS_AUTOARRANGE | LVS_SINGLESEL | common},
      {0x0041, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | common},
      {0x2001, LVS_REPORT | common},
  };
  for (const Row& row : rows) {
    IDC_ListView view;
    view.styleFlags = row.flags;
    EXPECT_EQ(view.StyleWord(), row.expected) << "flags " << row.flags;
  }
}

TEST_F(ListViewTest, CreateNativeMakesTheControlWithItsStylesFontAndColours) {
  IDC_ListView view(&host);
  // Flags, font, colours and the disabled state are set while there is no window. The gadget has
  // to remember them and apply them when Place creates the control.
  view.styleFlags = IDC_LISTVIEW_FULL_ROW | IDC_LISTVIEW_GRID_LINES | IDC_LISTVIEW_MULTI_SEL;
  IDC_Font font;
  font.step = 4;
  ASSERT_TRUE(font.Create());
  EXPECT_TRUE(view.SetTextAttribute(&font));
  view.SetBackgroundColor(IDC_Color(10, 20, 30));
  view.SetTextColor(IDC_Color(200, 0, 0));
  view.SetEnabled(false);
  Place(view);
  HWND hwnd = view.GetHwnd();
  char name[32] = {};
  GetClassNameA(hwnd, name, int(sizeof(name)));
  EXPECT_STREQ(name, "SysListView32");
  EXPECT_EQ(GetDlgCtrlID(hwnd), 999);
  EXPECT_EQ(GetParent(hwnd), host.GetHwnd());
  // This pins the pointer type that HostProc casts back to. The static_cast matters: it compares
  // the address of the IDC_Win32GuiInterface part, which need not be the address of the whole
  // view.
  EXPECT_EQ(reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA)),
            static_cast<IDC_Win32GuiInterface*>(&view));
  DWORD style = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
  EXPECT_NE(style & WS_CHILD, 0u);
  EXPECT_NE(style & WS_BORDER, 0u);
  // The view types are numbers in a shared bit field, not separate flags: icon 0, report 1, small
  // icon 2, list 3. A plain test of the report bit would also accept the list view, so the field
  // is masked and compared.
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_EQ(style & LVS_SINGLESEL, 0u);
  EXPECT_NE(style & LVS_SHAREIMAGELISTS, 0u);
  EXPECT_NE(DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, 0u);
  DWORD extended = DWORD(SendMessageA(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  // Comparing under a mask leaves other extended styles open and fails if one of these three is
  // missing.
  EXPECT_EQ(extended & (LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
            LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)), font.font);
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  EXPECT_EQ(COLORREF(SendMessageA(hwnd, LVM_GETBKCOLOR, 0, 0)), RGB(10, 20, 30));
  EXPECT_EQ(COLORREF(SendMessageA(hwnd, LVM_GETTEXTCOLOR, 0, 0)), RGB(200, 0, 0));

  // A colour set later goes to the window at once.
  view.SetTextBackgroundColor(IDC_Color(1, 2, 3));
  EXPECT_EQ(COLORREF(SendMessageA(hwnd, LVM_GETTEXTBKCOLOR, 0, 0)), RGB(1, 2, 3));
  view.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(hwnd));
}

// The counterpart of the test before: a view without flags gets neither full-row selection nor
// grid lines, and it stays single-selection.
TEST_F(ListViewTest, ExtendedStylesFollowTheFlags) {
  IDC_ListView view(&host);
  Place(view);
  DWORD extended = DWORD(SendMessageA(view.GetHwnd(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  // Images in cells are switched on without a flag asking for them. SetCellImage and
  // SetCellTextImage need this for columns after the first, where the native control otherwise
  // shows no image.
  EXPECT_NE(extended & LVS_EX_SUBITEMIMAGES, 0u);
  EXPECT_EQ(extended & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), 0u);
  EXPECT_NE(DWORD(GetWindowLongA(view.GetHwnd(), GWL_STYLE)) & LVS_SINGLESEL, 0u);
}

TEST_F(ListViewTest, SizesAddExtraScrollBarAndFrameToTheMeasuredText) {
  IDC_ListView view(&host);
  Place(view);
  // The 2 is the default extraWidth. The scroll bar and the frame on both sides come on top, so
  // that the measured text still fits once they are drawn. In the height the extra part is 0 and
  // only the frame counts.
  const int32_t addWidth = 2 + GetSystemMetrics(SM_CXHSCROLL) + 2 * GetSystemMetrics(SM_CXFRAME);
  const int32_t addHeight = 2 * GetSystemMetrics(SM_CYFRAME);
  IDC_Size preferred;
  ASSERT_TRUE(view.GetPreferredSize(preferred));
  // Six characters of 7 pixels in the fixed metrics mode.
  EXPECT_EQ(preferred.width, 6 * 7 + addWidth);
  // The width is exact because the fixed character width is known. For the height the test asks
  // only for the lower bound given by the frame.
  EXPECT_GE(preferred.height, addHeight);

  // A minimum width in pixels shows through unchanged, with the same additions.
  view.hints().minWidthPixels = 90;
  IDC_Size minimum;
  ASSERT_TRUE(view.GetMinSize(minimum));
  EXPECT_EQ(minimum.width, 90 + addWidth);
  view.hints().maxWidthPixels = 300;
  IDC_Size maximum;
  ASSERT_TRUE(view.GetMaxSize(maximum));
  EXPECT_EQ(maximum.width, 300 + addWidth);
}

// ---------------------------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, ColumnsWithoutAWindowFail) {
  IDC_ListView view(&host);
  // Without a native control both inserts are refused, and the count and the current column stay
  // at their start values. A failed insert does not move the position that later calls with index
  // -1 build on.
  EXPECT_FALSE(view.AddColumn("Name", IDC_KeyPair{}));
  EXPECT_FALSE(view.AddRow("row", IDC_KeyPair{1, nullptr}));
  EXPECT_EQ(view.GetColumnCount(), 0);
  EXPECT_EQ(view.listData()->currentColumn, -1);
  EXPECT_EQ(view.GetRowCount(), 0);
  EXPECT_TRUE(view.IsEmpty());
}

TEST_F(ListViewTest, ColumnsGetTextLeftAlignmentAndWidth120) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  ASSERT_TRUE(view.AddColumn("Size", IDC_KeyPair{}));
  ASSERT_TRUE(view.AddColumn("Date", IDC_KeyPair{}));
  EXPECT_EQ(view.GetColumnCount(), 3);
  // A new column becomes the current one, so after three additions the index is 2. This is what
  // lets AddColumn append without being given a position.
  EXPECT_EQ(view.listData()->currentColumn, 2);
  EXPECT_EQ(HeaderText(hwnd, 0), "Name");
  EXPECT_EQ(HeaderText(hwnd, 1), "Size");
  EXPECT_EQ(HeaderText(hwnd, 2), "Date");
  EXPECT_EQ(Widths(hwnd, 3), (std::vector<int>{120, 120, 120}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(HeaderFormat(hwnd, i), LVCFMT_LEFT);

  // Index -1 inserts after the current column, which the new one then becomes.
  view.listData()->currentColumn = 0;
  ASSERT_TRUE(view.InsertColumnAt("Type", IDC_KeyPair{}, -1));
  EXPECT_EQ(HeaderText(hwnd, 1), "Type");
  EXPECT_EQ(view.listData()->currentColumn, 1);
  EXPECT_EQ(view.GetColumnCount(), 4);
  // A negative index other than -1 means column 0.
  ASSERT_TRUE(view.InsertColumnAt("First", IDC_KeyPair{}, -5));
  EXPECT_EQ(HeaderText(hwnd, 0), "First");
  EXPECT_EQ(view.listData()->currentColumn, 0);
  EXPECT_EQ(view.GetColumnCount(), 5);
}

TEST_F(ListViewTest, ColumnAlignmentAndWidthGoToTheNativeColumn) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  // Four additions leave column 3 current; the table row with index -1 and the calls without an
  // index depend on it.
  for (const char* text : {"A", "B", "C", "D"}) ASSERT_TRUE(view.AddColumn(text, IDC_KeyPair{}));
  // The index is what the call is given and the column is where the result is read. They differ
  // for -1, which has to reach column 3.
  struct Row {
    int32_t index;
    int32_t align;
    int column;
    int expected;
  };
  // The sign of the alignment counts, not its size: negative is left, 0 is centred, positive is
  // right. So -3 gives left and 77 gives right.
  const Row rows[] = {
      {1, 1, 1, LVCFMT_RIGHT},   {2, 0, 2, LVCFMT_CENTER}, {1, -3, 1, LVCFMT_LEFT},
      {2, 77, 2, LVCFMT_RIGHT},  {-1, 0, 3, LVCFMT_CENTER},  // -1: the current column (3)
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(view.SetColumnAlignment(row.index, row.align)) << row.index;
    EXPECT_EQ(HeaderFormat(hwnd, row.column), row.expected) << row.index << " " << row.align;
  }
  // With a single argument the call goes to the current column: column 3, centred by the last
  // table row, is left aligned again.
  ASSERT_TRUE(view.SetColumnAlignment(-1));
  EXPECT_EQ(HeaderFormat(hwnd, 3), LVCFMT_LEFT);

  // The form with two arguments names the column, the form with one takes just a width and uses
  // the current column. Columns 1 and 2 keep 120, which shows that neither call touched a
  // neighbour.
  ASSERT_TRUE(view.SetColumnWidthAt(0, 80));
  ASSERT_TRUE(view.SetColumnWidthAt(200));  // the current column
  EXPECT_EQ(Widths(hwnd, 4), (std::vector<int>{80, 120, 120, 200}));
  EXPECT_EQ(view.GetColumnWidthAt(0), 80);
  EXPECT_EQ(view.GetColumnWidthAt(3), 200);
  // A missing column reads as width 0, so 0 also serves as the answer for failure.
  EXPECT_EQ(view.GetColumnWidthAt(9), 0);
  // A column the control does not have: the operation fails without a report.
  EXPECT_FALSE(view.SetColumnWidthAt(9, 50));
  EXPECT_FALSE(view.SetColumnAlignment(9, 1));
}

// Fixed metrics: 7 pixels a character, a cell's text 2 pixels in from either edge, a heading's 6.
TEST_F(ListViewTest, AFittingColumnTakesItsHeadingAndWidestCell) {
  IDC_ListView view(&host);
  Place(view);
  for (const char* text : {"Datei", "Status", "Eigenschaften"}) ASSERT_TRUE(view.AddColumn(text, IDC_KeyPair{}));
  ASSERT_TRUE(view.AddRow("a.html", IDC_KeyPair{1, nullptr}, nullptr));
  // Explicit column numbers are needed here because column 1 gets a cell wider than its heading
  // and column 2 one that is narrower.
  ASSERT_TRUE(view.SetCellText("wurde noch nicht bearbeitet", 1));
  ASSERT_TRUE(view.SetCellText("x", 2));
  ASSERT_TRUE(view.SetColumnWidthAt(1, IDC_COLUMN_FITS));
  ASSERT_TRUE(view.SetColumnWidthAt(2, IDC_COLUMN_FITS));
  // The cell has 27 characters and needs 27 * 7 + 4 = 193 pixels, while the heading "Status" needs
  // 6 * 7 + 12 = 54. In the next column the cell "x" needs 11 and the heading 13 * 7 + 12 = 103,
  // so there the heading decides. Fitting takes the larger of the two.
  EXPECT_EQ(view.GetColumnWidthAt(1), 27 * 7 + 4);   // the cell is the wider
  EXPECT_EQ(view.GetColumnWidthAt(2), 13 * 7 + 12);  // the heading is the wider
  // Another negative width is no width.
  EXPECT_FALSE(view.SetColumnWidthAt(2, -1));
  // The refused call left the width of 103 from the fitting in place.
  EXPECT_EQ(view.GetColumnWidthAt(2), 13 * 7 + 12);
}

TEST_F(ListViewTest, DeletingColumnsKeepsTheCurrentColumnBelowTheCount) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  for (const char* text : {"A", "B", "C", "D"}) ASSERT_TRUE(view.AddColumn(text, IDC_KeyPair{}));
  // -1 deletes the current column (3), which then becomes the new last one.
  ASSERT_TRUE(view.DeleteColumnAt(-1));
  EXPECT_EQ(view.GetColumnCount(), 3);
  EXPECT_EQ(view.listData()->currentColumn, 2);
  EXPECT_EQ(HeaderText(hwnd, 2), "C");
  // Deleting an earlier column leaves a current column that is still below the count.
  view.listData()->currentColumn = 1;
  ASSERT_TRUE(view.DeleteColumnAt(0));
  EXPECT_EQ(view.GetColumnCount(), 2);
  EXPECT_EQ(view.listData()->currentColumn, 1);
  EXPECT_EQ(HeaderText(hwnd, 0), "B");
  // A failed deletion changes nothing.
  EXPECT_FALSE(view.DeleteColumnAt(7));
  EXPECT_EQ(view.GetColumnCount(), 2);
  EXPECT_EQ(view.listData()->currentColumn, 1);

  ASSERT_TRUE(view.DeleteAllColumns());
  EXPECT_EQ(view.GetColumnCount(), 0);
  EXPECT_EQ(view.listData()->currentColumn, -1);
  EXPECT_EQ(HeaderText(hwnd, 0), "<none>");
}

TEST_F(ListViewTest, ColumnWidthsTextListsEveryWidthWithAColon) {
  IDC_ListView view(&host);
  Place(view);
  PString text;
  // With no columns there is nothing to list, and the text comes out empty, without a lone colon.
  view.GetColumnWidthsText(text);
  EXPECT_STREQ(text.text(), "");
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(view.AddColumn(name, IDC_KeyPair{}));
  view.SetColumnWidthAt(0, 120);
  view.SetColumnWidthAt(1, 80);
  view.SetColumnWidthAt(2, 200);
  view.GetColumnWidthsText(text);
  // The last width has its colon too. SetColumnWidthsText reads the same form, which
  // ColumnWidthsTextRoundTrips checks.
  EXPECT_STREQ(text.text(), "120:80:200:");
}

TEST_F(ListViewTest, SetColumnWidthsTextAppliesPositiveWidthsUpToTheColumnCount) {
  struct Row {
    const char* text;
    std::vector<int> expected;
  };
  // In the expected lists 120 is the width a new column starts with, so it marks a column the text
  // did not touch. A width that is not applied still uses up its place: in "-5:60:" the -5 belongs
  // to column 0, and 60 goes to column 1.
  const Row rows[] = {
      {"100:0:50:", {100, 120, 50}},       // 0 leaves column 1 alone
      {"", {120, 120, 120}},               // nothing
      {"10:20:30:40:50:", {10, 20, 30}},   // beyond the column count: ignored
      {"70:", {70, 120, 120}},             // text ends early
      {"abc", {120, 120, 120}},            // no number
      {"-5:60:", {120, 60, 120}},          // negative widths are not applied
      {"90:x:40:", {90, 120, 120}},        // reading stops at text that is no number and colon
  };
  for (const Row& row : rows) {
    // A new view for each text, so that the widths set by one row of the table cannot pass for the
    // result of the next.
    IDC_ListView view(&host);
    Place(view);
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(view.AddColumn(name, IDC_KeyPair{}));
    view.SetColumnWidthsText(row.text);
    EXPECT_EQ(Widths(view.GetHwnd(), 3), row.expected) << '"' << row.text << '"';
  }
  IDC_ListView view(&host);
  Place(view);
  ASSERT_TRUE(view.AddColumn("A", IDC_KeyPair{}));
  // A null text is accepted like an empty one and leaves the widths alone.
  view.SetColumnWidthsText(nullptr);
  EXPECT_EQ(Widths(view.GetHwnd(), 1), (std::vector<int>{120}));
}

TEST_F(ListViewTest, ColumnWidthsTextRoundTrips) {
  IDC_ListView first(&host);
  Place(first);
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(first.AddColumn(name, IDC_KeyPair{}));
  // None of the three is the starting width of 120, so the second view can show them only if the
  // text carried them over.
  first.SetColumnWidthsText("33:144:57:");
  PString text;
  first.GetColumnWidthsText(text);
  IDC_ListView second(&host);
  Place(second);
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(second.AddColumn(name, IDC_KeyPair{}));
  second.SetColumnWidthsText(text.text());
  EXPECT_EQ(Widths(second.GetHwnd(), 3), (std::vector<int>{33, 144, 57}));
}

// ---------------------------------------------------------------------------------------------
// Rows and cells
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, AddRowThenSetCellTextFillsTheFollowingColumns) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  for (const char* name : {"Name", "Size", "Date"}) ASSERT_TRUE(view.AddColumn(name, IDC_KeyPair{}));
  ASSERT_TRUE(view.AddRow("index.html", IDC_KeyPair{42, nullptr}));
  EXPECT_EQ(view.listData()->currentRow, 0);
  // AddRow writes column 0 and leaves the cell column at 1. The two writes with -1 then go to
  // columns 1 and 2, each moving on by one, and the index ends at 3, one past the last column.
  EXPECT_EQ(view.listData()->currentCellColumn, 1);
  ASSERT_TRUE(view.SetCellText("12 KB", -1));
  ASSERT_TRUE(view.SetCellText("2024-01-02", -1));
  EXPECT_EQ(view.listData()->currentCellColumn, 3);
  EXPECT_EQ(CellText(hwnd, 0, 0), "index.html");
  EXPECT_EQ(CellText(hwnd, 0, 1), "12 KB");
  EXPECT_EQ(CellText(hwnd, 0, 2), "2024-01-02");
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{42}));

  ASSERT_TRUE(view.AddRow("about.html", IDC_KeyPair{43, nullptr}));
  EXPECT_EQ(view.listData()->currentRow, 1);
  // Explicit columns work in any order; Keep leaves the cell column where it wrote.
  ASSERT_TRUE(view.SetCellTextKeep("2023", 2));
  EXPECT_EQ(view.listData()->currentCellColumn, 2);
  // SetCellText moves the cell column to the one after its target, so writing column 1 gives 2. It
  // was 2 before as well, but because SetCellTextKeep had stayed on the column it wrote.
  ASSERT_TRUE(view.SetCellText("3 KB", 1));
  EXPECT_EQ(view.listData()->currentCellColumn, 2);
  EXPECT_EQ(ColumnTexts(hwnd, 1), (std::vector<std::string>{"12 KB", "3 KB"}));
  EXPECT_EQ(ColumnTexts(hwnd, 2), (std::vector<std::string>{"2024-01-02", "2023"}));
  EXPECT_EQ(view.GetRowCount(), 2);
  EXPECT_FALSE(view.IsEmpty());
}

TEST_F(ListViewTest, InsertRowAtFollowsTheIndexAskedFor) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  ASSERT_TRUE(view.AddRow("b", IDC_KeyPair{2, nullptr}));
  ASSERT_TRUE(view.AddRow("d", IDC_KeyPair{4, nullptr}));
  // The rows run b, d, then a, b, d, then a, a2, b, d, and the insert at 3 puts c before d. Every
  // insert makes its own index the current row, which is what the -1 in the second step refers to.
  ASSERT_TRUE(view.InsertRowAt("a", IDC_KeyPair{1, nullptr}, 0));
  EXPECT_EQ(view.listData()->currentRow, 0);
  // -1 inserts after the current row.
  ASSERT_TRUE(view.InsertRowAt("a2", IDC_KeyPair{5, nullptr}, -1));
  EXPECT_EQ(view.listData()->currentRow, 1);
  ASSERT_TRUE(view.InsertRowAt("c", IDC_KeyPair{3, nullptr}, 3));
  EXPECT_EQ(ColumnTexts(hwnd, 0), (std::vector<std::string>{"a", "a2", "b", "c", "d"}));
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{1, 5, 2, 3, 4}));
  // Past the end: the control appends, the current row is the index asked for.
  ASSERT_TRUE(view.InsertRowAt("z", IDC_KeyPair{9, nullptr}, 50));
  // The text z landed in row 5, yet the current row says 50. It records the request and not the
  // control's answer, so it can lie beyond the last row.
  EXPECT_EQ(view.listData()->currentRow, 50);
  EXPECT_EQ(NativeKeys(hwnd).back(), 9);
  EXPECT_EQ(view.listData()->currentCellColumn, 1);
  // A negative index other than -1 inserts at row 0.
  ASSERT_TRUE(view.InsertRowAt("top", IDC_KeyPair{0, nullptr}, -9));
  // Key 0 is an ordinary key; among keys it is -1 that stands for "none".
  EXPECT_EQ(NativeKeys(hwnd).front(), 0);
  EXPECT_EQ(view.listData()->currentRow, 0);
}

TEST_F(ListViewTest, ModifyAndDeleteRowsMoveTheCurrentRow) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  for (int32_t key : {10, 20, 30, 40}) ASSERT_TRUE(view.AddRow("row", IDC_KeyPair{key, nullptr}));
  // Changing a row makes it the current one and sets the cell column to 1, just as adding a row
  // does, so cell writes with -1 can follow either call. The row's key is not touched.
  ASSERT_TRUE(view.SetRowText("second", 1));
  EXPECT_EQ(view.listData()->currentRow, 1);
  EXPECT_EQ(view.listData()->currentCellColumn, 1);
  EXPECT_EQ(CellText(hwnd, 1, 0), "second");
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{10, 20, 30, 40}));

  ASSERT_TRUE(view.DeleteRowAt(2));
  EXPECT_EQ(view.listData()->currentRow, 1);
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{10, 20, 40}));
  // -1: the current row.
  ASSERT_TRUE(view.DeleteRowAt(-1));
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{10, 40}));
  // Row 1 of three was deleted. The current row goes to 0, the row before it, and not to the one
  // that moved up into index 1.
  EXPECT_EQ(view.listData()->currentRow, 0);
  // A failed deletion leaves the current row.
  EXPECT_FALSE(view.DeleteRowAt(8));
  EXPECT_EQ(view.listData()->currentRow, 0);
  // A failed modification still moves it (the index asked for).
  EXPECT_FALSE(view.SetRowText("nothing", 8));
  EXPECT_EQ(view.listData()->currentRow, 8);

  ASSERT_TRUE(view.DeleteAllRows());
  EXPECT_EQ(view.listData()->currentRow, -1);
  EXPECT_TRUE(view.IsEmpty());
  // Deleting the rows leaves the columns in place; Clear is the call that removes both.
  EXPECT_EQ(view.GetColumnCount(), 1);
}

TEST_F(ListViewTest, RowPositionsByKeyFindTheRowOrRowZero) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  for (int32_t key : {10, 20, 30}) ASSERT_TRUE(view.AddRow("row", IDC_KeyPair{key, nullptr}));
  IDC_ItemRecord record;
  record.text = "by key";
  // If the position carries a key, the key finds the row and the index is ignored: there is no row
  // 5, but key 30 leads to row 2. An unknown key such as 99 ends at row 0, so the caller should
  // know that the key exists.
  ASSERT_TRUE(view.ModifyRow(IDC_ItemPosition{5, 30, nullptr}, record));
  EXPECT_EQ(CellText(hwnd, 2, 0), "by key");
  record.text = "unknown key";
  ASSERT_TRUE(view.ModifyRow(IDC_ItemPosition{5, 99, nullptr}, record));
  EXPECT_EQ(CellText(hwnd, 0, 0), "unknown key");

  // With key -1 the index decides. Row 1 has key 20, the missing row 7 answers key -1, and index
  // -1 stands for the current row.
  EXPECT_EQ(view.GetRowKey(IDC_ItemPosition{1, -1, nullptr}), (IDC_KeyPair{20, nullptr}));
  EXPECT_EQ(view.GetRowKey(IDC_ItemPosition{7, -1, nullptr}), (IDC_KeyPair{-1, nullptr}));
  view.listData()->currentRow = 2;
  EXPECT_EQ(view.GetRowKey(IDC_ItemPosition{-1, -1, nullptr}).key, 30);
  // The two modifications by key changed texts only; the rows still carry the keys they were added
  // with.
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{10, 20, 30}));
}

TEST_F(ListViewTest, ImagesGiveTheirListToTheControl) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  IDC_ImageList first;
  // The test owns both lists. The control only borrows the handle, so the lists are destroyed at
  // the end, after the window that draws from them.
  first.handle = IDC_ImageList::Create(16, 16, 4, 4);
  IDC_ImageList second;
  second.handle = IDC_ImageList::Create(16, 16, 4, 4);
  ASSERT_NE(first.handle, nullptr);
  ASSERT_NE(second.handle, nullptr);
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  ASSERT_TRUE(view.AddColumn("Kind", IDC_KeyPair{}));
  IDC_ImageRef page{&first, 2};
  ASSERT_TRUE(view.AddRow("page", IDC_KeyPair{1, nullptr}, &page));
  EXPECT_EQ(CellImage(hwnd, 0, 0), 2);
  // The list is set for both sizes: report, list and small icon views draw from the small list,
  // the icon view from the normal one.
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), first.handle);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd, LVM_GETIMAGELIST, LVSIL_NORMAL, 0)), first.handle);
  EXPECT_EQ(view.listData()->itemImages, first.handle);

  IDC_ImageRef other{&second, 1};
  // A control has one small image list at a time, so an image from another list replaces the list
  // for the whole control. Row 0 keeps its index 2, but that index now counts in the second list.
  // Images meant to be seen together have to come from one list.
  ASSERT_TRUE(view.SetCellTextImage("html", -1, &other));
  EXPECT_EQ(CellText(hwnd, 0, 1), "html");
  EXPECT_EQ(CellImage(hwnd, 0, 1), 1);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), second.handle);

  IDC_ImageRef third{&second, 3};
  ASSERT_TRUE(view.SetRowImage(&third, 0));
  EXPECT_EQ(CellImage(hwnd, 0, 0), 3);
  EXPECT_EQ(CellText(hwnd, 0, 0), "page");  // text not given: kept
  ASSERT_TRUE(view.SetCellImage(&page, 1));
  EXPECT_EQ(CellImage(hwnd, 0, 1), 2);
  EXPECT_EQ(CellText(hwnd, 0, 1), "html");
  // The window goes first, so that the control does not hold handles of destroyed lists while it
  // still exists.
  view.DestroyNative();
  IDC_ImageList::Destroy(first.handle);
  IDC_ImageList::Destroy(second.handle);
}

TEST_F(ListViewTest, ClearRemovesRowsAndColumns) {
  IDC_ListView view(&host);
  Place(view);
  Fill(view, {{"a", "1"}, {"b", "2"}});
  // Clear takes away rows and columns and puts both current indices back to -1, so the view can be
  // filled again as if it were new.
  view.Clear();
  EXPECT_TRUE(view.IsEmpty());
  EXPECT_EQ(view.GetColumnCount(), 0);
  EXPECT_EQ(HeaderText(view.GetHwnd(), 0), "<none>");
  EXPECT_EQ(view.listData()->currentRow, -1);
  EXPECT_EQ(view.listData()->currentColumn, -1);
}

// ---------------------------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, GetSelectionWithNothingSelectedAnswersKeyMinusOne) {
  IDC_ListView view(&host);
  Place(view);
  Fill(view, {{"a", "1"}, {"b", "2"}});
  const IDC_Selection* selection = view.GetSelection();
  // Nothing selected is an ordinary answer, not a failure: GetSelection still returns a record,
  // with key -1 and state false.
  EXPECT_EQ(selection->key, -1);
  EXPECT_FALSE(selection->state);
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ(view.GetSelectedCount(), 0);
}

TEST_F(ListViewTest, SingleSelectionSelectsExactlyTheRowOfTheKey) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  Fill(view, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // In single-selection mode the key list of the record is ignored: the rows with 10 and 30 stay
  // unselected and the row with key 20 alone is chosen. The report that follows lists that one
  // key.
  int32_t keys[] = {10, 30};
  ASSERT_TRUE(view.SetSelection(IDC_Selection{20, nullptr, keys, 2, true}));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{false, true, false}));
  const IDC_Selection* selection = view.GetSelection();
  EXPECT_EQ(selection->key, 20);
  EXPECT_TRUE(selection->state);
  EXPECT_EQ(SelectionKeys(selection), (std::vector<int32_t>{20}));

  ASSERT_TRUE(view.SelectKey(IDC_KeyPair{30, nullptr}, true));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{false, false, true}));
  // A key that no row carries leaves no row selected.
  ASSERT_TRUE(view.SetSelection(IDC_Selection{99, nullptr, nullptr, 0, true}));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{false, false, false}));

  // A record without a key changes nothing in single-selection mode.
  ASSERT_TRUE(view.SelectKey(IDC_KeyPair{10, nullptr}, true));
  // Both calls answer true although nothing happens, so in this mode the return value does not
  // tell whether the selection changed.
  EXPECT_TRUE(view.SelectAll(false));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(view.SelectAll(true));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{true, false, false}));

  // Deselecting by key deselects and unfocuses that row.
  ASSERT_TRUE(view.SelectKey(IDC_KeyPair{10, nullptr}, false));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{false, false, false}));
  // Focus and selection are separate states in a list view. A search from -1 for the focused row
  // that answers -1 shows that no row kept the focus after the deselection.
  EXPECT_EQ(SendMessageA(hwnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), -1);
}

TEST_F(ListViewTest, MultiSelectionTakesKeyListsAndAll) {
  IDC_ListView view(&host);
  // The flag has to be set before Place, because the control gets its selection style when it is
  // created.
  view.styleFlags = IDC_LISTVIEW_MULTI_SEL;
  Place(view);
  HWND hwnd = view.GetHwnd();
  Fill(view, {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}});
  // Key 40 is row 3 and key 20 is row 1. The -1 and the 77 belong to no row and are passed over
  // without making the call fail.
  int32_t keys[] = {40, -1, 20, 77};
  ASSERT_TRUE(view.SetSelection(IDC_Selection{-1, nullptr, keys, 4, true}));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{false, true, false, true}));
  const IDC_Selection* selection = view.GetSelection();
  // Row order, not the order of the key list; no row is focused.
  EXPECT_EQ(SelectionKeys(selection), (std::vector<int32_t>{20, 40}));
  EXPECT_EQ(selection->key, -1);
  EXPECT_FALSE(selection->state);
  EXPECT_EQ(view.GetSelectedCount(), 2);

  // A key focuses its row; the key list applies on top.
  int32_t more[] = {10};
  // In multi-selection mode the call adds to what is there: rows 1 and 3 were selected, key 30
  // adds row 2 and the list adds row 0. To replace a selection, clear it first with
  // SelectAll(false).
  ASSERT_TRUE(view.SetSelection(IDC_Selection{30, nullptr, more, 1, true}));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{true, true, true, true}));
  selection = view.GetSelection();
  EXPECT_EQ(SelectionKeys(selection), (std::vector<int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(selection->key, 30);
  EXPECT_TRUE(selection->state);

  EXPECT_TRUE(view.SelectAll(false));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{false, false, false, false}));
  EXPECT_FALSE(view.HasSelection());
  EXPECT_TRUE(view.SelectAll(true));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{true, true, true, true}));
  ASSERT_TRUE(view.SelectKey(IDC_KeyPair{20, nullptr}, false));
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{true, false, true, true}));

  // With nothing selected the key list of the last report stays as it was.
  view.GetSelection();
  view.SelectAll(false);
  selection = view.GetSelection();
  EXPECT_EQ(selection->key, -1);
  EXPECT_FALSE(selection->state);
  // The count is still 3 although no row is selected, so it cannot tell whether the selection is
  // empty. HasSelection and GetSelectedCount answer that.
  EXPECT_EQ(selection->count, 3);
}

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, ProgramChangesRaiseNoSelectEvents) {
  Journal journal;
  // The callback writes into the journal from the start, so events raised while the view is being
  // built and filled would be recorded too.
  IDC_ListView view(&host, IDC_Callback{&OnSelect, &journal});
  view.styleFlags = IDC_LISTVIEW_MULTI_SEL;
  Place(view);
  Fill(view, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // These calls change selection, state, text, order and rows, for which a native list view sends
  // notices of its own. The gadget has to hold them back while the program is the one making the
  // change.
  view.SelectKey(IDC_KeyPair{20, nullptr}, true);
  view.SelectAll(true);
  view.SetStateValue(IDC_ItemPosition{0, -1, nullptr}, 2);
  view.SetRowText("changed", 1);
  view.Sort(IDC_ItemPosition{0, -1, nullptr}, false);
  view.DeleteRowAt(0);
  view.DeleteAllRows();
  // Pumping before the check makes sure that a posted event would have arrived by now. The
  // suppression must be off again as well, or later clicks of the user would be lost.
  Pump();
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_FALSE(view.suppressNotify);

  // NotifySelection is the program's way to report on purpose.
  view.AddRow("again", IDC_KeyPair{70, nullptr});
  view.SelectKey(IDC_KeyPair{70, nullptr}, true);
  EXPECT_TRUE(view.NotifySelection());
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"select 70/0"}));
}

TEST_F(ListViewTest, UserClicksRaiseSelectEventsWithTheFocusedRowsKey) {
  Journal journal;
  IDC_ListView view(&host, IDC_Callback{&OnSelect, &journal});
  Place(view);
  Fill(view, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  Click(RowPoint(view, 1, 30));
  ASSERT_FALSE(journal.selects.empty());
  // One click can change selection and focus in several steps, each with a notice of its own. So
  // the number of events is left open, and what counts is the source and detail of each and the
  // key of the last.
  for (const IDC_Event& event : journal.selects) {
    EXPECT_EQ(event.source, &view);
    EXPECT_EQ(event.detail, IDC_LISTVIEW_DETAIL_SELECT);
  }
  EXPECT_EQ(journal.selects.back().key, 20);
  EXPECT_EQ(NativeSelected(view.GetHwnd()), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(view.GetSelection()->key, 20);

  // While the suppression is set, the user's changes raise nothing either.
  journal.entries.clear();
  journal.selects.clear();
  // The flag stops the report, not the change: the row is selected in the control, and
  // GetSelection answers key 30 afterwards.
  view.suppressNotify = true;
  Click(RowPoint(view, 2, 30));
  EXPECT_TRUE(journal.selects.empty());
  view.suppressNotify = false;
  EXPECT_EQ(view.GetSelection()->key, 30);
}

TEST_F(ListViewTest, DoubleClickRaisesActivation) {
  Journal journal;
  IDC_ListView view(&host, IDC_Callback{&OnSelect, &journal});
  Place(view);
  Fill(view, {{"a", "1"}, {"b", "2"}});
  POINT p = RowPoint(view, 0, 30);
  // The clock moves before the first press and then stands still, so the two presses count as one
  // double click. The Click helper cannot be used, since it moves the clock forward every time.
  Headless_AdvanceClock(2000);
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  ASSERT_FALSE(journal.selects.empty());
  EXPECT_EQ(journal.selects.back().detail, IDC_LISTVIEW_DETAIL_ACTIVATE);
  EXPECT_EQ(journal.selects.back().key, 10);
  // The first of the two clicks may raise select events, so the activations are counted on their
  // own: one double click gives exactly one, and it is the last event.
  int activations = 0;
  for (const IDC_Event& event : journal.selects) activations += event.detail == IDC_LISTVIEW_DETAIL_ACTIVATE ? 1 : 0;
  EXPECT_EQ(activations, 1);
}

// ---------------------------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, HeaderClicksSortAscendingThenDescendingThenAnotherColumnAscending) {
  Journal journal;
  IDC_ListView view(&host, IDC_Callback{&OnSelect, &journal});
  Place(view);
  HWND hwnd = view.GetHwnd();
  Fill(view, {{"beta", "2"}, {"Alpha", "3"}, {"gamma", "1"}});
  // The keys are 10 for beta, 20 for Alpha and 30 for gamma, so ascending names give 20, 10, 30.
  // No column was remembered before, so the first click starts ascending.
  Click(HeaderPoint(view, 0));
  EXPECT_EQ(view.listData()->sortColumn, 0);
  EXPECT_TRUE(view.listData()->sortAscending);
  EXPECT_EQ(ColumnTexts(hwnd, 0), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{20, 10, 30}));

  Click(HeaderPoint(view, 0));
  EXPECT_FALSE(view.listData()->sortAscending);
  EXPECT_EQ(ColumnTexts(hwnd, 0), (std::vector<std::string>{"gamma", "beta", "Alpha"}));

  // A click on another column starts ascending, whatever the direction of the last one was. The
  // sizes 1, 2, 3 bring gamma, beta, Alpha, which happens to be the order the names already had.
  Click(HeaderPoint(view, 1));
  EXPECT_EQ(view.listData()->sortColumn, 1);
  EXPECT_TRUE(view.listData()->sortAscending);
  EXPECT_EQ(ColumnTexts(hwnd, 1), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(ColumnTexts(hwnd, 0), (std::vector<std::string>{"gamma", "beta", "Alpha"}));

  // Back to the first column: ascending again.
  Click(HeaderPoint(view, 0));
  EXPECT_TRUE(view.listData()->sortAscending);
  EXPECT_EQ(ColumnTexts(hwnd, 0), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // Cells travel with their rows.
  EXPECT_EQ(ColumnTexts(hwnd, 1), (std::vector<std::string>{"3", "2", "1"}));
  // Sorting by a header click moves rows but is no selection, so the callback hears nothing.
  EXPECT_TRUE(journal.selects.empty());
}

TEST_F(ListViewTest, SortLeavesTheRememberedColumnAlone) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  Fill(view, {{"b", "x"}, {"c", "y"}, {"a", "z"}});
  // The second argument is the direction, and false sorts descending. sortColumn stays -1, so a
  // sort by the program does not count as the last header click that
  // HeaderClicksSortAscendingThenDescendingThenAnotherColumnAscending follows.
  ASSERT_TRUE(view.Sort(IDC_ItemPosition{0, -1, nullptr}, false));
  EXPECT_EQ(ColumnTexts(hwnd, 0), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(view.listData()->sortColumn, -1);
  // -1: the current column (the last one added).
  ASSERT_TRUE(view.Sort(IDC_ItemPosition{-1, -1, nullptr}, true));
  EXPECT_EQ(ColumnTexts(hwnd, 1), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(view.listData()->sortColumn, -1);
}

TEST_F(ListViewTest, TextComparisonIgnoresCaseAndUsesSixtyThreeCharacters) {
  IDC_ListView view(&host);
  Place(view);
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  // The two long texts share 63 characters and differ in the 64th, just behind the part that is
  // compared.
  std::string longA(63, 'm');
  std::string longB = longA + "a";
  std::string longC = longA + "z";
  ASSERT_TRUE(view.AddRow("apple", IDC_KeyPair{1, nullptr}));
  ASSERT_TRUE(view.AddRow("APPLE", IDC_KeyPair{2, nullptr}));
  ASSERT_TRUE(view.AddRow("Banana", IDC_KeyPair{3, nullptr}));
  ASSERT_TRUE(view.AddRow(longB.c_str(), IDC_KeyPair{4, nullptr}));
  ASSERT_TRUE(view.AddRow(longC.c_str(), IDC_KeyPair{5, nullptr}));
  struct Row {
    int32_t first;
    int32_t second;
    int sign;
  };
  const Row rows[] = {
      {1, 2, 0},   // case does not count
      {1, 3, -1},  {3, 1, 1},
      {4, 5, 0},   // equal in the first 63 characters
      {1, 99, 1},  // a key no row has reads as the empty text
      {99, 98, 0},
  };
  for (const Row& row : rows) {
    // The comparison is given two keys and a column and looks the texts up itself. Key 99 has no
    // row and reads as empty, so "apple" sorts after it; 99 and 98 are both empty and compare as
    // equal.
    int32_t result = IDC_Win32ListViewGuiInterface::CompareText(&view, IDC_KeyPair{row.first, nullptr},
                                                                IDC_KeyPair{row.second, nullptr}, 0);
    // Only the sign of a comparison has a meaning, so the result is reduced to -1, 0 or 1 before
    // the check.
    int sign = result < 0 ? -1 : result > 0 ? 1 : 0;
    EXPECT_EQ(sign, row.sign) << row.first << " vs " << row.second;
  }
}

int32_t CompareKeysDescending(IDC_Win32ListViewGuiInterface*, const IDC_KeyPair& first, const IDC_KeyPair& second,
                              int32_t) {
  // Turns the order around by subtracting the first key from the second: for 10 and 30 it gives
  // 20, so 30 comes first. The keys of this test are small, so the difference cannot overflow.
  return second.key - first.key;
}

TEST_F(ListViewTest, ApplicationsReplaceTheComparison) {
  IDC_ListView view(&host);
  view.sortCompare = &CompareKeysDescending;
  Place(view);
  HWND hwnd = view.GetHwnd();
  Fill(view, {{"a", ""}, {"b", ""}, {"c", ""}});
  // The cells of column 1 are empty in every row, so a comparison of texts would find them all
  // equal. The new order can come only from the replaced comparison.
  Click(HeaderPoint(view, 1));
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{30, 20, 10}));
  // Descending swaps the keys handed to the comparison.
  Click(HeaderPoint(view, 1));
  // With the keys swapped the function answers first minus second, so its own descending order
  // turns into 10, 20, 30.
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{10, 20, 30}));
}

// ---------------------------------------------------------------------------------------------
// State images
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, StateValuesShowTheirStateImageNumbers) {
  IDC_ListView view(&host);
  Place(view);
  HWND hwnd = view.GetHwnd();
  IDC_ImageList checks;
  checks.handle = IDC_ImageList::Create(16, 16, 4, 4);
  // The call does two things: it gives the list to the control as its state images and maps state
  // value 1 to image number 1.
  ASSERT_TRUE(view.SetStateImage(IDC_ImageRef{&checks, 1}, 1));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd, LVM_GETIMAGELIST, LVSIL_STATE, 0)), checks.handle);
  EXPECT_EQ(view.listData()->stateImages, checks.handle);
  Fill(view, {{"a", "1"}, {"b", "2"}});
  ASSERT_TRUE(view.SetStateValue(IDC_ItemPosition{0, -1, nullptr}, 2));
  ASSERT_TRUE(view.SetStateValue(IDC_KeyPair{20, nullptr}, 1));
  // The image number sits in bits 12 to 15 of the item state, so value 2 appears as 0x2000. Four
  // bits hold 0 to 15, which is also the range SetStateValue accepts.
  EXPECT_EQ(SendMessageA(hwnd, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), LRESULT(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(SendMessageA(hwnd, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), LRESULT(INDEXTOSTATEIMAGEMASK(1)));
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{0, -1, nullptr}), 2);
  EXPECT_EQ(view.GetStateValue(IDC_KeyPair{20, nullptr}), 1);

  // Values outside 0..15 and keys no row has are refused.
  EXPECT_FALSE(view.SetStateValue(IDC_ItemPosition{0, -1, nullptr}, 16));
  EXPECT_FALSE(view.SetStateValue(IDC_ItemPosition{0, -1, nullptr}, -1));
  EXPECT_FALSE(view.SetStateValue(IDC_KeyPair{99, nullptr}, 1));
  EXPECT_FALSE(view.SetStateImage(IDC_ImageRef{&checks, 0}, 16));
  // An unknown key reads as 0, the same as a row without a state image. To learn whether a row
  // exists, look at the result of SetStateValue or search for the key.
  EXPECT_EQ(view.GetStateValue(IDC_KeyPair{99, nullptr}), 0);
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{0, -1, nullptr}), 2);

  // The map sends a value to another image number, and reading follows it back.
  ASSERT_TRUE(view.SetStateImage(IDC_ImageRef{&checks, 9}, 3));
  EXPECT_EQ(view.listData()->stateMap[3], 9);
  // Value 3 is written as image 9, or 0x9000 in the item state. Value 9 still maps to image 9 too,
  // so reading back has two candidates, and it answers 3.
  ASSERT_TRUE(view.SetStateValue(IDC_ItemPosition{1, -1, nullptr}, 3));
  EXPECT_EQ(SendMessageA(hwnd, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), LRESULT(INDEXTOSTATEIMAGEMASK(9)));
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{1, -1, nullptr}), 3);
  view.DestroyNative();
  IDC_ImageList::Destroy(checks.handle);
}

TEST_F(ListViewTest, AClickOnTheStateImageTogglesOneAndTwo) {
  Journal journal;
  IDC_ListView view(&host, IDC_Callback{&OnSelect, &journal});
  Place(view);
  IDC_ImageList checks;
  checks.handle = IDC_ImageList::Create(16, 16, 4, 4);
  ASSERT_TRUE(view.SetStateImage(IDC_ImageRef{&checks, 1}, 1));
  Fill(view, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // The starting values cover the cases: 1 and 2 toggle into each other, and 5 stands for the
  // values a click must not change.
  ASSERT_TRUE(view.SetStateValue(IDC_ItemPosition{0, -1, nullptr}, 1));
  ASSERT_TRUE(view.SetStateValue(IDC_ItemPosition{1, -1, nullptr}, 2));
  ASSERT_TRUE(view.SetStateValue(IDC_ItemPosition{2, -1, nullptr}, 5));

  // The point is on the state image of the row, as the control's hit test sees it.
  POINT p = RowPoint(view, 0, 4);
  POINT client = p;
  ScreenToClient(view.GetHwnd(), &client);
  // Checks the assumption behind the clicks before any are made. If the layout moved the state
  // image away from this point, the test would stop here and not fail in the toggling below.
  LVHITTESTINFO hit{};
  hit.pt = client;
  ASSERT_EQ(SendMessageA(view.GetHwnd(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  ASSERT_NE(hit.flags & LVHT_ONITEMSTATEICON, 0u);

  // The first click takes the value from 1 to 2 and the second back to 1. Row 1 starts at 2 and so
  // goes to 1 with its first click.
  Click(p);
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{0, -1, nullptr}), 2);
  Click(p);
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{0, -1, nullptr}), 1);
  Click(RowPoint(view, 1, 4));
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{1, -1, nullptr}), 1);
  // Other values are left alone; a click on the label changes no state value.
  Click(RowPoint(view, 2, 4));
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{2, -1, nullptr}), 5);
  Click(RowPoint(view, 0, 60));
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{0, -1, nullptr}), 1);

  // The handler itself: part 3 is handled, the others are not.
  EXPECT_TRUE(view.OnItemClick(IDC_ItemPosition{0, -1, nullptr}, IDC_LISTVIEW_PART_STATE));
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{0, -1, nullptr}), 2);
  EXPECT_FALSE(view.OnItemClick(IDC_ItemPosition{0, -1, nullptr}, IDC_LISTVIEW_PART_LABEL));
  EXPECT_FALSE(view.OnItemClick(IDC_ItemPosition{0, -1, nullptr}, IDC_LISTVIEW_PART_ICON));
  // Index -1 means no row here and not the current row, so the call is refused and no value
  // changes.
  EXPECT_FALSE(view.OnItemClick(IDC_ItemPosition{-1, -1, nullptr}, IDC_LISTVIEW_PART_STATE));
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{0, -1, nullptr}), 2);
  view.DestroyNative();
  IDC_ImageList::Destroy(checks.handle);
}

// Records the parts the list view reports.
class PartRecorder : public IDC_ListView {
 public:
  explicit PartRecorder(IDC_GuiInterface* parent) : IDC_ListView(parent) {}
  // Records the pair before handing it on, so that parts the base class does not handle are seen
  // as well. Returning the base's answer keeps the view's behaviour unchanged.
  bool OnItemClick(const IDC_ItemPosition& row, int32_t part) override {
    clicks.emplace_back(row.index, part);
    return IDC_ListView::OnItemClick(row, part);
  }
  std::vector<std::pair<int32_t, int32_t>> clicks;
};

TEST_F(ListViewTest, ClicksReportTheRowAndThePartHit) {
  PartRecorder view(&host);
  Place(view);
  IDC_ImageList images;
  images.handle = IDC_ImageList::Create(16, 16, 4, 4);
  IDC_ImageRef image{&images, 0};
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  ASSERT_TRUE(view.AddRow("first", IDC_KeyPair{1, nullptr}, &image));
  ASSERT_TRUE(view.AddRow("second", IDC_KeyPair{2, nullptr}, &image));
  // These rows have no state image, so the small image sits at the left edge. The same offset of 4
  // hit the state image in the test before.
  Click(RowPoint(view, 1, 4));   // the small image
  Click(RowPoint(view, 0, 40));  // the label
  RECT last{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(view.GetHwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
  // 30 pixels under the last row there is only empty background. The click is still reported, with
  // row -1 and no part.
  POINT below{last.left + 40, last.bottom + 30};
  ClientToScreen(view.GetHwnd(), &below);
  Click(below);
  ASSERT_EQ(view.clicks.size(), 3u);
  EXPECT_EQ(view.clicks[0], (std::pair<int32_t, int32_t>{1, IDC_LISTVIEW_PART_ICON}));
  EXPECT_EQ(view.clicks[1], (std::pair<int32_t, int32_t>{0, IDC_LISTVIEW_PART_LABEL}));
  EXPECT_EQ(view.clicks[2], (std::pair<int32_t, int32_t>{-1, IDC_LISTVIEW_PART_NONE}));
  view.DestroyNative();
  IDC_ImageList::Destroy(images.handle);
}

// ---------------------------------------------------------------------------------------------
// Context menu
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, ContextClicksChooseTheItemOrTheBackgroundMenu) {
  Journal journal;
  // Menus and entries are declared before the view, which keeps pointers to the menus, so they are
  // still there when the view is destroyed.
  IDC_Menu itemMenu;
  IDC_CheckMenuItem open(&itemMenu, "Open", IDC_Callback{&OnMenuCommand, &journal}, IDC_KeyPair{77, nullptr});
  IDC_Menu background;
  IDC_CheckMenuItem add(&background, "New", IDC_Callback{&OnMenuCommand, &journal}, IDC_KeyPair{88, nullptr});
  IDC_ListView view(&host, IDC_Callback{&OnSelect, &journal});
  view.context = IDC_Callback{&OnContext, &journal};
  view.listData()->itemMenu = &itemMenu;
  view.SetBackgroundMenu(&background);
  Place(view);
  Fill(view, {{"a", "1"}, {"b", "2"}});

  // Over a row: the item menu, shown because the callback answers false.
  Headless_ScriptMenuChoice(3000);
  POINT onRow = RowPoint(view, 1, 30);
  Click(onRow, HEADLESS_RIGHT);
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  ASSERT_EQ(journal.contexts.size(), 1u);
  // The event carries key -1 although the click was on row 1. The callback gets the row through
  // GetContextRowKey, which reads the hit row stored before the menu is chosen.
  EXPECT_EQ(journal.contexts[0].key, -1);
  EXPECT_EQ(journal.contexts[0].source, &view);
  EXPECT_EQ(journal.contexts[0].detail, 0);
  EXPECT_EQ(view.listData()->hitRow, 1);
  EXPECT_EQ(view.GetContextRowKey(), 20);
  EXPECT_EQ(view.GetContextMenu(), &itemMenu);
  POINT client = onRow;
  ScreenToClient(view.GetHwnd(), &client);
  // The point is stored in client coordinates of the list, so the screen point of the click has to
  // be converted before the comparison.
  EXPECT_EQ(view.listData()->contextPoint, (IDC_Point{client.x, client.y}));
  ASSERT_FALSE(journal.entries.empty());
  EXPECT_EQ(journal.entries.back(), "command 77");

  // Below the rows: the background menu, no hit row.
  journal.entries.clear();
  Headless_ScriptMenuChoice(3000);
  RECT last{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(view.GetHwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
  POINT below{last.left + 30, last.bottom + 40};
  ClientToScreen(view.GetHwnd(), &below);
  Click(below, HEADLESS_RIGHT);
  // The hit row of the earlier click must not survive a click on the background, or
  // GetContextRowKey would still answer 20.
  EXPECT_EQ(view.listData()->hitRow, -1);
  EXPECT_EQ(view.GetContextRowKey(), -1);
  EXPECT_EQ(view.GetContextMenu(), &background);
  ASSERT_FALSE(journal.entries.empty());
  EXPECT_EQ(journal.entries.back(), "command 88");

  // A callback that answers true shows no menu.
  journal.entries.clear();
  journal.contextAnswer = true;
  Headless_ScriptMenuChoice(3000);
  Click(onRow, HEADLESS_RIGHT);
  // No menu took the scripted choice, so it is still waiting. It is cleared at once, and the
  // callback was nevertheless asked all three times.
  EXPECT_EQ(Headless_PendingMenuChoices(), 1);
  Headless_ClearMenuScript();
  EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "command 77"), 0);
  EXPECT_EQ(journal.contexts.size(), 3u);
}

TEST_F(ListViewTest, ContextWithoutAMenuShowsNothing) {
  Journal journal;
  IDC_ListView view(&host);
  view.context = IDC_Callback{&OnContext, &journal};
  Place(view);
  Fill(view, {{"a", "1"}});
  Headless_ScriptMenuChoice(3000);
  Click(RowPoint(view, 0, 30), HEADLESS_RIGHT);
  // The callback runs even if the view has no menu to show, so an application can react to the
  // click in its own way.
  EXPECT_EQ(journal.contexts.size(), 1u);
  EXPECT_EQ(view.GetContextMenu(), nullptr);
  EXPECT_EQ(view.GetContextRowKey(), 10);
  EXPECT_EQ(Headless_PendingMenuChoices(), 1);
  // Raising the event by hand answers false here, since the callback does not claim it and there
  // is no menu to follow.
  IDC_Event event{-1, &view, 0};
  EXPECT_FALSE(view.RaiseContext(&event));
}

TEST_F(ListViewTest, TrackPopupMenuShowsTheMenuAndAnswersTheChoice) {
  Journal journal;
  IDC_Menu menu;
  IDC_CheckMenuItem entry(&menu, "Go", IDC_Callback{&OnMenuCommand, &journal}, IDC_KeyPair{5, nullptr});
  IDC_ListView view(&host);
  EXPECT_FALSE(view.TrackPopupMenu(&menu));  // no window
  Place(view);
  EXPECT_FALSE(view.TrackPopupMenu(nullptr));
  // With a choice waiting, the menu is shown, the chosen entry's callback runs, and the call
  // answers true.
  Headless_ScriptMenuChoice(3000);
  EXPECT_TRUE(view.TrackPopupMenu(&menu));
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"command 5"}));
  // A choice of 0 stands for a menu closed without choosing. The call answers false and no command
  // is added to the journal.
  Headless_ScriptMenuChoice(0);
  EXPECT_FALSE(view.TrackPopupMenu(&menu));
  EXPECT_EQ(journal.entries.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// A new window
// ---------------------------------------------------------------------------------------------

TEST_F(ListViewTest, ANewWindowShowsWhatTheOldOneShowed) {
  Journal journal;
  IDC_ListView view(&host, IDC_Callback{&OnSelect, &journal});
  // Multi-selection is set before the first window. The flag stays with the gadget, so the second
  // window is created with it as well.
  view.styleFlags = IDC_LISTVIEW_MULTI_SEL;
  Place(view);
  IDC_ImageList images;
  images.handle = IDC_ImageList::Create(16, 16, 4, 4);
  IDC_ImageRef image{&images, 2};
  ASSERT_TRUE(view.AddColumn("Name", IDC_KeyPair{}));
  ASSERT_TRUE(view.AddColumn("Size", IDC_KeyPair{}));
  view.SetColumnAlignment(1, 1);
  view.SetColumnWidthAt(0, 150);
  ASSERT_TRUE(view.AddRow("first", IDC_KeyPair{10, nullptr}, &image));
  ASSERT_TRUE(view.SetCellText("1 KB", -1));
  // 700 characters are far more than the 255 CellText can read, so the long text tests whether
  // saving and restoring work without a short fixed buffer.
  std::string longText(700, 'x');
  ASSERT_TRUE(view.AddRow(longText.c_str(), IDC_KeyPair{20, nullptr}));
  ASSERT_TRUE(view.SetCellTextImage("2 KB", -1, &image));
  ASSERT_TRUE(view.SetStateValue(IDC_ItemPosition{1, -1, nullptr}, 2));
  view.SelectKey(IDC_KeyPair{20, nullptr}, true);

  // Unrealize destroys the window but keeps its columns, rows, images, states and selection with
  // the gadget. In between the view reads as empty, because the rows are counted in the native
  // control.
  ASSERT_TRUE(view.Unrealize());
  EXPECT_EQ(view.GetHwnd(), nullptr);
  EXPECT_TRUE(view.IsEmpty());
  Place(view);
  HWND hwnd = view.GetHwnd();
  EXPECT_EQ(HeaderText(hwnd, 0), "Name");
  EXPECT_EQ(HeaderText(hwnd, 1), "Size");
  EXPECT_EQ(HeaderFormat(hwnd, 1), LVCFMT_RIGHT);
  // Column 0 had been set to 150 and column 1 was left at its starting width; both widths come
  // back.
  EXPECT_EQ(Widths(hwnd, 2), (std::vector<int>{150, 120}));
  EXPECT_EQ(view.GetColumnCount(), 2);
  EXPECT_EQ(NativeKeys(hwnd), (std::vector<int32_t>{10, 20}));
  // The 255 is the limit of CellText and not of the view; the full text is read again below with a
  // larger buffer.
  EXPECT_EQ(ColumnTexts(hwnd, 0), (std::vector<std::string>{"first", longText.substr(0, 255)}));
  EXPECT_EQ(ColumnTexts(hwnd, 1), (std::vector<std::string>{"1 KB", "2 KB"}));
  EXPECT_EQ(CellImage(hwnd, 0, 0), 2);
  EXPECT_EQ(CellImage(hwnd, 1, 1), 2);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), images.handle);
  EXPECT_EQ(view.GetStateValue(IDC_ItemPosition{1, -1, nullptr}), 2);
  EXPECT_EQ(NativeSelected(hwnd), (std::vector<bool>{false, true}));
  EXPECT_EQ(view.GetSelection()->key, 20);
  // Filling the new window and selecting the row again counts as a change by the program and
  // raises no select event.
  EXPECT_TRUE(journal.selects.empty());
  // The whole long text came back, not only what a small buffer holds.
  EXPECT_EQ(view.listData()->saved, nullptr);
  char buffer[1024] = {};
  LVITEMA item{};
  item.pszText = buffer;
  item.cchTextMax = int(sizeof(buffer));
  SendMessageA(hwnd, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::string(buffer), longText);

  // Emptied while there is no window: the next window is empty too.
  ASSERT_TRUE(view.Unrealize());
  // Without a window Clear has to discard the saved content as well, or the next Place would bring
  // back the rows and columns.
  view.Clear();
  Place(view);
  EXPECT_TRUE(view.IsEmpty());
  EXPECT_EQ(view.GetColumnCount(), 0);
  EXPECT_EQ(HeaderText(view.GetHwnd(), 0), "<none>");
  // The window is destroyed before the image list, as in the other image tests, because the
  // control only borrows the handle.
  view.DestroyNative();
  IDC_ImageList::Destroy(images.handle);
}

}  // namespace
