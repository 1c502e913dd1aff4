// scan.cpp — the scan of a folder for plug-in libraries, the walk of each library's table, and
// the small exports of autosetupexp.so.
//
// The scan lists the files that match a pattern, loads each one only for as long as its table is
// walked, asks its `autoconfig` export entry by entry and hands each entry to the builder of its
// kind. Nothing of a library stays loaded and no plug-in is opened: its Library_Open_y is never
// called, so no plug-in initialises itself during a scan. A pattern without an absolute folder is
// taken in the installation folder, never in the current one, because the files found are loaded
// and run: a library lying where the user happens to stand must not be.
#include "autosetup.h"

#include <cstring>

#include "base/allocator.h"
#include "base/dirset.h"
#include "base/path.h"
#include "trace/trace.h"
#include "common/holders.h"
#include "common/shared_library.h"
#include "entry_builders.h"
#include "library_frame.h"
#include "platform/module.h"

namespace {

// "<folder>\<name>" of a scanned file.
constexpr size_t kFullPathSize = 2048;

struct DirSetDeleter {
  static void Dispose(DirSet* set) { DirSet_Delete(set); }
};
using DirSetHolder = Owned<DirSet, DirSetDeleter>;

bool IsAbsolute(const char* pattern) { return pattern[0] == '\\' || pattern[0] == '/'; }

// The pattern the directory set is filled from: an absolute pattern as given, anything else
// (the empty pattern, a bare wildcard, a relative folder) inside the installation folder. A drive
// pattern ("c:...") stays as given too: the join lets a name with ':' replace the folder.
bool ScanPattern(const char* pattern, char* out, size_t size) {
  if (IsAbsolute(pattern)) {
    if (std::strlen(pattern) >= size) return false;
    std::memcpy(out, pattern, std::strlen(pattern) + 1);
    return true;
  }
  const uint32_t length = Plat_InstallationFolder(out, static_cast<uint32_t>(size));
  if (length == 0 || length >= size) return false;
  return Path_Join(out, pattern, size);
}

// Walks the table of one loaded library. True when at least one entry was built.
bool WalkTable(AutoConfigFn autoconfig, const char* path, const char* fileName) {
  bool built = false;
  for (int32_t index = 0;; ++index) {
    Trace_Info(AUTOCONF_TRACE_ID, "Load Shared-Library %#s Index=%d\n", path, index);
    const EntryContext entry{autoconfig, path, fileName, index};
    int32_t kind = 0;
    if (!Entry_QueryKind(entry, &kind)) break;  // the end of the table
    int32_t result = 0;
    switch (kind) {
      case 1:
      case 3:
        result = Entry_BuildEngine(entry);
        break;
      case 2:
        result = Entry_BuildPlugin(entry);
        break;
      case 4:
        result = Entry_BuildScheme(entry);
        break;
      case 5:
        result = Entry_BuildDataType(entry);
        break;
      default:
        Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_CType, unknown CType=%d\n", path,
                    index, kind);
        return built;
    }
    if (result == 0) break;
    built = true;
  }
  return built;
}

// Loads one file, walks its table and unloads it again. The caller has no use for the result.
bool LoadLibraryEntries(const char* path, const char* fileName) {
  ObjectHolder<T_SharedLibrary> library(T_SharedLibrary::Make(DefaultAllocator));
  if (!library->Open(SharedLibraryOpenRequest{0, path})) {
    Trace_Error(AUTOCONF_TRACE_ID, "Cannot open %#s\n", path);
    return false;
  }
  auto autoconfig = reinterpret_cast<AutoConfigFn>(library->GetSymbol(LIBRARY_AUTOCONFIG_NAME));
  if (autoconfig == nullptr) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s without %s function\n", path, LIBRARY_AUTOCONFIG_NAME);
    return false;
  }
  return WalkTable(autoconfig, path, fileName);
}

int32_t ScanLibraries(const char* pattern) {
  DirSetHolder set(DirSet_Create());
  char listed[kFullPathSize];
  if (set.get() != nullptr && ScanPattern(pattern, listed, sizeof(listed))) {
    // A failure part-way still leaves the entries listed so far, and they are scanned.
    DirSet_Fill(set.get(), listed, DIRSET_FILES | DIRSET_DIRECTORIES);
  }
  DirSetEntry* entry = set.get() != nullptr ? DirSet_Next(set.get(), nullptr, nullptr) : nullptr;
  if (entry == nullptr) {
    Trace_Error(AUTOCONF_TRACE_ID, "Cannot scan directory %#s\n", pattern);
    return 0;
  }
  for (; entry != nullptr; entry = DirSet_Next(set.get(), entry, nullptr)) {
    if ((entry->key.flags & DIRSET_FLAG_DIRECTORY) != 0) continue;
    char path[kFullPathSize];
    if (!DirSet_FullPath(set.get(), entry, path, sizeof(path))) {
      Trace_Error(AUTOCONF_TRACE_ID, "Cannot open %#s\n", entry->key.name);
      continue;
    }
    LoadLibraryEntries(path, entry->key.name);
  }
  return 1;
}

}  // namespace

int32_t MorunaConf_Engines_s(const char* pattern) {
  if (!AutoSetup_IsReady()) return 0;
  try {
    return ScanLibraries(pattern != nullptr ? pattern : "");
  } catch (...) {
    return 0;
  }
}

int32_t MorunaConf_Init(void) { return 1; }

void MorunaConf_Cleanup(void) {}

int32_t MorunaConf_Info_i(int32_t kind) { return kind == 1 || kind == 2 ? 1 : 0; }
