// write_job.h — writing the project's pages: T_Writer, the program's client of the writer engine,
// and T_WriteJob, which walks the project's file records, builds each file's output path under an
// output folder and keeps a writer open on the current file.
//
// The program never links the writer engine: a T_Writer binds the engine "writer" of a page's
// markup-store object through the registry. It writes the page in its language, taking every text
// part the page lacks there from its fallback language (the project's original language). Both
// objects live on the stack of one operation.
//
// Output paths are made only from relative record paths: the path of a record comes from the
// project file, and one that is absolute, names a drive, holds ':' or climbs with ".." is refused,
// so nothing is written outside the output folder.
#ifndef VEXA_WORKFLOWS_WRITE_JOB_H
#define VEXA_WORKFLOWS_WRITE_JOB_H

#include <cstdint>
#include <string>

#include "app/project_client.h"
#include "common/holders.h"
#include "common/plugin_abi.h"
#include "markupwriter.h"
#include "moruna.h"

class T_Application;

/// True when a record's path may be joined onto an output folder: not empty, not absolute (no
/// leading '\' or '/'), no ':' anywhere (so no drive) and no element "..".
bool WritePath_IsRelative(const char* path);

class T_Writer {
 public:
  /// The longest output file name kept.
  static constexpr int32_t kNameChars = 2047;

  T_Writer() = default;
  /// Close, then the store key and the library record go.
  ~T_Writer();
  T_Writer(const T_Writer&) = delete;
  T_Writer& operator=(const T_Writer&) = delete;

  /// The application object whose original language becomes the fallback.
  void SetOwner(T_Application* owner) { owner_ = owner; }

  /// Releases the description and library record held; with a key (an iterator on a page's
  /// markup-store object, cloned) binds the engine anew, makes a description and hands it the
  /// language, fallback and file name that are set. Failed when no description came.
  T_Writer& Open(MorunaIterator* key);
  /// Releases the description and the library record; the key, ids and file name stay.
  void Close();

  void SetLanguage(const char* id);
  void SetFallbackLanguage(const char* id);
  /// The fallback becomes the owner's original language (empty without one).
  void SetFallbackFromOwner();
  void SetFileName(const char* name);

  /// Writes the page into the file. False (with the engine's error and a trace line) on failure.
  bool Begin();

  bool HasDescription() const { return description_ != nullptr; }
  bool Failed() const { return failed_; }
  int32_t LastError() const { return lastError_; }
  const char* Language() const { return language_.c_str(); }
  const char* FallbackLanguage() const { return fallback_.c_str(); }
  const char* FileName() const { return fileName_.c_str(); }

  /// The German text of a writer error number.
  static const char* ErrorText(int32_t code);

 private:
  WriterApi api() const { return {base_}; }
  void ReadLastError();

  T_Application* owner_ = nullptr;
  MorunaLibrary* opened_ = nullptr;  // the marker of a successful open
  const LibraryBase* base_ = nullptr;
  HandleHolder<MorunaLibrary, &Moruna_Free_j> library_;
  WriterDescription* description_ = nullptr;
  int32_t lastError_ = 0;
  IteratorHolder key_;
  bool failed_ = false;
  std::string language_;
  std::string fallback_;
  std::string fileName_;
};

class T_WriteJob {
 public:
  /// Longest folder and path the job builds, with the terminator.
  static constexpr int32_t kPathBuffer = 2048;

  T_WriteJob() = default;
  ~T_WriteJob();
  T_WriteJob(const T_WriteJob&) = delete;
  T_WriteJob& operator=(const T_WriteJob&) = delete;

  /// Closes the writer and the file list; nothing is selected.
  void Close();
  /// Close, then a file-list reader on the owner's current project (callers test files().IsOpen()).
  void Attach(T_Application* owner);
  /// The same on a project given by its iterator.
  void AttachByKey(T_Application* owner, MorunaIterator* project);

  // Moves: each closes the writer, moves the list, opens the writer on the new file and answers
  // whether a file is selected; a move onto the selected file answers true at once.
  bool FirstFile();
  bool NextFile();
  bool PrevFile();
  bool LastFile();
  bool SelectFile(int32_t n);
  bool SelectFileByID(const char* id);
  /// Closes the writer; nothing is selected.
  void Deselect();

  /// The current index while a file is selected, else -1.
  int32_t FileIndex() const { return selected_ ? index_ : -1; }
  /// The index of the last move's target, also when the move failed.
  int32_t TargetIndex() const { return index_; }
  int32_t NumFiles();
  bool IsFirst() const { return index_ == 0; }
  bool IsLast();
  bool IsSelected() const { return selected_; }

  /// Builds the current file's output path under the folder and hands it to the writer.
  bool SetOutputPath(const char* folder);
  /// Creates the current file's output folder with its parents; true when it exists afterwards.
  /// With report, failures leave a trace line and a message.
  bool MakeOutputDir(const char* folder, bool report);
  bool GetOutputPath(const char* folder, char* buffer, int32_t size);
  bool GetOutputDir(const char* folder, char* buffer, int32_t size);
  bool OutputDirExists(const char* folder);
  /// The change time of the current file's texts in the writer's language; -1.0 when unknown.
  double TextTime();
  /// The latest change of what the current page is written from: the later of the change times
  /// of its texts in the writer's language and in the writer's fallback language (a page read
  /// anew by a project update has new times in both); without a fallback, the language's alone.
  /// -1.0 when one of them is unknown (the page lacks the language, the texter cannot be opened).
  double PageTime();
  /// Writes the current file unless it is not published in the language (or unpublished files are
  /// written too). Answers whether the writer has not failed.
  bool WriteCurrent();

  void SetWriteUnpublished(bool on) { writeUnpublished_ = on; }
  T_Writer& writer() { return writer_; }
  T_ProjectFiles& files() { return files_; }
  /// The current file's path relative to the site, as the last path build read it.
  const char* RelativePath() const { return relative_; }

 private:
  bool MoveTo(int32_t target);
  void OpenWriter();
  /// The output path into path_; folderOnly cuts it to its directory. False when it cannot be built.
  bool BuildPath(const char* folder, bool folderOnly);

  T_Application* owner_ = nullptr;
  T_ProjectFiles files_;
  T_Writer writer_;
  int32_t index_ = 0;
  bool selected_ = false;
  bool writeUnpublished_ = false;
  char path_[kPathBuffer] = {};
  char relative_[kPathBuffer] = {};
};

#endif  // VEXA_WORKFLOWS_WRITE_JOB_H
