// ctl_listview.cpp — the "SysListView32" control: item states, the user's input, the procedure.
//
// The control keeps its items (text, image and parameter, state bits, sub-item cells) and its
// columns in a C++ object reached from the window's handle; its header control mirrors the
// columns. Every change of an item's state goes through one function that asks the parent first
// (LVN_ITEMCHANGING, which may refuse) and tells it afterwards (LVN_ITEMCHANGED), whether the user
// or the program made the change: programs that do not want to hear of their own changes keep a
// flag of their own. Every notice may run code that changes or destroys the control, so after each
// one the object is asked whether its window still lives and whether its items were reshuffled
// before anything else is touched.
#include "ctl_listview.h"

#include <algorithm>
#include <map>
#include <new>
#include <utility>

#include "ctl_classes.h"
#include "win32/headless_listview.h"
#include "win32/imagelist.h"
#include "wm_wheel.h"

namespace wm_ns {

namespace {

constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

std::map<HWND, ListViewRef>& Views() {
  static std::map<HWND, ListViewRef> views;
  return views;
}

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

}  // namespace

ListViewRef CtlListView_Find(HWND hwnd) {
  auto& views = Views();
  auto it = views.find(hwnd);
  return it == views.end() ? nullptr : it->second;
}

// --- notices and states ------------------------------------------------------------------------

LRESULT ListView::Notify(UINT code, NMHDR* hdr) {
  const int id = GetDlgCtrlID(hwnd);
  hdr->hwndFrom = hwnd;
  hdr->idFrom = UINT_PTR(id);
  hdr->code = code;
  return SendMessageA(GetParent(hwnd), WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(hdr));
}

int ListView::Focused() const {
  for (int i = 0; i < Count(); ++i) {
    if ((items[size_t(i)].state & LVIS_FOCUSED) != 0) return i;
  }
  return -1;
}

// Changes the bits of mask of item i to those of state, with the parent's consent. False only
// when the control did not survive the notices.
bool ListView::ChangeState(int i, UINT state, UINT mask) {
  if (!Valid(i)) return alive;
  const UINT old = items[size_t(i)].state;
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = items[size_t(i)].param;
  const uint64_t gen = generation;
  const LRESULT refused = Notify(LVN_ITEMCHANGING, &nm.hdr);
  if (!alive) return false;
  if (refused != 0 || gen != generation || !Valid(i)) return true;
  LvItem& it = items[size_t(i)];
  it.state = (it.state & ~mask) | (state & mask);
  nm.uNewState = it.state;
  InvalidateItem(i);
  Notify(LVN_ITEMCHANGED, &nm.hdr);
  return alive;
}

// As ChangeState, keeping the rules of the control: one focused item, and in LVS_SINGLESEL one
// selected item. The others lose their mark first, each with its own notices.
bool ListView::ApplyState(int i, UINT state, UINT mask) {
  UINT clear = 0;
  if ((mask & state & LVIS_FOCUSED) != 0) clear |= LVIS_FOCUSED;
  if ((mask & state & LVIS_SELECTED) != 0 && SingleSel()) clear |= LVIS_SELECTED;
  if (clear != 0) {
    const uint64_t gen = generation;
    for (int j = 0; j < Count(); ++j) {
      if (j == i || (items[size_t(j)].state & clear) == 0) continue;
      if (!ChangeState(j, 0, clear)) return false;
      if (gen != generation) return true;
    }
  }
  return ChangeState(i, state, mask);
}

// Item i alone is selected (none for -1), and focused when focus says so.
bool ListView::SelectOnly(int i, bool focus) {
  const UINT others = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0);
  const uint64_t gen = generation;
  for (int j = 0; j < Count(); ++j) {
    if (j == i || (items[size_t(j)].state & others) == 0) continue;
    if (!ChangeState(j, 0, others)) return false;
    if (gen != generation) return true;
  }
  if (!Valid(i)) return true;
  return ChangeState(i, others, others);
}

// Exactly the items between a and b are selected (keepOthers: the others keep theirs), and item
// focus gets the focus, last.
bool ListView::SelectRange(int a, int b, int focus, bool keepOthers) {
  if (a > b) std::swap(a, b);
  const uint64_t gen = generation;
  for (int j = 0; j < Count(); ++j) {
    if (j == focus) continue;
    const bool in = j >= a && j <= b;
    const UINT st = items[size_t(j)].state;
    const UINT want = in ? LVIS_SELECTED : (keepOthers ? (st & LVIS_SELECTED) : 0);
    if (!ChangeState(j, want, kSelFocus)) return false;
    if (gen != generation) return true;
  }
  const bool in = focus >= a && focus <= b;
  return ChangeState(focus, LVIS_FOCUSED | (in ? LVIS_SELECTED : 0), kSelFocus);
}

