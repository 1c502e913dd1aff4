// vector_room.h — how much room the vector kinds' element arrays hold, and how far they may grow.
//
// Shared by element_array (bytes) and packed_int_array (packed integers), so that both grow by
// the same steps and refuse the same counts.
#ifndef MORUNACORE_SRC_VECTOR_ROOM_H
#define MORUNACORE_SRC_VECTOR_ROOM_H

#include <cstdint>

namespace database::vector_room {

/// The largest element count a vector may reach by any request: counts are answered as i32.
inline constexpr int64_t kMaxElements = INT32_MAX;

/// Room never grows below this many elements once a vector holds any: the heap hands out no block
/// smaller than one of eight packed ints anyway.
inline constexpr uint32_t kMinCapacity = 8;

/// Below this many bytes of room, and from kDoublingBytes on, a vector's room doubles; in between
/// it grows by half.
inline constexpr uint64_t kSmallBytes = 128;
inline constexpr uint64_t kDoublingBytes = 64 * 1024;

/// The room for at least n elements of a vector that has room for capacity elements of
/// elementBytes each. A page fills very many short vectors a record at a time: doubling them while
/// they are short keeps most appends off the heap, at a few bytes each. A medium block grows by
/// half again, so the vectors of a page keep little spare room. A large block doubles: the heap can
/// seldom extend such a block where it lies and moves it into a fresh one, whose pages the system
/// hands out anew, so each step copies and faults in the whole block; doubling halves what a run
/// of appends copies, and room not yet written takes no pages.
inline uint64_t GrownRoom(uint64_t capacity, uint64_t n, uint64_t elementBytes) {
  const uint64_t bytes = capacity * elementBytes;
  uint64_t room = bytes < kSmallBytes || bytes >= kDoublingBytes ? capacity * 2 : capacity + capacity / 2;
  if (room < n) room = n;
  if (room < kMinCapacity) room = kMinCapacity;
  if (room > kMaxElements) room = n;
  return room;
}

}  // namespace database::vector_room

#endif  // MORUNACORE_SRC_VECTOR_ROOM_H
