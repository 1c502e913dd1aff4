// pool.cpp — pools: bounded best fit over puddles, carving from a chunk's end, coalescing on free.
//
// The search is bounded on purpose: at most POOL_MAX_PUDDLE_VISITS puddles are looked at before a
// new puddle is taken, and a puddle's chunk walk stops once it has a fit within POOL_FIT_SLACK
// bytes. Puddles are kept in most-recently-used order, so the puddle that last served or received
// memory is looked at first. One empty ordinary puddle is kept back instead of being returned. A
// free finds its block's puddle through an address tree over the listed puddles, so its cost does
// not grow with the number of puddles.
#include "base/pool.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace {

ListNode* NodeOf(Puddle* p) { return &p->node; }
Puddle* PuddleOf(ListNode* n) { return reinterpret_cast<Puddle*>(n); }

bool IsTailSentinel(const ListNode* n) { return n->succ == nullptr; }

// Largest request whose rounding to the granule still fits a size_t.
constexpr size_t kMaxRequest = SIZE_MAX - (POOL_GRANULE - 1);

// Rounds a request up to the granule. A request of 0 bytes takes one granule, so that every block
// is distinct and can be given back.
size_t RoundToGranule(size_t size) {
  size_t n = (size + POOL_GRANULE - 1) & ~(POOL_GRANULE - 1);
  return n == 0 ? POOL_GRANULE : n;
}

void MoveToFront(Pool* pool, Puddle* puddle) {
  if (pool->puddles.head == NodeOf(puddle)) return;
  List_Remove(NodeOf(puddle));
  List_AddHead(&pool->puddles, NodeOf(puddle));
}

// Best fit with an early stop. Among chunks of equal size the lowest address wins, because a
// later chunk replaces the best only when it is strictly smaller. Returns the best chunk and the
// chunk in front of it (null when the best is the first), or null without a fit.
PoolFreeChunk* FindChunk(Puddle* puddle, size_t need, PoolFreeChunk** bestPrev) {
  PoolFreeChunk* best = nullptr;
  PoolFreeChunk* prev = nullptr;
  for (PoolFreeChunk* c = puddle->firstFree; c != nullptr; prev = c, c = c->next) {
    if (c->size < need) continue;
    if (best == nullptr || c->size < best->size) {
      best = c;
      *bestPrev = prev;
    }
    if (best->size <= need + POOL_FIT_SLACK) break;
  }
  return best;
}

// The block is the chunk's last need bytes, so the chunk record stays where it is; a chunk used
// up entirely leaves the free list.
void* Carve(Puddle* puddle, PoolFreeChunk* chunk, PoolFreeChunk* prev, size_t need) {
  chunk->size -= need;
  puddle->freeBytes -= need;
  if (chunk->size != 0) return reinterpret_cast<unsigned char*>(chunk) + chunk->size;
  if (prev == nullptr) puddle->firstFree = chunk->next;
  else prev->next = chunk->next;
  return chunk;
}

// A puddle's fresh state: one free chunk over the whole data area.
void ResetPuddle(Puddle* puddle) {
  auto* chunk = reinterpret_cast<PoolFreeChunk*>(puddle->dataStart);
  chunk->next = nullptr;
  chunk->size = static_cast<size_t>(puddle->dataEnd - puddle->dataStart);
  puddle->firstFree = chunk;
  puddle->freeBytes = chunk->size;
}

uintptr_t AddressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Treap priority: a mix of the puddle's address, so that the tree's shape does not depend on the
// order in which puddles come and go and its depth stays logarithmic in expectation.
uint64_t Priority(const Puddle* p) {
  uint64_t x = AddressOf(p);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// Puts a puddle that was just linked into the list into the address tree: it goes down as far as
// its priority allows, and the subtree it displaces is split around its address.
void TreeInsert(Pool* pool, Puddle* puddle) {
  const uintptr_t key = AddressOf(puddle->dataStart);
  const uint64_t priority = Priority(puddle);
  Puddle** link = &pool->tree;
  while (*link != nullptr && Priority(*link) > priority)
    link = key < AddressOf((*link)->dataStart) ? &(*link)->lower : &(*link)->higher;
  Puddle* rest = *link;
  Puddle** lowerLink = &puddle->lower;
  Puddle** higherLink = &puddle->higher;
  while (rest != nullptr) {
    if (AddressOf(rest->dataStart) < key) {
      *lowerLink = rest;
      lowerLink = &rest->higher;
      rest = rest->higher;
    } else {
      *higherLink = rest;
      higherLink = &rest->lower;
      rest = rest->lower;
    }
  }
  *lowerLink = nullptr;
  *higherLink = nullptr;
  *link = puddle;
}

// Takes a puddle that leaves the list out of the address tree: its two subtrees are merged in its
// place.
void TreeRemove(Pool* pool, Puddle* puddle) {
  const uintptr_t key = AddressOf(puddle->dataStart);
  Puddle** link = &pool->tree;
  while (*link != puddle) link = key < AddressOf((*link)->dataStart) ? &(*link)->lower : &(*link)->higher;
  Puddle* low = puddle->lower;
  Puddle* high = puddle->higher;
  while (low != nullptr && high != nullptr) {
    if (Priority(low) > Priority(high)) {
      *link = low;
      link = &low->higher;
      low = low->higher;
    } else {
      *link = high;
      link = &high->lower;
      high = high->lower;
    }
  }
  *link = low != nullptr ? low : high;
  puddle->lower = nullptr;
  puddle->higher = nullptr;
}

// The listed puddle whose data range holds the address, or null. Data ranges never overlap, so
// the search needs no more than the range of each puddle it passes.
Puddle* TreeFind(const Pool* pool, const unsigned char* address) {
  const uintptr_t a = AddressOf(address);
  Puddle* p = pool->tree;
  while (p != nullptr) {
    if (a < AddressOf(p->dataStart)) p = p->lower;
    else if (a >= AddressOf(p->dataEnd)) p = p->higher;
    else return p;
  }
  return nullptr;
}

}  // namespace

