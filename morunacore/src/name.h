// name.h — name objects, the database's name table and the free-list caches of small blocks.
//
// Member names and type names are name objects: an interned name points at an entry of the
// database's name table (one copy of each text), a private name keeps its own text. Names whose
// text holds '$' or '|' stay private, because path resolution reads such texts as variable
// references and alternatives. Reference-counted names live in blocks of the name-block cache, so
// the names made and dropped on every request do not reach the allocator.
#ifndef MORUNACORE_SRC_NAME_H
#define MORUNACORE_SRC_NAME_H

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/allocator.h"
#include "base/avl.h"
#include "base/pstring.h"

namespace database {

/// A free-list cache of fixed-size cells in front of the framework's small-object allocator.
/// A cached cell's first word links to the next one.
class cell_cache {
 public:
  cell_cache(SmallAllocator* alloc, size_t cellSize, int32_t capacity)
      : alloc_(alloc), cellSize_(cellSize), capacity_(capacity), count_(0), first_(nullptr) {}
  cell_cache(const cell_cache&) = delete;
  cell_cache& operator=(const cell_cache&) = delete;
  /// Gives the cached cells back to the allocator.
  ~cell_cache();

  /// The first cached cell, else a new cell from the allocator; MEMF_CLEAR in flags zero-fills it
  /// either way. Null when the allocator has no room.
  // Inline, as Put: handle cells, iterators and member nodes pass through here on nearly every
  // call into the tree.
  void* Take(uint32_t flags) {
    void* cell = first_;
    if (cell == nullptr) return SmallAlloc_Alloc(alloc_->small_alloc(), cellSize_, flags);
    first_ = *static_cast<void**>(cell);
    --count_;
    if ((flags & MEMF_CLEAR) != 0) std::memset(cell, 0, cellSize_);
    return cell;
  }
  /// Caches the cell in front while fewer than capacity are cached; otherwise frees it and then
  /// half of the cached cells (count / 2, from the front). A null cell is ignored.
  void Put(void* cell) {
    if (cell == nullptr) return;
    if (count_ >= capacity_) {
      PutFull(cell);
      return;
    }
    *static_cast<void**>(cell) = first_;
    first_ = cell;
    ++count_;
  }
  /// The same as Put.
  void Give(void* cell) { Put(cell); }
  /// Put for the caches of the tree's members and nodes: with the cache full the cell goes straight
  /// back to the allocator and the cached cells stay. A big tree's destruction frees hundreds of
  /// thousands of them in a row; emptying half the cache on every overflow would pass each cell
  /// through the cache and a loop first.
  void Keep(void* cell) {
    if (count_ >= capacity_) {
      alloc_->Free(cell);
      return;
    }
    *static_cast<void**>(cell) = first_;
    first_ = cell;
    ++count_;
  }

  /// Keep for n cells (n >= 1) already chained through their first words from first to last
  /// (last's first word is overwritten): as many as there is room for are cached at once, the
  /// rest go straight back to the allocator.
  void KeepChain(void* first, void* last, int32_t n) {
    if (n <= capacity_ - count_) [[likely]] {
      *static_cast<void**>(last) = first_;
      first_ = first;
      count_ += n;
      return;
    }
    KeepChainFully(first, n);
  }

  /// True while a Put would cache the cell (fewer than capacity cached).
  bool HasRoom() const { return count_ < capacity_; }
  /// Put for a caller that has seen HasRoom (and a cell that is not null).
  void PutWithRoom(void* cell) {
    assert(cell != nullptr && count_ < capacity_ && "PutWithRoom follows HasRoom");
    *static_cast<void**>(cell) = first_;
    first_ = cell;
    ++count_;
  }

  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  size_t cell_size() const { return cellSize_; }

 private:
  // Put with the cache full: frees the cell and half of the cached ones.
  void PutFull(void* cell);
  // KeepChain with more cells than room: the chain cell by cell.
  void KeepChainFully(void* first, int32_t n);

