// text_list_state.h — the drop being handled, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_TEXT_LIST_STATE_H
#define VEXA_GUI_SRC_TEXT_LIST_STATE_H

#include "win32/shellapi.h"

namespace gui_detail {

struct TextListState {
  // Set by IDC_SetCurrentDrop for the length of one drop's handling, null otherwise.
  HDROP currentDrop = nullptr;
};

/// This module's part of the toolkit's state.
TextListState& TextList_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_TEXT_LIST_STATE_H