Puddle* Puddle_Create(Pool* pool, size_t dataBytes) {
  if (dataBytes > SIZE_MAX - sizeof(Puddle)) return nullptr;
  size_t bytes = dataBytes + sizeof(Puddle);
  uint32_t flags = pool->flags & ~MEMF_CLEAR;
  void* raw = pool->parent != nullptr ? Pool_Alloc(pool->parent, bytes, flags) : Heap_Alloc(bytes, flags);
  if (raw == nullptr) return nullptr;
  auto* puddle = static_cast<Puddle*>(raw);
  puddle->node.succ = nullptr;
  puddle->node.pred = nullptr;
  puddle->lower = nullptr;
  puddle->higher = nullptr;
  puddle->dataStart = static_cast<unsigned char*>(raw) + sizeof(Puddle);
  puddle->dataEnd = puddle->dataStart + dataBytes;
  ResetPuddle(puddle);
  return puddle;
}

void Puddle_Free(Pool* pool, Puddle* puddle) {
  size_t bytes = static_cast<size_t>(puddle->dataEnd - puddle->dataStart) + sizeof(Puddle);
  if (pool->parent != nullptr) Pool_Free(pool->parent, puddle, bytes);
  else Heap_Free(puddle);
}

Pool* Pool_Create(Pool* parent, uint32_t puddleSize, uint32_t flags) {
  void* raw = parent != nullptr ? Pool_Alloc(parent, sizeof(Pool), MEMF_CLEAR)
                                : Heap_AllocSized(sizeof(Pool), MEMF_CLEAR);
  if (raw == nullptr) return nullptr;
  auto* pool = static_cast<Pool*>(raw);
  pool->cached = nullptr;
  List_Init(&pool->puddles);
  pool->puddleSize = puddleSize;
  pool->flags = flags & ~MEMF_CLEAR;
  pool->parent = parent;
  pool->source = Puddle_Create;
  pool->sink = Puddle_Free;
  pool->tree = nullptr;
  return pool;
}

void Pool_Delete(Pool* pool) {
  if (pool == nullptr) return;
  // From the tail end, so that a parent pool gets its blocks back roughly in the order it gave them.
  while (!List_IsEmpty(&pool->puddles)) {
    Puddle* puddle = PuddleOf(pool->puddles.tailpred);
    List_Remove(NodeOf(puddle));
    pool->sink(pool, puddle);
  }
  pool->tree = nullptr;
  if (pool->cached != nullptr) {
    pool->sink(pool, pool->cached);
    pool->cached = nullptr;
  }
  if (pool->parent != nullptr) Pool_Free(pool->parent, pool, sizeof(Pool));
  else Heap_FreeSized(pool, sizeof(Pool));
}

namespace {

// Pool_Alloc past its first step: the bounded search over the puddles and a new puddle.
[[gnu::noinline]] void* AllocSearch(Pool* pool, size_t size, size_t need, uint32_t flags) {
  void* block = nullptr;
  ListNode* n = pool->puddles.head;
  for (int visited = 0; visited < POOL_MAX_PUDDLE_VISITS && !IsTailSentinel(n); ++visited, n = n->succ) {
    Puddle* puddle = PuddleOf(n);
    if (puddle->freeBytes < need) continue;
    PoolFreeChunk* prev = nullptr;
    PoolFreeChunk* chunk = FindChunk(puddle, need, &prev);
    if (chunk == nullptr) continue;
    block = Carve(puddle, chunk, prev, need);
    MoveToFront(pool, puddle);
    break;
  }

  if (block == nullptr) {
    size_t ordinary = pool->puddleSize & ~static_cast<size_t>(POOL_GRANULE - 1);
    Puddle* puddle;
    if (ordinary > need) {
      if (pool->cached != nullptr) {
        puddle = pool->cached;
        pool->cached = nullptr;
      } else {
        puddle = pool->source(pool, ordinary);
      }
    } else {
      // A request this large gets a puddle of its own that it fills exactly.
      puddle = pool->source(pool, need);
    }
    if (puddle == nullptr) return nullptr;
    List_AddHead(&pool->puddles, NodeOf(puddle));
    TreeInsert(pool, puddle);
    PoolFreeChunk* prev = nullptr;
    PoolFreeChunk* chunk = FindChunk(puddle, need, &prev);
    assert(chunk != nullptr && "a new puddle always holds the request");
    block = Carve(puddle, chunk, prev, need);
  }

  if (flags & MEMF_CLEAR) std::memset(block, 0, size);
  return block;
}

}  // namespace

