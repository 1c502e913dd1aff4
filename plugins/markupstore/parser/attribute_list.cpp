// attribute_list.cpp — the attribute list of one tag.
//
// Entries live in a linked list in the order they were first set; lists are short (a handful of
// attributes per tag), so positions are found by walking it.
#include "attribute_list.h"

#include <cassert>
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
  return ::new (block) T_AttributeList();
}

}  // namespace

Owned<T_Attributes> NewAttributeList() { return Owned<T_Attributes>(AllocList()); }

void T_AttributeList::Release() {
  this->~T_AttributeList();
  SmallAlloc_Free(DefaultSmallAllocator->small_alloc(), this);
}

Owned<T_Attributes> T_AttributeList::Clone() const {
  Owned<T_Attributes> holder(AllocList());
  if (!holder) return holder;
  auto* copy = static_cast<T_AttributeList*>(holder.get());
  // Should a node allocation fail half-way, the holder releases the partial copy.
  for (EntryList::Position p = entries_.Begin(); !EntryList::IsEnd(p); p = p->succ) {
    EntryList::Position added = copy->entries_.Insert(copy->entries_.End(), Entry(EntryList::Value(p)));
    if (p == lastSet_) copy->lastSet_ = added;
  }
  copy->closed_ = closed_;
  return holder;
}

int32_t T_AttributeList::Count() const { return static_cast<int32_t>(entries_.Count()); }

T_AttributeList::Entry& T_AttributeList::EntryAt(int32_t index) const {
  assert(index >= 0 && index < Count() && "attribute index out of range");
  return EntryList::Value(entries_.At(static_cast<uint32_t>(index)));
}

void T_AttributeList::Set(const char* name, const char* value) {
  assert(name != nullptr && name[0] != '\0' && "an attribute needs a name");
  for (EntryList::Position p = entries_.Begin(); !EntryList::IsEnd(p); p = p->succ) {
    Entry& e = EntryList::Value(p);
    if (Str_CompareNoCase(e.name.text(), name) == 0) {
      // A null value must leave no buffer behind: that is what marks an absent value.
      e.value.Assign(value);
      lastSet_ = p;
      return;
    }
  }
  lastSet_ = entries_.Insert(entries_.End(), Entry(name, value));
}

void T_AttributeList::SetPlain(bool plain, int32_t index) {
  if (index < 0) {
    assert(lastSet_ != nullptr && "SetPlain on the last-set entry without a Set before");
    EntryList::Value(lastSet_).plain = plain;
    return;
  }
  EntryAt(index).plain = plain;
}

void T_AttributeList::Remove(int32_t index) {
  assert(index >= 0 && index < Count() && "attribute index out of range");
  EntryList::Position p = entries_.At(static_cast<uint32_t>(index));
  if (p == lastSet_) lastSet_ = nullptr;
  entries_.EraseN(p, 1);
}

const char* T_AttributeList::Name(int32_t index) const { return EntryAt(index).name.text(); }

const char* T_AttributeList::Value(int32_t index) const { return EntryAt(index).value.text(); }

bool T_AttributeList::IsPlain(int32_t index) const { return EntryAt(index).plain; }

int32_t T_AttributeList::IndexOf(const char* name) const {
  if (name == nullptr) return -1;
  int32_t i = 0;
  for (EntryList::Position p = entries_.Begin(); !EntryList::IsEnd(p); p = p->succ, ++i) {
    if (Str_CompareNoCase(EntryList::Value(p).name.text(), name) == 0) return i;
  }
  return -1;
}

}  // namespace parser_html_ns
