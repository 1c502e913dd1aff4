// entry_builders.cpp — the builders of registration entries of kinds 1 to 5.
//
// Each builder asks the plug-in for the fields its kind needs, in a fixed order, with buffers of
// fixed sizes, and makes the nodes that the registry later reads: plug-in and engine entries,
// scheme values and data-type groups. A missing field or a node that cannot be made is written
// to the protocol and ends the walk of that library (the builder gives 0); the make operations
// never replace an existing member, so where an entry repeats a name the first one stays.
#include "entry_builders.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "base/fmt.h"
#include "base/scan.h"
#include "trace/trace.h"
#include "common/holders.h"
#include "morunatandem.h"

namespace {

// Field buffers, terminator included.
constexpr int32_t kShortField = 64;
constexpr int32_t kLongField = 256;
constexpr int32_t kValueField = 128;
// "<category>.<name>" and "<category>/<name>": two short fields and one separator.
constexpr size_t kJoinedField = 128;

void ErrorStructure(const EntryContext& e) {
  Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error in create moruna-structure\n", e.path, e.index);
}

// Kinds 1 to 3 share the first two questions. A missing category is reported only for the first
// entry of a table: further down it is how such tables end.
bool QueryCategoryAndName(const EntryContext& e, char* category, char* name) {
  if (!Entry_QueryText(e, MCFCMD_Category, category, kShortField)) {
    if (e.index == 0) {
      Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Category\n", e.path, e.index);
    }
    return false;
  }
  if (!Entry_QueryText(e, MCFCMD_Name, name, kShortField)) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Name\n", e.path, e.index);
    return false;
  }
  return true;
}

// plugins/<category>.<name> and the engine entry that points at it. False when a root or the
// plug-in directory cannot be had; the single members are made where they are still missing.
bool MakePluginNodes(const char* category, const char* name, const char* type, const char* libraryPath) {
  IteratorHolder plugins(Moruna_AllocPluginsIterator_ps(nullptr, nullptr));
  IteratorHolder engines(Moruna_AllocEnginesIterator_ps(nullptr, nullptr));
  PathHolder pluginsPath(Moruna_AllocPath_ps(nullptr, "/plugins"));
  if (plugins.get() == nullptr || engines.get() == nullptr || pluginsPath.get() == nullptr) return false;

  char joined[kJoinedField];
  Str_NPrintf(joined, sizeof(joined), "%s.%s", category, name);
  IteratorHolder dir(Moruna_AllocMakeDir_tpsi(nullptr, pluginsPath.get(), joined, 0));
  if (dir.get() == nullptr) return false;
  Moruna_MakeTypeString_tpsys(dir.get(), nullptr, "category", nullptr, category);
  Moruna_MakeTypeString_tpsys(dir.get(), nullptr, "type", nullptr, type);
  Moruna_MakeString_tpss(dir.get(), nullptr, "path", libraryPath);

  char engine[kJoinedField];
  Str_NPrintf(engine, sizeof(engine), "%s/%s", category, name);
  Moruna_MakeDirTree_tps(engines.get(), nullptr, category);
  Moruna_MakeTypeString_tpsys(engines.get(), nullptr, engine, nullptr, joined);
  return true;
}

// The member kinds a scheme keeps as type names rather than as nodes of their own kind.
bool IsTypeStringMember(std::string_view kind, std::string_view name) {
  return kind == "type" || (kind == "string" && (name == "engine" || name == "type"));
}

// scheme/<path>/<name>. False when a node cannot be had or made, or the value cannot be written;
// a type string that cannot be made is reported but counts as made.
bool MakeSchemeValue(const char* path, const char* name, const char* kind, const char* value) {
  IteratorHolder scheme(Moruna_AllocSchemeIterator_ps(nullptr, nullptr));
  if (scheme.get() == nullptr) return false;
  if (Moruna_MakeDirTree_tps(scheme.get(), nullptr, path) == 0) return false;
  IteratorHolder dir(Moruna_AllocIterator_tps(scheme.get(), nullptr, path));
  if (dir.get() == nullptr) return false;

  if (IsTypeStringMember(kind, name)) {
    if (value[0] == '\0') Trace_Warn(AUTOCONF_TRACE_ID, "Create empty type-string at %#s\n", name);
    if (Moruna_MakeTypeString_tpsys(dir.get(), nullptr, name, nullptr, value) == 0) {
      Trace_Error(AUTOCONF_TRACE_ID, "Cannot create %#s-type at %#s\n", kind, name);
    }
    return true;
  }

  TypeHolder type(Moruna_AllocType_si(kind));
  if (type.get() == nullptr) return false;
  if (Moruna_Make_tpsy(dir.get(), nullptr, name, type.get()) == 0) {
    Trace_Error(AUTOCONF_TRACE_ID, "Cannot create %#s-type at %#s\n", kind, name);
    return false;
  }
  if (value[0] != '\0' && Moruna_WriteString_tpssi(dir.get(), nullptr, name, value, -1) == 0) return false;
  return true;
}

