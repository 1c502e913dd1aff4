// library_frame.cpp — the attach and detach of projectkitexp.so, and its version stamp.
//
// The attach starts this library's own copy of the base library and the framework, then counts
// the load as the library's first use, which sets it up. Linux cannot refuse a load: when the
// attach fails, the library stays without state, serves no type and answers 0 from Project_Init
// and Library_Open_y. The detach ends that use and tears down what is left
// (common/node_plugin_frame.h).
#include "project_library.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: project 1.2.2 (11.08.2001)";

__attribute__((constructor)) void Attach() { Project_Frame().Attach(); }

__attribute__((destructor)) void Detach() { Project_Frame().Detach(); }

}  // namespace
