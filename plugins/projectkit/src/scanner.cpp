// scanner.cpp — the scanner: the walk of a site folder and the entering of its files, and the
// project handle's factory that makes it.
//
// The walk keeps everything it needs in fixed path buffers and a queue of folder listings, so a
// large site costs one found-file entry per page and one listing per folder waiting to be
// scanned. Entering a file is all or nothing: a record whose page could not be read is taken out
// of the file tree again, so a project never holds a record without its page (the id it took
// stays used).
#include "scanner.h"

#include <cstring>
#include <deque>

#include "base/dirset.h"
#include "base/file.h"
#include "base/path.h"
#include "base/pattern.h"
#include "base/str.h"
#include "trace/trace.h"
#include "common/holders.h"
#include "markupreader.h"
#include "morunatandem.h"
#include "project_handle.h"
#include "project_layout.h"
#include "project_library.h"

namespace {

/// Size of the walk's path buffers (terminator included).
constexpr size_t kPathSize = 2048;
/// Size of the pattern list and of the error text (terminator included).
constexpr size_t kPatternSize = 1024;
/// Size of the buffer one data type's suffix patterns are read into.
constexpr int32_t kSuffixPatternSize = 256;

/// Copies text into buffer (size bytes), cutting it to size - 1 characters.
void CopyCut(char* buffer, size_t size, const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  if (length >= size) length = size - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

/// The last-write time of a file in seconds since 1601 (local time); 0.0 when it has no date.
double FileTime(const char* path) {
  uint64_t date = 0;
  if (!File_GetDate(path, &date)) return 0.0;
  return static_cast<double>(date) * 1e-7;
}

/// The project's error for a reader's last error.
Project_Error_Enum MapReaderError(int32_t readerError) {
  switch (readerError) {
    case 0:
      return PROJECT_OK;
    case 1:
      return PROJECT_ERR_UNKNOWN;
    case 2:
      return PROJECT_ERR_NOT_SUPPORTED;
    case 3:
      return PROJECT_ERR_BUFFER;
    case 4:
      return PROJECT_ERR_OPEN;
    case 5:
      return PROJECT_ERR_READ;
    case 6:
      return PROJECT_ERR_FORMAT;
    case 7:
      return PROJECT_ERR_ACCESS;
    default:
      return PROJECT_ERR_UNKNOWN;
  }
}

/// Copies text into the caller's buffer; PROJECT_ERR_BUFFER when it does not fit.
bool CopyOut(char* buffer, int32_t size, const char* text) {
  const size_t length = std::strlen(text);
  if (size <= 0 || length >= static_cast<size_t>(size)) throw PROJECT_ERR_BUFFER;
  std::memcpy(buffer, text, length + 1);
  return true;
}

/// Holds an open-library record of the registry; released once when it goes.
using LibraryHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;

/// A reader description with the reader block that frees it.
class DescriptionHolder {
 public:
  DescriptionHolder(ReaderApi reader, ReaderDescription* d) : reader_(reader), d_(d) {}
  ~DescriptionHolder() {
    if (d_ != nullptr) reader_.Reader_Free_d(d_);
  }
  DescriptionHolder(const DescriptionHolder&) = delete;
  DescriptionHolder& operator=(const DescriptionHolder&) = delete;
  ReaderDescription* get() const { return d_; }

 private:
  ReaderApi reader_;
  ReaderDescription* d_;
};

}  // namespace

/// One folder waiting to be scanned: its listing, its full path and how many leading characters
/// of a full path below it belong to the scan path and its separator.
struct T_Scanner::Folder {
  DirSet* set = nullptr;
  PString path;
  size_t baseLength = 0;
};

struct T_Scanner::Walk {
  std::deque<Folder> queue;
  char folderText[kPathSize] = {};
  char workPath[kPathSize] = {};
  char pathResult[kPathSize] = {};

