// window_proc.cpp — the window procedure of "win0.class": the window's own messages and the
// reflection of control messages to the gadgets they are about.
//
// A control reports to its parent window; the gadget that owns the control is found through the
// control window's user data and handles the message itself. Handlers that may change many gadgets
// run under the layout lock, so that they cause a single layout when they return.
#include "gui/window.h"

#include <algorithm>
#include <cstring>

#include "gui/menu.h"
#include "gui/timer.h"
#include "window_internal.h"
#include "win32/commctrl.h"
#include "win32/user.h"

intptr_t IDC_MessageResult = 0;

bool IDC_IsInToolkitWindow(HWND hwnd) {
  // Up through the child windows to the top-level window; bounded, as a parent chain is.
  for (int depth = 0; hwnd != nullptr && depth < 256; ++depth) {
    if ((DWORD(GetWindowLongA(hwnd, GWL_STYLE)) & WS_CHILD) == 0) {
      char name[16] = {};
      GetClassNameA(hwnd, name, int(sizeof(name)));
      return std::strcmp(name, "win0.class") == 0;
    }
    hwnd = GetParent(hwnd);
  }
  return false;
}

IDC_Win32GuiInterface* IDC_GadgetOfWindow(HWND hwnd) {
  if (hwnd == nullptr || !IsWindow(hwnd) || !IDC_IsInToolkitWindow(hwnd)) return nullptr;
  auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA));
  if (gadget == nullptr || gadget->GetHwnd() == nullptr) return nullptr;
  return gadget;
}

namespace {

// A window of this top-level window (itself or a descendant) whose gadget gets the message.
IDC_Win32GuiInterface* GadgetInside(HWND top, HWND control) {
  if (control == nullptr || (control != top && !IsChild(top, control))) return nullptr;
  return IDC_GadgetOfWindow(control);
}

bool Reflect(HWND top, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  IDC_Win32GuiInterface* gadget = GadgetInside(top, control);
  return gadget != nullptr && gadget->HandleParentMessage(control, message, wParam, lParam);
}

// WM_MEASUREITEM names its control only by id. Ids are not unique (static texts, list views and
// tree views share 999) and the control may sit deeper than the window's direct children, so
// every descendant with the id is asked in turn until one handles it.
bool ReflectMeasure(HWND top, HWND parent, UINT id, WPARAM wParam, LPARAM lParam, int depth) {
  if (depth > 64) return false;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (UINT(GetDlgCtrlID(child)) == id && Reflect(top, child, WM_MEASUREITEM, wParam, lParam)) {
      return true;
    }
    if (ReflectMeasure(top, child, id, wParam, lParam, depth + 1)) return true;
  }
  return false;
}

// Runs a reflection under the window's layout lock.
template <class Handler>
bool Locked(IDC_Win32WindowGuiInterface* window, Handler handler) {
  window->RaiseLayoutLock();
  bool handled = handler();
  window->UnlockLayout();
  return handled;
}

}  // namespace

