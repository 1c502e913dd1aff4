// headless_shell.cpp — the shell services' test interface: the reset and the desktop's clipboard
// stand-in.
//
// The stand-in plays the part a screen back end's bridge plays: a text that another program may
// replace at any time, read and written in UTF-8. The tests use it to see what crosses to the
// desktop and what comes back, without a display.
#include "win32/headless_shell.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "dlg_msgbox.h"
#include "shell_clipboard.h"
#include "shell_open.h"
#include "win32/headless.h"

namespace wm_ns {

namespace {

std::optional<std::string>& DesktopText() {
  static std::optional<std::string> text;
  return text;
}

bool StandInPut(const std::string& utf8) {
  DesktopText() = utf8;
  return true;
}

bool StandInGet(std::string* utf8) {
  if (!DesktopText().has_value()) return false;
  *utf8 = *DesktopText();
  return true;
}

bool& StandInOn() {
  static bool on = false;
  return on;
}

}  // namespace

}  // namespace wm_ns

using namespace wm_ns;

void Headless_ResetShell() {
  if (!Headless_Active()) return;
  Headless_SimulateDesktopClipboard(FALSE);
  Clipboard_Reset();
  MsgBox_ResetScript();
  Open_ResetRecord();
}

void Headless_SimulateDesktopClipboard(BOOL on) {
  if (!Headless_Active()) return;
  DesktopText().reset();
  StandInOn() = on != FALSE;
  ClipboardBridge bridge;
  if (on) {
    bridge.put = &StandInPut;
    bridge.get = &StandInGet;
  }
  Clipboard_SetBridge(bridge);
}

void Headless_SetDesktopClipboard(const char* utf8) {
  if (!Headless_Active() || !StandInOn()) return;
  if (utf8 == nullptr) {
    DesktopText().reset();
  } else {
    DesktopText() = std::string(utf8);
  }
}

int Headless_GetDesktopClipboard(char* buffer, int size) {
  if (!Headless_Active() || !StandInOn() || buffer == nullptr || size < 1) return -1;
  if (!DesktopText().has_value()) return -1;
  const std::string& t = *DesktopText();
  size_t n = std::min(t.size(), size_t(size - 1));
  std::memcpy(buffer, t.data(), n);
  buffer[n] = '\0';
  return int(t.size());
}
