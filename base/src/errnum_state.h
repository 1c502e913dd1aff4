// errnum_state.h — the base library's error number and the system code it came from.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
#ifndef BASE_SRC_ERRNUM_STATE_H
#define BASE_SRC_ERRNUM_STATE_H

#include <cstdint>

#include "base/errnum.h"

namespace base_detail {

// Set by every failing base call (Errno_Set, Errno_FromWin32), read back by the caller after the
// call that failed.
struct ErrnumState {
  int32_t number = ERRNUM_NONE;
  uint32_t systemCode = 0;
};

/// The error number's part of this deliverable's base state.
ErrnumState& Errno_State();

}  // namespace base_detail

#endif  // BASE_SRC_ERRNUM_STATE_H
