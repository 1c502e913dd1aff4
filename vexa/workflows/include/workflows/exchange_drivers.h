// exchange_drivers.h — the import and export of texts through the exchange formats, as the import
// and export pages run them: format detection, the module driven under a progress window with the
// user's cancel, the messages, the trace lines and the result text.
//
// An export replaces its file only when every file was written: the stream writes a temporary
// file beside the target, which takes the target's place once the run answered "done"; a run
// broken off by the user, a write error, a refused head or a project without a file list leave an
// existing file as it was. After an import the project is marked modified whatever the outcome
// (the texts stored up to a break or an error stay), and the texts are spread to identical parts
// unless the options say "spec_off".
#ifndef VEXA_WORKFLOWS_EXCHANGE_DRIVERS_H
#define VEXA_WORKFLOWS_EXCHANGE_DRIVERS_H

#include <cstdint>

#include "app/exchange.h"
#include "base/pstring.h"

class T_Application;
class T_ProjectFiles;
class T_View;

/// The index of the first import format whose module recognises the file; -1 when none does.
int32_t AutoDetectImportModule(T_Application* app, const char* path);
/// Drives an import module that has its stream and language through AttachProject and ReadStep
/// under a progress window titled "<format> - Import von <path> ..."; true when it ran to its end,
/// false when the user broke off or the module failed.
bool RunImportModule(T_Application* app, T_View* ownerView, const char* path, int32_t index, ImportModule* module);
/// The whole import of a file into a language: category is an import-format key or "auto" (in
/// any case). True when the module read the file to its end; result then holds the module's counts
/// (with the problems named) and the number of texts spread by speculation, and *problems (when
/// given) the number of problems the module counted.
bool ImportFiles(PString& result, T_View* ownerView, const char* category, const char* options, const char* path,
                 const char* language, int32_t* problems = nullptr);
/// Writes every file of the list through the module, counting hidden ones without writing them:
/// 1 done (also for a list without files), 0 broken off by the user, -1 a write error or a
/// refused Begin.
int32_t ExportAllFiles(T_Application* app, T_View* ownerView, ExportModule* module, T_ProjectFiles* files);
/// The whole export of a language into a file in the export format named by category. True when
/// every file was written and the file replaced; result then holds the module's result text (also
/// after a write error).
bool ExportFiles(PString& result, T_View* ownerView, const char* category, const char* options, const char* path,
                 const char* language, const char* parameter);

#endif  // VEXA_WORKFLOWS_EXCHANGE_DRIVERS_H
