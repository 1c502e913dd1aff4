// memory.cpp — pages made present in bulk with madvise(MADV_POPULATE_WRITE) (Linux 5.14 on).
#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

uintptr_t PageSize() {
  static const uintptr_t size = [] {
    const long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<uintptr_t>(s) : uintptr_t{4096};
  }();
  return size;
}

// Whether the system knows the request, asked once on a page of our own: a system that does not
// answers every call with a failure, and the same failure also means a range that cannot be
// written, so a caller's failure cannot tell the two apart.
bool Supported() {
  static const bool supported = [] {
    const size_t page = PageSize();
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    const bool known = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    munmap(probe, page);
    return known;
  }();
  return supported;
}

}  // namespace

bool Plat_PrepareForWrite(void* begin, size_t bytes) {
  const uintptr_t page = PageSize();
  const auto start = reinterpret_cast<uintptr_t>(begin);
  if (bytes > UINTPTR_MAX - start) return false;
  if (bytes == 0) return true;
  const uintptr_t first = start & ~(page - 1);
  const uintptr_t last = (start + bytes - 1) & ~(page - 1);
  if (last > UINTPTR_MAX - page) return false;
  const uintptr_t end = last + page;
  if (!Supported()) return false;
  // The address is only handed to the system, never used as an object here.
  return madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}
