// listview_test.cpp — the list view ("SysListView32") and its header ("SysHeader32"): columns,
// items and cells, states and their notices (also for the program's own changes), finding,
// sorting with a caller's comparison, hit testing, mouse and keyboard selection, header clicks and
// divider drags, the four views' layouts, scrolling, what a repaint of a long list draws, and
// pixels.
//
// Every test runs in the fixed metrics mode: the default font is 13 pixels high, so a report row
// is 15 pixels high (16 with 16-pixel images) and the header 19. The list views sit in a
// frameless top-level window at 100,100 (screen), at 10,10 in it, without a border, so client
// coordinates are screen coordinates minus 110.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/headless_listview.h"
#include "win32/imagelist.h"
#include "win32/listview.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

// Control id given to each list view that Make creates. The WM_NOTIFY handler checks that a notice
// from the list carries it in idFrom.
constexpr int kId = 999;
// Height of a report row while no 16-pixel image list is set. HitTestNamesThePartUnderThePoint
// sets one and so counts with its own row height of 16.
constexpr int kRow = 15;
// In an unscrolled report, row n starts at client y kHeader + n * kRow, so row 2 starts at 19 + 30
// = 49.
constexpr int kHeader = 19;
constexpr int kOrigin = 110;  // screen position of the list's client area
// Notification codes are small negative numbers held in a UINT, so they lie near 0xFFFFFFFF and
// cannot be mistaken for this value.
constexpr UINT kContextMenu = 0xC0DE;  // a WM_CONTEXTMENU the parent got, among the notices

// One notice, copied out by value, because the structure behind lParam belongs to the sender and
// lasts only as long as the WM_NOTIFY call. Fields that a notice does not carry stay 0.
struct Note {
  UINT code;
  int item;
  // For LVN_COLUMNCLICK this is the column that was clicked, and item is then -1.
  int sub;
  UINT newState;
  UINT oldState;
  // LVIF_ bits that name the kinds of data that changed. One notice can carry several of them.
  UINT changed;
  // The item's lParam, which the tests use as its key. It stays with the item when sorting moves
  // the row.
  LPARAM param;
};

// Fixture with a parent window that records what the list view reports. A test calls Make first,
// adds columns and items, then drives the list by messages or by simulated input and checks the
// list's answers together with notes.
class ListViewTest : public WmTest {
 protected:
  // The fixed metrics are switched on before the parent or a list exists, so everything created
  // afterwards is laid out with them.
  void SetUp() override {
    WmTest::SetUp();
    Headless_SetFixedMetrics(TRUE);
    parent = Top(100, 100, 500, 400);
    // A fatal failure in SetUp also keeps the test body from running, so no test goes on without a
    // parent.
    ASSERT_NE(parent, nullptr);
    On(parent, WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM lParam, LRESULT* result) {
      // Every WM_NOTIFY structure starts with an NMHDR, so the code can be read first and the
      // larger type chosen from it.
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      Note n{hdr->code, 0, 0, 0, 0, 0, 0};
      // These three codes come with an NMLISTVIEW. Reading any other notice through that type
      // could go past the end of the sender's structure.
      if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED ||
          hdr->code == LVN_COLUMNCLICK) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        n = Note{hdr->code, nm->iItem, nm->iSubItem, nm->uNewState, nm->uOldState, nm->uChanged, nm->lParam};
      } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
        const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        n = Note{hdr->code, nm->iItem, nm->iSubItem, 0, 0, 0, nm->lParam};
      }
      // Besides the list's own notices, those in the header's range are recorded whoever sends
      // them, so that a test can show that none reaches this window. The codes are unsigned and
      // count downwards, so the range is HDN_FIRST down to HDN_FIRST - 19.
      if (hdr->hwndFrom == lv || (hdr->code <= HDN_FIRST && hdr->code > HDN_FIRST - 20)) {
        EXPECT_EQ(hdr->idFrom, UINT_PTR(hdr->hwndFrom == lv ? kId : GetDlgCtrlID(hdr->hwndFrom)));
        notes.push_back(n);
      }
      // Asked for every notice, also for one that was not recorded above. The answer 1 is what
      // refuses a change on LVN_ITEMCHANGING and holds back the context menu on NM_RCLICK.
      if (onNote && onNote(n)) {
        *result = 1;
        return true;
      }
      return false;
    });
    // Goes into the same vector as the notices, so a test can check that the request follows
    // NM_RCLICK.
    On(parent, WM_CONTEXTMENU, [this](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
      notes.push_back(Note{kContextMenu, 0, 0, 0, 0, 0, 0});
      return true;
    });
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, the metrics before the base fixture.
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  // Creates a list view and makes it the one that all helpers talk to. An earlier list is not
  // destroyed here, so a test that calls this more than once has to see to that itself.
  HWND Make(DWORD style, int w = 300, int h = 200) {
    // For a child window the menu parameter carries the control id. The step through uintptr_t
    // widens the int to pointer size before the cast.
    lv = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent,
                         reinterpret_cast<HMENU>(uintptr_t(kId)), nullptr, nullptr);
    EXPECT_NE(lv, nullptr);
    // Messages left over from the creation are handled first and their notices dropped, so a test
    // starts with an empty record.
    Pump();
    notes.clear();
    return lv;
  }
  // Answers the new column's index, or -1 if it was refused. The default position 100 lies past
  // the end and so appends; a negative width leaves LVCF_WIDTH out, which makes the list use its
  // default width.
  int AddColumn(const char* text, int width = -1, int fmt = LVCFMT_LEFT, int at = 100) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0);
    c.pszText = const_cast<char*>(text);
    c.cx = width;
    c.fmt = fmt;
    return int(SendMessageA(lv, LVM_INSERTCOLUMNA, WPARAM(at), reinterpret_cast<LPARAM>(&c)));
  }
  // Answers the new row's index, or -1. The default position is far beyond any count used here, so
  // the item is appended. Unlike Fill, this leaves notes alone.
  int AddItem(const std::string& text, LPARAM param, int at = 1 << 30) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = const_cast<char*>(text.c_str());
    it.lParam = param;
    return int(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  }
  // The row travels in wParam and only the column in the structure, so iItem and mask can stay 0.
  BOOL SetText(int item, int sub, const char* text) {
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = const_cast<char*>(text);
    return BOOL(SendMessageA(lv, LVM_SETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&it)));
  }
  // Size is passed on as the buffer length including the terminator, so 1 leaves room for no
  // character. The buffer starts full of 'x' instead of zeros: an empty result therefore means
  // that the control itself wrote the terminator.
  std::string Text(int item, int sub = 0, int size = 64) {
    std::vector<char> buf(size_t(std::max(size, 1)), 'x');
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf.data();
    it.cchTextMax = size;
    SendMessageA(lv, LVM_GETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&it));
    return std::string(buf.data());
  }
  // Only the bits in mask change, and state holds their new values: SetState(1, 0, LVIS_SELECTED)
  // deselects row 1 and leaves its focus as it is.
  BOOL SetState(int item, UINT state, UINT mask) {
    LVITEMA it{};
    it.state = state;
    it.stateMask = mask;
    return BOOL(SendMessageA(lv, LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(&it)));
  }
  UINT State(int item, UINT mask = 0xFFFF) {
    return UINT(SendMessageA(lv, LVM_GETITEMSTATE, WPARAM(item), LPARAM(mask)));
  }
  // LVM_GETNEXTITEM looks after the row it is given, so starting at -1 and feeding each hit back
  // walks the selected rows in ascending order until it answers -1.
  std::vector<int> Selected() {
    std::vector<int> out;
    int i = -1;
    while ((i = int(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(i), LPARAM(LVNI_SELECTED)))) >= 0) {
      out.push_back(i);
      // Far above the longest list here, 10000 rows. A search that failed to advance would end in
      // a failed comparison instead of an endless loop.
      if (out.size() > 100000) break;
    }
    return out;
  }
  std::vector<std::string> Texts(int sub = 0) {
    std::vector<std::string> out;
    const int n = int(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(Text(i, sub));
    return out;
  }
  // Row i gets the key 100 + i, so row 1 has 101 and a notice that carried the index in place of
  // the key would be noticed. The record is cleared afterwards, so Fill has to come before the
  // action under test.
  void Fill(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) AddItem(texts[i], LPARAM(100 + i));
    notes.clear();
  }
  /// The codes of the notices, in order.
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const Note& n : notes) out.push_back(n.code);
    return out;
  }
  // The notices with one code, still in the order they arrived.
  std::vector<Note> Only(UINT code) const {
    std::vector<Note> out;
    for (const Note& n : notes) {
      if (n.code == code) out.push_back(n);
    }
    return out;
  }
  // Takes client coordinates and turns them into screen coordinates. The clock is moved on first
  // so that two calls at the same place do not join into a double click; DoubleClickReportsTheRow
  // therefore presses the button itself.
  void Click(int x, int y, int button = HEADLESS_LEFT) {
    Headless_AdvanceClock(1000);
    Headless_MouseMove(kOrigin + x, kOrigin + y);
    Headless_MouseButton(button, TRUE);
    // The press is handled completely before the release is put in.
    Pump();
    Headless_MouseButton(button, FALSE);
    Pump();
  }
  // Aims at the middle of a 15-pixel row: row 1 covers y 34 to 48 and is hit at 19 + 15 + 7 = 41.
  // This holds only for an unscrolled report without images.
  void ClickRow(int row, int x = 5) { Click(x, kHeader + row * kRow + 7); }
  // Holds the key down while f runs. The key change is pumped on both sides, so the clicks inside
  // see the key down and later ones see it up.
  void WithKey(int vk, const std::function<void()>& f) {
    Headless_Key(vk, TRUE);
    Pump();
    f();
    Headless_Key(vk, FALSE);
    Pump();
  }
  void Key(int vk) {
    Headless_Key(vk, TRUE);
    Pump();
    Headless_Key(vk, FALSE);
    Pump();
  }

  HWND parent = nullptr;
  HWND lv = nullptr;
  // Filled by the parent's handlers. Make and Fill clear it, and a test clears it again where it
  // wants to look at one step alone.
  std::vector<Note> notes;
  std::function<bool(const Note&)> onNote;  // true: answer the notice with 1
};

