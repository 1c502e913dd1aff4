// safefile.cpp — the safe-replace helper: temporary file, flush, sync, close, then one rename.
//
// Each pending replacement is a small record that ties the caller's stream to the two names; the
// records form a short list, since a program rarely has more than one save under way.
#include "base/safefile.h"

#include <cstring>
#include <new>
#include <random>
#include <string>

#include "base/errnum.h"
#include "base/file.h"
#include "base/pool.h"
#include "base/stream.h"
#include "platform/files.h"
#include "platform/hostpath.h"
#include "platform/lasterror.h"
#include "safefile_private.h"
#include "safefile_state.h"
#include "stream_private.h"

namespace {

base_detail::SafeWriteState& State() { return base_detail::SafeWrite_State(); }

}  // namespace

struct base_detail::PendingWrite {
  PendingWrite* next;
  Stream* stream;
  // The names live in the record's own block, behind it. The host's forms are converted once at
  // the begin, for the calls that would each convert them again; null when the target has none,
  // and then every call converts (and refuses) the name itself.
  char* target;
  char* temp;
  char* hostTarget;
  char* hostTemp;
  size_t size;        // bytes of the block, the names included
  bool sync;          // the temporary file is synced before the rename
  bool targetIsFile;  // the look at the begin found a file there (not a folder, a device or nothing)
  PlatHold hold;      // that file, held by the look of a replacement without a sync (else null)
};

namespace {

using base_detail::PendingWrite;

// Keeps the error number (and its system code) across clean-up steps that would overwrite it.
class KeepErrno {
 public:
  KeepErrno() : number_(Errno_Get()), code_(Errno_GetWin32()) {}
  ~KeepErrno() {
    Errno_FromWin32(code_);
    Errno_Set(number_);
  }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int32_t number_;
  uint32_t code_;
};

void FreeRecord(PendingWrite* record) {
  Plat_DropHold(record->hold);
  if (State().keptWrite == nullptr) {
    State().keptWrite = record;
    State().keptWriteSize = record->size;
  } else {
    Heap_Free(record);
  }
}

// Unlinks and returns the record of the stream; null when it has none.
PendingWrite* TakeRecord(Stream* stream) {
  for (PendingWrite** link = &State().pending; *link != nullptr; link = &(*link)->next) {
    PendingWrite* record = *link;
    if (record->stream == stream) {
      *link = record->next;
      return record;
    }
  }
  return nullptr;
}

uint32_t RandomTag() {
  // Opening the system's random source costs more than a small page write; one seed per process
  // and a counter keep the tags apart.
  static const uint32_t seed = static_cast<uint32_t>(std::random_device{}());
  return seed ^ (++State().tempCounter * 0x9E3779B9u);
}

// ".~vx" and the tag as eight lower-case hex digits, then the NUL (13 bytes), made per page
// written, where a formatted print costs more than the rest of the name.
void WriteTempSuffix(char* at, uint32_t tag) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::memcpy(at, ".~vx", 4);
  for (int i = 7; i >= 0; --i) {
    at[4 + i] = kDigits[tag & 0xFu];
    tag >>= 4;
  }
  at[12] = '\0';
}

constexpr size_t kSuffix = 12;  // ".~vx" and 8 hex digits

// A record for target (and host, its host form, when it has one) with room for both temporary
// names behind it; null when memory runs out.
PendingWrite* NewRecord(const char* target, const std::string* host) {
  const size_t length = std::strlen(target);
  const size_t hostLength = host != nullptr ? host->size() : 0;
  const size_t names = 2 * (length + 1) + kSuffix + (host != nullptr ? 2 * (hostLength + 1) + kSuffix : 0);
  size_t size = sizeof(PendingWrite) + names;
  void* block;
  if (State().keptWrite != nullptr && State().keptWriteSize >= size) {
    block = State().keptWrite;
    size = State().keptWriteSize;
    State().keptWrite = nullptr;
  } else {
    block = Heap_Alloc(size, 0);
    if (block == nullptr) return nullptr;
  }
  auto* record = static_cast<PendingWrite*>(block);
  char* at = static_cast<char*>(block) + sizeof(PendingWrite);
  const auto place = [&at](const char* text, size_t textLength, size_t room) {
    char* placed = at;
    std::memcpy(placed, text, textLength + 1);
    at += textLength + 1 + room;
    return placed;
  };
  record->next = nullptr;
  record->stream = nullptr;
  record->size = size;
  record->target = place(target, length, 0);
  record->temp = place(target, length, kSuffix);
  record->hostTarget = host != nullptr ? place(host->c_str(), hostLength, 0) : nullptr;
  record->hostTemp = host != nullptr ? place(host->c_str(), hostLength, kSuffix) : nullptr;
  record->sync = false;
  record->targetIsFile = false;
  record->hold = nullptr;
  return record;
}

