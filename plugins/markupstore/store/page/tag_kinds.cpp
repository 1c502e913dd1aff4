// tag_kinds.cpp — tag kinds by name, and attribute lookup by name in a stored tag record.
//
// The kind table is one list of ten names whose position gives the kind (position + 2); the
// headings are recognised by shape instead, since any digit after the 'h' counts.
#include "tag_kinds.h"

#include <cstring>
#include <vector>

#include "base/charclass.h"
#include "base/pstring.h"
#include "base/str.h"
#include "html_level.h"

namespace parser_sym_ns {

namespace {

// Kinds 2 to 11, in kind order.
constexpr const char* kKindNames[] = {"title", "a", "img", "input", "option", "script", "card", "table", "do", "select"};

// The name buffer holds 63 characters and the terminating zero.
constexpr int32_t kNameBuffer = 64;

}  // namespace

int32_t Html_TagKind(const char* name) {
  char folded[kNameBuffer];
  int32_t n = 0;
  if (name != nullptr) {
    for (; n < kNameBuffer - 1 && name[n] != 0; ++n) {
      folded[n] = static_cast<char>(Chr_ToLower(static_cast<unsigned char>(name[n])));
    }
  }
  folded[n] = 0;

  if (n == 2 && folded[0] == 'h' && folded[1] >= '0' && folded[1] <= '9') return TAG_KIND_HEADING;
  int32_t kind = TAG_KIND_TITLE;
  for (const char* known : kKindNames) {
    if (std::strcmp(folded, known) == 0) return kind;
    ++kind;
  }
  return TAG_KIND_OTHER;
}

int32_t Html_FindAttribute(const T_MarkupRef& record, const char* name) {
  T_HtmlLevel* level = record.level;
  if (record.attributes == 0 || level == nullptr || name == nullptr) return -1;
  T_SymHandleTable& lists = level->AttributeLists();
  const int32_t length = lists.Length(record.attributes);
  if (length < 0) return -1;
  // The list's elements in one reading; when that fails, each is read on its own as needed.
  std::vector<int32_t> elements(static_cast<size_t>(length));
  const bool all = length > 0 && lists.GetValues(record.attributes, 0, elements.data(), length);
  for (int32_t position = 0; position < length; ++position) {
    int32_t index = elements[static_cast<size_t>(position)];
    if (!all && !lists.GetValues(record.attributes, position, &index, 1)) continue;
    const T_AttributeRef attribute(level, index);
    if (attribute.index == 0) continue;
    // A name that cannot be read (no text, not even an empty one) must not match, not even a
    // sought empty name.
    const PString attributeName = level->Names().GetString(attribute.name, nullptr);
    if (attributeName.text() == nullptr) continue;
    if (Str_CompareNoCase(attributeName.text(), name) == 0) return position;
  }
  return -1;
}

}  // namespace parser_sym_ns