// With Fill these get the keys 100 to 104. The words differ in their first letter, and one has a
// capital, which the searches by prefix and without regard to case rely on.
const std::vector<std::string> kFive = {"alpha", "Beta", "gamma", "delta", "epsilon"};

// --- columns -------------------------------------------------------------------------------------

TEST_F(ListViewTest, ColumnsKeepWidthTextAndAlignmentAndMirrorIntoTheHeader) {
  Make(LVS_REPORT);
  EXPECT_EQ(AddColumn("Datei", 80), 0);
  EXPECT_EQ(AddColumn("Path"), 1);  // no width given: the default
  EXPECT_EQ(AddColumn("Zeit", 50, LVCFMT_RIGHT, 99), 2);  // past the end: appended
  // A negative position is refused, not moved to the front. The header's count of 3 below confirms
  // that nothing was added.
  EXPECT_EQ(AddColumn("x", 10, LVCFMT_LEFT, -1), -1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 80);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), kDefaultColumnWidth);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 2, 0), 50);
  // A column that does not exist has the width 0.
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 3, 0), 0);
  EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(77, 0)));
  EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 5, MAKELPARAM(77, 0)));
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), 77);

  char buf[16] = {};
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
  col.pszText = buf;
  col.cchTextMax = sizeof(buf);
  ASSERT_TRUE(SendMessageA(lv, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&col)));
  EXPECT_STREQ(buf, "Zeit");
  EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(col.cx, 50);

  // The header is a child window with its own item for each column. The checks below compare its
  // answers with the list's, so a change that reached only one of the two would fail.
  HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(GetParent(header), lv);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  HDITEMA hd{};
  hd.mask = HDI_WIDTH | HDI_TEXT;
  hd.pszText = buf;
  hd.cchTextMax = sizeof(buf);
  // The buffer still holds "Zeit" from the column query, so reading "Path" shows that the header
  // filled it. The width 77 was set through the list.
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&hd)));
  EXPECT_EQ(hd.cxy, 77);
  EXPECT_STREQ(buf, "Path");
  RECT r{};
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
  // A heading starts where the widths before it end: 80 + 77 = 157, and it ends at 207.
  EXPECT_EQ(r.left, 80 + 77);
  EXPECT_EQ(r.right, 80 + 77 + 50);
  EXPECT_EQ(r.bottom, kHeader);

  // The later columns move down by one. Two remain, so index 2 no longer exists, and column 0 is
  // now the one that is 77 wide.
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETECOLUMN, 0, 0));
  EXPECT_FALSE(SendMessageA(lv, LVM_DELETECOLUMN, 2, 0));
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 77);
  // Column changes are the program's own: nothing is reported.
  EXPECT_TRUE(notes.empty());
}

// In the fixed metrics every character is 7 pixels wide; a label is indented 2 pixels on either
// side, a heading's text 6.
TEST_F(ListViewTest, AutosizeFitsTheWidestCellAndWithTheHeaderItsHeadingToo) {
  // Widths here are characters times 7 plus the indents, 4 for a cell and 12 for a heading. With
  // the heading included, the larger of the two counts: "Status" needs 6 * 7 + 12 = 54, but its
  // long cell needs 27 * 7 + 4 = 193.
  Make(LVS_REPORT);
  HIMAGELIST small = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  // The image takes 16 pixels in column 0 only, as the expected widths of the other columns show.
  // Without LVS_SHAREIMAGELISTS the list view destroys the image list with itself, so the test
  // does not.
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
  AddColumn("Datei", 60);
  AddColumn("Status", 30);
  AddColumn("Eigenschaften", 30);
  AddItem("ab", 1);
  AddItem("c", 2);
  SetText(0, 1, "wurde noch nicht bearbeitet");
  SetText(1, 1, "fertig");
  SetText(0, 2, "x");
  const struct {
    int column;
    int width;  // what LVM_SETCOLUMNWIDTH asks for
    int expected;
  } rows[] = {
      {0, LVSCW_AUTOSIZE, 16 + 2 * 7 + 4},            // the small image's room, then "ab"
      {0, LVSCW_AUTOSIZE_USEHEADER, 5 * 7 + 12},      // "Datei" is wider
      {1, LVSCW_AUTOSIZE, 27 * 7 + 4},                // the long cell, whole
      {1, LVSCW_AUTOSIZE_USEHEADER, 27 * 7 + 4},
      {2, LVSCW_AUTOSIZE, 1 * 7 + 4},
      {2, LVSCW_AUTOSIZE_USEHEADER, 13 * 7 + 12},     // "Eigenschaften"
  };
  HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
  // Fitting works in both directions from the widths set above: column 1 grows from 30 to 193 and
  // column 2 shrinks from 30 to 11. The heading must follow each time.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.column) + " " + std::to_string(row.width));
    // The autosize codes are negative, and WORD puts them into the low half of lParam: -1 travels
    // as 0xFFFF. The control has to read that half as a signed number.
    EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, WPARAM(row.column), MAKELPARAM(WORD(row.width), 0)));
    EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, WPARAM(row.column), 0), row.expected);
    RECT r{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, WPARAM(row.column), reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.right - r.left, row.expected);
  }
  EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 3, MAKELPARAM(WORD(LVSCW_AUTOSIZE), 0)));
  // A negative width that is neither of the two autosize codes is refused.
  EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(WORD(-3), 0)));
  // The list views' one column width is not fitted.
  SetWindowLongA(lv, GWL_STYLE, LONG_PTR((GetWindowLongA(lv, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_LIST));
  EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(WORD(LVSCW_AUTOSIZE), 0)));
}

