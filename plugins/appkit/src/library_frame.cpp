// library_frame.cpp — the attach and detach of appkitexp.so, and its version stamp.
//
// The attach starts this library's own base library and the framework, then counts the library's
// first use (Application_Init). Linux cannot refuse a load: when the attach fails the library
// keeps no state, and its init and Library_Open_y answer 0.
#include "app_library.h"
#include "appkit.h"
#include "common/plugin_attach.h"
#include "moruna.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: application 1.1.1 (04.06.2001)";

PluginAttachment g_attachment;

__attribute__((constructor)) void Attach() {
  g_attachment.Attach([] {
    AppLibrary_SetAttached(true);
    Application_Init();
    return true;
  });
}

__attribute__((destructor)) void Detach() {
  g_attachment.Detach([] { Application_Cleanup(); },
                      [] {
        AppLibrary_SetAttached(false);
      });
}

}  // namespace
