// debug_state.h — where the debug printer writes.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
#ifndef BASE_SRC_DEBUG_STATE_H
#define BASE_SRC_DEBUG_STATE_H

#include <cstdint>

#include "base/debug.h"
#include "platform/files.h"

namespace base_detail {

// Debug_SetMode sets the mode (and closes the target); the printer opens the target before a
// message and, in close-each mode, closes it after.
struct DebugState {
  uint32_t mode = DEBUG_MODE_STDERR;
  PlatFile target = nullptr;  // the open serial port or protocol file, or null
  bool copy = false;          // standard error is the copy target
  bool escape = false;        // inside a colour sequence on the way to the target
};

/// The debug printer's part of this deliverable's base state.
DebugState& Debug_State();

}  // namespace base_detail

#endif  // BASE_SRC_DEBUG_STATE_H