TEST_F(ListViewTest, CellsFollowTheirColumns) {
  Make(LVS_REPORT);
  AddColumn("a");
  AddColumn("b");
  AddColumn("c");
  Fill({"row"});
  EXPECT_TRUE(SetText(0, 1, "one"));
  EXPECT_TRUE(SetText(0, 2, "two"));
  EXPECT_FALSE(SetText(0, 3, "no such column"));
  EXPECT_FALSE(SetText(1, 1, "no such row"));
  // Inserting at 1 pushes the cells of the later columns to the right, so "one" is now read at
  // column 2, and the new column starts out empty.
  EXPECT_EQ(AddColumn("new", 40, LVCFMT_LEFT, 1), 1);
  EXPECT_EQ(Text(0, 0), "row");
  EXPECT_EQ(Text(0, 1), "");
  EXPECT_EQ(Text(0, 2), "one");
  EXPECT_EQ(Text(0, 3), "two");
  // Removes the column that holds "one", and "two" moves from 3 to 2.
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETECOLUMN, 2, 0));
  EXPECT_EQ(Text(0, 2), "two");
  // Deleting the last column of all keeps the items' own texts.
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETECOLUMN, 2, 0));
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETECOLUMN, 1, 0));
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETECOLUMN, 0, 0));
  // With no column left the item's text can still be read, and the header window still exists.
  EXPECT_EQ(Text(0, 0), "row");
  EXPECT_EQ(SendMessageA(lv, LVM_GETHEADER, 0, 0) != 0, true);
  // Deleting the first of several columns: the next one's cells become the items' texts.
  AddColumn("a");
  AddColumn("b");
  EXPECT_TRUE(SetText(0, 1, "second"));
  // Here another column remains, so "row" is dropped and "second" takes its place. This differs
  // from deleting the only column, which kept the text.
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETECOLUMN, 0, 0));
  EXPECT_EQ(Text(0, 0), "second");
}

// --- items ---------------------------------------------------------------------------------------

struct InsertRow {
  int iItem;
  int iSubItem;
  LRESULT expected;
};

// Covers clamping and refusal. An index past the end is moved to the end, while a negative index
// or a sub-item is refused and adds nothing.
TEST_F(ListViewTest, InsertItemAnswersTheIndexOrMinusOne) {
  Make(LVS_REPORT);
  AddColumn("a");
  // Traced: i0 goes to 0, i1 asks for 7 and lands at 1, i2 goes in front of both, i3 and i4 are
  // refused, and i5 is appended at 3. That gives i2, i0, i1, i5.
  const InsertRow rows[] = {{0, 0, 0}, {7, 0, 1}, {0, 0, 0}, {-1, 0, -1}, {1, 1, -1}, {3, 0, 3}};
  int n = 0;
  for (const InsertRow& r : rows) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = r.iItem;
    it.iSubItem = r.iSubItem;
    // The number goes up for refused inserts too, so each text names its table row. The string has
    // to live until the message returns, since pszText points into it.
    const std::string text = "i" + std::to_string(n++);
    it.pszText = const_cast<char*>(text.c_str());
    SCOPED_TRACE(text);
    EXPECT_EQ(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)), r.expected);
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{"i2", "i0", "i1", "i5"}));
  // A null item pointer is answered with -1.
  EXPECT_EQ(SendMessageA(lv, LVM_INSERTITEMA, 0, 0), -1);
  EXPECT_TRUE(notes.empty());
}

