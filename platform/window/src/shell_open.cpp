// shell_open.cpp — ShellExecuteA: opening a file or an address with the desktop's program.
//
// Nothing here goes through a shell: the opener is started with an argument vector, so no
// character of a name can become a command. A file is checked before anything starts (Win32
// reports a missing file at once). A web page is handed to the browser as a file:// address:
// opened by its association, a .php, .pl or .js page could be run instead of shown. The browser
// is $BROWSER (its first entry), else x-www-browser when the host has it, else xdg-open. A
// started opener is watched for a moment: xdg-open that finds nothing to open the name with gives
// up at once, saying so on the terminal only, and ShellExecuteA then reports the failure, so the
// program can tell the user. One still running after that has handed the name on (or is the
// browser itself, which runs as long as the user keeps it open): a thread of its own waits for
// it, so it never lingers as a zombie and the caller never waits for it longer. On the headless
// back end nothing starts: the vector is recorded.
#include "shell_open.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/charclass.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/hostpath.h"
#include "platform/lasterror.h"
#include "win32/headless.h"
#include "win32/headless_shell.h"
#include "win32/shellapi.h"

extern char** environ;

namespace wm_ns {

namespace {

// How long a started opener is watched for its end, and how often it is looked at meanwhile.
constexpr auto kOpenerWatch = std::chrono::milliseconds(2000);
constexpr auto kOpenerLook = std::chrono::milliseconds(10);

// The suffixes of the pages the system reads (every reader's data types).
constexpr std::string_view kPageSuffixes[] = {
    "html", "htm", "shtml", "php", "php3", "php4", "phtml", "wml", "pl",
    "js",   "wmls", "jsp",  "las", "lasso", "java", "asp",
};

std::vector<std::vector<std::string>>& Recorded() {
  static std::vector<std::vector<std::string>> launches;
  return launches;
}

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Latin1_FoldLower[static_cast<unsigned char>(a[i])] !=
        Latin1_FoldLower[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

// An address has a scheme of two or more characters before its ':' ("c:" is a drive).
bool IsAddress(std::string_view name) {
  size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  unsigned char first = static_cast<unsigned char>(name[0]);
  if (first >= 0x80 || !Chr_IsAlpha(first)) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!(c < 0x80 && (Chr_IsAlpha(c) || Chr_IsDigit(c) || c == '+' || c == '-' || c == '.'))) {
      return false;
    }
  }
  return true;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;  // the current folder is never searched
    std::string candidate = std::string(dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string Browser() {
  if (const char* value = std::getenv("BROWSER"); value != nullptr) {
    std::string_view first(value);
    first = first.substr(0, first.find(':'));
    // An entry with arguments would need a shell to be split; it is passed over.
    if (!first.empty() && first.find_first_of(" \t%") == std::string_view::npos) {
      return std::string(first);
    }
  }
  if (OnPath("x-www-browser")) return "x-www-browser";
  return "xdg-open";
}

// Starts argv and watches it for a moment; true when it started and did not end with a failure
// meanwhile.
bool Launch(const std::vector<std::string>& argv) {
  if (Headless_Active()) {
    Recorded().push_back(argv);
    return true;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kOpenerWatch;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Nothing to wait for any more (the child was reaped elsewhere): its start is all we know.
    if (ended < 0 && errno != EINTR) return true;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kOpenerLook);
  }
  try {
    std::thread([pid]() {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child is left to be reaped at the program's end.
  }
  return true;
}

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(uintptr_t(code)); }

}  // namespace

bool Open_IsWebPage(std::string_view name) {
  size_t dot = name.find_last_of(".\\/");
  if (dot == std::string_view::npos || name[dot] != '.') return false;
  std::string_view suffix = name.substr(dot + 1);
  for (std::string_view s : kPageSuffixes) {
    if (SameFolded(s, suffix)) return true;
  }
  return false;
}

std::string Open_FileAddress(std::string_view absoluteHostPath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char ch : absoluteHostPath) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c < 0x80 && (Chr_IsAlpha(c) || Chr_IsDigit(c))) || c == '-' || c == '.' ||
                 c == '_' || c == '~' || c == '/';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

void Open_ResetRecord() { Recorded().clear(); }

}  // namespace wm_ns

using namespace wm_ns;

namespace {

HINSTANCE Open(LPCSTR operation, LPCSTR file) {
  if (operation != nullptr && !SameFolded(operation, "open")) return Result(SE_ERR_NOASSOC);
  if (file == nullptr || *file == '\0') return Result(SE_ERR_FNF);
  std::string_view name(file);
  std::vector<std::string> argv;
  if (IsAddress(name)) {
    std::string address;
    if (!Plat_Cp1252ToUtf8(name, address)) return Result(SE_ERR_ACCESSDENIED);
    argv = {"xdg-open", address};
  } else {
    if (Plat_GetFileAttributes(file) == PLAT_INVALID_ATTRIBUTES) {
      uint32_t error = Plat_GetLastError();
      if (error == PLAT_ERROR_FILE_NOT_FOUND) return Result(SE_ERR_FNF);
      if (error == PLAT_ERROR_PATH_NOT_FOUND) return Result(SE_ERR_PNF);
      return Result(SE_ERR_ACCESSDENIED);
    }
    std::string host;
    if (!Plat_ToHostPath(file, host)) return Result(SE_ERR_ACCESSDENIED);
    if (host.empty() || host[0] != '/') {
      // The opener may run in another folder: it gets the file's full path.
      char* cwd = getcwd(nullptr, 0);
      if (cwd == nullptr) return Result(SE_ERR_PNF);
      std::string base(cwd);
      std::free(cwd);
      host = base + (base.ends_with('/') ? "" : "/") + host;
    }
    if (Open_IsWebPage(name)) {
      argv = {Browser(), Open_FileAddress(host)};
    } else {
      argv = {"xdg-open", host};
    }
  }
  return Launch(argv) ? Result(42) : Result(SE_ERR_NOASSOC);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT) {
  try {
    return Open(operation, file);
  } catch (const std::bad_alloc&) {
    return Result(SE_ERR_OOM);
  }
}

int Headless_ShellLaunchCount() { return Headless_Active() ? int(Recorded().size()) : 0; }

const char* Headless_ShellLaunchArg(int launch, int arg) {
  if (!Headless_Active() || launch < 0 || arg < 0 || size_t(launch) >= Recorded().size()) {
    return nullptr;
  }
  const std::vector<std::string>& v = Recorded()[size_t(launch)];
  return size_t(arg) < v.size() ? v[size_t(arg)].c_str() : nullptr;
}