bool ListView::FocusOnly(int i) { return ApplyState(i, LVIS_FOCUSED, LVIS_FOCUSED); }

// --- the user's input --------------------------------------------------------------------------

namespace {

// What the user does with the mouse and keys; the LVM_* messages are CtlListView_Message's.
class Handler {
 public:
  explicit Handler(ListView& v) : lv(v) {}

  void Press(int x, int y, WPARAM keys, bool dbl);
  void RightPress(int x, int y);
  void Release();
  void Key(int vk);
  void HeaderNotice(const NMHDR* hdr);

 private:
  void MoveTo(int t, bool shift, bool ctrl);
  void SendClick(UINT code, POINT pt);

  ListView& lv;
};

void Handler::SendClick(UINT code, POINT pt) {
  NMITEMACTIVATE nm{};
  LVHITTESTINFO ht{};
  ht.pt = pt;
  nm.iItem = lv.HitTest(&ht, true);
  nm.iSubItem = ht.iSubItem;
  nm.ptAction = pt;
  if (lv.Valid(nm.iItem)) {
    nm.lParam = lv.items[size_t(nm.iItem)].param;
    nm.uOldState = nm.uNewState = lv.items[size_t(nm.iItem)].state;
  }
  nm.uKeyFlags = (KeyDown(VK_MENU) ? LVKF_ALT : 0) | (KeyDown(VK_CONTROL) ? LVKF_CONTROL : 0) |
                 (KeyDown(VK_SHIFT) ? LVKF_SHIFT : 0);
  lv.Notify(code, &nm.hdr);
}

void Handler::Press(int x, int y, WPARAM keys, bool dbl) {
  if (!lv.focused) {
    SetFocus(lv.hwnd);
    if (!lv.alive) return;
  }
  LVHITTESTINFO ht{};
  ht.pt = POINT{x, y};
  const int i = lv.HitTest(&ht, false);
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool ctrl = (keys & MK_CONTROL) != 0;
  lv.clickPoint = ht.pt;
  bool alive = true;
  if (i < 0) {
    if (!shift && !ctrl) alive = lv.SelectOnly(-1, false);
  } else if (shift && !lv.SingleSel()) {
    if (!lv.Valid(lv.anchor)) lv.anchor = lv.Valid(lv.Focused()) ? lv.Focused() : i;
    alive = lv.SelectRange(lv.anchor, i, i, ctrl);
  } else if (ctrl) {
    const bool selected = (lv.items[size_t(i)].state & LVIS_SELECTED) != 0;
    alive = lv.ApplyState(i, LVIS_FOCUSED | (selected ? 0 : LVIS_SELECTED), kSelFocus);
    lv.anchor = i;
  } else {
    alive = lv.SelectOnly(i, true);
    lv.anchor = i;
  }
  if (!alive) return;
  lv.EnsureVisible(i, false);
  if (dbl) {
    lv.clickPending = false;
    SendClick(NM_DBLCLK, ht.pt);
    return;
  }
  lv.clickPending = true;
  SetCapture(lv.hwnd);
}

void Handler::Release() {
  if (!lv.clickPending) return;
  lv.clickPending = false;
  if (GetCapture() == lv.hwnd) ReleaseCapture();
  if (!lv.alive) return;
  SendClick(NM_CLICK, lv.clickPoint);
}

void Handler::RightPress(int x, int y) {
  if (!lv.focused) {
    SetFocus(lv.hwnd);
    if (!lv.alive) return;
  }
  LVHITTESTINFO ht{};
  ht.pt = POINT{x, y};
  const int i = lv.HitTest(&ht, false);
  bool alive;
  if (i < 0) {
    alive = lv.SelectOnly(-1, false);
  } else if ((lv.items[size_t(i)].state & LVIS_SELECTED) == 0) {
    alive = lv.SelectOnly(i, true);
    lv.anchor = i;
  } else {
    alive = lv.FocusOnly(i);
  }
  if (!alive) return;
  lv.clickPoint = ht.pt;
  lv.rclickPending = true;
}

void Handler::MoveTo(int t, bool shift, bool ctrl) {
  bool alive;
  if (ctrl && !shift) {
    alive = lv.FocusOnly(t);
  } else if (shift && !lv.SingleSel()) {
    if (!lv.Valid(lv.anchor)) lv.anchor = lv.Valid(lv.Focused()) ? lv.Focused() : t;
    alive = lv.SelectRange(lv.anchor, t, t, ctrl);
  } else {
    alive = lv.SelectOnly(t, true);
    lv.anchor = t;
  }
  if (alive) lv.EnsureVisible(t, false);
}

void Handler::Key(int vk) {
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  switch (vk) {
    case VK_RETURN: {
      NMHDR nm{};
      lv.Notify(NM_RETURN, &nm);
      return;
    }
    case VK_SPACE: {
      const int f = lv.Focused();
      if (!lv.Valid(f)) return;
      if (ctrl) {
        const bool selected = (lv.items[size_t(f)].state & LVIS_SELECTED) != 0;
        lv.ApplyState(f, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      } else {
        lv.SelectOnly(f, true);
      }
      lv.anchor = f;
      return;
    }
    case VK_LEFT:
    case VK_RIGHT:
      if (lv.Report()) {
        lv.SetScrollX(lv.scrollX + (vk == VK_LEFT ? -lv.charWidth : lv.charWidth));
        return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      break;
    default:
      return;
  }
  const int t = lv.Neighbour(lv.Focused(), vk);
  if (t >= 0) MoveTo(t, shift, ctrl);
}

void Handler::HeaderNotice(const NMHDR* hdr) {
  const auto* nh = reinterpret_cast<const NMHEADERA*>(hdr);
  if (hdr->code == HDN_ITEMCHANGEDA) {
    if (nh->pitem == nullptr || (nh->pitem->mask & HDI_WIDTH) == 0) return;
    if (nh->iItem < 0 || nh->iItem >= int(lv.columns.size())) return;
    if (lv.columns[size_t(nh->iItem)].width == nh->pitem->cxy) return;
    lv.columns[size_t(nh->iItem)].width = std::max(0, nh->pitem->cxy);
    lv.Layout();
    lv.InvalidateAll();
  } else if (hdr->code == HDN_ITEMCLICKA) {
    if ((lv.Style() & LVS_NOSORTHEADER) != 0) return;
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = nh->iItem;
    lv.Notify(LVN_COLUMNCLICK, &nm.hdr);
  }
}

// WM_NCCREATE: the list view's object with the system's colours.
LRESULT OnNcCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    auto lv = std::make_shared<ListView>(hwnd);
    lv->bkColor = lv->textBkColor = GetSysColor(COLOR_WINDOW);
    lv->textColor = GetSysColor(COLOR_WINDOWTEXT);
    lv->listWidth = kDefaultColumnWidth;
    Views()[hwnd] = std::move(lv);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// WM_CREATE: the header control of the report view; -1 when it cannot be made.
LRESULT OnCreate(HWND hwnd, ListView& lv) {
  lv.MeasureFont();
  const DWORD headerStyle = WS_CHILD | ((lv.Style() & LVS_NOSORTHEADER) != 0 ? 0 : HDS_BUTTONS);
  lv.header = CreateWindowExA(0, WC_HEADERA, "", headerStyle, 0, 0, 0, 0, hwnd, nullptr,
                              HINSTANCE(GetWindowLongA(hwnd, GWL_HINSTANCE)), nullptr);
  if (!lv.alive || lv.header == nullptr) return -1;
  lv.Layout();
  return 0;
}

// WM_NCDESTROY: the image lists go with the control unless it shares them; each list once,
// though one may be set for several purposes.
void OnNcDestroy(HWND hwnd, ListView& lv) {
  lv.alive = false;
  if ((lv.Style() & LVS_SHAREIMAGELISTS) == 0) {
    for (int k = 0; k < 3; ++k) {
      HIMAGELIST list = lv.images[k];
      if (list == nullptr) continue;
      bool seen = false;
      for (int j = 0; j < k; ++j) seen |= lv.images[j] == list;
      if (!seen) ImageList_Destroy(list);
    }
  }
  Views().erase(hwnd);
}

// WM_SETFONT: the header takes the font too; the layout follows the new metrics.
void OnSetFont(ListView& lv, WPARAM wParam, LPARAM lParam) {
  lv.font = reinterpret_cast<HFONT>(wParam);
  lv.MeasureFont();
  if (lv.header != nullptr) SendMessageA(lv.header, WM_SETFONT, wParam, lParam);
  if (!lv.alive) return;
  lv.Layout();
  if (LOWORD(WPARAM(lParam)) != 0) lv.InvalidateAll();
}

void OnFocus(ListView& lv, bool gained) {
  lv.focused = gained;
  lv.InvalidateAll();
  NMHDR nm{};
  lv.Notify(gained ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
}

// WM_RBUTTONUP after a press on the control: NM_RCLICK, then the context menu request unless
// the parent answered the click itself.
LRESULT OnRightUp(HWND hwnd, ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!lv.rclickPending) return DefWindowProcA(hwnd, msg, wParam, lParam);
  lv.rclickPending = false;
  NMITEMACTIVATE nm{};
  LVHITTESTINFO ht{};
  ht.pt = lv.clickPoint;
  nm.iItem = lv.HitTest(&ht, true);
  nm.iSubItem = ht.iSubItem;
  nm.ptAction = lv.clickPoint;
  if (lv.Valid(nm.iItem)) nm.lParam = lv.items[size_t(nm.iItem)].param;
  if (lv.Notify(NM_RCLICK, &nm.hdr) != 0 || !lv.alive) return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The window's life, size, font, painting and focus.
LRESULT StateMessage(HWND hwnd, ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam,
                     bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd, lv);
    case WM_NCDESTROY:
      OnNcDestroy(hwnd, lv);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      lv.Layout();
      lv.InvalidateAll();
      return 0;
    case WM_STYLECHANGED:
      if (int(intptr_t(wParam)) == GWL_STYLE) {
        lv.Layout();
        lv.InvalidateAll();
      }
      return 0;
    case WM_SETFONT:
      OnSetFont(lv, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lv.font);
    case WM_SETREDRAW:
      lv.redraw = wParam != 0;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
      if (lv.bkColor != CLR_NONE) return 1;  // WM_PAINT fills what it paints
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT:
      lv.Paint();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocus(lv, msg == WM_SETFOCUS);
      return 0;
    case WM_ENABLE:
      lv.InvalidateAll();
      return 0;
  }
  *handled = false;
  return 0;
}

// Mouse, keys, scroll bars and the header's notifications.
LRESULT InputMessage(HWND hwnd, Handler& h, ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam,
                     bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      h.Press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam, msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_LBUTTONUP:
      h.Release();
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      h.RightPress(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_RBUTTONUP:
      return OnRightUp(hwnd, lv, msg, wParam, lParam);
    case WM_CAPTURECHANGED:
      lv.clickPending = false;
      return 0;
    case WM_KEYDOWN:
      h.Key(int(wParam));
      return 0;  // the toolkit's loop runs its post-dispatch step only after 0
    case WM_CHAR:
      return 0;
    case WM_VSCROLL:
      lv.Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      lv.Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      const int lines = Wheel_Lines(&lv.wheelCarry, GET_WHEEL_DELTA_WPARAM(wParam));
      if (lines != 0) lv.WheelScroll(lines);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr != nullptr && hdr->hwndFrom == lv.header && lv.header != nullptr) h.HeaderNotice(hdr);
      return 0;
    }
  }
  *handled = false;
  return 0;
}

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, msg, wParam, lParam);
  ListViewRef self = CtlListView_Find(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ListView& lv = *self;
  Handler h(lv);
  try {
    bool handled = false;
    LRESULT r = CtlListView_Message(lv, msg, wParam, lParam, &handled);
    if (handled) return r;
    r = StateMessage(hwnd, lv, msg, wParam, lParam, &handled);
    if (handled) return r;
    r = InputMessage(hwnd, h, lv, msg, wParam, lParam, &handled);
    if (handled) return r;
  } catch (const std::bad_alloc&) {
    return (msg == LVM_INSERTITEMA || msg == LVM_INSERTCOLUMNA) ? -1 : 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlListView_Register() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ListViewProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_LISTVIEWA;
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns

int Headless_ListViewRowsPainted(HWND hwnd) {
  wm_ns::ListViewRef lv = wm_ns::CtlListView_Find(hwnd);
  return lv == nullptr ? -1 : lv->rowsPainted;
}
