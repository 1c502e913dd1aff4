// startup.cpp — start-up and shut-down of a deliverable's base library, and the last-resort exit.
//
// An allocation failure travels as OutOfMemoryError. Exported functions catch it; anywhere else it
// reaches std::terminate, and the handler installed here ends the process in an orderly way with
// an out-of-memory message instead of a bare abort.
#include "base/startup.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/allocator.h"
#include "safefile_private.h"
#include "stream_private.h"

namespace {

[[noreturn]] void OnTerminate() {
  if (std::exception_ptr active = std::current_exception()) {
    try {
      std::rethrow_exception(active);
    } catch (const OutOfMemoryError&) {
      std::fputs("vexa: out of memory\n", stderr);
      std::_Exit(3);
    } catch (...) {
      // Any other exception is a programming error; abort so that it leaves a core.
    }
  }
  std::fputs("vexa: unhandled exception\n", stderr);
  std::abort();
}

}  // namespace

bool Base_Startup() {
  GlobalPool_StaticInit(1);
  GlobalSmallAlloc_StaticInit(1);
  if (DefaultAllocator == nullptr || DefaultSmallAllocator == nullptr) {
    // Half a start leaves nothing behind.
    Base_Shutdown();
    return false;
  }
  std::set_terminate(OnTerminate);
  return true;
}

void Base_Shutdown() {
  Stream_FreeSpareBuffer();
  SafeWrite_FreeScratch();
  GlobalSmallAlloc_StaticInit(0);
  GlobalPool_StaticInit(0);
}