LRESULT IDC_WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = dynamic_cast<IDC_Win32WindowGuiInterface*>(
      reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA)));
  if (window == nullptr || window->GetHwnd() == nullptr) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  IDC_WindowData& data = *window->windowData();

  switch (message) {
    case WM_CHAR: {
      IDC_Event event{-1, window, int32_t(wParam & 0xFF)};
      bool handled = Locked(window, [&] { return window->RaiseChar(&event); });
      if (handled) return 0;
      break;
    }
    case WM_CLOSE: {
      IDC_Event event{-1, window, 0};
      window->RaiseClose(&event);
      return 0;
    }
    case WM_TIMER: {
      IDC_Event event{-1, window, 0};
      window->RaiseTimer(&event);
      return 0;
    }
    case WM_SIZE: {
      if (wParam == SIZE_MINIMIZED) {
        data.minimised = true;
      } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
        data.minimised = false;
        int32_t width = LOWORD(uintptr_t(lParam));
        int32_t height = HIWORD(uintptr_t(lParam));
        if (width != 0 && height != 0 &&
            (width != data.lastClientWidth || height != data.lastClientHeight)) {
          data.lastClientWidth = int16_t(width);
          data.lastClientHeight = int16_t(height);
          window->OnResize(IDC_Size{width, height});
        }
      }
      break;
    }
    case WM_GETMINMAXINFO: {
      DefWindowProcA(hwnd, message, wParam, lParam);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info == nullptr) return 0;
      int frameWidth = 2 * GetSystemMetrics(SM_CXSIZEFRAME);
      int frameHeight = 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION);
      if (data.menuBar != nullptr) frameHeight += GetSystemMetrics(SM_CYMENU);
      info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, data.minSize.width + frameWidth);
      info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, data.minSize.height + frameHeight);
      info->ptMaxTrackSize.x = std::min<LONG>(info->ptMaxTrackSize.x, data.maxSize.width + frameWidth);
      info->ptMaxTrackSize.y = std::min<LONG>(info->ptMaxTrackSize.y, data.maxSize.height + frameHeight);
      return 0;
    }
    case WM_ACTIVATE: {
      WORD state = LOWORD(wParam);
      if (state == WA_INACTIVE) {
        if (data.active) {
          data.active = false;
          if (data.chainA != nullptr && data.chainD != nullptr) data.chainA->Remove(data.chainD);
        }
      } else if (!data.active) {
        data.active = true;
        if (data.chainA != nullptr && data.chainD != nullptr) data.chainA->Add(data.chainD);
      }
      break;
    }
    case WM_ENABLE: {
      bool enabled = wParam != 0;
      if (data.timers != nullptr && enabled != data.enabled) {
        data.enabled = enabled;
        int32_t operation = enabled ? IDC_TIMER_RESUME : IDC_TIMER_SUSPEND;
        data.timers->Suspend(IDC_TimerSuspend{1, operation});
        data.timers->Suspend(IDC_TimerSuspend{0, operation});
      }
      break;
    }
    case WM_COMMAND: {
      IDC_MessageResult = 0;
      HWND control = reinterpret_cast<HWND>(lParam);
      if (control == nullptr) {
        if (HIWORD(wParam) == 0 && data.menuBar != nullptr) {
          data.menuBar->DispatchCommand(LOWORD(wParam));
          return IDC_MessageResult;
        }
        break;
      }
      if (Locked(window, [&] { return Reflect(hwnd, control, message, wParam, lParam); })) {
        return IDC_MessageResult;
      }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND control = reinterpret_cast<HWND>(lParam);
      if (control == nullptr) break;  // the window's own scroll bars
      IDC_MessageResult = 0;
      if (Locked(window, [&] { return Reflect(hwnd, control, message, wParam, lParam); })) return 0;
      break;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr) break;
      if (header->code == TTN_NEEDTEXTA) {
        IDC_Win32GuiInterface* tool = GadgetInside(hwnd, reinterpret_cast<HWND>(header->idFrom));
        if (tool != nullptr) {
          const char* text = tool->GetToolTipText();
          if (text != nullptr) {
            reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = const_cast<char*>(text);
          }
        }
        break;
      }
      bool handled = Locked(window, [&] {
        IDC_MessageResult = 0;
        IDC_Win32GuiInterface* gadget = GadgetInside(hwnd, header->hwndFrom);
        return gadget != nullptr && gadget->HandleNotify(header->hwndFrom, message, wParam, lParam);
      });
      if (handled) return IDC_MessageResult;
      break;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw == nullptr) break;
      if (draw->CtlType == ODT_MENU) {
        if (data.menuBar == nullptr) break;
        data.menuBar->DrawItem(draw);
        return 0;
      }
      if (Reflect(hwnd, draw->hwndItem, message, wParam, lParam)) return 0;
      break;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure == nullptr) break;
      if (measure->CtlType == ODT_MENU) {
        if (data.menuBar == nullptr) break;
        data.menuBar->MeasureItem(hwnd, measure);
        return 0;
      }
      UINT type = measure->CtlType;
      if ((type == ODT_LISTBOX || type == ODT_COMBOBOX || type == ODT_BUTTON || type == 102) &&
          ReflectMeasure(hwnd, hwnd, measure->CtlID, wParam, lParam, 0)) {
        return 0;
      }
      break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      IDC_MessageResult = 0;
      if (Reflect(hwnd, reinterpret_cast<HWND>(lParam), message, wParam, lParam) &&
          IDC_MessageResult != 0) {
        return IDC_MessageResult;
      }
      break;
    }
    case WM_CONTEXTMENU: {
      IDC_MessageResult = 0;
      if (Reflect(hwnd, reinterpret_cast<HWND>(wParam), message, wParam, lParam)) {
        return IDC_MessageResult;
      }
      break;
    }
    case WM_SETCURSOR: {
      if (Reflect(hwnd, reinterpret_cast<HWND>(wParam), message, wParam, lParam)) return 1;
      break;
    }
    case WM_INITMENU:
      if (data.menuBar != nullptr) data.menuBar->OnOpen();
      break;
    case WM_EXITMENULOOP:
      if (data.menuBar != nullptr) data.menuBar->OnClose();
      break;
    case WM_MENUSELECT:
      if (data.menuBar != nullptr && lParam != 0 && LOWORD(wParam) != 0) {
        data.menuBar->MenuSelect(wParam, lParam, &data.services);
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (data.toolTip != nullptr && IsWindow(data.toolTip)) {
        MSG relayed{};
        relayed.hwnd = hwnd;
        relayed.message = message;
        relayed.wParam = wParam;
        relayed.lParam = lParam;
        relayed.time = DWORD(GetMessageTime());
        GetCursorPos(&relayed.pt);
        SendMessageA(data.toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
