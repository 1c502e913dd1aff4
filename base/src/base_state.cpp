// base_state.cpp — the base library's one state object, holding each module's part.
//
// Each deliverable carries its own copy of the base library, so each has its own state. It is
// constant-initialised: a library's attach (a constructor that runs before main, in an order
// nobody chooses) may use the base library before any dynamic initialiser of it has run, so no
// part may need one. Its lifetime is the deliverable's: Base_Startup makes the default allocators,
// IoMutex_Create and StdStreams_Init the I/O part, and their counterparts at detach take them down
// again; everything else starts with the values its part's header gives.
//
// Each module declares its state type and its accessor in its own header (<module>_state.h) and
// sees only its own part; this file alone knows them all.
#include "allocator_state.h"
#include "debug_state.h"
#include "errnum_state.h"
#include "heap_state.h"
#include "path_state.h"
#include "reg_state.h"
#include "safefile_state.h"
#include "stream_state.h"
#include "time_state.h"

namespace base_detail {
namespace {

struct BaseState {
  HeapState heap;
  AllocatorState allocators;
  DebugState debug;
  ErrnumState errnum;
  PathState path;
  SafeWriteState safeWrite;
  StreamState streams;
  RegState reg;
  TimeState time;
};

constinit BaseState g_baseState;

}  // namespace

HeapState& Heap_State() { return g_baseState.heap; }
AllocatorState& Allocator_State() { return g_baseState.allocators; }
DebugState& Debug_State() { return g_baseState.debug; }
ErrnumState& Errno_State() { return g_baseState.errnum; }
PathState& Path_State() { return g_baseState.path; }
SafeWriteState& SafeWrite_State() { return g_baseState.safeWrite; }
StreamState& Stream_State() { return g_baseState.streams; }
RegState& Reg_State() { return g_baseState.reg; }
TimeState& Time_State() { return g_baseState.time; }

}  // namespace base_detail
