// pool.h — heap blocks, pools and puddles: the memory layer under every allocator of the system.
//
// Heap blocks are thin wrappers over the process heap. A Pool carves blocks of any size out of large
// areas (puddles) with a bounded best-fit search, merges neighbouring free chunks when blocks come
// back and keeps one empty puddle for reuse. Pool blocks carry no header: the caller hands the size
// back on free. Sized blocks carry a 16-byte header holding their total size. Every size is rounded
// up to the 16-byte granule, so every block is 16-byte aligned. Nothing here takes a lock: all
// allocation happens on the system's one thread. Failures are reported by a null return.
#ifndef BASE_POOL_H
#define BASE_POOL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/listheader.h"

/// Flags bit 0: the memory handed out is zero-filled.
inline constexpr uint32_t MEMF_CLEAR = 1;

/// Pool granule: every pool size is rounded up to a multiple of this.
inline constexpr size_t POOL_GRANULE = 16;
/// Bytes in front of the caller's address of a sized block (its first word holds the total).
inline constexpr size_t POOL_SIZED_HEADER = 16;
/// At most this many puddles are examined before a new puddle is taken.
inline constexpr int POOL_MAX_PUDDLE_VISITS = 11;
/// The chunk walk stops once the best fit is within this many bytes of the request.
inline constexpr size_t POOL_FIT_SLACK = 32;
/// Data bytes of an ordinary puddle of the global pool; nothing changes it.
inline constexpr uint32_t POOL_GLOBAL_PUDDLE_SIZE = 16000;
/// Creation flags of the global pool.
inline constexpr uint32_t POOL_GLOBAL_FLAGS = 0x8000;

// ---------------------------------------------------------------------------------------------
// Heap blocks

/// A block of the process heap, 16-byte aligned; MEMF_CLEAR zero-fills it. A size of 0 still
/// yields a distinct block. Returns null when the heap is exhausted (or the fail countdown fires).
void* Heap_Alloc(size_t size, uint32_t flags);
/// Returns a block of Heap_Alloc/Heap_Realloc to the heap; a null block is ignored.
void Heap_Free(void* block);
/// A null block makes this Heap_Alloc; otherwise resizes the block keeping its contents (MEMF_CLEAR
/// zero-fills the bytes a growth adds). Returns null on failure, the old block then stays valid.
void* Heap_Realloc(void* block, size_t size, uint32_t flags);
/// The same as Heap_Alloc; used for the records of pools and small-object allocators.
void* Heap_AllocSized(size_t size, uint32_t flags);
/// The same as Heap_Free (the size is not used).
void Heap_FreeSized(void* block, size_t size);

// Bare heap blocks have no header in front: their owners know their sizes, and a project holds
// very many small ones. They count against the fail countdown like the others.

/// A bare block, 16-byte aligned; MEMF_CLEAR zero-fills it. Null when the heap is exhausted (or
/// the countdown fires).
void* Heap_AllocBare(size_t size, uint32_t flags);
/// A bare block that starts at a multiple of alignment (a power of two, at least 16); MEMF_CLEAR
/// zero-fills it. Null when the heap is exhausted (or the countdown fires).
void* Heap_AllocAligned(size_t alignment, size_t size, uint32_t flags);
/// Resizes a bare block of Heap_AllocBare keeping its contents (a null block makes this
/// Heap_AllocBare without flags); the bytes a growth adds are not set. Null on failure, the old
/// block then stays valid.
void* Heap_ReallocBare(void* block, size_t size);
/// Returns a bare block (of Heap_AllocBare, Heap_AllocAligned or Heap_ReallocBare) to the heap; a
/// null block is ignored.
void Heap_FreeBare(void* block);
/// Heap_ReallocBare for a block of which only the first used bytes matter (used is at most the
/// old and the new size): a block of more than a few pages that grows moves, with the pages of
/// those bytes made present in one go before they are copied, instead of one fault per page.
void* Heap_GrowBare(void* block, size_t used, size_t size);
/// Makes the pages holding [begin, begin + bytes) of a block present in one go, for a caller
/// about to fill them; the bytes are not changed. A hint: nothing else happens when the system
/// cannot do it.
void Heap_PrepareForWrite(void* begin, size_t bytes);

/// Test hook: the n-th heap allocation from now (Heap_Alloc, Heap_AllocSized, Heap_Realloc and
/// the bare forms) fails and returns null, once; n <= 0 disables the countdown.
void Heap_SetFailCountdown(int32_t n);
/// Test hook: allocations left before the countdown fires; 0 when it is off or has fired.
int32_t Heap_GetFailCountdown();

// ---------------------------------------------------------------------------------------------
// Pools

struct Pool;
struct Puddle;

