// write_files.h — WriteFiles, the driver that writes the project's site in one language.
#ifndef VEXA_WORKFLOWS_WRITE_FILES_H
#define VEXA_WORKFLOWS_WRITE_FILES_H

#include "base/pstring.h"

class T_View;

/// Writes the project's pages into the output folder in the language, each text part the language
/// lacks taken from the original language; before that, unless it is a dry run, the original files
/// are copied as the copy options say (except the project's pages). The options are words:
/// "all_files" writes files whose output is as new as everything they are made of too (else
/// only changed pages are written, see T_WriteJob::PageTime), "drymode" writes nothing (the
/// output folders are made). The report of the counts (written, not published, unchanged, and a
/// line for the pages that failed, only when one did) goes into result once the walk started.
/// True when the walk ended without a stop and no file was left out.
bool WriteFiles(PString* result, T_View* ownerView, const char* outputFolder, const char* language,
                const char* copyOptions, const char* options);

#endif  // VEXA_WORKFLOWS_WRITE_FILES_H
