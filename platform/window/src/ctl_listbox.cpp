// ctl_listbox.cpp — the "LISTBOX" control, also the list part ("ComboLBox") of a combo box.
//
// A list box keeps its items (text, item data, selected mark, height when owner-drawn variable)
// in a C++ object reached from the window's handle; the window's user data stays the program's.
// Messages change the state and invalidate; WM_PAINT draws the visible items only, itself or
// through the parent's WM_DRAWITEM. What the user does (mouse, keys) is reported to the parent
// with WM_COMMAND when LBS_NOTIFY asks for it; what a program does with LB_* messages never is.
// Every notice may run code that destroys the list box, so after each one the object is asked
// whether its window still lives before anything else is touched.
#include "ctl_listbox.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/charclass.h"
#include "ctl_classes.h"
#include "font_dc.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "wm_wheel.h"

namespace wm_ns {

namespace {

constexpr int kMaxItemHeight = 255;  // item heights travel in a byte, as on Win32
constexpr int kTextIndent = 2;       // pixels between the left edge and an item's text

struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // owner-drawn variable lists only
};

class ListBox {
 public:
  explicit ListBox(HWND h) : hwnd(h) {}

  HWND hwnd;
  HWND combo = nullptr;  // combo mode: the combo box this list belongs to
  bool alive = true;
  std::vector<Item> items;
  int top = 0;
  int caret = -1;
  int anchor = -1;
  int itemHeight = 13;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;     // the left button is held after a press on the list
  bool wantVScroll = false;  // the style asked for a bar; the bar itself comes and goes
  bool updatingBar = false;
  bool onBar = false;        // a dropped list passes a press on its bar to the frame
  int wheelCarry = 0;        // the part of a wheel turn that did not yet make a whole line

  DWORD Style() const { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
  int Count() const { return int(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  bool Extended() const { return (Style() & LBS_EXTENDEDSEL) != 0; }
  bool Multiple() const { return !Extended() && (Style() & LBS_MULTIPLESEL) != 0; }
  bool NoSel() const { return (Style() & LBS_NOSEL) != 0; }
  bool Single() const { return !NoSel() && !Extended() && (Style() & LBS_MULTIPLESEL) == 0; }
  bool MultiKind() const { return !NoSel() && !Single(); }
  bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS) != 0; }
  bool Notifies() const { return combo == nullptr && (Style() & LBS_NOTIFY) != 0; }
  bool Dropped() const { return combo != nullptr && (Style() & WS_CHILD) == 0; }
  bool IntegralHeight() const {
    return (Style() & LBS_NOINTEGRALHEIGHT) == 0 && !Variable() && itemHeight > 0;
  }

  /// The control whose name owner-draw requests and notices carry.
  HWND Face() const { return combo != nullptr ? combo : hwnd; }
  HWND Owner() const { return GetParent(Face()); }

  int Height(int i) const { return Variable() ? items[size_t(i)].height : itemHeight; }
  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
  }
  /// The top of item i in client coordinates (negative above the first visible item).
  int ItemTop(int i) const {
    int y = 0;
    if (i >= top) {
      for (int k = top; k < i; ++k) y += Height(k);
    } else {
      for (int k = i; k < top; ++k) y -= Height(k);
    }
    return y;
  }
  RECT ItemRect(int i) const {
    RECT c = Client();
    int y = ItemTop(i);
    return RECT{0, y, c.right, y + Height(i)};
  }
  /// The item at a client y (from the top index on); -1 above the list or below its last item.
  int IndexAt(int y) const {
    if (y < 0) return -1;
    int pos = 0;
    for (int k = top; k < Count(); ++k) {
      pos += Height(k);
      if (y < pos) return k;
    }
    return -1;
  }
  /// Items that fit whole from the top index on (at least 1 while there are items).
  int FullRows() const {
    int h = Client().bottom;
    int used = 0;
    int n = 0;
    for (int k = top; k < Count(); ++k) {
      used += Height(k);
      if (used > h) break;
      ++n;
    }
    if (n == 0 && top < Count()) n = 1;
    if (!Variable() && itemHeight > 0) n = std::max(n, std::max(1, h / itemHeight));
    return n;
  }
  /// The largest top index: the one that shows the last item at the bottom.
  int MaxTop() const {
    int h = Client().bottom;
    int used = 0;
    int t = Count();
    while (t > 0 && used + Height(t - 1) <= h) {
      used += Height(t - 1);
      --t;
    }
    if (t == Count() && t > 0) t = Count() - 1;  // not even the last item fits whole
    return t;
  }

