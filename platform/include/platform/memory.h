// memory.h — making memory the process is about to fill present in one go.
//
// Memory the process takes fresh from the system gets its pages one fault at a time, on first
// touch; on a virtual machine each of those faults is costly. A large block that is about to be
// filled can have its pages made present in one call instead, which costs a fraction of that per
// page there.
#ifndef PLATFORM_MEMORY_H
#define PLATFORM_MEMORY_H

#include <cstddef>

/// Makes every page that holds a byte of [begin, begin + bytes) present and writable, as the first
/// write to each would; no byte is changed. The range must lie in writable memory of the caller (a
/// heap block), whose pages are then writable as a whole. A hint: false when the system cannot do
/// it or a part of a page is not mapped writable; the first writes then take their pages as usual.
/// An empty range is done at once (true).
bool Plat_PrepareForWrite(void* begin, size_t bytes);

#endif  // PLATFORM_MEMORY_H
