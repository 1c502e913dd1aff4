// level_dump.h — the debug notation of a page level's records: markup records, attribute lists
// and attribute records as they read in markup.
//
// When a page is stored wrongly, the numbers of the level's listing (`T_HtmlLevel::Dump`) say
// little; these functions print a record the way the page writer would put it out ("<a
// href=x(7)>"), so a reader of the debug output sees the markup at once. A record whose fields do
// not fit its type is printed all the same, after a note that names the mismatch ("**missing
// tag***"), since such records are exactly what one looks for in a debug session.
//
// Every item goes to the coloured debug stream as one item of its own (strings through
// `Dbg_PutString`, numbers through `Dbg_PutInt`), so the stream's colours, number format and
// optional space apply to each. A name or text whose entry cannot be read shows as "**error**".
// Nothing here throws or changes the level.
#ifndef PLUGINS_MARKUPSTORE_STORE_LEVEL_DUMP_H
#define PLUGINS_MARKUPSTORE_STORE_LEVEL_DUMP_H

#include <cstdint>

#include "base/debug.h"
#include "html_level.h"
#include "markup_ref.h"

namespace parser_sym_ns {

/// Prints the notation of the markup record held by ref, by its row type: "<" name args (ID) ">",
/// "</" ... ">", "<" ... "/>", the text, "<!--" text "-->", "<!" text ">", "<!!!" text ">", "<?"
/// name args (ID) "?>", args (ID), "<%" name args (ID) "%>", "[" text args (ID) "]"; args being a
/// blank and the attribute list when the record has one, (ID) "(" the ID ")" when the ID is not 0,
/// and the name of a "<?" or "<%" block a blank when it has none. Tags and texts first get a
/// note line for each field that does not fit their type; an unknown row type prints
/// "**unknown type*** ", the type and a line feed, and nothing else. A reference without a record
/// (index 0 or no level, as a record that could not be read leaves it) prints
/// "bmtx_handle(NULL) ".
DbgStream& Dbg_PutMarkup(DbgStream& stream, const T_MarkupRef& ref);

/// Prints the attribute list's records separated by blanks. List 0 prints "avec_handle(NULL) "; a
/// list that is not in use (free, or not in the table) prints "avec_handle wrong open count" and a
/// line feed. An element that cannot be read prints as a reference without a record.
DbgStream& Dbg_PutAttributeList(DbgStream& stream, T_HtmlLevel& level, int32_t list);

/// Prints the attribute record held by ref: the name (type 1), name "=" value (types 2 and 5) or
/// the value (types 3 and 4), after a note line for a missing name or value, or a name-only
/// attribute with a value. Another type prints "**unknown arg-type*** ", the type and a line feed,
/// and nothing else. A reference without a record prints "amtx_handle(NULL) ".
DbgStream& Dbg_PutAttribute(DbgStream& stream, const T_AttributeRef& ref);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_LEVEL_DUMP_H
