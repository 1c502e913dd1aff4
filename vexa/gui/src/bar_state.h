// bar_state.h — the bar's window class, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_BAR_STATE_H
#define VEXA_GUI_SRC_BAR_STATE_H

#include "custom_window.h"

namespace gui_detail {

struct BarState {
  // Registered on the first bar made; given its name and procedure where the state is made.
  IDC_CustomWindowClass windowClass{};
};

/// This module's part of the toolkit's state.
BarState& Bar_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_BAR_STATE_H
