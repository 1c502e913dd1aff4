// library_frame.cpp — the attach and detach of tracekitexp.so, and its version stamp.
//
// The attach starts this library's own copy of the base library, the file mutex and the standard
// streams; the library's state (trace_state.h) is constant-initialised with its defaults before
// it. Nothing of the trace library needs tearing down: the detach ends the base library only.
#include "base/startup.h"
#include "base/stream.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: tracekitexp 1.0";

__attribute__((constructor)) void Attach() {
  // Linux cannot refuse a load, and no export of this library has a failure to report, so a
  // failed start is not recorded.
  Base_Startup();
  IoMutex_Create();
  StdStreams_Init();
}

__attribute__((destructor)) void Detach() {
  StdStreams_Exit();
  IoMutex_Close();
  Base_Shutdown();
}

}  // namespace
