// edit_state.h — the edit fields' change suppression, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_EDIT_STATE_H
#define VEXA_GUI_SRC_EDIT_STATE_H

#include <cstdint>

namespace gui_detail {

struct EditState {
  // Raised and lowered around every change the program makes, so that the control's change notice
  // raises nothing.
  uint8_t suppression = 0;
};

/// This module's part of the toolkit's state.
EditState& Edit_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_EDIT_STATE_H
