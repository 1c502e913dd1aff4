// dirset.cpp — directory sets over the directory listing, the AVL tree and one pool per set.
//
// A fill copies its folder text into the set's pool once; every entry it adds points at that copy,
// so entries of several fills keep their own folders without a copy per entry. Nothing is freed
// singly: the set dies with its pool.
#include "base/dirset.h"

#include <cstring>

#include "base/path.h"
#include "base/pattern.h"
#include "base/pool.h"
#include "base/str.h"

namespace {

// Names that differ only in case are two files on this system, so the fold alone would merge
// them; the bytes decide between such twins, which keeps the case-insensitive order otherwise.
int CompareNames(AvlTree* /*tree*/, const void* keyA, const void* keyB) {
  const char* a = static_cast<const DirSetKey*>(keyA)->name;
  const char* b = static_cast<const DirSetKey*>(keyB)->name;
  const int32_t folded = Str_CompareNoCase(a, b);
  if (folded != 0) return folded;
  const int bytes = std::strcmp(a, b);
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

DirSetEntry* EntryOf(AvlNode* node) {
  // The links come first in an entry, so the node's address is the entry's.
  return reinterpret_cast<DirSetEntry*>(node);
}

bool HasWildcard(const char* text) { return std::strpbrk(text, "*?[];") != nullptr; }

// `spare` bytes beyond the terminator leave room to split the copy into two strings in place.
char* CopyText(Pool* pool, const char* text, size_t spare) {
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(Pool_Alloc(pool, length + 1 + spare, 0));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

// Keeps the names the listing could not deliver; a name that cannot be kept is left out of the
// report only (the listing itself is complete without it).
void KeepSkipped(DirSet* set, DirList* list) {
  const int32_t count = DirList_SkippedCount(list);
  for (int32_t i = 0; i < count; ++i) {
    if (set->skippedCount == set->skippedCapacity) {
      const uint32_t capacity = set->skippedCapacity == 0 ? 8 : set->skippedCapacity * 2;
      auto* grown = static_cast<const char**>(Pool_Alloc(set->pool, capacity * sizeof(const char*), 0));
      if (grown == nullptr) return;
      if (set->skippedCount != 0) std::memcpy(grown, set->skipped, set->skippedCount * sizeof(const char*));
      set->skipped = grown;
      set->skippedCapacity = capacity;
    }
    const char* copy = CopyText(set->pool, DirList_SkippedName(list, i), 0);
    if (copy == nullptr) return;
    set->skipped[set->skippedCount++] = copy;
  }
}

// Lists `folder` (a copy in the set's pool) and adds the wanted entries that match `match` (null:
// every name).
bool FillFrom(DirSet* set, const char* folder, const char* match, uint32_t kinds) {
  DirList* list = DirList_Open(folder);
  if (list == nullptr) return false;
  set->folder = folder;
  bool complete = true;
  DirEntry found;
  found.size = sizeof(DirEntry);
  while (DirList_Next(list, &found)) {
    if (match != nullptr && !Pattern_Match(match, found.name, 0)) continue;
    const bool directory = found.directory != 0;
    if (directory ? (kinds & DIRSET_DIRECTORIES) == 0 : (kinds & DIRSET_FILES) == 0) continue;
    const uint32_t kind = DirList_Kind(list);
    const uint32_t flags = (directory ? DIRSET_FLAG_DIRECTORY : 0u) |
                           ((kind & DIRLIST_KIND_DEVICE) != 0 ? DIRSET_FLAG_DEVICE : 0u) |
                           ((kind & DIRLIST_KIND_LINK) != 0 ? DIRSET_FLAG_LINK : 0u);
    const DirSetKey key{flags, found.name};
    DirSetEntry* entry = DirSet_NewEntry(set, &key);
    if (entry == nullptr) {
      complete = false;
      break;
    }
    entry->folder = folder;
    // A second fill of the same folder finds the same names again; the entry already there stays.
    if (Avl_Insert(&set->tree, &entry->node, nullptr) != nullptr) continue;
    if (directory) {
      ++set->directories;
    } else {
      ++set->files;
    }
  }
  KeepSkipped(set, list);
  DirList_Close(list);
  return complete;
}

}  // namespace

DirSet* DirSet_Create() {
  Pool* pool = Pool_Create(nullptr, DIRSET_PUDDLE_SIZE, 0);
  if (pool == nullptr) return nullptr;
  auto* set = static_cast<DirSet*>(Pool_Alloc(pool, sizeof(DirSet), MEMF_CLEAR));
  if (set == nullptr) {
    Pool_Delete(pool);
    return nullptr;
  }
  set->pool = pool;
  Avl_Init(&set->tree, CompareNames);
  return set;
}

bool DirSet_Fill(DirSet* set, const char* pattern, uint32_t kinds) {
  char* copy = CopyText(set->pool, pattern, 1);
  if (copy == nullptr) return false;
  char* last = Path_FilePart(copy);
  if (!HasWildcard(last)) return FillFrom(set, copy, nullptr, kinds);
  // The folder ends where the pattern begins; cutting the copy there keeps both in one block.
  const size_t patternLength = std::strlen(last);
  std::memmove(last + 1, last, patternLength + 1);
  *last = '\0';
  return FillFrom(set, copy, last + 1, kinds);
}

bool DirSet_FillLiteral(DirSet* set, const char* folder, uint32_t kinds) {
  char* copy = CopyText(set->pool, folder, 0);
  if (copy == nullptr) return false;
  return FillFrom(set, copy, nullptr, kinds);
}

DirSetEntry* DirSet_Next(DirSet* set, DirSetEntry* entry, DirEntry* out) {
  AvlNode* node = entry == nullptr ? Avl_First(&set->tree) : Avl_Next(&set->tree, &entry->node);
  if (node == nullptr) return nullptr;
  DirSetEntry* next = EntryOf(node);
  if (out != nullptr) {
    std::strncpy(out->name, next->key.name, sizeof(out->name) - 1);
    out->name[sizeof(out->name) - 1] = '\0';
    out->directory = static_cast<int32_t>(next->key.flags & DIRSET_FLAG_DIRECTORY);
  }
  return next;
}

uint32_t DirSet_SkippedCount(const DirSet* set) { return set->skippedCount; }

const char* DirSet_SkippedName(const DirSet* set, uint32_t i) {
  return i < set->skippedCount ? set->skipped[i] : nullptr;
}

DirSetEntry* DirSet_Prev(DirSet* set, DirSetEntry* entry) {
  AvlNode* nil = Avl_Nil(&set->tree);
  AvlNode* node;
  if (entry == nullptr) {
    node = Avl_Root(&set->tree);
    if (node == nil) return nullptr;
    while (node->right != nil) node = node->right;
    return EntryOf(node);
  }
  node = &entry->node;
  if (node->left != nil) {
    node = node->left;
    while (node->right != nil) node = node->right;
    return EntryOf(node);
  }
  AvlNode* parent = node->parent;
  while (parent != nil && node == parent->left) {
    node = parent;
    parent = parent->parent;
  }
  return parent == nil ? nullptr : EntryOf(parent);
}

bool DirSet_FullPath(DirSet* set, DirSetEntry* entry, char* buffer, size_t size) {
  const char* folder = entry != nullptr ? entry->folder : set->folder;
  if (folder == nullptr) return false;
  const size_t length = std::strlen(folder);
  if (length >= size) return false;
  std::memcpy(buffer, folder, length + 1);
  if (entry == nullptr) return true;
  return Path_Join(buffer, entry->key.name, size);
}

DirSetEntry* DirSet_NewEntry(DirSet* set, const DirSetKey* key) {
  const size_t length = std::strlen(key->name);
  auto* entry = static_cast<DirSetEntry*>(Pool_Alloc(set->pool, sizeof(DirSetEntry) + length + 1, MEMF_CLEAR));
  if (entry == nullptr) return nullptr;
  char* name = reinterpret_cast<char*>(entry + 1);
  std::memcpy(name, key->name, length + 1);
  entry->key.flags = key->flags;
  entry->key.name = name;
  entry->node.key = &entry->key;
  return entry;
}

void DirSet_Delete(DirSet* set) {
  if (set == nullptr) return;
  Pool_Delete(set->pool);
}
