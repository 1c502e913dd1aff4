// name.cpp — name objects, the name table, the block caches, name vectors and pair vectors.
//
// The name table is an AVL tree keyed by the entry's text; its order compares bytes as signed
// values, as the stored data was ordered on the platform the design came from.
#include "name.h"

#include <cassert>
#include <cstring>
#include <new>

#include "error.h"
#include "memory_state.h"
#include "tree_stream.h"

namespace database {

// ---------------------------------------------------------------------------------------------
// cell_cache

cell_cache::~cell_cache() {
  while (first_ != nullptr) {
    void* next = *static_cast<void**>(first_);
    alloc_->Free(first_);
    first_ = next;
  }
  count_ = 0;
}

void cell_cache::PutFull(void* cell) {
  // A full cache gives the cell and half of its cells back, so it never hoards a burst.
  alloc_->Free(cell);
  int32_t drop = count_ / 2;
  for (int32_t i = 0; i < drop; ++i) {
    void* next = *static_cast<void**>(first_);
    alloc_->Free(first_);
    first_ = next;
    --count_;
  }
}

void cell_cache::KeepChainFully(void* first, int32_t n) {
  // As many as there is room for go in front of the cached cells, the rest straight back to the
  // allocator (a big tree's removal passes here with all its member cells). Each cell's link to
  // the next is read before the cell is linked or freed.
  void* cell = first;
  for (; n > 0 && count_ < capacity_; --n) {
    void* const next = *static_cast<void**>(cell);
    *static_cast<void**>(cell) = first_;
    first_ = cell;
    ++count_;
    cell = next;
  }
  for (; n > 0; --n) {
    void* const next = *static_cast<void**>(cell);
    alloc_->Free(cell);
    cell = next;
  }
}

// ---------------------------------------------------------------------------------------------
// name_table

namespace {

int CompareKeys(AvlTree*, const void* a, const void* b) {
  return name_table::Compare(static_cast<const char*>(a), static_cast<const char*>(b));
}

}  // namespace

name_table::name_table(Allocator* entries, Allocator* texts) : entries_(entries), texts_(texts) {
  Avl_Init(&tree_, CompareKeys);
}

int name_table::Compare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    signed char ca = static_cast<signed char>(*a);
    signed char cb = static_cast<signed char>(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

name_entry* name_table::Walk(const char* text, AvlNode** parent) {
  AvlNode* nil = Avl_Nil(&tree_);
  AvlNode* n = Avl_Root(&tree_);
  *parent = nullptr;
  while (n != nil) {
    int c = Compare(text, static_cast<const char*>(n->key));
    if (c == 0) return reinterpret_cast<name_entry*>(n);
    *parent = n;
    n = c < 0 ? n->left : n->right;
  }
  return nullptr;
}

name_entry* name_table::Find(const char* text) {
  const uint32_t slot = RecentSlot(Hash(text));
  name_entry* recent = recent_[slot];
  if (recent != nullptr && std::strcmp(recent->text, text) == 0) return recent;
  AvlNode* parent = nullptr;
  name_entry* found = Walk(text, &parent);
  if (found != nullptr) recent_[slot] = found;
  return found;
}

name_entry* name_table::Intern(const char* text, uint32_t hash) {
  const uint32_t slot = RecentSlot(hash);
  name_entry* recent = recent_[slot];
  if (recent != nullptr && std::strcmp(recent->text, text) == 0) return recent;
  AvlNode* parent = nullptr;
  if (name_entry* found = Walk(text, &parent)) {
    recent_[slot] = found;
    return found;
  }
  size_t len = std::strlen(text);
  char* copy = static_cast<char*>(texts_->Alloc(len + 1));
  std::memcpy(copy, text, len + 1);
  auto* entry = static_cast<name_entry*>(entries_->Alloc(sizeof(name_entry)));
  entry->text = copy;
  entry->length = len;
  entry->node.key = copy;
  AvlNode* existing = Avl_Insert(&tree_, &entry->node, parent);
  assert(existing == nullptr && "the search found no equal entry");
  (void)existing;
  recent_[slot] = entry;
  return entry;
}

// ---------------------------------------------------------------------------------------------
// name_type

namespace {

// Private texts come from the library's default allocator, which outlives every database; a
// name let go after the library shut its allocator down has no pool left to give its text to.
// The allocator is not kept per name: a tree holds very many names.
void FreeText(PStrBuf* text) {
  if (text != nullptr && DefaultAllocator != nullptr) PStrBuf_Free(DefaultAllocator, text);
}

}  // namespace

name_type::name_type(const char* text)
    : refCount_(0), entry_(nullptr), text_(PStrBuf_Dup(DefaultAllocator, text)) {}

PStrBuf* name_type::CopyText(const PStrBuf* text) { return PStrBuf_Dup(DefaultAllocator, text->text()); }

name_type::name_type(name_type&& other) noexcept
    : refCount_(0), entry_(other.entry_), text_(other.text_) {
  other.text_ = nullptr;
  other.entry_ = nullptr;
}

name_type& name_type::operator=(const name_type& other) {
  if (this == &other) return *this;
  PStrBuf* copy = other.text_ != nullptr ? PStrBuf_Dup(DefaultAllocator, other.text_->text()) : nullptr;
  FreeText(text_);
  text_ = copy;
  entry_ = other.entry_;
  return *this;
}

void name_type::FreePrivateText() {
  FreeText(text_);
  text_ = nullptr;
}

void name_type::InternPrivateText(name_table& table) {
  if (HasSpecialChars(text_->text())) return;
  entry_ = table.Intern(text_->text());
  FreeText(text_);
  text_ = nullptr;
}

void name_type::Save(record_writer& out) const {
  const char* text = Text();
  WriteText(text, static_cast<uint32_t>(std::strlen(text)), out);
}

void name_type::Load(name_table& table, record_reader& in) {
  std::vector<char> text;
  ReadText(text, in);
  SetEntry(table.Intern(text.data()));
}

void name_type::InternLookup(name_table& table) {
  if (text_ == nullptr) return;
  name_entry* e = table.Find(text_->text());
  if (e == nullptr) return;
  entry_ = e;
  FreeText(text_);
  text_ = nullptr;
}

void name_type::SetEntry(name_entry* entry) {
  FreeText(text_);
  text_ = nullptr;
  entry_ = entry;
}

bool name_type::IsEqualText(const name_type& a, const name_type& b) { return std::strcmp(a.Text(), b.Text()) == 0; }

bool name_type::HasSpecialChars(const char* text) {
  return text != nullptr && (std::strchr(text, '$') != nullptr || std::strchr(text, '|') != nullptr);
}

name_type* name_type::FromString(const char* text) {
  name_type* n = RefAlloc(NameCache());
  try {
    n->text_ = PStrBuf_Dup(DefaultAllocator, text);
  } catch (...) {
    RefRelease(NameCache(), n);
    throw;
  }
  return n;
}

name_type* name_type::FromEntry(name_entry* entry) {
  name_type* n = RefAlloc(NameCache());
  n->entry_ = entry;
  return n;
}

void name_type::ReleaseLast() { RefRelease(NameCache(), this); }

name_type* RefAlloc(cell_cache* cache) {
  assert(cache->cell_size() >= sizeof(name_type) && "name blocks hold a name");
  // The constructor sets every field: the cell needs no clearing first.
  void* block = cache->Take(0);
  if (block == nullptr) Allocator::Fail();
  return ::new (block) name_type();
}

void RefRelease(cell_cache* cache, name_type* name) {
  name->~name_type();
  cache->Put(name);
}

// ---------------------------------------------------------------------------------------------
// name vectors and pair vectors

int32_t CompareNameVectors(name_type* const* a, uint32_t countA, name_type* const* b, uint32_t countB) {
  if (countA != countB) return static_cast<int32_t>(countA) - static_cast<int32_t>(countB);
  for (uint32_t i = 0; i < countA; ++i) {
    if (a[i] == b[i]) continue;
    if (a[i] == nullptr || b[i] == nullptr) return 1;
    if (!name_type::IsEqual(*a[i], *b[i])) return 1;
  }
  return 0;
}

uint32_t FindPairByFirst(const word_pair* pairs, uint32_t count, intptr_t value) {
  uint32_t i = 0;
  while (i < count && pairs[i].first != value) ++i;
  return i;
}

uint32_t FindPairBySecond(const word_pair* pairs, uint32_t count, intptr_t value) {
  uint32_t i = 0;
  while (i < count && pairs[i].second != value) ++i;
  return i;
}

}  // namespace database
