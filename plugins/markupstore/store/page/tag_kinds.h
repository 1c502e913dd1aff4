// tag_kinds.h — the small set of tag kinds and the attribute lookup that text-part extraction uses.
//
// Deciding which stretches of a page become text parts, and of which type, only needs to tell a
// handful of tags apart (headings, title, links, images, form fields, scripts, WML cards, tables)
// and to find an attribute of a stored tag record by name. Both answers come from here, so the
// extraction rules never compare tag names themselves.
#ifndef PLUGINS_MARKUPSTORE_STORE_TAG_KINDS_H
#define PLUGINS_MARKUPSTORE_STORE_TAG_KINDS_H

#include <cstdint>

#include "markup_ref.h"

namespace parser_sym_ns {

class T_ParsedNames;

/// Tag kinds: what `Html_TagKind` answers.
enum : int32_t {
  TAG_KIND_OTHER = -1,   ///< any other name, and the empty name
  TAG_KIND_HEADING = 1,  ///< "h" and one decimal digit (h0 to h9)
  TAG_KIND_TITLE = 2,
  TAG_KIND_A = 3,
  TAG_KIND_IMG = 4,
  TAG_KIND_INPUT = 5,
  TAG_KIND_OPTION = 6,
  TAG_KIND_SCRIPT = 7,
  TAG_KIND_CARD = 8,
  TAG_KIND_TABLE = 9,
  TAG_KIND_DO = 10,
  TAG_KIND_SELECT = 11,
};

/// The kind of a tag name (NUL-terminated, 8-bit). Case does not matter (Latin-1 folding); only
/// the first 63 characters are looked at, so a longer name never equals a known one. A null or
/// empty name gives TAG_KIND_OTHER.
int32_t Html_TagKind(const char* name);

/// The 0-based position, in the attribute list of the markup record `record`, of the first
/// attribute whose name equals `name` without regard to case (Latin-1 folding); -1 when none does,
/// when the record has no attribute list (or no level), when the list's length cannot be read and
/// for a null name. An element whose attribute record or name cannot be read counts as a position
/// but never matches.
int32_t Html_FindAttribute(const T_MarkupRef& record, const char* name);
/// Html_FindAttribute with the names that `names` notes for the record's level taken from there
/// (null: every name is read from the level).
int32_t Html_FindAttribute(const T_MarkupRef& record, const char* name, const T_ParsedNames* names);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_TAG_KINDS_H
