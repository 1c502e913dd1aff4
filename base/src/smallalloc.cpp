// smallalloc.cpp — the small-object allocator: size classes, aligned blocks of elements.
//
// A class serves from its current block while it has room: a class lookup and a pop of the block's
// free chain, nothing else, since nearly every call ends there. When the current block is full,
// the class's list of other blocks with room gives the next one at once; a block joins that list
// when a free gives it its first free element and leaves it when it becomes current or goes back to
// the heap. A class keeps one spare empty block besides its current block, so that a caller that
// frees and allocates in turn at a block boundary does not go to the heap each time. Blocks are
// aligned so that an element finds its block from its own address: the elements carry no word of
// bookkeeping while they are live.
#include "base/smallalloc.h"

#include <cassert>
#include <cstring>

#include "base/pool.h"

namespace {

// Keeps the element size and the class table length within their 32-bit fields.
constexpr size_t kMaxRequest = UINT32_MAX - 32;

// Room for elements in a block that fills its aligned stretch, leaving the heap's own header of
// the next block outside it.
constexpr size_t kSpanRoom = SMALLALLOC_BLOCK_ALIGNMENT - SMALLALLOC_HEAP_SLACK - sizeof(SmallAllocBlock);

// From this size on a new block's pages are made present in one go before its elements are chained.
constexpr size_t kPrepareBlockBytes = 16 * 1024;

// Elements per block: the block bytes' worth, clamped to the bounds, and then no more than start
// within the block's aligned stretch (at least one, which may reach beyond it).
uint32_t ElementsPerBlock(uint32_t blockBytes, uint32_t elementSize) {
  uint32_t perBlock = blockBytes / elementSize;
  if (perBlock > SMALLALLOC_MAX_ELEMENTS) perBlock = SMALLALLOC_MAX_ELEMENTS;
  if (perBlock < SMALLALLOC_MIN_ELEMENTS) perBlock = SMALLALLOC_MIN_ELEMENTS;
  size_t fit = kSpanRoom / elementSize;
  if (fit < 1) fit = 1;
  if (perBlock > fit) perBlock = static_cast<uint32_t>(fit);
  return perBlock;
}

unsigned char* ElementsOf(SmallAllocBlock* block) {
  return reinterpret_cast<unsigned char*>(block) + sizeof(SmallAllocBlock);
}

void* NextFree(void* element) { return *static_cast<void**>(element); }
void SetNextFree(void* element, void* next) { *static_cast<void**>(element) = next; }

SmallAllocBlock* BlockOf(ListNode* n) { return reinterpret_cast<SmallAllocBlock*>(n); }

void LinkWithRoom(SmallAllocClass* cls, SmallAllocBlock* block) {
  block->prevWithRoom = nullptr;
  block->nextWithRoom = cls->withRoom;
  if (cls->withRoom != nullptr) cls->withRoom->prevWithRoom = block;
  cls->withRoom = block;
}

void UnlinkWithRoom(SmallAllocClass* cls, SmallAllocBlock* block) {
  if (block->prevWithRoom != nullptr) block->prevWithRoom->nextWithRoom = block->nextWithRoom;
  else cls->withRoom = block->nextWithRoom;
  if (block->nextWithRoom != nullptr) block->nextWithRoom->prevWithRoom = block->prevWithRoom;
}

// Hands out the first free element of a block that has one.
inline void* Take(SmallAllocClass* cls, SmallAllocBlock* block, uint32_t flags) {
  void* element = block->firstFree;
  block->firstFree = NextFree(element);
  if (block->freeCount == cls->elementsPerBlock) cls->whollyFreeBlocks -= 1;
  block->freeCount -= 1;
  cls->freeElements -= 1;
  if (flags & MEMF_CLEAR) return std::memset(element, 0, cls->elementSize);
  return element;
}

// Grows the class table, zero-filled, to hold index c. False when the heap refuses.
bool GrowTable(SmallAlloc* sa, size_t c) {
  size_t length = c + 1;
  void* grown = Heap_Realloc(sa->classes, length * sizeof(SmallAllocClass*), MEMF_CLEAR);
  if (grown == nullptr) return false;
  sa->classes = static_cast<SmallAllocClass**>(grown);
  sa->tableLength = static_cast<uint32_t>(length);
  return true;
}

SmallAllocClass* CreateClass(SmallAlloc* sa, size_t c) {
  if (c >= sa->tableLength && !GrowTable(sa, c)) return nullptr;
  auto* cls = static_cast<SmallAllocClass*>(Heap_AllocSized(sizeof(SmallAllocClass), MEMF_CLEAR));
  if (cls == nullptr) return nullptr;
  cls->elementSize = static_cast<uint32_t>(8 * c);
  cls->elementsPerBlock = ElementsPerBlock(sa->blockBytes, cls->elementSize);
  sa->classes[c] = cls;
  return cls;
}

// A new block for the class with all its elements chained in address order; it becomes current.
SmallAllocBlock* AddBlock(SmallAlloc* sa, SmallAllocClass* cls) {
  size_t bytes = sizeof(SmallAllocBlock) + static_cast<size_t>(cls->elementsPerBlock) * cls->elementSize;
  auto* block = static_cast<SmallAllocBlock*>(Heap_AllocAligned(SMALLALLOC_BLOCK_ALIGNMENT, bytes, 0));
  if (block == nullptr) return nullptr;
  // The chain below touches every page of the block; fresh ones come cheaper in one go.
  if (bytes >= kPrepareBlockBytes) Heap_PrepareForWrite(block, bytes);
  block->owner = cls;
  block->freeCount = cls->elementsPerBlock;
  unsigned char* element = ElementsOf(block);
  unsigned char* last = element + static_cast<size_t>(cls->elementsPerBlock - 1) * cls->elementSize;
  block->firstFree = element;
  for (; element != last; element += cls->elementSize) SetNextFree(element, element + cls->elementSize);
  SetNextFree(last, nullptr);
  List_AddHead(&sa->blocks, &block->node);
  cls->freeElements += cls->elementsPerBlock;
  cls->whollyFreeBlocks += 1;
  return block;
}

}  // namespace

