// ctl_treeview_view.cpp — the tree view's rows on the screen and the user's input on them.
//
// Painting draws only the rows inside the update rectangle: the dotted lines of the hierarchy,
// the plus/minus buttons, images and labels. Mouse, keys and scroll bars become the tree's own
// operations (select, expand, scroll); each may notify the parent, so every handler checks that
// the window still lives before it goes on.
#include "ctl_treeview.h"

#include <algorithm>
#include <cstdint>

namespace wm_ns::treeview_ns {

namespace {

HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(uintptr_t(index + 1)); }

void Pixel(HDC dc, int x, int y, HBRUSH brush) {
  RECT r{x, y, x + 1, y + 1};
  FillRect(dc, &r, brush);
}

// Dotted lines: every other pixel, chosen by the parity of x + y so that lines meeting at a
// corner stay in step. Rows have an even height, so scrolling by rows keeps the pattern.
void DottedVLine(HDC dc, int x, int y0, int y1, HBRUSH brush) {
  for (int y = y0; y < y1; ++y) {
    if (((x + y) & 1) == 0) Pixel(dc, x, y, brush);
  }
}
void DottedHLine(HDC dc, int x0, int x1, int y, HBRUSH brush) {
  for (int x = x0; x < x1; ++x) {
    if (((x + y) & 1) == 0) Pixel(dc, x, y, brush);
  }
}

}  // namespace