void RemoveTemp(const char* temp) {
  KeepErrno keep;
  File_Delete(temp);
}

// One look at the target tells whether it may be replaced and which permissions the new file must
// keep; the temporary file is made new, so its own permissions are known from its open and are
// changed only where they differ. A replacement without a sync takes hold of the old file with the
// same look, for its rename (Plat_ReplaceFileUnchecked).
Stream* BeginReplace(const char* target, bool fileOnly) {
  // Every call of a replacement names its target or its temporary file, and each would convert
  // the name to the host's form again: it is converted here once. A name that cannot be converted
  // goes the way of the calls that take it as it is, which refuse it as before.
  // The string is kept in the state, never destroyed by the process's end: trees and settings may
  // still be saved by detach steps that run after static and thread-local objects are gone.
  std::string local;
  std::string*& kept = State().hostScratch;
  if (kept == nullptr) kept = new (std::nothrow) std::string();
  std::string& hostForm = kept != nullptr ? *kept : local;
  const std::string* host = target != nullptr && Plat_ToHostPath(target, hostForm) ? &hostForm : nullptr;
  uint32_t mode = 0;
  PlatHold hold = nullptr;
  const bool sync = State().sync;
  uint32_t attributes;
  if (sync) attributes = Plat_GetFileAttributesAndMode(target, &mode);
  else if (host != nullptr) attributes = Plat_LookAndHoldHost(host->c_str(), &mode, &hold);
  else attributes = Plat_LookAndHold(target, &mode, &hold);
  const bool exists = attributes != PLAT_INVALID_ATTRIBUTES;
  if (exists && ((attributes & (PLAT_ATTR_DIRECTORY | PLAT_ATTR_READONLY)) != 0 ||
                 (fileOnly && (attributes & PLAT_ATTR_DEVICE) != 0))) {
    Plat_DropHold(hold);
    Errno_FromWin32(PLAT_ERROR_ACCESS_DENIED);
    return nullptr;
  }
  PendingWrite* record = NewRecord(target, host);
  if (record == nullptr) {
    Plat_DropHold(hold);
    Errno_Set(ERRNUM_NOMEM);
    return nullptr;
  }
  record->hold = hold;
  const size_t length = std::strlen(target);
  const size_t hostLength = host != nullptr ? host->size() : 0;
  Stream* stream = nullptr;
  // A name that exists already belongs to someone else; a few fresh tags find a free one. The
  // suffix is plain ASCII, the same in both forms of the name.
  for (int attempt = 0; attempt < 16 && stream == nullptr; ++attempt) {
    WriteTempSuffix(record->temp + length, RandomTag());
    if (record->hostTemp != nullptr) {
      std::memcpy(record->hostTemp + hostLength, record->temp + length, kSuffix + 1);
      stream = Stream_OpenNew(record->hostTemp, true);
    } else {
      stream = Stream_OpenNew(record->temp, false);
    }
    if (stream == nullptr && Errno_GetWin32() != PLAT_ERROR_ALREADY_EXISTS) break;
  }
  if (stream == nullptr) {
    FreeRecord(record);
    return nullptr;
  }
  if (exists && !Plat_SetFileMode(Fd_GetHandle(stream->handleIndex), mode)) {
    Errno_FromLastError();
    {
      KeepErrno keep;
      Stream_Close(stream);
    }
    RemoveTemp(record->temp);
    FreeRecord(record);
    return nullptr;
  }
  record->stream = stream;
  record->sync = sync;
  record->targetIsFile = exists && (attributes & PLAT_ATTR_DEVICE) == 0;
  record->next = State().pending;
  State().pending = record;
  return stream;
}

}  // namespace

