// heap_state.h — what the heap wrappers keep between calls: the fault-injection countdown.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
#ifndef BASE_SRC_HEAP_STATE_H
#define BASE_SRC_HEAP_STATE_H

#include <cstdint>

namespace base_detail {

struct HeapState {
  // Heap allocations left until one fails (0: off): set only by tests (Heap_SetFailCountdown),
  // counted down by every heap allocation.
  int32_t failCountdown = 0;
};

/// The heap's part of this deliverable's base state.
HeapState& Heap_State();

}  // namespace base_detail

#endif  // BASE_SRC_HEAP_STATE_H
