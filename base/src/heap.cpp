// heap.cpp — heap blocks: thin wrappers over the process heap, with a fault-injection countdown.
//
// Each block carries a 16-byte header in front of the caller's bytes that holds the size asked for,
// so that a growing Heap_Realloc can zero-fill exactly the bytes it adds, and so that every block
// stays 16-byte aligned like the blocks of the pools built on it. Bare blocks have no header: their
// owners know what they asked for.
#include "base/pool.h"

#include <cstdlib>
#include <cstring>

#include "heap_state.h"
#include "platform/memory.h"

namespace {

constexpr size_t kHeader = 16;

// Allocations left until one fails; 0 means the countdown is off.
int32_t& FailCountdown() { return base_detail::Heap_State().failCountdown; }

// Counts one allocation against the countdown; true when this one is to fail.
bool CountdownFires() {
  if (FailCountdown() <= 0) return false;
  return --FailCountdown() == 0;
}

// glibc's calloc passes by the per-thread cache that serves malloc's small blocks, at some six
// times malloc's cost; a small block is cleared by hand instead. A large one may come as fresh
// pages that need no clearing, which only calloc knows.
constexpr size_t kClearByHandBytes = 1024;

void* AllocRaw(size_t bytes, uint32_t flags) {
  if ((flags & MEMF_CLEAR) == 0) return std::malloc(bytes);
  if (bytes > kClearByHandBytes) return std::calloc(1, bytes);
  void* raw = std::malloc(bytes);
  if (raw != nullptr) std::memset(raw, 0, bytes);
  return raw;
}

unsigned char* HeaderOf(void* block) { return static_cast<unsigned char*>(block) - kHeader; }

size_t StoredSize(void* block) {
  size_t size;
  std::memcpy(&size, HeaderOf(block), sizeof size);
  return size;
}

void* Finish(void* raw, size_t size) {
  std::memcpy(raw, &size, sizeof size);
  return static_cast<unsigned char*>(raw) + kHeader;
}

}  // namespace

void Heap_SetFailCountdown(int32_t n) { FailCountdown() = n > 0 ? n : 0; }

int32_t Heap_GetFailCountdown() { return FailCountdown(); }

void* Heap_Alloc(size_t size, uint32_t flags) {
  if (CountdownFires()) return nullptr;
  if (size > SIZE_MAX - kHeader) return nullptr;
  void* raw = AllocRaw(size + kHeader, flags);
  if (raw == nullptr) return nullptr;
  return Finish(raw, size);
}

void Heap_Free(void* block) {
  if (block == nullptr) return;
  std::free(HeaderOf(block));
}

void* Heap_Realloc(void* block, size_t size, uint32_t flags) {
  if (block == nullptr) return Heap_Alloc(size, flags);
  if (CountdownFires()) return nullptr;
  if (size > SIZE_MAX - kHeader) return nullptr;
  size_t old = StoredSize(block);
  void* raw = std::realloc(HeaderOf(block), size + kHeader);
  if (raw == nullptr) return nullptr;
  void* grown = Finish(raw, size);
  if ((flags & MEMF_CLEAR) && size > old) std::memset(static_cast<unsigned char*>(grown) + old, 0, size - old);
  return grown;
}

void* Heap_AllocSized(size_t size, uint32_t flags) { return Heap_Alloc(size, flags); }

void Heap_FreeSized(void* block, size_t /*size*/) { Heap_Free(block); }

void* Heap_AllocBare(size_t size, uint32_t flags) {
  if (CountdownFires()) return nullptr;
  if (size == 0) size = 1;
  return AllocRaw(size, flags);
}

void* Heap_AllocAligned(size_t alignment, size_t size, uint32_t flags) {
  if (CountdownFires()) return nullptr;
  void* raw = nullptr;
  if (posix_memalign(&raw, alignment, size == 0 ? 1 : size) != 0) return nullptr;
  if (flags & MEMF_CLEAR) std::memset(raw, 0, size);
  return raw;
}

void* Heap_ReallocBare(void* block, size_t size) {
  if (block == nullptr) return Heap_AllocBare(size, 0);
  if (CountdownFires()) return nullptr;
  return std::realloc(block, size == 0 ? 1 : size);
}

void Heap_FreeBare(void* block) { std::free(block); }

// Below this a growth is left to the heap: a page or two may well be extended in place, and one
// system call costs about what a few faults do.
constexpr size_t kGrowByHandBytes = 32 * 1024;

void* Heap_GrowBare(void* block, size_t used, size_t size) {
  if (block == nullptr || size < kGrowByHandBytes) return Heap_ReallocBare(block, size);
  if (CountdownFires()) return nullptr;
  // The heap would copy the old block into fresh pages one fault at a time; the copy is made here
  // so that those pages come in one go. Only what is used is copied.
  void* grown = std::malloc(size);
  if (grown == nullptr) return nullptr;
  Plat_PrepareForWrite(grown, used);
  std::memcpy(grown, block, used);
  std::free(block);
  return grown;
}

void Heap_PrepareForWrite(void* begin, size_t bytes) { Plat_PrepareForWrite(begin, bytes); }