TEST_F(ListViewTest, ItemFieldsReadBackAndTextIsCutToTheBuffer) {
  Make(LVS_REPORT);
  AddColumn("a");
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  // The literal is split because a hexadecimal escape takes all hex digits that follow, so the 'e'
  // would otherwise become part of \xDF.
  it.pszText = const_cast<char*>("Gr\xFC\xDF" "e");
  it.iImage = 4;
  // Needs more than 16 bits, so a key cut to a WORD would read back as 1.
  it.lParam = 0x40001;
  // The state image's index sits in bits 12 to 15, so index 2 is 0x2000 beside the selection bit.
  // An item can be inserted already selected.
  it.state = LVIS_SELECTED | INDEXTOSTATEIMAGEMASK(2);
  it.stateMask = 0xFFFF;
  ASSERT_EQ(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)), 0);
  char buf[8] = {};
  LVITEMA out{};
  out.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  out.pszText = buf;
  // Counts the terminator, so three of the five characters fit.
  out.cchTextMax = 4;
  // Limits the bits that come back: the item is selected too, but the state below holds only the
  // image's index.
  out.stateMask = LVIS_STATEIMAGEMASK;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
  EXPECT_STREQ(buf, "Gr\xFC");
  EXPECT_EQ(out.iImage, 4);
  EXPECT_EQ(out.lParam, 0x40001);
  EXPECT_EQ(out.state, INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(Text(0, 0, 64), "Gr\xFC\xDF" "e");
  EXPECT_EQ(Text(0, 0, 1), "");
  out.iItem = 1;
  EXPECT_FALSE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
  EXPECT_EQ(Text(5), "");  // a row that does not exist reads as empty
  EXPECT_EQ(State(0, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // The first deletion empties the list, so the same index is refused the second time.
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessageA(lv, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 0);
}

struct FindRow {
  UINT flags;
  const char* text;
  LPARAM param;
  // The row after which the search begins; -1 searches from the top.
  int start;
  LRESULT expected;
};

TEST_F(ListViewTest, FindItemByKeyOrText) {
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);  // keys 100..104
  // Partial means a prefix. "e" after row 1 passes gamma and delta and finds epsilon, while "a"
  // after row 0 finds nothing, although Beta, gamma and delta contain an a. A null text matches
  // nothing, and without a flag the text is not looked at.
  const FindRow rows[] = {
      {LVFI_PARAM, nullptr, 102, -1, 2},
      {LVFI_PARAM, nullptr, 999, -1, -1},
      {LVFI_PARAM, nullptr, 100, 0, -1},          // the search starts after the start item
      {LVFI_PARAM | LVFI_WRAP, nullptr, 100, 0, 0},
      {LVFI_STRING, "BETA", 0, -1, 1},             // whole text, without regard to case
      {LVFI_STRING, "bet", 0, -1, -1},
      {LVFI_STRING | LVFI_PARTIAL, "GAM", 0, -1, 2},
      {LVFI_STRING | LVFI_PARTIAL, "e", 0, 1, 4},
      {LVFI_STRING | LVFI_PARTIAL, "a", 0, 0, -1},
      {LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP, "a", 0, 0, 0},
      {LVFI_STRING, nullptr, 0, -1, -1},
      {0, "alpha", 0, -1, -1},
  };
  for (const FindRow& r : rows) {
    SCOPED_TRACE(std::string(r.text != nullptr ? r.text : "(key)") + " " + std::to_string(r.param));
    LVFINDINFOA fi{};
    fi.flags = r.flags;
    fi.psz = r.text;
    fi.lParam = r.param;
    EXPECT_EQ(SendMessageA(lv, LVM_FINDITEMA, WPARAM(r.start), reinterpret_cast<LPARAM>(&fi)), r.expected);
  }
}

// --- states and their notices ----------------------------------------------------------------

TEST_F(ListViewTest, ProgramStateChangesAreReportedBeforeAndAfter) {
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);
  // The question and the report carry the same old and new state, which the loop below checks for
  // both.
  EXPECT_TRUE(SetState(1, LVIS_SELECTED, LVIS_SELECTED));
  ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
  for (const Note& n : notes) {
    EXPECT_EQ(n.item, 1);
    EXPECT_EQ(n.oldState, 0u);
    EXPECT_EQ(n.newState, LVIS_SELECTED);
    EXPECT_EQ(n.changed, LVIF_STATE);
    EXPECT_EQ(n.param, 101);
  }
  notes.clear();
  // No change, no notice.
  EXPECT_TRUE(SetState(1, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_TRUE(notes.empty());
  // Several rows may be selected; the focus is one row's only, taken from the other first.
  EXPECT_TRUE(SetState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_TRUE(SetState(0, LVIS_FOCUSED, LVIS_FOCUSED));
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  // Starting at -1 includes row 0 in the search.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 0);
  // The first of the three is row 3 being selected and focused in one change. Giving row 0 the
  // focus then causes two: row 3 keeps its selection but loses the focus, and row 0 gets it.
  const std::vector<Note> changed = Only(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_EQ(changed[1].item, 3);  // loses the focus before row 0 gets it
  EXPECT_EQ(changed[1].newState, LVIS_SELECTED);
  EXPECT_EQ(changed[2].item, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_ALL), 0);
  // Rows 1 and 3 are selected and row 0 has the focus. The start row itself does not count, so
  // nothing selected follows 3.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, 3, LVNI_SELECTED), -1);
  // Both flags have to hold for the same row. The focused row 0 is the start and is not selected,
  // so there is no answer.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, 0, LVNI_SELECTED | LVNI_FOCUSED), -1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, 0, LVNI_BELOW | LVNI_SELECTED), 1);
  // LVNI_ABOVE searches upwards: from 3 it passes the unselected row 2 and stops at 1.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, 3, LVNI_ABOVE | LVNI_SELECTED), 1);
  // -1: every row.
  EXPECT_TRUE(SetState(-1, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 5);
  // The mask names the bit and the state leaves it 0, which clears the selection in every row.
  EXPECT_TRUE(SetState(-1, 0, LVIS_SELECTED));
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(SetState(9, LVIS_SELECTED, LVIS_SELECTED));
}

TEST_F(ListViewTest, SingleSelectionDeselectsTheOtherRowFirst) {
  Make(LVS_REPORT | LVS_SINGLESEL);
  AddColumn("a");
  Fill(kFive);
  SetState(1, LVIS_SELECTED, LVIS_SELECTED);
  notes.clear();
  SetState(2, LVIS_SELECTED, LVIS_SELECTED);
  // The old row's notice comes first, with an empty new state, so the list never reports two
  // selected rows at once.
  const std::vector<Note> changed = Only(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].item, 1);
  EXPECT_EQ(changed[0].newState, 0u);
  EXPECT_EQ(changed[1].item, 2);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(ListViewTest, TheParentMayRefuseAChange) {
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);
  // Refuses just the question about row 2. Answering LVN_ITEMCHANGED would come too late, as the
  // change has been made by then.
  onNote = [](const Note& n) { return n.code == LVN_ITEMCHANGING && n.item == 2; };
  SetState(2, LVIS_SELECTED, LVIS_SELECTED);
  SetState(3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
  // Row 2 yields only the question, while row 3 yields question and report. A refused change is
  // not reported as done.
  EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
  // Text changes are asked for too.
  EXPECT_FALSE(SetText(2, 0, "refused"));
  EXPECT_EQ(Text(2), "gamma");
}

TEST_F(ListViewTest, TextImageAndKeyChangesOfAnItemAreReportedButNotOfASubItem) {
  Make(LVS_REPORT);
  AddColumn("a");
  AddColumn("b");
  Fill(kFive);
  EXPECT_TRUE(SetText(0, 0, "ALPHA"));
  // Succeeds without a notice, because the text is the same.
  EXPECT_TRUE(SetText(0, 0, "ALPHA"));  // unchanged
  // A cell outside column 0 changes without a notice, so only row 0's first change and the
  // LVM_SETITEMA below are counted.
  EXPECT_TRUE(SetText(0, 1, "sub"));
  LVITEMA it{};
  it.mask = LVIF_IMAGE | LVIF_PARAM;
  it.iItem = 1;
  it.iImage = 3;
  it.lParam = 555;
  // Two kinds of data in one message give one notice with both bits.
  EXPECT_TRUE(SendMessageA(lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  const std::vector<Note> changed = Only(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].item, 0);
  EXPECT_EQ(changed[0].changed, LVIF_TEXT);
  EXPECT_EQ(changed[1].item, 1);
  EXPECT_EQ(changed[1].changed, LVIF_IMAGE | LVIF_PARAM);
  // The report already carries the new key, not the 101 from Fill.
  EXPECT_EQ(changed[1].param, 555);
  // The same request aimed at a cell is refused, since the key belongs to the whole item.
  it.iSubItem = 1;
  EXPECT_FALSE(SendMessageA(lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));  // no key per cell
}

// --- sorting ---------------------------------------------------------------------------------

int SortByKey(LPARAM a, LPARAM b, LPARAM direction) {
  // Comparing instead of subtracting avoids an overflow and the loss of the upper half when a
  // 64-bit LPARAM is cut to an int. A direction of -1 turns the order round.
  return int(direction) * (a < b ? -1 : a > b ? 1 : 0);
}

// The comparison is a plain function pointer and cannot capture the test's list, so the list and
// the column are handed over here. Both must be set before the sort that uses them.
HWND g_sortList = nullptr;
int g_sortColumn = 0;

// What a program's text comparison does: find both rows by key, read the column's text into a
// 64-byte buffer and compare without regard to case.
int SortByText(LPARAM a, LPARAM b, LPARAM) {
  char ta[64] = {}, tb[64] = {};
  for (auto [key, buf] : {std::pair<LPARAM, char*>{a, ta}, std::pair<LPARAM, char*>{b, tb}}) {
    LVFINDINFOA fi{};
    fi.flags = LVFI_PARAM;
    fi.lParam = key;
    // Sent to the list while it is being sorted. The list therefore has to keep finding keys and
    // returning the cells that go with them until the sort is over.
    const int row = int(SendMessageA(g_sortList, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&fi)));
    LVITEMA it{};
    it.iSubItem = g_sortColumn;
    it.pszText = buf;
    it.cchTextMax = 64;
    SendMessageA(g_sortList, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&it));
  }
  std::string x(ta), y(tb);
  // Raises only a to z by subtracting 32; all other bytes are compared as they are.
  for (char& c : x) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (char& c : y) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  return x.compare(y);
}

// Not a valid order: the sum is the same whichever way round the keys come, so 1 against 2 and 2
// against 1 both answer 1. Passed straight to std::sort, such a comparison would be undefined
// behaviour.
int SortContradicting(LPARAM a, LPARAM b, LPARAM) { return (a + b) % 3 == 0 ? 1 : -1; }

// Changes the list from inside its own sort, on every call.
int SortDeletingARow(LPARAM, LPARAM, LPARAM) {
  SendMessageA(g_sortList, LVM_DELETEITEM, 0, 0);
  return 1;
}

TEST_F(ListViewTest, SortItemsHandsTheKeysToTheComparison) {
  Make(LVS_REPORT);
  AddColumn("a");
  AddColumn("b");
  const LPARAM keys[] = {30, 10, 50, 20, 40};
  const char* second[] = {"d", "B", "a", "e", "C"};
  for (int i = 0; i < 5; ++i) {
    AddItem("k" + std::to_string(keys[i]), keys[i]);
    SetText(i, 1, second[i]);
  }
  // Row 2 holds k50, the largest key, so after the ascending sort the selection has to be on row
  // 4.
  SetState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  notes.clear();
  EXPECT_TRUE(SendMessageA(lv, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&SortByKey)));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"k10", "k20", "k30", "k40", "k50"}));
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"B", "e", "d", "C", "a"}));  // cells move along
  EXPECT_EQ(Selected(), (std::vector<int>{4}));  // so do states
  // The -1 travels through an unsigned WPARAM and must reach the comparison as a negative LPARAM
  // for the order to turn round.
  EXPECT_TRUE(SendMessageA(lv, LVM_SORTITEMS, WPARAM(-1), reinterpret_cast<LPARAM>(&SortByKey)));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"k50", "k40", "k30", "k20", "k10"}));
  g_sortList = lv;
  g_sortColumn = 1;
  EXPECT_TRUE(SendMessageA(lv, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&SortByText)));
  // Without regard to case. By plain byte values the capitals B and C would come before a.
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"a", "B", "C", "d", "e"}));
  // A sort without a comparison function is refused.
  EXPECT_FALSE(SendMessageA(lv, LVM_SORTITEMS, 0, 0));
  EXPECT_TRUE(notes.empty());  // reordering changes no state
}