  ~Walk() {
    for (Folder& folder : queue) DirSet_Delete(folder.set);
  }
};

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

T_Scanner::T_Scanner(MorunaIterator* node) : T_Scanner(node, true) {}

T_Scanner::T_Scanner(MorunaIterator* node, bool makeFileTree) : makeFileTree_(makeFileTree) {
  // Our own iterator: a later handle on the node replaces (and frees) the payload's one.
  project_ = node != nullptr ? Moruna_Clone_t(node) : nullptr;
  if (project_ == nullptr) throw PROJECT_ERR_UNKNOWN;
  try {
    walk_ = new Walk;
  } catch (...) {
    Moruna_Free_t(project_);
    throw;
  }
  store_ = T_StoreLibrary::OpenByType();
  BuildPatterns();
}

T_Scanner::~T_Scanner() {
  DropAppendSequencer();
  delete walk_;
  if (project_ != nullptr) Moruna_Free_t(project_);
}

void T_Scanner::SetScanPath(const char* text) { scanPath_.Assign(text); }

void T_Scanner::SetSourceLanguage(const char* text) { sourceLanguage_.Assign(text); }

void T_Scanner::BuildPatterns() {
  patterns_[0] = '\0';
  IteratorHolder types(Moruna_AllocDataTypeIterator_ps(nullptr, nullptr));
  if (types.get() == nullptr || Moruna_Begin_t(types.get()) == 0) return;
  size_t used = 0;
  size_t room = kPatternSize - 1;
  do {
    char suffixes[kSuffixPatternSize];
    // A type whose suffixes cannot be read (none, or too many for the buffer) adds nothing.
    if (Moruna_ReadDataTypeSuffixPattern_tsiiis(types.get(), suffixes, kSuffixPatternSize, 0, -1, "*.%s;") == 0) {
      continue;
    }
    const size_t length = std::strlen(suffixes);
    if (length >= room) break;
    std::memcpy(patterns_ + used, suffixes, length + 1);
    used += length;
    room -= length;
  } while (Moruna_Next_t(types.get()) != 0);
}

void T_Scanner::DropAppendSequencer() {
  if (append_ != nullptr) store_.FreeSequencer(append_);
  append_ = nullptr;
  appendMadeHere_ = false;
}

// ---------------------------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------------------------

bool T_Scanner::ScanRoot() {
  const char* scanPath = scanPath_.text() != nullptr ? scanPath_.text() : "";
  char* native = walk_->folderText;
  if (Path_ToNative(scanPath, native, kPathSize) == nullptr) {
    native[0] = '\0';
    return false;
  }
  Trace_Info(PROJECT_TRACE_ID, "Scan %#s with %#s\n", native, patterns_);

  const int32_t attributes = File_GetAttributes(native);
  if (attributes == -1) {
    CopyCut(errorText_, sizeof errorText_, native);
    throw PROJECT_ERR_MISSING;
  }
  if ((attributes & FILE_ATTR_DIRECTORY) == 0) {
    const char* name = Path_FilePart(native);
    // A pipe or a device would block or never end when read: it is no page.
    if ((attributes & FILE_ATTR_DEVICE) != 0 || !Pattern_Match(patterns_, name, 0)) {
      CopyCut(errorText_, sizeof errorText_, native);
      throw PROJECT_ERR_FORMAT;
    }
    ScanFile file;
    file.name.Assign(name);
    file.time = FileTime(native);
    found_.push_back(std::move(file));
  } else {
    const size_t length = std::strlen(native);
    const bool separated = length > 0 && (native[length - 1] == '\\' || native[length - 1] == '/');
    Folder root;
    root.set = DirSet_Create();
    root.path.Assign(native);
    root.baseLength = separated ? length : length + 1;
    if (root.set == nullptr || !DirSet_FillLiteral(root.set, native, DIRSET_FILES | DIRSET_DIRECTORIES)) {
      DirSet_Delete(root.set);
      CopyCut(errorText_, sizeof errorText_, native);
      throw PROJECT_ERR_UNKNOWN;
    }
    walk_->queue.push_back(std::move(root));
    if (!ScanNextFolder()) return false;
  }
  current_ = 0;

  if (makeFileTree_) {
    if (!store_) return false;
    // The tree may exist already (a scan that failed before); the sequencer decides.
    store_.api().Store_MakeHtml_tps(project_, nullptr, PROJECT_MEMBER_FILETREE);
    append_ = store_.AllocSequencer(StoreSequencerKind::Append, project_, nullptr, PROJECT_MEMBER_FILETREE);
    if (append_ == nullptr) return false;
    appendMadeHere_ = true;
    firstAppend_ = true;
  }
  return true;
}

bool T_Scanner::ScanNextFolder() {
  if (walk_->queue.empty()) return false;
  Folder& folder = walk_->queue.front();
  const char* path = folder.path.text() != nullptr ? folder.path.text() : "";
  const size_t length = std::strlen(path);
  const size_t from = folder.baseLength > 0 ? folder.baseLength - 1 : 0;
  CopyCut(walk_->folderText, kPathSize, from <= length ? path + from : "");
  ScanFolderEntries(folder);
  DirSet_Delete(folder.set);
  folder.set = nullptr;
  walk_->queue.pop_front();
  return state_ != kFinished;
}

bool T_Scanner::JoinWorkPath(const char* folder, const char* name) {
  CopyCut(walk_->workPath, kPathSize, folder);
  if (Path_Join(walk_->workPath, name, kPathSize)) return true;
  state_ = kFinished;
  return false;
}

void T_Scanner::ScanFolderEntries(Folder& folder) {
  const char* path = folder.path.text() != nullptr ? folder.path.text() : "";

  // Names the system cannot take into a project are named in the protocol, never entered.
  for (uint32_t i = 0; i < DirSet_SkippedCount(folder.set); ++i) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot handle file-name %#s in %#s\n", DirSet_SkippedName(folder.set, i), path);
  }

