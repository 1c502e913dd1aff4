// toolkit_state.h — everything the toolkit keeps between calls, in one place.
//
// One IDC_ToolkitState exists per process. It is constant-initialised, so it holds its starting
// values before any code of the program runs, and it lives until the process ends. Everything
// runs on the GUI thread. Internal to the toolkit.
#ifndef VEXA_GUI_SRC_TOOLKIT_STATE_H
#define VEXA_GUI_SRC_TOOLKIT_STATE_H

#include <cstdint>

#include "custom_window.h"
#include "gui/gadget.h"
#include "win32/shellapi.h"
#include "win32/user.h"

/// Control ids handed out by IDC_NextControlId: this many from the base up.
inline constexpr uint32_t IDC_CONTROL_ID_BASE = 1000;
inline constexpr uint32_t IDC_CONTROL_ID_COUNT = 4096;

struct IDC_ToolkitState {
  // Control ids (gadget.cpp): the counter advances at each IDC_NextControlId; the owner of each
  // id of the range is noted when a gadget's window is made, so that a wrapped counter steps over
  // ids whose windows still exist.
  uint16_t controlIdCounter = 0;
  HWND controlIdOwner[IDC_CONTROL_ID_COUNT] = {};
  // Set by the first IDC_InitCommonControls (gadget.cpp).
  bool commonControlsReady = false;

  // Window classes this process has registered: the top-level window's (window.cpp), the
  // sub-window's (subwin.cpp), the menu-tracking helper's (menu.cpp), the bar's (bar.cpp) and the
  // progress indicator's (progress.cpp). Each is set when a registration succeeds; the window
  // system may forget a class again when it is reset (the headless back end between tests),
  // which the next creation notices by failing.
  bool windowClassRegistered = false;
  bool subWinClassRegistered = false;
  bool trackClassRegistered = false;
  IDC_CustomWindowClass barClass{};
  IDC_CustomWindowClass progressClass{};

  // Owner-drawn buttons (button.cpp): a mouse button is down on one (no hover changes meanwhile)
  // and the window that had the focus then, which gets it back; set when the button goes down,
  // cleared when it comes up. Only one press is tracked at a time.
  bool buttonPressed = false;
  HWND focusBeforePress = nullptr;

  // Edit fields (edit.cpp): raised and lowered around every change the program makes, so that the
  // control's change notice raises nothing.
  uint8_t editSuppression = 0;

  // The most recent context-menu point of any sub-window, in its client coordinates; set by the
  // sub-window's procedure at WM_CONTEXTMENU (subwin.cpp).
  IDC_Point lastContextPoint{};

  // The drop being handled (text_list.cpp): set by IDC_SetCurrentDrop for the length of one
  // drop's handling, null otherwise.
  HDROP currentDrop = nullptr;
};

/// The toolkit's state.
IDC_ToolkitState& IDC_Toolkit();

#endif  // VEXA_GUI_SRC_TOOLKIT_STATE_H
