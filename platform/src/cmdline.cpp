// cmdline.cpp — builds the Windows-form command line from the process's argument vector.
//
// The argument vector is read once from /proc/self/cmdline (NUL-separated arguments) through the
// system-call table. Quoting follows the documented Windows rules for splitting a command line, so
// a program name holding blanks stays one quoted unit and the reader's name removal works.
#include "platform/cmdline.h"

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <vector>

#include "platform/charset.h"
#include "platform/lasterror.h"
#include "platform_state.h"
#include "posix_error.h"
#include "syscalls.h"

struct platform_detail::CommandLineText {
  bool built = false;
  std::string line;
  int32_t dropped = 0;
};

namespace {

using CommandLineState = platform_detail::CommandLineText;

// Made on first use, so that the platform state needs no dynamic initialiser; given back when the
// module unloads.
CommandLineState& State() {
  platform_detail::PlatformState& platform = platform_detail::Platform_State();
  if (platform.commandLine == nullptr) platform.commandLine = new CommandLineState();
  return *platform.commandLine;
}

struct CommandLineRelease {
  ~CommandLineRelease() {
    delete platform_detail::Platform_State().commandLine;
    platform_detail::Platform_State().commandLine = nullptr;
  }
} g_commandLineRelease;

/// UTF-8 to Windows-1252 replacing what has no byte by '?': only for the program name, which the
/// reader skips anyway and which must not vanish.
std::string ConvertLossy(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t codePoint = 0;
    size_t taken = Plat_DecodeUtf8(text.data() + i, text.size() - i, &codePoint);
    if (taken == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    int32_t byte = Plat_UnicodeToCp1252(codePoint);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    i += taken;
  }
  return out;
}

void AppendQuoted(std::string& line, std::string_view arg) {
  bool quote = arg.empty() || arg.find_first_of(" \t") != std::string_view::npos;
  if (quote) line.push_back('"');
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes in front of a quote are doubled, and the quote itself escaped.
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  // Trailing backslashes are doubled only when the closing quote follows them.
  line.append(quote ? backslashes * 2 : backslashes, '\\');
  if (quote) line.push_back('"');
}

bool ReadProcessArguments(std::string& raw) {
  int fd = Sys_Open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    Plat_SetLastErrorFromErrno(errno);
    return false;
  }
  char buffer[4096];
  bool ok = true;
  for (;;) {
    ssize_t n = Sys_Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Plat_SetLastErrorFromErrno(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    raw.append(buffer, static_cast<size_t>(n));
  }
  Sys_Close(fd);
  return ok;
}

}  // namespace

std::string Plat_JoinCommandLine(const std::string_view* args, size_t count, int32_t* dropped) {
  std::string line;
  int32_t left = 0;
  bool first = true;
  for (size_t i = 0; i < count; ++i) {
    std::string converted;
    if (i == 0) {
      converted = ConvertLossy(args[i]);
    } else if (!Plat_Utf8ToCp1252(args[i], converted)) {
      ++left;
      continue;
    }
    if (!first) line.push_back(' ');
    first = false;
    AppendQuoted(line, converted);
  }
  if (dropped != nullptr) *dropped = left;
  return line;
}

const char* Plat_GetCommandLine() {
  CommandLineState& state = State();
  if (!state.built) {
    std::string raw;
    state.line.clear();
    state.dropped = 0;
    if (ReadProcessArguments(raw)) {
      std::vector<std::string_view> args;
      size_t start = 0;
      while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        args.emplace_back(raw.data() + start, end - start);
        start = end + 1;
      }
      state.line = Plat_JoinCommandLine(args.data(), args.size(), &state.dropped);
    }
    state.built = true;
  }
  return state.line.c_str();
}

int32_t Plat_CommandLineDropped() {
  Plat_GetCommandLine();
  return State().dropped;
}

void Plat_SetCommandLineForTest(const char* line) {
  CommandLineState& state = State();
  if (line == nullptr) {
    state.built = false;
    state.line.clear();
    state.dropped = 0;
    return;
  }
  state.line = line;
  state.dropped = 0;
  state.built = true;
}
