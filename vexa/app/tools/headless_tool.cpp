// headless_tool.cpp — starting and ending the program around a tool's work (headless_tool.h).
#include "headless_tool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/ui_resources.h"
#include "base/startup.h"
#include "moruna.h"
#include "morunatandem.h"
#include "tracekit.h"

namespace {

std::string g_line;
std::string g_errors;
bool g_errorLine = false;

// The observer callback: a line's header (level and id), its text in pieces, and its end.
void CollectErrors(const char* level, const char* id, const char* text, int32_t length) {
  if (text != nullptr) {
    if (g_errorLine) g_line.append(text, size_t(length));
    return;
  }
  if (level != nullptr || id != nullptr) {
    g_errorLine = level != nullptr && std::string(level) == "error";
    g_line = g_errorLine && id != nullptr ? std::string(id) + ": " : std::string();
    return;
  }
  if (g_errorLine && !g_line.empty()) {
    g_errors += g_line;
    if (g_errors.back() != '\n') g_errors += '\n';
  }
  g_errorLine = false;
  g_line.clear();
}

}  // namespace

int HeadlessTool_Run(const char* tool, const std::function<int()>& body) {
  // The window system's back end is chosen on first use: nothing of the tool is ever shown.
  setenv("VEXA_DISPLAY", "headless", 1);
  if (!Base_Startup()) {
    std::fprintf(stderr, "%s: out of memory\n", tool);
    return 1;
  }
  int status = 1;
  if (Moruna_Init() != 1) {
    HeadlessTool_Fail(tool, "the object tree could not be made");
  } else {
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    Observer_Func_i(&CollectErrors);
    Moruna_SetApplicationType(1);
    if (Moruna_AutoConfigure() != 1) {
      HeadlessTool_Fail(tool, "the plug-ins could not be configured");
    } else {
      Moruna_InitPlugins();
      status = body();
      Application_EndGuard();
      FreeUiResources();
      Moruna_CleanupPlugins();
    }
    Observer_Func_i(nullptr);
    Moruna_Cleanup();
  }
  std::fflush(stdout);
  Base_Shutdown();
  return status;
}

int HeadlessTool_Fail(const char* tool, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", tool, what.c_str());
  if (!g_errors.empty()) std::fprintf(stderr, "%s", g_errors.c_str());
  return 1;
}
