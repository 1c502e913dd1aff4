// ctl_button.cpp — the "BUTTON" system class: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons.
//
// A button keeps its check state, whether it shows pressed, and how a press is being held (the
// mouse with the capture, or Space). Input changes that state; painting reads it. A click is a
// press released over the button: an automatic kind changes its check state first, then the
// parent hears WM_COMMAND BN_CLICKED. What the program sets (BM_SETCHECK, BM_SETSTATE, the text)
// is shown but never reported back. An owner-drawn button leaves its face to its parent: the
// whole of it in WM_PAINT (ODA_DRAWENTIRE), and at the moment its pressed look or its focus
// changes ODA_SELECT or ODA_FOCUS, as the parent needs to know which change it draws. The
// state lives in a table by window handle, because the window's user data belongs to the program
// (the toolkit keeps its gadget there).
#include "ctl_classes.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "ctl_label.h"
#include "ctl_messages.h"
#include "font_dc.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "wm_edge.h"

namespace wm_ns {

namespace {

enum class Kind { Push, Check, Radio, Group, OwnerDraw };

struct Button {
  HFONT font = nullptr;
  bool checked = false;
  bool pushed = false;     // shown pressed
  bool mouseHeld = false;  // a left press with the capture is under way
  bool spaceHeld = false;  // Space went down on the button
};

std::map<HWND, std::unique_ptr<Button>>& Buttons() {
  static std::map<HWND, std::unique_ptr<Button>> table;
  return table;
}

Button* Find(HWND hwnd) {
  auto it = Buttons().find(hwnd);
  return it == Buttons().end() ? nullptr : it->second.get();
}

DWORD Style(HWND hwnd) { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }

// Types other than the ones listed act and look as push buttons. Every type that carries all
// the bits of BS_OWNERDRAW is owner-drawn: an owner-drawn radio button or group box has 0x0F.
Kind KindOf(DWORD style) {
  const DWORD type = style & BS_TYPEMASK;
  if ((type & BS_OWNERDRAW) == BS_OWNERDRAW) return Kind::OwnerDraw;
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return Kind::Radio;
    case BS_GROUPBOX:
      return Kind::Group;
    default:
      return Kind::Push;
  }
}

bool HoldsCheck(Kind kind) { return kind == Kind::Check || kind == Kind::Radio; }

void Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

UINT ItemState(HWND hwnd, const Button& b) {
  UINT state = 0;
  if (b.pushed) state |= ODS_SELECTED;
  if (GetFocus() == hwnd) state |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
  return state;
}

// The parent draws an owner-drawn button on dc.
void SendDrawItem(HWND hwnd, const Button& b, HDC dc, UINT action) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = UINT(GetDlgCtrlID(hwnd));
  dis.itemID = 0;
  dis.itemAction = action;
  dis.itemState = ItemState(hwnd, b);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  GetClientRect(hwnd, &dis.rcItem);
  SendMessageA(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// An owner-drawn button's change of pressed look or focus, drawn by its parent now.
void DrawChangeNow(HWND hwnd, UINT action) {
  Button* b = Find(hwnd);
  if (b == nullptr || !IsWindowVisible(hwnd)) return;
  FontDC dc(hwnd, b->font, DcSource::WindowOnly);
  if (dc.get() == nullptr) return;
  SendDrawItem(hwnd, *b, dc.get(), action);
}

void SetPushed(HWND hwnd, Button& b, bool pushed) {
  if (b.pushed == pushed) return;
  b.pushed = pushed;
  if (KindOf(Style(hwnd)) == Kind::OwnerDraw) {
    DrawChangeNow(hwnd, ODA_SELECT);
  } else {
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

void SetChecked(HWND hwnd, Button& b, bool checked) {
  if (b.checked == checked) return;
  b.checked = checked;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The siblings of hwnd's group in the order they were created (the window manager puts a new
// child on top, so that is bottom first): from the nearest one with WS_GROUP, hwnd included, up
// to the next one with WS_GROUP.
std::vector<HWND> GroupOf(HWND hwnd) {
  std::vector<HWND> created;
  for (HWND s = GetWindow(hwnd, GW_HWNDLAST); s != nullptr; s = GetWindow(s, GW_HWNDPREV)) {
    created.push_back(s);
  }
  size_t me = 0;
  while (me < created.size() && created[me] != hwnd) ++me;
  if (me == created.size()) return {hwnd};
  size_t first = me;
  while (first > 0 && (Style(created[first]) & WS_GROUP) == 0) --first;
  size_t last = me + 1;
  while (last < created.size() && (Style(created[last]) & WS_GROUP) == 0) ++last;
  return std::vector<HWND>(created.begin() + long(first), created.begin() + long(last));
}

void Click(HWND hwnd) {
  Button* b = Find(hwnd);
  if (b == nullptr) return;
  const DWORD type = Style(hwnd) & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) SetChecked(hwnd, *b, !b->checked);
  if (type == BS_AUTORADIOBUTTON) {
    SetChecked(hwnd, *b, true);
    for (HWND other : GroupOf(hwnd)) {
      if (other == hwnd || Find(other) == nullptr) continue;
      if ((Style(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    if (!IsWindow(hwnd)) return;
  }
  Notify(hwnd, BN_CLICKED);
}

UINT HorizontalAlign(DWORD style, UINT byDefault) {
  switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return byDefault;
  }
}

LabelPlace VerticalPlace(DWORD style) {
  switch (style & BS_VCENTER) {
    case BS_TOP: return LabelPlace::Top;
    case BS_BOTTOM: return LabelPlace::Bottom;
    default: return LabelPlace::Middle;
  }
}

std::vector<std::string_view> Lines(HDC dc, std::string_view text, DWORD style, int width) {
  return Ctl_LabelLines(dc, text, (style & BS_MULTILINE) != 0, width);
}

// The frame of a push button is SM_CXFRAME deep: 2 pixels of edge, then the focus rectangle,
// then the text; a default push button's black outline takes a pixel of the edge's place.
void PaintPush(HWND hwnd, const Button& b, HDC dc, const RECT& client, std::string_view text) {
  const DWORD style = Style(hwnd);
  RECT face = client;
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    Wm_FillSys(dc, face, COLOR_WINDOWFRAME);
    InflateRect(&face, -1, -1);
  }
  Wm_DrawBox(dc, face, b.pushed ? Edge::Pressed : Edge::Raised);
  const int inset = GetSystemMetrics(SM_CXFRAME);
  RECT area{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
  if (b.pushed) OffsetRect(&area, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  Ctl_DrawLabel(dc, Lines(dc, text, style, area.right - area.left), area,
                HorizontalAlign(style, DT_CENTER), VerticalPlace(style), !IsWindowEnabled(hwnd));
  if (GetFocus() == hwnd) {
    RECT focus = client;
    InflateRect(&focus, -(inset - 1), -(inset - 1));
    DrawFocusRect(dc, &focus);
  }
}

// A check box or radio button: the SM_CXMENUCHECK square at the left (BS_LEFTTEXT: the right),
// three pixels of gap, then the text, which the focus rectangle frames a pixel wide.
void PaintCheck(HWND hwnd, const Button& b, HDC dc, const RECT& client, std::string_view text,
                Kind kind) {
  const DWORD style = Style(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const int box = GetSystemMetrics(SM_CXMENUCHECK);
  const int gap = 3;
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  const LabelPlace place = VerticalPlace(style);
  int boxTop = client.top + (client.bottom - client.top - box) / 2;
  if (place == LabelPlace::Top) boxTop = client.top;
  if (place == LabelPlace::Bottom) boxTop = client.bottom - box;
  const int boxLeft = leftText ? client.right - box : client.left;
  const RECT square{boxLeft, boxTop, boxLeft + box, boxTop + box};
  // Held down or disabled, the inside takes the face colour, as a field that takes no input.
  const int inside = (b.pushed || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW;
  const int mark = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
  if (kind == Kind::Check) {
    Wm_DrawBox(dc, square, Edge::Sunken);
    Wm_FillSys(dc, RECT{square.left + 2, square.top + 2, square.right - 2, square.bottom - 2}, inside);
    if (b.checked) Wm_DrawCheckMark(dc, square, mark);
  } else {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH brush = CreateSolidBrush(GetSysColor(inside));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, square.left, square.top, square.right - 1, square.bottom - 1);
    if (b.checked) {
      HPEN dotPen = CreatePen(PS_SOLID, 1, GetSysColor(mark));
      HBRUSH dot = CreateSolidBrush(GetSysColor(mark));
      SelectObject(dc, dotPen);
      SelectObject(dc, dot);
      Ellipse(dc, square.left + 4, square.top + 4, square.left + 8, square.top + 8);
      SelectObject(dc, pen);
      SelectObject(dc, brush);
      DeleteObject(dotPen);
      DeleteObject(dot);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  RECT area = leftText ? RECT{client.left + 1, client.top, client.right - box - gap, client.bottom}
                       : RECT{client.left + box + gap, client.top, client.right - 1, client.bottom};
  const RECT ink = Ctl_DrawLabel(dc, Lines(dc, text, style, area.right - area.left), area,
                                 HorizontalAlign(style, DT_LEFT), place, !enabled);
  if (GetFocus() == hwnd && !IsRectEmpty(&ink)) {
    RECT focus = ink;
    InflateRect(&focus, 1, 1);
    DrawFocusRect(dc, &focus);
  }
}

// A group box: an etched frame from half the title's height down, the title on the parent's
// colours over the frame's top line, eight pixels in from the side it is aligned to.
void PaintGroup(HWND hwnd, HDC dc, const RECT& client, std::string_view text, HBRUSH brush) {
  const DWORD style = Style(hwnd);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int top = client.top + tm.tmHeight / 2;
  auto outline = [&](int left, int t, int right, int bottom, int color) {
    Wm_FillSys(dc, RECT{left, t, right, t + 1}, color);
    Wm_FillSys(dc, RECT{left, bottom - 1, right, bottom}, color);
    Wm_FillSys(dc, RECT{left, t, left + 1, bottom}, color);
    Wm_FillSys(dc, RECT{right - 1, t, right, bottom}, color);
  };
  outline(client.left + 1, top + 1, client.right, client.bottom, COLOR_BTNHIGHLIGHT);
  outline(client.left, top, client.right - 1, client.bottom - 1, COLOR_BTNSHADOW);
  if (text.empty()) return;
  const std::vector<std::string_view> line{text};
  const int width = Ctl_LabelWidth(dc, text);
  const UINT align = HorizontalAlign(style, DT_LEFT);
  int x = client.left + 8;
  if (align == DT_CENTER) x = client.left + (client.right - client.left - width) / 2;
  if (align == DT_RIGHT) x = client.right - 8 - width;
  RECT behind{x - 2, client.top, x + width + 2, client.top + tm.tmHeight};
  FillRect(dc, &behind, brush);
  Ctl_DrawLabel(dc, line, RECT{x, client.top, x + width, client.top + tm.tmHeight}, DT_LEFT,
                LabelPlace::Top, !IsWindowEnabled(hwnd));
}

void Paint(HWND hwnd, Button& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) {
    EndPaint(hwnd, &ps);
    return;
  }
  const Kind kind = KindOf(Style(hwnd));
  HGDIOBJ oldFont = b.font != nullptr ? SelectObject(dc, b.font) : nullptr;
  // Push and owner-drawn buttons ask with WM_CTLCOLORBTN, the others with WM_CTLCOLORSTATIC;
  // an unanswered question gets the default procedure's system colours.
  const UINT question = (kind == Kind::Push || kind == Kind::OwnerDraw) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
  HBRUSH brush = nullptr;
  if (!Ctl_ParentBrush(hwnd, dc, question, &brush)) {
    EndPaint(hwnd, &ps);
    return;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  char buffer[1024];
  const int length = GetWindowTextA(hwnd, buffer, int(sizeof buffer));
  const std::string_view text(buffer, size_t(length));
  switch (kind) {
    case Kind::Push:
      // A push button's face is the system's: the parent's answer does not colour it.
      PaintPush(hwnd, b, dc, client, text);
      break;
    case Kind::Check:
    case Kind::Radio:
      FillRect(dc, &client, brush);
      PaintCheck(hwnd, b, dc, client, text, kind);
      break;
    case Kind::Group:
      PaintGroup(hwnd, dc, client, text, brush);
      break;
    case Kind::OwnerDraw:
      FillRect(dc, &client, brush);
      SendDrawItem(hwnd, b, dc, ODA_DRAWENTIRE);
      break;
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

bool InClient(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

// WM_SETFOCUS and WM_KILLFOCUS: the focus mark is drawn again. A press that loses the focus is
// given up, without a click.
LRESULT OnFocus(HWND hwnd, Button* b, Kind kind, bool lost) {
  if (lost) {
    if (b->spaceHeld) {
      b->spaceHeld = false;
      SetPushed(hwnd, *b, false);
    }
    if (b->mouseHeld && GetCapture() == hwnd) ReleaseCapture();
    b = Find(hwnd);
    if (b == nullptr) return 0;
  }
  if (kind == Kind::OwnerDraw) {
    DrawChangeNow(hwnd, ODA_FOCUS);
  } else {
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return 0;
}

// The left button: a press pushes the button in and takes the capture; a release inside clicks.
LRESULT OnMouse(HWND hwnd, Button* b, Kind kind, UINT msg, LPARAM lParam) {
  switch (msg) {
    case WM_CAPTURECHANGED:
      if (b->mouseHeld) {
        b->mouseHeld = false;
        SetPushed(hwnd, *b, false);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      // Radio and owner-drawn buttons report the second press of a double click; the others
      // take it as one more press.
      if (kind == Kind::Radio || kind == Kind::OwnerDraw) {
        Notify(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (kind == Kind::Group) return 0;
      SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      SetCapture(hwnd);
      b = Find(hwnd);
      if (b == nullptr) return 0;
      b->mouseHeld = true;
      SetPushed(hwnd, *b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->mouseHeld) SetPushed(hwnd, *b, InClient(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!b->mouseHeld) return 0;
      const bool inside = InClient(hwnd, lParam);
      b->mouseHeld = false;
      SetPushed(hwnd, *b, false);
      if (GetCapture() == hwnd) ReleaseCapture();
      if (inside && IsWindow(hwnd)) Click(hwnd);
      return 0;
    }
  }
  return 0;
}

// The space bar pushes the button in and clicks it when released; other keys go to the default
// procedure. Keys are answered 0, as the toolkit's loop expects of every control.
LRESULT OnKey(HWND hwnd, Button* b, Kind kind, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && wParam == WPARAM(VK_SPACE) && kind != Kind::Group && !b->mouseHeld) {
    b->spaceHeld = true;
    SetPushed(hwnd, *b, true);
    return 0;
  }
  if (msg == WM_KEYUP && wParam == WPARAM(VK_SPACE) && b->spaceHeld) {
    b->spaceHeld = false;
    const bool wasPushed = b->pushed;
    SetPushed(hwnd, *b, false);
    if (wasPushed && IsWindow(hwnd)) Click(hwnd);
    return 0;
  }
  DefWindowProcA(hwnd, msg, wParam, lParam);
  return 0;
}

// The BM_* messages: the check mark and the pushed state a program reads and sets.
LRESULT OnButtonMessage(HWND hwnd, Button* b, Kind kind, UINT msg, WPARAM wParam) {
  switch (msg) {
    case BM_GETCHECK:
      return HoldsCheck(kind) && b->checked ? LRESULT(BST_CHECKED) : LRESULT(BST_UNCHECKED);
    case BM_SETCHECK:
      if (HoldsCheck(kind)) SetChecked(hwnd, *b, wParam != BST_UNCHECKED);
      return 0;
    case BM_GETSTATE: {
      WPARAM state = HoldsCheck(kind) && b->checked ? BST_CHECKED : BST_UNCHECKED;
      if (b->pushed) state |= BST_PUSHED;
      if (GetFocus() == hwnd) state |= BST_FOCUS;
      return LRESULT(state);
    }
    case BM_SETSTATE:
      SetPushed(hwnd, *b, wParam != 0);
      return 0;
  }
  return 0;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    Buttons()[hwnd] = std::make_unique<Button>();
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    Buttons().erase(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Button* b = Find(hwnd);
  if (b == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const Kind kind = KindOf(Style(hwnd));
  if (LRESULT answer = 0; Ctl_TextAndFontMessage(hwnd, b->font, msg, wParam, lParam, &answer)) return answer;
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *b);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers what it must; a group box leaves its inside to the parent
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return OnFocus(hwnd, b, kind, msg == WM_KILLFOCUS);
    case WM_CAPTURECHANGED:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return OnMouse(hwnd, b, kind, msg, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      return OnKey(hwnd, b, kind, msg, wParam, lParam);
    case BM_GETCHECK:
    case BM_SETCHECK:
    case BM_GETSTATE:
    case BM_SETSTATE:
      return OnButtonMessage(hwnd, b, kind, msg, wParam);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlButton_Register() {
  WNDCLASSA wc{};
  // Double clicks reach the procedure, which decides per kind what they mean.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ButtonProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "BUTTON";
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns
