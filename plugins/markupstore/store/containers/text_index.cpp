// text_index.cpp — the open-addressed table of a string vector's text hashes.
//
// Linear probing over a power-of-two table kept at most half full, erased entries included, so
// that a probe for a text that is not filed (the common case of a page's new text) ends after a
// step or two.
#include "text_index.h"

#include <cstring>
#include <new>
#include <utility>

namespace parser_sym_ns {

thread_local T_TextIndex::KeptTables T_TextIndex::kept_;

void T_TextIndex::Keep(std::unique_ptr<Entry[]> table, size_t room) {
  if (room != kFirstRoom) return;
  kept_.Put(table.release());
}

std::unique_ptr<T_TextIndex::Entry[]> T_TextIndex::TakeKept(size_t room) {
  Entry* kept = nullptr;
  if (room > kFirstRoom || !kept_.Take(kept)) return nullptr;
  return std::unique_ptr<Entry[]>(kept);
}

void T_TextIndex::Clear() {
  ++version_;
  // The room of a large page goes back; a small table is kept for the next page.
  if (room_ > kKeptRoom) {
    table_.reset();
    room_ = 0;
  } else if (used_ != 0) {
    // Without live or erased entries every entry is unset already (a vector is cleared when it
    // closes and again when it opens).
    std::memset(static_cast<void*>(table_.get()), 0, room_ * sizeof(Entry));
  }
  live_ = 0;
  used_ = 0;
}

bool T_TextIndex::Reserve(size_t n) {
  size_t room = room_ == 0 ? kFirstRoom : room_;
  while (room < 2 * n) room *= 2;
  if (room == room_) return true;
  return Rehash(room);
}

bool T_TextIndex::Rehash(size_t room) {
  // A first table has at least kFirstRoom entries, and may be one an index of an earlier page left.
  std::unique_ptr<Entry[]> grown;
  if (room_ == 0) {
    if (room < kFirstRoom) room = kFirstRoom;
    grown = TakeKept(room);
  }
  if (!grown) grown.reset(new (std::nothrow) Entry[room]);
  if (!grown) return false;
  // The room is cleared at once, not entry by entry.
  std::memset(static_cast<void*>(grown.get()), 0, room * sizeof(Entry));
  const size_t mask = room - 1;
  for (size_t i = 0; i < room_; ++i) {
    const Entry& entry = table_[i];
    if (entry.slot <= 0) continue;
    size_t at = entry.hash & mask;
    while (grown[at].slot != 0) at = (at + 1) & mask;
    grown[at] = entry;
  }
  table_ = std::move(grown);
  room_ = room;
  used_ = live_;
  ++version_;
  return true;
}

bool T_TextIndex::Insert(uint32_t hash, int32_t slot) {
  if (slot < 1) return false;
  if (!room_ == 0) {
    // Filed already: nothing to do. Otherwise the first erased entry of the probe takes it.
    size_t free = room_;
    for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Entry& entry = table_[at];
      if (entry.slot == 0) {
        if (free == room_) free = at;
        break;
      }
      if (entry.slot == kErased) {
        if (free == room_) free = at;
      } else if (entry.hash == hash && entry.slot == slot) {
        return true;
      }
    }
    if (table_[free].slot == kErased || 2 * (used_ + 1) <= room_) {
      if (table_[free].slot == 0) ++used_;
      table_[free] = Entry{hash, slot};
      ++live_;
      ++version_;
      return true;
    }
  }
  // Too full for one more: grow (or only sweep out the erased entries when they are the many).
  // An index past kQuadrupleFrom entries is a large page's: it grows by four, which spares it
  // half of the rebuilds (each walks the whole old table and clears the new one).
  const size_t grown = room_ >= kQuadrupleFrom ? 4 * room_ : 2 * room_;
  const size_t room = room_ == 0 ? kFirstRoom : (2 * (live_ + 1) <= room_ / 2 ? room_ : grown);
  if (!Rehash(room)) return false;
  size_t at = hash & Mask();
  while (table_[at].slot != 0) at = (at + 1) & Mask();
  table_[at] = Entry{hash, slot};
  ++live_;
  ++used_;
  ++version_;
  return true;
}

void T_TextIndex::Erase(uint32_t hash, int32_t slot) {
  if (room_ == 0 || slot < 1) return;
  for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
    Entry& entry = table_[at];
    if (entry.slot == 0) return;
    if (entry.hash == hash && entry.slot == slot) {
      entry.slot = kErased;
      --live_;
      ++version_;
      return;
    }
  }
}

int32_t T_TextIndex::Lowest(uint32_t hash, int32_t above, Place& place) const {
  place.highest = -1;
  if (room_ == 0) return 0;
  int32_t lowest = 0;
  int32_t highest = 0;
  const size_t mask = Mask();
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Entry& entry = table_[at];
    if (entry.slot == 0) {
      // With erased entries about, the first of them in the walk would be the place: Insert
      // walks again then.
      if (used_ == live_) place = Place{version_, at, highest};
      return lowest;
    }
    if (entry.hash == hash) {
      if (entry.slot > highest) highest = entry.slot;
      if (entry.slot > above && (lowest == 0 || entry.slot < lowest)) lowest = entry.slot;
    }
  }
}

int32_t T_TextIndex::Lowest(uint32_t hash, int32_t above) const {
  if (room_ == 0) return 0;
  int32_t lowest = 0;
  for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
    const Entry& entry = table_[at];
    if (entry.slot == 0) return lowest;
    if (entry.hash == hash && entry.slot > above && (lowest == 0 || entry.slot < lowest)) lowest = entry.slot;
  }
}

}  // namespace parser_sym_ns
