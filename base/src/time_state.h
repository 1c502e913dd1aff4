// time_state.h — the fields Time_ToFields answers in.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
// The fields are handed back to callers: the function that returns them is not reentrant, by
// contract.
#ifndef BASE_SRC_TIME_STATE_H
#define BASE_SRC_TIME_STATE_H

#include "base/time.h"

namespace base_detail {

struct TimeState {
  // Time_ToFields' result: valid until the next call.
  TimeFields fields = {};
};

/// The time functions' part of this deliverable's base state.
TimeState& Time_State();

}  // namespace base_detail

#endif  // BASE_SRC_TIME_STATE_H
