// entry_builders.h — turning one registration entry of a plug-in into configuration nodes.
//
// The scan walks a plug-in's `autoconfig` table index by index; for each entry it learns the kind
// and hands the entry to the builder of that kind, which asks the fields the kind needs and makes
// the nodes under the configuration roots (plugins, engines, scheme, datatypes, suffixes). A
// builder that gives 0 ends the walk of that library; every other library is scanned on.
#ifndef AUTOSETUP_SRC_ENTRY_BUILDERS_H
#define AUTOSETUP_SRC_ENTRY_BUILDERS_H

#include <cstdint>

#include "base/owned.h"
#include "common/plugin_abi.h"
#include "moruna.h"

/// The trace ID of every protocol line of the automatic setup.
inline constexpr char AUTOCONF_TRACE_ID[] = "autoconf";

/// Holds a path object; destruction calls Moruna_Free_p once (null: nothing).
using PathHolder = HandleHolder<MorunaPath, &Moruna_Free_p>;

/// One entry of one library as the builders see it.
struct EntryContext {
  AutoConfigFn autoconfig;  ///< the library's `autoconfig` export
  const char* path;         ///< full path of the library file, as the protocol shows it
  const char* fileName;     ///< the file's bare name, stored when the plug-in names no path
  int32_t index;            ///< the entry's index in the library's table
};

/// Asks a string query of the entry into buffer (size bytes, terminator included). True when the
/// plug-in answered; the buffer is then terminated at size - 1 whatever the plug-in wrote. False
/// leaves the empty text.
bool Entry_QueryText(const EntryContext& entry, MCFCMD_Query query, char* buffer, int32_t size);

/// Asks the entry's kind. False when the plug-in does not answer (the end of its table).
bool Entry_QueryKind(const EntryContext& entry, int32_t* kind);

/// Kind 2: plugins/<category>.<name> {category, type, path} and engines/<category>/<name>. 0 when
/// a field is missing or the plug-in directory cannot be made, with the protocol line.
int32_t Entry_BuildPlugin(const EntryContext& entry);
/// Kinds 1 and 3: engines/<category>/<name> holding the library type. 0 on a missing field or a
/// node that cannot be made.
int32_t Entry_BuildEngine(const EntryContext& entry);
/// Kind 4: a member of scheme/<path>. 0 on a missing field or a node that cannot be made.
int32_t Entry_BuildScheme(const EntryContext& entry);
/// Kind 5: datatypes/<group> with its description, method, suffix or icon resource. 0 when the
/// group is missing or cannot be made, or the path names an unknown part.
int32_t Entry_BuildDataType(const EntryContext& entry);

#endif  // AUTOSETUP_SRC_ENTRY_BUILDERS_H
