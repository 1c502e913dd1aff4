// project_statistics.cpp — the records, their sums and the file-type icons of the overview.
#include "views/project_statistics.h"

#include <algorithm>

#include "gui/label.h"

namespace {

constexpr int32_t kInitialSlots = 64;

bool ValidBlock(int32_t k) { return k >= 0 && k < FileStatistics::kBlocks; }
bool ValidCondition(int32_t c) { return c >= 0 && c < 5; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// FileStatistics
// ---------------------------------------------------------------------------------------------

bool FileStatistics::CompleteIn(int32_t k) const { return ValidBlock(k) && blocks[k].count[1] == TextParts(); }

bool FileStatistics::HasFlag(int32_t k, uint8_t flag) const { return ValidBlock(k) && (blocks[k].flags & flag) != 0; }

void FileStatistics::SetAllToCondition(int32_t k, int32_t c) {
  if (!ValidBlock(k) || !ValidCondition(c)) return;
  const int32_t parts = TextParts();
  for (int32_t& count : blocks[k].count) count = 0;
  blocks[k].count[c] = parts;
}

// ---------------------------------------------------------------------------------------------
// T_FileIconSet
// ---------------------------------------------------------------------------------------------

T_FileIconSet::T_FileIconSet() { slots_.resize(size_t(kInitialSlots)); }

T_FileIconSet::~T_FileIconSet() = default;

void T_FileIconSet::AddIcon(HICON icon, int32_t index) {
  if (icon == nullptr || index < 0) return;
  if (size_t(index) >= slots_.size()) slots_.resize(size_t(index) + 1);
  auto added = std::make_unique<IDC_ImageRef>(IDC_ImageList::AddIcon(&smallList, icon));
  // A list that could not take the icon keeps what the slot had.
  if (added->index < 0) return;
  if (slots_[size_t(index)]) replaced_.push_back(std::move(slots_[size_t(index)]));
  slots_[size_t(index)] = std::move(added);
}

const IDC_ImageRef* T_FileIconSet::IconAt(int32_t index) const {
  if (index < 0 || size_t(index) >= slots_.size()) return nullptr;
  return slots_[size_t(index)].get();
}

// ---------------------------------------------------------------------------------------------
// T_ProjectStatistics
// ---------------------------------------------------------------------------------------------

T_ProjectStatistics::T_ProjectStatistics() {
  incomplete = icons_.Small(kImageIncomplete);
  inWork = icons_.Small(kImageInWork);
  speculative = icons_.Small(kImageSpeculative);
  imported = icons_.Small(kImageImported);
  complete = icons_.Small(kImageComplete);
  hidden = icons_.Small(kImageHidden);
  editable = icons_.Small(kImageEditable);
}

T_ProjectStatistics::~T_ProjectStatistics() = default;

FileStatistics& T_ProjectStatistics::AddRecord() { return records_.emplace_back(); }

FileStatistics* T_ProjectStatistics::Record(int32_t n) {
  return n >= 0 && size_t(n) < records_.size() ? &records_[size_t(n)] : nullptr;
}

const FileStatistics* T_ProjectStatistics::Record(int32_t n) const {
  return n >= 0 && size_t(n) < records_.size() ? &records_[size_t(n)] : nullptr;
}

const FileStatistics* T_ProjectStatistics::FindFile(int32_t fileIndex) const {
  if (fileIndex < 0) return nullptr;
  // Records are appended in file order, so the indexes rise; a list filled otherwise is searched.
  const auto found = std::lower_bound(records_.begin(), records_.end(), fileIndex,
                                      [](const FileStatistics& r, int32_t index) { return r.fileIndex < index; });
  if (found != records_.end() && found->fileIndex == fileIndex) return &*found;
  for (const FileStatistics& record : records_) {
    if (record.fileIndex == fileIndex) return &record;
  }
  return nullptr;
}

FileStatistics* T_ProjectStatistics::FindFile(int32_t fileIndex) {
  return const_cast<FileStatistics*>(static_cast<const T_ProjectStatistics*>(this)->FindFile(fileIndex));
}

int32_t T_ProjectStatistics::CountFilesInState(int32_t s) const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.state == s ? 1 : 0;
  return n;
}

int32_t T_ProjectStatistics::CountFilesAllInCondition(int32_t k, int32_t c) const {
  if (!ValidBlock(k) || !ValidCondition(c)) return 0;
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.blocks[k].count[c] == record.TextParts() ? 1 : 0;
  return n;
}

int32_t T_ProjectStatistics::SumTextParts() const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.TextParts();
  return n;
}

int32_t T_ProjectStatistics::SumTextPartsInState(int32_t s) const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.state == s ? record.TextParts() : 0;
  return n;
}

int32_t T_ProjectStatistics::SumCondition(int32_t k, int32_t c) const {
  if (!ValidBlock(k) || !ValidCondition(c)) return 0;
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.blocks[k].count[c];
  return n;
}

int32_t T_ProjectStatistics::CountHiddenFiles() const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.HasFlag(0, LanguageCounts::kHide) ? 1 : 0;
  return n;
}

int32_t T_ProjectStatistics::CountPublishedFiles(int32_t k) const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.HasFlag(k, LanguageCounts::kPublish) ? 1 : 0;
  return n;
}

const IDC_ImageRef* T_ProjectStatistics::ImageOf(const FileStatistics& record) const {
  const IDC_ImageRef* icon = icons_.IconAt(record.iconIndex);
  return icon != nullptr ? icon : incomplete;
}
