// smallalloc.h — the small-object allocator: fixed-size elements in size classes of 8-byte steps.
//
// Each class hands out elements from blocks of the heap. Every block starts at a multiple of
// SMALLALLOC_BLOCK_ALIGNMENT with its header, and every element starts within that first stretch,
// so an element's block is its address rounded down: freeing needs neither a size nor a word in
// the element, and the caller gets all of the element's bytes. A class serves from its current
// block, and when that is full from another of its blocks with room, each with constant work; it
// keeps at most one spare empty block besides the current one. Failures return null.
#ifndef BASE_SMALLALLOC_H
#define BASE_SMALLALLOC_H

#include <cstddef>
#include <cstdint>

#include "base/listheader.h"

/// Every block starts at a multiple of this and holds its elements' starts within this many bytes
/// of its start. The same for every small-object allocator, so that an element's block does not
/// depend on which allocator frees it.
inline constexpr size_t SMALLALLOC_BLOCK_ALIGNMENT = 32768;
/// Bytes the process heap keeps in front of a block; a block that leaves them free at the end of
/// its stretch lets the next aligned block follow it without a gap.
inline constexpr size_t SMALLALLOC_HEAP_SLACK = 16;
/// Class-table length of a new small-object allocator.
inline constexpr uint32_t SMALLALLOC_INITIAL_CLASSES = 256;
/// Bounds of the elements in one block (fewer than the minimum only where they would not start
/// within the block's aligned stretch).
inline constexpr uint32_t SMALLALLOC_MIN_ELEMENTS = 4;
inline constexpr uint32_t SMALLALLOC_MAX_ELEMENTS = 8192;
/// Block bytes of the global small-object allocator.
inline constexpr uint32_t SMALLALLOC_GLOBAL_BLOCK_BYTES = 8192;

struct SmallAllocBlock;

/// One size class, created on first use.
struct SmallAllocClass {
  SmallAllocBlock* current;     ///< the block allocations come from, or null
  uint32_t elementSize;         ///< bytes of an element (a multiple of 8, at least 8)
  uint32_t elementsPerBlock;
  uint32_t freeElements;        ///< over all blocks of the class
  uint32_t whollyFreeBlocks;    ///< blocks without a live element (the current one may be one)
  SmallAllocBlock* withRoom;    ///< first of the class's blocks other than the current one that
                                ///< have a free element (linked through nextWithRoom), or null
};

/// Header of a block of elements, at the block's aligned start; the elements follow it, 8-aligned.
struct SmallAllocBlock {
  ListNode node;                ///< succ, pred: links of the block list
  uint32_t freeCount;
  void* firstFree;              ///< free elements are chained through their first word
  SmallAllocClass* owner;
  SmallAllocBlock* nextWithRoom;  ///< links among the class's blocks with room; meaningful only
  SmallAllocBlock* prevWithRoom;  ///< while the block is on that list
};
static_assert(sizeof(SmallAllocBlock) % 8 == 0);

/// Header record of a small-object allocator (zero-filled from the heap).
struct SmallAlloc {
  ListHeader blocks;            ///< every block of every class, newest first
  uint32_t tableLength;         ///< entries of the class table
  SmallAllocClass** classes;    ///< indexed by class number; null where not yet created
  uint32_t blockBytes;          ///< target size of a block's element area
};

/// The class number of a request of size bytes: (size + 7) / 8, at least 1 (a free element holds
/// the free chain's link); its elements take 8 * class bytes.
inline constexpr size_t SmallAlloc_ClassOf(size_t size) { return size == 0 ? 1 : (size + 7) / 8; }

/// The block that holds an element: the element's address rounded down to the block alignment.
inline SmallAllocBlock* SmallAlloc_BlockOf(const void* element) {
  return reinterpret_cast<SmallAllocBlock*>(reinterpret_cast<uintptr_t>(element) &
                                            ~static_cast<uintptr_t>(SMALLALLOC_BLOCK_ALIGNMENT - 1));
}

/// Creates a small-object allocator whose blocks aim at blockBytes of elements. Returns null when
/// the header or the class table cannot be obtained.
SmallAlloc* SmallAlloc_Create(uint32_t blockBytes);
/// An element with room for size bytes (8-aligned), or null when its class record, the grown class
/// table or a new block cannot be obtained. MEMF_CLEAR zero-fills the element.
void* SmallAlloc_Alloc(SmallAlloc* sa, size_t size, uint32_t flags);
/// Returns an element to its own block (whichever small-object allocator is passed); a null pointer
/// is ignored. A block that becomes empty is returned to the heap unless it is its class's current
/// block or the class's only spare empty block.
void SmallAlloc_Free(SmallAlloc* sa, void* p);
/// Releases every block, class record, the class table and the header; null is ignored.
void SmallAlloc_Delete(SmallAlloc* sa);

#endif  // BASE_SMALLALLOC_H
