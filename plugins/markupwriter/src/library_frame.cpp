// library_frame.cpp — the attach and detach of markupwriterexp.so, and its version text.
//
// The attach starts this library's own base library and the framework, then counts the load as
// the library's first use (Writer_Init). Linux cannot refuse a load: when the attach fails the
// library has no selector, and Library_Open_y then refuses every type. The detach undoes the
// attach in reverse order.
#include "base/startup.h"
#include "markupwriter.h"
#include "moruna.h"

namespace {

__attribute__((used)) const char kVersions[1][40] = {
    "$VER: markupwriter 1.1.1 (04.06.2001)",
};

bool g_baseStarted = false;
bool g_frameworkStarted = false;
bool g_initialised = false;

__attribute__((constructor)) void Attach() {
  g_baseStarted = Base_Startup();
  if (!g_baseStarted) return;
  g_frameworkStarted = Moruna_Init() != 0;
  if (!g_frameworkStarted) return;
  g_initialised = Writer_Init() != 0;
}

__attribute__((destructor)) void Detach() {
  if (g_initialised) Writer_Cleanup();
  g_initialised = false;
  if (g_frameworkStarted) Moruna_Cleanup();
  g_frameworkStarted = false;
  if (g_baseStarted) Base_Shutdown();
  g_baseStarted = false;
}

}  // namespace