void* Pool_Alloc(Pool* pool, size_t size, uint32_t flags) {
  if (size > kMaxRequest) return nullptr;
  size_t need = RoundToGranule(size);
  // Most requests meet a first puddle whose free space is one chunk (the untouched rest of a
  // puddle): the search would take that chunk as its best fit at once, so it is carved here.
  ListNode* n = pool->puddles.head;
  if (!IsTailSentinel(n)) {
    Puddle* puddle = PuddleOf(n);
    PoolFreeChunk* chunk = puddle->firstFree;
    if (chunk != nullptr && chunk->next == nullptr && chunk->size >= need) {
      void* block = Carve(puddle, chunk, nullptr, need);
      if (flags & MEMF_CLEAR) std::memset(block, 0, size);
      return block;
    }
  }
  return AllocSearch(pool, size, need, flags);
}

void Pool_Free(Pool* pool, void* block, size_t size) {
  auto* b = static_cast<unsigned char*>(block);
  // The puddle at the list's front is the one that last served or received memory, and most frees
  // go there; any other is looked up in the address tree.
  Puddle* puddle = nullptr;
  ListNode* front = pool->puddles.head;
  if (!IsTailSentinel(front) && b >= PuddleOf(front)->dataStart && b < PuddleOf(front)->dataEnd)
    puddle = PuddleOf(front);
  else
    puddle = TreeFind(pool, b);
  assert(puddle != nullptr && "block freed into a pool it does not belong to");
  if (puddle == nullptr) return;

  size_t n = RoundToGranule(size);
  puddle->freeBytes += n;
  unsigned char* end = b + n;

  // Address order: behind the last chunk that lies below the block's end.
  PoolFreeChunk* prev = nullptr;
  PoolFreeChunk* next = puddle->firstFree;
  while (next != nullptr && reinterpret_cast<unsigned char*>(next) < end) {
    prev = next;
    next = next->next;
  }
  auto* chunk = reinterpret_cast<PoolFreeChunk*>(b);
  chunk->size = n;
  chunk->next = next;
  if (next != nullptr && reinterpret_cast<unsigned char*>(next) == end) {
    chunk->size += next->size;
    chunk->next = next->next;
  }
  if (prev != nullptr && reinterpret_cast<unsigned char*>(prev) + prev->size == b) {
    prev->size += chunk->size;
    prev->next = chunk->next;
  } else if (prev != nullptr) {
    prev->next = chunk;
  } else {
    puddle->firstFree = chunk;
  }

  PoolFreeChunk* first = puddle->firstFree;
  bool empty = first->next == nullptr && reinterpret_cast<unsigned char*>(first) == puddle->dataStart &&
               puddle->dataStart + first->size == puddle->dataEnd;
  if (!empty) {
    MoveToFront(pool, puddle);
    return;
  }
  List_Remove(NodeOf(puddle));
  TreeRemove(pool, puddle);
  if (pool->cached == nullptr && puddle->freeBytes <= pool->puddleSize) {
    pool->cached = puddle;
  } else {
    pool->sink(pool, puddle);
  }
}

void* Pool_AllocSized(Pool* pool, size_t size, uint32_t flags) {
  if (size > SIZE_MAX - POOL_SIZED_HEADER) return nullptr;
  size_t total = size + POOL_SIZED_HEADER;
  auto* raw = static_cast<unsigned char*>(Pool_Alloc(pool, total, flags));
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &total, sizeof total);
  return raw + POOL_SIZED_HEADER;
}

void Pool_FreeSized(Pool* pool, void* block) {
  if (block == nullptr) return;
  Pool_Free(pool, static_cast<unsigned char*>(block) - POOL_SIZED_HEADER, Pool_SizedTotal(block));
}

void* Pool_ResizeSized(Pool* pool, void* block, size_t size, uint32_t flags) {
  if (block == nullptr) return Pool_AllocSized(pool, size, flags);
  if (size > SIZE_MAX - POOL_SIZED_HEADER) return nullptr;
  size_t total = size + POOL_SIZED_HEADER;
  size_t oldTotal = Pool_SizedTotal(block);
  if (oldTotal == total) return block;
  // The kept contents fill a smaller block completely, so zero-filling it would be wasted work.
  if (oldTotal > total) flags &= ~MEMF_CLEAR;
  auto* raw = static_cast<unsigned char*>(Pool_Alloc(pool, total, flags));
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &total, sizeof total);
  std::memcpy(raw + POOL_SIZED_HEADER, block, (oldTotal < total ? oldTotal : total) - POOL_SIZED_HEADER);
  Pool_Free(pool, static_cast<unsigned char*>(block) - POOL_SIZED_HEADER, oldTotal);
  return raw + POOL_SIZED_HEADER;
}
