// reg_state.h — the registry helpers' failure record.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
#ifndef BASE_SRC_REG_STATE_H
#define BASE_SRC_REG_STATE_H

#include <atomic>
#include <cstdint>

#include "base/reg.h"

namespace base_detail {

// Cleared when an operation begins, set by its first failing call, read by Reg_LastErrorText
// after it returned.
struct RegState {
  std::atomic<int32_t> stage{REG_STAGE_NONE};
  std::atomic<int32_t> code{0};
};

/// The registry helpers' part of this deliverable's base state.
RegState& Reg_State();

}  // namespace base_detail

#endif  // BASE_SRC_REG_STATE_H
