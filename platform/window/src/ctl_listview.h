// ctl_listview.h — the list view's state object, shared by its message, input and drawing files.
//
// ctl_listview.cpp keeps the items' states and reports changes, takes the user's input and holds
// the window procedure; ctl_listview_messages.cpp answers the LVM_* messages;
// ctl_listview_view.cpp places items for the four views, scrolls, hit-tests and paints. The
// object is reached from the window's handle (the window's user data stays the program's) and
// lives from WM_NCCREATE to WM_NCDESTROY. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_LISTVIEW_H
#define PLATFORM_WINDOW_SRC_CTL_LISTVIEW_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/listview.h"
#include "win32/user.h"

namespace wm_ns {

struct LvCell {
  std::string text;
  int image = -1;  // negative: none
};

struct LvItem {
  std::vector<LvCell> cells;  // cells[0] is the item itself; further cells are created on demand
  LPARAM param = 0;
  UINT state = 0;
};

struct LvColumn {
  std::string text;
  int fmt = LVCFMT_LEFT;
  int width = kDefaultColumnWidth;
};

/// The places of an item's parts in client coordinates; an absent part is an empty rectangle at
/// the place it would take.
struct LvParts {
  RECT bounds{};
  RECT state{};
  RECT icon{};
  RECT label{};
};

class ListView {
 public:
  explicit ListView(HWND h) : hwnd(h) {}

  HWND hwnd;
  HWND header = nullptr;
  bool alive = true;
  std::vector<LvItem> items;
  std::vector<LvColumn> columns;
  DWORD exStyle = 0;
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};  // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
  COLORREF bkColor = 0;
  COLORREF textBkColor = 0;
  COLORREF textColor = 0;
  HFONT font = nullptr;
  int fontHeight = 13;
  int charWidth = 7;
  int listWidth = 0;   // the cell width of the small-icon and list views
  int top = 0;         // report view: the first row shown
  int scrollX = 0;     // report view: pixels scrolled to the right
  int offset = 0;      // the other views: pixels scrolled along the direction items flow in
  int anchor = -1;     // where a Shift selection starts
  int headerHeight = 0;
  bool focused = false;
  bool redraw = true;  // WM_SETREDRAW
  bool inBars = false;
  bool clickPending = false;   // a left press waits for its release to report NM_CLICK
  bool rclickPending = false;  // the same for the right button and NM_RCLICK
  POINT clickPoint{};
  int rowsPainted = 0;         // rows (items) drawn by the last WM_PAINT
  int wheelCarry = 0;          // the part of a wheel turn that did not yet make a whole line
  uint64_t generation = 0;     // moves whenever items are inserted, deleted or reordered

  DWORD Style() const { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
  DWORD View() const { return Style() & LVS_TYPEMASK; }
  bool Report() const { return View() == LVS_REPORT; }
  bool SingleSel() const { return (Style() & LVS_SINGLESEL) != 0; }
  int Count() const { return int(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
  }

  // --- geometry (ctl_listview_view.cpp) ---
  void MeasureFont();
  int RowHeight() const;
  SIZE ImageSize(WPARAM which) const;
  int TotalWidth() const;
  int FullRows() const;
  int MaxTop() const;
  /// Whether items flow top to bottom (list view, LVS_ALIGNLEFT), scrolling horizontally.
  bool ColumnFlow() const;
  SIZE Cell() const;
  int PerLine() const;
  int Extent() const;
  int ClientAlong() const;
  POINT CellOrigin(int i) const;
  /// The parts of item i; dc measures the label (null: a DC of the window's own).
  LvParts PartsOf(int i, HDC dc) const;
  /// The rectangle of a report cell (row i, column c).
  RECT CellRect(int i, int c) const;
  /// The report width of column c that shows its widest cell whole, and with the heading its
  /// heading too.
  int FitWidth(int c, bool heading) const;
  int HitTest(LVHITTESTINFO* info, bool subItems) const;
  /// The neighbour of item i in a direction (a VK_ arrow, page or end key); -1 when none.
  int Neighbour(int i, int vk) const;

  // --- layout, scrolling and painting (ctl_listview_view.cpp) ---
  void Layout();
  void SetTop(int t);
  void SetScrollX(int x);
  void SetOffset(int o);
  void Scroll(int bar, WORD code);
  /// Scrolls by lines of the wheel (positive: towards the end): report rows, or rows or columns
  /// of cells in the other views, along the direction their items flow in.
  void WheelScroll(int lines);
  bool EnsureVisible(int i, bool partialOk);
  void InvalidateItem(int i);
  void InvalidateFrom(int i);
  void InvalidateAll();
  void Paint();

  // --- items and states (ctl_listview.cpp) ---
  LRESULT Notify(UINT code, NMHDR* hdr);
  bool ChangeState(int i, UINT state, UINT mask);
  bool ApplyState(int i, UINT state, UINT mask);
  bool SelectOnly(int i, bool focus);
  bool SelectRange(int a, int b, int focus, bool keepOthers);
  bool FocusOnly(int i);
  int Focused() const;
};

using ListViewRef = std::shared_ptr<ListView>;

/// The list view of a window; null when the window is none.
ListViewRef CtlListView_Find(HWND hwnd);

/// Answers the LVM_* messages of the list view (ctl_listview_messages.cpp); *handled tells
/// whether msg was one of them. Throws std::bad_alloc when memory runs out.
LRESULT CtlListView_Message(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_LISTVIEW_H
