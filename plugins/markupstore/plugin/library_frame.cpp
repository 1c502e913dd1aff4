// library_frame.cpp — the attach and detach of markupstorageexp.so, and its version texts.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the library's first use, so a loaded library is initialised with a use count of 1. Linux cannot
// refuse a load: when the attach fails the library has no state, and Html_Init and Library_Open_y
// then answer 0. The detach undoes the attach in reverse order (common/node_plugin_frame.h).
#include "html_library.h"

namespace {

// One array, so the longer text stands first in the file and the registry's loader logs that one.
__attribute__((used)) const char kVersions[2][80] = {
    "$VER: markupstorageexp 1.2 (04.07.2001) markup store object.html.store, Vexa",
    "$VER: markupstore 1.2.2 (04.07.2001)",
};

__attribute__((constructor)) void Attach() { Html_Frame().Attach(); }

__attribute__((destructor)) void Detach() { Html_Frame().Detach(); }

}  // namespace
