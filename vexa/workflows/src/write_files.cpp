// write_files.cpp — WriteFiles: the site written in one language into an output folder.
#include <cstring>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/errnum.h"
#include "base/file.h"
#include "base/pstring.h"
#include "base/safefile.h"
#include "base/str.h"
#include "base/time.h"
#include "trace/trace.h"
#include "workflows/copy_job.h"
#include "workflows/file_loop.h"
#include "workflows/site_guard.h"
#include "workflows/write_files.h"
#include "workflows/write_job.h"

namespace {

constexpr char kTrace[] = "main";

/// Whether a page needs no writing, when only changed pages are written. A page is made of its
/// texts in the language and, for every row the language has no text of its own for, of the
/// fallback (original) language's. Each language of a page keeps one change time, which every
/// text written in it moves; a page read anew by a project update gets new languages, so both of
/// its times are the update's. The page is unchanged when its output file exists and is not
/// older than the later of the two times (pageTime, T_WriteJob::PageTime): nothing it is made of
/// changed since it was written. A page with an unknown time is written. The output file's own
/// time comes only from the writer: the copy of the originals leaves the pages out, so a copied
/// original never passes for an up-to-date page. Publishing is tested before: a page not
/// published in the language is neither written nor unchanged. A state set without a new text
/// moves no time; with "all_files" such pages are written too.
bool Unchanged(double pageTime, const char* outputPath) {
  if (pageTime < 0.0 || File_GetAttributes(outputPath) == -1) return false;
  uint64_t date = 0;
  if (!File_GetDate(outputPath, &date)) return false;
  return Time_FileTimeToSeconds(date) >= pageTime;
}

/// The writer of a file could not be opened: the file would be left out silently.
void ReportUnopenedWriter(T_Application* app, T_WriteJob& job, const char* outputFolder) {
  char path[T_WriteJob::kPathBuffer] = {};
  if (!job.GetOutputPath(outputFolder, path, int32_t(sizeof path))) path[0] = '\0';
  const int32_t code = job.writer().LastError() != 0 ? job.writer().LastError() : 1;
  Trace_Error(kTrace, "Cannot open writer for %#s Error=%d\n", path, code);
  ShowErrorMessage(app, "%s:\n\n%#s", T_Writer::ErrorText(code), path);
}

}  // namespace

bool WriteFiles(PString* result, T_View* ownerView, const char* outputFolder, const char* language,
                const char* copyOptions, const char* options) {
  Owned<T_Application> app = GetApplication();
  if (!app || outputFolder == nullptr) return false;
  T_WriteJob job;
  const char* words = options != nullptr ? options : "";
  const bool allFiles = Str_Find(words, "all_files") != nullptr;
  const bool dryRun = Str_Find(words, "drymode") != nullptr;
  int32_t written = 0;
  int32_t notPublished = 0;
  int32_t unchanged = 0;
  int32_t failed = 0;
  Trace_Info(kTrace, "WriteFiles: Path=%#s Language=%#s\n", outputFolder, language != nullptr ? language : "");

  // Never into the originals: also a dry run makes the output folders.
  const std::string site = SiteGuard_ProjectSite(app.get());
  if (SiteGuard_Refuse(app.get(), site.c_str(), outputFolder)) return false;
  if (!dryRun && !CopyOriginals(ownerView, outputFolder, copyOptions)) return false;

  job.Attach(app.get());
  if (!job.files().IsOpen()) return false;
  T_WriteFileLoop loop(app.get(), ownerView, &job, "Schreibe Projekt ...", "Schreibe Datei");
  job.writer().SetLanguage(language);
  job.writer().SetFallbackFromOwner();

  if (!job.FirstFile()) {
    // A project with files whose first writer cannot be opened would write nothing and say nothing.
    if (job.NumFiles() > 0) ReportUnopenedWriter(app.get(), job, outputFolder);
    return false;
  }
  bool ok = true;
  char outputPath[T_WriteJob::kPathBuffer] = {};
  for (;;) {
    if (!job.MakeOutputDir(outputFolder, true)) {
      ok = false;
      break;
    }
    job.SetOutputPath(outputFolder);
    if (!job.GetOutputPath(outputFolder, outputPath, int32_t(sizeof outputPath))) outputPath[0] = '\0';
    loop.Step(outputPath);
    if (!job.files().IsPublishedIn(job.writer().Language())) {
      ++notPublished;
    } else if (!allFiles && Unchanged(job.PageTime(), outputPath)) {
      ++unchanged;
    } else if (dryRun || job.WriteCurrent()) {
      ++written;
    } else {
      // The page kept its previous file (or none): it was not written.
      ++failed;
      ok = false;
    }
    if (!ok) {
      ShowErrorMessage(app.get(), "%s:\n\n%#s", T_Writer::ErrorText(job.writer().LastError()), outputPath);
      break;
    }
    if (loop.window()->Wait()) {
      Trace_Warn(kTrace, "User break\n");
      ok = false;
      break;
    }
    const bool last = job.IsLast();
    if (!job.NextFile()) {
      // The end of the list, or a file whose writer cannot be opened, which must not be skipped.
      if (!last) {
        ReportUnopenedWriter(app.get(), job, outputFolder);
        ok = false;
      }
      break;
    }
  }

  // The page writer puts each page in place without waiting on the disk; the written site reaches
  // the disk here, once, also when the job stopped half-way.
  if (!dryRun && written > 0 && SafeWrite_SyncFolder(outputFolder) != 0) {
    Trace_Error(kTrace, "Cannot sync %#s: %s\n", outputFolder, Errno_LastText());
    if (ok) ShowErrorMessage(app.get(), "%s:\n\n%#s", Errno_LastText(), outputFolder);
    ok = false;
  }

  if (result != nullptr) {
    result->Assign("");
    if (dryRun) result->AppendChars("Der Vorgang wurde simuliert.\nEs wurden keine Daten geschrieben.\n\n");
    result->Printf(VEXA_TEXT("%d Dateien geschrieben\n%d Dateien anhand Publizier-Status ignoriert\n%d Dateien sind "
                             "unverändert und wurden ignoriert\n"),
                   written, notPublished, unchanged);
    if (failed > 0) result->Printf("%d Dateien konnten nicht geschrieben werden\n", failed);
  }
  return ok;
}
