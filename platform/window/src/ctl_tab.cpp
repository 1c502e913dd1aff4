// ctl_tab.cpp — the tab control "SysTabControl32": one row of tabs over a framed display area.
//
// A tab control keeps its tabs (text, image index, the program's value), the current tab, the
// image list and the font in a C++ object reached from the window's handle; the window's user
// data stays the program's (the toolkit keeps its gadget there and subclasses the window).
// Messages change the state and invalidate; WM_PAINT draws from the state only. The tab row's
// geometry is worked out from the font and the image list whenever it is needed, so a new font
// or image list takes effect at once.
//
// Geometry, in client coordinates, for a control of width W and height H (tabs at the top; with
// TCS_BOTTOM the same upside down): the row is kRaise + pad + max(text height, image height) +
// pad high. Tab i starts at x = kRaise + the widths of the tabs before it and spans kRaise..row
// height vertically; the current tab is drawn kRaise pixels larger to the left, right and top
// and over the panel's edge, which starts at the row's height. The display area is the panel
// less kInset pixels on every side.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ctl_classes.h"
#include "font_dc.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns {

namespace {

constexpr int kPadX = 6;     // between a tab's edge and its content
constexpr int kPadY = 3;     // above and below a tab's content
constexpr int kGap = 3;      // between a tab's image and its text
constexpr int kRaise = 2;    // how much larger the current tab is drawn
constexpr int kEdge = 2;     // the panel's 3-D edge
constexpr int kInset = 4;    // the panel's edge and margin around the display area
constexpr int kDefaultLine = 13;

struct Tab {
  std::string text;
  int image = -1;
  LPARAM param = 0;
};

class TabControl {
 public:
  explicit TabControl(HWND h) : hwnd(h) {}

  HWND hwnd;
  bool alive = true;
  std::vector<Tab> tabs;
  int current = -1;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;

