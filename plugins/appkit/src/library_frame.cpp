// library_frame.cpp — the attach and detach of appkitexp.so, and its version stamp.
//
// The attach starts this library's own base library and the framework, then counts the library's
// first use. Linux cannot refuse a load: when the attach fails the library keeps no state, and its
// init and Library_Open_y answer 0 (common/node_plugin_frame.h).
#include "app_library.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: application 1.1.1 (04.06.2001)";

__attribute__((constructor)) void Attach() { App_Frame().Attach(); }

__attribute__((destructor)) void Detach() { App_Frame().Detach(); }

}  // namespace
