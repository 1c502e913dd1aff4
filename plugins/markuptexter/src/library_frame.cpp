// library_frame.cpp — the attach and detach of markuptexterexp.so, and its version text.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the engine's first use (Texter_Init). Linux cannot refuse a load: when the attach fails the
// engine has no selector, and Library_Open_y then refuses every type.
#include "common/plugin_attach.h"
#include "markuptexter.h"
#include "moruna.h"
#include "texter_library.h"

namespace {

__attribute__((used)) const char kVersions[1][40] = {
    "$VER: markuptexter 1.1.1 (04.06.2001)",
};

__attribute__((constructor)) void Attach() {
  Texter_State().attachment.Attach([] { return Texter_Init() != 0; });
}

__attribute__((destructor)) void Detach() {
  Texter_State().attachment.Detach([] { Texter_Cleanup(); },
                                   [] {});
}

}  // namespace
