// text_cursor.h — T_TextCursor, the position object that walks a project's text parts.
//
// A text part is addressed by its file's index in the project's file list and its own index among
// the file's parts. The cursor combines a file list with a texter opened on the current file and
// moves within a file, over files, and over the whole project as one sequence of parts, optionally
// passing over files without parts. It keeps the stored indexes when a move fails or a flag is
// cleared; FileIndex and PartIndex answer -1 while the matching flag is false, and the moves
// compute from the stored values. No move reports a reason: a failure is a false result, and the
// flags tell what is valid afterwards.
#ifndef VEXA_WORKFLOWS_TEXT_CURSOR_H
#define VEXA_WORKFLOWS_TEXT_CURSOR_H

#include <cstdint>

#include "app/project_client.h"
#include "base/pstring.h"
#include "workflows/texter.h"

class T_Application;

class T_TextCursor {
 public:
  T_TextCursor() = default;
  ~T_TextCursor();
  T_TextCursor(const T_TextCursor&) = delete;
  T_TextCursor& operator=(const T_TextCursor&) = delete;

  /// Closes everything, then opens the owner's current project's file list for reading.
  void Attach(T_Application* owner);
  /// The same on a project given by its iterator.
  void AttachByKey(T_Application* owner, MorunaIterator* project);
  void Close();
  /// Whether the file list is open (the cursor is usable).
  bool IsAttached() const { return files_.IsOpen(); }
  /// The texter mode each file is opened with; a change closes the texter (set it before the
  /// first file move).
  void SetOpenMode(int32_t mode);
  void CloseFile();
  /// Whether the project-wide moves pass over files without text parts.
  void SetSkipEmptyFiles(bool skip) { skipEmptyFiles_ = skip; }

  // Files.
  bool SelectFile(int32_t n);
  bool SelectFileByID(const char* id);
  bool FirstFile();
  bool LastFile();
  bool NextFile();
  bool PrevFile();
  int32_t FileIndex() const { return fileValid_ ? fileIndex_ : -1; }
  int32_t NumOfFiles();
  bool IsFirstFile() const { return fileIndex_ == 0; }
  bool IsLastFile();
  bool ReopenFile();
  bool IsFileValid() const { return fileValid_; }

  // Parts of the current file.
  bool SelectPart(int32_t n);
  bool SelectPartByID(const char* id);
  bool FirstPart();
  bool NextPart();
  bool PrevPart();
  bool LastPart();
  int32_t PartIndex() const { return partValid_ ? partIndex_ : -1; }
  int32_t NumOfTextParts();
  bool IsFirstPart() const { return partIndex_ == 0; }
  bool IsLastPart();
  bool IsAtStart() const { return fileIndex_ == 0 && partIndex_ == 0; }
  bool IsAtEnd();
  bool Reopen();
  void ClearPart() { partValid_ = false; }
  bool IsPartValid() const { return partValid_; }

  // The whole project.
  bool First();
  bool Last();
  bool Next();
  bool Prev();

  // Texts and times of the current part (the texter's language applies).
  const char* TypeName();
  static const char* TypeNameOf(int32_t type) { return T_Texter::TypeName(type); }
  void FormatTime(double time, char* buffer, int32_t size);
  void FormatPartTime(int32_t kind, char* buffer, int32_t size);
  PString TimeText(double time);
  PString PartTimeText(int32_t kind);

  T_Texter& texter() { return texter_; }
  T_ProjectFiles& files() { return files_; }
  T_Application* owner() const { return owner_; }

 private:
  /// Selects part n of the current file (the shared step of every part move).
  bool SelectPartN(int32_t n);
  /// Opens the texter on the file list's current file; file valid only with a sequencer.
  void OpenTexter();

  T_Application* owner_ = nullptr;
  T_ProjectFiles files_;
  T_Texter texter_;
  int32_t openMode_ = T_Texter::kRead;
  int32_t fileIndex_ = 0;
  int32_t partIndex_ = 0;
  bool fileValid_ = false;
  bool partValid_ = false;
  bool skipEmptyFiles_ = false;
};

#endif  // VEXA_WORKFLOWS_TEXT_CURSOR_H
