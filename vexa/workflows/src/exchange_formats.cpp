// exchange_formats.cpp — the exchange-format table and the application object's operations over
// it: text streams on files, the modules of each format, their keys, names and images.
//
// One import format and five export variants of the one ASCII exchange format. The variants
// differ in their writer's mode (0: commands between '$', comments between '#'; 1: commands as
// digit pairs, no comments), marker flag (off: nothing but the texts) and charset: the general
// variants "ascii" and "plainascii" write UTF-8 with a byte-order mark, the variants made for a
// translation program the Windows-1252 those programs read ("langenscheidtascii" as "ascii"
// otherwise, "personaltranslator" and "systranascii" alike).
#include <cstdint>

#include "app/application.h"
#include "app/ui_resources.h"
#include "workflows/exchange_export.h"
#include "workflows/exchange_import.h"
#include "workflows/exchange_stream.h"

namespace {

struct FormatEntry {
  const char* key;
  const char* name;
  int32_t mode;
  bool markers;
  ExchangeCharset charset;
  int32_t image;
};

// The import module recognises the variant and the charset itself; its row's mode, flag and
// charset are not read.
constexpr FormatEntry kImportTable[] = {
    {"ascii", "Ascii", 0, true, ExchangeCharset::kUtf8, 37},
};

constexpr FormatEntry kExportTable[] = {
    {"ascii", "Ascii", 0, true, ExchangeCharset::kUtf8, 37},
    {"plainascii", "Plain-Ascii (ohne Steuerzeichen)", 0, false, ExchangeCharset::kUtf8, 38},
    {"langenscheidtascii", "Langenscheidt T1", 0, true, ExchangeCharset::kWindows1252, 57},
    {"personaltranslator", "Personal Translator", 1, true, ExchangeCharset::kWindows1252, 58},
    {"systranascii", "Systran", 1, true, ExchangeCharset::kWindows1252, 74},
};

constexpr int32_t kImportCount = int32_t(sizeof kImportTable / sizeof kImportTable[0]);
constexpr int32_t kExportCount = int32_t(sizeof kExportTable / sizeof kExportTable[0]);

/// The library's state: the tables the application object serves, null until RegisterTextFormats
/// fills them (once, at the program's start).
struct FormatTables {
  const FormatEntry* imports = nullptr;
  const FormatEntry* exports = nullptr;
};
constinit FormatTables g_formats;

const FormatEntry* ImportEntry(int32_t index) {
  return g_formats.imports != nullptr && index >= 0 && index < kImportCount ? &g_formats.imports[index] : nullptr;
}
const FormatEntry* ExportEntry(int32_t index) {
  return g_formats.exports != nullptr && index >= 0 && index < kExportCount ? &g_formats.exports[index] : nullptr;
}

}  // namespace

void RegisterTextFormats() {
  g_formats.imports = kImportTable;
  g_formats.exports = kExportTable;
}

Owned<T_TextStream> T_Application::OpenReadStream(const char* path) { return T_FileTextStream::OpenRead(this, path); }

Owned<T_TextStream> T_Application::OpenWriteStream(const char* path) { return T_FileTextStream::OpenWrite(this, path); }

int32_t T_Application::NumImportFormats() { return g_formats.imports != nullptr ? kImportCount : 0; }

int32_t T_Application::NumExportFormats() { return g_formats.exports != nullptr ? kExportCount : 0; }

Owned<ImportModule> T_Application::MakeImportModule(int32_t index) {
  if (ImportEntry(index) == nullptr) return Owned<ImportModule>();
  return T_TextImport::Create(this);
}

Owned<ExportModule> T_Application::MakeExportModule(int32_t index) {
  const FormatEntry* entry = ExportEntry(index);
  if (entry == nullptr) return Owned<ExportModule>();
  return T_TextExport::Create(this, entry->mode, entry->markers, entry->charset);
}

const char* T_Application::ImportFormatName(int32_t index) {
  const FormatEntry* entry = ImportEntry(index);
  return entry != nullptr ? entry->name : nullptr;
}

const char* T_Application::ExportFormatName(int32_t index) {
  const FormatEntry* entry = ExportEntry(index);
  return entry != nullptr ? entry->name : nullptr;
}

const char* T_Application::ImportFormatKey(int32_t index) {
  const FormatEntry* entry = ImportEntry(index);
  return entry != nullptr ? entry->key : nullptr;
}

const char* T_Application::ExportFormatKey(int32_t index) {
  const FormatEntry* entry = ExportEntry(index);
  return entry != nullptr ? entry->key : nullptr;
}

const IDC_ImageRef* T_Application::ImportFormatImage(int32_t index) {
  const FormatEntry* entry = ImportEntry(index);
  return GetUiResources()->Small(entry != nullptr ? entry->image : kImageUnknown);
}

const IDC_ImageRef* T_Application::ExportFormatImage(int32_t index) {
  const FormatEntry* entry = ExportEntry(index);
  return GetUiResources()->Small(entry != nullptr ? entry->image : kImageUnknown);
}
