// ctl_header.cpp — the "SysHeader32" control: a row of column titles above a report list.
//
// Items have a text, a width, an alignment and a parameter; they are drawn as raised buttons
// side by side. With HDS_BUTTONS an item presses like a button and a click (press and release
// on the same item) is reported as HDN_ITEMCLICKA. Dragging the divider at an item's right edge
// changes its width live: HDN_BEGINTRACKA (the parent may refuse), HDN_TRACKA and a width change
// per move, HDN_ENDTRACKA at the release. Every width, text or format change — the user's or the
// program's — is reported as HDN_ITEMCHANGINGA (the parent may refuse) and HDN_ITEMCHANGEDA.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ctl_classes.h"
#include "font_dc.h"
#include "win32/gdi.h"
#include "win32/listview.h"
#include "win32/user.h"

namespace wm_ns {

namespace {

constexpr int kDividerGrip = 3;  // pixels either side of a divider that grab it
constexpr int kTextMargin = 6;   // pixels between an item's edge and its text

struct HdItem {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM param = 0;
};

class Header {
 public:
  explicit Header(HWND h) : hwnd(h) {}

  HWND hwnd;
  bool alive = true;
  std::vector<HdItem> items;
  HFONT font = nullptr;
  int fontHeight = 13;
  int pressed = -1;        // the item held down with HDS_BUTTONS
  bool pressedInside = false;
  int tracking = -1;       // the item whose divider is dragged
  int trackStartX = 0;
  int trackStartWidth = 0;

