// program.cpp — the start-up sequence and the splash window.
#include "app/program.h"

#include <cstring>
#include <string>

#include "app/application.h"
#include "app/busy_window.h"
#include "app/controller.h"
#include "app/info_panel.h"
#include "app/version.h"
#include "base/args.h"
#include "base/dir.h"
#include "base/reg.h"
#include "base/startup.h"
#include "base/stream.h"
#include "gui/gadget.h"
#include "morunatandem.h"
#include "platform/charset.h"
#include "platform/hostpath.h"
#include "trace/trace.h"
#include "tracekit.h"
#include "win32/user.h"

namespace {

constexpr int32_t kLocalMachine = 2;
constexpr int32_t kInstallPathSize = 256;
constexpr DWORD kSplashMs = 5000;
// The splash's wait blocks for messages at most this long per pass.
constexpr UINT kSplashPassMs = 50;

// Slots of the command-line template, in template order.
enum : int32_t { kSlotFile, kSlotNv, kSlotAutoDir, kSlotCount };

void SplashTick(HWND, UINT, UINT_PTR, DWORD) {}

// The FILE argument comes in the host's form (converted only to Windows-1252 by the command line);
// the controller wants the stored form. False when it has none (a '\' or ':' in the name).
bool StoredFormOf(const char* argument, std::string& stored) {
  std::string utf8;
  return Plat_Cp1252ToUtf8(argument, utf8) && Plat_FromHostPath(utf8, stored);
}

void EnterInstallationFolder() {
  char path[kInstallPathSize];
  if (!Reg_ReadString(kLocalMachine, kInstallPathKey, "Path", path, kInstallPathSize)) {
    Trace_Warn(nullptr, "Cannot found InstallPath in Registery\n");
    return;
  }
  if (!Dir_SetCurrent(path)) Trace_Error(nullptr, "Wrong InstallPath %#s\n", path);
}

void StartBaseLibrary() {
  Base_Startup();
  IoMutex_Create();
  StdStreams_Init();
}

void StopBaseLibrary() {
  StdStreams_Exit();
  IoMutex_Close();
  Base_Shutdown();
}

}  // namespace

int32_t ShowSplash() {
  const DWORD start = GetTickCount();
  Owned<T_View> window = T_BusyWindow::Create(nullptr);
  Owned<T_View> panel = T_InfoPanel::Create(nullptr);
  T_View* info = panel.get();
  window->SetTitle("Configure ...");
  window->SetView(std::move(panel));
  window->Open();
  window->Refresh();
  window->WaitOk();

  int32_t result = 0;
  if (Moruna_AutoConfigure() == 1) {
    window->SetTitle("Start Application ...");
    info->Refresh();
    window->WaitOk();
    // A thread timer bounds each wait for messages, so the splash neither spins nor oversleeps.
    const UINT_PTR timer = SetTimer(nullptr, 0, kSplashPassMs, &SplashTick);
    while (window->WaitOk()) {
      if (GetTickCount() - start >= kSplashMs || IDC_IsShiftDown()) break;
      WaitMessage();
    }
    if (timer != 0) KillTimer(nullptr, timer);
    result = 1;
  }
  window.Reset();
  return result;
}

int32_t ProgramMain(bool ownBaseLibrary) {
  Observer_FileOpenMode_s("a");
  Observer_Filename_s("vexa-protocol.txt");
  Observer_EnableOutput_ii(1, 0);
  if (ownBaseLibrary) StartBaseLibrary();

  intptr_t slots[kSlotCount] = {};
  ArgsResult* args = Args_ReadCommandLine(kCommandTemplate, slots, sizeof slots);
  Moruna_SetApplicationType(1);
  std::string projectFile;
  bool haveProjectFile = false;
  if (args != nullptr) {
    if (slots[kSlotAutoDir] != 0) EnterInstallationFolder();
    if (const auto* file = reinterpret_cast<const char*>(slots[kSlotFile]); file != nullptr) {
      haveProjectFile = StoredFormOf(file, projectFile);
      if (!haveProjectFile) Trace_Warn(nullptr, "Cannot use FILE %#s\n", file);
    }
  }

  Trace_Printf("", "\n++++++++++++++++++++ Start application ++++++++++++++++++++\n");
  Trace_PrintTime("", nullptr);
  Trace_Printf("", "\n%s\n\n", Version_Long() + 6);

  if (ShowSplash() > 0) {
    Moruna_InitPlugins();
    RunApplication(haveProjectFile ? projectFile.c_str() : nullptr);
    // A reference that was never given back must not outlive the plug-in it calls.
    Application_EndGuard();
    Moruna_CleanupPlugins();
  } else {
    Trace_Error("", "Moruna_LoadParts() fails:\n  - no engines or plugins database\n\n");
  }

  if (args != nullptr) Args_Free(args);
  projectFile.clear();
  projectFile.shrink_to_fit();
  if (ownBaseLibrary) StopBaseLibrary();

  Trace_Printf("", "\nStop application ... ");
  Trace_PrintTime("", nullptr);
  Trace_Printf("", "\n---------- exit ----------\n\n\n\n");
  return 0;
}
