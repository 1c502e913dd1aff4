// text_index.h — which slots of a string vector held a text, found by a hash of the text.
//
// A string vector that shares equal texts looks up every text it adds. The index keeps no text of
// its own: one entry per slot is its hash and its 1-based slot number, in an open-addressed table,
// and the caller compares the text stored in the slot, which has the last word anyway. Adding a
// text then costs no allocation of its own, only the table's growth now and then.
#ifndef PLUGINS_MARKUPSTORE_STORE_TEXT_INDEX_H
#define PLUGINS_MARKUPSTORE_STORE_TEXT_INDEX_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "thread_park.h"

namespace parser_sym_ns {

class T_TextIndex {
 public:
  T_TextIndex() = default;
  /// A small table is kept for the thread's next index (see Keep).
  ~T_TextIndex() {
    if (table_) Keep(std::move(table_), room_);
  }
  T_TextIndex(const T_TextIndex&) = delete;
  T_TextIndex& operator=(const T_TextIndex&) = delete;

  /// The hash the index files a text under. It is asked for every text a page adds and every name
  /// it meets, most of them a few bytes long, so it is in line: a word or two read at once (the
  /// ends of a short text overlap) and mixed by multiplication. Only equal hashes for equal texts
  /// matter to the index; the hash is kept nowhere.
  static uint32_t Hash(const char* text, size_t length) {
    constexpr uint64_t kOne = 0x9E3779B97F4A7C15ull;
    constexpr uint64_t kTwo = 0xD6E8FEB86659FD93ull;
    uint64_t seed = kOne ^ length;
    uint64_t a = 0;
    uint64_t b = 0;
    if (length > 16) {
      const char* at = text;
      for (size_t rest = length; rest > 16; rest -= 16, at += 16) seed = Mix(Word(at) ^ kTwo, Word(at + 8) ^ seed);
      a = Word(text + length - 16);
      b = Word(text + length - 8);
    } else if (length >= 8) {
      a = Word(text);
      b = Word(text + length - 8);
    } else if (length >= 4) {
      a = HalfWord(text);
      b = HalfWord(text + length - 4);
    } else if (length > 0) {
      a = (static_cast<uint64_t>(static_cast<unsigned char>(text[0])) << 16) |
          (static_cast<uint64_t>(static_cast<unsigned char>(text[length >> 1])) << 8) |
          static_cast<uint64_t>(static_cast<unsigned char>(text[length - 1]));
    }
    const uint64_t mixed = Mix(Mix(a ^ kTwo, b ^ seed) ^ kOne, length ^ kTwo);
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
  }

  /// Where a walk for a hash (Lowest with a place) ended: the entry a new slot under that hash
  /// would take, for Insert to file it without walking again while the index is unchanged.
  struct Place {
    uint64_t version = 0;
    size_t at = 0;
    int32_t highest = -1;  ///< the highest slot filed under the hash; -1: no place known
  };

