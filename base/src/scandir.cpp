// scandir.cpp — folder scanners over directory listings, and the stack of scanners behind a
// recursive walk.
//
// A scanner reads its listing lazily and tests each entry against the pattern of its kind only, so a
// folder pattern can never hide a file. Date, size and attributes cost a system call each; they are
// fetched on demand and cached for the current entry, because a walk's caller typically asks for the
// same value several times while deciding what to do with an entry.
#include "base/scandir.h"

#include <cassert>
#include <cstring>

#include "base/file.h"
#include "base/path.h"
#include "base/pattern.h"
#include "base/time.h"

using scandir_ns::scandir_error_type;

namespace {

constexpr size_t kEntryPathSize = 2048;

[[noreturn]] void Raise(scandir_error_type error) { throw error; }

// Copies text when it and its terminator fit size bytes; raises 3 otherwise.
void CopyFitting(const char* text, char* buffer, size_t size) {
  size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length >= size) Raise(scandir_ns::SCANDIR_ERROR_NO_ROOM);
  if (length != 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

// Copies at most size - 1 characters of path, then joins name behind them; false when the join
// does not fit.
bool JoinCut(const char* path, const char* name, char* buffer, size_t size) {
  if (size == 0) return false;
  size_t length = path != nullptr ? std::strlen(path) : 0;
  if (length > size - 1) length = size - 1;
  if (length != 0) std::memcpy(buffer, path, length);
  buffer[length] = '\0';
  return Path_Join(buffer, name, size);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DirScanner

Owned<ScanSource> DirScanner::Create(const char* folder) {
  return Owned<ScanSource>(DefaultAllocator->New<DirScanner>(folder, nullptr, nullptr));
}

DirScanner::DirScanner(const char* folder, const char* filePattern, const char* folderPattern)
    : listing_(nullptr),
      path_(),
      filePattern_(filePattern),
      folderPattern_(folderPattern),
      entry_(),
      kind_(0),
      attributes_(0),
      date_(0),
      size_(0),
      valid_(false),
      attributesCached_(false),
      dateCached_(false),
      sizeCached_(false) {
  assert(folder != nullptr && "a scanner needs a folder");
  char native[PATH_NATIVE_STATIC];
  // A folder too long for the Windows form keeps its text; the listing then refuses it, so the
  // scanner has no entries instead of scanning some other (cut) folder.
  const char* converted = Path_ToNative(folder, native, sizeof native);
  path_ = converted != nullptr ? converted : folder;
  entry_.size = sizeof(DirEntry);
}

DirScanner::~DirScanner() { DirList_Close(listing_); }

void DirScanner::Release() { DefaultAllocator->Delete(this); }

void DirScanner::Clone(Owned<ScanSource>& out) { out.Reset(); }

bool DirScanner::First() {
  // A second First starts the scan over.
  DirList_Close(listing_);
  valid_ = false;
  attributesCached_ = dateCached_ = sizeCached_ = false;
  const char* path = path_.text();
  listing_ = DirList_Open(path != nullptr ? path : "");
  if (listing_ == nullptr) return false;
  return NextMatching();
}

bool DirScanner::Next() {
  // Once the listing has ended it is not asked again.
  if (!valid_) return false;
  return NextMatching();
}

bool DirScanner::NextMatching() {
  attributesCached_ = dateCached_ = sizeCached_ = false;
  while (DirList_Next(listing_, &entry_)) {
    valid_ = true;
    kind_ = DirList_Kind(listing_);
    const PString& pattern = entry_.directory != 0 ? folderPattern_ : filePattern_;
    if (pattern.IsEmpty() || Pattern_Match(pattern.text(), entry_.name, 0)) return true;
  }
  valid_ = false;
  return false;
}

bool DirScanner::IsDirectory() { return entry_.directory != 0; }

void DirScanner::GetPath(char* buffer, size_t size) { CopyFitting(path_.text(), buffer, size); }

void DirScanner::GetName(char* buffer, size_t size) { CopyFitting(entry_.name, buffer, size); }

void DirScanner::GetFullPath(char* buffer, size_t size) {
  if (!JoinCut(path_.text(), entry_.name, buffer, size)) Raise(scandir_ns::SCANDIR_ERROR_NO_ROOM);
}

void DirScanner::EntryPath(char (&path)[kEntryPathSize]) {
  if (!valid_) Raise(scandir_ns::SCANDIR_ERROR_UNREADABLE);
  // A path that does not fit must not fall back on a value cached for another entry.
  if (!JoinCut(path_.text(), entry_.name, path, sizeof path)) Raise(scandir_ns::SCANDIR_ERROR_NO_ROOM);
}

double DirScanner::GetDate() {
  if (!dateCached_) {
    char path[kEntryPathSize];
    EntryPath(path);
    uint64_t fileTime = 0;
    if (!File_GetDate(path, &fileTime)) Raise(scandir_ns::SCANDIR_ERROR_UNREADABLE);
    date_ = Time_FileTimeToSeconds(fileTime);
    dateCached_ = true;
  }
  return date_;
}

uint64_t DirScanner::GetSize() {
  if (!sizeCached_) {
    char path[kEntryPathSize];
    EntryPath(path);
    int64_t bytes = 0;
    if (!File_GetSize(path, &bytes)) Raise(scandir_ns::SCANDIR_ERROR_UNREADABLE);
    size_ = static_cast<uint64_t>(bytes);
    sizeCached_ = true;
  }
  return size_;
}

uint32_t DirScanner::GetAttributes() {
  if (!attributesCached_) {
    char path[kEntryPathSize];
    EntryPath(path);
    int32_t summary = File_GetAttributes(path);
    if (summary == -1) Raise(scandir_ns::SCANDIR_ERROR_UNREADABLE);
    uint32_t word = 0;
    if ((summary & FILE_ATTR_DIRECTORY) != 0) word |= SCAN_ATTR_DIRECTORY;
    if ((summary & FILE_ATTR_ARCHIVE) != 0) word |= SCAN_ATTR_ARCHIVE;
    if ((summary & FILE_ATTR_WRITABLE) != 0) word |= SCAN_ATTR_WRITABLE;
    if ((kind_ & DIRLIST_KIND_LINK) != 0) word |= SCAN_ATTR_LINK;
    if ((summary & FILE_ATTR_DEVICE) != 0 || (kind_ & DIRLIST_KIND_DEVICE) != 0) word |= SCAN_ATTR_DEVICE;
    attributes_ = word;
    attributesCached_ = true;
  }
  return attributes_;
}

int32_t DirScanner::SkippedCount() { return listing_ != nullptr ? DirList_SkippedCount(listing_) : 0; }

const char* DirScanner::SkippedName(int32_t i) {
  return listing_ != nullptr ? DirList_SkippedName(listing_, i) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// ScanStack

namespace {

// The stack keeps its top at index 0.
class SourceStack final : public ScanStack {
 public:
  SourceStack() : sources_(DefaultAllocator) {}

  void Release() override { DefaultAllocator->Delete(this); }
  void Clone(Owned<ScanStack>& out) override { out.Reset(); }
  bool Next() override { return TopSource()->Next(); }
  bool IsDirectory() override { return TopSource()->IsDirectory(); }
  uint32_t Depth() override { return sources_.count(); }
  bool IsEmpty() override { return sources_.count() == 0; }
  ScanSource* Top() override { return TopSource(); }
  bool Push(Owned<ScanSource> source) override {
    assert(source && "a null source cannot be pushed");
    sources_.Insert(sources_.begin(), std::move(source));
    return sources_[0]->First();
  }
  Owned<ScanSource> Pop() override {
    TopSource();
    Owned<ScanSource> top(std::move(sources_[0]));
    sources_.EraseN(0, 1);
    return top;
  }

 private:
  ScanSource* TopSource() {
    if (sources_.count() == 0) Raise(scandir_ns::SCANDIR_ERROR_EMPTY_STACK);
    return sources_[0].get();
  }

  PVector<Owned<ScanSource>> sources_;
};

}  // namespace

Owned<ScanStack> ScanStack::Create() { return Owned<ScanStack>(DefaultAllocator->New<SourceStack>()); }

uint64_t ScanSource_GetSize(ScanSource* source) { return source->GetSize(); }

uint32_t ScanSource_GetAttributes(ScanSource* source) { return source->GetAttributes(); }

bool ScanStack_Next(ScanStack* stack) {
  // A walk that is already over stays over instead of raising "empty stack".
  while (stack->Depth() != 0) {
    if (stack->Next()) return true;
    stack->Pop();  // the popped holder releases the finished source at once
  }
  return false;
}

bool ScanStack_PushOrDiscard(ScanStack* stack, Owned<ScanSource> source) {
  if (stack->Push(std::move(source))) return true;
  stack->Pop();
  return false;
}

bool ScanStack_PushOrNext(ScanStack* stack, Owned<ScanSource> source) {
  if (ScanStack_PushOrDiscard(stack, std::move(source))) return true;
  return ScanStack_Next(stack);
}

int32_t ScanStack_PushOrStep(ScanStack* stack, Owned<ScanSource> source) {
  if (ScanStack_PushOrDiscard(stack, std::move(source))) return 1;
  if (stack->IsEmpty()) return 0;
  return stack->Next() ? -1 : 0;
}
