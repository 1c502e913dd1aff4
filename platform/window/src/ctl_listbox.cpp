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

#include "ctl_classes.h"
#include "ctl_listbox_object.h"
#include "font_dc.h"
#include "platform/charclass.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "wm_wheel.h"

namespace wm_ns::listbox_ns {

namespace {

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

}  // namespace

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

}  // namespace wm_ns::listbox_ns

namespace wm_ns {

namespace {

using listbox_ns::ListBox;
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

// WM_CREATE: the combo box that owns the list, the item height and, for an integral height, the
// window's height rounded to whole items. -1 when the box went while an item was measured.
LRESULT OnCreate(HWND hwnd, ListBox& lb, LPARAM lParam) {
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

// WM_WINDOWPOSCHANGING: keeps the client height a whole number of items.
void OnPosChanging(HWND hwnd, ListBox& lb, WINDOWPOS* pos) {
  if (pos == nullptr || (pos->flags & SWP_NOSIZE) != 0 || !lb.IntegralHeight()) return;
  RECT f{0, 0, 0, 0};
  AdjustWindowRectEx(&f, lb.Style() & ~WS_VSCROLL, FALSE, DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)));
  const int client = pos->cy - (f.bottom - f.top);
  if (client > lb.itemHeight) pos->cy -= client % lb.itemHeight;
}

void OnFocus(ListBox& lb, bool gained) {
  lb.focused = gained;
  lb.InvalidateItem(lb.caret);
  if (gained) {
    lb.NotifyAlways(LBN_SETFOCUS);
    return;
  }
  lb.Release();
  if (lb.alive) lb.NotifyAlways(LBN_KILLFOCUS);
}

// The left button and the mouse's moves: a combo box's list tracks them itself.
void OnMouse(ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (lb.combo != nullptr) {
    lb.ComboMouse(msg, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  } else if (msg == WM_MOUSEMOVE) {
    lb.Drag(GET_Y_LPARAM(lParam));
  } else if (msg == WM_LBUTTONUP) {
    lb.Release();
  } else {
    lb.Press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam, msg == WM_LBUTTONDBLCLK);
  }
}

// The window messages of the list (its LB_* messages are ListBox::Message's).
LRESULT WindowMessage(HWND hwnd, ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd, lb, lParam);
    case WM_NCDESTROY:
      lb.alive = false;
      Lists().erase(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
      OnPosChanging(hwnd, lb, reinterpret_cast<WINDOWPOS*>(lParam));
      return DefWindowProcA(hwnd, msg, wParam, lParam);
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
    case WM_KILLFOCUS:
      OnFocus(lb, msg == WM_SETFOCUS);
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
      OnMouse(lb, msg, wParam, lParam);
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
  return WindowMessage(hwnd, lb, msg, wParam, lParam);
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
