// tag_table.h — the fixed tables of known tags and their four layout properties.
//
// A tag table answers, for a tag name, whether the markup store knows the tag and whether it
// breaks the text flow (`block`), may stand inside a text part (`inline`), is a container whose
// end tag is expected (`paired`) or nests like `span` (`span`). There are two tables of the same
// shape: HTML (63 rows) for every page kind but WAP, and WML (75 rows) for WAP pages. Row 0 stands
// for the headings h0 to h9. Lookups ignore case. The rows themselves live in tag_rows.def.
#ifndef PLUGINS_MARKUPSTORE_PARSER_TAG_TABLE_H
#define PLUGINS_MARKUPSTORE_PARSER_TAG_TABLE_H

#include <cstdint>

#include "base/owned.h"

namespace parser_html_ns {

/// One row of a static tag table. `inline_` carries the row's `inline` flag (a keyword in C++).
struct T_TagRow {
  const char* name;  ///< lower case; empty in row 0 (the headings)
  uint8_t block;
  uint8_t inline_;
  uint8_t paired;
  uint8_t span;
};

/// What a table knows of one tag. Infos belong to their table: `Release` does nothing, so a
/// `Find` result stays valid as long as the table lives.
class T_TagInfo {
 public:
  virtual ~T_TagInfo() = default;
  virtual void Release() = 0;
  /// The tag breaks the text flow (line breaks around it, blanks next to it dropped).
  virtual bool IsBlock() const = 0;
  /// The tag may stand inside a text part and inside a run of text.
  virtual bool IsInline() const = 0;
  /// The tag is a container whose end tag is expected.
  virtual bool IsPaired() const = 0;
  /// Set for `span` alone: a start tag of its name does not close an open one.
  virtual bool IsSpan() const = 0;
};

/// A tag table, from `MakeHtml` or `MakeWml`. A table never changes: every call hands out the same
/// table of its kind, made at the first call, and `Release` does nothing. Tables may be used from
/// several threads at once.
class T_TagTable {
 public:
  virtual ~T_TagTable() = default;
  virtual void Release() = 0;
  /// The info of the row named `name` (compared after Latin-1 lower-casing of at most its first 63
  /// characters; a longer name is cut), the heading row for 'h' or 'H' followed by one digit, or
  /// an empty holder for every other name, the empty name and null. Releasing the holder frees
  /// nothing.
  virtual Owned<T_TagInfo> Find(const char* name) const = 0;

  /// The HTML table (63 rows).
  static Owned<T_TagTable> MakeHtml();
  /// The WML table (75 rows).
  static Owned<T_TagTable> MakeWml();
};

/// The number of rows of each table, row 0 included.
inline constexpr int32_t TAG_ROWS_HTML = 63;
inline constexpr int32_t TAG_ROWS_WML = 75;

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_TAG_TABLE_H
