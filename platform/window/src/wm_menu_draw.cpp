// wm_menu_draw.cpp — layout and painting of menu bars and popup menus.
//
// The look is the classic one: menu-grey entries, the selected entry in the highlight colours,
// greyed entries in the grey-text colour, a raised 3-D border around a popup, an etched line for
// a separator, a check mark at the left and an arrow at the right of a submenu entry. Labels are
// drawn with DrawTextA, so '&' underlines the mnemonic exactly as measured; the part after a TAB
// (the key name) is right-aligned. Owner-drawn entries are measured and drawn by their owner.
// Painting reads the menus and the selection only; it never changes them.
#include "wm_menu.h"

#include <algorithm>
#include <string_view>

#include "font_dc.h"
#include "gdi_surface.h"
#include "win32/gdi.h"

namespace wm_ns {

namespace {

constexpr int kBarPad = 7;          // space left and right of a bar entry's label
constexpr int kBorder = 3;          // a popup's raised frame
constexpr int kSeparatorHeight = 8;
constexpr int kCheckColumn = 19;    // check mark column at the left of a popup entry
constexpr int kArrowColumn = 14;    // submenu arrow column at the right
constexpr int kKeyGap = 16;         // between a label and its key name

HBRUSH SysBrush(int colour) { return reinterpret_cast<HBRUSH>(uintptr_t(colour + 1)); }

void Fill(HDC dc, int left, int top, int right, int bottom, int colour) {
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, SysBrush(colour));
}

// The label before the TAB and the key name after it.
std::string_view LabelPart(const std::string& text) {
  size_t tab = text.find('\t');
  return std::string_view(text).substr(0, tab);
}

std::string_view KeyPart(const std::string& text) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) return {};
  return std::string_view(text).substr(tab + 1);
}

// The label as shown: "&&" is one '&', a single '&' disappears.
std::string Shown(std::string_view label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    else if (label[i] == '&') continue;
    out.push_back(label[i]);
  }
  return out;
}

int Width(HDC dc, std::string_view text) {
  SIZE s{0, 0};
  if (!text.empty()) GetTextExtentPointA(dc, text.data(), int(text.size()), &s);
  return int(s.cx);
}

// Asks the owner for an owner-drawn entry's size; 0 x 0 when it does not answer.
SIZE Measure(HWND owner, const MenuItem& item) {
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
  SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  return SIZE{LONG(mis.itemWidth), LONG(mis.itemHeight)};
}

UINT OwnerState(const MenuItem& item, bool selected) {
  UINT state = 0;
  if (selected) state |= ODS_SELECTED;
  if ((item.flags & MF_GRAYED) != 0) state |= ODS_GRAYED;
  if ((item.flags & MF_DISABLED) != 0) state |= ODS_DISABLED;
  if ((item.flags & MF_CHECKED) != 0) state |= ODS_CHECKED;
  return state;
}

