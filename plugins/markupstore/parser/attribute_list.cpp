// attribute_list.cpp — the attribute list of one tag.
//
// Entries live in an array in the order they were first set; lists are short (a handful of
// attributes per tag), so names are found by walking it. Texts are appended to the list's room and
// never moved: a value that is set again takes new room, the old text stays until the list goes.
#include "attribute_list.h"

#include <cassert>
#include <cstring>
#include <new>

#include "base/allocator.h"
#include "base/smallalloc.h"
#include "base/str.h"

namespace parser_html_ns {

namespace {

// Lists are taken from the small-object allocator directly, so that an exhausted allocator gives
// the caller an empty holder instead of an exception.
T_AttributeList* AllocList() {
  void* block = SmallAlloc_Alloc(DefaultSmallAllocator->small_alloc(), sizeof(T_AttributeList), 0);
  if (block == nullptr) return nullptr;
  // Default-initialised: the room for entries and texts is written before it is read; zeroing its
  // 500 bytes for every start tag would be wasted.
  return ::new (block) T_AttributeList;
}

}  // namespace

Owned<T_Attributes> NewAttributeList() { return Owned<T_Attributes>(AllocList()); }

namespace {

// A block of texts: the link to the next block, its size, then the texts.
struct TextBlock {
  void* next;
  size_t size;
};
constexpr size_t kTextBlockBytes = 1024;

}  // namespace

T_AttributeList::~T_AttributeList() {
  while (blocks_ != nullptr) {
    TextBlock header;
    std::memcpy(&header, blocks_, sizeof header);
    DefaultAllocator->Free(blocks_, header.size);
    blocks_ = header.next;
  }
  if (entries_ != own_) DefaultAllocator->Free(entries_, sizeof(Entry) * static_cast<size_t>(capacity_));
}

void T_AttributeList::Release() {
  this->~T_AttributeList();
  SmallAlloc_Free(DefaultSmallAllocator->small_alloc(), this);
}

const char* T_AttributeList::Keep(const char* text) {
  if (text == nullptr) return nullptr;
  return Keep(text, std::strlen(text));
}

const char* T_AttributeList::Keep(const char* text, size_t length) {
  const size_t n = length + 1;
  if (n > roomLeft_) {
    const size_t size = sizeof(TextBlock) + (n > kTextBlockBytes ? n : kTextBlockBytes);
    void* block = DefaultAllocator->Alloc(size);
    const TextBlock header{blocks_, size};
    std::memcpy(block, &header, sizeof header);
    blocks_ = block;
    room_ = static_cast<char*>(block) + sizeof(TextBlock);
    roomLeft_ = size - sizeof(TextBlock);
  }
  char* kept = room_;
  std::memcpy(kept, text, n);
  room_ += n;
  roomLeft_ -= n;
  return kept;
}

void T_AttributeList::Append(const Entry& entry) {
  if (count_ == capacity_) {
    const int32_t capacity = capacity_ * 2;
    auto* grown = static_cast<Entry*>(DefaultAllocator->Alloc(sizeof(Entry) * static_cast<size_t>(capacity)));
    std::memcpy(static_cast<void*>(grown), entries_, sizeof(Entry) * static_cast<size_t>(count_));
    if (entries_ != own_) DefaultAllocator->Free(entries_, sizeof(Entry) * static_cast<size_t>(capacity_));
    entries_ = grown;
    capacity_ = capacity;
  }
  entries_[count_++] = entry;
}

Owned<T_Attributes> T_AttributeList::Clone() const {
  Owned<T_Attributes> holder(AllocList());
  if (!holder) return holder;
  auto* copy = static_cast<T_AttributeList*>(holder.get());
  // Should an allocation fail half-way, the holder releases the partial copy.
  for (int32_t i = 0; i < count_; ++i) {
    copy->Append(Entry{copy->Keep(entries_[i].name), copy->Keep(entries_[i].value), entries_[i].plain});
  }
  copy->lastSet_ = lastSet_;
  copy->closed_ = closed_;
  return holder;
}

int32_t T_AttributeList::Count() const { return count_; }

T_AttributeList::Entry& T_AttributeList::EntryAt(int32_t index) const {
  assert(index >= 0 && index < Count() && "attribute index out of range");
  return entries_[index];
}

void T_AttributeList::Set(const char* name, const char* value) {
  assert(name != nullptr && name[0] != '\0' && "an attribute needs a name");
  for (int32_t i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    if (Str_CompareNoCase(e.name, name) == 0) {
      // A null value leaves no text behind: that is what marks an absent value.
      e.value = Keep(value);
      lastSet_ = i;
      return;
    }
  }
  const char* keptName = Keep(name);
  Append(Entry{keptName, Keep(value), false});
  lastSet_ = count_ - 1;
}

void T_AttributeList::SetKnown(const char* name, size_t nameLength, const char* value, size_t valueLength,
                               bool plain) {
  assert(name != nullptr && name[0] != '\0' && value != nullptr && "an attribute needs a name");
  for (int32_t i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    if (Str_CompareNoCase(e.name, name) == 0) {
      e.value = Keep(value, valueLength);
      lastSet_ = i;
      if (plain) e.plain = true;
      return;
    }
  }
  const char* keptName = Keep(name, nameLength);
  const char* keptValue = Keep(value, valueLength);
  if (count_ < capacity_) {
    entries_[count_++] = Entry{keptName, keptValue, plain};
  } else {
    Append(Entry{keptName, keptValue, plain});
  }
  lastSet_ = count_ - 1;
}

void T_AttributeList::AddKnown(const char* name, size_t nameLength, const char* value, size_t valueLength,
                               bool plain) {
  assert(name != nullptr && name[0] != '\0' && "an attribute needs a name");
  const char* keptName = Keep(name, nameLength);
  const char* keptValue = value != nullptr ? Keep(value, valueLength) : nullptr;
  if (count_ < capacity_) {
    entries_[count_++] = Entry{keptName, keptValue, plain};
  } else {
    Append(Entry{keptName, keptValue, plain});
  }
  lastSet_ = count_ - 1;
}

void T_AttributeList::SetPlain(bool plain, int32_t index) {
  if (index < 0) {
    assert(lastSet_ >= 0 && "SetPlain on the last-set entry without a Set before");
    entries_[lastSet_].plain = plain;
    return;
  }
  EntryAt(index).plain = plain;
}

void T_AttributeList::Remove(int32_t index) {
  assert(index >= 0 && index < Count() && "attribute index out of range");
  std::memmove(static_cast<void*>(entries_ + index), entries_ + index + 1,
               sizeof(Entry) * static_cast<size_t>(count_ - index - 1));
  --count_;
  if (lastSet_ == index) lastSet_ = -1;
  else if (lastSet_ > index) --lastSet_;
}

const char* T_AttributeList::Name(int32_t index) const { return EntryAt(index).name; }

const char* T_AttributeList::Value(int32_t index) const { return EntryAt(index).value; }

bool T_AttributeList::IsPlain(int32_t index) const { return EntryAt(index).plain; }

int32_t T_AttributeList::IndexOf(const char* name) const {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < count_; ++i) {
    if (Str_CompareNoCase(entries_[i].name, name) == 0) return i;
  }
  return -1;
}

}  // namespace parser_html_ns
