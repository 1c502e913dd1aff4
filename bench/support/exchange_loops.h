// exchange_loops.h — one export and one import of a project's texts, run the way the export and
// import drivers run them, for the benchmarks that measure them.
#ifndef BENCH_SUPPORT_EXCHANGE_LOOPS_H
#define BENCH_SUPPORT_EXCHANGE_LOOPS_H

#include <string>

#include "app/application.h"

namespace bench_project {

/// Exports the English texts of every file of the current project into the file at `path` (the
/// system's path form) through the first export module, with the module, stream and file list
/// set up as the export driver sets them up; false when a part is missing, the export fails or
/// the file cannot be committed.
bool ExportOnce(T_Application* app, const std::string& path);

/// Imports the file at `path` into the English texts through the first import module, as the
/// import driver runs it; false when a part is missing, the module does not recognise the file or
/// the import fails.
bool ImportOnce(T_Application* app, const std::string& path);

}  // namespace bench_project

#endif  // BENCH_SUPPORT_EXCHANGE_LOOPS_H
