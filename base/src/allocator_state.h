// allocator_state.h — the default allocator objects, kept in the base library's state.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised:
// a library's attach may use the default allocators before any dynamic initialiser has run.
#ifndef BASE_SRC_ALLOCATOR_STATE_H
#define BASE_SRC_ALLOCATOR_STATE_H

#include "base/allocator.h"

namespace base_detail {

struct AllocatorState {
  // Made by Base_Startup (GlobalPool_StaticInit, GlobalSmallAlloc_StaticInit) at the deliverable's
  // attach, deleted by Base_Shutdown at its detach. DefaultAllocator and DefaultSmallAllocator
  // point here while they exist.
  Allocator defaultAllocator;
  SmallAllocator defaultSmallAllocator;
};

/// The allocator objects' part of this deliverable's base state.
AllocatorState& Allocator_State();

}  // namespace base_detail

#endif  // BASE_SRC_ALLOCATOR_STATE_H
