// window_state.h — the top-level window's class, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_WINDOW_STATE_H
#define VEXA_GUI_SRC_WINDOW_STATE_H

namespace gui_detail {

struct WindowState {
  // Set when the class is registered; the window system may forget a class again when it is reset
  // (the headless back end between tests), which the next creation notices by failing.
  bool classRegistered = false;
};

/// This module's part of the toolkit's state.
WindowState& Window_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_WINDOW_STATE_H
