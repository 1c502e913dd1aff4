// smallalloc.h — the small-object allocator: fixed-size elements in size classes of 8-byte steps.
//
// Each class hands out elements from blocks of the heap. A live element begins with a word that
// points back at its block, so freeing needs no size. A class serves from its current block with
// constant work and keeps at most one spare empty block besides it. Failures return null.
#ifndef BASE_SMALLALLOC_H
#define BASE_SMALLALLOC_H

#include <cstddef>
#include <cstdint>

#include "base/listheader.h"

/// Bytes in front of the caller's address of an element: the pointer back to its block.
inline constexpr size_t SMALLALLOC_BACK_POINTER = sizeof(void*);
/// Class-table length of a new small-object allocator.
inline constexpr uint32_t SMALLALLOC_INITIAL_CLASSES = 256;
/// Bounds of the elements in one block.
inline constexpr uint32_t SMALLALLOC_MIN_ELEMENTS = 4;
inline constexpr uint32_t SMALLALLOC_MAX_ELEMENTS = 8192;
/// Block bytes of the global small-object allocator.
inline constexpr uint32_t SMALLALLOC_GLOBAL_BLOCK_BYTES = 8192;

struct SmallAllocBlock;

/// One size class, created on first use.
struct SmallAllocClass {
  SmallAllocBlock* current;     ///< the block allocations come from, or null
  uint32_t elementSize;         ///< bytes of an element, back pointer included (a multiple of 8)
  uint32_t elementsPerBlock;
  uint32_t freeElements;        ///< over all blocks of the class
  uint32_t whollyFreeBlocks;    ///< blocks without a live element (the current one may be one)
};

/// Header of a block of elements; the elements follow it, 8-aligned.
struct SmallAllocBlock {
  ListNode node;                ///< succ, pred: links of the block list
  uint32_t freeCount;
  void* firstFree;              ///< free elements are chained through their first word
  SmallAllocClass* owner;
};
static_assert(sizeof(SmallAllocBlock) % 8 == 0);

/// Header record of a small-object allocator (zero-filled from the heap).
struct SmallAlloc {
  ListHeader blocks;            ///< every block of every class, newest first
  uint32_t tableLength;         ///< entries of the class table
  SmallAllocClass** classes;    ///< indexed by class number; null where not yet created
  uint32_t blockBytes;          ///< target size of a block's element area
};

/// The class number of a request of size bytes: (size + 15) / 8; its elements take 8 * class bytes.
inline constexpr size_t SmallAlloc_ClassOf(size_t size) { return (size + 15) / 8; }

/// Creates a small-object allocator whose blocks aim at blockBytes of elements. Returns null when
/// the header or the class table cannot be obtained.
SmallAlloc* SmallAlloc_Create(uint32_t blockBytes);
/// An element with room for size bytes (8-aligned), or null when its class record, the grown class
/// table or a new block cannot be obtained. MEMF_CLEAR zero-fills the element.
void* SmallAlloc_Alloc(SmallAlloc* sa, size_t size, uint32_t flags);
/// Returns an element; a null pointer is ignored. A block that becomes empty is returned to the
/// heap unless it is its class's current block or the class's only spare empty block.
void SmallAlloc_Free(SmallAlloc* sa, void* p);
/// Releases every block, class record, the class table and the header; null is ignored.
void SmallAlloc_Delete(SmallAlloc* sa);

#endif  // BASE_SMALLALLOC_H
