// wm_defproc.cpp — DefWindowProcA: what a window does with a message its procedure passes on.
//
// The defaults the toolkit relies on: a child's WM_SETCURSOR and WM_CONTEXTMENU are offered to
// its parent first, so the top-level window can decide for its children; a released right button
// and Shift+F10 (or the menu key) ask for a context menu; the class brush erases; an activated
// window takes the focus; WM_SETREDRAW turns a window's painting off and on (a flag, not a count:
// nesting is the caller's business); moving and sizing report WM_MOVE and WM_SIZE; a control's
// colour question (WM_CTLCOLOR*) gets the system colours; a press on a scroll bar is tracked; a
// wheel turn a child does not take goes on to its parent.
#include "win32/user.h"

#include <algorithm>
#include <cstring>

#include "win32/gdi.h"
#include "wm_menu.h"
#include "wm_scrollbar.h"
#include "wm_state.h"

using namespace wm_ns;

namespace wm_ns {

void Wm_FillMinMax(const Window& w, MINMAXINFO* info) {
  RECT in = Wm_FrameInsets(w.style, w.exStyle, w.menu != nullptr);
  int sx = GetSystemMetrics(SM_CXSCREEN);
  int sy = GetSystemMetrics(SM_CYSCREEN);
  // Maximised, the side frames lie just outside the screen, as on Win32.
  info->ptMaxSize = POINT{sx + 2 * in.left, sy + 2 * in.left};
  info->ptMaxPosition = POINT{-in.left, -in.left};
  info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

}  // namespace wm_ns

namespace {

bool IsChildWindow(const Window& w) { return (w.style & WS_CHILD) != 0 && w.parent != nullptr; }

LPARAM ScreenPointOf(const WindowRef& w, LPARAM clientPoint) {
  POINT p{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
  POINT o = Wm_ClientOrigin(*w);
  return MAKELPARAM(WORD(int16_t(p.x + o.x)), WORD(int16_t(p.y + o.y)));
}

LRESULT HitTest(const WindowRef& w, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  POINT wo = Wm_WindowOrigin(*w);
  RECT outer{wo.x, wo.y, wo.x + (w->rect.right - w->rect.left), wo.y + (w->rect.bottom - w->rect.top)};
  if (!PtInRect(&outer, p)) return HTNOWHERE;
  RECT c = Wm_ClientInWindow(*w);
  OffsetRect(&c, wo.x, wo.y);
  if (PtInRect(&c, p)) return HTCLIENT;
  if ((w->style & WS_CAPTION) == WS_CAPTION && p.y >= c.top - GetSystemMetrics(SM_CYCAPTION) &&
      p.y < c.top && p.x >= c.left && p.x < c.right) {
    return HTCAPTION;
  }
  // The bars lie right of and below the client area, inside the border.
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT r = Wm_ScrollBarRect(*w, bar);
    OffsetRect(&r, wo.x, wo.y);
    if (PtInRect(&r, p)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  }
  return HTBORDER;
}

// The window text: kept by the window manager, drawn in the caption.
LRESULT TextDefault(HWND /*hwnd*/, const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->text = text != nullptr ? text : "";
      // The caption shows the title, and Win32 draws a new one at once.
      if ((w->style & WS_CAPTION) == WS_CAPTION) Wm_DrawFrameNow(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    default:
      *handled = false;
      return 0;
  }
}

// The mouse and the keys: the cursor, activation by click, context menus, the wheel and a
// character no window takes.
LRESULT InputDefault(HWND hwnd, const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_SETCURSOR: {
      if (IsChildWindow(*w) && w->parent != Wm().desktop &&
          Wm_Send(w->parent, WM_SETCURSOR, wParam, lParam) != 0) {
        return TRUE;
      }
      int hit = int16_t(LOWORD(WPARAM(lParam)));
      if (hit == HTCLIENT) {
        SetCursor(w->cls != nullptr ? w->cls->cursor : nullptr);
        return TRUE;
      }
      if (hit == HTERROR) {
        UINT mouse = HIWORD(WPARAM(lParam));
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) {
          MessageBeep(0);
        }
      }
      SetCursor(nullptr);
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if (IsChildWindow(*w) && w->parent != Wm().desktop) {
        LRESULT r = Wm_Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    case WM_CONTEXTMENU:
      if (IsChildWindow(*w) && w->parent != Wm().desktop) {
        Wm_Send(w->parent, WM_CONTEXTMENU, wParam, lParam);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // A child that does not scroll hands the wheel to the window around it, up to the
      // top-level window, so the nearest one that scrolls takes it.
      if (IsChildWindow(*w) && w->parent != Wm().desktop) {
        return Wm_Send(w->parent, WM_MOUSEWHEEL, wParam, lParam);
      }
      return 0;
    case WM_RBUTTONUP:
      Wm_Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), ScreenPointOf(w, lParam));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == WPARAM(VK_F10) && (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0) {
        Wm_Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(0xFFFF, 0xFFFF));
      }
      return 0;
    case WM_UNICHAR:
      // A character the window cannot take is lost: the user hears it rather than wonders.
      if (wParam != UNICODE_NOCHAR) MessageBeep(0);
      return FALSE;
    case WM_KEYUP:
      if (wParam == WPARAM(VK_APPS)) {
        Wm_Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(0xFFFF, 0xFFFF));
      }
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

// Moving and sizing: the tracking limits kept, WM_MOVE and WM_SIZE reported.
LRESULT GeometryDefault(HWND /*hwnd*/, const WindowRef& w, UINT msg, WPARAM /*wParam*/, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_GETMINMAXINFO:
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos == nullptr || (pos->flags & SWP_NOSIZE) != 0 || !Wm_IsTopLevel(*w) ||
          (w->style & WS_THICKFRAME) == 0) {
        return 0;
      }
      MINMAXINFO info{};
      Wm_FillMinMax(*w, &info);
      Wm_Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
      pos->cx = std::clamp(pos->cx, int(info.ptMinTrackSize.x), std::max(int(info.ptMinTrackSize.x), int(info.ptMaxTrackSize.x)));
      pos->cy = std::clamp(pos->cy, int(info.ptMinTrackSize.y), std::max(int(info.ptMinTrackSize.y), int(info.ptMaxTrackSize.y)));
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      RECT c = Wm_ClientInWindow(*w);
      Wm_Send(w, WM_MOVE, 0,
              MAKELPARAM(WORD(int16_t(w->rect.left + c.left)), WORD(int16_t(w->rect.top + c.top))));
      if (!w->alive) return 0;
      SIZE s = Wm_ClientSize(*w);
      WPARAM kind = (w->style & WS_MINIMIZE) != 0   ? SIZE_MINIMIZED
                    : (w->style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED
                                                    : SIZE_RESTORED;
      Wm_Send(w, WM_SIZE, kind, MAKELPARAM(WORD(s.cx), WORD(s.cy)));
      return 0;
    }
    default:
      *handled = false;
      return 0;
  }
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return 0;
  LRESULT menuResult = 0;  // menus: the bar's hit test, clicks, Alt, F10 and mnemonics
  if (Wm_MenuDefault(w, msg, wParam, lParam, &menuResult)) return menuResult;
  LRESULT barResult = 0;  // the window's scroll bars: a press on one is tracked here
  if (Wm_ScrollDefault(w, msg, wParam, lParam, &barResult)) return barResult;
  bool handled = false;
  for (auto phase : {&TextDefault, &InputDefault, &GeometryDefault}) {
    const LRESULT result = phase(hwnd, w, msg, wParam, lParam, &handled);
    if (handled) return result;
  }
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls != nullptr ? w->cls->background : nullptr;
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (brush == nullptr || dc == nullptr) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_SETREDRAW:
      w->redrawOff = wParam == 0;
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hwnd);
      return 0;
    case WM_NCHITTEST:
      return HitTest(w, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // A control asks its parent how to colour itself; unanswered, it gets the system's look:
      // fields and lists on the window colour, everything else on the button face.
      HDC dc = reinterpret_cast<HDC>(wParam);
      const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      const int back = msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : field ? COLOR_WINDOW : COLOR_BTNFACE;
      if (dc != nullptr) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(back));
      }
      return reinterpret_cast<LRESULT>(reinterpret_cast<HBRUSH>(uintptr_t(back + 1)));
    }
  }
  return 0;
}