  // Files first, in name order.
  for (DirSetEntry* entry = DirSet_Next(folder.set, nullptr, nullptr); entry != nullptr;
       entry = DirSet_Next(folder.set, entry, nullptr)) {
    const uint32_t flags = entry->key.flags;
    if ((flags & DIRSET_FLAG_DIRECTORY) != 0) continue;
    if ((flags & DIRSET_FLAG_DEVICE) != 0) {
      // A pipe, socket or device would block or never end when read.
      if (!JoinWorkPath(path, entry->key.name)) return;
      Trace_Error(PROJECT_TRACE_ID, "Cannot scan device %#s\n", walk_->workPath);
      continue;
    }
    if (!Pattern_Match(patterns_, entry->key.name, 0)) continue;
    if (!JoinWorkPath(path, entry->key.name)) return;
    ScanFile file;
    const size_t length = std::strlen(walk_->workPath);
    file.name.Assign(folder.baseLength <= length ? walk_->workPath + folder.baseLength : "");
    file.time = FileTime(walk_->workPath);
    found_.push_back(std::move(file));
  }

  // Then the folders, queued behind every folder already waiting: the walk goes level by level.
  for (DirSetEntry* entry = DirSet_Next(folder.set, nullptr, nullptr); entry != nullptr;
       entry = DirSet_Next(folder.set, entry, nullptr)) {
    const uint32_t flags = entry->key.flags;
    if ((flags & DIRSET_FLAG_DIRECTORY) == 0) continue;
    // A link may lead out of the site or round in a circle: it is not followed.
    if ((flags & DIRSET_FLAG_LINK) != 0) continue;
    if (!JoinWorkPath(path, entry->key.name)) return;
    Folder child;
    child.set = DirSet_Create();
    child.baseLength = folder.baseLength;
    if (child.set == nullptr ||
        !DirSet_FillLiteral(child.set, walk_->workPath, DIRSET_FILES | DIRSET_DIRECTORIES)) {
      // A folder that cannot be listed is left out; the rest of the site is still scanned.
      DirSet_Delete(child.set);
      continue;
    }
    child.path.Assign(walk_->workPath);
    walk_->queue.push_back(std::move(child));
  }
}

// ---------------------------------------------------------------------------------------------
// Entry operations
// ---------------------------------------------------------------------------------------------

int32_t T_Scanner::NumOf() { return static_cast<int32_t>(found_.size()); }

bool T_Scanner::Begin() {
  switch (state_) {
    case kNew: {
      bool scanned = false;
      try {
        scanned = ScanRoot();
      } catch (...) {
        // A failure with an error code leaves the scanner finished as well.
        state_ = kFinished;
        throw;
      }
      state_ = scanned ? kFolders : kFinished;
      return scanned;
    }
    case kFolders:
      current_ = 0;
      if (found_.empty()) {
        state_ = kFinished;
        return false;
      }
      state_ = kFiles;
      return true;
    case kFiles:
      current_ = 0;
      return !found_.empty();
    case kFinished:
      return false;
  }
  return false;
}

bool T_Scanner::Next() {
  switch (state_) {
    case kFolders:
      return ScanNextFolder();
    case kFiles:
      if (current_ < found_.size()) ++current_;
      return current_ < found_.size();
    case kNew:
    case kFinished:
      state_ = kFinished;
      return false;
  }
  return false;
}

bool T_Scanner::ReadName(char* buffer, int32_t size) {
  switch (state_) {
    case kFolders:
      return CopyOut(buffer, size, Path_FilePart(walk_->folderText));
    case kFiles: {
      if (current_ >= found_.size()) return false;
      const char* name = found_[current_].name.text();
      return CopyOut(buffer, size, Path_FilePart(name != nullptr ? name : ""));
    }
    case kNew:
    case kFinished:
      return false;
  }
  return false;
}

