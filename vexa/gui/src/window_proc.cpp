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

namespace {

// One message to a top-level window, with what its handlers need. A handler answers true with
// `result` set when the message is answered; false sends it on to DefWindowProcA.
struct WindowMessage {
  IDC_Win32WindowGuiInterface* window;
  IDC_WindowData& data;
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;

  bool Answer(LRESULT value) {
    result = value;
    return true;
  }
  bool Reflected(HWND control) { return Reflect(hwnd, control, message, wParam, lParam); }
};

// The frame's own messages: size, the limits of a drag, activation, enabling.
bool FrameMessage(WindowMessage& m) {
  IDC_WindowData& data = m.data;
  switch (m.message) {
    case WM_SIZE:
      if (m.wParam == SIZE_MINIMIZED) {
        data.minimised = true;
      } else if (m.wParam == SIZE_RESTORED || m.wParam == SIZE_MAXIMIZED) {
        data.minimised = false;
        int32_t width = LOWORD(uintptr_t(m.lParam));
        int32_t height = HIWORD(uintptr_t(m.lParam));
        if (width != 0 && height != 0 &&
            (width != data.lastClientWidth || height != data.lastClientHeight)) {
          data.lastClientWidth = int16_t(width);
          data.lastClientHeight = int16_t(height);
          m.window->OnResize(IDC_Size{width, height});
        }
      }
      return false;
    case WM_GETMINMAXINFO: {
      DefWindowProcA(m.hwnd, m.message, m.wParam, m.lParam);
      auto* info = reinterpret_cast<MINMAXINFO*>(m.lParam);
      if (info == nullptr) return m.Answer(0);
      int frameWidth = 2 * GetSystemMetrics(SM_CXSIZEFRAME);
      int frameHeight = 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION);
      if (data.menuBar != nullptr) frameHeight += GetSystemMetrics(SM_CYMENU);
      info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, data.minSize.width + frameWidth);
      info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, data.minSize.height + frameHeight);
      info->ptMaxTrackSize.x = std::min<LONG>(info->ptMaxTrackSize.x, data.maxSize.width + frameWidth);
      info->ptMaxTrackSize.y = std::min<LONG>(info->ptMaxTrackSize.y, data.maxSize.height + frameHeight);
      return m.Answer(0);
    }
    case WM_ACTIVATE:
      if (LOWORD(m.wParam) == WA_INACTIVE) {
        if (data.active) {
          data.active = false;
          if (data.chainA != nullptr && data.chainD != nullptr) data.chainA->Remove(data.chainD);
        }
      } else if (!data.active) {
        data.active = true;
        if (data.chainA != nullptr && data.chainD != nullptr) data.chainA->Add(data.chainD);
      }
      return false;
    case WM_ENABLE: {
      bool enabled = m.wParam != 0;
      if (data.timers != nullptr && enabled != data.enabled) {
        data.enabled = enabled;
        int32_t operation = enabled ? IDC_TIMER_RESUME : IDC_TIMER_SUSPEND;
        data.timers->Suspend(IDC_TimerSuspend{1, operation});
        data.timers->Suspend(IDC_TimerSuspend{0, operation});
      }
      return false;
    }
    default:
      return false;
  }
}

// A notification of a control: a tool tip asking for its text, or a notice for the gadget that
// owns the control.
bool NotifyMessage(WindowMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.lParam);
  if (header == nullptr) return false;
  if (header->code == TTN_NEEDTEXTA) {
    IDC_Win32GuiInterface* tool = GadgetInside(m.hwnd, reinterpret_cast<HWND>(header->idFrom));
    if (tool != nullptr) {
      const char* text = tool->GetToolTipText();
      if (text != nullptr) reinterpret_cast<NMTTDISPINFOA*>(m.lParam)->lpszText = const_cast<char*>(text);
    }
    return false;
  }
  bool handled = Locked(m.window, [&] {
    IDC_MessageResult = 0;
    IDC_Win32GuiInterface* gadget = GadgetInside(m.hwnd, header->hwndFrom);
    return gadget != nullptr && gadget->HandleNotify(header->hwndFrom, m.message, m.wParam, m.lParam);
  });
  return handled && m.Answer(IDC_MessageResult);
}

