// kind_string.h — the string kind: a node holding one text.
//
// A string node answers the value requests of the scalar kinds: it reads and writes its text as a
// string, as an int (the Str_ToInt rules) and as a float (the Str_ToDouble rules). The null text
// keeps no buffer at all; an empty text that was written as such is kept (a tree file's text mode
// writes the two differently).
//
// A page's texts are made once and rarely written again, so Make puts a short text right behind
// the node, in the same small-object element: one allocation and one free a text. A text that is
// longer, or that a later write makes longer than that room, or that a load brings, has a block
// of the default allocator of its own.
#ifndef MORUNACORE_SRC_KIND_STRING_H
#define MORUNACORE_SRC_KIND_STRING_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/allocator.h"
#include "kind_state.h"
#include "memory_state.h"
#include "node.h"

namespace database {

class database_type;

class string_kind : public node_kind {
 public:
  /// The null text (no buffer).
  string_kind() = default;
  /// A copy of text; null gives the null text.
  explicit string_kind(const char* text);
  // In line: a page's removal destroys its texts one by one, nearly all held in their room.
  ~string_kind() override {
    if (OwnsBlock()) FreeBlock();
  }

  /// A new string node with a copy of the text.
  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }
  /// Size: the length without terminator. Value as "string" (internal error 15 when the buffer
  /// cannot hold text and terminator), "int" or "float"; any other type internal error 2; any
  /// other code internal error 13.
  void Read(request_type& request) override;
  /// Value from "string" (null: the null text), "int" ("%d") or "float" ("%f"); any other type
  /// internal error 3 and the text stays; any other code internal error 13.
  void Write(request_type& request) override;
  /// The record body: the text as a tree-file string (the empty text: the length 0 alone).
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  /// The text, null for the null text.
  const char* text() const { return text_; }
  /// The bytes of the node's element: the node and the room behind it (none for a node made
  /// without room).
  size_t ElementBytes() const { return sizeof(string_kind) + room_; }
  /// The length of the text: the bytes before its first NUL (what a size read answers).
  uint32_t Length() const { return length_; }
  /// What a value read as "string" answers, for a caller that holds the node and so has no
  /// request to build: the text and a terminator into buffer, whose size is size; internal error
  /// 15 when they do not fit.
  void ReadText(char* buffer, intptr_t size) const;
  /// The same, for a caller that has measured the text already: length is Length().
  void ReadText(char* buffer, intptr_t size, uint32_t length) const;

  /// The driver's Create: a string node with the null text.
  static node_kind* Create();
  /// A new string node holding a copy of text (null: the null text).
  // In line for a text that fits the room behind a node (nearly every text a page makes): the
  // element from the room cache of its size, the node and the text made in it. A null or longer
  // text takes MakeWithBlock.
  [[gnu::always_inline]] static string_kind* Make(const char* text) {
    if (text == nullptr) [[unlikely]] return MakeWithBlock(nullptr, 0);
    return Make(text, std::strlen(text));
  }
  /// A new string node holding a copy of the n bytes at text (not null, no NUL among them; no
  /// terminator needs to follow them): for a caller that has measured the text already.
  [[gnu::always_inline]] static string_kind* Make(const char* text, size_t n) {
    const size_t bytes = (sizeof(string_kind) + n + 1 + kRoomElementStep - 1) & ~(kRoomElementStep - 1);
    if (bytes > kRoomElementLimit) [[unlikely]] return MakeWithBlock(text, n);
    void* element = RoomCache(RoomCacheSlot(bytes))->Take(0);
    if (element == nullptr) Allocator::Fail();
    return ::new (element) string_kind(static_cast<char*>(element) + sizeof(string_kind),
                                       static_cast<uint32_t>(bytes - sizeof(string_kind)), text,
                                       static_cast<uint32_t>(n));
  }
  /// The string type object (null before registration).
  // In line: every read of a text as "string" asks for it.
  static type_object TypeObject() { return Kinds().stringKind.type; }
  /// Registration of the kind (driver "string").
  static void Register(database_type& db);

 private:
  // A node made by Make with room bytes for a text behind it, holding the n bytes at text and a
  // terminator there.
  string_kind(char* room, uint32_t roomBytes, const char* text, uint32_t n)
      : text_(room), length_(n), room_(roomBytes) {
    std::memcpy(room, text, n);
    room[n] = 0;
  }
  // Make's way for the null text (text null) and for a text of n bytes too long for the room
  // behind a node, which gets a block of its own.
  [[gnu::noinline]] static string_kind* MakeWithBlock(const char* text, size_t n);

  // The bytes right behind this node (only meaningful when room_ is not 0).
  char* Room() { return static_cast<char*>(static_cast<void*>(this)) + sizeof(string_kind); }
  // The block of text_ when it is one of its own (not the room behind the node, nor null).
  bool OwnsBlock() { return text_ != nullptr && (room_ == 0 || text_ != Room()); }
  // Gives back the block of text_ (one of its own).
  void FreeBlock();
  // Replaces the text by n bytes of src (no NUL among them) and a terminator: into the room
  // behind the node when they fit, else into a block of its own; the text stays as it was when
  // the block cannot be had.
  void SetText(const char* src, uint32_t n);
  // Replaces the text by the null text.
  void SetNull();

  char* text_ = nullptr;
  // Bytes before the first NUL of text_ (0 for the null text).
  uint32_t length_ = 0;
  // Bytes of room behind the node, terminator included (0 when the node has none).
  uint32_t room_ = 0;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_STRING_H