TEST_F(ListViewTest, SortSurvivesComparisonsThatContradictOrChangeTheList) {
  Make(LVS_REPORT);
  AddColumn("a");
  for (int i = 0; i < 200; ++i) AddItem(std::to_string(i), i);
  EXPECT_TRUE(SendMessageA(lv, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&SortContradicting)));
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 200u);
  // No particular order can be expected from a contradicting comparison, so the check is that each
  // of the 200 keys is still there exactly once.
  std::vector<int> seen;
  for (const std::string& t : texts) seen.push_back(std::stoi(t));
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[size_t(i)], i);
  g_sortList = lv;
  // The message still answers TRUE although the sort was given up.
  EXPECT_TRUE(SendMessageA(lv, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&SortDeletingARow)));
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 199);  // one deletion, then the sort gave up
}

// --- hit testing and item rectangles -------------------------------------------------------

struct HitRow {
  int x;
  int y;
  UINT flags;
  int item;
  int subItem;  // what LVM_SUBITEMHITTEST answers
  int sub;      // and the column it names
};

TEST_F(ListViewTest, HitTestNamesThePartUnderThePoint) {
  // With shared image lists the test keeps ownership and destroys both lists itself at the end.
  Make(LVS_REPORT | LVS_SHAREIMAGELISTS);
  HIMAGELIST small = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  HIMAGELIST state = ImageList_Create(12, 16, ILC_MASK, 1, 1);
  ASSERT_NE(small, nullptr);
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
  // The answer is the list that was set before, and there was none.
  EXPECT_EQ(SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(state)), 0);
  AddColumn("a", 100);
  AddColumn("b", 100);
  Fill(kFive);
  const int row = 16;  // the images make the rows 16 pixels high
  // 19 + 16 + 5 = 40, which lies inside row 1.
  const int y1 = kHeader + row + 5;
  // In column 0 the state image covers x 0 to 11, the small image 12 to 27, and the label starts
  // at 28. Column b covers 100 to 199. Row 4 starts at 19 + 64 = 83, and the rows end at 99.
  const HitRow rows[] = {
      {5, y1, LVHT_ONITEMSTATEICON, 1, 1, 0},
      {12 + 3, y1, LVHT_ONITEMICON, 1, 1, 0},
      {12 + 16 + 3, y1, LVHT_ONITEMLABEL, 1, 1, 0},
      {99, kHeader + 4 * row + 1, LVHT_ONITEMLABEL, 4, 4, 0},
      {150, y1, LVHT_NOWHERE, -1, 1, 1},   // a sub-item: only a sub-item hit test finds it
      {250, y1, LVHT_NOWHERE, -1, -1, 0},  // right of the columns
      {5, kHeader + 5 * row + 1, LVHT_NOWHERE, -1, -1, 0},  // below the last row
      {5, 5, LVHT_NOWHERE, -1, -1, 0},     // on the header
      {-3, y1, LVHT_TOLEFT, -1, -1, 0},
      {5, -2, LVHT_ABOVE, -1, -1, 0},
  };
  for (const HitRow& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    LVHITTESTINFO ht{};
    ht.pt = POINT{r.x, r.y};
    EXPECT_EQ(SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), r.item);
    EXPECT_EQ(ht.flags, r.flags);
    EXPECT_EQ(ht.iItem, r.item);
    // Cleared so that the second message cannot pass with values left by the first.
    ht = LVHITTESTINFO{};
    ht.pt = POINT{r.x, r.y};
    EXPECT_EQ(SendMessageA(lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), r.subItem);
    EXPECT_EQ(ht.iSubItem, r.sub);
  }
  // With full-row selection the point in column b, which belonged to no item before, counts as the
  // item's label. wParam names the bits to change and lParam their values.
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  LVHITTESTINFO ht{};
  ht.pt = POINT{150, y1};
  EXPECT_EQ(SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 1);
  EXPECT_EQ(ht.flags, LVHT_ONITEMLABEL);

  RECT r{};
  // LVM_GETITEMRECT reads the wanted part from left and then overwrites it with the rectangle, so
  // left has to be set again before each call.
  r.left = LVIR_ICON;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
  // The icon follows the 12-pixel state image and is 16 wide, so it ends at 28.
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.right, 28);
  EXPECT_EQ(r.top, kHeader + 2 * row);
  r.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
  // The bounds run across both columns and not just the first.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, kHeader + 3 * row);
  // No part code, so the call is refused.
  r.left = 77;
  EXPECT_FALSE(SendMessageA(lv, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
  // The control goes first. That both lists can still be destroyed afterwards shows that it left
  // them alone.
  DestroyWindow(lv);
  // Shared lists stay the program's.
  EXPECT_TRUE(ImageList_Destroy(small));
  EXPECT_TRUE(ImageList_Destroy(state));
}

TEST_F(ListViewTest, ImageListsGoWithTheControlUnlessShared) {
  Make(LVS_REPORT);
  HIMAGELIST small = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  HIMAGELIST normal = ImageList_Create(32, 32, ILC_MASK, 1, 1);
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(normal));
  EXPECT_EQ(SendMessageA(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(small));
  DestroyWindow(lv);
  // Fails because the control has already destroyed the list along with itself, so a program must
  // not use either handle afterwards.
  EXPECT_FALSE(ImageList_Destroy(small));
  EXPECT_FALSE(ImageList_Destroy(normal));
}

// --- the mouse -----------------------------------------------------------------------------

TEST_F(ListViewTest, ClicksSelectWithControlAndShiftAndReportClicks) {
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);
  ClickRow(1);
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 1);
  EXPECT_EQ(GetFocus(), lv);
  std::vector<UINT> codes = Codes();
  // The click also gives the list the focus, which is reported as well. That notice is taken out
  // so that the order of the others can be compared exactly.
  codes.erase(std::remove(codes.begin(), codes.end(), NM_SETFOCUS), codes.end());
  EXPECT_EQ(codes, (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
  ASSERT_EQ(Only(NM_CLICK).size(), 1u);
  EXPECT_EQ(Only(NM_CLICK)[0].item, 1);
  EXPECT_EQ(Only(NM_CLICK)[0].param, 101);
  // Selection and focus arrive in one change, which is why there is only one pair of state
  // notices.
  EXPECT_EQ(Only(LVN_ITEMCHANGED)[0].newState, LVIS_SELECTED | LVIS_FOCUSED);

  // Ctrl toggles one row and leaves the others: it adds row 3 here, and further down it takes the
  // same row out again.
  WithKey(VK_CONTROL, [&] { ClickRow(3); });
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  // Shift replaces the selection with the range from row 3 to row 4, so row 1 drops out.
  WithKey(VK_SHIFT, [&] { ClickRow(4); });
  EXPECT_EQ(Selected(), (std::vector<int>{3, 4}));  // from the last plain or Ctrl click
  WithKey(VK_CONTROL, [&] { ClickRow(3); });
  EXPECT_EQ(Selected(), (std::vector<int>{4}));
  notes.clear();
  // 19 + 8 * 15 + 7 = 146 is inside the list but below its five rows. Such a click clears the
  // selection and is still reported, with item -1.
  ClickRow(8);  // below the rows
  EXPECT_TRUE(Selected().empty());
  ASSERT_EQ(Only(NM_CLICK).size(), 1u);
  EXPECT_EQ(Only(NM_CLICK)[0].item, -1);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneRowUnderControlClicks) {
  Make(LVS_REPORT | LVS_SINGLESEL);
  AddColumn("a");
  Fill(kFive);
  ClickRow(0);
  // With single selection Ctrl moves the selection instead of adding to it, and Shift selects no
  // range.
  WithKey(VK_CONTROL, [&] { ClickRow(2); });
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  WithKey(VK_SHIFT, [&] { ClickRow(4); });
  EXPECT_EQ(Selected(), (std::vector<int>{4}));
}

TEST_F(ListViewTest, DoubleClickReportsTheRow) {
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);
  // The button is worked directly, without moving the clock or the pointer in between, so that the
  // two presses count as a double click.
  Headless_MouseMove(kOrigin + 5, kOrigin + kHeader + 2 * kRow + 7);
  for (int k = 0; k < 2; ++k) {
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Pump();
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
  }
  // The second press is reported as NM_DBLCLK and not as another NM_CLICK.
  EXPECT_EQ(Only(NM_CLICK).size(), 1u);
  ASSERT_EQ(Only(NM_DBLCLK).size(), 1u);
  EXPECT_EQ(Only(NM_DBLCLK)[0].item, 2);
  EXPECT_EQ(Only(LVN_ITEMCHANGED).size(), 1u);  // the second click changed nothing
}