void OwnerDraw(HWND owner, HMENU menu, const MenuItem& item, bool selected, HDC dc,
               const RECT& r) {
  DRAWITEMSTRUCT dis{ODT_MENU, 0, item.id, ODA_DRAWENTIRE, OwnerState(item, selected),
                     reinterpret_cast<HWND>(menu), dc, r, item.data};
  SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

int TextColour(const MenuItem& item, bool selected) {
  if ((item.flags & (MF_GRAYED | MF_DISABLED)) != 0) return COLOR_GRAYTEXT;
  return selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

void DrawLabel(HDC dc, std::string_view text, RECT r, UINT align, int colour) {
  if (text.empty()) return;
  SetTextColor(dc, GetSysColor(colour));
  DrawTextA(dc, text.data(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | align);
}

// A tick in a 7 x 7 cell, two pixels thick.
void DrawCheck(HDC dc, int x, int y, int colour) {
  static constexpr int kRows[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) Fill(dc, x + i, y + kRows[i] + 1, x + i + 1, y + kRows[i] + 3, colour);
}

// A solid triangle pointing right, 4 wide and 7 high.
void DrawArrow(HDC dc, int x, int yMiddle, int colour) {
  for (int i = 0; i < 4; ++i) Fill(dc, x + i, yMiddle - 3 + i, x + i + 1, yMiddle + 4 - i, colour);
}

}  // namespace

bool Menu_Separator(const MenuItem& item) {
  return (item.flags & MF_SEPARATOR) != 0 && (item.flags & MF_OWNERDRAW) == 0;
}

bool Menu_Selectable(const MenuItem& item) {
  return !Menu_Separator(item) && (item.flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

RECT Menu_BarBand(const Window& w) {
  if (w.menu == nullptr || (w.style & WS_CHILD) != 0) return RECT{0, 0, 0, 0};
  RECT in = Wm_FrameInsets(w.style, w.exStyle, true);
  int edge = in.left;
  if ((w.exStyle & WS_EX_CLIENTEDGE) != 0) edge -= GetSystemMetrics(SM_CXEDGE);
  // The band lies between the caption and the client edge.
  int bottom = in.top - (in.left - edge);
  int width = w.rect.right - w.rect.left;
  RECT band{edge, bottom - GetSystemMetrics(SM_CYMENU), width - edge, bottom};
  if (band.right < band.left) band.right = band.left;
  return band;
}

std::vector<RECT> Menu_LayoutBar(const WindowRef& w) {
  std::vector<RECT> out;
  Menu* menu = Menu_Lookup(w->menu);
  RECT band = Menu_BarBand(*w);
  if (menu == nullptr || IsRectEmpty(&band)) return out;
  FontDC screen(nullptr, nullptr);
  HDC dc = screen.get();
  int x = band.left;
  HWND hwnd = w->handle;
  // Measuring sends messages; the menu may change meanwhile, so it is looked up per entry.
  for (size_t i = 0;; ++i) {
    menu = Menu_Lookup(w->alive ? w->menu : nullptr);
    if (menu == nullptr || i >= menu->items.size()) break;
    MenuItem item = menu->items[i];
    int width = kBarPad;
    if ((item.flags & MF_OWNERDRAW) != 0) {
      width = int(Measure(hwnd, item).cx);
    } else if (!Menu_Separator(item)) {
      width = Width(dc, Shown(LabelPart(item.text))) + 2 * kBarPad;
    }
    out.push_back(RECT{x, band.top, x + width, band.bottom});
    x += width;
  }
  return out;
}

void Menu_PaintBar(const WindowRef& w, HDC dc, int highlighted) {
  RECT band = Menu_BarBand(*w);
  if (IsRectEmpty(&band) || dc == nullptr) return;
  std::vector<RECT> rects = Menu_LayoutBar(w);
  FillRect(dc, &band, SysBrush(COLOR_MENU));
  Menu* menu = Menu_Lookup(w->menu);
  if (menu == nullptr) return;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  std::vector<MenuItem> items = menu->items;
  HMENU handle = menu->handle;
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    const MenuItem& item = items[i];
    RECT r = rects[i];
    IntersectRect(&r, &r, &band);  // entries beyond the window's width are cut off
    bool selected = int(i) == highlighted;
    if ((item.flags & MF_OWNERDRAW) != 0) {
      OwnerDraw(w->handle, handle, item, selected, dc, r);
      if (!w->alive) break;
      continue;
    }
    if (Menu_Separator(item)) continue;
    if (selected) FillRect(dc, &r, SysBrush(COLOR_HIGHLIGHT));
    DrawLabel(dc, LabelPart(item.text), r, DT_CENTER, TextColour(item, selected));
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

void Menu_RedrawBar(const WindowRef& w) {
  if (w == nullptr || !w->alive || w->surface == nullptr || !Wm_IsTopLevel(*w)) return;
  RECT band = Menu_BarBand(*w);
  if (IsRectEmpty(&band)) return;
  HRGN clip = CreateRectRgnIndirect(&band);
  HDC dc = Gdi_CreateSurfaceDC(w->surface, POINT{0, 0}, clip);
  if (clip != nullptr) DeleteObject(clip);
  if (dc == nullptr) return;
  Menu_PaintBar(w, dc, Menu_BarHighlight(w->handle));
  Gdi_ReleaseSurfaceDC(dc);
  if (w->alive && Wm_Backend() != nullptr) Wm_Backend()->Present(w->handle);
}

PopupLayout Menu_LayoutPopup(const Menu& source, HWND owner) {
  // A copy: measuring sends messages, and the owner may change the menu meanwhile.
  Menu menu = source;
  PopupLayout layout;
  FontDC screen(nullptr, nullptr);
  HDC dc = screen.get();
  TEXTMETRICA tm{};
  screen.Metrics(tm);
  int rowHeight = std::max(GetSystemMetrics(SM_CYMENU), int(tm.tmHeight) + 4);
  int labelWidth = 0;
  int keyWidth = 0;
  int ownerWidth = 0;
  std::vector<int> heights;
  for (const MenuItem& item : menu.items) {
    int height = rowHeight;
    if ((item.flags & MF_OWNERDRAW) != 0) {
      SIZE s = Measure(owner, item);
      ownerWidth = std::max(ownerWidth, int(s.cx));
      if (s.cy > 0) height = int(s.cy);
    } else if (Menu_Separator(item)) {
      height = kSeparatorHeight;
    } else {
      labelWidth = std::max(labelWidth, Width(dc, Shown(LabelPart(item.text))));
      keyWidth = std::max(keyWidth, Width(dc, KeyPart(item.text)));
    }
    heights.push_back(height);
  }
  // The arrow column is always kept, so a menu is as wide whether or not it holds a submenu.
  int inner = kCheckColumn + labelWidth + (keyWidth > 0 ? kKeyGap + keyWidth : 0) + kArrowColumn;
  inner = std::max(inner, ownerWidth);
  int y = kBorder;
  for (int h : heights) {
    layout.items.push_back(RECT{kBorder, y, kBorder + inner, y + h});
    y += h;
  }
  layout.size = SIZE{inner + 2 * kBorder, y + kBorder};
  return layout;
}

void Menu_PaintPopup(const Menu& source, const PopupLayout& layout, int selected, HWND owner,
                     HDC dc) {
  if (dc == nullptr) return;
  Menu menu = source;
  int w = int(layout.size.cx);
  int h = int(layout.size.cy);
  Fill(dc, 0, 0, w, h, COLOR_MENU);
  // The raised frame: light outside top-left, white inside it; grey inside bottom-right, black
  // outside it.
  Fill(dc, 0, 0, w, 1, COLOR_3DLIGHT);
  Fill(dc, 0, 0, 1, h, COLOR_3DLIGHT);
  Fill(dc, 1, 1, w - 1, 2, COLOR_BTNHIGHLIGHT);
  Fill(dc, 1, 1, 2, h - 1, COLOR_BTNHIGHLIGHT);
  Fill(dc, 1, h - 2, w - 1, h - 1, COLOR_BTNSHADOW);
  Fill(dc, w - 2, 1, w - 1, h - 1, COLOR_BTNSHADOW);
  Fill(dc, 0, h - 1, w, h, COLOR_3DDKSHADOW);
  Fill(dc, w - 1, 0, w, h, COLOR_3DDKSHADOW);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const RECT& r = layout.items[i];
    bool isSelected = int(i) == selected;
    if ((item.flags & MF_OWNERDRAW) != 0) {
      OwnerDraw(owner, menu.handle, item, isSelected, dc, r);
      continue;
    }
    if (Menu_Separator(item)) {
      int mid = (r.top + r.bottom) / 2 - 1;
      Fill(dc, r.left + 1, mid, r.right - 1, mid + 1, COLOR_BTNSHADOW);
      Fill(dc, r.left + 1, mid + 1, r.right - 1, mid + 2, COLOR_BTNHIGHLIGHT);
      continue;
    }
    if (isSelected) FillRect(dc, &r, SysBrush(COLOR_HIGHLIGHT));
    int colour = TextColour(item, isSelected);
    if ((item.flags & MF_CHECKED) != 0) {
      DrawCheck(dc, r.left + (kCheckColumn - 7) / 2, (r.top + r.bottom) / 2 - 4, colour);
    }
    RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    DrawLabel(dc, LabelPart(item.text), text, DT_LEFT, colour);
    std::string_view key = KeyPart(item.text);
    if (!key.empty()) {
      SetTextColor(dc, GetSysColor(colour));
      DrawTextA(dc, key.data(), int(key.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    if ((item.flags & MF_POPUP) != 0) {
      DrawArrow(dc, r.right - kArrowColumn + 5, (r.top + r.bottom) / 2, colour);
    }
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

}  // namespace wm_ns
