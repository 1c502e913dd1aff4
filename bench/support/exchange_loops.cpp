// exchange_loops.cpp — the export and the import loops of the exchange benchmarks.
#include "support/exchange_loops.h"

#include "app/project_client.h"
#include "base/owned.h"
#include "workflows/exchange_drivers.h"

namespace bench_project {

// Runs one whole export or import of the English texts: each function makes the module and its
// stream, sets the options and hands over to the same driver function the program's workflows use,
// without a window.
bool ExportOnce(T_Application* app, const std::string& path) {
  Owned<ExportModule> module = app->MakeExportModule(0);
  Owned<T_TextStream> stream = app->OpenWriteStream(path.c_str());
  if (!module || !stream) return false;
  // Kept before the stream is handed over, so that Commit does not rely on `stream` still holding
  // it. Commit runs only after an export that returned 1.
  T_TextStream* output = stream.get();
  module->SetStream(stream);
  module->SetLanguage("english");
  module->SetOptions("dobfilter_off ");
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  return ExportAllFiles(app, nullptr, module.get(), &files) == 1 && output->Commit();
}

bool ImportOnce(T_Application* app, const std::string& path) {
  Owned<ImportModule> module = app->MakeImportModule(0);
  Owned<T_TextStream> stream = app->OpenReadStream(path.c_str());
  if (!module || !stream) return false;
  module->SetStream(stream);
  module->SetOption(true);
  module->SetLanguage("english");
  return module->Recognise() && RunImportModule(app, nullptr, path.c_str(), 0, module.get());
}

}  // namespace bench_project
