// menu_state.h — the menu-tracking helper's class, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_MENU_STATE_H
#define VEXA_GUI_SRC_MENU_STATE_H

namespace gui_detail {

struct MenuState {
  // As the top-level window's class (window_state.h).
  bool trackClassRegistered = false;
};

/// This module's part of the toolkit's state.
MenuState& Menu_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_MENU_STATE_H
