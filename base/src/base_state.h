// base_state.h — everything the base library keeps between calls, in one place.
//
// Each deliverable carries its own copy of the base library, so each has its own BaseState. The
// state is constant-initialised: a library's attach (a constructor that runs before main, in an
// order nobody chooses) may use the base library before any dynamic initialiser of it has run, so
// no member may need one. Its lifetime is the deliverable's: Base_Startup makes the default
// allocators, IoMutex_Create and StdStreams_Init the I/O part, and their counterparts at detach
// take them down again; everything else starts with the values below.
//
// Two members are buffers handed back to callers (the path scratch and the time fields): the
// functions that return them are not reentrant, by contract.
#ifndef BASE_SRC_BASE_STATE_H
#define BASE_SRC_BASE_STATE_H

#include <atomic>
#include <cstdint>
#include <string>

#include "base/allocator.h"
#include "base/debug.h"
#include "base/errnum.h"
#include "base/listheader.h"
#include "base/path.h"
#include "base/reg.h"
#include "base/stream.h"
#include "base/time.h"
#include "platform/files.h"
#include "platform/mutex.h"

namespace base_detail {

/// Where the debug printer writes (debug.cpp).
struct DebugState {
  uint32_t mode = DEBUG_MODE_STDERR;
  PlatFile target = nullptr;  // the open serial port or protocol file, or null
  bool copy = false;          // standard error is the copy target
  bool escape = false;        // inside a colour sequence on the way to the target
};

/// One slot of the file-handle table (stream.cpp).
struct FdSlot {
  PlatFile handle = nullptr;
  bool inUse = false;
};

/// A replacement under way (safefile.cpp).
struct PendingWrite;

struct BaseState {
  // Heap allocations left until one fails (0: off): set only by tests (Heap_SetFailCountdown),
  // counted down by every heap allocation.
  int32_t heapFailCountdown = 0;

  // Default allocators: made by Base_Startup (GlobalPool_StaticInit, GlobalSmallAlloc_StaticInit)
  // at the deliverable's attach, deleted by Base_Shutdown at its detach. DefaultAllocator and
  // DefaultSmallAllocator point here while they exist.
  Allocator defaultAllocator;
  SmallAllocator defaultSmallAllocator;

  // The debug printer's mode and open target: Debug_SetMode sets the mode (and closes the
  // target); the printer opens the target before a message and, in close-each mode, closes it
  // after.
  DebugState debug;

  // The error number and the system code it came from: set by every failing base call
  // (Errno_Set, Errno_FromWin32), read back by the caller after the call that failed.
  int32_t errnum = ERRNUM_NONE;
  uint32_t systemCode = 0;

  // Path_ToNative's result when the caller passes no buffer: valid until the next such call.
  char nativeBuffer[PATH_NATIVE_STATIC] = {};

  // The safe-replace helper: SafeWrite_Begin adds a pending record, SafeWrite_Commit and
  // SafeWrite_Abort take it out again; SafeWrite_SetSync sets whether new ones sync; the counter
  // tells the temporary names of one process apart.
  PendingWrite* pending = nullptr;
  bool sync = true;
  uint32_t tempCounter = 0;
  // The host's form of the target being begun (one at a time, like the rest of the helper): made
  // on first use and kept with its room, since a page's path would otherwise take a heap block per
  // page. Freed by Base_Shutdown (SafeWrite_FreeScratch), made again if a save comes after it.
  std::string* hostScratch = nullptr;
  // The block of the last replacement that ended, with the bytes it has room for, kept for the
  // next one (a page's replacement would otherwise take one from the heap and give it back).
  // Freed by Base_Shutdown with the scratch string.
  PendingWrite* keptWrite = nullptr;
  size_t keptWriteSize = 0;

  // The file-handle table and the stream list (stream.cpp). The I/O mutex is made by
  // IoMutex_Create at attach and closed by IoMutex_Close at detach; StdStreams_Init fills slots
  // 0-2. The stream list is made empty on first use.
  FdSlot fds[FD_TABLE_SIZE] = {};
  PlatMutex ioMutex = nullptr;
  ListHeader streams = {};
  bool streamsReady = false;
  // The buffer of the last stream closed, kept for the next one: a stream per written page would
  // otherwise take its buffer from the C library's heap and give it back each time, which costs
  // more than the page's own copying into it. Freed by Base_Shutdown.
  std::atomic<uint8_t*> spareBuffer{nullptr};
  // Likewise the block of the last stream closed (its links and fields), kept for the next one.
  // Freed by Base_Shutdown with the buffer.
  std::atomic<void*> spareRecord{nullptr};

  // The registry helpers' failure record: cleared when an operation begins, set by its first
  // failing call, read by Reg_LastErrorText after it returned.
  std::atomic<int32_t> regStage{REG_STAGE_NONE};
  std::atomic<int32_t> regCode{0};

  // Time_ToFields' result: valid until the next call.
  TimeFields fields = {};
};

/// This deliverable's base state, constant-initialised (defined in base_state.cpp).
extern constinit BaseState g_baseState;

/// The one way to the base library's state.
inline BaseState& Base_State() { return g_baseState; }

/// Frees the scratch string and the kept block of the safe-replace helper (safefile.cpp).
void SafeWrite_FreeScratch();

}  // namespace base_detail

#endif  // BASE_SRC_BASE_STATE_H