TEST_F(ListViewTest, RightClickSelectsReportsAndAsksForTheContextMenu) {
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);
  SetState(1, LVIS_SELECTED, LVIS_SELECTED);
  SetState(2, LVIS_SELECTED, LVIS_SELECTED);
  notes.clear();
  Click(5, kHeader + 2 * kRow + 7, HEADLESS_RIGHT);  // on a selected row: the selection stays
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
  // The focus moves to the clicked row even though the selection stays as it was.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 2);
  std::vector<UINT> codes = Codes();
  ASSERT_GE(codes.size(), 2u);
  // Only the last two codes are compared, because focus and state notices may come before them.
  EXPECT_EQ(codes[codes.size() - 2], NM_RCLICK);
  EXPECT_EQ(codes.back(), kContextMenu);
  Click(5, kHeader + 4 * kRow + 7, HEADLESS_RIGHT);  // an unselected row: it alone
  EXPECT_EQ(Selected(), (std::vector<int>{4}));
  // A parent that answers NM_RCLICK gets no context-menu request.
  onNote = [](const Note& n) { return n.code == NM_RCLICK; };
  notes.clear();
  // Row 4 is already selected and focused, so this click changes no state and NM_RCLICK is the
  // only code left.
  Click(5, kHeader + 4 * kRow + 7, HEADLESS_RIGHT);
  EXPECT_EQ(Codes(), (std::vector<UINT>{NM_RCLICK}));
}

TEST_F(ListViewTest, DestroyingTheListFromANoticeIsSafe) {
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);
  // Captured by value, because lv changes when the next list is made.
  HWND self = lv;
  onNote = [self](const Note& n) {
    // The list is destroyed while it is still inside its own LVM_SETITEMSTATE. When the notice
    // returns, the control must not touch its data any more.
    if (n.code == LVN_ITEMCHANGED) DestroyWindow(self);
    return false;
  };
  SetState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_FALSE(IsWindow(self));
  Make(LVS_REPORT);
  AddColumn("a");
  Fill(kFive);
  SetState(0, LVIS_SELECTED, LVIS_SELECTED);
  self = lv;
  onNote = [self](const Note& n) {
    // Now it goes during the question, before the change is made, and from within a mouse press.
    // The release that follows finds no list.
    if (n.code == LVN_ITEMCHANGING) DestroyWindow(self);
    return false;
  };
  ClickRow(3);
  EXPECT_FALSE(IsWindow(self));
}

// --- the keyboard --------------------------------------------------------------------------

TEST_F(ListViewTest, KeysMoveTheSelectionAndTheFocus) {
  // Exactly three rows fit, so the last of the seven can only be shown by scrolling.
  Make(LVS_REPORT, 300, kHeader + 3 * kRow);
  AddColumn("a");
  Fill({"a", "b", "c", "d", "e", "f", "g"});
  SetFocus(lv);
  Pump();
  EXPECT_EQ(SendMessageA(lv, WM_KEYDOWN, VK_DOWN, 0), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));  // nothing focused yet: the first row
  Key(VK_DOWN);
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
  // The range grows from row 1, the last one selected without Shift, and takes in 2 and 3.
  WithKey(VK_SHIFT, [&] { Key(VK_DOWN); Key(VK_DOWN); });
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  // Ctrl moves only the focus, here to row 4. Ctrl+Space then adds the focused row to the
  // selection.
  WithKey(VK_CONTROL, [&] { Key(VK_DOWN); });
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 4);
  WithKey(VK_CONTROL, [&] { Key(VK_SPACE); });
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
  Key(VK_END);
  EXPECT_EQ(Selected(), (std::vector<int>{6}));
  // The list scrolls just far enough: with three rows in view, row 6 at the bottom puts row 4 at
  // the top.
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 4);  // scrolled to show it at the bottom
  Key(VK_HOME);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 0);
  // The selection stays on row 0 and does not wrap round to the end.
  Key(VK_UP);  // nothing above
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  notes.clear();
  Key(VK_RETURN);
  EXPECT_EQ(Codes(), (std::vector<UINT>{NM_RETURN}));
}

// --- the header ----------------------------------------------------------------------------

TEST_F(ListViewTest, HeaderClickReportsTheColumn) {
  Make(LVS_REPORT);
  AddColumn("a", 100);
  AddColumn("b", 100);
  // Column b covers x 100 to 199, and y 8 lies within the 19-pixel header.
  Click(150, 8);
  ASSERT_EQ(Only(LVN_COLUMNCLICK).size(), 1u);
  EXPECT_EQ(Only(LVN_COLUMNCLICK)[0].sub, 1);
  EXPECT_EQ(Only(LVN_COLUMNCLICK)[0].item, -1);
  // Pressed on one column and released on another: no click.
  notes.clear();
  // A click counts only if press and release hit the same heading; here they fall on columns 0 and
  // 1.
  Headless_MouseMove(kOrigin + 50, kOrigin + 8);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  Headless_MouseMove(kOrigin + 150, kOrigin + 8);
  Pump();
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  EXPECT_TRUE(Only(LVN_COLUMNCLICK).empty());
  // The header's own notices go to the list view, not to its parent.
  for (const Note& n : notes) EXPECT_FALSE(n.code <= HDN_FIRST && n.code > HDN_FIRST - 20);
}

TEST_F(ListViewTest, NoSortHeaderReportsNoColumnClick) {
  Make(LVS_REPORT | LVS_NOSORTHEADER);
  AddColumn("a", 100);
  Click(50, 8);
  EXPECT_TRUE(Only(LVN_COLUMNCLICK).empty());
}

