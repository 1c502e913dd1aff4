// find.cpp — wildcard searches of a folder, delivered sorted, with the names that were skipped.
//
// The whole folder is read when the search starts: sorting needs every name anyway, and a search
// then never sees a folder change under it. Matching and sorting fold case through the Latin-1
// upper-case table (platform/charclass.h), the one the base library compares names with.
#include "platform/find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charclass.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/hostpath.h"
#include "platform/lasterror.h"
#include "posix_error.h"
#include "syscalls.h"

// The result of one search, built whole by Plat_FindOpen and owned by the caller until
// Plat_FindClose deletes it.
struct PlatFindObject {
  std::vector<PlatFindData> entries;
  // Index of the entry Plat_FindNext hands out next; equal to entries.size() once the search is
  // used up.
  size_t next = 0;
  // Names as the host spells them, since these could not be converted or are too long for an
  // entry. Only a wildcard search fills this.
  std::vector<std::string> skipped;
};

namespace {

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
unsigned char FoldUpper(char c) { return Latin1_FoldUpper[static_cast<unsigned char>(c)]; }

bool HasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

// '*' and '?' against the whole name, case folded; backtracks to the last '*' on a mismatch.
bool MatchPlain(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t starP = std::string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so a '*' in the pattern is a wildcard even where the
    // name itself holds a '*'.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldUpper(pattern[p]) == FoldUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The last '*' swallows one more character and matching resumes behind it. With "*ab"
      // against "aab", 'b' meets the second 'a', so p returns to 1 and n moves to 1, and "ab" then
      // matches.
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here; pattern characters left over, other than the stars just passed, mean
  // no match.
  return p == pattern.size();
}

// A trailing ".*" may also match nothing, so "*.*" takes names without a dot and "a.*" takes "a".
bool MatchName(std::string_view pattern, std::string_view name) {
  if (MatchPlain(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         MatchPlain(pattern.substr(0, pattern.size() - 2), name);
}

bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// "." and ".." first, then case-folded order, ties by the bytes.
bool EntryBefore(const PlatFindData& a, const PlatFindData& b) {
  bool dotA = IsDotName(a.name);
  bool dotB = IsDotName(b.name);
  // When both are dot names the comparison goes on below, which puts "." before "..".
  if (dotA != dotB) return dotA;
  const auto* x = reinterpret_cast<const unsigned char*>(a.name);
  const auto* y = reinterpret_cast<const unsigned char*>(b.name);
  size_t i = 0;
  while (x[i] != 0 && FoldUpper(static_cast<char>(x[i])) == FoldUpper(static_cast<char>(y[i]))) ++i;
  int folded = FoldUpper(static_cast<char>(x[i])) - FoldUpper(static_cast<char>(y[i]));
  if (folded != 0) return folded < 0;
  // A folder can hold both "README" and "readme"; comparing the bytes gives them a fixed order,
  // which std::sort alone does not promise for equal elements.
  return std::strcmp(a.name, b.name) < 0;
}

// Fills an entry from the host object; false when it vanished meanwhile (stat and lstat fail).
bool Describe(const std::string& hostPath, const std::string& name, PlatFindData* data) {
  struct stat st {};
  struct stat own {};
  // lstat looks at the link itself and stat at its target, so both are needed to report a link
  // together with what it leads to. stat runs last, so on failure errno is the one FindOne reads.
  const bool haveOwn = Sys_Lstat(hostPath.c_str(), &own) == 0;
  if (Sys_Stat(hostPath.c_str(), &st) != 0) {
    if (!haveOwn) return false;
    st = own;  // a dangling link: the link itself
  }
  // Clearing the entry also supplies the null after the name copied next; callers must keep names
  // to 255 bytes.
  std::memset(data, 0, sizeof(*data));
  std::memcpy(data->name, name.data(), name.size());
  data->directory = S_ISDIR(st.st_mode);
  data->link = haveOwn && S_ISLNK(own.st_mode);
  data->attributes = data->directory ? PLAT_ATTR_DIRECTORY : PLAT_ATTR_ARCHIVE;
  // Only a dangling link still shows as a link here, and it counts as a plain file, not a device.
  if (!data->directory && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) data->attributes |= PLAT_ATTR_DEVICE;
  // This reflects the owner's write bit, not whether the current user may write.
  if ((st.st_mode & S_IWUSR) == 0) data->attributes |= PLAT_ATTR_READONLY;
  data->size = data->directory ? 0 : static_cast<uint64_t>(st.st_size);
  data->lastWrite = Plat_LocalFileTimeFromUnix(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
  return true;
}

// The folder must not be empty, because back() needs a character; Search turns an empty one into
// ".".
std::string JoinHost(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

bool ReadFolder(const std::string& hostFolder, std::string_view pattern, PlatFindObject* find) {
  DIR* dir = Sys_Opendir(hostFolder.c_str());
  if (dir == nullptr) {
    Plat_SetLastErrorFromErrno(errno);
    return false;
  }
  std::string name;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on each round because the calls below may leave a value behind.
    errno = 0;
    struct dirent* entry = Sys_Readdir(dir);
    if (entry == nullptr) break;
    std::string_view hostName(entry->d_name);
    // This comes before the pattern test, so skipped lists such names whether or not they would
    // have matched.
    if (!Plat_HostNameToName(hostName, name) || name.size() > 255) {
      find->skipped.emplace_back(hostName);
      continue;
    }
    if (!MatchName(pattern, name)) continue;
    PlatFindData data;
    if (Describe(JoinHost(hostFolder, hostName), name, &data)) find->entries.push_back(data);
  }
  // Saved at once, since closing the folder may overwrite errno.
  int readError = errno;
  int closeResult = Sys_Closedir(dir);
  int closeError = errno;
  if (readError != 0) {
    Plat_SetLastErrorFromErrno(readError);
    return false;
  }
  if (closeResult != 0) {
    Plat_SetLastErrorFromErrno(closeError);
    return false;
  }
  return true;
}

// A name without wildcards is looked up directly, without reading the folder. The entry carries
// the name as the caller spelled it.
bool FindOne(const std::string& hostFolder, std::string_view name, PlatFindObject* find) {
  // A pattern ending in a separator, or just "C:", names no file and gives an empty search rather
  // than an error.
  if (name.empty()) return true;
  std::string hostName;
  if (!Plat_Cp1252ToUtf8(name, hostName)) {
    Plat_SetLastError(PLAT_ERROR_INVALID_NAME);
    return false;
  }
  PlatFindData data;
  if (Describe(JoinHost(hostFolder, hostName), std::string(name), &data)) {
    find->entries.push_back(data);
    return true;
  }
  if (errno == ENOENT) return true;  // nothing of that name: an empty search
  Plat_SetLastErrorFromErrno(errno);
  return false;
}

bool Search(const char* pattern, PlatFindObject* find) {
  std::string_view whole(pattern);
  size_t cut = whole.find_last_of("\\/");
  std::string folder;
  std::string_view name;
  if (cut != std::string_view::npos) {
    // The separator stays with the folder: "C:\dir\*.txt" splits into "C:\dir\" and "*.txt", while
    // "C:*.txt" splits below into "C:" and "*.txt".
    folder.assign(whole.substr(0, cut + 1));
    name = whole.substr(cut + 1);
  } else if (whole.size() >= 2 && whole[1] == ':') {
    folder.assign(whole.substr(0, 2));
    name = whole.substr(2);
  } else {
    name = whole;
  }
  if (name.find(':') != std::string_view::npos || name.size() > 255) {
    Plat_SetLastError(PLAT_ERROR_INVALID_NAME);
    return false;
  }
  std::string hostFolder;
  if (!Plat_ToHostPath(folder.c_str(), hostFolder)) return false;
  if (hostFolder.empty()) hostFolder = ".";
  if (!HasWildcards(name)) return FindOne(hostFolder, name, find);
  // Converted only to reject a pattern with invalid bytes; matching uses the unconverted name,
  // because ReadFolder converts host names the other way.
  std::string checked;
  if (!Plat_Cp1252ToUtf8(name, checked)) {
    Plat_SetLastError(PLAT_ERROR_INVALID_NAME);
    return false;
  }
  if (!ReadFolder(hostFolder, name, find)) return false;
  std::sort(find->entries.begin(), find->entries.end(), EntryBefore);
  std::sort(find->skipped.begin(), find->skipped.end());
  return true;
}

}  // namespace

// Null means failure, with the last error set; a search that found nothing still returns a handle,
// through which the skipped names can be read.
PlatFind Plat_FindOpen(const char* pattern) {
  if (pattern == nullptr) {
    Plat_SetLastError(PLAT_ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto* find = new PlatFindObject;
    if (!Search(pattern, find)) {
      delete find;
      return nullptr;
    }
    return find;
  } catch (const std::bad_alloc&) {
    Plat_SetLastError(PLAT_ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// Unlike Plat_FindOpen, an empty result is an error here and leaves no handle, so its skipped
// names are gone too.
PlatFind Plat_FindFirst(const char* pattern, PlatFindData* data) {
  PlatFind find = Plat_FindOpen(pattern);
  if (find == nullptr) return nullptr;
  if (find->entries.empty()) {
    delete find;
    Plat_SetLastError(PLAT_ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  Plat_FindNext(find, data);
  return find;
}

bool Plat_FindNext(PlatFind find, PlatFindData* data) {
  if (find == nullptr) {
    Plat_SetLastError(PLAT_ERROR_INVALID_HANDLE);
    return false;
  }
  if (find->next >= find->entries.size()) {
    Plat_SetLastError(PLAT_ERROR_NO_MORE_FILES);
    return false;
  }
  *data = find->entries[find->next++];
  return true;
}

bool Plat_FindClose(PlatFind find) {
  if (find == nullptr) {
    Plat_SetLastError(PLAT_ERROR_INVALID_HANDLE);
    return false;
  }
  delete find;
  return true;
}

int32_t Plat_FindSkippedCount(PlatFind find) {
  return find == nullptr ? 0 : static_cast<int32_t>(find->skipped.size());
}

// The text belongs to the search and is valid until Plat_FindClose; an index out of range gives
// null without setting the last error.
const char* Plat_FindSkippedName(PlatFind find, int32_t i) {
  if (find == nullptr || i < 0 || static_cast<size_t>(i) >= find->skipped.size()) return nullptr;
  return find->skipped[static_cast<size_t>(i)].c_str();
}
