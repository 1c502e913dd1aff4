// attribute_code.h — server code standing among a tag's attributes, as an attribute list holds it.
//
// PHP, ASP, JSP and Lasso pages put code between a tag's attributes, outside any value:
// `<option value="1" <?php echo $sel; ?>>`, `<option value="a"[if: $x] selected[/if]>`. Such
// code is neither a name nor a value; it must come back exactly where it stood, with the blank in
// front of it or without one. The attribute reader keeps each stretch of code as one entry of the
// list whose value is the code (a blank first when blanks stood before it) and whose name is a
// mark: a blank followed by the entry's position. No name read from a page begins with a blank,
// so a mark can never be taken for a real attribute, and marks stay unique within their list.
// The page builder stores such an entry as a bare value written raw.
#ifndef PLUGINS_MARKUPSTORE_PARSER_ATTRIBUTE_CODE_H
#define PLUGINS_MARKUPSTORE_PARSER_ATTRIBUTE_CODE_H

#include <charconv>
#include <cstdint>

namespace parser_html_ns {

/// Room for a mark: the blank, the digits of a 32-bit position and the terminating zero.
inline constexpr int32_t ATTRIBUTE_CODE_NAME_SIZE = 16;

/// The mark of the code entry at `position` of its list, written into `buffer` with its
/// terminating zero. A negative position is taken as 0.
inline void AttributeCodeName(int32_t position, char (&buffer)[ATTRIBUTE_CODE_NAME_SIZE]) {
  buffer[0] = ' ';
  auto result = std::to_chars(buffer + 1, buffer + ATTRIBUTE_CODE_NAME_SIZE - 1, position < 0 ? 0 : position);
  *result.ptr = 0;
}

/// True when an entry name is the mark of server code; false for null and every name read from
/// a page.
inline bool IsAttributeCode(const char* name) { return name != nullptr && name[0] == ' '; }

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_ATTRIBUTE_CODE_H