void Tree::PaintRow(HDC dc, Item* it, int y, const RECT& client) {
  const DWORD style = Style();
  const int x0 = X0(it);
  const int mid = y + itemHeight / 2;
  const bool column = HasColumn(it);
  const int cx = ColumnCentre(it);
  if ((style & TVS_HASLINES) != 0) {
    const HBRUSH line = SysBrush(COLOR_BTNSHADOW);
    // The columns of the parents whose lists go on below this row.
    for (const Item* a = it->parent; a != nullptr && a != &root; a = a->parent) {
      if (!HasColumn(a)) continue;
      if (a->index + 1 < a->parent->children.size()) {
        DottedVLine(dc, ColumnCentre(a), y, y + itemHeight, line);
      }
    }
    if (column) {
      const bool above = it->depth > 0 || it->index > 0;
      const bool below = it->index + 1 < it->parent->children.size();
      if (above) DottedVLine(dc, cx, y, mid + 1, line);
      if (below) DottedVLine(dc, cx, mid, y + itemHeight, line);
      DottedHLine(dc, cx, x0, mid, line);
    }
  }
  if ((style & TVS_HASBUTTONS) != 0 && column && !it->children.empty()) {
    RECT box{cx - kButtonHalf, mid - kButtonHalf, cx + kButtonHalf + 1, mid + kButtonHalf + 1};
    FillRect(dc, &box, SysBrush(COLOR_BTNSHADOW));
    RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillRect(dc, &inside, SysBrush(COLOR_WINDOW));
    RECT minus{cx - kSignHalf, mid, cx + kSignHalf + 1, mid + 1};
    FillRect(dc, &minus, SysBrush(COLOR_WINDOWTEXT));
    if (!Expanded(it)) {
      RECT plus{cx, mid - kSignHalf, cx + 1, mid + kSignHalf + 1};
      FillRect(dc, &plus, SysBrush(COLOR_WINDOWTEXT));
    }
  }
  const bool selected = it == caret;
  const int iw = ImageWidth();
  if (iw > 0) {
    ImageList_Draw(images, selected ? it->selectedImage : it->image, dc, x0,
                   y + (itemHeight - ImageHeight()) / 2, ILD_TRANSPARENT);
  }
  RECT label = LabelRect(it, y);
  if (label.left >= client.right) return;
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  int textColor = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
  if (selected && focused && enabled) {
    FillRect(dc, &label, SysBrush(COLOR_HIGHLIGHT));
    textColor = COLOR_HIGHLIGHTTEXT;
  } else if (selected && (style & TVS_SHOWSELALWAYS) != 0) {
    FillRect(dc, &label, SysBrush(COLOR_BTNFACE));
  }
  SetTextColor(dc, GetSysColor(textColor));
  RECT text{label.left + kLabelPad, label.top, label.right, label.bottom};
  DrawTextA(dc, it->text.c_str(), int(it->text.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (selected && focused) DrawFocusRect(dc, &label);
}

void Tree::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  const RECT client = Client();
  FillRect(dc, &ps.rcPaint, SysBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  if (ps.rcPaint.bottom > ps.rcPaint.top) {
    const size_t first = size_t(top) + size_t(std::max(0, int(ps.rcPaint.top)) / itemHeight);
    const size_t last = size_t(top) + size_t(std::max(0, int(ps.rcPaint.bottom) - 1) / itemHeight);
    for (size_t r = first; r <= last && r < rows.size(); ++r) {
      PaintRow(dc, rows[r], int(r - size_t(top)) * itemHeight, client);
    }
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

void Tree::LeftDown(int x, int y) {
  if (!focused) {
    SetFocus(hwnd);
    if (!alive) return;
  }
  UINT flags = 0;
  HTREEITEM hit = HitTest(POINT{x, y}, &flags);
  leftDown = true;
  pressed = (flags & TVHT_ONITEM) != 0 ? hit : nullptr;
  SetCapture(hwnd);
  if (!alive) return;
  // The button reacts at once, as the user expects of a box that opens.
  if ((flags & TVHT_ONITEMBUTTON) != 0) {
    pressed = nullptr;
    Expand(hit, TVE_TOGGLE, true);
  }
}

void Tree::LeftUp(int x, int y) {
  if (!leftDown) return;
  leftDown = false;
  const HTREEITEM was = pressed;
  pressed = nullptr;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!alive) return;
  const RECT c = Client();
  if (x < 0 || y < 0 || x >= c.right || y >= c.bottom) return;
  // NM_CLICK comes before the click selects, so its receiver still sees the old selection.
  if (SendCode(NM_CLICK) != 0 || !alive || was == nullptr) return;
  UINT flags = 0;
  HTREEITEM hit = HitTest(POINT{x, y}, &flags);
  if (hit == was && (flags & TVHT_ONITEM) != 0) Select(was, TVC_BYMOUSE);
}

void Tree::LeftDouble(int x, int y) {
  UINT flags = 0;
  HTREEITEM hit = HitTest(POINT{x, y}, &flags);
  if ((flags & TVHT_ONITEMBUTTON) != 0) {
    LeftDown(x, y);  // a quick second press on a button is one more press
    return;
  }
  if (SendCode(NM_DBLCLK) != 0 || !alive) return;
  if ((flags & TVHT_ONITEM) != 0) Expand(hit, TVE_TOGGLE, true);
}

void Tree::RightUp(int x, int y) {
  if (!rightDown) return;
  rightDown = false;
  if (SendCode(NM_RCLICK) != 0 || !alive) return;
  POINT s{x, y};
  ClientToScreen(hwnd, &s);
  SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
               MAKELPARAM(WORD(int16_t(s.x)), WORD(int16_t(s.y))));
}

void Tree::Key(int vk) {
  Layout();
  if (rows.empty()) return;
  // A selection hidden inside a collapsed parent moves from the row that shows it.
  Item* cur = caret;
  while (cur != nullptr && !HasRow(cur)) cur = cur->parent == &root ? nullptr : cur->parent;
  const int n = int(rows.size());
  const int r = cur != nullptr ? cur->row : -1;
  const int page = std::max(1, FullRows() - 1);
  Item* target = nullptr;
  switch (vk) {
    case VK_UP:
      target = rows[size_t(std::max(0, r - 1))];
      break;
    case VK_DOWN:
      target = rows[size_t(r < 0 ? 0 : std::min(n - 1, r + 1))];
      break;
    case VK_PRIOR:
      target = rows[size_t(std::max(0, r - page))];
      break;
    case VK_NEXT:
      target = rows[size_t(r < 0 ? 0 : std::min(n - 1, r + page))];
      break;
    case VK_HOME:
      target = rows.front();
      break;
    case VK_END:
      target = rows.back();
      break;
    case VK_LEFT:
      if (cur == nullptr) {
        target = rows.front();
      } else if (Expanded(cur) && !cur->children.empty()) {
        Expand(cur->handle, TVE_COLLAPSE, true);
        return;
      } else if (cur->parent != &root) {
        target = cur->parent;
      }
      break;
    case VK_RIGHT:
      if (cur == nullptr) {
        target = rows.front();
      } else if (!cur->children.empty()) {
        if (!Expanded(cur)) {
          Expand(cur->handle, TVE_EXPAND, true);
          return;
        }
        target = cur->children.front().get();
      }
      break;
    default:
      return;
  }
  if (target != nullptr) Select(target->handle, TVC_BYKEYBOARD);
}

void Tree::Char(unsigned char c) {
  if (caret == nullptr) return;
  if (c == '+') Expand(caret->handle, TVE_EXPAND, true);
  if (c == '-') Expand(caret->handle, TVE_COLLAPSE, true);
}

void Tree::Scroll(int bar, WORD code, WORD pos) {
  Layout();
  const bool vert = bar == SB_VERT;
  const int at = vert ? top : xOff;
  const int line = vert ? 1 : kLineStepX;
  const int page = vert ? FullRows() : std::max(1, int(Client().right));
  const int last = vert ? MaxTop() : std::max(0, contentWidth - int(Client().right));
  int to = at;
  switch (code) {
    case SB_LINEUP:
      to = at - line;
      break;
    case SB_LINEDOWN:
      to = at + line;
      break;
    case SB_PAGEUP:
      to = at - page;
      break;
    case SB_PAGEDOWN:
      to = at + page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      to = int(pos);
      break;
    case SB_TOP:
      to = 0;
      break;
    case SB_BOTTOM:
      to = last;
      break;
    default:
      return;  // SB_ENDSCROLL and unknown codes change nothing
  }
  if (vert) {
    SetTop(to);
  } else {
    SetXOff(to);
  }
}

}  // namespace wm_ns::treeview_ns