  SmallAllocator* alloc_;
  size_t cellSize_;
  int32_t capacity_;
  int32_t count_;
  void* first_;
};

/// The framework's other name for the same cache.
using block_cache = cell_cache;

/// One text of the name table. The text is the entry's key; entries live as long as the database.
/// The text's length is kept beside it: the texts of type nodes are measured and compared on every
/// read and make of one, where a table entry is read anyway.
struct name_entry {
  AvlNode node;
  char* text;
  size_t length;
};

/// The database's ordered set of interned texts (byte-wise order, bytes compared as signed).
class name_table {
 public:
  /// Entries come from entries, their texts from texts.
  name_table(Allocator* entries, Allocator* texts);
  name_table(const name_table&) = delete;
  name_table& operator=(const name_table&) = delete;
  /// The entries and texts go with their pools; nothing is freed one by one.
  ~name_table() = default;

  /// The entry for text, added (with a copy of the text) when missing. Throws OutOfMemoryError
  /// when the allocators are exhausted.
  name_entry* Intern(const char* text) { return Intern(text, Hash(text)); }
  /// The same, for a caller that already has Hash(text), found on its own pass over the text.
  name_entry* Intern(const char* text, uint32_t hash);
  /// The hash the table remembers its recent entries by: HashStep over the text's bytes from
  /// kHashStart.
  static constexpr uint32_t kHashStart = 2166136261u;
  static uint32_t HashStep(uint32_t hash, unsigned char c) { return (hash ^ c) * 16777619u; }
  static uint32_t Hash(const char* text) {
    uint32_t hash = kHashStart;
    for (const char* c = text; *c != '\0'; ++c) hash = HashStep(hash, static_cast<unsigned char>(*c));
    return hash;
  }
  /// The entry for text, or null; adds nothing.
  name_entry* Find(const char* text);

  /// The entry a text was interned to from the same address lately, when the text there still
  /// reads the same; else null. With plain set, only an entry remembered as a plain member name
  /// (IsPlainName) answers. Adds nothing.
  // Inline: callers name their members by the same few constant texts, and a text recalled this
  // way is neither scanned nor hashed again.
  name_entry* Recall(const char* text, bool plain) const {
    const known_text* pair = known_[KnownSlot(text)];
    const known_text& known = pair[0].at == text ? pair[0] : pair[1];
    if (known.at != text || known.entry == nullptr || (plain && !known.plain)) return nullptr;
    // The library's compare reads a word at a time where it safely can; a loop of bytes costs
    // several instructions per character of every name opened.
    return std::strcmp(known.entry->text, text) == 0 ? known.entry : nullptr;
  }
  /// Remembers that the text at address text was interned to entry (plain: it is a plain member
  /// name), for Recall. The address is only ever compared, never read again. An address that is
  /// remembered with another entry already is a caller's buffer: it is marked so, and Recall
  /// answers null for it without comparing texts that change from call to call.
  void Remember(const char* text, name_entry* entry, bool plain) {
    // The address remembered last is kept first, the one before it second.
    known_text* pair = known_[KnownSlot(text)];
    if (pair[1].at == text) std::swap(pair[0], pair[1]);
    known_text& known = pair[0];
    if (known.at == text) {
      if (known.entry != entry) {
        known.entry = nullptr;
      } else {
        known.plain = plain;
      }
      return;
    }
    pair[1] = known;
    known = known_text{text, entry, plain};
  }
  /// The comparison of the table's order: signed bytes, the shorter text first.
  static int Compare(const char* a, const char* b);

 private:
  // The same few texts (member names of stored containers, kind names) are looked up on nearly
  // every call: the entries found last, by a hash of their text, answer before the tree is
  // walked. Entries live as long as the table, so a remembered one never dangles. A site's store
  // also interns its tag and attribute names as type texts: with a few hundred names in use, fewer
  // slots kept sending names that share one back to the tree.
  static constexpr uint32_t kRecent = 1024;
  static uint32_t RecentSlot(uint32_t hash) { return (hash ^ (hash >> 16)) % kRecent; }
  name_entry* Walk(const char* text, AvlNode** parent);

