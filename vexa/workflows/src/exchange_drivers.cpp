// exchange_drivers.cpp — ImportFiles, RunImportModule, AutoDetectImportModule, ExportFiles and
// ExportAllFiles.
#include "workflows/exchange_drivers.h"

#include "app/application.h"
#include "app/progress.h"
#include "app/project_client.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/str.h"
#include "trace/trace.h"
#include "workflows/exchange_import.h"
#include "workflows/file_loop.h"
#include "workflows/speculation.h"

namespace {

// Moves project texts in and out through exchange modules picked by format index. An import finds
// its module by category or by trying the formats on the file, checks that the module recognises
// the stream, reads it step by step under a progress window, and may then run a speculation pass
// over the language. An export hands a write stream to a module, walks the project's file list
// through it and commits the stream only after a complete walk. In both directions the stream must
// be set before the module is used, and a user break ends the run with false but without an error
// message.
constexpr char kTrace[] = "main";
/// The import's steps between two refreshes of its progress window's text and bar.
constexpr uint32_t kRefreshSteps = 32;

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Answers the index of the first format whose module recognises the file, so the order of the
// formats decides when several would accept it; -1 when none does. Each attempt gets its own
// module and a newly opened stream, so what one attempt has read does not affect the next. The
// module that matched is dropped here: the caller makes another from the index.
int32_t AutoDetectImportModule(T_Application* app, const char* path) {
  const int32_t count = app->NumImportFormats();
  for (int32_t index = 0; index < count; ++index) {
    Owned<ImportModule> module = app->MakeImportModule(index);
    if (!module) continue;
    Owned<T_TextStream> stream = app->OpenReadStream(path);
    if (!stream) continue;
    module->SetStream(stream);
    if (module->Recognise()) return index;
  }
  return -1;
}

// True when the import ran to its end. ReadStep answers false both at the end of the input and on
// an error, so the loop's end alone says nothing about success; Failed() tells the two apart. When
// AttachProject answers false, no step runs.
bool RunImportModule(T_Application* app, T_View* ownerView, const char* path, int32_t index, ImportModule* module) {
  PString title;
  title.Format("%s - Import von %s ...", OrEmpty(app->ImportFormatName(index)), OrEmpty(path));
  T_Progress progress(app, ownerView, title.text(), false);
  bool successful = true;
  bool ok = module->AttachProject();
  for (uint32_t step = 0; ok; ++step) {
    // A step reads one line: the counts and the bar change little from one to the next, and
    // writing them out each time would cost the import a good part of its time.
    if (step % kRefreshSteps == 0) {
      // Reached at steps 0, 32, 64 and so on, so the window has a text before the first line is
      // read.
      progress.SetText("%s", module->ResultText());
      progress.Update(module->Progress());
    }
    // Asked before each step, not only at a refresh, so a break takes effect within one line.
    if (progress.window()->Wait()) {
      Trace_Warn(kTrace, "User break\n");
      successful = false;
      break;
    }
    ok = module->ReadStep();
  }
  if (module->Failed()) successful = false;
  return successful;
}

// result is filled only on success. problems may be null; otherwise it is zeroed first, so each
// early return leaves 0 there.
bool ImportFiles(PString& result, T_View* ownerView, const char* category, const char* options, const char* path,
                 const char* language, int32_t* problems) {
  if (problems != nullptr) *problems = 0;
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  category = OrEmpty(category);
  path = OrEmpty(path);
  language = OrEmpty(language);
  // Speculation is on by default, also with null options; only the word "spec_off" turns it off.
  const bool speculate = options == nullptr || Str_Find(options, "spec_off") == nullptr;
  Trace_Info(kTrace, "ImportFiles as %s: FileName=%#s Language=%#s\n", category, path, language);

  // Opened before the detection, which skips streams it cannot open: an unreadable file is thus
  // reported as such and not as an unknown format.
  Owned<T_TextStream> stream = app->OpenReadStream(path);
  if (!stream) {
    Trace_Error(kTrace, "Cannot read-open file %#s\n", path);
    ShowErrorMessage(app.get(), "Cannot read-open file\n%#s\n", path);
    return false;
  }
  int32_t index = -1;
  if (Str_CompareNoCase(category, "auto") == 0) {
    index = AutoDetectImportModule(app.get(), path);
    if (index < 0) {
      ShowErrorMessage(app.get(), VEXA_TEXT("Keine autom. Datei-Erkennung möglich!\n%#s"), path);
      return false;
    }
    Trace_Printf(kTrace, "auto detect import-module: %s\n", OrEmpty(app->ImportFormatName(index)));
  } else {
    index = FindImportFormat(app.get(), category);
    if (index < 0) {
      Trace_Error(kTrace, "Unknown Import-Category %#s\n", category);
      return false;
    }
  }
  Owned<ImportModule> module = app->MakeImportModule(index);
  if (!module) return false;
  module->SetStream(stream);
  module->SetOption(true);
  module->SetLanguage(language);
  // Needed after an automatic detection too, because this module is a new one that has not yet
  // seen the stream.
  if (!module->Recognise()) {
    Trace_Error(kTrace, "Module %s cannot read header or %#s:%s\n", category, path, module->ResultText());
    ShowErrorMessage(app.get(), "%s\nkann von Module %s nicht erkannt werden.\n\n%s", path,
                     OrEmpty(app->ImportFormatName(index)), module->ResultText());
    return false;
  }
  const bool ok = RunImportModule(app.get(), ownerView, path, index, module.get());
  // Set whatever the outcome, since a run that failed or was stopped may already have changed
  // texts.
  app->SetModified(true);
  if (ok) {
    // Only a T_TextImport counts problems; for other modules the caller keeps the 0.
    if (const auto* text = dynamic_cast<const T_TextImport*>(module.get()); text != nullptr && problems != nullptr) {
      *problems = text->problems();
    }
    const int32_t count = speculate ? SpeculateTexts(app.get(), ownerView, language) : 0;
    result.Format("%s\n\n%d Texte via Spekulation zugewiesen", module->ResultText(), count);
    Trace_Printf(kTrace, "Done: %s\n", result.text());
    return true;
  }
  if (module->Failed()) {
    Trace_Error(kTrace, "Module %s cannot read %#s:%s\n", category, path, module->ResultText());
    ShowErrorMessage(app.get(), "%s\nkann von Module %s nicht korrekt gelesen werden.\n\n%s", path,
                     OrEmpty(app->ImportFormatName(index)), module->ResultText());
  }
  return false;
}

// Answers 1 when the walk finished or there was no file to walk, 0 after a user break and -1 on a
// write error. ExportFiles relies on the sign to decide whether to commit.
int32_t ExportAllFiles(T_Application* app, T_View* ownerView, ExportModule* module, T_ProjectFiles* files) {
  if (files == nullptr || !files->IsOpen() || !files->Begin()) return 1;
  T_FileLoop loop(app, ownerView, files, "Export ...", "Schreiben von");
  // A head that cannot be written (or no project to write) is a write error: reporting it as done
  // would put a file without texts in the place of the previous one.
  if (!module->Begin()) {
    Trace_Error(kTrace, "Write Error\n");
    return -1;
  }
  int32_t result = 1;
  int32_t index = 0;
  bool more = true;
  while (more) {
    loop.SetCount(loop.count() + 1);
    loop.ShowProgress(nullptr);
    // A hidden file is not written but still advances index, which must stay the file's position
    // in the list: with files 0, 1, 2 and 1 hidden, the module selects 0 and 2.
    if (!files->IsHiddenIn(nullptr)) {
      module->SelectFile(index);
      if (!module->WriteFile()) {
        Trace_Error(kTrace, "Write Error\n");
        result = -1;
        break;
      }
      if (loop.window()->Wait()) {
        Trace_Warn(kTrace, "User break\n");
        result = 0;
        break;
      }
    }
    more = files->Next();
    ++index;
  }
  // Also runs after a write error or a break, but not when the module's Begin failed.
  module->End();
  return result;
}

bool ExportFiles(PString& result, T_View* ownerView, const char* category, const char* options, const char* path,
                 const char* language, const char* parameter) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  category = OrEmpty(category);
  path = OrEmpty(path);
  language = OrEmpty(language);
  const int32_t index = FindExportFormat(app.get(), category);
  Trace_Info(kTrace, "ExportFiles as %s: FileName=%#s Language=%#s\n", category, path, language);
  if (!app->ConfirmOverwrite(path)) {
    Trace_Warn(kTrace, "Dont overwrite the file: User break\n");
    return false;
  }
  if (index < 0) {
    Trace_Error(kTrace, "Unknown Export-Category %#s\n", category);
    return false;
  }
  Owned<ExportModule> module = app->MakeExportModule(index);
  if (!module) {
    Trace_Error(kTrace, "Cannot open Export-Category %#s\n", category);
    return false;
  }
  Owned<T_TextStream> stream = app->OpenWriteStream(path);
  if (!stream) {
    Trace_Error(kTrace, "Cannot open file %#s\n", path);
    ShowErrorMessage(app.get(), VEXA_TEXT("%#s\nkann zum Schreiben nicht geöffnet werden"), path);
    return false;
  }
  T_ProjectFiles files;
  files.Open(app.get(), T_ProjectFiles::kRead);
  // Without a file list the stream goes unused: its temporary file is removed with it.
  if (!files.IsOpen()) return false;
  // The module owns the stream from here on; the pointer stays valid while the module lives.
  T_TextStream* output = stream.get();
  module->SetStream(stream);
  module->SetLanguage(language);
  module->SetParameter(OrEmpty(parameter));
  module->SetOptions(OrEmpty(options));
  int32_t r = ExportAllFiles(app.get(), ownerView, module.get(), &files);
  // Only a complete run replaces the file; a replace that fails is a write error.
  if (r > 0 && !output->Commit()) r = -1;
  // Taken in every case, so unlike an import, a failed or stopped export also hands its text to
  // the caller.
  result = module->ResultText();
  if (r < 0) {
    Trace_Error(kTrace, "Module %s cannot write %#s:%s\n", category, path, result.text());
    ShowErrorMessage(app.get(), "%s\nkann von Module %s nicht korrekt beschrieben werden.\n\n%s", path,
                     OrEmpty(app->ExportFormatName(index)), OrEmpty(result.text()));
  } else if (r > 0) {
    Trace_Printf(kTrace, "Done: %s\n", result.text());
  }
  return r > 0;
}