  DWORD Style() const { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
  bool Bottom() const { return (Style() & TCS_BOTTOM) != 0; }
  int Count() const { return int(tabs.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  void Invalidate() { InvalidateRect(hwnd, nullptr, FALSE); }

  bool HasImage(const Tab& t) const {
    return images != nullptr && t.image >= 0 && t.image < ImageList_GetImageCount(images);
  }
  SIZE ImageSize() const {
    int cx = 0, cy = 0;
    if (images == nullptr || !ImageList_GetIconSize(images, &cx, &cy)) return SIZE{0, 0};
    return SIZE{cx, cy};
  }

  /// The line height of the font and the widths of the tabs' texts.
  struct Metrics {
    int line = kDefaultLine;
    std::vector<int> textWidths;
  };
  Metrics Measure() const {
    Metrics m;
    m.textWidths.assign(tabs.size(), 0);
    FontDC dc(hwnd, font);
    if (dc.get() == nullptr) return m;
    TEXTMETRICA tm{};
    if (dc.Metrics(tm)) m.line = tm.tmHeight;
    for (size_t i = 0; i < tabs.size(); ++i) {
      SIZE size{0, 0};
      const std::string& text = tabs[i].text;
      if (!text.empty() && GetTextExtentPointA(dc.get(), text.data(), int(text.size()), &size)) {
        m.textWidths[i] = size.cx;
      }
    }
    return m;
  }

  int RowHeight(const Metrics& m) const {
    return kRaise + 2 * kPadY + std::max(m.line, int(ImageSize().cy));
  }
  int RowHeight() const {
    // Only the line height matters here; the texts need not be measured.
    Metrics m;
    FontDC dc(hwnd, font);
    TEXTMETRICA tm{};
    if (dc.Metrics(tm)) m.line = tm.tmHeight;
    return RowHeight(m);
  }

  /// The rectangles of every tab (not enlarged), in client coordinates.
  std::vector<RECT> Layout(const Metrics& m) const {
    std::vector<RECT> rects;
    RECT client{};
    GetClientRect(hwnd, &client);
    const int row = RowHeight(m);
    const int top = Bottom() ? client.bottom - row : kRaise;
    const int bottom = Bottom() ? client.bottom - kRaise : row;
    const int imageWidth = ImageSize().cx;
    int x = kRaise;
    for (size_t i = 0; i < tabs.size(); ++i) {
      const bool image = HasImage(tabs[i]);
      const int textWidth = m.textWidths[i];
      int width = 2 * kPadX + textWidth + (image ? imageWidth : 0);
      if (image && textWidth > 0) width += kGap;
      rects.push_back(RECT{x, top, x + width, bottom});
      x += width;
    }
    return rects;
  }

  /// The current tab's rectangle as drawn: larger to the sides and outwards, and over the panel's
  /// two-pixel edge so that it joins the panel.
  RECT Raised(RECT r) const {
    r.left -= kRaise;
    r.right += kRaise;
    if (Bottom()) {
      r.top -= kEdge;
      r.bottom += kRaise;
    } else {
      r.top -= kRaise;
      r.bottom += kEdge;
    }
    return r;
  }

  void Adjust(BOOL larger, RECT* r) const {
    const int row = RowHeight();
    const int sign = larger ? -1 : 1;
    r->left += sign * kInset;
    r->right -= sign * kInset;
    r->top += sign * (Bottom() ? kInset : row + kInset);
    r->bottom -= sign * (Bottom() ? row + kInset : kInset);
  }

  void Notify(UINT code) {
    NMHDR nm{hwnd, UINT_PTR(GetDlgCtrlID(hwnd)), code};
    lastNotifyResult_ = SendMessageA(GetParent(hwnd), WM_NOTIFY, WPARAM(nm.idFrom),
                                     reinterpret_cast<LPARAM>(&nm));
  }
  LRESULT LastNotifyResult() const { return lastNotifyResult_; }

  void Click(int x, int y);
  void Paint();
  void PaintTab(HDC dc, int i, const RECT& r, const Metrics& m, bool enabled);
  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

 private:
  LRESULT lastNotifyResult_ = 0;
};

using TabRef = std::shared_ptr<TabControl>;

// The tab controls by window. A handle is never reused, so a stale entry cannot name another
// control; entries go at WM_NCDESTROY.
std::map<HWND, TabRef>& Tabs() {
  static std::map<HWND, TabRef> tabs;
  return tabs;
}

TabRef Find(HWND hwnd) {
  auto it = Tabs().find(hwnd);
  return it == Tabs().end() ? nullptr : it->second;
}

void TabControl::Click(int x, int y) {
  const std::vector<RECT> rects = Layout(Measure());
  int hit = -1;
  for (size_t i = 0; i < rects.size(); ++i) {
    if (PtInRect(&rects[i], POINT{x, y})) hit = int(i);
  }
  if (hit < 0 || hit == current) return;
  Notify(TCN_SELCHANGING);
  if (!alive || LastNotifyResult() != 0) return;
  // The parent may have changed the tabs while it was asked.
  if (!Valid(hit) || hit == current) return;
  current = hit;
  Invalidate();
  Notify(TCN_SELCHANGE);
}

// One tab's outline in the classic look: light on the left and along the outer edge (dark there
// for tabs at the bottom, lit from above), shadowed on the right, open towards the panel.
void DrawOutline(HDC dc, RECT r, bool bottom) {
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  // Rows are counted from the outer edge (outer) towards the panel (inner, the last row).
  const int outer = bottom ? r.bottom - 1 : r.top;
  const int inner = bottom ? r.top : r.bottom - 1;
  const int step = bottom ? -1 : 1;
  struct Line {
    HPEN pen;
    int x0, y0, x1, y1;  // LineTo leaves out x1, y1
  };
  const Line lines[] = {
      {light, r.left, inner, r.left, outer + step},                          // left side
      {light, r.left + 1, outer + step, r.left + 2, outer + step},           // rounded corner
      {bottom ? dark : light, r.left + 2, outer, r.right - 2, outer},        // outer edge
      {dark, r.right - 2, outer + step, r.right - 1, outer + step},          // rounded corner
      {dark, r.right - 1, outer + 2 * step, r.right - 1, inner + step},      // right side
      {shadow, r.right - 2, outer + 2 * step, r.right - 2, inner + step},    // its inner shadow
  };
  HGDIOBJ old = SelectObject(dc, light);
  for (const Line& l : lines) {
    SelectObject(dc, l.pen);
    MoveToEx(dc, l.x0, l.y0, nullptr);
    LineTo(dc, l.x1, l.y1);
  }
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
  DeleteObject(shadow);
}

// The panel's raised 3-D frame: two lines, light on the left and top, dark on the right and
// bottom.
void DrawPanel(HDC dc, const RECT& p) {
  struct Line {
    int colour;
    int x0, y0, x1, y1;
  };
  const Line lines[] = {
      {COLOR_BTNHIGHLIGHT, p.left, p.bottom - 1, p.left, p.top},
      {COLOR_BTNHIGHLIGHT, p.left, p.top, p.right - 1, p.top},
      {COLOR_3DDKSHADOW, p.right - 1, p.top, p.right - 1, p.bottom - 1},
      {COLOR_3DDKSHADOW, p.left, p.bottom - 1, p.right, p.bottom - 1},
      {COLOR_3DLIGHT, p.left + 1, p.bottom - 2, p.left + 1, p.top + 1},
      {COLOR_3DLIGHT, p.left + 1, p.top + 1, p.right - 2, p.top + 1},
      {COLOR_BTNSHADOW, p.right - 2, p.top + 1, p.right - 2, p.bottom - 2},
      {COLOR_BTNSHADOW, p.left + 1, p.bottom - 2, p.right - 1, p.bottom - 2},
  };
  for (const Line& l : lines) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(l.colour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, l.x0, l.y0, nullptr);
    LineTo(dc, l.x1, l.y1);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void TabControl::PaintTab(HDC dc, int i, const RECT& r, const Metrics& m, bool enabled) {
  const bool selected = i == current;
  const RECT shape = selected ? Raised(r) : r;
  HBRUSH face = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  FillRect(dc, &shape, face);
  DrawOutline(dc, shape, Bottom());
  const Tab& t = tabs[size_t(i)];
  int x = r.left + kPadX;
  if (HasImage(t)) {
    const SIZE image = ImageSize();
    ImageList_Draw(images, t.image, dc, x, r.top + (r.bottom - r.top - image.cy) / 2,
                   ILD_TRANSPARENT);
    x += image.cx + (t.text.empty() ? 0 : kGap);
  }
  if (!t.text.empty()) {
    RECT text{x, r.top, x + m.textWidths[size_t(i)], r.bottom};
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, t.text.data(), int(t.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  }
}

void TabControl::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  const Metrics m = Measure();
  const std::vector<RECT> rects = Layout(m);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
  const int row = RowHeight(m);
  RECT panel = client;
  if (Bottom()) {
    panel.bottom -= row;
  } else {
    panel.top += row;
  }
  DrawPanel(dc, panel);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  RECT clip{};
  for (int i = 0; i < Count(); ++i) {
    if (i == current) continue;
    if (IntersectRect(&clip, &rects[size_t(i)], &ps.rcPaint)) PaintTab(dc, i, rects[size_t(i)], m, enabled);
  }
  // The current tab last: it overlaps its neighbours and the panel's edge.
  if (Valid(current)) {
    const RECT raised = Raised(rects[size_t(current)]);
    if (IntersectRect(&clip, &raised, &ps.rcPaint)) PaintTab(dc, current, rects[size_t(current)], m, enabled);
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// Copies the fields of item that its mask names into tab.
void Apply(const TCITEMA& item, Tab* tab) {
  if ((item.mask & TCIF_TEXT) != 0) tab->text = item.pszText != nullptr ? item.pszText : "";
  if ((item.mask & TCIF_IMAGE) != 0) tab->image = item.iImage;
  if ((item.mask & TCIF_PARAM) != 0) tab->param = item.lParam;
}

LRESULT TabControl::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(images);
    case TCM_SETIMAGELIST: {
      HIMAGELIST previous = images;
      images = reinterpret_cast<HIMAGELIST>(lParam);
      Invalidate();
      return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETITEMCOUNT:
      return Count();
    case TCM_GETITEMA: {
      auto* item = reinterpret_cast<TCITEMA*>(lParam);
      if (item == nullptr || !Valid(index)) return FALSE;
      const Tab& t = tabs[size_t(index)];
      if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
        const size_t n = std::min(t.text.size(), size_t(item->cchTextMax - 1));
        std::memcpy(item->pszText, t.text.data(), n);
        item->pszText[n] = '\0';
      }
      if ((item->mask & TCIF_IMAGE) != 0) item->iImage = t.image;
      if ((item->mask & TCIF_PARAM) != 0) item->lParam = t.param;
      return TRUE;
    }
    case TCM_SETITEMA: {
      const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
      if (item == nullptr || !Valid(index)) return FALSE;
      Apply(*item, &tabs[size_t(index)]);
      Invalidate();
      return TRUE;
    }
    case TCM_INSERTITEMA: {
      const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
      if (item == nullptr || index < 0) return -1;
      const int at = std::min(index, Count());
      Tab tab;
      Apply(*item, &tab);
      tabs.insert(tabs.begin() + at, std::move(tab));
      if (current >= at) ++current;
      if (Count() == 1) current = 0;
      Invalidate();
      return at;
    }
    case TCM_DELETEITEM:
      if (!Valid(index)) return FALSE;
      tabs.erase(tabs.begin() + index);
      if (current == index) {
        current = -1;
      } else if (current > index) {
        --current;
      }
      Invalidate();
      return TRUE;
    case TCM_DELETEALLITEMS:
      tabs.clear();
      current = -1;
      Invalidate();
      return TRUE;
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr || !Valid(index)) return FALSE;
      *r = Layout(Measure())[size_t(index)];
      return TRUE;
    }
    case TCM_GETCURSEL:
      return current;
    case TCM_SETCURSEL: {
      if (!Valid(index)) return -1;
      const int previous = current;
      if (index != current) {
        current = index;
        Invalidate();
      }
      return previous;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r != nullptr) Adjust(BOOL(wParam != 0), r);
      return 0;
    }
  }
  *handled = false;
  return 0;
}

LRESULT TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    try {
      Tabs()[hwnd] = std::make_shared<TabControl>(hwnd);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  TabRef self = Find(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  TabControl& tab = *self;
  try {
    bool handled = false;
    const LRESULT r = tab.Message(msg, wParam, lParam, &handled);
    if (handled) return r;
  } catch (const std::bad_alloc&) {
    // Only inserting can run out of memory; it answers failure and changes nothing.
    return msg == TCM_INSERTITEMA ? -1 : FALSE;
  }
  switch (msg) {
    case WM_NCDESTROY:
      tab.alive = false;
      Tabs().erase(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
      tab.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(WPARAM(lParam)) != 0) tab.Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(tab.font);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_PAINT:
      tab.Paint();
      return 0;
    case WM_ENABLE:
      tab.Invalidate();
      return 0;
    case WM_LBUTTONDOWN:
      tab.Click(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlTab_Register() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TabProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_TABCONTROLA;
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns
