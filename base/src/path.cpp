// path.cpp — converting, splitting and joining paths in the system's Windows form.
//
// Paths are stored in Windows form on every platform (the kernel part maps them to host paths at
// the system-call boundary), so these functions speak only of '\', '/' and drive colons. They work
// in fixed buffers and never allocate.
#include "base/path.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "path_state.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

namespace {

// The words below are read with their first character in the lowest byte.
static_assert(std::endian::native == std::endian::little);

// 0x80 in each byte of word that is zero, nothing elsewhere (no borrow crosses into the next byte).
inline uint64_t ZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Each byte of the value set across a word.
constexpr uint64_t Spread(unsigned char c) { return 0x0101010101010101ULL * c; }

// A path of everyday form (single '/' separators only, no ':' or '\\', no "/x/" drive, short
// enough that no limit can be met) keeps its length: each '/' becomes '\\'. Such a path, which
// is nearly every path a job converts (a page's file name per page), is converted eight bytes at
// a step straight into out. False, with out holding no usable result, for any other path; out
// may be the path itself, as each word is read before it is written.
bool EverydayToNative(const char* path, size_t length, char* out) {
  constexpr uint64_t kSlashToBackslash = '/' ^ '\\';
  uint64_t slashBefore = 0;  // 0x80 when the byte before the word was a '/'
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= length; at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, path + at, sizeof word);
    const uint64_t slashes = ZeroBytes(word ^ Spread('/'));
    const uint64_t others = ZeroBytes(word ^ Spread('\\')) | ZeroBytes(word ^ Spread(':'));
    if (others != 0 || (slashes & ((slashes << 8) | slashBefore)) != 0) return false;
    word ^= (slashes >> 7) * kSlashToBackslash;
    std::memcpy(out + at, &word, sizeof word);
    slashBefore = slashes >> 56;
  }
  bool slash = slashBefore != 0;
  for (; at < length; ++at) {
    const char c = path[at];
    if (c == '\\' || c == ':' || (c == '/' && slash)) return false;
    slash = c == '/';
    out[at] = slash ? '\\' : c;
  }
  out[length] = '\0';
  return true;
}

}  // namespace

char* Path_ToNative(const char* path, char* out, size_t size) {
  if (out == nullptr) {
    // The state's buffer, valid until the next call without one (so not reentrant).
    out = base_detail::Path_State().nativeBuffer;
    size = sizeof base_detail::Path_State().nativeBuffer;
  }
  // Each character gives at most two, a drive three: below this no length limit can be met.
  constexpr size_t kEveryday = (PATH_NATIVE_LIMIT - 3) / 2;
  const size_t pathLength = std::strlen(path);
  const bool drive = path[0] == '/' && path[1] != '\0' && !IsSeparator(path[1]) && path[2] == '/';
  // A word way that gives up has turned some of an in-place path's '/' into '\\' already: the
  // general way below reads both as the same separator, so the result is the same.
  if (!drive && pathLength <= kEveryday && pathLength < size && EverydayToNative(path, pathLength, out)) return out;
  // Callers hand Path_ToNative their own buffer as the source too ("convert in place"), and the
  // result may be longer than the source (':' becomes ":\"), so the conversion works in a scratch
  // buffer and copies the finished result.
  // At most PATH_NATIVE_LIMIT characters stand before the last input character, which adds at
  // most two more; the drive prefix only happens at the start.
  char work[PATH_NATIVE_LIMIT + 4];
  size_t length = 0;
  const char* in = path;
  if (in[0] == '/' && in[1] != '\0' && !IsSeparator(in[1]) && in[2] == '/') {
    work[length++] = in[1];
    work[length++] = ':';
    work[length++] = '\\';
    in += 3;
  }
  for (; *in != '\0'; ++in) {
    if (length > PATH_NATIVE_LIMIT) return nullptr;
    const char c = *in;
    if (IsSeparator(c)) {
      // A run of separators (including the one the drive prefix consumed) becomes one '\'.
      if (length == 0 || work[length - 1] != '\\') work[length++] = '\\';
    } else if (c == ':') {
      work[length++] = ':';
      if (!IsSeparator(in[1])) work[length++] = '\\';
    } else {
      work[length++] = c;
    }
  }
  if (length >= size) return nullptr;
  std::memcpy(out, work, length);
  out[length] = '\0';
  return out;
}

const char* Path_FilePart(const char* path) {
  const char* file = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsSeparator(*p) || *p == ':') file = p + 1;
  }
  return file;
}

const char* Path_PathPart(const char* path) {
  const char* separator = nullptr;
  const char* behindColon = nullptr;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsSeparator(*p)) separator = p;
    if (*p == ':') behindColon = p + 1;
  }
  if (behindColon != nullptr && (separator == nullptr || behindColon > separator)) {
    return behindColon;
  }
  return separator != nullptr ? separator : path;
}

bool Path_Join(char* buffer, const char* name, size_t size) {
  const size_t nameLength = std::strlen(name);
  if (std::strchr(name, ':') != nullptr) {
    if (nameLength + 1 > size) return false;
    std::memmove(buffer, name, nameLength + 1);
    return true;
  }
  const size_t dirLength = std::strlen(buffer);
  const bool needSeparator = dirLength > 0 && !IsSeparator(buffer[dirLength - 1]);
  const size_t needed = dirLength + nameLength + (needSeparator ? 2 : 1);
  if (needed > size) return false;
  char* tail = buffer + dirLength;
  if (needSeparator) *tail++ = '\\';
  std::memmove(tail, name, nameLength + 1);
  return true;
}

namespace {

// A separator that follows a drive colon ends the element too, but is copied with it.
bool IsDriveSeparator(const char* path, const char* p) {
  return p > path && p[-1] == ':';
}

int32_t CountElements(const char* path) {
  if (*path == '\0') return 0;
  int32_t elements = 1;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsSeparator(*p)) ++elements;
  }
  return elements;
}

void ClearOut(char* out, size_t size) {
  if (size > 0) out[0] = '\0';
}

}  // namespace

int32_t Path_CopyElements(const char* path, int32_t first, int32_t count, char* out, size_t size,
                          int32_t mode) {
  if (mode == -1) {
    const int32_t elements = CountElements(path);
    first = elements - first;
    if (count < 0) count = count + elements - first;
  }
  if (first < 0 || count < 0) {
    ClearOut(out, size);
    return 0;
  }

  // Skip the first elements: up to and behind the first-th separator.
  const char* p = path;
  for (int32_t skipped = 0; skipped < first; ++skipped) {
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    if (*p == '\0') {
      ClearOut(out, size);
      return 0;
    }
    ++p;
  }
  if (*p == '\0') {
    ClearOut(out, size);
    return 1;
  }

  size_t used = 0;
  bool full = false;
  // Stores one character unless only the terminator's byte is left.
  auto put = [&](char c) {
    if (used + 1 >= size) {
      full = true;
      return false;
    }
    out[used++] = c;
    return true;
  };
  int32_t copied = 0;
  for (; copied < count; ++p) {
    if (*p == '\0') {
      // The element in progress ends with the path.
      ++copied;
      break;
    }
    if (IsSeparator(*p)) {
      if (IsDriveSeparator(path, p)) {
        // The drive's separator belongs to the element before it and ends that element.
        if (!put(*p)) break;
        ++copied;
        continue;
      }
      ++copied;
      if (copied == count) break;
      if (!put(*p)) break;
      continue;
    }
    if (!put(*p)) break;
  }
  if (size == 0) return 0;
  out[used] = '\0';
  return full ? 0 : copied;
}
