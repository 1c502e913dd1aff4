// file_loop.h — progress over the project's files: T_FileLoop shows, for a project file list, which
// file is handled and how many are done; T_WriteFileLoop does the same for a write job's file list
// and takes the count from the job's current file.
#ifndef VEXA_WORKFLOWS_FILE_LOOP_H
#define VEXA_WORKFLOWS_FILE_LOOP_H

#include <cstdint>

#include "app/progress.h"

class T_Application;
class T_ProjectFiles;
class T_View;
class T_WriteJob;

class T_FileLoop : public T_Progress {
 public:
  /// The longest label kept; a longer one is cut.
  static constexpr int32_t kLabelChars = 79;

  /// A progress (not shown at once) over the file list, which stays the caller's; the total is the
  /// list's file count now. A null label gives "Bearbeite".
  T_FileLoop(T_Application* app, T_View* ownerView, T_ProjectFiles* files, const char* title, const char* label);

  /// The files done; moves the bar to count / total.
  void SetCount(int32_t n);
  /// The message "<label>\n"<path>"\n<count> von <total> fertig"; without a path, the list's current
  /// file (its path relative to the site).
  void ShowProgress(const char* path);

  int32_t count() const { return count_; }
  int32_t total() const { return total_; }
  const char* label() const { return label_; }

 private:
  T_ProjectFiles* files_;
  int32_t count_ = 0;
  int32_t total_ = 0;
  char label_[kLabelChars + 1] = {};
};

class T_WriteFileLoop : public T_FileLoop {
 public:
  /// A file loop over the write job's file list; the job stays the caller's.
  T_WriteFileLoop(T_Application* app, T_View* ownerView, T_WriteJob* job, const char* title, const char* label);

  /// Counts the job's current file index (-1 while none is selected, which hides the bar) and shows
  /// the path, or the current file's.
  void Step(const char* path);

 private:
  T_WriteJob* job_;
};

#endif  // VEXA_WORKFLOWS_FILE_LOOP_H