  int Count() const { return int(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  bool Buttons() const { return (GetWindowLongA(hwnd, GWL_STYLE) & HDS_BUTTONS) != 0; }
  int Height() const { return fontHeight + 6; }

  RECT ItemRect(int i) const {
    int x = 0;
    for (int k = 0; k < i; ++k) x += items[size_t(k)].width;
    RECT c{};
    GetClientRect(hwnd, &c);
    return RECT{x, 0, x + items[size_t(i)].width, c.bottom};
  }

  void MeasureFont() {
    FontDC dc(hwnd, font);
    TEXTMETRICA tm{};
    if (dc.Metrics(tm)) fontHeight = std::max(1, int(tm.tmHeight));
  }

  LRESULT Notify(UINT code, int item, HDITEMA* pitem) {
    NMHEADERA nm{};
    const int id = GetDlgCtrlID(hwnd);
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = code;
    nm.iItem = item;
    nm.iButton = 0;
    nm.pitem = pitem;
    return SendMessageA(GetParent(hwnd), WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
  }

  /// The divider under x: the item whose right edge is within the grip (the last such, so a
  /// column dragged to width 0 can be pulled open again); -1 when none.
  int DividerAt(int x) const {
    int found = -1;
    int right = 0;
    for (int k = 0; k < Count(); ++k) {
      right += items[size_t(k)].width;
      if (x >= right - kDividerGrip && x <= right + kDividerGrip) found = k;
    }
    return found;
  }
  int ItemAt(int x) const {
    int left = 0;
    for (int k = 0; k < Count(); ++k) {
      const int right = left + items[size_t(k)].width;
      if (x >= left && x < right) return k;
      left = right;
    }
    return -1;
  }

  BOOL SetItem(int i, const HDITEMA* in);
  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
  void Paint();
};

std::map<HWND, std::shared_ptr<Header>>& Headers() {
  static std::map<HWND, std::shared_ptr<Header>> headers;
  return headers;
}

std::string TextOf(LPCSTR text) {
  if (text == nullptr || reinterpret_cast<intptr_t>(text) == -1) return std::string();
  return std::string(text);
}

BOOL Header::SetItem(int i, const HDITEMA* in) {
  if (in == nullptr || !Valid(i)) return FALSE;
  HDITEMA change = *in;
  if (Notify(HDN_ITEMCHANGINGA, i, &change) != 0 || !alive || !Valid(i)) return FALSE;
  HdItem& it = items[size_t(i)];
  if ((in->mask & HDI_WIDTH) != 0) it.width = std::max(0, in->cxy);
  if ((in->mask & HDI_TEXT) != 0) it.text = TextOf(in->pszText);
  if ((in->mask & HDI_FORMAT) != 0) it.fmt = in->fmt;
  if ((in->mask & HDI_LPARAM) != 0) it.param = in->lParam;
  InvalidateRect(hwnd, nullptr, FALSE);
  change = *in;
  if ((in->mask & HDI_WIDTH) != 0) change.cxy = it.width;
  Notify(HDN_ITEMCHANGEDA, i, &change);
  return alive ? TRUE : FALSE;
}

LRESULT Header::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case HDM_GETITEMCOUNT:
      return Count();
    case HDM_INSERTITEMA: {
      const auto* in = reinterpret_cast<const HDITEMA*>(lParam);
      if (in == nullptr || index < 0) return -1;
      const int at = std::min(index, Count());
      HdItem it;
      if ((in->mask & HDI_WIDTH) != 0) it.width = std::max(0, in->cxy);
      if ((in->mask & HDI_TEXT) != 0) it.text = TextOf(in->pszText);
      if ((in->mask & HDI_FORMAT) != 0) it.fmt = in->fmt;
      if ((in->mask & HDI_LPARAM) != 0) it.param = in->lParam;
      items.insert(items.begin() + at, std::move(it));
      if (pressed >= at) pressed = -1;
      if (tracking >= at) tracking = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return at;
    }
    case HDM_DELETEITEM:
      if (!Valid(index)) return FALSE;
      items.erase(items.begin() + index);
      if (pressed >= index) pressed = -1;
      if (tracking >= index) tracking = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case HDM_GETITEMA: {
      auto* out = reinterpret_cast<HDITEMA*>(lParam);
      if (out == nullptr || !Valid(index)) return FALSE;
      const HdItem& it = items[size_t(index)];
      if ((out->mask & HDI_WIDTH) != 0) out->cxy = it.width;
      if ((out->mask & HDI_FORMAT) != 0) out->fmt = it.fmt;
      if ((out->mask & HDI_LPARAM) != 0) out->lParam = it.param;
      if ((out->mask & HDI_TEXT) != 0 && out->pszText != nullptr && out->cchTextMax > 0) {
        const size_t n = std::min(it.text.size(), size_t(out->cchTextMax - 1));
        std::memcpy(out->pszText, it.text.data(), n);
        out->pszText[n] = '\0';
      }
      return TRUE;
    }
    case HDM_SETITEMA:
      return SetItem(index, reinterpret_cast<const HDITEMA*>(lParam));
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (layout == nullptr || layout->prc == nullptr || layout->pwpos == nullptr) return FALSE;
      RECT* r = layout->prc;
      WINDOWPOS* wp = layout->pwpos;
      const int h = Height();
      *wp = WINDOWPOS{hwnd, nullptr, r->left, r->top, r->right - r->left, h, SWP_NOZORDER};
      r->top += h;
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      RECT c{};
      GetClientRect(hwnd, &c);
      info->iItem = -1;
      info->flags = 0;
      if (info->pt.x < 0) {
        info->flags = HHT_TOLEFT;
      } else if (info->pt.x >= c.right) {
        info->flags = HHT_TORIGHT;
      } else if (const int d = DividerAt(info->pt.x); d >= 0) {
        info->flags = HHT_ONDIVIDER;
        info->iItem = d;
      } else if (const int k = ItemAt(info->pt.x); k >= 0) {
        info->flags = HHT_ONHEADER;
        info->iItem = k;
      } else {
        info->flags = HHT_NOWHERE;
      }
      return info->iItem;
    }
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr || !Valid(index)) return FALSE;
      *r = ItemRect(index);
      return TRUE;
    }
  }
  *handled = false;
  return 0;
}

