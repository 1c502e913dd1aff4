// text_cursor.cpp — T_TextCursor: moves over files, parts and the whole project.
#include "workflows/text_cursor.h"

#include <cstring>

#include "app/requester_functions.h"

namespace {
/// The buffer ids are read into.
constexpr int32_t kIdBuffer = 64;
}  // namespace

T_TextCursor::~T_TextCursor() { Close(); }

void T_TextCursor::Attach(T_Application* owner) {
  Close();
  owner_ = owner;
  files_.Open(owner, T_ProjectFiles::kRead);
}

void T_TextCursor::AttachByKey(T_Application* owner, MorunaIterator* project) {
  Close();
  owner_ = owner;
  files_.OpenByKey(project, T_ProjectFiles::kRead);
}

// The texter was opened on files_, so it closes first. The indices keep their values; only the two
// flags tell whether a position holds.
void T_TextCursor::Close() {
  texter_.Close();
  files_.Close();
  fileValid_ = false;
  partValid_ = false;
}

// The file stays valid but has no open texter afterwards. SelectFile returns early for the current
// index, so ReopenFile is the call that applies the new mode.
void T_TextCursor::SetOpenMode(int32_t mode) {
  if (mode == openMode_) return;
  texter_.Close();
  partValid_ = false;
  openMode_ = mode;
}

// The file list stays open and fileIndex_ is kept, which lets Reopen come back to the same place.
void T_TextCursor::CloseFile() {
  texter_.Close();
  fileValid_ = false;
  partValid_ = false;
}

