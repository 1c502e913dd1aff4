// library_frame.cpp — the attach and detach of objectstorageexp.so, and its version stamps.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the library's first use. Linux cannot refuse a load: when the attach fails the library has no
// state, and Store_Init and Library_Open_y then answer 0.
#include "common/plugin_attach.h"
#include "moruna.h"
#include "objectstore.h"

namespace {

// One array, so the longer stamp stands first in the file and the registry reads that one.
__attribute__((used)) const char kVersions[2][72] = {
    "$VER: objectstorageexp 1.1 (04.06.2001) object store object.store.html",
    "$VER: store 1.1.1 (04.06.2001)",
};

PluginAttachment g_attachment;

__attribute__((constructor)) void Attach() {
  g_attachment.Attach([] {
    // The store counts its first use whatever its set-up made of it: its cleanup always runs.
    Store_Init();
    return true;
  });
}

__attribute__((destructor)) void Detach() {
  g_attachment.Detach([] { Store_Cleanup(); },
                      [] {});
}

}  // namespace