bool T_Scanner::ReadString(char* buffer, int32_t size) {
  if (errorText_[0] != '\0') return CopyOut(buffer, size, errorText_);
  switch (state_) {
    case kFolders:
      return CopyOut(buffer, size, walk_->folderText);
    case kFiles:
      return CopyOut(buffer, size, current_ < found_.size() ? FullPath(found_[current_]) : "");
    case kNew:
    case kFinished:
      return CopyOut(buffer, size, "");
  }
  return false;
}

const char* T_Scanner::FullPath(const ScanFile& file) {
  char* result = walk_->pathResult;
  const char* scanPath = scanPath_.text() != nullptr ? scanPath_.text() : "";
  if (Path_ToNative(scanPath, result, kPathSize) == nullptr) {
    result[0] = '\0';
    return result;
  }
  const int32_t attributes = File_GetAttributes(result);
  if (attributes == -1) {
    result[0] = '\0';
    return result;
  }
  const char* name = file.name.text();
  if ((attributes & FILE_ATTR_DIRECTORY) != 0 && name != nullptr && name[0] != '\0' &&
      !Path_Join(result, name, kPathSize)) {
    result[0] = '\0';
  }
  return result;
}

double T_Scanner::ReadTime() {
  if (state_ == kFiles && current_ < found_.size()) return found_[current_].time;
  return 0.0;
}

MorunaIterator* T_Scanner::AllocStoreIterator() {
  if (append_ == nullptr || !store_) return nullptr;
  return store_.api().Store_AllocObjectIterator_zs(append_, RECORD_MEMBER_FILE);
}

MorunaIterator* T_Scanner::AllocEntryIterator() {
  if (append_ == nullptr || !store_) return nullptr;
  return store_.api().Store_AllocObjectIterator_zs(append_, nullptr);
}

void T_Scanner::Append(const char* /*name*/, const char* /*value*/) {
  if (append_ == nullptr) {
    store_.Reset();
    store_ = T_StoreLibrary::OpenFor(project_, nullptr, PROJECT_MEMBER_FILETREE);
    if (store_) {
      append_ = store_.AllocSequencer(StoreSequencerKind::Append, project_, nullptr, PROJECT_MEMBER_FILETREE);
      appendMadeHere_ = append_ != nullptr;
      firstAppend_ = true;
    }
    if (append_ == nullptr) return;
  }
  if (state_ != kFolders && state_ != kFiles) return;
  // Without a current file there is nothing to enter.
  if (current_ >= found_.size()) return;

  const bool first = firstAppend_;
  firstAppend_ = false;
  const int32_t appended = first ? store_.api().Store_Begin_z(append_)
                                 : store_.api().Store_Next_z(append_);
  if (appended == 0) {
    state_ = kFinished;
    throw PROJECT_ERR_UNKNOWN;
  }

  bool entered = false;
  try {
    entered = EnterFile(found_[current_]);
  } catch (...) {
    RemoveAppendedRecord(found_[current_]);
    throw;
  }
  if (!entered) {
    RemoveAppendedRecord(found_[current_]);
    throw PROJECT_ERR_UNKNOWN;
  }
}

