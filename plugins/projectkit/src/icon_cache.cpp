// icon_cache.cpp — the file-type icon cache: lookup by suffix, appending, lookup by index.
#include "icon_cache.h"

#include <cstring>
#include <new>

#include "base/pool.h"
#include "base/str.h"

namespace {

// A copy of the icon in one heap block: the entry first, its bytes right behind it. Null when the
// heap has no block left.
PlatResourceEntry* CopyIcon(PlatIcon icon) {
  void* block = Heap_Alloc(sizeof(PlatResourceEntry) + icon->size, 0);
  if (block == nullptr) return nullptr;
  unsigned char* bytes = static_cast<unsigned char*>(block) + sizeof(PlatResourceEntry);
  if (icon->size != 0) std::memcpy(bytes, icon->data, icon->size);
  return ::new (block) PlatResourceEntry{icon->type, icon->number, bytes, icon->size};
}

}  // namespace

T_IconCache::T_IconCache(SmallAllocator* alloc) : entries_(alloc) {}

T_IconCache::~T_IconCache() {
  using List = PList<IconCacheEntry, SmallAllocatorNodes>;
  for (List::Position p = entries_.Begin(); !List::IsEnd(p); p = p->succ) {
    Heap_Free(List::Value(p).icon);
  }
  // The list's own destructor returns the nodes.
}

const IconCacheEntry* T_IconCache::Find(const char* suffix) {
  if (suffix == nullptr) return nullptr;
  using List = PList<IconCacheEntry, SmallAllocatorNodes>;
  for (List::Position p = entries_.Begin(); !List::IsEnd(p); p = p->succ) {
    const IconCacheEntry& entry = List::Value(p);
    // The entry holds at most seven characters and its terminator, so comparing seven bytes
    // also tells "htm" from "html".
    if (Str_CompareNoCaseN(entry.suffix, suffix, ICON_SUFFIX_CHARS) == 0) return &entry;
  }
  return nullptr;
}

const IconCacheEntry* T_IconCache::Add(const char* suffix) {
  if (suffix == nullptr) return nullptr;
  MorunaIconResource* resource = Moruna_AllocIconResourceFromSuffix_s(suffix);
  if (resource == nullptr) return nullptr;
  PlatIcon icon = Moruna_HIcon_e(resource);
  PlatResourceEntry* copy = icon != nullptr ? CopyIcon(icon) : nullptr;
  Moruna_Free_e(resource);
  if (icon == nullptr) return nullptr;
  if (copy == nullptr) Allocator::Fail();
  IconCacheEntry entry{};
  entry.icon = copy;
  entry.index = Count();
  int32_t n = 0;
  while (n < ICON_SUFFIX_CHARS && suffix[n] != '\0') {
    entry.suffix[n] = suffix[n];
    ++n;
  }
  entry.suffix[n] = '\0';
  try {
    entries_.AppendN(1, entry);
  } catch (...) {
    Heap_Free(copy);
    throw;
  }
  return &PList<IconCacheEntry, SmallAllocatorNodes>::Value(entries_.End()->pred);
}

PlatIcon T_IconCache::IconAt(int32_t index) {
  if (index < 0) return nullptr;
  using List = PList<IconCacheEntry, SmallAllocatorNodes>;
  for (List::Position p = entries_.Begin(); !List::IsEnd(p); p = p->succ) {
    if (List::Value(p).index == index) return List::Value(p).icon;
  }
  return nullptr;
}

int32_t T_IconCache::IndexOfPath(const char* path) {
  if (path == nullptr) return -1;
  const char* dot = Str_FindLastChar(path, '.');
  if (dot == nullptr) return -1;
  const IconCacheEntry* entry = Find(dot + 1);
  if (entry == nullptr) entry = Add(dot + 1);
  return entry != nullptr ? entry->index : -1;
}

int32_t T_IconCache::Count() { return static_cast<int32_t>(entries_.Count()); }
