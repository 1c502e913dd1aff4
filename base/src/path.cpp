// path.cpp — converting, splitting and joining paths in the system's Windows form.
//
// Paths are stored in Windows form on every platform (the kernel part maps them to host paths at
// the system-call boundary), so these functions speak only of '\', '/' and drive colons. They work
// in fixed buffers and never allocate.
#include "base/path.h"

#include <cstring>

#include "base_state.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

char* Path_ToNative(const char* path, char* out, size_t size) {
  if (out == nullptr) {
    // The state's buffer, valid until the next call without one (so not reentrant).
    out = base_detail::Base_State().nativeBuffer;
    size = sizeof base_detail::Base_State().nativeBuffer;
  }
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
