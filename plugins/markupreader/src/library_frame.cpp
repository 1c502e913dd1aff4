// library_frame.cpp — the attach and detach of markupreaderexp.so, and its version text.
//
// The attach starts this library's own base library (and with it the pool every description
// comes from) and the framework, then counts the load as the reader's first use. Linux cannot
// refuse a load: when the attach fails the reader has no selector, and Reader_Init and
// Library_Open_y then answer 0. The detach undoes the attach in reverse order.
#include "common/plugin_attach.h"
#include "markupreader.h"
#include "moruna.h"
#include "reader_library.h"

namespace {

__attribute__((used)) const char kVersions[1][40] = {
    "$VER: markupreader 1.1.1 (04.06.2001)",
};

__attribute__((constructor)) void Attach() {
  Reader_State().attachment.Attach([] { return Reader_Init() != 0; });
}

__attribute__((destructor)) void Detach() {
  Reader_State().attachment.Detach([] { Reader_Cleanup(); },
                                   [] {
        // Opens a host never closed must not leave the selector in the framework once this code is gone.
        Reader_Frame().Shutdown();
      });
}

}  // namespace
