// asselect.cpp — a test plug-in whose `autoconfig` answers from one of several tables, chosen by
// the test through AsSelect_Use: missing fields of every kind, an unknown kind, an unknown data
// path, scheme values, an empty table. The test keeps the library loaded while it scans, so the
// choice holds for the scan's own load of the same file.
#include <cstdint>

#include "common/plugin_abi.h"

namespace {

struct Table {
  const AutoConfigEntry* rows;
  int32_t count;
};

template <size_t N>
constexpr Table Of(const AutoConfigEntry (&rows)[N]) {
  return Table{rows, static_cast<int32_t>(N)};
}

const AutoConfigEntry kPluginNoCategory[] = {{2, nullptr, "x", "y", nullptr, nullptr}};
const AutoConfigEntry kPluginNoCategoryLater[] = {
    {2, "object", "first.ok", "ok", nullptr, nullptr},
    {2, nullptr, "x", "y", nullptr, nullptr},
    {2, "object", "never", "n", nullptr, nullptr},
};
const AutoConfigEntry kPluginNoName[] = {{2, "object", nullptr, "y", nullptr, nullptr}};
const AutoConfigEntry kPluginNoType[] = {{2, "object", "x", nullptr, nullptr, nullptr}};
const AutoConfigEntry kPluginWithPath[] = {{2, "object", "given.path", "given", "\\opt\\given\\givenexp.so", nullptr}};
const AutoConfigEntry kEngineNoPath[] = {
    {1, "html.store", "texter", nullptr, nullptr, nullptr},
    {1, "html.store", "never", nullptr, "object.never", nullptr},
};
const AutoConfigEntry kEngines[] = {
    {1, "html.store", "texter", nullptr, "object.texter.html", nullptr},
    {3, "store", "lister", nullptr, "object.lister", nullptr},
    {3, "store", "lister", nullptr, "object.again", nullptr},
    {1, "store", "never", nullptr, "object.never", nullptr},
};
const AutoConfigEntry kSchemeNoPath[] = {{4, nullptr, "n", "string", nullptr, "v"}};
const AutoConfigEntry kSchemeNoName[] = {{4, nullptr, nullptr, "string", "p", "v"}};
const AutoConfigEntry kSchemeNoType[] = {{4, nullptr, "n", nullptr, "p", "v"}};
const AutoConfigEntry kScheme[] = {
    {4, nullptr, "engine", "string", "site", "object.project"},
    {4, nullptr, "title", "string", "site/meta", "Home"},
    {4, nullptr, "count", "int", "site/meta", "0x10"},
    {4, nullptr, "note", "string", "site/meta", nullptr},
    {4, nullptr, "kind", "type", "site", nullptr},
    {4, nullptr, "engine", "string", "site", "object.other"},
    {4, nullptr, "bad", "object.nosuch", "site", "x"},
    {4, nullptr, "never", "string", "site", "x"},
};
const AutoConfigEntry kDataNoGroup[] = {{5, "d", "object", nullptr, "method/read", "v"}};
const AutoConfigEntry kDataUnknownPath[] = {
    {5, "Test Data", "object", "asgroup", "method/read", "object.as.group"},
    {5, nullptr, "object", "asgroup", "bogus/x", "v"},
    {2, "object", "never", "n", nullptr, nullptr},
};
const AutoConfigEntry kUnknownKind[] = {
    {2, "object", "unk.first", "unk", "unkexp.so", nullptr},
    {7, "object", "unk.second", "unk", "unkexp.so", nullptr},
    {2, "object", "unk.never", "unk", "unkexp.so", nullptr},
};

// Indexed by the number the test passes; keep in step with the test's rows.
const Table kTables[] = {
    Table{nullptr, 0},  // 0: an empty table
    Of(kPluginNoCategory), Of(kPluginNoCategoryLater), Of(kPluginNoName), Of(kPluginNoType),
    Of(kPluginWithPath), Of(kEngineNoPath), Of(kEngines), Of(kSchemeNoPath), Of(kSchemeNoName),
    Of(kSchemeNoType), Of(kScheme), Of(kDataNoGroup), Of(kDataUnknownPath), Of(kUnknownKind),
};
constexpr int32_t kTableCount = static_cast<int32_t>(sizeof(kTables) / sizeof(kTables[0]));

int32_t g_table = 0;

}  // namespace

/// Chooses the table; an unknown number chooses the empty one.
PLUGIN_API void AsSelect_Use(int32_t table) { g_table = table >= 0 && table < kTableCount ? table : 0; }

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) {
  const Table& t = kTables[g_table];
  return AutoConfig_Answer(t.rows, t.count, cmd);
}
