// copy_job.h — copying the original files of a site: a small directory-walk framework (T_ScanJob
// with its hooks, the sizing pass T_SizeScan and the copy pass T_CopyScan) and the copy command
// T_CopyJob; the entry points CopyOriginals (before the site is written) and CopyToWorkFolder
// (after a new project was read).
//
// The walk visits a folder before its contents and never filters folders, so every folder is made
// in the target, also one whose files are all filtered out. It does not enter a symbolic link to a
// folder (a link to an ancestor would make it walk into itself), skips pipes, sockets and devices
// (reading one could block or never end), copies a link to a file as the file it points to, and
// reports the names the platform cannot handle as errors of their own.
//
// A file that is copied replaces its target only once it is complete (the base library's copy
// goes through the safe-replace helper), so a copy that fails leaves the previous file as it was.
// Before the site is written the copy leaves out the project's own pages: the writer writes them,
// and an original page copied over a written one would pass for its translation.
#ifndef VEXA_WORKFLOWS_COPY_JOB_H
#define VEXA_WORKFLOWS_COPY_JOB_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/owned.h"
#include "base/scandir.h"

class T_Application;
class T_Progress;
class T_View;

class T_ScanJob {
 public:
  explicit T_ScanJob(T_Application* app);
  virtual ~T_ScanJob();
  T_ScanJob(const T_ScanJob&) = delete;
  T_ScanJob& operator=(const T_ScanJob&) = delete;

  /// Starts a walk of the folder; whether it has an entry at all.
  bool Start(const char* folder);
  /// The walk: true when it went to the end or stopped by IsCancelled, false when OnError said stop.
  bool Run();
  /// The next entry; false at the end of the walk.
  bool Next();
  /// The current entry's full path, the part behind the root, and its name.
  const char* FullPath();
  const char* RelativePath();
  const char* Name();

  void SetRecursive(bool on) { recursive_ = on; }
  const std::string& root() const { return root_; }

  uint64_t byteTotal = 0;
  uint32_t fileCount = 0;

 protected:
  virtual bool EnterDirectory(const char*) { return true; }
  virtual bool Accept() { return true; }
  virtual void OnFile() {}
  virtual void OnDirectory() {}
  /// An entry failed; true goes on with the next entry.
  virtual bool OnError(const char*) { return true; }
  virtual bool IsCancelled() { return false; }

  ScanSource* Top() const;
  T_Application* app_;

 private:
  /// Pushes a scanner on the folder and notes the names it cannot deliver; false (popped again)
  /// when the folder has no entry.
  bool PushFolder(const char* folder);
  /// Whether the current entry is handled at all: not a linked folder, not a device.
  bool Usable();

  Owned<ScanStack> stack_;
  std::string root_;
  std::string entryPath_;
  std::vector<std::string> skipped_;  // names met and not yet reported
  bool recursive_ = false;
};

class T_SizeScan : public T_ScanJob {
 public:
  T_SizeScan(T_Application* app, T_Progress* progress);

  std::string label;
  std::string includePattern;
  std::string excludePattern;
  /// Paths relative to the root, elements separated by backslashes, of files the walk leaves out.
  std::set<std::string> leftOut;

 protected:
  bool Accept() override;
  void OnFile() override;
  bool IsCancelled() override;

 private:
  T_Progress* progress_;
};

class T_CopyScan : public T_ScanJob {
 public:
  T_CopyScan(T_Application* app, T_Progress* progress);

  /// The target root joined with the relative path; empty when that does not fit 2048 bytes.
  const char* TargetPath();

  std::string targetRoot;
  std::string label;
  std::string includePattern;
  std::string excludePattern;
  /// Paths relative to the root, elements separated by backslashes, of files the walk leaves out.
  std::set<std::string> leftOut;
  uint64_t bytesDone = 0;
  uint32_t filesDone = 0;

 protected:
  bool Accept() override;
  void OnFile() override;
  void OnDirectory() override;
  bool IsCancelled() override;
  virtual bool CopyFile() { return true; }
  virtual bool CreateDirectory() { return true; }

 private:
  T_Progress* progress_;
  std::string targetPath_;
  std::string targetFolder_;
};

class T_CopyJob : public T_CopyScan {
 public:
  T_CopyJob(T_Application* app, T_Progress* progress);

  /// Takes the filter of the copy options (the file filter's words).
  void SetOptions(const char* options);
  /// Both passes leave out the files with these paths relative to the source (elements separated
  /// by backslashes or slashes, letters compared exactly): they are neither counted nor copied.
  void LeaveOut(const std::vector<std::string>& relativePaths);
  /// Copies the folder source into the folder target. The copied files are replaced without a
  /// sync each and reach the disk together at the end; a sync that fails is an error (kind 1
  /// with the target) and false.
  bool Run(const char* source, const char* target);
  /// Kind 1 a file or folder that cannot be read, kind 2 a folder that cannot be made. False.
  bool ReportError(int32_t kind, const char* path);
  /// The summary when errors occurred.
  void Finish();

  uint32_t errorCount() const { return errors_; }
  bool cancelled() const { return cancelled_; }
  uint64_t sizeLimit() const { return sizeLimit_; }
  T_SizeScan& sizing() { return sizing_; }

 protected:
  bool OnError(const char* path) override;
  bool CopyFile() override;
  bool CreateDirectory() override;

 private:
  T_SizeScan sizing_;
  T_Progress* progress_;
  uint32_t errors_ = 0;
  uint32_t copied_ = 0;
  uint64_t sizeLimit_ = 0;
  bool cancelled_ = false;
};

/// Before the site is written: copies the project's site folder into the target when the copy
/// options hold "use_copydir", except the project's pages (every file that has a record in the
/// project, published or not), which are the writer's. False (after the messages) when the copy
/// failed or was broken off, and silently when the project's file list cannot be read.
bool CopyOriginals(T_View* ownerView, const char* target, const char* copyOptions);
/// After a new project was read: copies source into target when the options hold "use_copydir".
bool CopyToWorkFolder(T_View* ownerView, const char* source, const char* target, const char* copyOptions);

#endif  // VEXA_WORKFLOWS_COPY_JOB_H