// The value of a data type's "method" or "resource" entry: directories <group>/<path>, and in the
// last one the member <valueKind>. An "object" is a type name, a "win.id" (resources only) an
// integer read with automatic base, anything else a string.
void MakeDataTypeLeaf(MorunaIterator* group, const char* path, const char* valueKind, const char* value,
                      bool numericId) {
  if (Moruna_MakeDirTree_tps(group, nullptr, path) == 0) return;
  IteratorHolder leaf(Moruna_AllocIterator_tps(group, nullptr, path));
  if (leaf.get() == nullptr) return;
  const std::string_view kind(valueKind);
  if (kind == "object") {
    Moruna_MakeTypeString_tpsys(leaf.get(), nullptr, valueKind, nullptr, value);
  } else if (numericId && kind == "win.id") {
    Moruna_Make32Bit_tpsi(leaf.get(), nullptr, valueKind, Str_ToInt(value));
  } else {
    Moruna_MakeString_tpss(leaf.get(), nullptr, valueKind, value);
  }
}

// One more suffix of the group: appended to the group's anonymous "suffix" list, and the link
// suffixes/<suffix> back to the group.
void MakeDataTypeSuffix(MorunaIterator* group, const char* groupName, const char* suffix) {
  IteratorHolder list(Moruna_AllocMakeAnonymous_tpsi(group, nullptr, "suffix", 0));
  if (list.get() != nullptr) Moruna_MakeTypeString_tpsys(list.get(), nullptr, ".", nullptr, suffix);
  // An empty suffix names no member: there is nothing to link.
  if (suffix[0] == '\0') return;
  PathHolder suffixes(Moruna_AllocPath_ps(nullptr, "/suffixes"));
  PathHolder datatypes(Moruna_AllocPath_ps(nullptr, "/datatypes"));
  if (suffixes.get() == nullptr || datatypes.get() == nullptr) return;
  Moruna_MakeDirTree_tps(nullptr, nullptr, "suffixes");
  // The target is stored from the root, so the link survives a part file being loaded elsewhere.
  Moruna_MakeLink_tpstpsi(nullptr, suffixes.get(), suffix, nullptr, datatypes.get(), groupName, 1);
}

}  // namespace

bool Entry_QueryText(const EntryContext& entry, MCFCMD_Query query, char* buffer, int32_t size) {
  assert(size > 0 && "a query needs room for the terminator");
  buffer[0] = '\0';
  MCFCMD cmd{};
  cmd.query = query;
  cmd.index = entry.index;
  cmd.buffer.text = buffer;
  cmd.size = size;
  if (entry.autoconfig(&cmd) != 0) {
    buffer[0] = '\0';
    return false;
  }
  // The plug-in's table is outside data: never trust it to have terminated within the size.
  buffer[size - 1] = '\0';
  return true;
}

bool Entry_QueryKind(const EntryContext& entry, int32_t* kind) {
  MCFCMD cmd{};
  cmd.query = MCFCMD_CType;
  cmd.index = entry.index;
  cmd.buffer.value = 0;
  cmd.size = 0;
  if (entry.autoconfig(&cmd) != 0) return false;
  *kind = static_cast<int32_t>(cmd.buffer.value);
  return true;
}