TEST_F(ListViewTest, DraggingADividerResizesTheColumn) {
  Make(LVS_REPORT);
  AddColumn("a", 100);
  AddColumn("b", 60);
  HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
  HDHITTESTINFO hi{};
  // The edge between the columns is at 100. One pixel to its right still belongs to the divider of
  // column 0, while 130 is well inside column 1.
  hi.pt = POINT{101, 5};
  EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)), 0);
  EXPECT_EQ(hi.flags, HHT_ONDIVIDER);
  hi.pt = POINT{130, 5};
  EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)), 1);
  EXPECT_EQ(hi.flags, HHT_ONHEADER);
  Headless_MouseMove(kOrigin + 101, kOrigin + 8);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  Headless_MouseMove(kOrigin + 141, kOrigin + 8);
  Pump();
  // The width follows the distance dragged: from 101 to 141 is 40 pixels, so 100 becomes 140 and
  // the pointer keeps its offset from the edge.
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 140);  // live, while dragging
  // y 30 is below the header, so the header has to keep receiving the mouse until the release.
  // Dragged back to x 21, the column is 20 wide.
  Headless_MouseMove(kOrigin + 21, kOrigin + 30);
  Pump();
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 20);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), 60);
  // A drag that starts on a divider does not count as a click on the heading.
  EXPECT_TRUE(Only(LVN_COLUMNCLICK).empty());
}

// --- views -----------------------------------------------------------------------------------

TEST_F(ListViewTest, ListViewFlowsTopToBottomInColumns) {
  // Three columns of items do not fit: the horizontal bar takes its height below the six rows.
  Make(LVS_LIST, 250, 6 * kRow + GetSystemMetrics(SM_CYHSCROLL));
  // Six rows per column put items 0 to 5 in the first column, 6 to 11 in the second and 12 to 14
  // in the third. Item 7 is therefore the second row of the second column.
  Fill({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"});
  RECT r{};
  r.left = LVIR_ICON;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, kRow);
  r.left = LVIR_ICON;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 7, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, kDefaultColumnWidth);  // the second column of items
  EXPECT_EQ(r.top, kRow);
  EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(90, 0)));
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 90);
  r.left = LVIR_ICON;
  SendMessageA(lv, LVM_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&r));
  // Item 13 is in the third column, which starts at 2 * 90.
  EXPECT_EQ(r.left, 180);
  LVHITTESTINFO ht{};
  // 16 pixels into the second column the room for the icon ends, even though no image list is set,
  // so this point is on the label of item 7.
  ht.pt = POINT{90 + 16 + 5, kRow + 5};
  EXPECT_EQ(SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 7);
  EXPECT_EQ(ht.flags, LVHT_ONITEMLABEL);
  SetFocus(lv);
  SetState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Moves by one column of items, from 1 to 1 + 6 = 7, on the same row.
  Key(VK_RIGHT);
  EXPECT_EQ(Selected(), (std::vector<int>{7}));
  Key(VK_DOWN);
  EXPECT_EQ(Selected(), (std::vector<int>{8}));
}

TEST_F(ListViewTest, IconViewsArrangeAGrid) {
  // Four cells fit on a line, so item 5 is the second cell of the second line.
  Make(LVS_ICON, 4 * kIconCellWidth + 10, 300);
  Fill({"a", "b", "c", "d", "e", "f"});
  // The cell height comes to 53, of which 32 are the icon and 13 the font's height.
  const int cellH = 2 + 32 + 2 + 13 + 2 + 2;
  RECT r{};
  r.left = LVIR_ICON;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, kIconCellWidth + (kIconCellWidth - 32) / 2);  // second cell of the second line
  EXPECT_EQ(r.top, cellH + 2);
  EXPECT_EQ(r.right - r.left, 32);
  LVHITTESTINFO ht{};
  ht.pt = POINT{kIconCellWidth + 38, cellH + 10};
  EXPECT_EQ(SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 5);
  EXPECT_EQ(ht.flags, LVHT_ONITEMICON);
  // Aligned left, the items go down first.
  SetWindowLongA(lv, GWL_STYLE, GetWindowLongA(lv, GWL_STYLE) | LVS_ALIGNLEFT);
  r.left = LVIR_ICON;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)));
  // 300 / 53 gives 5 cells in a column, so item 5 is the first of the second column and its icon
  // starts at y 2.
  const int perColumn = 300 / cellH;
  EXPECT_EQ(r.left, (5 / perColumn) * kIconCellWidth + (kIconCellWidth - 32) / 2);
  EXPECT_EQ(r.top, (5 % perColumn) * cellH + 2);
  // The small-icon view uses the list's column width.
  SetWindowLongA(lv, GWL_STYLE, (GetWindowLongA(lv, GWL_STYLE) & ~LONG_PTR(LVS_TYPEMASK | LVS_ALIGNLEFT)) | LVS_SMALLICON);
  r.left = LVIR_ICON;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, kDefaultColumnWidth);  // two cells a line: item 3 is the second of the second
  EXPECT_EQ(r.top, kRow);
}

// --- long lists: scrolling and painting ---------------------------------------------------

TEST_F(ListViewTest, RepaintsOfALongListDrawOnlyTheVisibleRows) {
  Make(LVS_REPORT, 300, 200);
  AddColumn("Datei", 120);
  AddColumn("Path", 100);
  // Drawing is off during the 10000 inserts. The whole list is then invalidated and painted, so
  // that the count below belongs to one full paint.
  SendMessageA(lv, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < 10000; ++i) {
    AddItem("file" + std::to_string(i), i);
    SetText(i, 1, "folder");
  }
  SendMessageA(lv, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  // 181 pixels are left below the header, and adding 14 before the division by 15 rounds up: 195 /
  // 15 = 13. The page size counts only whole rows and is 12.
  const int visible = (200 - kHeader + kRow - 1) / kRow;  // 13: twelve whole rows and a part
  EXPECT_EQ(Headless_ListViewRowsPainted(lv), visible);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0), 12);

  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &si));
  // nMax is the last row's index and not the number of rows. With a page of 12 the highest
  // position is 9999 - 12 + 1 = 9988, which SB_BOTTOM reaches below.
  EXPECT_EQ(si.nMax, 9999);
  EXPECT_EQ(si.nPage, 12u);
  EXPECT_EQ(si.nPos, 0);

  SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
  UpdateWindow(lv);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 1);
  EXPECT_LE(Headless_ListViewRowsPainted(lv), 2);  // the rows shown already keep their pixels
  SendMessageA(lv, WM_VSCROLL, SB_PAGEDOWN, 0);
  UpdateWindow(lv);
  // A page is the 12 whole rows, so the top goes from 1 to 13.
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 13);
  EXPECT_LE(Headless_ListViewRowsPainted(lv), visible);
  SendMessageA(lv, WM_VSCROLL, SB_BOTTOM, 0);
  UpdateWindow(lv);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 10000 - 12);
  EXPECT_LE(Headless_ListViewRowsPainted(lv), visible);
  // Row 5000 lies above the rows in view, so it becomes the top one. Row 5020 then lies below 5000
  // to 5011 and is brought to the bottom, which makes 5009 the top.
  EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 5000, FALSE));
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 5000);
  EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 5020, FALSE));
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 5020 - 11);
  // A window that is not a list view has no count and answers -1.
  EXPECT_EQ(Headless_ListViewRowsPainted(parent), -1);
}

TEST_F(ListViewTest, ScrolledPixelsMatchAFreshPaint) {
  Make(LVS_REPORT | LVS_SHOWSELALWAYS, 200, kHeader + 6 * kRow);
  AddColumn("a", 150);
  // Text lengths repeat every 5 rows and the selection every 3, so neighbouring rows look
  // different and pixels moved by the wrong distance would show.
  for (int i = 0; i < 40; ++i) AddItem(std::string(size_t(1 + i % 5), 'W'), i);
  for (int i = 0; i < 40; i += 3) SetState(i, LVIS_SELECTED, LVIS_SELECTED);
  UpdateWindow(lv);
  // Two steps are scrolled before anything is painted, so what the first one uncovered has to be
  // moved or redrawn correctly by the second.
  SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
  UpdateWindow(lv);
  std::vector<COLORREF> scrolled;
  for (int y = kHeader; y < kHeader + 6 * kRow; ++y) {
    for (int x = 0; x < 60; x += 3) scrolled.push_back(Headless_GetPixel(lv, x, y));
  }
  // Repaints everything at the same scroll position. The result has to equal the samples taken
  // after scrolling, when old pixels were reused.
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  size_t k = 0;
  for (int y = kHeader; y < kHeader + 6 * kRow; ++y) {
    for (int x = 0; x < 60; x += 3) {
      // Stops at the first difference, so a fault does not print up to 1800 failures.
      ASSERT_EQ(Headless_GetPixel(lv, x, y), scrolled[k++]) << x << "," << y;
    }
  }
}