void T_TextCursor::OpenTexter() {
  texter_.OpenFile(files_, openMode_);
  // A file whose texter does not open counts as not selected, so callers return fileValid_ after
  // this call.
  if (!texter_.IsOpen()) fileValid_ = false;
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

bool T_TextCursor::SelectFile(int32_t n) {
  // Selecting the current file again keeps its texter and part position.
  if (fileValid_ && n == fileIndex_) return true;
  texter_.Close();
  partValid_ = false;
  if (!files_.IsOpen()) {
    fileValid_ = false;
  } else if (fileValid_ && n > fileIndex_) {
    // Forward from here: the file list reaches an index by walking from its first file, so a
    // run of jumps ahead (the speculation's second pass, file after file) would cost the square
    // of the files.
    for (int32_t at = fileIndex_; at < n && fileValid_; ++at) fileValid_ = files_.Next();
  } else {
    // Going back, or starting without a valid file, needs a search from the list itself.
    fileValid_ = files_.BeginAt(n);
  }
  // Stored on failure as well, so a later NextFile goes on behind the file that failed.
  fileIndex_ = n;
  if (fileValid_) OpenTexter();
  return fileValid_;
}

// Compares ids from the first file on while fileIndex_ counts along, so a match in the third file
// gives index 2. After a miss no file is selected.
bool T_TextCursor::SelectFileByID(const char* id) {
  texter_.Close();
  fileValid_ = false;
  partValid_ = false;
  fileIndex_ = 0;
  if (id == nullptr || !files_.IsOpen()) return false;
  for (bool on = files_.Begin(); on; on = files_.Next(), ++fileIndex_) {
    char current[kIdBuffer];
    if (files_.ReadID(current, sizeof current) && std::strcmp(current, id) == 0) {
      fileValid_ = true;
      OpenTexter();
      return fileValid_;
    }
  }
  return false;
}

bool T_TextCursor::FirstFile() { return SelectFile(0); }

bool T_TextCursor::LastFile() {
  const int32_t count = NumOfFiles();
  return count >= 0 && SelectFile(count - 1);
}

bool T_TextCursor::NextFile() {
  // A negative index means before the first file, so the next one is 0.
  const int32_t n = (fileIndex_ < 0 ? -1 : fileIndex_) + 1;
  const int32_t count = NumOfFiles();
  if (count < 0 || n >= count) return false;
  return SelectFile(n);
}

bool T_TextCursor::PrevFile() {
  if (fileIndex_ < 0 || NumOfFiles() < 0 || fileIndex_ == 0) return false;
  return SelectFile(fileIndex_ - 1);
}

int32_t T_TextCursor::NumOfFiles() { return files_.IsOpen() ? files_.NumOf() : -1; }

// With a closed list the count is -1 and the comparison is with -2, which no valid index equals.
bool T_TextCursor::IsLastFile() { return fileIndex_ >= 0 && fileIndex_ == NumOfFiles() - 1; }

bool T_TextCursor::ReopenFile() {
  if (fileValid_) OpenTexter();
  return fileValid_;
}

// ---------------------------------------------------------------------------------------------
// Parts
// ---------------------------------------------------------------------------------------------

bool T_TextCursor::SelectPartN(int32_t n) {
  if (!fileValid_) return false;
  if (partValid_ && n == partIndex_) return true;
  // One part ahead is a single step of the texter; any other distance positions it anew.
  if (partValid_ && n == partIndex_ + 1) {
    partValid_ = texter_.Next();
  } else {
    partValid_ = texter_.BeginAt(n);
  }
  // Kept even when the part does not exist; IsLastPart relies on index 0 after trying an empty
  // file.
  partIndex_ = n;
  return partValid_;
}

bool T_TextCursor::SelectPart(int32_t n) { return SelectPartN(n); }

// Drops the current part before searching, so a miss leaves none selected even if one was before.
bool T_TextCursor::SelectPartByID(const char* id) {
  if (!fileValid_) return false;
  partValid_ = false;
  partIndex_ = 0;
  if (id == nullptr) return false;
  for (bool on = texter_.Begin(); on; on = texter_.Next(), ++partIndex_) {
    char current[kIdBuffer];
    if (texter_.ReadID(current, sizeof current) && std::strcmp(current, id) == 0) {
      partValid_ = true;
      return true;
    }
  }
  return false;
}

bool T_TextCursor::FirstPart() { return SelectPartN(0); }

bool T_TextCursor::NextPart() {
  const int32_t k = (partIndex_ < 0 ? -1 : partIndex_) + 1;
  const int32_t count = NumOfTextParts();
  // Checked before moving, so at the last part the cursor stays where it is and remains valid.
  if (!texter_.IsOpen() || count < 0 || k >= count || !fileValid_) return false;
  return SelectPartN(k);
}

bool T_TextCursor::PrevPart() {
  if (partIndex_ < 0 || !texter_.IsOpen()) return false;
  const int32_t count = NumOfTextParts();
  if (count < 0 || partIndex_ == 0 || !fileValid_) return false;
  return SelectPartN(partIndex_ - 1);
}

bool T_TextCursor::LastPart() {
  const int32_t count = NumOfTextParts();
  if (!texter_.IsOpen() || count < 0 || !fileValid_) return false;
  return SelectPartN(count - 1);
}

int32_t T_TextCursor::NumOfTextParts() { return texter_.IsOpen() ? texter_.NumOf() : -1; }

bool T_TextCursor::IsLastPart() {
  if (partIndex_ < 0) return false;
  const int32_t count = NumOfTextParts();
  // A file without parts counts as being at its last part, which lets Next leave it for the
  // following file.
  return partIndex_ == count - 1 || count < 1;
}

bool T_TextCursor::IsAtEnd() { return IsLastFile() && IsLastPart(); }

bool T_TextCursor::Reopen() {
  // After CloseFile, SelectFile opens the file again with no valid part, and the remembered index
  // puts the part back. If both are still valid nothing moves.
  if (SelectFile(fileIndex_) && !partValid_) partValid_ = texter_.BeginAt(partIndex_);
  return fileValid_ && partValid_;
}

// ---------------------------------------------------------------------------------------------
// The whole project
// ---------------------------------------------------------------------------------------------

bool T_TextCursor::First() {
  if (!skipEmptyFiles_) {
    if (!SelectFile(0) || !fileValid_) return false;
    return SelectPartN(0);
  }
  int32_t i = 0;
  for (;;) {
    // Only files without parts are passed over; one that cannot be selected ends the search.
    if (!SelectFile(i)) return false;
    if (fileValid_ && SelectPartN(0)) return true;
    i = fileIndex_ + 1;
    const int32_t count = NumOfFiles();
    if (count < 0 || i >= count) return false;
  }
}

bool T_TextCursor::Last() {
  const int32_t count = NumOfFiles();
  if (count < 0) return false;
  if (!skipEmptyFiles_) return SelectFile(count - 1) && LastPart();
  int32_t candidate = count - 1;
  for (;;) {
    if (!SelectFile(candidate)) return false;
    // Walking backwards, the first file that has a last part is the end of the project.
    if (LastPart()) return true;
    if (fileIndex_ < 0 || NumOfFiles() < 0) return false;
    candidate = fileIndex_ - 1;
    if (candidate < 0) return false;
  }
}

bool T_TextCursor::Next() {
  if (!IsLastPart()) return NextPart();
  for (;;) {
    const int32_t n = (fileIndex_ < 0 ? -1 : fileIndex_) + 1;
    const int32_t count = NumOfFiles();
    if (count < 0 || n >= count) return false;
    if (!SelectFile(n)) return false;
    if (SelectPartN(0)) return true;
    // With files of 2, 0 and 3 parts, Next from the end of file 0 reaches file 2 when empty files
    // are skipped. Otherwise it returns false standing in file 1, and another call goes on to file
    // 2.
    if (!skipEmptyFiles_) return false;
  }
}

bool T_TextCursor::Prev() {
  if (!IsFirstPart()) return PrevPart();
  for (;;) {
    if (fileIndex_ < 0 || NumOfFiles() < 0 || fileIndex_ == 0) return false;
    if (!SelectFile(fileIndex_ - 1)) return false;
    // Going back enters a file at its end, so Prev visits the parts in the reverse order of Next.
    if (LastPart()) return true;
    if (!skipEmptyFiles_) return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Texts and times
// ---------------------------------------------------------------------------------------------

const char* T_TextCursor::TypeName() { return T_Texter::TypeName(texter_.ReadType()); }

// owner_ is set by Attach or AttachByKey and is not cleared by Close.
void T_TextCursor::FormatTime(double time, char* buffer, int32_t size) { FormatDateTime(owner_, time, buffer, size); }

void T_TextCursor::FormatPartTime(int32_t kind, char* buffer, int32_t size) {
  FormatTime(texter_.GetTime(kind), buffer, size);
}

PString T_TextCursor::TimeText(double time) { return FormatDateTimeString(owner_, time); }

PString T_TextCursor::PartTimeText(int32_t kind) { return TimeText(texter_.GetTime(kind)); }