SmallAlloc* SmallAlloc_Create(uint32_t blockBytes) {
  auto* sa = static_cast<SmallAlloc*>(Heap_AllocSized(sizeof(SmallAlloc), MEMF_CLEAR));
  if (sa == nullptr) return nullptr;
  sa->classes = static_cast<SmallAllocClass**>(
      Heap_Alloc(SMALLALLOC_INITIAL_CLASSES * sizeof(SmallAllocClass*), MEMF_CLEAR));
  if (sa->classes == nullptr) {
    Heap_FreeSized(sa, sizeof(SmallAlloc));
    return nullptr;
  }
  List_Init(&sa->blocks);
  sa->tableLength = SMALLALLOC_INITIAL_CLASSES;
  sa->blockBytes = blockBytes;
  return sa;
}

namespace {

// Everything but a pop from a current block with room: the size checks, a class made on first use,
// and the change of the current block.
[[gnu::noinline]] void* AllocSlow(SmallAlloc* sa, size_t size, uint32_t flags) {
  if (size > kMaxRequest) return nullptr;
  size_t c = SmallAlloc_ClassOf(size);
  SmallAllocClass* cls = c < sa->tableLength ? sa->classes[c] : nullptr;
  if (cls == nullptr) {
    cls = CreateClass(sa, c);
    if (cls == nullptr) return nullptr;
  }
  SmallAllocBlock* block = cls->current;
  if (block == nullptr || block->firstFree == nullptr) {
    // A full current block is on no list: a free that gives it room puts it on the class's list.
    block = cls->withRoom;
    if (block != nullptr) UnlinkWithRoom(cls, block);
    else block = AddBlock(sa, cls);
    cls->current = block;
    if (block == nullptr) return nullptr;
  }
  return Take(cls, block, flags);
}

}  // namespace

void* SmallAlloc_Alloc(SmallAlloc* sa, size_t size, uint32_t flags) {
  // The class number without the special case of size 0: that one wraps to a number beyond every
  // table, as does an oversized request, and the slow path deals with both.
  size_t c = ((size - 1) >> 3) + 1;
  if (c < sa->tableLength) {
    SmallAllocClass* cls = sa->classes[c];
    if (cls != nullptr) {
      SmallAllocBlock* block = cls->current;
      if (block != nullptr && block->firstFree != nullptr) return Take(cls, block, flags);
    }
  }
  return AllocSlow(sa, size, flags);
}

void SmallAlloc_Free(SmallAlloc* /*sa*/, void* element) {
  if (element == nullptr) return;
  SmallAllocBlock* block = SmallAlloc_BlockOf(element);
  SmallAllocClass* cls = block->owner;
  void* first = block->firstFree;
  SetNextFree(element, first);
  block->firstFree = element;
  cls->freeElements += 1;
  block->freeCount += 1;
  if (first == nullptr && block != cls->current) LinkWithRoom(cls, block);
  if (block->freeCount != cls->elementsPerBlock) return;
  if (block != cls->current && cls->whollyFreeBlocks != 0) {
    UnlinkWithRoom(cls, block);
    List_Remove(&block->node);
    cls->freeElements -= cls->elementsPerBlock;
    Heap_FreeBare(block);
  } else {
    cls->whollyFreeBlocks += 1;
  }
}

void SmallAlloc_Delete(SmallAlloc* sa) {
  if (sa == nullptr) return;
  while (!List_IsEmpty(&sa->blocks)) {
    SmallAllocBlock* block = BlockOf(sa->blocks.head);
    List_Remove(&block->node);
    block->owner->freeElements -= block->owner->elementsPerBlock;
    Heap_FreeBare(block);
  }
  for (uint32_t c = 0; c < sa->tableLength; ++c) {
    if (sa->classes[c] != nullptr) Heap_FreeSized(sa->classes[c], sizeof(SmallAllocClass));
  }
  Heap_Free(sa->classes);
  Heap_FreeSized(sa, sizeof(SmallAlloc));
}
