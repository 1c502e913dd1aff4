// copy_job.cpp — the directory walk, its sizing and copy passes, and the copy command.
#include "workflows/copy_job.h"

#include <cstring>

#include "app/application.h"
#include "app/progress.h"
#include "app/project_client.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/dir.h"
#include "base/errnum.h"
#include "base/file.h"
#include "base/path.h"
#include "base/pattern.h"
#include "base/safefile.h"
#include "base/str.h"
#include "base/stream.h"
#include "platform/lasterror.h"
#include "trace/trace.h"
#include "workflows/file_filter.h"
#include "workflows/site_guard.h"

namespace {

constexpr size_t kPathSize = 2048;
constexpr char kTrace[] = "main";

std::string Native(const char* path) {
  char native[PATH_NATIVE_STATIC];
  const char* converted = Path_ToNative(path != nullptr ? path : "", native, sizeof native);
  return converted != nullptr ? std::string(converted) : std::string(path != nullptr ? path : "");
}

/// folder + name with one separator between them, without a length limit.
std::string Joined(const std::string& folder, const char* name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path.push_back('\\');
  return path + name;
}

bool PatternRefuses(const std::string& include, const std::string& exclude, const char* name) {
  if (!include.empty() && !Pattern_Match(include.c_str(), name, 0)) return true;
  return !exclude.empty() && Pattern_Match(exclude.c_str(), name, 0);
}

/// A relative path as the left-out sets keep it: the walk's paths and the project's records may
/// separate their elements either way.
std::string PathKey(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool LeftOut(const std::set<std::string>& leftOut, const char* relative) {
  return !leftOut.empty() && leftOut.count(PathKey(relative)) != 0;
}

/// While the copy runs, each replaced file is put in place without waiting on the disk; the copy
/// syncs once at its end, as the writer of a site does for its pages.
class T_UnsyncedCopies {
 public:
  T_UnsyncedCopies() : before_(SafeWrite_SetSync(0)) {}
  ~T_UnsyncedCopies() { SafeWrite_SetSync(before_); }
  T_UnsyncedCopies(const T_UnsyncedCopies&) = delete;
  T_UnsyncedCopies& operator=(const T_UnsyncedCopies&) = delete;

 private:
  int32_t before_;
};

constexpr char kErrorFormat[] = "Bei der Bearbeitung von\n\n %#s \n\nist folgender Fehler aufgetreten:\n\n+++ %s (%d) +++\n%s";

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_ScanJob
// ---------------------------------------------------------------------------------------------

T_ScanJob::T_ScanJob(T_Application* app) : app_(app) {}

T_ScanJob::~T_ScanJob() = default;

ScanSource* T_ScanJob::Top() const { return stack_->Top(); }

bool T_ScanJob::PushFolder(const char* folder) {
  Owned<ScanSource> source = DirScanner::Create(folder);
  ScanSource* scanner = source.get();
  const bool has = stack_->Push(std::move(source));
  for (int32_t i = 0; i < scanner->SkippedCount(); ++i) {
    if (const char* name = scanner->SkippedName(i); name != nullptr) skipped_.push_back(Joined(folder, name));
  }
  if (!has) stack_->Pop();
  return has;
}

bool T_ScanJob::Start(const char* folder) {
  root_ = Native(folder);
  stack_ = ScanStack::Create();
  entryPath_.clear();
  skipped_.clear();
  return PushFolder(root_.c_str());
}

const char* T_ScanJob::FullPath() {
  if (entryPath_.empty() && stack_ && !stack_->IsEmpty()) {
    char path[kPathSize];
    try {
      Top()->GetFullPath(path, sizeof path);
      entryPath_ = path;
    } catch (scandir_ns::scandir_error_type) {
      // Too long for a path of the system: named all the same, for the messages.
      try {
        char folder[4 * kPathSize];
        char name[256];
        Top()->GetPath(folder, sizeof folder);
        Top()->GetName(name, sizeof name);
        entryPath_ = Joined(folder, name);
      } catch (scandir_ns::scandir_error_type) {
        entryPath_.clear();
      }
    }
  }
  return entryPath_.c_str();
}

const char* T_ScanJob::RelativePath() {
  const char* full = FullPath();
  if (std::strncmp(full, root_.c_str(), root_.size()) != 0) return full;
  const char* rest = full + root_.size();
  if (*rest == '\\' || *rest == '/') ++rest;
  return rest;
}

const char* T_ScanJob::Name() { return Path_FilePart(FullPath()); }

bool T_ScanJob::Usable() {
  const uint32_t attributes = ScanSource_GetAttributes(Top());
  if ((attributes & SCAN_ATTR_DEVICE) != 0) return false;
  return !(Top()->IsDirectory() && (attributes & SCAN_ATTR_LINK) != 0);
}

bool T_ScanJob::Next() {
  entryPath_.clear();
  if (!stack_ || stack_->IsEmpty()) return false;
  if (!recursive_) return stack_->Next();
  bool enter = false;
  std::string folder;
  try {
    if (stack_->IsDirectory() && (ScanSource_GetAttributes(Top()) & SCAN_ATTR_LINK) == 0) {
      folder = FullPath();
      enter = EnterDirectory(folder.c_str());
    }
  } catch (scandir_ns::scandir_error_type) {
    // A folder whose facts cannot be read is not entered; its own entry has had its error.
    enter = false;
  }
  entryPath_.clear();
  if (enter && PushFolder(folder.c_str())) return true;
  return ScanStack_Next(stack_.get());
}

bool T_ScanJob::Run() {
  if (!stack_ || stack_->IsEmpty()) return true;
  // Names a folder could not deliver are errors of their own, reported when met.
  auto reportSkipped = [this]() {
    while (!skipped_.empty()) {
      const std::string path = skipped_.front();
      skipped_.erase(skipped_.begin());
      Errno_FromWin32(PLAT_ERROR_INVALID_NAME);
      if (!OnError(path.c_str())) return false;
    }
    return true;
  };
  for (;;) {
    if (!reportSkipped()) return false;
    try {
      if (Usable() && Accept()) {
        if (Top()->IsDirectory()) {
          OnDirectory();
        } else {
          OnFile();
        }
      }
    } catch (scandir_ns::scandir_error_type) {
      if (!OnError(FullPath())) return false;
    }
    if (!Next()) return reportSkipped();
    if (IsCancelled()) return true;
  }
}

// ---------------------------------------------------------------------------------------------
// The sizing pass
// ---------------------------------------------------------------------------------------------

T_SizeScan::T_SizeScan(T_Application* app, T_Progress* progress) : T_ScanJob(app), progress_(progress) {}

bool T_SizeScan::Accept() {
  if (Top()->IsDirectory()) return true;
  return !PatternRefuses(includePattern, excludePattern, Name()) && !LeftOut(leftOut, RelativePath());
}

void T_SizeScan::OnFile() {
  byteTotal += ScanSource_GetSize(Top());
  ++fileCount;
  progress_->SetText("%s\n%LD Bytes (%d)\n%s", label.c_str(), int64_t(byteTotal), int32_t(fileCount), RelativePath());
}

bool T_SizeScan::IsCancelled() { return progress_->window()->WaitOk() || progress_->window()->Wait(); }

// ---------------------------------------------------------------------------------------------
// The copy pass
// ---------------------------------------------------------------------------------------------

T_CopyScan::T_CopyScan(T_Application* app, T_Progress* progress) : T_ScanJob(app), progress_(progress) {}

bool T_CopyScan::Accept() {
  if (Top()->IsDirectory()) return true;
  return !PatternRefuses(includePattern, excludePattern, Name()) && !LeftOut(leftOut, RelativePath());
}

const char* T_CopyScan::TargetPath() {
  char path[kPathSize] = {};
  targetPath_.clear();
  if (targetRoot.size() < sizeof path) {
    std::memcpy(path, targetRoot.c_str(), targetRoot.size() + 1);
    if (Path_Join(path, RelativePath(), sizeof path)) targetPath_ = path;
  }
  return targetPath_.c_str();
}

void T_CopyScan::OnFile() {
  targetFolder_ = TargetPath();
  targetFolder_.resize(size_t(Path_PathPart(targetFolder_.c_str()) - targetFolder_.c_str()));
  if (byteTotal != 0) {
    progress_->SetText("%s\n%s\n nach \n%s\n\n%d Dateien von %d fertig", label.c_str(), Name(), targetFolder_.c_str(),
                       int32_t(filesDone), int32_t(fileCount));
  } else {
    progress_->SetText("%s\n%s\n nach \n%s\n\n%d Dateien fertig", label.c_str(), Name(), targetFolder_.c_str(),
                       int32_t(filesDone));
  }
  if (!CopyFile()) throw scandir_ns::scandir_error_type(1);
  bytesDone += ScanSource_GetSize(Top());
  ++filesDone;
  if (byteTotal != 0) progress_->Update(double(bytesDone) / double(byteTotal));
}

void T_CopyScan::OnDirectory() {
  if (!CreateDirectory()) throw scandir_ns::scandir_error_type(1);
}

bool T_CopyScan::IsCancelled() { return progress_->window()->Wait(); }

// ---------------------------------------------------------------------------------------------
// The copy command
// ---------------------------------------------------------------------------------------------

T_CopyJob::T_CopyJob(T_Application* app, T_Progress* progress)
    : T_CopyScan(app, progress), sizing_(app, progress), progress_(progress) {}

void T_CopyJob::SetOptions(const char* options) {
  T_FileFilter filter(app_);
  filter.Parse(options);
  if (const char* include = filter.ActiveInclude(); include != nullptr) {
    includePattern = include;
    sizing_.includePattern = include;
  }
  if (const char* exclude = filter.ActiveExclude(); exclude != nullptr) {
    excludePattern = exclude;
    sizing_.excludePattern = exclude;
  }
  if (const uint32_t limit = filter.ActiveSizeLimit(); limit != 0) sizeLimit_ = limit;
}

void T_CopyJob::LeaveOut(const std::vector<std::string>& relativePaths) {
  for (const std::string& path : relativePaths) {
    leftOut.insert(PathKey(path));
    sizing_.leftOut.insert(PathKey(path));
  }
}

bool T_CopyJob::CopyFile() {
  if (sizeLimit_ != 0 && ScanSource_GetSize(Top()) > sizeLimit_) return true;
  const char* target = TargetPath();
  if (target[0] == '\0') {
    Errno_FromWin32(PLAT_ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  if (File_Copy(FullPath(), target, 0) == -1) return false;
  ++copied_;
  return true;
}

bool T_CopyJob::CreateDirectory() {
  const char* target = TargetPath();
  if (target[0] == '\0') {
    Errno_FromWin32(PLAT_ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  return makedir_recrusive(target) >= 0;
}

bool T_CopyJob::OnError(const char* path) {
  ++errors_;
  // From the fifth error on the user is not asked again; the summary counts them.
  if (errors_ > 4) return true;
  return AskYesNoCancel(app_, kErrorFormat, path, Errno_LastText(), int32_t(Errno_GetWin32()),
                        "\n\nIgnorieren und weitermachen ?") == 1;
}

bool T_CopyJob::ReportError(int32_t kind, const char* path) {
  if (kind == 1) {
    ShowErrorMessage(app_, kErrorFormat, path, Errno_LastText(), int32_t(Errno_GetWin32()), "");
  } else if (kind == 2) {
    ShowErrorMessage(app_, "Verzeichnis nicht erzeugbar\n\n %#s \n\n+++ %s (%d) +++\n%s", path, Errno_LastText(),
                     int32_t(Errno_GetWin32()), "");
  }
  return false;
}

void T_CopyJob::Finish() {
  if (errors_ == 0) return;
  ShowErrorMessage(app_,
                   "Vorgang mit %d Fehlern beendet.\nU.U. treten im weiteren Verlauf Probleme auf,\ndie aufgrund der "
                   "jetzigen Situation resultieren.",
                   int32_t(errors_));
}

bool T_CopyJob::Run(const char* source, const char* target) {
  const int32_t attributes = File_GetAttributes(source);
  if (attributes == -1) return ReportError(1, source);
  if ((attributes & FILE_ATTR_DIRECTORY) == 0) return true;
  if (makedir_recrusive(target) < 0) return ReportError(2, target);

  progress_->SetButtonText("sofort kopieren");
  sizing_.label = VEXA_TEXT("Berechne Gesamtgröße ...");
  if (!sizing_.Start(source)) return ReportError(1, sizing_.root().c_str());
  sizing_.Run();
  if (progress_->window()->Wait()) {
    cancelled_ = true;
    return false;
  }
  label = "Kopiere ...";
  // "sofort kopieren" skips the rest of the sizing: the copy then shows neither total nor share.
  if (!progress_->window()->WaitOk()) {
    byteTotal = sizing_.byteTotal;
    fileCount = sizing_.fileCount;
  }
  progress_->SetButtonText(nullptr);
  progress_->window()->Open();

  targetRoot = Native(target);
  if (!Start(source)) return ReportError(1, root().c_str());
  bool walked;
  {
    T_UnsyncedCopies unsynced;
    walked = T_ScanJob::Run();
  }
  // What was copied reaches the disk also when the copy stops here.
  const bool synced = copied_ == 0 || SafeWrite_SyncFolder(targetRoot.c_str()) == 0;
  if (!synced) {
    Trace_Error(kTrace, "Cannot sync %#s: %s\n", targetRoot.c_str(), Errno_LastText());
    ReportError(1, targetRoot.c_str());
  }
  if (!walked) {
    Finish();
    return false;
  }
  if (progress_->window()->Wait()) {
    cancelled_ = true;
    return false;
  }
  Finish();
  return synced;
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

namespace {

bool RunCopy(T_Application* app, T_View* ownerView, const char* source, const char* target, const char* options,
             const std::vector<std::string>& leftOut) {
  T_Progress progress(app, ownerView, "Kopiere Originaldateien ...", false);
  T_CopyJob job(app, &progress);
  job.SetRecursive(true);
  job.sizing().SetRecursive(true);
  job.SetOptions(options);
  job.LeaveOut(leftOut);
  const bool copied = job.Run(source, target);
  return copied && !job.cancelled();
}

/// The paths of the project's pages relative to its site folder, published or not: the writer
/// writes them (or, unpublished, leaves them out), so a copy of their originals would either be
/// overwritten or stand in the output as if it were the page in its language, with a time that
/// makes the writer take it for up to date. False when the file list cannot be read.
bool ProjectPages(T_Application* app, std::vector<std::string>& pages) {
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  if (!files.IsOpen()) return false;
  for (bool on = files.Begin(); on; on = files.Next()) {
    char path[kPathSize] = {};
    // A record whose path cannot be read names no file of the site that the walk could meet.
    if (files.ReadString(path, int32_t(sizeof path))) pages.emplace_back(path);
  }
  return true;
}

}  // namespace

bool CopyOriginals(T_View* ownerView, const char* target, const char* copyOptions) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  // The project's own site folder; the new-project setting only for a project that has none.
  std::string source = SiteGuard_ProjectSite(app.get());
  if (source.empty()) {
    char path[kPathSize] = {};
    if (!app->ReadSetting("newprj", "path", path, int32_t(sizeof path), nullptr, 3)) return false;
    source = path;
  }
  if (copyOptions == nullptr || Str_Find(copyOptions, "use_copydir") == nullptr) return true;
  if (SiteGuard_Refuse(app.get(), source.c_str(), target)) return false;
  std::vector<std::string> pages;
  if (!ProjectPages(app.get(), pages)) return false;
  return RunCopy(app.get(), ownerView, source.c_str(), target, copyOptions, pages);
}

bool CopyToWorkFolder(T_View* ownerView, const char* source, const char* target, const char* copyOptions) {
  if (copyOptions == nullptr || Str_Find(copyOptions, "use_copydir") == nullptr) return true;
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  if (SiteGuard_Refuse(app.get(), source, target)) return false;
  // The working copy is a copy of the whole site, pages included.
  return RunCopy(app.get(), ownerView, source, target, copyOptions, {});
}
