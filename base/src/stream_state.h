// stream_state.h — the file-handle table, the stream list and what closed streams leave behind.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
// The I/O mutex is made by IoMutex_Create at attach and closed by IoMutex_Close at detach;
// StdStreams_Init fills slots 0-2; Base_Shutdown frees the kept buffer and block
// (Stream_FreeSpareBuffer).
#ifndef BASE_SRC_STREAM_STATE_H
#define BASE_SRC_STREAM_STATE_H

#include <atomic>
#include <cstdint>

#include "base/listheader.h"
#include "base/stream.h"
#include "platform/files.h"
#include "platform/mutex.h"

namespace base_detail {

/// One slot of the file-handle table.
struct FdSlot {
  PlatFile handle = nullptr;
  bool inUse = false;
};

struct StreamState {
  FdSlot fds[FD_TABLE_SIZE] = {};
  PlatMutex ioMutex = nullptr;
  // The stream list, made empty on first use.
  ListHeader streams = {};
  bool streamsReady = false;
  // The buffer of the last stream closed, kept for the next one: a stream per written page would
  // otherwise take its buffer from the C library's heap and give it back each time, which costs
  // more than the page's own copying into it.
  std::atomic<uint8_t*> spareBuffer{nullptr};
  // Likewise the block of the last stream closed (its links and fields), kept for the next one.
  std::atomic<void*> spareRecord{nullptr};
};

/// The streams' part of this deliverable's base state.
StreamState& Stream_State();

}  // namespace base_detail

#endif  // BASE_SRC_STREAM_STATE_H