  void Invalidate() { InvalidateRect(hwnd, nullptr, FALSE); }
  void InvalidateItem(int i) {
    if (!Valid(i)) return;
    RECT r = ItemRect(i);
    InvalidateRect(hwnd, &r, FALSE);
  }

  void UpdateBar() {
    if (!wantVScroll || updatingBar) return;
    updatingBar = true;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(Count() - 1, 0);
    // The page covers what lies beyond the last top index, so the bar's own limit on its
    // position is exactly the list's.
    si.nPage = UINT(Count() - MaxTop());
    si.nPos = top;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    updatingBar = false;
  }

  void SetTop(int t) {
    t = std::clamp(t, 0, std::max(MaxTop(), 0));
    if (t != top) {
      top = t;
      Invalidate();
    }
    UpdateBar();
  }

  void EnsureVisible(int i) {
    if (!Valid(i)) return;
    if (i < top) {
      SetTop(i);
      return;
    }
    int h = Client().bottom;
    if (ItemTop(i) + Height(i) <= h) return;
    // Bring it to the bottom: the top moves down until the item fits (or is the top itself).
    int t = i;
    int used = Height(i);
    while (t > 0 && used + Height(t - 1) <= h) {
      used += Height(t - 1);
      --t;
    }
    SetTop(t);
  }

  void SetCaret(int i) {
    if (i == caret) return;
    if (focused) InvalidateItem(caret);
    caret = i;
    if (focused) InvalidateItem(caret);
  }

  /// Sets one item's mark; true when it changed.
  bool Mark(int i, bool on) {
    Item& it = items[size_t(i)];
    if (it.selected == on) return false;
    it.selected = on;
    InvalidateItem(i);
    return true;
  }
  /// Selects only item i (none for -1); true when any mark changed.
  bool SelectOnly(int i) {
    bool changed = false;
    for (int k = 0; k < Count(); ++k) changed |= Mark(k, k == i);
    return changed;
  }
  /// Selects exactly the items between a and b (either order).
  bool SelectRange(int a, int b, bool keepOthers) {
    if (a > b) std::swap(a, b);
    bool changed = false;
    for (int k = 0; k < Count(); ++k) {
      bool in = k >= a && k <= b;
      if (in) {
        changed |= Mark(k, true);
      } else if (!keepOthers) {
        changed |= Mark(k, false);
      }
    }
    return changed;
  }
  int FirstSelected() const {
    for (int k = 0; k < Count(); ++k) {
      if (items[size_t(k)].selected) return k;
    }
    return -1;
  }

  // Sends a notice to the parent; false when the list box did not survive it.
  bool Notify(WORD code) {
    if (!Notifies()) return alive;
    Ctl_NotifyParent(hwnd, code);
    return alive;
  }
  bool NotifyAlways(WORD code) {
    if (combo != nullptr) return alive;
    Ctl_NotifyParent(hwnd, code);
    return alive;
  }

  int FontHeight() const { return Ctl_FontHeight(hwnd, font, kMaxItemHeight); }

  /// Asks the owner for an item's height, the structure filled with the default for the font.
  int Measure(int index, ULONG_PTR data) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = combo != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
    mis.CtlID = UINT(GetDlgCtrlID(Face()));
    mis.itemID = UINT(index);
    mis.itemWidth = UINT(std::max(0, int(Client().right)));
    mis.itemHeight = UINT(FontHeight());
    mis.itemData = data;
    SendMessageA(Owner(), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // A height of 0 would make an item nobody can see or click.
    return std::clamp(int(mis.itemHeight), 1, kMaxItemHeight);
  }

