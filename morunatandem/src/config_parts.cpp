// config_parts.cpp — configuration part files and the automatic configuration.
//
// Between runs the configuration roots live in part files, one tree file per root, named by the
// application type and kept in the current folder. At start the host asks for AutoConfigure: the
// part files are loaded, or, when one of them is missing or damaged or the marker file
// ".configure." asks for it, the whole configuration is rebuilt by the automatic setup library,
// which asks every plug-in library of the installation folder for its entries, and saved again.
#include "tandem_config.h"

#include <cstdint>

#include "autosetup.h"
#include "base/file.h"
#include "trace/trace.h"
#include "common/holders.h"
#include "common/shared_library.h"
#include "morunatandem.h"

namespace {

// One configuration root that is kept in a part file. A null file name: the root has no part
// file for that application type and is neither loaded, saved nor cleared.
struct PartFile {
  TandemRoot root;
  const char* tag;        // the tree file's type tag; a file with another tag is refused
  const char* generic;    // application type 0
  const char* program;    // application type 1
  bool counts;            // decides the load result; otherwise loaded only when the file exists
};

// The order of the rows is the order of every operation on the part files.
constexpr PartFile kPartFiles[] = {
    {ROOT_FONTS, "fonts", "font.dat", nullptr, true},
    {ROOT_ENGINES, "engines", "engines.dat", "vexa-engines.dat", true},
    {ROOT_PLUGINS, "plugins", "plugins.dat", "vexa-plugins.dat", true},
    {ROOT_PATH, "pathes", "pathes.dat", "vexa-pathes.dat", false},
    {ROOT_SCHEME, "schemes", "scheme.dat", nullptr, false},
    {ROOT_DATATYPES, "datatype", "datatype.dat", "vexa-datatype.dat", true},
    {ROOT_SUFFIXES, "suffix", "suffix.dat", "vexa-suffix.dat", true},
};

// Only its existence matters; its content is never read.
constexpr char kMarkerFile[] = ".configure.";

// The automatic setup library, found in the installation folder by its bare name.
constexpr char kSetupLibrary[] = "autosetupexp.so";
constexpr char kEnginesExport[] = "MorunaConf_Engines_s";
constexpr char kFontsExport[] = "MorunaConf_Fonts_v";

// The part file of a row for an application type; null when there is none.
const char* PartFileName(const PartFile& row, int32_t applicationType) {
  if (applicationType == 0) return row.generic;
  if (applicationType == 1) return row.program;
  return nullptr;
}

// The scan pattern handed to the setup library: the generic configuration takes every file, the
// program's own only the plug-in libraries (names ending in "dbexp.so" are database drivers, not
// plug-ins). Null for an application type that has no configuration.
const char* ScanPattern(int32_t applicationType) {
  if (applicationType == 0) return "";
  if (applicationType == 1) return "*[!d][!b]exp.so";
  return nullptr;
}

}  // namespace

int32_t T_TandemConfig::LoadParts() {
  int32_t result = 1;
  for (const PartFile& row : kPartFiles) {
    const char* fileName = PartFileName(row, applicationType_);
    if (fileName == nullptr) continue;
    if (row.counts) {
      // Every load runs, also after a failure, so that what can be had is there.
      if (Moruna_Load_tpsss(nullptr, roots_[row.root], nullptr, fileName, row.tag) == 0) result = 0;
    } else if (File_Exists(fileName)) {
      // A missing or unreadable optional part is no reason to rebuild.
      (void)Moruna_Load_tpsss(nullptr, roots_[row.root], nullptr, fileName, row.tag);
    }
  }
  Moruna_MakeString_tpss(nullptr, roots_[ROOT_ENV], "language", "deutsch");
  return result;
}

int32_t T_TandemConfig::SaveParts() {
  for (const PartFile& row : kPartFiles) {
    const char* fileName = PartFileName(row, applicationType_);
    if (fileName == nullptr) continue;
    if (Moruna_Save_tpsss(nullptr, roots_[row.root], nullptr, fileName, row.tag) != 0) continue;
    // An empty or missing root writes no file. A part file of an earlier configuration must not
    // outlive it: the next start would load entries that the rebuild no longer made. Without the
    // file that start rebuilds instead. A failed write keeps the old file, as saving promises.
    if (Moruna_IsExists_tps(nullptr, roots_[row.root], nullptr) == 0 ||
        Moruna_GetMembers_tps(nullptr, roots_[row.root], nullptr) == 0) {
      (void)File_Delete(fileName);
    }
  }
  return 1;
}

int32_t T_TandemConfig::ClearParts() {
  for (const PartFile& row : kPartFiles) {
    if (PartFileName(row, applicationType_) == nullptr) continue;
    // A root that is not there is as cleared as it gets.
    (void)Moruna_Remove_tpsi(nullptr, roots_[row.root], nullptr, 1);
  }
  return 1;
}

int32_t T_TandemConfig::Configure() {
  Trace_Info(TANDEM_TRACE_ID, "Start configure %#s ", kSetupLibrary);

  // The holder unloads the setup library on every way out: its entries are made by then, and
  // nothing of it may stay in the process.
  ObjectHolder<T_SharedLibrary> library(T_SharedLibrary::Make(alloc_));
  MorunaConfEnginesFn engines = nullptr;
  MorunaConfFontsFn fonts = nullptr;
  if (library->Open(SharedLibraryOpenRequest{0, kSetupLibrary})) {
    engines = reinterpret_cast<MorunaConfEnginesFn>(library->GetSymbol(kEnginesExport));
    fonts = reinterpret_cast<MorunaConfFontsFn>(library->GetSymbol(kFontsExport));
  }
  // The font export is only required to be there: a host that wants its fonts registered calls
  // it itself.
  if (engines == nullptr || fonts == nullptr) {
    Trace_Error(TANDEM_TRACE_ID, "Cannot open library %#s\n", kSetupLibrary);
    return 0;
  }

  const char* pattern = ScanPattern(applicationType_);
  if (pattern == nullptr) return 0;
  // Without a trace ID both messages continue the "Start configure" line.
  Trace_Info(nullptr, "Pattern %#s ", pattern);
  Trace_Info(nullptr, "\n");

  if (engines(pattern) == 0) return 0;
  Trace_Printf(TANDEM_TRACE_ID, "Configure finished\n");
  return 1;
}

int32_t T_TandemConfig::AutoConfigure() {
  if (!File_Exists(kMarkerFile) && LoadParts() == 1) return 1;
  // Whatever was loaded goes first, so that no mix of old and new entries remains.
  ClearParts();
  if (Configure() == 0) return 0;  // the marker stays: the next start tries again
  SaveParts();
  // The marker may not exist (the rebuild came from a failed load); either way it is done with.
  (void)File_Delete(kMarkerFile);
  return 1;
}

// --- exports ----------------------------------------------------------------------------------
// Every export catches any failure inside and answers 0; the registry keeps no last-error number.

extern "C" TANDEM_API int32_t Moruna_LoadParts(void) {
  return TandemExport(0, [](T_TandemConfig& config) { return config.LoadParts(); });
}

extern "C" TANDEM_API int32_t Moruna_SaveParts(void) {
  return TandemExport(0, [](T_TandemConfig& config) { return config.SaveParts(); });
}

extern "C" TANDEM_API int32_t Moruna_Configure(void) {
  return TandemExport(0, [](T_TandemConfig& config) { return config.Configure(); });
}

extern "C" TANDEM_API int32_t Moruna_AutoConfigure(void) {
  return TandemExport(0, [](T_TandemConfig& config) { return config.AutoConfigure(); });
}
