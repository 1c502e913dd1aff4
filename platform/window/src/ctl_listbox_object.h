// ctl_listbox_object.h — the list box's state object, shared by its control and message files.
//
// ctl_listbox.cpp keeps the items, paints them, takes the user's input and holds the window
// procedure; ctl_listbox_messages.cpp answers the LB_* messages. The object is reached from the
// window's handle (the window's user data stays the program's) and lives from WM_NCCREATE to
// WM_NCDESTROY. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_LISTBOX_OBJECT_H
#define PLATFORM_WINDOW_SRC_CTL_LISTBOX_OBJECT_H

#include <algorithm>
#include <string>
#include <vector>

#include "ctl_classes.h"
#include "font_dc.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns::listbox_ns {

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
  // The LB_* messages by group; each sets *handled to whether the message was its own.
  LRESULT ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
  LRESULT SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
  LRESULT GeometryMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
};

}  // namespace wm_ns::listbox_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_LISTBOX_OBJECT_H