  LRESULT Insert(int index, LPARAM lParam);
  LRESULT Delete(int index);
  void Reset();
  void Paint();
  void Press(int x, int y, WPARAM keys, bool dbl);
  void Drag(int y);
  void Release();
  void Key(int vk);
  void Char(unsigned char c);
  void MoveTo(int index);
  void ComboMouse(UINT msg, int x, int y);
  void VScroll(WORD code, WORD pos);
  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
};

using ListRef = std::shared_ptr<ListBox>;

// The list boxes by window. A handle is never reused, so a stale entry cannot name another one;
// entries go at WM_NCDESTROY.
std::map<HWND, ListRef>& Lists() {
  static std::map<HWND, ListRef> lists;
  return lists;
}

ListRef Find(HWND hwnd) {
  auto& lists = Lists();
  auto it = lists.find(hwnd);
  return it == lists.end() ? nullptr : it->second;
}

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

LRESULT ListBox::Insert(int index, LPARAM lParam) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return LB_ERR;
  Item item;
  if (HasStrings()) {
    const char* text = reinterpret_cast<const char*>(lParam);
    if (text != nullptr) item.text = text;
  } else {
    item.data = ULONG_PTR(lParam);
  }
  item.height = itemHeight;
  items.insert(items.begin() + index, std::move(item));
  if (caret >= index) ++caret;
  if (caret < 0) caret = 0;
  if (anchor >= index) ++anchor;
  if (Variable()) {
    int h = Measure(index, items[size_t(index)].data);
    if (!alive) return LB_ERR;
    if (!Valid(index)) return LB_ERR;  // the owner emptied the list while measuring
    items[size_t(index)].height = h;
  }
  UpdateBar();
  Invalidate();
  return index;
}

LRESULT ListBox::Delete(int index) {
  if (!Valid(index)) return LB_ERR;
  items.erase(items.begin() + index);
  if (caret > index || caret >= Count()) --caret;
  if (Count() == 0) caret = -1;
  if (anchor > index || anchor >= Count()) --anchor;
  SetTop(top);
  Invalidate();
  return Count();
}

void ListBox::Reset() {
  items.clear();
  top = 0;
  caret = -1;
  anchor = -1;
  // A list refilled while a press is tracked (from its own double-click notice, say) must not
  // keep the mouse.
  Release();
  UpdateBar();
  Invalidate();
}

