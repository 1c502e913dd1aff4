// compact_state.h — the live iterators and the queue of dirs that may be packed (compact.h).
//
// A part of the library's state (framework_state::compact, database.h), apart from the rest so
// that every iterator's construction and the packing see only this part.
#ifndef MORUNACORE_SRC_COMPACT_STATE_H
#define MORUNACORE_SRC_COMPACT_STATE_H

#include <cstdint>

namespace database {

class iterator_type;
class dir_type;

struct compact_state {
  /// More dirs than this waiting: the oldest is packed (when nothing stands in it) or let go.
  static constexpr uint32_t kWaiting = 64;
  iterator_type* liveIterators = nullptr;  ///< newest first (iterator.h)
  dir_type* queue[kWaiting + 1] = {};      ///< oldest first
  uint32_t queued = 0;
  uint64_t packs = 0;  ///< dirs packed so far, for tests and measurements
  uint64_t thaws = 0;  ///< dirs thawed so far
};

// Bound to the library's state at constant initialisation (database.cpp): a page read makes and
// copies millions of iterators, each linked into the live list, so it is reached without a call.
extern compact_state& g_compact;

/// The packing's part of the library's state.
inline compact_state& Compact() { return g_compact; }

}  // namespace database

#endif  // MORUNACORE_SRC_COMPACT_STATE_H
