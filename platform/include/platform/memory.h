// memory.h — making memory the process is about to fill present in one go.
//
// Memory the process takes fresh from the system gets its pages one fault at a time, on first
// touch; on a virtual machine each of those faults is costly. A large block that is about to be
// filled can have its pages made present in one call instead, which costs about half as much per
// page there.
#ifndef PLATFORM_MEMORY_H
#define PLATFORM_MEMORY_H

#include <cstddef>

/// Makes the whole pages inside [begin, begin + bytes) present and writable, as the first write to
/// each would; the bytes are not changed. A hint: false when the system cannot do it or a part of
/// the range is not mapped writable; the first writes then take their pages as usual. Pages only
/// partly inside the range are left alone (an empty or a shorter range is done at once: true).
bool Plat_PrepareForWrite(void* begin, size_t bytes);

#endif  // PLATFORM_MEMORY_H
