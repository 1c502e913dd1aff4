// subwin_state.h — the sub-window's class and its last context-menu point, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_SUBWIN_STATE_H
#define VEXA_GUI_SRC_SUBWIN_STATE_H

#include "gui/gadget.h"

namespace gui_detail {

struct SubWinState {
  // As the top-level window's class (window_state.h).
  bool classRegistered = false;
  // The most recent context-menu point of any sub-window, in its client coordinates; set by the
  // sub-window's procedure at WM_CONTEXTMENU.
  IDC_Point lastContextPoint{};
};

/// This module's part of the toolkit's state.
SubWinState& SubWin_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_SUBWIN_STATE_H
