// entity_table.h — the named character references the reader decodes and the encoder writes.
//
// One table, searched from the first row, first match wins. Rows 0 to 11 are the names the page
// writer prefers for the commonest characters of German pages; rows 12 to 107 are the HTML 4.01
// Latin-1 set (160 to 255) in code order: these 108 rows are what the encoder writes. Further rows
// give the HTML names of the Windows-1252 characters 128 to 159 (`&euro;`, `&hellip;`, ...), which
// the reader decodes to their Windows-1252 bytes; the encoder writes them only for pages that do
// not name their encoding (elsewhere those characters pass unchanged).
#ifndef PLUGINS_MARKUPSTORE_PARSER_ENTITY_TABLE_H
#define PLUGINS_MARKUPSTORE_PARSER_ENTITY_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parser_html_ns {

/// One row: the Windows-1252 code and the name with its closing ';'.
struct T_EntityRow {
  uint8_t code;
  const char* name;
};

/// Rows the encoder searches (the first ENTITY_ENCODER_ROWS of the table).
inline constexpr size_t ENTITY_ENCODER_ROWS = 108;

/// All rows, and their number.
extern const T_EntityRow kEntityTable[];
extern const size_t kEntityTableRows;

/// The row whose name (';' included) equals name exactly, or null.
const T_EntityRow* FindEntityByName(const char* name);
/// The row of a name of HTML 4 (the encoder's rows), given without its ';' ("copy", "amp"): the
/// names a page may write without ';'. Null for any other name.
const T_EntityRow* FindLegacyEntityByName(std::string_view name);
/// The first of the encoder's rows whose code is code, or null.
const T_EntityRow* FindEntityByCode(uint8_t code);
/// The row of a Windows-1252 character 128 to 159 (`euro;` for 0x80), or null (also for the five
/// bytes Windows-1252 leaves undefined, and every other code).
const T_EntityRow* FindWindowsEntityByCode(uint8_t code);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_ENTITY_TABLE_H
