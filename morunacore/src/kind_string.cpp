// kind_string.cpp — the string kind.
//
// Conversions to and from the other scalar kinds follow the base library's number rules, so an
// unreadable text is 0, never an error.
#include "kind_string.h"

#include <cstring>
#include <new>

#include "base/pstring.h"
#include "change_count.h"
#include "error.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "request.h"
#include "tree_record.h"
#include "value_request.h"

namespace database {

namespace {

kind_words& Words() { return Kinds().stringKind; }


// A block of n + 1 bytes of the default allocator holding the n bytes of src and a terminator.
char* NewTextBlock(const char* src, uint32_t n) {
  // Widening before the addition keeps the largest 32-bit n from wrapping to a block of 0 bytes
  // where size_t is 64 bits.
  auto* block = static_cast<char*>(DefaultAllocator->AllocSized(static_cast<size_t>(n) + 1));
  std::memcpy(block, src, n);
  block[n] = 0;
  return block;
}

}  // namespace

string_kind::string_kind(const char* text) {
  // With null the member defaults stand: no buffer, length 0. A node built here also has room_ 0,
  // so its text goes into a block.
  if (text != nullptr) SetText(text, static_cast<uint32_t>(std::strlen(text)));
}


void string_kind::FreeBlock() { DefaultAllocator->FreeSized(text_); }

void string_kind::SetText(const char* src, uint32_t n) {
  // room_ counts the terminator, hence the strict comparison: a room of 8 bytes takes a text of 7,
  // while one of 8 needs a block.
  if (room_ != 0 && n < room_) {
    char* room = Room();
    // The source may be this node's own text.
    std::memmove(room, src, n);
    room[n] = 0;
    // Freed only after the copy, because src may point into this block.
    if (OwnsBlock()) DefaultAllocator->FreeSized(text_);
    text_ = room;
  } else {
    // The new block is filled before the old one goes: src may lie in the old text, and a failed
    // allocation leaves the node unchanged.
    char* block = NewTextBlock(src, n);
    if (OwnsBlock()) DefaultAllocator->FreeSized(text_);
    text_ = block;
  }
  length_ = n;
}

void string_kind::SetNull() {
  if (OwnsBlock()) DefaultAllocator->FreeSized(text_);
  // room_ is kept, so a short text written later returns to the room behind the node.
  text_ = nullptr;
  length_ = 0;
}

// The copy is laid out afresh: a short text held in a block here lands in the room behind the new
// node.
node_kind* string_kind::Clone() const { return Make(text_); }

void string_kind::Read(request_type& request) {
  switch (request.code()) {
    case kRequestSize:
      request.args->a = static_cast<intptr_t>(length_);
      return;
    case kRequestValue:
      if (RequestIs(request, TypeObject())) {
        ReadText(request.PointerA<char>(), request.args->b);
      } else if (RequestIs(request, Kinds().intKind.type)) {
        request.args->a = TextToInt(text_);
      } else if (RequestIs(request, Kinds().floatKind.type)) {
        request.SetFloat(TextToFloat(text_));
      } else {
        Throw(error_type::kTypeNotServed);
      }
      return;
    case kRequestInsert:
    case kRequestOverwrite:
    case kRequestRemove:
    case kRequestCheckout:
    case kRequestFind:
      // These codes leave the switch for the throw below; only a served request returns from
      // inside it.
      break;
  }
  Throw(error_type::kNotSupported);
}

void string_kind::ReadText(char* buffer, intptr_t size) const { AnswerTextTo(buffer, size, text_, length_); }

void string_kind::ReadText(char* buffer, intptr_t size, uint32_t length) const {
  AnswerTextTo(buffer, size, text_, length);
}

void string_kind::Write(request_type& request) {
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  if (RequestIs(request, TypeObject())) {
    const char* text = RequestText(request);
    // Null drops the buffer, whereas "" stays a text of length 0 with its terminator.
    if (text == nullptr) {
      SetNull();
    } else {
      SetText(text, static_cast<uint32_t>(std::strlen(text)));
    }
  } else if (RequestIs(request, Kinds().intKind.type)) {
    const PString text = IntText(WordInt(request.args->a));
    SetText(text.text(), text.Length());
  } else if (RequestIs(request, Kinds().floatKind.type)) {
    const PString text = FloatText(request.Float());
    SetText(text.text(), text.Length());
  } else {
    Throw(error_type::kTypeNotAccepted);
  }
  // Reached only once the text has been replaced; refused types and codes throw earlier and note
  // no change.
  NoteTreeChange();
}

void string_kind::Save(tree_writer& writer) { WriteText(text_, length_, writer.out()); }

void string_kind::Load(tree_reader& reader) {
  record_reader& in = reader.in();
  if (!in.IsBinary()) {
    PString read;
    ReadString(read, in);
    if (read.text() == nullptr) {
      SetNull();
    } else {
      SetText(read.text(), read.Length());
    }
    return;
  }
  // As the tree file's string reader does it: the text stays when the length cannot be read; the
  // bytes a short read leaves are NUL, and the text ends at the first NUL.
  uint32_t n;
  in.ReadULong(&n);
  // n has no initial value, so it may be used only after the stream reports a good read.
  if (!in.IsGood()) return;
  // Checked before allocating, so a damaged length cannot ask for more than the stream holds. The
  // 64-bit cast keeps lengths of 2^31 and above from turning negative.
  if (static_cast<int64_t>(n) > in.Available()) throw file_istream::int_exception{0};
  // An empty text saved in binary therefore comes back as the null text.
  if (n == 0) {
    SetNull();
    return;
  }
  // A loaded text gets a block even if it would fit the room, which is why OwnsBlock compares
  // addresses and not lengths.
  auto* block = static_cast<char*>(DefaultAllocator->AllocSized(static_cast<size_t>(n) + 1));
  std::memset(block, 0, static_cast<size_t>(n) + 1);
  try {
    in.ReadBlock(block, static_cast<int32_t>(n));
  } catch (...) {
    // The node does not own the block yet, and its old text is still in place when the exception
    // leaves.
    DefaultAllocator->FreeSized(block);
    throw;
  }
  if (OwnsBlock()) DefaultAllocator->FreeSized(text_);
  text_ = block;
  // With n = 5 and the bytes a, b, NUL, c, d, the length becomes 2; without a NUL among the n
  // bytes it is n, and the extra zeroed byte terminates the text.
  const void* nul = std::memchr(block, 0, n);
  length_ = nul != nullptr ? static_cast<uint32_t>(static_cast<const char*>(nul) - block) : n;
}

node_kind* string_kind::Create() { return NewNode<string_kind>(); }

string_kind* string_kind::MakeWithBlock(const char* text, size_t n) {
  string_kind* node = NewNode<string_kind>();
  if (text == nullptr) return node;
  try {
    // The node was made without room, so SetText takes its block path whatever n is. That
    // allocation can throw, and the node is still ours to delete.
    node->SetText(text, static_cast<uint32_t>(n));
  } catch (...) {
    DeleteNode(node);
    throw;
  }
  return node;
}

void string_kind::Register(database_type& db) { RegisterFunctionKind(db, "string", Create, Words()); }

void RegisterStringKind(database_type& db) { string_kind::Register(db); }

}  // namespace database
