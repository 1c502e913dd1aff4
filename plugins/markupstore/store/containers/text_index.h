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
#include <vector>

namespace parser_sym_ns {

class T_TextIndex {
 public:
  /// The hash the index files a text under.
  static uint32_t Hash(const char* text, size_t length);

  /// Forgets every entry (the room stays).
  void Clear();
  /// Files slot (1 or more) under hash; nothing when it is filed there already. False when the
  /// room for it cannot be had (the index is unchanged then).
  bool Insert(uint32_t hash, int32_t slot);
  /// Takes slot out from under hash; nothing when it is not filed there.
  void Erase(uint32_t hash, int32_t slot);
  /// The lowest slot above `above` filed under hash; 0 when there is none.
  int32_t Lowest(uint32_t hash, int32_t above) const;
  /// Makes room for n entries in all, so that filing them grows the table once at most. False
  /// when the room cannot be had.
  bool Reserve(size_t n);
  /// The number of entries filed.
  size_t Size() const { return live_; }

 private:
  // slot 0: never used; kErased: an entry taken out, which a probe walks past.
  struct Entry {
    uint32_t hash;
    int32_t slot;
  };
  static constexpr int32_t kErased = -1;
  static constexpr size_t kFirstRoom = 64;
  static constexpr size_t kKeptRoom = 4096;

  // Rebuilds the table with room (a power of two) for the live entries; false when refused.
  bool Rehash(size_t room);
  size_t Mask() const { return table_.size() - 1; }

  std::vector<Entry> table_;
  size_t live_ = 0;
  size_t used_ = 0;  // live and erased entries: what a probe may have to walk
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_TEXT_INDEX_H
