// library_frame.cpp — the attach and detach of markupwriterexp.so, and its version text.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the library's first use (Writer_Init). Linux cannot refuse a load: when the attach fails the
// library has no selector, and Library_Open_y then refuses every type. The detach undoes the
// attach in reverse order.
#include "common/plugin_attach.h"
#include "markupwriter.h"
#include "moruna.h"
#include "writer_library.h"

namespace {

__attribute__((used)) const char kVersions[1][40] = {
    "$VER: markupwriter 1.1.1 (04.06.2001)",
};

__attribute__((constructor)) void Attach() {
  Writer_State().attachment.Attach([] { return Writer_Init() != 0; });
}

__attribute__((destructor)) void Detach() {
  Writer_State().attachment.Detach([] { Writer_Cleanup(); },
                                   [] {});
}

}  // namespace