  /// Forgets every entry (the room stays).
  void Clear();
  /// Files slot (1 or more) under hash; nothing when it is filed there already. False when the
  /// room for it cannot be had (the index is unchanged then).
  bool Insert(uint32_t hash, int32_t slot);
  /// Insert, at once where the place says when it is current (the index unchanged since the walk
  /// that noted it, and slot above every slot it saw under the hash), and as above otherwise. In
  /// line: a page files most of its new texts this way, right after the walk that found none.
  bool Insert(uint32_t hash, int32_t slot, const Place& place) {
    return InsertAt(hash, slot, place) || Insert(hash, slot);
  }
  /// Files slot under hash where the place says, when it is current as Insert with a place needs;
  /// false (nothing filed) when it is not.
  bool InsertAt(uint32_t hash, int32_t slot, const Place& place) {
    // The place is the end of the walk, a new entry: only while the table stays at most half full.
    // A place is noted only in a table with room, and any change of the table since (a clearing
    // that gave the room back included) moves the version: a current place needs no look at it.
    if (place.highest < 0 || place.version != version_ || slot <= place.highest || 2 * (used_ + 1) > room_) {
      return false;
    }
    table_[place.at] = Entry{hash, slot};
    ++used_;
    ++live_;
    ++version_;
    return true;
  }
  /// Takes slot out from under hash; nothing when it is not filed there.
  void Erase(uint32_t hash, int32_t slot);
  /// The lowest slot above `above` filed under hash; 0 when there is none.
  int32_t Lowest(uint32_t hash, int32_t above) const;
  /// Lowest, noting in place where the walk ended (no place while erased entries lie about).
  int32_t Lowest(uint32_t hash, int32_t above, Place& place) const;
  /// Whether any slot is filed under hash; when none is, place notes where the walk ended as
  /// Lowest with a place notes it. In line: most texts a page adds are new to it, and the walk
  /// for them ends at the first or second entry.
  [[gnu::always_inline]] bool Files(uint32_t hash, Place& place) const {
    place.highest = -1;
    if (room_ == 0) return false;
    const size_t mask = Mask();
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Entry& entry = table_[at];
      if (entry.slot == 0) {
        if (used_ == live_) place = Place{version_, at, 0};
        return false;
      }
      if (entry.hash == hash && entry.slot > 0) return true;
    }
  }
  /// The first slot filed under hash, in the order of the probe, for which matches (slot) holds;
  /// 0 when none does, and then place notes where the walk ended (as Lowest does). For an index
  /// that files each text once, where the first match is the only one.
  template <class Matches>
  [[gnu::always_inline]] int32_t FindFirst(uint32_t hash, Matches&& matches, Place& place) const {
    place.highest = -1;
    if (room_ == 0) return 0;
    int32_t highest = 0;
    const size_t mask = Mask();
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Entry& entry = table_[at];
      if (entry.slot == 0) {
        if (used_ == live_) place = Place{version_, at, highest};
        return 0;
      }
      if (entry.hash == hash && entry.slot > 0) {
        if (matches(entry.slot)) return entry.slot;
        if (entry.slot > highest) highest = entry.slot;
      }
    }
  }
  /// Makes room for n entries in all, so that filing them grows the table once at most. False
  /// when the room cannot be had.
  bool Reserve(size_t n);
  /// The number of entries filed.
  size_t Size() const { return live_; }
  /// Whether the index has a table (filing into one without takes a first table).
  bool HasTable() const { return room_ != 0; }

 private:
  // slot 0: never used; kErased: an entry taken out, which a probe walks past.
  struct Entry {
    uint32_t hash;
    int32_t slot;
  };
  static constexpr int32_t kErased = -1;
  static constexpr size_t kFirstRoom = 128;
  static constexpr size_t kKeptRoom = 4096;
  static constexpr size_t kQuadrupleFrom = 512;

  // Rebuilds the table with room (a power of two) for the live entries; false when refused.
  bool Rehash(size_t room);
  // Every page makes a few string vectors, each with its own index, and frees them with the page:
  // a first table would be taken from the heap and given back once per vector and page. A first
  // table of an index that goes is kept for the thread's next first table instead (memory stays
  // bounded: a few tables of kFirstRoom entries a thread). Every first table has that room, so
  // that any kept one serves and the last kept is taken without a choice.
  static void Keep(std::unique_ptr<Entry[]> table, size_t room);
  // A kept table for a first table of room entries (kFirstRoom at most), or null; its entries
  // are not cleared.
  static std::unique_ptr<Entry[]> TakeKept(size_t room);
  static void ReleaseKept(Entry* table) { delete[] table; }
  using KeptTables = T_ThreadKeep<Entry*, 4, &ReleaseKept>;
  static thread_local KeptTables kept_;
  size_t Mask() const { return room_ - 1; }

  static uint64_t Word(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  static uint64_t HalfWord(const char* at) {
    uint32_t half;
    std::memcpy(&half, at, sizeof half);
    return half;
  }
  // Both halves of the full product, folded: every bit of either factor reaches the low bits.
  static uint64_t Mix(uint64_t x, uint64_t y) {
    const unsigned __int128 product = static_cast<unsigned __int128>(x) * y;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
  }

  // room_ entries (0 or a power of two), all zero when made.
  std::unique_ptr<Entry[]> table_;
  size_t room_ = 0;
  size_t live_ = 0;
  size_t used_ = 0;  // live and erased entries: what a probe may have to walk
  uint64_t version_ = 0;  // counts the changes of the table, so that a place knows it is current
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_TEXT_INDEX_H
