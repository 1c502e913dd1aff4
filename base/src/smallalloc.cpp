// smallalloc.cpp — the small-object allocator: size classes, aligned blocks of elements.
//
// A class serves from its current block while it has room, which keeps the common case at constant
// work. Only when the current block is full is the block list searched for another block of the
// class with a free element. A class keeps one spare empty block besides its current block, so that
// a caller that frees and allocates in turn at a block boundary does not go to the heap each time.
// Blocks are aligned so that an element finds its block from its own address: the elements carry
// no word of bookkeeping while they are live.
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
  block->owner = cls;
  block->freeCount = cls->elementsPerBlock;
  unsigned char* element = ElementsOf(block);
  block->firstFree = element;
  for (uint32_t i = 1; i < cls->elementsPerBlock; ++i) {
    SetNextFree(element, element + cls->elementSize);
    element += cls->elementSize;
  }
  SetNextFree(element, nullptr);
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

void* SmallAlloc_Alloc(SmallAlloc* sa, size_t size, uint32_t flags) {
  if (size > kMaxRequest) return nullptr;
  size_t c = SmallAlloc_ClassOf(size);
  SmallAllocClass* cls = c < sa->tableLength ? sa->classes[c] : nullptr;
  if (cls == nullptr) {
    cls = CreateClass(sa, c);
    if (cls == nullptr) return nullptr;
  }

  if (cls->freeElements == 0) {
    cls->current = AddBlock(sa, cls);
    if (cls->current == nullptr) return nullptr;
  } else if (cls->current == nullptr || cls->current->freeCount == 0) {
    cls->current = nullptr;
    for (ListNode* n = sa->blocks.head; n->succ != nullptr; n = n->succ) {
      SmallAllocBlock* b = BlockOf(n);
      if (b->owner == cls && b->freeCount != 0) {
        cls->current = b;
        break;
      }
    }
    assert(cls->current != nullptr && "the class counts a free element that no block holds");
  }

  SmallAllocBlock* block = cls->current;
  void* element = block->firstFree;
  if (block->freeCount == cls->elementsPerBlock) cls->whollyFreeBlocks -= 1;
  cls->freeElements -= 1;
  block->freeCount -= 1;
  block->firstFree = NextFree(element);

  if (flags & MEMF_CLEAR) std::memset(element, 0, cls->elementSize);
  return element;
}

void SmallAlloc_Free(SmallAlloc* /*sa*/, void* element) {
  if (element == nullptr) return;
  SmallAllocBlock* block = SmallAlloc_BlockOf(element);
  SmallAllocClass* cls = block->owner;
  SetNextFree(element, block->firstFree);
  block->firstFree = element;
  cls->freeElements += 1;
  block->freeCount += 1;
  if (block->freeCount != cls->elementsPerBlock) return;
  if (block != cls->current && cls->whollyFreeBlocks != 0) {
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