void Header::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT c{};
  GetClientRect(hwnd, &c);
  auto brush = [](int index) { return reinterpret_cast<HBRUSH>(uintptr_t(index + 1)); };
  FillRect(dc, &ps.rcPaint, brush(COLOR_BTNFACE));
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int x = 0;
  for (int k = 0; k < Count() && x < ps.rcPaint.right; ++k) {
    const HdItem& it = items[size_t(k)];
    RECT r{x, 0, x + it.width, c.bottom};
    x = r.right;
    if (r.right <= ps.rcPaint.left || it.width == 0) continue;
    const bool down = k == pressed && pressedInside;
    // A raised edge: light above and left, shadow below and right; pressed, the other way.
    const int light = down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    const int dark = down ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
    RECT e{r.left, r.top, r.right, r.top + 1};
    FillRect(dc, &e, brush(light));
    e = RECT{r.left, r.top, r.left + 1, r.bottom};
    FillRect(dc, &e, brush(light));
    e = RECT{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &e, brush(dark));
    e = RECT{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &e, brush(dark));
    RECT t{r.left + kTextMargin, r.top + 1, r.right - kTextMargin, r.bottom - 1};
    if (down) OffsetRect(&t, 1, 1);
    if (t.right > t.left) {
      UINT align = DT_LEFT;
      if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
      if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
      DrawTextA(dc, it.text.c_str(), int(it.text.size()), &t,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
    }
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// WM_SETCURSOR: the sizing arrows over a divider and while one is dragged.
LRESULT OnSetCursor(HWND hwnd, Header& hd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  if (LOWORD(WPARAM(lParam)) == HTCLIENT && (hd.tracking >= 0 || hd.DividerAt(p.x) >= 0)) {
    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A press on a divider starts dragging it (unless the parent refuses HDN_BEGINTRACKA); a press
// on an item of a button header pushes it in.
void OnLeftDown(HWND hwnd, Header& hd, int x) {
  const int d = hd.DividerAt(x);
  if (d >= 0) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = hd.items[size_t(d)].width;
    if (hd.Notify(HDN_BEGINTRACKA, d, &item) != 0 || !hd.alive || !hd.Valid(d)) return;
    hd.tracking = d;
    hd.trackStartX = x;
    hd.trackStartWidth = hd.items[size_t(d)].width;
    SetCapture(hwnd);
    return;
  }
  const int k = hd.ItemAt(x);
  if (k >= 0 && hd.Buttons()) {
    hd.pressed = k;
    hd.pressedInside = true;
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

// A dragged divider follows the pointer (HDN_TRACKA first); a pushed item shows whether the
// pointer is still on it.
void OnMouseMove(HWND hwnd, Header& hd, int x, int y) {
  if (hd.tracking >= 0 && hd.Valid(hd.tracking)) {
    const int d = hd.tracking;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = std::max(0, hd.trackStartWidth + x - hd.trackStartX);
    if (item.cxy == hd.items[size_t(d)].width) return;
    hd.Notify(HDN_TRACKA, d, &item);
    if (!hd.alive || !hd.Valid(d) || hd.tracking != d) return;
    hd.SetItem(d, &item);
  } else if (hd.pressed >= 0) {
    const bool inside = hd.ItemAt(x) == hd.pressed && y >= 0 && y < hd.Height();
    if (inside != hd.pressedInside) {
      hd.pressedInside = inside;
      InvalidateRect(hwnd, nullptr, FALSE);
    }
  }
}

// The end of a drag (HDN_ENDTRACKA) or of a push (HDN_ITEMCLICKA when released on the item).
void OnLeftUp(HWND hwnd, Header& hd, int x) {
  if (hd.tracking >= 0) {
    const int d = hd.tracking;
    hd.tracking = -1;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (hd.alive && hd.Valid(d)) {
      HDITEMA item{};
      item.mask = HDI_WIDTH;
      item.cxy = hd.items[size_t(d)].width;
      hd.Notify(HDN_ENDTRACKA, d, &item);
    }
  } else if (hd.pressed >= 0) {
    const int k = hd.pressed;
    const bool inside = hd.pressedInside && hd.ItemAt(x) == k;
    hd.pressed = -1;
    hd.pressedInside = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!hd.alive) return;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (inside && hd.Valid(k)) hd.Notify(HDN_ITEMCLICKA, k, nullptr);
  }
}

LRESULT HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    try {
      Headers()[hwnd] = std::make_shared<Header>(hwnd);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  auto it = Headers().find(hwnd);
  if (it == Headers().end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
  std::shared_ptr<Header> self = it->second;
  Header& hd = *self;
  try {
    bool handled = false;
    const LRESULT r = hd.Message(msg, wParam, lParam, &handled);
    if (handled) return r;
  } catch (const std::bad_alloc&) {
    return msg == HDM_INSERTITEMA ? -1 : 0;
  }
  const int x = GET_X_LPARAM(lParam);
  switch (msg) {
    case WM_CREATE:
      hd.MeasureFont();
      return 0;
    case WM_NCDESTROY:
      hd.alive = false;
      Headers().erase(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
      hd.font = reinterpret_cast<HFONT>(wParam);
      hd.MeasureFont();
      if (LOWORD(WPARAM(lParam)) != 0) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(hd.font);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      hd.Paint();
      return 0;
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETCURSOR:
      return OnSetCursor(hwnd, hd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLeftDown(hwnd, hd, x);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, hd, x, GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLeftUp(hwnd, hd, x);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) {
        if (hd.pressed >= 0) InvalidateRect(hwnd, nullptr, FALSE);
        hd.pressed = -1;
        hd.pressedInside = false;
        hd.tracking = -1;
      }
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlHeader_Register() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = HeaderProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_HEADERA;
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns
