// button_state.h — the press on an owner-drawn button, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_BUTTON_STATE_H
#define VEXA_GUI_SRC_BUTTON_STATE_H

#include "win32/user.h"

namespace gui_detail {

struct ButtonState {
  // A mouse button is down on one (no hover changes meanwhile) and the window that had the focus
  // then, which gets it back; set when the button goes down, cleared when it comes up. Only one
  // press is tracked at a time.
  bool pressed = false;
  HWND focusBeforePress = nullptr;
};

/// This module's part of the toolkit's state.
ButtonState& Button_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_BUTTON_STATE_H