int32_t Entry_BuildPlugin(const EntryContext& e) {
  char category[kShortField];
  char name[kShortField];
  char type[kShortField];
  char libraryPath[kLongField];
  if (!QueryCategoryAndName(e, category, name)) return 0;
  if (!Entry_QueryText(e, MCFCMD_Type, type, kShortField)) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Type\n", e.path, e.index);
    return 0;
  }
  if (!Entry_QueryText(e, MCFCMD_Path, libraryPath, kLongField)) {
    // The bare file name, not the full path: the registry finds it in the installation folder
    // wherever that has been moved to.
    Str_NPrintf(libraryPath, sizeof(libraryPath), "%s", e.fileName);
    Trace_Warn(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Path\n use library-path -> %#s\n",
               e.path, e.index, libraryPath);
  }
  if (!MakePluginNodes(category, name, type, libraryPath)) {
    ErrorStructure(e);
    return 0;
  }
  return 1;
}

int32_t Entry_BuildEngine(const EntryContext& e) {
  char category[kShortField];
  char name[kShortField];
  char libraryType[kShortField];
  if (!QueryCategoryAndName(e, category, name)) return 0;
  if (!Entry_QueryText(e, MCFCMD_Path, libraryType, kShortField)) {
    Trace_Warn(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Path\n", e.path, e.index);
    return 0;
  }
  IteratorHolder engines(Moruna_AllocEnginesIterator_ps(nullptr, nullptr));
  char engine[kJoinedField];
  Str_NPrintf(engine, sizeof(engine), "%s/%s", category, name);
  if (engines.get() == nullptr || Moruna_MakeDirTree_tps(engines.get(), nullptr, category) == 0 ||
      Moruna_MakeTypeString_tpsys(engines.get(), nullptr, engine, nullptr, libraryType) == 0) {
    ErrorStructure(e);
    return 0;
  }
  return 1;
}

int32_t Entry_BuildScheme(const EntryContext& e) {
  char path[kLongField];
  char name[kShortField];
  char kind[kShortField];
  char value[kValueField];
  if (!Entry_QueryText(e, MCFCMD_Path, path, kLongField)) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Path\n", e.path, e.index);
    return 0;
  }
  if (!Entry_QueryText(e, MCFCMD_Name, name, kShortField)) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Name\n", e.path, e.index);
    return 0;
  }
  if (!Entry_QueryText(e, MCFCMD_Type, kind, kShortField)) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Type\n", e.path, e.index);
    return 0;
  }
  Entry_QueryText(e, MCFCMD_Value, value, kValueField);  // not answered: the empty value
  if (!MakeSchemeValue(path, name, kind, value)) {
    ErrorStructure(e);
    return 0;
  }
  return 1;
}

int32_t Entry_BuildDataType(const EntryContext& e) {
  char group[kShortField];
  if (!Entry_QueryText(e, MCFCMD_Type, group, kShortField)) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error by MCFCMD_Type\n", e.path, e.index);
    return 0;
  }
  PathHolder datatypes(Moruna_AllocPath_ps(nullptr, "/datatypes"));
  IteratorHolder groupDir;
  if (datatypes.get() != nullptr && Moruna_MakeDirTree_tps(nullptr, datatypes.get(), group) != 0) {
    groupDir.Reset(Moruna_AllocDataTypeIterator_ps(nullptr, group));
  }
  if (groupDir.get() == nullptr) {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Cannot create DataType-Group %#s\n", e.path,
                e.index, group);
    return 0;
  }

  char description[kLongField];
  if (Entry_QueryText(e, MCFCMD_Category, description, kLongField)) {
    Moruna_MakeString_tpss(groupDir.get(), nullptr, "category", description);
  }
  char valueKind[kShortField];
  char value[kValueField];
  char path[kLongField];
  Entry_QueryText(e, MCFCMD_Name, valueKind, kShortField);  // not answered: empty
  Entry_QueryText(e, MCFCMD_Value, value, kValueField);     // not answered: empty
  if (!Entry_QueryText(e, MCFCMD_Path, path, kLongField)) return 1;  // a group-and-description entry

  const char* slash = std::strchr(path, '/');
  const std::string_view first(path, slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path));
  if (first == "method") {
    MakeDataTypeLeaf(groupDir.get(), path, valueKind, value, false);
  } else if (first == "suffix") {
    MakeDataTypeSuffix(groupDir.get(), group, value);
  } else if (first == "resource") {
    MakeDataTypeLeaf(groupDir.get(), path, valueKind, value, true);
  } else {
    Trace_Error(AUTOCONF_TRACE_ID, "Shared-Library %#s Index=%d: Error unknown Path=%#s\n", e.path, e.index, path);
    return 0;
  }
  return 1;
}