/// Obtains a puddle of n data bytes for a pool, or null.
using PuddleSource = Puddle* (*)(Pool* pool, size_t dataBytes);
/// Returns a puddle that a pool no longer needs.
using PuddleSink = void (*)(Pool* pool, Puddle* puddle);

/// A free chunk lies on the first 16 bytes of the free memory it describes.
struct PoolFreeChunk {
  PoolFreeChunk* next;  ///< next chunk at a higher address, null at the end
  size_t size;          ///< bytes of the chunk, a multiple of the granule
};
static_assert(sizeof(PoolFreeChunk) == 16);

/// One large area of memory from the parent pool or the heap: this header, then the data area.
struct Puddle {
  ListNode node;              ///< succ, pred: links of the pool's puddle list
  PoolFreeChunk* firstFree;   ///< lowest free chunk, null when the puddle is full
  unsigned char* dataStart;   ///< first data byte
  unsigned char* dataEnd;     ///< one past the last data byte
  size_t freeBytes;           ///< sum of the free chunks' sizes
  // A free has to find the puddle that holds its block among all the pool's puddles, and a pool
  // may have tens of thousands of them. So the listed puddles also form a search tree ordered by
  // data address (a treap whose priorities are a hash of the puddle's address), which finds it in
  // logarithmic time while the list keeps the most-recently-used order the allocation search needs.
  Puddle* lower;              ///< subtree of puddles at lower addresses, or null
  Puddle* higher;             ///< subtree of puddles at higher addresses, or null
};
static_assert(sizeof(Puddle) % 16 == 0 && sizeof(Puddle) == 64);

/// Pool header record; zero-filled from the parent pool or the heap. Its size is a whole number
/// of granules, so that a header from a parent pool takes exactly sizeof(Pool) bytes of it.
struct alignas(16) Pool {
  Puddle* cached;         ///< one wholly free puddle kept for reuse, or null
  ListHeader puddles;     ///< puddles, most recently used first
  uint32_t puddleSize;    ///< data bytes of an ordinary puddle
  uint32_t flags;         ///< creation flags without MEMF_CLEAR; passed on for puddles
  Pool* parent;           ///< where puddles and this header come from; null: the heap
  PuddleSource source;    ///< Puddle_Create
  PuddleSink sink;        ///< Puddle_Free
  Puddle* tree;           ///< root of the address tree over the listed puddles, or null
};
static_assert(sizeof(Pool) % 16 == 0);

/// Creates a pool whose ordinary puddles hold puddleSize data bytes. The header comes zero-filled
/// from the parent pool, or from the heap with a null parent; no puddle is created yet. Returns null
/// when the header cannot be obtained.
Pool* Pool_Create(Pool* parent, uint32_t puddleSize, uint32_t flags);
/// Releases every puddle, the cached puddle and the header; blocks still in use die with them.
/// A null pool is ignored.
void Pool_Delete(Pool* pool);

/// A 16-aligned block of at least size bytes (size rounded up to 16; a size of 0 takes one
/// granule), or null when no puddle can be obtained. MEMF_CLEAR zeroes the first size bytes.
void* Pool_Alloc(Pool* pool, size_t size, uint32_t flags);
/// Returns a block; size must be the size asked for at allocation (it is rounded the same way).
/// A block of another pool or a wrong size is a caller error that is not detected.
void Pool_Free(Pool* pool, void* block, size_t size);

/// A block with a 16-byte header holding size + 16; the caller's address lies behind the header.
/// Null when the memory cannot be obtained.
void* Pool_AllocSized(Pool* pool, size_t size, uint32_t flags);
/// Returns a sized block with the total stored in its header; a null block is ignored.
void Pool_FreeSized(Pool* pool, void* block);
/// Resizes a sized block: a null block allocates one; the same size returns the block unchanged;
/// otherwise a new block gets the old contents (up to the smaller size) and the old block is freed.
/// MEMF_CLEAR zero-fills a growth and is dropped on a shrink. Returns null on failure, the old
/// block then stays valid and unchanged.
void* Pool_ResizeSized(Pool* pool, void* block, size_t size, uint32_t flags);

/// The total (size asked for + 16) stored in a sized block's header.
inline size_t Pool_SizedTotal(const void* block) {
  size_t total;
  std::memcpy(&total, static_cast<const unsigned char*>(block) - POOL_SIZED_HEADER, sizeof total);
  return total;
}

/// The default puddle source: dataBytes plus the puddle header from the parent pool (or the heap)
/// with the pool's flags, never zero-filled; the whole data area becomes one free chunk. The puddle
/// is not linked into the pool. Returns null when the memory cannot be obtained.
Puddle* Puddle_Create(Pool* pool, size_t dataBytes);
/// The default puddle sink: returns the puddle's data plus header to the parent pool or the heap.
void Puddle_Free(Pool* pool, Puddle* puddle);

#endif  // BASE_POOL_H
