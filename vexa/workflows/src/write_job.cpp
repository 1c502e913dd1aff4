// write_job.cpp — T_Writer (the writer engine's client) and T_WriteJob (the walk over the
// project's files with their output paths).
#include "workflows/write_job.h"

#include <algorithm>
#include <cstring>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/dir.h"
#include "base/errnum.h"
#include "base/file.h"
#include "base/path.h"
#include "trace/trace.h"
#include "workflows/texter.h"

namespace {

// Walks the project's files and writes each page in one language, with a fallback, to a path below
// an output folder. T_WriteJob holds the file list and the position and opens the writer anew for
// each file it moves to; T_Writer keeps languages and file name as its own strings and hands them
// to each new engine description. The owner has to be attached before the fallback is taken from
// it. For each file the output path must be set before WriteCurrent, or the writer still holds the
// previous file's name. The path methods share path_ and relative_, so each call overwrites the
// result of the one before.
constexpr char kTrace[] = "main";

}  // namespace

// True only for a path that stays below the folder it is joined onto. Both slashes separate
// elements, and only a whole element ".." is refused: "a/../b" fails, while "a..b/c" passes.
bool WritePath_IsRelative(const char* path) {
  if (path == nullptr || path[0] == '\0' || path[0] == '\\' || path[0] == '/') return false;
  // A colon anywhere is refused, which covers drive forms such as "C:x" that have no leading
  // slash.
  if (std::strchr(path, ':') != nullptr) return false;
  // Element by element: ".." anywhere climbs out of the folder it is joined onto.
  const char* element = path;
  // The terminator closes an element too, so a ".." at the end is seen: in "a/.." the last element
  // starts at 2 and ends at 4, which gives the length 2.
  for (const char* p = path;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (p - element == 2 && element[0] == '.' && element[1] == '.') return false;
      if (*p == '\0') break;
      element = p + 1;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// T_Writer
// ---------------------------------------------------------------------------------------------

T_Writer::~T_Writer() {
  // The description and the library go before the key they were opened with.
  Close();
  key_.Reset();
}

// 1 stands for an engine that was never loaded; ErrorText has no text of its own for it and gives
// the unknown cause.
void T_Writer::ReadLastError() { lastError_ = base_ != nullptr ? api().Writer_LastError() : 1; }

T_Writer& T_Writer::Open(MorunaIterator* key) {
  Close();
  if (key != nullptr) {
    // Cloned because the caller's iterator may end right after Open, as the local one in
    // OpenWriter does, while Begin still needs the key.
    key_.Reset(Moruna_Clone_t(key));
    library_.Reset(key_.get() != nullptr ? Moruna_OpenEngine_tpsys(key_.get(), nullptr, nullptr, nullptr, "writer")
                                         : nullptr);
    opened_ = library_.get();
    base_ = opened_ != nullptr ? Moruna_LibraryBase_j(opened_) : nullptr;
    if (base_ != nullptr) {
      description_ = api().Writer_AllocDescription();
      if (description_ == nullptr) ReadLastError();
    }
    if (description_ != nullptr) {
      // A new description is given the stored settings again; 0 marks the language and 1 the
      // fallback. A refused setting is only noted in lastError_, and the description stays open.
      if (!language_.empty() && api().Writer_SetLanguage_dsi(description_, language_.c_str(), 0) == 0) {
        ReadLastError();
      }
      if (!fallback_.empty() && api().Writer_SetLanguage_dsi(description_, fallback_.c_str(), 1) == 0) {
        ReadLastError();
      }
      if (!fileName_.empty() && api().Writer_SetFileName_ds(description_, fileName_.c_str()) == 0) {
        ReadLastError();
      }
    }
  }
  failed_ = description_ == nullptr;
  return *this;
}

void T_Writer::Close() {
  // Must come before the library is released, since the call goes through its base. key_ is kept.
  if (description_ != nullptr && base_ != nullptr) api().Writer_Free_d(description_);
  description_ = nullptr;
  library_.Reset();
  opened_ = nullptr;
  base_ = nullptr;
}

// Can be called before a file is open: the string is kept and Open passes it on. With an open
// description even an empty id is passed, so that it replaces the earlier one.
void T_Writer::SetLanguage(const char* id) {
  language_.assign(id != nullptr ? id : "");
  if (description_ != nullptr && api().Writer_SetLanguage_dsi(description_, language_.c_str(), 0) == 0) {
    ReadLastError();
  }
}

void T_Writer::SetFallbackLanguage(const char* id) {
  fallback_.assign(id != nullptr ? id : "");
  if (description_ != nullptr && api().Writer_SetLanguage_dsi(description_, fallback_.c_str(), 1) == 0) {
    ReadLastError();
  }
}

void T_Writer::SetFallbackFromOwner() {
  // Without an owner or an original language the fallback becomes empty, and PageTime then looks
  // at the page's own time alone.
  const char* original = owner_ != nullptr ? owner_->OriginalLanguageId() : nullptr;
  SetFallbackLanguage(original);
}

void T_Writer::SetFileName(const char* name) {
  fileName_.assign(name != nullptr ? name : "");
  if (fileName_.size() > size_t(kNameChars)) fileName_.resize(size_t(kNameChars));
  if (description_ != nullptr && api().Writer_SetFileName_ds(description_, fileName_.c_str()) == 0) {
    ReadLastError();
  }
}

// Does the whole write of the page in one engine call. The outcome stays in failed_, where
// WriteCurrent reads it.
bool T_Writer::Begin() {
  const bool written =
      description_ != nullptr && api().Writer_WriteObject_dtps(description_, key_.get(), nullptr, nullptr) != 0;
  if (written) {
    failed_ = false;
    return true;
  }
  if (description_ != nullptr) {
    ReadLastError();
  } else if (lastError_ == 0) {
    // No description was ever made: the engine never ran, so there is no number of its own.
    lastError_ = 1;
  }
  failed_ = true;
  Trace_Error(kTrace, "T_Writer::Begin, WriteObject_dtps fail: %#s Error=%d\n", fileName_.c_str(), lastError_);
  return false;
}

const char* T_Writer::ErrorText(int32_t code) {
  switch (code) {
    case 0:
      return "";
    case 2:
      return VEXA_TEXT("Methode wird nicht unterstützt");
    case 3:
      return VEXA_TEXT("Puffergröße überschritten");
    case 4:
      return VEXA_TEXT("Datei kann nicht geöffnet werden");
    case 5:
      return VEXA_TEXT("Fehler während dem schreiben");
    case 6:
      return VEXA_TEXT("Zugriff auf Datei nicht möglich");
    default:
      return "unbekannte Fehlerursache";
  }
}

// ---------------------------------------------------------------------------------------------
// T_WriteJob
// ---------------------------------------------------------------------------------------------

T_WriteJob::~T_WriteJob() { Close(); }

void T_WriteJob::Close() {
  writer_.Close();
  files_.Close();
  // index_ keeps its value, but with selected_ false the next MoveTo positions the list afresh.
  selected_ = false;
}

void T_WriteJob::Attach(T_Application* owner) {
  Close();
  owner_ = owner;
  writer_.SetOwner(owner);
  // A failed open is not reported here; callers test files().IsOpen().
  files_.Open(owner, T_ProjectFiles::kRead);
}

void T_WriteJob::AttachByKey(T_Application* owner, MorunaIterator* project) {
  Close();
  owner_ = owner;
  writer_.SetOwner(owner);
  files_.OpenByKey(project, T_ProjectFiles::kRead);
}

void T_WriteJob::OpenWriter() {
  if (!selected_) return;
  IteratorHolder store(files_.AllocStoreIterator());
  writer_.Open(store.get());
  // A file without a writer counts as not selected, so the move that led here returns false
  // although the file exists. WriteFiles asks IsLast beforehand to tell this from the end of the
  // list.
  if (!writer_.HasDescription()) selected_ = false;
}

bool T_WriteJob::MoveTo(int32_t target) {
  // The writer stays open, so selecting the current file again costs nothing.
  if (selected_ && target == index_) return true;
  writer_.Close();
  // Next is valid only from a selected file, where the list stands at index_; any other move goes
  // through BeginAt.
  const bool oneOn = selected_ && target == index_ + 1;
  bool moved = false;
  // No index below 0 names a file (the list would answer for another position).
  if (files_.IsOpen() && target >= 0) moved = oneOn ? files_.Next() : files_.BeginAt(target);
  selected_ = moved;
  // Set after a failed move too: if file 3 cannot be opened, NextFile goes on with 4.
  index_ = target;
  OpenWriter();
  return selected_;
}

bool T_WriteJob::FirstFile() { return MoveTo(0); }

bool T_WriteJob::NextFile() {
  const int32_t count = NumFiles();
  // Any negative index counts as standing before the first file, so the target is 0.
  const int32_t target = (index_ < 0 ? -1 : index_) + 1;
  if (count < 0 || target >= count) return false;
  return MoveTo(target);
}

bool T_WriteJob::PrevFile() {
  if (index_ < 0 || index_ - 1 < 0) return false;
  return MoveTo(index_ - 1);
}

bool T_WriteJob::LastFile() {
  const int32_t count = NumFiles();
  if (count < 0) return false;
  // An empty list gives the target -1, which MoveTo refuses.
  return MoveTo(count - 1);
}

bool T_WriteJob::SelectFile(int32_t n) { return MoveTo(n); }

// Walks the list from its start, so the former selection is lost even when the id is not found.
bool T_WriteJob::SelectFileByID(const char* id) {
  writer_.Close();
  selected_ = false;
  if (id == nullptr || !files_.IsOpen()) return false;
  int32_t n = 0;
  for (bool on = files_.Begin(); on; on = files_.Next(), ++n) {
    char fileId[64] = {};
    if (files_.ReadID(fileId, int32_t(sizeof fileId)) && std::strcmp(fileId, id) == 0) {
      selected_ = true;
      index_ = n;
      OpenWriter();
      return selected_;
    }
  }
  // The index now stands behind the last file: with 4 files it is 4, so NextFile fails and
  // PrevFile goes to 3.
  index_ = n;
  return false;
}

// index_ stays, so NextFile still goes on from this position.
void T_WriteJob::Deselect() {
  writer_.Close();
  selected_ = false;
}

int32_t T_WriteJob::NumFiles() { return files_.IsOpen() ? files_.NumOf() : -1; }

// The test for 0 is needed because an empty list would otherwise make an index of -1 the last one.
bool T_WriteJob::IsLast() { return index_ >= 0 && index_ == NumFiles() - 1; }

bool T_WriteJob::BuildPath(const char* folder, bool folderOnly) {
  // Cleared first, so that a failure leaves no path of an earlier file behind.
  path_[0] = '\0';
  relative_[0] = '\0';
  if (!files_.IsOpen() || !files_.ReadString(relative_, kPathBuffer)) return false;
  if (folder == nullptr) {
    // Copies the size of path_, so relative_ must never be declared smaller.
    std::memcpy(path_, relative_, sizeof path_);
  } else {
    // The record's path comes from the project file: only a path that stays below the folder
    // is joined onto it.
    if (!WritePath_IsRelative(relative_)) {
      Trace_Error(kTrace, "Refused file-path %#s\n", relative_);
      return false;
    }
    const size_t length = std::strlen(folder);
    if (length >= size_t(kPathBuffer)) return false;
    std::memcpy(path_, folder, length + 1);
    if (!Path_Join(path_, relative_, sizeof path_)) {
      // path_ already holds the folder here; left in place, it would look like a finished path.
      path_[0] = '\0';
      return false;
    }
  }
  if (folderOnly) *Path_PathPart(path_) = '\0';
  return true;
}

bool T_WriteJob::SetOutputPath(const char* folder) {
  if (!BuildPath(folder, false)) return false;
  // The writer copies the name, so later calls may overwrite path_.
  writer_.SetFileName(path_);
  return true;
}

bool T_WriteJob::MakeOutputDir(const char* folder, bool report) {
  if (!BuildPath(folder, true)) {
    if (report) Trace_Error(kTrace, "Cannot build full-path\n");
    return false;
  }
  if (makedir_recrusive(path_) < 0) {
    if (report) {
      Trace_Error(kTrace, "makedir_recrusive(%#s) WinErr=%d\n", path_, int32_t(Errno_GetWin32()));
      ShowErrorMessage(owner_, "Dir %#s\nkann nicht erzeugt werden.", path_);
    }
    return false;
  }
  // The result is checked on the disk: true requires that the path exists and is a folder.
  const int32_t attributes = File_GetAttributes(path_);
  return attributes != -1 && (attributes & FILE_ATTR_DIRECTORY) != 0;
}

bool T_WriteJob::GetOutputPath(const char* folder, char* buffer, int32_t size) {
  // The buffer is written only on success, so a caller that uses it regardless empties it itself,
  // as WriteFiles does.
  if (buffer == nullptr || size < 1 || !BuildPath(folder, false)) return false;
  const size_t length = std::strlen(path_);
  if (length >= size_t(size)) return false;
  std::memcpy(buffer, path_, length + 1);
  return true;
}

bool T_WriteJob::GetOutputDir(const char* folder, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1 || !BuildPath(folder, true)) return false;
  const size_t length = std::strlen(path_);
  if (length >= size_t(size)) return false;
  std::memcpy(buffer, path_, length + 1);
  return true;
}

bool T_WriteJob::OutputDirExists(const char* folder) {
  if (!BuildPath(folder, true)) return false;
  const int32_t attributes = File_GetAttributes(path_);
  return attributes != -1 && (attributes & FILE_ATTR_DIRECTORY) != 0;
}

double T_WriteJob::TextTime() {
  T_Texter texter;
  texter.OpenFile(files_, T_Texter::kRead);
  if (!texter.IsOpen()) return -1.0;
  texter.SetLanguage(writer_.Language());
  return texter.GetTime(1);
}

// The later of the two times counts, since the fallback's texts fill gaps in the page. With 100
// for the language and 250 for the fallback the result is 250, so an output file of time 200 is
// written again.
double T_WriteJob::PageTime() {
  T_Texter texter;
  texter.OpenFile(files_, T_Texter::kRead);
  if (!texter.IsOpen()) return -1.0;
  texter.SetLanguage(writer_.Language());
  const double own = texter.GetTime(1);
  if (own < 0.0 || writer_.FallbackLanguage()[0] == '\0') return own;
  texter.SetLanguage(writer_.FallbackLanguage());
  const double fallback = texter.GetTime(1);
  // An unknown fallback time makes the whole time unknown, and WriteFiles then writes the page
  // rather than passing over it.
  return fallback < 0.0 ? -1.0 : std::max(own, fallback);
}

bool T_WriteJob::WriteCurrent() {
  // A page not published is no failure: nothing is written, and the answer is the writer's state
  // since it was opened.
  if (!writeUnpublished_ && !files_.IsPublishedIn(writer_.Language())) return !writer_.Failed();
  writer_.Begin();
  return !writer_.Failed();
}