  // Texts interned lately by their address (see Recall).
  struct known_text {
    const char* at;
    name_entry* entry;
    bool plain;
  };
  // The texts are constants that lie close together in the callers' libraries, and a few buffers:
  // the address is spread over the slots by a multiplicative hash (its top bits), so that texts
  // a few bytes or a page apart do not keep taking each other's slot. Each slot keeps two
  // addresses: where the constants land depends on the build, and two names a page opens every
  // time that share one slot would otherwise push each other out on every call.
  static constexpr uint32_t kKnownBits = 8;
  static constexpr uint32_t kKnown = uint32_t{1} << kKnownBits;
  static uint32_t KnownSlot(const char* text) {
    const auto at = static_cast<uint64_t>(std::bit_cast<uintptr_t>(text));
    return static_cast<uint32_t>((at * 0x9E3779B97F4A7C15ull) >> (64 - kKnownBits));
  }

  AvlTree tree_;
  Allocator* entries_;
  Allocator* texts_;
  name_entry* recent_[kRecent] = {};
  known_text known_[kKnown][2] = {};
};

class record_writer;
class record_reader;

/// A member's or kind's name. Its text is the private text when there is one, else the entry's.
/// Embedded names ignore the reference count; counted names come from the name-block cache.

class name_type {
 public:
  /// An empty name (text "").
  name_type() : refCount_(0), entry_(nullptr), text_(nullptr) {}
  /// A private copy of text (null gives the empty name).
  explicit name_type(const char* text);
  /// An interned name without private text.
  explicit name_type(name_entry* entry)
      : refCount_(0), entry_(entry), text_(nullptr) {}
  /// The same entry and a copy of the private text; the count starts at 0.
  // Inline: every member appended copies its name, nearly always one without a private text.
  name_type(const name_type& other)
      : refCount_(0), entry_(other.entry_), text_(other.text_ != nullptr ? CopyText(other.text_) : nullptr) {}
  /// Takes over the other's private text.
  name_type(name_type&& other) noexcept;
  name_type& operator=(const name_type& other);
  ~name_type() { Clear(); }

  /// The text; "" for an empty name.
  // Inline: every step of a walk and every name comparison reads it.
  const char* Text() const {
    if (text_ != nullptr) return text_->text();
    if (entry_ != nullptr) return entry_->text;
    return "";
  }
  /// The length of Text(): kept by an interned name's entry, measured for a private text.
  size_t Length() const {
    if (text_ != nullptr) return std::strlen(text_->text());
    if (entry_ != nullptr) return entry_->length;
    return 0;
  }
  bool IsInterned() const { return text_ == nullptr && entry_ != nullptr; }
  name_entry* entry() const { return entry_; }
  bool HasPrivateText() const { return text_ != nullptr; }
  /// The private text, null for a name without one.
  const PStrBuf* private_text() const { return text_; }
  /// Frees the private text and forgets the entry.
  // Inline: every name on the stack ends here, nearly all without a private text.
  void Clear() {
    if (text_ != nullptr) FreePrivateText();
    entry_ = nullptr;
  }

  /// Enters a private text without '$' and '|' in the table, keeps the entry and frees the text;
  /// a text with either character stays private.
  // Inline: most names met here are interned already and have nothing to enter.
  void Intern(name_table& table) {
    if (text_ != nullptr) InternPrivateText(table);
  }
  /// Only looks the private text up: when an entry exists it is kept and the text freed.
  void InternLookup(name_table& table);
  /// Keeps entry and drops any private text (the tree-file reader interns unconditionally).
  void SetEntry(name_entry* entry);

  /// Writes the text as a tree-file string.
  void Save(record_writer& out) const;
  /// Reads a tree-file string, interns it in table whatever characters it holds, keeps the entry
  /// and frees any private text.
  void Load(name_table& table, record_reader& in);

