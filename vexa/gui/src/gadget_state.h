// gadget_state.h — the control ids the toolkit hands out and the common controls' set-up, kept in the toolkit's state.
//
// A part of the toolkit's one state object (toolkit_state.cpp), which is constant-initialised, so
// it holds its starting values before any code of the program runs. Everything runs on the GUI
// thread.
#ifndef VEXA_GUI_SRC_GADGET_STATE_H
#define VEXA_GUI_SRC_GADGET_STATE_H

#include <cstdint>

#include "win32/user.h"

/// Control ids handed out by IDC_NextControlId: this many from the base up.
inline constexpr uint32_t IDC_CONTROL_ID_BASE = 1000;
inline constexpr uint32_t IDC_CONTROL_ID_COUNT = 4096;

namespace gui_detail {

struct GadgetState {
  // The counter advances at each IDC_NextControlId; the owner of each id of the range is noted
  // when a gadget's window is made, so that a wrapped counter steps over ids whose windows still
  // exist.
  uint16_t controlIdCounter = 0;
  HWND controlIdOwner[IDC_CONTROL_ID_COUNT] = {};
  // Set by the first IDC_InitCommonControls.
  bool commonControlsReady = false;
};

/// This module's part of the toolkit's state.
GadgetState& Gadget_State();

}  // namespace gui_detail

#endif  // VEXA_GUI_SRC_GADGET_STATE_H
