// part_model.cpp — the text part's public values: type mapping, ID text.
//
// Kind codes are what the extraction rules store; the public types are what hosts, statistics and
// filters rely on, so the mapping is fixed here and not derived from the codes' order (codes 6 and
// 7 both read as selectable text, code 8 as alternative text).
#include "part_model.h"

#include <cstdint>

#include "base/fmt.h"
#include "base/scan.h"

namespace parser_sym_ns {

int32_t PartModel_TypeOfKind(int32_t kind) {
  switch (kind) {
    case 2: return TEXT_TYPE_TEXT;
    case 3: return TEXT_TYPE_TITLE;
    case 4: return TEXT_TYPE_HEADING;
    case 5: return TEXT_TYPE_HYPERLINK;
    case 6:
    case 7: return TEXT_TYPE_SELECTABLE;
    case 8: return TEXT_TYPE_ALTERNATIVE;
    case 9: return TEXT_TYPE_SCRIPT;
    default: return TEXT_TYPE_UNKNOWN;  // an int switch: every other code is "not classified"
  }
}

int32_t PartModel_GuardType(int32_t type) {
  return (type >= TEXT_TYPE_TEXT && type <= TEXT_TYPE_SCRIPT) ? type : TEXT_TYPE_UNKNOWN;
}

char* PartModel_FormatID(int32_t id, char* buffer) {
  // The value is shown as unsigned 32-bit: ten digits at most, so 11 bytes always suffice.
  Str_Printf(buffer, "%08u", static_cast<uint32_t>(id));
  return buffer;
}

int32_t PartModel_ParseID(const char* text) {
  if (text == nullptr) return 0;
  return Str_ToLong(text, nullptr, 10);
}

}  // namespace parser_sym_ns