  /// Texts compared byte by byte; entry pointers when both are interned.
  // Inline: a search by name compares one name with member after member, nearly all interned.
  static bool IsEqual(const name_type& a, const name_type& b) {
    if (a.IsInterned() && b.IsInterned()) return a.entry_ == b.entry_;
    return IsEqualText(a, b);
  }
  /// True when text holds '$' or '|'.
  static bool HasSpecialChars(const char* text);

  /// A new counted name (count 0) holding a private copy of text, from the name-block cache.
  static name_type* FromString(const char* text);
  /// A new counted name (count 0) on an entry, from the name-block cache.
  static name_type* FromEntry(name_entry* entry);

  /// Takes one reference.
  void AddRef() { ++refCount_; }
  /// Drops one reference; the last returns the block to the name-block cache (RefRelease).
  // Inline: most releases drop a reference that is not the last (a request's type name).
  void Release() {
    assert(refCount_ > 0 && "a counted name released more often than taken");
    if (--refCount_ == 0) ReleaseLast();
  }
  int32_t ref_count() const { return refCount_; }

 private:
  friend void RefRelease(cell_cache* cache, name_type* name);
  // IsEqual of two names of which one at least is not interned: by their texts.
  static bool IsEqualText(const name_type& a, const name_type& b);
  // The last reference is gone: the block goes back to the name-block cache.
  void ReleaseLast();
  // Clear's part for a name with a private text: the text goes back, text_ becomes null.
  void FreePrivateText();
  // Intern's part for a name with a private text.
  void InternPrivateText(name_table& table);
  // A copy of a private text, for the copy constructor.
  static PStrBuf* CopyText(const PStrBuf* text);
  int32_t refCount_;
  name_entry* entry_;
  PStrBuf* text_;
};

/// A cleared block of the name-block cache with a constructed empty name (count 0). Throws
/// OutOfMemoryError when the cache's allocator has no room.
name_type* RefAlloc(cell_cache* cache);
/// For a counted name whose count reached 0: frees its private text and puts the block back.
void RefRelease(cell_cache* cache, name_type* name);

/// Holds one reference to a counted name for the lifetime of the holder.
class counted_name {
 public:
  counted_name() : name_(nullptr) {}
  /// Takes a new reference on name (null allowed).
  explicit counted_name(name_type* name) : name_(name) {
    if (name_ != nullptr) name_->AddRef();
  }
  counted_name(const counted_name& other) : counted_name(other.name_) {}
  counted_name(counted_name&& other) noexcept : name_(other.name_) { other.name_ = nullptr; }
  counted_name& operator=(counted_name other) {
    name_type* t = name_;
    name_ = other.name_;
    other.name_ = t;
    return *this;
  }
  ~counted_name() {
    if (name_ != nullptr) name_->Release();
  }
  name_type* get() const { return name_; }
  name_type* operator->() const { return name_; }
  name_type& operator*() const { return *name_; }
  /// Hands the reference to the caller.
  name_type* Detach() {
    name_type* n = name_;
    name_ = nullptr;
    return n;
  }

 private:
  name_type* name_;
};

/// A type object (the `y` of the exports): the address of a one-word slot holding a counted name.
using type_slot = name_type*;
using type_object = type_slot*;

/// Equality of two name vectors (the elements of paths): the difference of the counts when they
/// differ, else 0 exactly when every pair of elements is equal (name equality), else non-zero.
int32_t CompareNameVectors(name_type* const* a, uint32_t countA, name_type* const* b, uint32_t countB);

/// A pair of words of the selectors' tables: a name and its number.
struct word_pair {
  intptr_t first;
  intptr_t second;
};
/// Index of the first pair whose first word equals value, or count when none does.
uint32_t FindPairByFirst(const word_pair* pairs, uint32_t count, intptr_t value);
/// Index of the first pair whose second word equals value, or count when none does.
uint32_t FindPairBySecond(const word_pair* pairs, uint32_t count, intptr_t value);

}  // namespace database

#endif  // MORUNACORE_SRC_NAME_H
