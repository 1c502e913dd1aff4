// kind_type.h — the type kind: a node holding one name of the database's name table.
//
// A type node keeps the name of a node kind or an object type, read and written as text. Names made
// from a value are always interned; a type node made by Create holds the empty name as a private
// text. The kind's driver carries a second name slot holding "string", the one type it serves.
#ifndef MORUNACORE_SRC_KIND_TYPE_H
#define MORUNACORE_SRC_KIND_TYPE_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kind_state.h"
#include "memory_state.h"
#include "name.h"
#include "node.h"

namespace database {

class database_type;

class type_kind : public node_kind {
 public:
  /// Its nodes come from node cache 0 (node.h).
  using cached_node = type_kind;
  static constexpr int kNodeCache = 0;
  /// Takes one reference on name (never null).
  explicit type_kind(name_type* name) : name_(name) {
    assert(name != nullptr && "a type node always holds a name");
    name_->AddRef();
  }
  /// Releases the name's reference.
  // In line: a page's removal destroys its type nodes one by one.
  ~type_kind() override { name_->Release(); }

  /// A new type node holding another reference to the same name object.
  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }
  /// Size: the length of the name's text. Value as "string" (internal error 15 when the buffer is
  /// too small); any other type, "type" included, internal error 2; other codes internal error 13.
  void Read(request_type& request) override;
  /// Value from "string" (null: the empty text): the text is interned and replaces the name; any
  /// other type internal error 3, the name stays; other codes internal error 13.
  void Write(request_type& request) override;

  /// The record body: the name's text as a tree-file string; Load interns whatever it reads.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  const name_type* name() const { return name_; }
  /// The length of the name's text (what a size read answers).
  size_t Length() const;
  /// What a value read as "string" answers, for a caller that holds the node and so has no
  /// request to build (the caller has checked the type as Read checks it): the name's text and a
  /// terminator into buffer, whose size is size; internal error 15 when they do not fit.
  void ReadText(char* buffer, intptr_t size) const;
  /// The same, for a caller that has measured the text already: length is Length().
  void ReadText(char* buffer, intptr_t size, size_t length) const;

  /// The driver's Create: the empty name, as a private text.
  static node_kind* Create();
  /// A type node whose name is text (null: empty) interned in the database remembered at
  /// registration. Nodes made from the same text share one counted name.
  static type_kind* Make(const char* text);
  /// Make in line, for the one caller that makes type nodes by the hundred a page (a store's
  /// append of its tag and attribute names): the node made from a shared name is a few loads and
  /// stores, less than the call and its saved registers.
  [[gnu::always_inline]] static type_kind* MakeInLine(const char* text) {
    assert(Kinds().typeDb != nullptr && "the type kind is registered");
    // A store makes its type nodes from a buffer of its own, over and over with the same few tag
    // and attribute names: the text is hashed once and its name found beside the hash, where
    // interning it anew would look the buffer's address up in vain, hash, search the table and
    // take a name block for each node (given back again when the node goes).
    // The hash's pass over the text measures it, and a slot's entry knows its own length: texts
    // of another length differ without a look at their bytes.
    if (text == nullptr) [[unlikely]] text = "";
    uint32_t hash = name_table::kHashStart;
    const char* end = text;
    for (; *end != '\0'; ++end) hash = name_table::HashStep(hash, static_cast<unsigned char>(*end));
    const auto length = static_cast<size_t>(end - text);
    name_type*& slot = Kinds().typeNames[SharedSlot(hash)];
    if (!IsSharedName(slot, text, length)) [[unlikely]] {
      ShareNameOf(slot, text, hash);
    }
    return NewSharing(slot);
  }
  /// MakeInLine for the n bytes at text (not null, no NUL among them; no terminator needs to
  /// follow them), for a caller that has measured the text already.
  [[gnu::always_inline]] static type_kind* MakeInLine(const char* text, size_t n) {
    assert(Kinds().typeDb != nullptr && "the type kind is registered");
    uint32_t hash = name_table::kHashStart;
    for (size_t i = 0; i < n; ++i) hash = name_table::HashStep(hash, static_cast<unsigned char>(text[i]));
    name_type*& slot = Kinds().typeNames[SharedSlot(hash)];
    if (!IsSharedName(slot, text, n)) [[unlikely]] {
      ShareNameOfBytes(slot, text, n, hash);
    }
    return NewSharing(slot);
  }
  /// Lets go of the counted names Make keeps for sharing (before the database and the name-block
  /// cache go).
  static void ForgetSharedNames();
  /// Which of the shared names Make looks at first for text (tests find texts that meet there).
  static uint32_t SharedSlotOf(const char* text);
  static type_object TypeObject();
  /// The driver's further name slot ("string").
  static const name_type* StringName();
  /// Remembers the database, then registers the driver "type" with the further name "string".
  static void Register(database_type& db);

 private:
  // The slot of a text's shared name, by the name table's hash of the text.
  static uint32_t SharedSlot(uint32_t hash) { return (hash ^ (hash >> 15)) % kind_state::kSharedTypeNames; }
  // n lies between sizeof(Word) and twice that: a first and a last word of each side cover it.
  template <typename Word>
  [[gnu::always_inline]] static bool SameEnds(const char* a, const char* b, size_t n) {
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  // True when the n bytes at a and at b are the same. The texts compared are a few characters
  // long (tag and attribute names): two loads of each side that together cover the n bytes, read
  // only inside them, answer where the library's compare costs a call and its set-up.
  [[gnu::always_inline]] static bool SameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
      if (n > 16) return std::memcmp(a, b, n) == 0;
      return SameEnds<uint64_t>(a, b, n);
    }
    if (n >= 4) return SameEnds<uint32_t>(a, b, n);
    if (n == 0) return true;
    // One to three bytes: the first, the middle and the last cover them.
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
  }
  // The slot's name becomes the interned name of text (hash: its name table hash), the name the
  // slot held before let go. The slot is left as it was when memory runs out.
  [[gnu::noinline]] static void ShareNameOf(name_type*& slot, const char* text, uint32_t hash);
  // ShareNameOf for the n bytes at text, which need not be followed by a terminator.
  [[gnu::noinline]] static void ShareNameOfBytes(name_type*& slot, const char* text, size_t n, uint32_t hash);
  // Whether the shared name in slot is the length bytes at text.
  [[gnu::always_inline]] static bool IsSharedName(const name_type* slot, const char* text, size_t length) {
    return slot != nullptr && slot->entry()->length == length && SameBytes(slot->entry()->text, text, length);
  }
  // A type node holding the shared name (not null), from its cache as NewNode takes it; the
  // constructor only counts the reference.
  [[gnu::always_inline]] static type_kind* NewSharing(name_type* shared) {
    static_assert(sizeof(type_kind) == kNodeCacheBytes[kNodeCache], "a cached kind's nodes fill the cache's cells");
    void* cell = NodeCache(kNodeCache)->Take(0);
    if (cell == nullptr) Allocator::Fail();
    return ::new (cell) type_kind(shared);
  }

  name_type* name_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_TYPE_H