// Messages a control sends its parent, reflected to the gadget that owns the control: commands
// (a menu bar's too), scrolling, colours, context menus, the cursor.
bool ControlMessage(WindowMessage& m) {
  switch (m.message) {
    case WM_COMMAND: {
      IDC_MessageResult = 0;
      HWND control = reinterpret_cast<HWND>(m.lParam);
      if (control == nullptr) {
        if (HIWORD(m.wParam) != 0 || m.data.menuBar == nullptr) return false;
        m.data.menuBar->DispatchCommand(LOWORD(m.wParam));
        return m.Answer(IDC_MessageResult);
      }
      if (Locked(m.window, [&] { return m.Reflected(control); })) return m.Answer(IDC_MessageResult);
      return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND control = reinterpret_cast<HWND>(m.lParam);
      if (control == nullptr) return false;  // the window's own scroll bars
      IDC_MessageResult = 0;
      return Locked(m.window, [&] { return m.Reflected(control); }) && m.Answer(0);
    }
    case WM_NOTIFY:
      return NotifyMessage(m);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      IDC_MessageResult = 0;
      return m.Reflected(reinterpret_cast<HWND>(m.lParam)) && IDC_MessageResult != 0 &&
             m.Answer(IDC_MessageResult);
    case WM_CONTEXTMENU:
      IDC_MessageResult = 0;
      return m.Reflected(reinterpret_cast<HWND>(m.wParam)) && m.Answer(IDC_MessageResult);
    case WM_SETCURSOR:
      return m.Reflected(reinterpret_cast<HWND>(m.wParam)) && m.Answer(1);
    default:
      return false;
  }
}

// Owner-drawn menu items and controls: drawn and measured by the menu bar or the owning gadget.
bool OwnerDrawMessage(WindowMessage& m) {
  if (m.message == WM_DRAWITEM) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
    if (draw == nullptr) return false;
    if (draw->CtlType == ODT_MENU) {
      if (m.data.menuBar == nullptr) return false;
      m.data.menuBar->DrawItem(draw);
      return m.Answer(0);
    }
    return m.Reflected(draw->hwndItem) && m.Answer(0);
  }
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
  if (measure == nullptr) return false;
  if (measure->CtlType == ODT_MENU) {
    if (m.data.menuBar == nullptr) return false;
    m.data.menuBar->MeasureItem(m.hwnd, measure);
    return m.Answer(0);
  }
  UINT type = measure->CtlType;
  return (type == ODT_LISTBOX || type == ODT_COMBOBOX || type == ODT_BUTTON || type == 102) &&
         ReflectMeasure(m.hwnd, m.hwnd, measure->CtlID, m.wParam, m.lParam, 0) && m.Answer(0);
}

// The menu bar's opening, closing and highlighted item.
void MenuMessage(WindowMessage& m) {
  IDC_NativeMenuBuild* bar = m.data.menuBar;
  if (bar == nullptr) return;
  if (m.message == WM_INITMENU) {
    bar->OnOpen();
  } else if (m.message == WM_EXITMENULOOP) {
    bar->OnClose();
  } else if (m.lParam != 0 && LOWORD(m.wParam) != 0) {
    bar->MenuSelect(m.wParam, m.lParam, &m.data.services);
  }
}

// Mouse messages go to the tool tip too, which shows and hides itself by them.
void RelayToToolTip(WindowMessage& m) {
  if (m.data.toolTip == nullptr || !IsWindow(m.data.toolTip)) return;
  MSG relayed{};
  relayed.hwnd = m.hwnd;
  relayed.message = m.message;
  relayed.wParam = m.wParam;
  relayed.lParam = m.lParam;
  relayed.time = DWORD(GetMessageTime());
  GetCursorPos(&relayed.pt);
  SendMessageA(m.data.toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

}  // namespace

LRESULT IDC_WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = dynamic_cast<IDC_Win32WindowGuiInterface*>(
      reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA)));
  if (window == nullptr || window->GetHwnd() == nullptr) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  WindowMessage m{window, *window->windowData(), hwnd, message, wParam, lParam};

  switch (message) {
    case WM_CHAR: {
      IDC_Event event{-1, window, int32_t(wParam & 0xFF)};
      if (Locked(window, [&] { return window->RaiseChar(&event); })) return 0;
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
    case WM_SIZE:
    case WM_GETMINMAXINFO:
    case WM_ACTIVATE:
    case WM_ENABLE:
      if (FrameMessage(m)) return m.result;
      break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (OwnerDrawMessage(m)) return m.result;
      break;
    case WM_INITMENU:
    case WM_EXITMENULOOP:
    case WM_MENUSELECT:
      MenuMessage(m);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      RelayToToolTip(m);
      break;
    default:
      if (ControlMessage(m)) return m.result;
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
