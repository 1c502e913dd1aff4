// library_frame.cpp — the attach and detach of objectstorageexp.so, and its version stamps.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the library's first use. Linux cannot refuse a load: when the attach fails the library has no
// state, and Store_Init and Library_Open_y then answer 0 (common/node_plugin_frame.h).
#include "store_library.h"

namespace {

// One array, so the longer stamp stands first in the file and the registry reads that one.
__attribute__((used)) const char kVersions[2][72] = {
    "$VER: objectstorageexp 1.1 (04.06.2001) object store object.store.html",
    "$VER: store 1.1.1 (04.06.2001)",
};

__attribute__((constructor)) void Attach() { Store_Frame().Attach(); }

__attribute__((destructor)) void Detach() { Store_Frame().Detach(); }

}  // namespace