bool T_Scanner::EnterFile(const ScanFile& file) {
  const StoreApi store = store_.api();
  char* work = walk_->workPath;
  const char* scanPath = scanPath_.text() != nullptr ? scanPath_.text() : "";
  const char* name = file.name.text() != nullptr ? file.name.text() : "";

  if (Path_ToNative(scanPath, work, kPathSize) == nullptr) work[0] = '\0';
  const int32_t attributes = File_GetAttributes(work);
  if (attributes == -1) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot get path-attr from %#s\n", work);
    return false;
  }
  if ((attributes & FILE_ATTR_DIRECTORY) != 0 && name[0] != '\0' && !Path_Join(work, name, kPathSize)) {
    // The walk joined the same path, so this only happens when the scan path changed meanwhile.
    Trace_Error(PROJECT_TRACE_ID, "Cannot get path-attr from %#s\n", work);
    return false;
  }

  if (store.Store_WriteString_zss(append_, "", name) == 0) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot write file-name %#s\n", name);
    return false;
  }

  store.Store_MakeObject_zssy(append_, RECORD_MEMBER_TIME, "float", nullptr);
  {
    IteratorHolder time(store.Store_AllocObjectIterator_zs(append_, RECORD_MEMBER_TIME));
    if (time.get() == nullptr) {
      Trace_Error(PROJECT_TRACE_ID, "Cannot make time-variable\n");
      return false;
    }
    Moruna_WriteFloat_tpsf(time.get(), nullptr, nullptr, file.time);
  }

  const int32_t id = file.id != 0 ? static_cast<int32_t>(file.id) : ProjectLayout_NextId(project_);
  store.Store_MakeObject_zssy(append_, RECORD_MEMBER_ID, "int", nullptr);
  {
    IteratorHolder idMember(store.Store_AllocObjectIterator_zs(append_, RECORD_MEMBER_ID));
    if (idMember.get() == nullptr) {
      Trace_Error(PROJECT_TRACE_ID, "Cannot make id-variable\n");
      return false;
    }
    Moruna_Write32Bit_tpsi(idMember.get(), nullptr, nullptr, id);
  }

  const char* dot = Str_FindLastChar(work, '.');
  if (dot == nullptr) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot extract suffix from %#s\n", work);
    return false;
  }
  const char* suffix = dot + 1;
  LibraryHolder reader(Moruna_OpenLibraryFromSuffix_ss(suffix, "read"));
  const LibraryBase* readerBase = reader.get() != nullptr ? Moruna_LibraryBase_j(reader.get()) : nullptr;
  if (readerBase == nullptr) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot open modul from suffix %#s\n", suffix);
    return false;
  }

  IteratorHolder record(store.Store_AllocObjectIterator_zs(append_, nullptr));
  if (record.get() == nullptr) {
    // Without the record the page would be made somewhere else in the tree.
    Trace_Error(PROJECT_TRACE_ID, "Cannot get file-record of %#s\n", work);
    return false;
  }
  const ReaderApi readerApi{readerBase};
  DescriptionHolder description(readerApi, readerApi.Maker());
  if (description.get() == nullptr) return false;
  readerApi.Reader_SetFileName_ds(description.get(), work);
  readerApi.Reader_SetLanguage_ds(description.get(), sourceLanguage_.text());
  const int32_t made =
      readerApi.Reader_MakeObject_dtps(description.get(), record.get(), nullptr, RECORD_MEMBER_FILE);
  if (made == 0) {
    const Project_Error_Enum error = MapReaderError(readerApi.Reader_LastError());
    Trace_Error(PROJECT_TRACE_ID, "reader::MakeObject_dtps fail: %#s\n", work);
    throw error;
  }
  return true;
}

void T_Scanner::RemoveAppendedRecord(const ScanFile& file) {
  // The append sequencer stands on the record that goes; it must not outlive it.
  DropAppendSequencer();
  if (!store_) return;
  StoreSequencer* modify =
      store_.AllocSequencer(StoreSequencerKind::Modify, project_, nullptr, PROJECT_MEMBER_FILETREE);
  if (modify == nullptr) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot remove file-record of %#s\n", file.name.text());
    return;
  }
  const StoreApi store = store_.api();
  // Appends go to the end of the tree's top level, so the record appended last is the last one.
  // The sequencer counts a level only once it stands on it.
  bool removed = false;
  const int32_t count = store.Store_Begin_z(modify) != 0 ? store.Store_NumOf_z(modify) : 0;
  if (count > 0 && store.Store_Begin_zi(modify, count - 1) != 0) {
    char name[kPathSize];
    const char* expected = file.name.text() != nullptr ? file.name.text() : "";
    // The name is the first thing written; a record without it is the one just appended too.
    if (store.Store_ReadString_zssi(modify, "", name, static_cast<int32_t>(sizeof name)) == 0 ||
        std::strcmp(name, expected) == 0) {
      removed = store.Store_Remove_z(modify) != 0;
    }
  }
  store_.FreeSequencer(modify);
  if (!removed) Trace_Error(PROJECT_TRACE_ID, "Cannot remove file-record of %#s\n", file.name.text());
}

// ---------------------------------------------------------------------------------------------
// The project handle's factory
// ---------------------------------------------------------------------------------------------

T_ProjectObject* T_ProjectHandle::AllocScanner() {
  if (node_.HasLanguages() || scanPath_.buffer() == nullptr || sourceLanguage_.buffer() == nullptr) {
    throw PROJECT_ERR_NOT_SUPPORTED;
  }
  if (!node_.MakeLanguages()) return nullptr;
  node_.WriteScanPath(scanPath_.text());
  node_.WriteLanguage(sourceLanguage_.text());
  T_Scanner* scanner = EntryObject_New<T_Scanner>(node_.iterator());
  scanner->SetScanPath(scanPath_.text());
  scanner->SetSourceLanguage(sourceLanguage_.text());
  return scanner;
}