void SafeWrite_FreeScratch() {
  delete State().hostScratch;
  State().hostScratch = nullptr;
  Heap_Free(State().keptWrite);
  State().keptWrite = nullptr;
}

Stream* SafeWrite_Begin(const char* target) { return BeginReplace(target, false); }

Stream* SafeWrite_BeginFile(const char* target) { return BeginReplace(target, true); }

int32_t SafeWrite_Commit(Stream* stream) {
  PendingWrite* record = TakeRecord(stream);
  if (record == nullptr) {
    Errno_Set(ERRNUM_INVAL);
    return -1;
  }
  bool ok = true;
  if (Stream_Error(stream) != 0) {
    Errno_Set(ERRNUM_STREAM);
    ok = false;
  }
  if (ok && Stream_Flush(stream) != 0) ok = false;
  if (ok && record->sync && !Plat_FlushFile(Fd_GetHandle(stream->handleIndex))) {
    Errno_FromLastError();
    ok = false;
  }
  if (ok) {
    if (Stream_Close(stream) != 0) ok = false;
  } else {
    KeepErrno keep;
    Stream_Close(stream);
  }
  // A replacement with its own sync may have taken long enough for the target to change, so the
  // target is looked at again; derived output is renamed straight after its write, and the look
  // at its begin stands.
  if (ok) {
    // The replacement gives up the hold whatever its outcome.
    const PlatHold hold = record->hold;
    record->hold = nullptr;
    bool replaced;
    if (record->sync) replaced = Plat_ReplaceFile(record->temp, record->target);
    else if (record->hostTarget != nullptr)
      replaced = Plat_ReplaceHostFileUnchecked(record->hostTemp, record->hostTarget, record->targetIsFile, hold);
    else replaced = Plat_ReplaceFileUnchecked(record->temp, record->target, record->targetIsFile, hold);
    if (!replaced) {
      Errno_FromLastError();
      ok = false;
    }
  }
  if (!ok) RemoveTemp(record->temp);
  FreeRecord(record);
  return ok ? 0 : -1;
}

void SafeWrite_Abort(Stream* stream) {
  PendingWrite* record = TakeRecord(stream);
  if (record == nullptr) return;
  KeepErrno keep;
  Stream_Close(stream);
  File_Delete(record->temp);
  FreeRecord(record);
}

int32_t SafeWrite_SyncFile(const char* name) {
  if (name == nullptr) {
    Errno_Set(ERRNUM_INVAL);
    return -1;
  }
  PlatFile file = Plat_OpenFile(name, PlatAccess::Write, PlatCreate::OpenExisting);
  if (file == nullptr) {
    Errno_FromLastError();
    return -1;
  }
  if (!Plat_FlushFile(file)) {
    Errno_FromLastError();
    KeepErrno keep;
    Plat_CloseFile(file);
    return -1;
  }
  if (!Plat_CloseFile(file)) {
    Errno_FromLastError();
    return -1;
  }
  return 0;
}

int32_t SafeWrite_ReplaceWith(const char* finished, const char* target) {
  if (finished == nullptr || target == nullptr) {
    Errno_Set(ERRNUM_INVAL);
    return -1;
  }
  const int32_t attributes = File_GetAttributes(target);
  if (attributes != -1 && ((attributes & FILE_ATTR_DIRECTORY) != 0 || (attributes & FILE_ATTR_WRITABLE) == 0)) {
    Errno_FromWin32(PLAT_ERROR_ACCESS_DENIED);
    RemoveTemp(finished);
    return -1;
  }
  if (SafeWrite_SyncFile(finished) != 0) {
    RemoveTemp(finished);
    return -1;
  }
  if (!Plat_ReplaceFile(finished, target)) {
    Errno_FromLastError();
    RemoveTemp(finished);
    return -1;
  }
  return 0;
}

int32_t SafeWrite_SetSync(int32_t sync) {
  const int32_t before = State().sync ? 1 : 0;
  State().sync = sync != 0;
  return before;
}

int32_t SafeWrite_SyncFolder(const char* folder) {
  if (folder == nullptr) {
    Errno_Set(ERRNUM_INVAL);
    return -1;
  }
  if (!Plat_SyncFileSystem(folder)) {
    Errno_FromLastError();
    return -1;
  }
  return 0;
}
