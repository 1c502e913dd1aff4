// hostpath.cpp — the drive map and the two directions of the host-path conversion.
//
// The environment is read at every conversion so that a test (or a user) can point a drive
// elsewhere without restarting anything.
#include "platform/hostpath.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/charset.h"
#include "platform/lasterror.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies the ASCII run that starts the text to `to` (room for the whole text) with its
// backslashes turned into slashes, eight bytes at a time; the run's length. The separators are
// found and turned in the copy's own pass: a path has several, and each would cost a search.
size_t CopyAsciiRun(std::string_view text, char* to) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x80 * kOnes;
  constexpr uint64_t kLowBits = 0x7F * kOnes;
  constexpr uint64_t kBackslashes = '\\' * kOnes;
  size_t run = 0;
  for (uint64_t word = 0; run + sizeof(word) <= text.size(); run += sizeof(word)) {
    std::memcpy(&word, text.data() + run, sizeof(word));
    if ((word & kHighBits) != 0) break;
    // The high bit of each byte that is a backslash (exact for bytes below 128: no carry crosses).
    const uint64_t other = word ^ kBackslashes;
    const uint64_t backslashes = ~(((other & kLowBits) + kLowBits) | other) & kHighBits;
    word ^= (backslashes >> 7) * static_cast<uint64_t>('\\' ^ '/');
    std::memcpy(to + run, &word, sizeof(word));
  }
  for (; run < text.size() && static_cast<unsigned char>(text[run]) < 0x80; ++run) {
    to[run] = text[run] == '\\' ? '/' : text[run];
  }
  return run;
}

// The host folder a drive letter stands for; false when c: has no home to map to.
bool DriveRoot(char letter, std::string& root) {
  char variable[] = "VEXA_DRIVE_X";
  variable[sizeof(variable) - 2] = AsciiUpper(letter);
  const char* overridden = std::getenv(variable);
  if (overridden != nullptr && *overridden != '\0') {
    root = overridden;
    return true;
  }
  if (AsciiUpper(letter) == 'C') {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return false;
    root = home;
    return true;
  }
  root.assign(1, '/');
  root.push_back(AsciiLower(letter));
  return true;
}

}  // namespace

bool Plat_ToHostPath(const char* path, std::string& out) {
  std::string_view rest(path);
  bool drive = rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0]);
  out.clear();
  if (drive) {
    if (!DriveRoot(rest[0], out)) {
      Plat_SetLastError(PLAT_ERROR_PATH_NOT_FOUND);
      return false;
    }
    rest.remove_prefix(2);
  }
  if (rest.find(':') != std::string_view::npos) {
    Plat_SetLastError(PLAT_ERROR_INVALID_NAME);
    return false;
  }
  if (drive && !rest.empty()) {
    // "x:", "x:\" and "x:name" all start at the drive's root folder.
    const bool separator = rest[0] == '\\' || rest[0] == '/';
    const bool rootEnds = !out.empty() && out.back() == '/';
    if (separator && rootEnds) rest.remove_prefix(1);
    else if (!separator && !rootEnds) out.push_back('/');
  }
  // Every platform call that names a file comes through here, several per written page: a path is
  // converted in place, its ASCII runs (most paths are nothing else) copied whole. The text's own
  // length is room enough for a path of ASCII alone, which is converted in one pass.
  const size_t from = out.size();
  out.resize(from + rest.size());
  const size_t ascii = CopyAsciiRun(rest, out.data() + from);
  out.resize(from + ascii);
  rest.remove_prefix(ascii);
  while (!rest.empty()) {
    const uint32_t codePoint = Plat_Cp1252ToUnicode(static_cast<unsigned char>(rest[0]));
    char bytes[4];
    const size_t length = codePoint == PLAT_NO_CHAR ? 0 : Plat_EncodeUtf8(codePoint, bytes);
    if (length == 0) {
      Plat_SetLastError(PLAT_ERROR_INVALID_NAME);
      return false;
    }
    out.append(bytes, length);
    rest.remove_prefix(1);
    const size_t at = out.size();
    out.resize(at + rest.size());
    const size_t run = CopyAsciiRun(rest, out.data() + at);
    out.resize(at + run);
    rest.remove_prefix(run);
  }
  return true;
}

bool Plat_FromHostPath(std::string_view hostPath, std::string& out) {
  if (hostPath.find_first_of("\\:") != std::string_view::npos ||
      !Plat_Utf8ToCp1252(hostPath, out)) {
    Plat_SetLastError(PLAT_ERROR_INVALID_NAME);
    return false;
  }
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return true;
}

bool Plat_HostNameToName(std::string_view hostName, std::string& out) {
  if (hostName.find_first_of("\\:/") != std::string_view::npos) return false;
  return Plat_Utf8ToCp1252(hostName, out);
}
