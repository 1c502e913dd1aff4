// library_list.cpp — binding one library file to a record, and the list of records.
//
// A record is bound by the plug-in contract: load the file, resolve the entry points, open the
// library for the record's type and take its two blocks. Whatever breaks the contract is written
// to the protocol with the file's path and leaves the record unbound, so the host gets null and
// the type is not tried again. The blocks are checked before they are trusted: a stale or foreign
// library would otherwise be called through a table of the wrong shape.
#include "library_list.h"

#include <cassert>
#include <cstring>

#include "base/stream.h"
#include "trace/trace.h"
#include "common/holders.h"
#include "tandem_config.h"

namespace {

// The base block's fixed slots (object slots, debug, last error) must all be there.
constexpr int32_t kRequiredBaseSlots = LIBRARY_SLOT_FIRST_OP;

constexpr char kVersionMarker[] = "$VER:";
constexpr int32_t kVersionMarkerLength = sizeof kVersionMarker - 1;

// Pointers in the protocol are printed with all their bits, so two blocks of one file stay
// distinguishable on a 64-bit host.
uint64_t AsWord(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

template <class F>
F SymbolAs(const T_SharedLibrary* library, const char* name) {
  return reinterpret_cast<F>(library->GetSymbol(name));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_Library

T_Library::T_Library(Allocator* alloc, const MorunaType* type, const char* name) : alloc_(alloc) {
  assert((type != nullptr || name != nullptr) && "a record needs a type or a type name");
  type_ = type != nullptr ? Moruna_Clone_y(type) : Moruna_AllocType_si(name);
  if (type_ == nullptr) Allocator::Fail();
}

T_Library::~T_Library() {
  Close();
  Moruna_Free_y(type_);
}

void T_Library::ReleaseLibrary() {
  base_ = nullptr;
  info_ = nullptr;
  T_SharedLibrary* held = library_;
  library_ = nullptr;
  if (held != nullptr) held->Release();
}

bool T_Library::Load(const char* path) {
  ReleaseLibrary();
  library_ = T_SharedLibrary::Make(alloc_);
  if (!library_->Open(SharedLibraryOpenRequest{0, path})) {
    ReleaseLibrary();
    return false;
  }

  LibraryEntries entries{};
  entries.open = SymbolAs<LibraryOpenFn>(library_, LIBRARY_OPEN_NAME);
  entries.base = SymbolAs<LibraryBaseFn>(library_, LIBRARY_BASE_NAME);
  entries.info = SymbolAs<LibraryInfoGetFn>(library_, LIBRARY_INFO_NAME);

  if (entries.open == nullptr) {
    Trace_Error(TANDEM_TRACE_ID, "Wrong Library %#s, missing Library_Open_y()\n", path);
    ReleaseLibrary();
    return false;
  }
  if (entries.open(type_) == 0) {
    // The library refused to open: it counted no use, so it gets no Library_Close_y either.
    Trace_Error(TANDEM_TRACE_ID, "Library_Open_y() : %#s, fail\n", path);
    ReleaseLibrary();
    return false;
  }

  if (Library_CheckEntries(entries) == LibraryCheck_Ok) {
    const LibraryBase* base = entries.base(type_);
    const LibraryInfo* info = entries.info(type_);
    if (base == nullptr || info == nullptr) {
      Trace_Error(TANDEM_TRACE_ID, "Wrong Library %#s: Library_Base_y()=%#Lx Library_Info_y()=%#Lx\n", path,
                  AsWord(base), AsWord(info));
    } else {
      const LibraryCheckResult check = Library_CheckBlocks(base, info, kRequiredBaseSlots, nullptr);
      if (check == LibraryCheck_Ok) {
        base_ = base;
        info_ = info;
        TandemConfig_CloseLibrariesAtExit();
        return true;
      }
      Trace_Error(TANDEM_TRACE_ID, "Wrong Library %#s: %s\n", path, LibraryCheck_Reason(check));
    }
  }
  // Opened but not usable: the use it counted is given back before the file goes.
  Close();
  return false;
}

void T_Library::Close() {
  if (library_ == nullptr) return;
  auto close = SymbolAs<LibraryCloseFn>(library_, LIBRARY_CLOSE_NAME);
  if (close != nullptr && type_ != nullptr) close(type_);
  ReleaseLibrary();
}

// ---------------------------------------------------------------------------------------------
// T_LibraryList

T_LibraryList::T_LibraryList(Allocator* alloc) : alloc_(alloc) {}

T_LibraryList::~T_LibraryList() { Clear(); }

T_Library* T_LibraryList::Find(const MorunaType* type, const char* name) const {
  if (types_ == nullptr || (type == nullptr && name == nullptr)) return nullptr;
  if (type == nullptr) {
    const int32_t known = FindRemembered(name);
    if (known >= 0 && known < count_) return records_[known];
  } else if (rememberedType_ != nullptr && rememberedTypeIndex_ < count_ &&
             Moruna_IsEqual_yy(rememberedType_, type) != 0) {
    return records_[rememberedTypeIndex_];
  }
  const int32_t id = Moruna_SelectorID_lys(types_, type, type != nullptr ? nullptr : name);
  if (id < 0 || id >= count_) return nullptr;
  if (type == nullptr) {
    Remember(name, id);
  } else {
    RememberType(type, id);
  }
  return records_[id];
}

int32_t T_LibraryList::FindRemembered(const char* name) const {
  for (int32_t i = 0; i < rememberedCount_; ++i) {
    if (std::strcmp(remembered_[i].name, name) == 0) return remembered_[i].index;
  }
  return -1;
}

void T_LibraryList::Remember(const char* name, int32_t index) const {
  const size_t length = std::strlen(name);
  if (length >= static_cast<size_t>(kRememberedNameSize)) return;
  // The oldest name makes room: a host that asks by more names than fit still finds each one
  // through the table.
  RememberedName& slot = remembered_[nextRemembered_];
  std::memcpy(slot.name, name, length + 1);
  slot.index = index;
  nextRemembered_ = (nextRemembered_ + 1) % kRememberedNames;
  if (rememberedCount_ < kRememberedNames) ++rememberedCount_;
}

void T_LibraryList::RememberType(const MorunaType* type, int32_t index) const {
  MorunaType* copy = Moruna_Clone_y(type);
  if (copy == nullptr) return;  // asked of the table next time
  Moruna_Free_y(rememberedType_);
  rememberedType_ = copy;
  rememberedTypeIndex_ = index;
}

void T_LibraryList::Forget() const {
  rememberedCount_ = 0;
  nextRemembered_ = 0;
  Moruna_Free_y(rememberedType_);
  rememberedType_ = nullptr;
  rememberedTypeIndex_ = -1;
}

bool T_LibraryList::Append(T_Library* record) {
  assert(record != nullptr && "only a made record is appended");
  // The record is the list's from here on, also when taking it fails.
  RecordHolder<T_Library> guard(alloc_, record);
  Forget();
  if (types_ == nullptr) {
    types_ = Moruna_AllocSelector();
    if (types_ == nullptr) return false;
  }
  // The array grows first, so that a failing growth leaves the type table without a stray id.
  records_ = static_cast<T_Library**>(
      alloc_->ResizeSized(records_, static_cast<size_t>(count_ + 1) * sizeof(T_Library*)));
  if (Moruna_Append_lysi(types_, record->type(), nullptr, nextIndex_) == 0) return false;
  ++nextIndex_;
  records_[count_++] = guard.Detach();
  return true;
}

void T_LibraryList::Clear() {
  Forget();
  ++clears_;
  // Records go in the order of the array; each closes and unloads its library.
  for (int32_t i = 0; i < count_; ++i) alloc_->Delete(records_[i]);
  if (records_ != nullptr) alloc_->FreeSized(records_);
  records_ = nullptr;
  count_ = 0;
  nextIndex_ = 0;
  // A selector cannot forget a type, so a new one starts empty: a type asked for later is looked
  // up afresh instead of at an index of the old array.
  if (types_ != nullptr) Moruna_Free_l(types_);
  types_ = nullptr;
  // Again at the end: a library's close may reach the registry and find a record that is gone now.
  Forget();
  ++clears_;
}

// ---------------------------------------------------------------------------------------------
// ReadVersionString

namespace {

// A library file is read in blocks: the marker sits far into the file, behind the code, and a
// call per byte made the search cost more than the rest of opening the library.
class BlockReader {
 public:
  explicit BlockReader(Stream* stream) : stream_(stream) {}

  /// The next byte (0-255), or -1 at the end of the file or on an error.
  int32_t Get() {
    if (next_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(block_[next_++]);
  }

  /// Moves behind the next byte c and returns true; false (everything read) when none is left.
  bool SkipPast(char c) {
    for (;;) {
      if (next_ == end_ && !Refill()) return false;
      const void* found = std::memchr(block_ + next_, c, end_ - next_);
      if (found != nullptr) {
        next_ = static_cast<size_t>(static_cast<const char*>(found) - block_) + 1;
        return true;
      }
      next_ = end_;
    }
  }

 private:
  bool Refill() {
    next_ = 0;
    end_ = Stream_Read(block_, 1, sizeof block_, stream_);
    return end_ > 0;
  }

  Stream* stream_;
  char block_[16384];
  size_t next_ = 0;
  size_t end_ = 0;
};

}  // namespace

bool ReadVersionString(const char* file, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = '\0';
  if (file == nullptr) return false;
  Stream* stream = Stream_Open(file, "rb");
  if (stream == nullptr) return false;
  BlockReader reader(stream);

  int32_t c = 0;
  int32_t matched = 0;
  while (matched < kVersionMarkerLength) {
    if (matched == 0) {
      // Nothing matches until the marker's first character: the block is searched for it.
      if (!reader.SkipPast(kVersionMarker[0])) break;
      matched = 1;
      continue;
    }
    if ((c = reader.Get()) < 0) break;
    if (c == static_cast<unsigned char>(kVersionMarker[matched])) {
      ++matched;
    } else {
      // The marker's first character occurs nowhere else in it, so a mismatch can only start a
      // new match at the character that broke the old one.
      matched = c == static_cast<unsigned char>(kVersionMarker[0]) ? 1 : 0;
    }
  }
  if (matched < kVersionMarkerLength) {
    Stream_Close(stream);
    return false;
  }

  while ((c = reader.Get()) == ' ') {
  }
  int32_t length = 0;
  bool afterBlank = false;
  for (; c > 0 && length < size - 1; c = reader.Get()) {
    const bool blank = c == ' ';
    if (blank && afterBlank) continue;
    afterBlank = blank;
    buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  Stream_Close(stream);
  return true;
}