void ListBox::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT client = Client();
  const bool enabled = IsWindowEnabled(Face()) != FALSE;
  HBRUSH background = reinterpret_cast<HBRUSH>(
      SendMessageA(Owner(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(hwnd)));
  if (!alive) {
    EndPaint(hwnd, &ps);
    return;
  }
  if (background == nullptr) {
    background = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
  }
  FillRect(dc, &client, background);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  const HWND face = Face();
  const UINT id = UINT(GetDlgCtrlID(face));
  int y = 0;
  for (int i = top; i < Count() && y < client.bottom; ++i) {
    const int h = Height(i);
    RECT r{0, y, client.right, y + h};
    y += h;
    RECT hit;
    if (!IntersectRect(&hit, &r, &ps.rcPaint)) continue;
    const Item& it = items[size_t(i)];
    const bool selected = it.selected && !NoSel();
    const bool hasFocus = focused && caret == i;
    if (OwnerDraw()) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = combo != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
      dis.CtlID = id;
      dis.itemID = UINT(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (selected ? ODS_SELECTED : 0) | (hasFocus ? ODS_FOCUS : 0) |
                      (enabled ? 0 : ODS_DISABLED);
      dis.hwndItem = face;
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = it.data;
      SendMessageA(Owner(), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
      if (!alive) break;
      continue;
    }
    if (selected) FillRect(dc, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_HIGHLIGHT + 1)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    RECT tr{r.left + kTextIndent, r.top, r.right, r.bottom};
    DrawTextA(dc, it.text.c_str(), int(it.text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (hasFocus) DrawFocusRect(dc, &r);
  }
  if (alive && oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The selection moves to an item by the keyboard (or typed character), as the kind does it.
void ListBox::MoveTo(int index) {
  if (Count() == 0) return;
  index = std::clamp(index, 0, Count() - 1);
  if (NoSel() || Multiple()) {
    SetCaret(index);
    EnsureVisible(index);
    return;
  }
  if (Extended()) {
    const bool shift = KeyDown(VK_SHIFT);
    const bool control = KeyDown(VK_CONTROL);
    if (control && !shift) {
      SetCaret(index);
      EnsureVisible(index);
      return;
    }
    if (shift) {
      if (!Valid(anchor)) anchor = Valid(caret) ? caret : index;
      SelectRange(anchor, index, control);
    } else {
      SelectOnly(index);
      anchor = index;
    }
    SetCaret(index);
    EnsureVisible(index);
    Notify(LBN_SELCHANGE);
    return;
  }
  const bool changed = SelectOnly(index) || caret != index;
  SetCaret(index);
  EnsureVisible(index);
  if (changed) Notify(LBN_SELCHANGE);
}

void ListBox::Key(int vk) {
  if (Count() == 0) return;
  const int from = Valid(caret) ? caret : 0;
  const int page = std::max(1, FullRows() - 1);
  // Without a selection the first arrow selects the caret item itself.
  const bool fresh = Single() && FirstSelected() < 0;
  switch (vk) {
    case VK_UP:
      MoveTo(fresh ? from : from - 1);
      return;
    case VK_DOWN:
      MoveTo(fresh ? from : from + 1);
      return;
    case VK_PRIOR:
      MoveTo(from - page);
      return;
    case VK_NEXT:
      MoveTo(from + page);
      return;
    case VK_HOME:
      MoveTo(0);
      return;
    case VK_END:
      MoveTo(Count() - 1);
      return;
    case VK_SPACE:
      if (!Valid(caret)) return;
      if (Multiple() || (Extended() && KeyDown(VK_CONTROL))) {
        Mark(caret, !items[size_t(caret)].selected);
        anchor = caret;
        Notify(LBN_SELCHANGE);
      } else if (Extended()) {
        MoveTo(caret);
      }
      return;
  }
}

// A typed character moves to the next item whose text starts with it (case folded), after the
// caret and round to the start.
void ListBox::Char(unsigned char c) {
  if (c < 0x20 || Count() == 0 || !HasStrings()) return;
  const unsigned char want = Latin1_FoldUpper[c];
  const int start = Valid(caret) ? caret : -1;
  for (int step = 1; step <= Count(); ++step) {
    int k = (start + step) % Count();
    const std::string& t = items[size_t(k)].text;
    if (!t.empty() && Latin1_FoldUpper[static_cast<unsigned char>(t[0])] == want) {
      MoveTo(k);
      return;
    }
  }
}

void ListBox::Press(int x, int y, WPARAM keys, bool dbl) {
  (void)x;
  if (!focused && combo == nullptr) {
    SetFocus(hwnd);
    if (!alive) return;
  }
  const int index = IndexAt(y);
  if (index < 0) return;
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool control = (keys & MK_CONTROL) != 0;
  bool report = true;
  bool cancelled = false;
  if (NoSel()) {
    SetCaret(index);
    report = false;
  } else if (Single()) {
    if (control && items[size_t(index)].selected && !dbl) {
      Mark(index, false);
      cancelled = true;
    } else {
      report = SelectOnly(index) || !dbl;
    }
    SetCaret(index);
    tracking = !cancelled;
  } else if (Multiple()) {
    if (!dbl) Mark(index, !items[size_t(index)].selected);
    report = !dbl;
    anchor = index;
    SetCaret(index);
  } else {  // extended
    bool changed;
    if (shift) {
      if (!Valid(anchor)) anchor = index;
      changed = SelectRange(anchor, index, control);
    } else if (control) {
      changed = Mark(index, !items[size_t(index)].selected);
      anchor = index;
    } else {
      changed = SelectOnly(index);
      anchor = index;
    }
    report = changed || !dbl;
    SetCaret(index);
    tracking = !control;
  }
  EnsureVisible(index);
  if (tracking) SetCapture(hwnd);
  if (cancelled) {
    if (!Notify(LBN_SELCANCEL)) return;
  } else if (report) {
    if (!Notify(LBN_SELCHANGE)) return;
  }
  if (dbl) Notify(LBN_DBLCLK);
}

// While the button is held the selection follows the pointer; beyond the top or bottom edge the
// list scrolls one item per move.
void ListBox::Drag(int y) {
  if (!tracking || Count() == 0) return;
  int index;
  if (y < 0) {
    SetTop(top - 1);
    index = top;
  } else if (y >= Client().bottom) {
    SetTop(top + 1);
    index = std::min(Count() - 1, top + FullRows() - 1);
  } else {
    index = IndexAt(y);
    if (index < 0) index = Count() - 1;
  }
  if (index == caret) return;
  if (Single()) {
    SelectOnly(index);
  } else if (Extended()) {
    SelectRange(Valid(anchor) ? anchor : index, index, false);
  } else {
    return;
  }
  SetCaret(index);
  EnsureVisible(index);
  Notify(LBN_SELCHANGE);
}

void ListBox::Release() {
  if (!tracking) return;
  tracking = false;
  if (GetCapture() == hwnd) ReleaseCapture();
}

// The list of a combo box: dropped, it follows the pointer and ends at a click (on an item: a
// choice; outside: a cancel); always shown (CBS_SIMPLE), a click selects and tells the combo box.
void ListBox::ComboMouse(UINT msg, int x, int y) {
  RECT c = Client();
  POINT p{x, y};
  const bool inside = PtInRect(&c, p) != FALSE;
  const int index = inside ? IndexAt(y) : -1;
  if (!Dropped()) {
    if (msg == WM_LBUTTONUP) {
      Release();
      return;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      SetFocus(combo);
      if (!alive || index < 0) return;
      tracking = true;
      SetCapture(hwnd);
    }
    if (!tracking || index < 0) return;
    SetCaret(index);
    if (SelectOnly(index)) {
      EnsureVisible(index);
      CtlCombo_ListChanged(combo);
    }
    return;
  }
  switch (msg) {
    case WM_MOUSEMOVE:
      if (index >= 0) {
        SelectOnly(index);
        SetCaret(index);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (inside) {
        if (index >= 0) {
          SelectOnly(index);
          SetCaret(index);
        }
        return;
      }
      // A press on the list's own scroll bar goes to the frame; the capture comes back after.
      RECT w;
      GetWindowRect(hwnd, &w);
      POINT s = p;
      ClientToScreen(hwnd, &s);
      if (PtInRect(&w, s)) {
        onBar = true;
        SendMessageA(hwnd, WM_NCLBUTTONDOWN, WPARAM(HTVSCROLL),
                     MAKELPARAM(WORD(int16_t(s.x)), WORD(int16_t(s.y))));
        if (!alive) return;
        onBar = false;
        if (Dropped() && IsWindowVisible(hwnd)) SetCapture(hwnd);
        return;
      }
      CtlCombo_ListEnded(combo, false);
      return;
    }
    case WM_LBUTTONUP:
      if (index >= 0) {
        SelectOnly(index);
        SetCaret(index);
        CtlCombo_ListEnded(combo, true);
      }
      return;
  }
}

void ListBox::VScroll(WORD code, WORD pos) {
  const int page = std::max(1, FullRows());
  switch (code) {
    case SB_LINEUP:
      SetTop(top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(top + 1);
      break;
    case SB_PAGEUP:
      SetTop(top - page);
      break;
    case SB_PAGEDOWN:
      SetTop(top + page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      SetTop(int(pos));
      break;
    case SB_TOP:
      SetTop(0);
      break;
    case SB_BOTTOM:
      SetTop(MaxTop());
      break;
    default:
      break;  // SB_ENDSCROLL and unknown codes change nothing
  }
}

LRESULT ListBox::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case LB_ADDSTRING:
      return Insert(Count(), lParam);
    case LB_INSERTSTRING:
      return Insert(index, lParam);
    case LB_DELETESTRING:
      return Delete(index);
    case LB_RESETCONTENT:
      Reset();
      return LB_OKAY;
    case LB_SETSEL: {
      if (!MultiKind()) return LB_ERR;
      const int which = int(intptr_t(lParam));
      if (which == -1) {
        for (int k = 0; k < Count(); ++k) Mark(k, wParam != 0);
        return LB_OKAY;
      }
      if (!Valid(which)) return LB_ERR;
      Mark(which, wParam != 0);
      return LB_OKAY;
    }
    case LB_SETCURSEL:
      if (!Single()) return LB_ERR;
      if (index == -1) {
        SelectOnly(-1);
        return LB_ERR;  // as on Win32: "none" answers LB_ERR though nothing failed
      }
      if (!Valid(index)) return LB_ERR;
      SelectOnly(index);
      SetCaret(index);
      EnsureVisible(index);
      return index;
    case LB_GETSEL:
      if (!Valid(index)) return LB_ERR;
      return items[size_t(index)].selected && !NoSel() ? 1 : 0;
    case LB_GETCURSEL:
      if (Single()) return FirstSelected();
      return Valid(caret) ? caret : LB_ERR;
    case LB_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!Valid(index) || buffer == nullptr) return LB_ERR;
      const Item& it = items[size_t(index)];
      if (!HasStrings()) {
        std::memcpy(buffer, &it.data, sizeof(it.data));
        return LRESULT(sizeof(it.data));
      }
      std::memcpy(buffer, it.text.c_str(), it.text.size() + 1);
      return LRESULT(it.text.size());
    }
    case LB_GETTEXTLEN:
      if (!Valid(index)) return LB_ERR;
      return HasStrings() ? LRESULT(items[size_t(index)].text.size()) : LRESULT(sizeof(ULONG_PTR));
    case LB_GETCOUNT:
      return Count();
    case LB_GETTOPINDEX:
      return top;
    case LB_SETTOPINDEX:
      if (!Valid(index) && !(index == 0 && Count() == 0)) return LB_ERR;
      SetTop(index);
      return LB_OKAY;
    case LB_GETSELCOUNT: {
      if (!MultiKind()) return LB_ERR;
      int n = 0;
      for (const Item& it : items) n += it.selected ? 1 : 0;
      return n;
    }
    case LB_GETSELITEMS: {
      if (!MultiKind()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      if (out == nullptr) return LB_ERR;
      int n = 0;
      for (int k = 0; k < Count() && n < index; ++k) {
        if (items[size_t(k)].selected) out[n++] = k;
      }
      return n;
    }
    case LB_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!Valid(index) || r == nullptr) return LB_ERR;
      *r = ItemRect(index);
      return 1;
    }
    case LB_GETITEMDATA:
      if (!Valid(index)) return LB_ERR;
      return LRESULT(items[size_t(index)].data);
    case LB_SETITEMDATA:
      if (!Valid(index)) return LB_ERR;
      items[size_t(index)].data = ULONG_PTR(lParam);
      return TRUE;
    case LB_SETANCHORINDEX:
      if (!Valid(index)) return LB_ERR;
      anchor = index;
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return anchor;
    case LB_SETCARETINDEX:
      if (!Valid(index)) return LB_ERR;
      SetCaret(index);
      EnsureVisible(index);
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return Valid(caret) ? caret : LB_ERR;
    case LB_SETITEMHEIGHT: {
      const int h = int(LOWORD(WPARAM(lParam)));
      if (h < 1 || h > kMaxItemHeight) return LB_ERR;
      if (Variable()) {
        if (!Valid(index)) return LB_ERR;
        items[size_t(index)].height = h;
      } else {
        itemHeight = h;
      }
      SetTop(top);
      Invalidate();
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
      if (Variable()) return Valid(index) ? items[size_t(index)].height : LB_ERR;
      return itemHeight;
    case LB_ITEMFROMPOINT: {
      if (Count() == 0) return MAKELONG(0, 1);
      RECT c = Client();
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool outside = PtInRect(&c, p) == FALSE;
      int y = std::clamp(int(p.y), 0, std::max(0, int(c.bottom) - 1));
      int found = IndexAt(y);
      if (found < 0) found = p.y < 0 ? top : Count() - 1;
      return MAKELONG(WORD(found), outside ? 1 : 0);
    }
  }
  *handled = false;
  return 0;
}

}  // namespace

LRESULT CtlListBox_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    try {
      Lists()[hwnd] = std::make_shared<ListBox>(hwnd);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ListRef self = Find(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ListBox& lb = *self;
  try {
    bool handled = false;
    LRESULT r = lb.Message(msg, wParam, lParam, &handled);
    if (handled) return r;
  } catch (const std::bad_alloc&) {
    lb.Notify(LBN_ERRSPACE);
    return LB_ERRSPACE;
  }
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if ((lb.Style() & LBS_COMBOBOX) != 0 && cs != nullptr) {
        lb.combo = static_cast<HWND>(cs->lpCreateParams);
      }
      lb.wantVScroll = (lb.Style() & WS_VSCROLL) != 0;
      lb.itemHeight = lb.FontHeight();
      if ((lb.Style() & LBS_OWNERDRAWFIXED) != 0 && !lb.Variable()) {
        lb.itemHeight = lb.Measure(0, 0);
        if (!lb.alive) return -1;
      }
      if (lb.IntegralHeight()) {
        RECT w;
        GetWindowRect(hwnd, &w);
        SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      lb.UpdateBar();
      return 0;
    }
    case WM_NCDESTROY:
      lb.alive = false;
      Lists().erase(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos != nullptr && (pos->flags & SWP_NOSIZE) == 0 && lb.IntegralHeight()) {
        // Keep the client height a whole number of items.
        RECT f{0, 0, 0, 0};
        AdjustWindowRectEx(&f, lb.Style() & ~WS_VSCROLL, FALSE,
                           DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)));
        const int client = pos->cy - (f.bottom - f.top);
        if (client > lb.itemHeight) pos->cy -= client % lb.itemHeight;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
      lb.SetTop(lb.top);
      lb.Invalidate();
      return 0;
    case WM_SETFONT:
      lb.font = reinterpret_cast<HFONT>(wParam);
      if (!lb.OwnerDraw()) lb.itemHeight = lb.FontHeight();
      lb.SetTop(lb.top);
      if (LOWORD(WPARAM(lParam)) != 0) lb.Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lb.font);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_PAINT:
      lb.Paint();
      return 0;
    case WM_SETFOCUS:
      lb.focused = true;
      lb.InvalidateItem(lb.caret);
      lb.NotifyAlways(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      lb.focused = false;
      lb.InvalidateItem(lb.caret);
      lb.Release();
      if (lb.alive) lb.NotifyAlways(LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      lb.Invalidate();
      return 0;
    case WM_MOUSEACTIVATE:
      if (lb.combo != nullptr) return MA_NOACTIVATE;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (lb.combo != nullptr) {
        lb.ComboMouse(msg, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      } else if (msg == WM_MOUSEMOVE) {
        lb.Drag(GET_Y_LPARAM(lParam));
      } else if (msg == WM_LBUTTONUP) {
        lb.Release();
      } else {
        lb.Press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam, msg == WM_LBUTTONDBLCLK);
      }
      return 0;
    case WM_CAPTURECHANGED:
      lb.tracking = false;
      if (lb.Dropped() && !lb.onBar && reinterpret_cast<HWND>(lParam) != hwnd &&
          IsWindowVisible(hwnd)) {
        CtlCombo_ListEnded(lb.combo, false);
      }
      return 0;
    case WM_KEYDOWN:
      lb.Key(int(wParam));
      return 0;  // the toolkit's loop runs its post-dispatch step only after 0
    case WM_CHAR:
      lb.Char(static_cast<unsigned char>(wParam));
      return 0;
    case WM_VSCROLL:
      lb.VScroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      const int lines = Wheel_Lines(&lb.wheelCarry, GET_WHEEL_DELTA_WPARAM(wParam));
      if (lines != 0) lb.SetTop(lb.top + lines);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool CtlListBox_Register() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CtlListBox_Proc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "LISTBOX";
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns
