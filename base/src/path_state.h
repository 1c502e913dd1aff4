// path_state.h — the buffer Path_ToNative answers in when the caller passes none.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
// The buffer is handed back to callers: the function that returns it is not reentrant, by contract.
#ifndef BASE_SRC_PATH_STATE_H
#define BASE_SRC_PATH_STATE_H

#include "base/path.h"

namespace base_detail {

struct PathState {
  // Path_ToNative's result when the caller passes no buffer: valid until the next such call.
  char nativeBuffer[PATH_NATIVE_STATIC] = {};
};

/// The path functions' part of this deliverable's base state.
PathState& Path_State();

}  // namespace base_detail

#endif  // BASE_SRC_PATH_STATE_H
