// library_frame.cpp — the attach and detach of projectkitexp.so, and its version stamp.
//
// The attach starts this library's own copy of the base library and the framework, then counts
// the load as the library's first use (Project_Init), which sets it up. Linux cannot refuse a
// load: when the attach fails, the library stays without state, recognises no type and answers 0
// from Project_Init and Library_Open_y. The detach ends that use and tears down what is left.
#include "common/plugin_attach.h"
#include "moruna.h"
#include "project_library.h"
#include "projectkit.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: project 1.2.2 (11.08.2001)";

PluginAttachment g_attachment;

__attribute__((constructor)) void Attach() {
  g_attachment.Attach([] {
    ProjectLibrary_SetAttached(true);
    Project_Init();
    return true;
  });
}

__attribute__((destructor)) void Detach() {
  g_attachment.Detach([] { Project_Cleanup(); },
                      [] {
        // Uses that hosts never gave back end here too: nothing of the state may outlive the code.
        ProjectLibrary_Shutdown();
        ProjectLibrary_SetAttached(false);
      });
}

}  // namespace