// --- pixels --------------------------------------------------------------------------------

TEST_F(ListViewTest, SelectionColoursFollowFocusAndStyles) {
  Make(LVS_REPORT | LVS_SHOWSELALWAYS);
  AddColumn("a", 100);
  AddColumn("b", 100);
  Fill(kFive);
  SetState(1, LVIS_SELECTED, LVIS_SELECTED);
  UpdateWindow(lv);
  // 19 + 15 + 1 = 35, near the top of row 1. Together with x 1, which is left of the label's
  // 2-pixel indent, this samples the background and not the text.
  const int y = kHeader + kRow + 1;
  // Without the focus, LVS_SHOWSELALWAYS shows the selection in the face colour.
  EXPECT_EQ(Headless_GetPixel(lv, 1, y), GetSysColor(COLOR_BTNFACE));
  SetFocus(lv);
  UpdateWindow(lv);
  EXPECT_EQ(Headless_GetPixel(lv, 1, y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Headless_GetPixel(lv, 150, y), GetSysColor(COLOR_WINDOW));  // not the whole row
  // A mask of 0 means that all extended styles are replaced by the ones given, as the query
  // further down confirms.
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  UpdateWindow(lv);
  EXPECT_EQ(Headless_GetPixel(lv, 150, y), GetSysColor(COLOR_HIGHLIGHT));
  // The grid line is the last pixel line of row 2, at y 63. The check at x 99 finds the vertical
  // one, the last pixel of column a.
  EXPECT_EQ(Headless_GetPixel(lv, 50, kHeader + 3 * kRow - 1), GetSysColor(COLOR_BTNFACE));  // grid line
  EXPECT_EQ(Headless_GetPixel(lv, 99, kHeader + 3 * kRow + 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(SendMessageA(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LRESULT(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
  EXPECT_TRUE(SendMessageA(lv, LVM_SETBKCOLOR, 0, LPARAM(RGB(1, 2, 3))));
  EXPECT_EQ(SendMessageA(lv, LVM_GETBKCOLOR, 0, 0), LRESULT(RGB(1, 2, 3)));
  UpdateWindow(lv);
  // x 250 is right of both columns and y 124 is below the five rows, so this is the list's empty
  // area.
  EXPECT_EQ(Headless_GetPixel(lv, 250, kHeader + 7 * kRow), RGB(1, 2, 3));
  // The header is drawn in the face colour.
  EXPECT_EQ(Headless_GetPixel(lv, 50, 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ListViewTest, SelectionIsHiddenWithoutFocusUnlessAlwaysShown) {
  Make(LVS_REPORT);
  AddColumn("a", 100);
  Fill(kFive);
  SetState(1, LVIS_SELECTED, LVIS_SELECTED);
  UpdateWindow(lv);
  EXPECT_EQ(Headless_GetPixel(lv, 1, kHeader + kRow + 1), GetSysColor(COLOR_WINDOW));
  // The row with the hidden selection is drawn like an unselected one, so the text background
  // colour shows on it too.
  SendMessageA(lv, LVM_SETTEXTBKCOLOR, 0, LPARAM(RGB(9, 9, 9)));
  UpdateWindow(lv);
  EXPECT_EQ(Headless_GetPixel(lv, 1, kHeader + kRow + 1), RGB(9, 9, 9));
}

// --- the mouse wheel ---------------------------------------------------------------------------

TEST_F(ListViewTest, TheWheelScrollsAReportViewThreeRowsPerNotch) {
  Make(LVS_REPORT);
  AddColumn("Datei", 120);
  for (int i = 0; i < 40; ++i) AddItem("page" + std::to_string(i), i);
  UpdateWindow(parent);
  // Taken from the control, so the expected last page follows the real size of the window.
  const int perPage = int(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(perPage, 3);
  const int last = 40 - perPage;
  struct Row {
    const char* name;
    std::vector<int> turns;
    int top;
  };
  // Each row goes on from where the one before left the list. Twenty notches ask for 60 rows, more
  // than there are, so both long runs test that the scrolling stops at an end.
  const Row rows[] = {
      {"one notch towards the user", {-120}, 3},
      {"back to the top", {120}, 0},
      {"parts of a notch add up to one notch", {-80, -40}, 3},
      {"towards the end stops at the last page", std::vector<int>(20, -120), last},
      {"and back up", std::vector<int>(20, 120), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int turn : row.turns) {
      // The distance is a signed 16-bit number in the high word of wParam, hence the casts for
      // negative turns. The answer 0 says that the list handled the message.
      EXPECT_EQ(SendMessageA(lv, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(turn))), 0), 0);
    }
    EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), row.top);
  }
  // Scrolling changes no item: no notification.
  EXPECT_TRUE(notes.empty());
  // Through the input: the focused list takes the wheel, its parent never sees it.
  SetFocus(lv);
  Pump();
  // Cleared after the focus change, so the parent's count below belongs to the wheel alone.
  Rec().Clear();
  Headless_MouseWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 3);
  EXPECT_EQ(Rec().Count(parent, WM_MOUSEWHEEL), 0);
  // The rows that came into view are painted, not the whole list.
  UpdateWindow(parent);
  // Three rows come into view, and the one that was cut off at the bottom may have to be painted
  // again.
  EXPECT_LE(Headless_ListViewRowsPainted(lv), 4);
}

TEST_F(ListViewTest, TheWheelScrollsTheOtherViewsByCellsAlongTheirFlow) {
  struct Row {
    DWORD view;
    bool sideways;  // the list view flows down columns and scrolls sideways
  };
  for (const Row& row : {Row{LVS_LIST, true}, Row{LVS_SMALLICON, false}}) {
    SCOPED_TRACE(row.view);
    Make(row.view);
    for (int i = 0; i < 400; ++i) AddItem("f" + std::to_string(i), i);
    UpdateWindow(parent);
    // Rectangles are in client coordinates, so scrolling shows as a shift of item 0, to the left
    // or upwards.
    auto rectOf = [this](int item) {
      RECT r{};
      r.left = LVIR_BOUNDS;
      SendMessageA(lv, LVM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r));
      return r;
    };
    // The step between neighbouring lines of cells: the first item that starts a new line.
    const RECT first = rectOf(0);
    // Found by looking for the first item that starts a new column or line, so the test needs no
    // cell sizes of its own. ASSERT_GT catches a list in which all items share one line.
    int step = 0;
    for (int i = 1; i < 400 && step == 0; ++i) {
      const RECT r = rectOf(i);
      if (row.sideways ? r.left != first.left : r.top != first.top) {
        step = row.sideways ? r.left - first.left : r.top - first.top;
      }
    }
    ASSERT_GT(step, 0);
    SendMessageA(lv, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(-120))), 0);
    RECT moved = rectOf(0);
    EXPECT_EQ(row.sideways ? first.left - moved.left : first.top - moved.top, 3 * step);
    // The other axis must not move.
    EXPECT_EQ(row.sideways ? moved.top : moved.left, row.sideways ? first.top : first.left);
    // A third of a notch back, which at three cells per notch is one cell. Of the three cells
    // scrolled, two remain.
    SendMessageA(lv, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(40))), 0);
    moved = rectOf(0);
    EXPECT_EQ(row.sideways ? first.left - moved.left : first.top - moved.top, 2 * step);
    // The next pass makes its own list at the same place, so this one is removed first.
    DestroyWindow(lv);
  }
}

}  // namespace
