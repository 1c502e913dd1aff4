// tag_kinds.cpp — tag kinds by name, and attribute lookup by name in a stored tag record.
//
// The kind table is one list of ten names whose position gives the kind (position + 2); the
// headings are recognised by shape instead, since any digit after the 'h' counts.
#include "tag_kinds.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "base/charclass.h"
#include "base/pstring.h"
#include "base/str.h"
#include "html_level.h"
#include "page_builder.h"

namespace parser_sym_ns {

namespace {

// Kinds 2 to 11, in kind order.
constexpr std::string_view kKindNames[] = {"title",  "a",    "img",   "input", "option",
                                           "script", "card", "table", "do",    "select"};

// No known name is longer: a longer one is no known one, however it goes on.
constexpr size_t kLongestKindName = 6;

// Elements of an attribute list read at once without taking memory for them.
constexpr int32_t kListOnStack = 16;

}  // namespace

int32_t Html_TagKind(const char* name) {
  if (name == nullptr) return TAG_KIND_OTHER;
  char folded[kLongestKindName];
  size_t n = 0;
  for (; name[n] != 0; ++n) {
    if (n == kLongestKindName) return TAG_KIND_OTHER;
    folded[n] = static_cast<char>(Chr_ToLower(static_cast<unsigned char>(name[n])));
  }
  const std::string_view text(folded, n);

  if (n == 2 && folded[0] == 'h' && folded[1] >= '0' && folded[1] <= '9') return TAG_KIND_HEADING;
  int32_t kind = TAG_KIND_TITLE;
  for (std::string_view known : kKindNames) {
    if (text == known) return kind;
    ++kind;
  }
  return TAG_KIND_OTHER;
}

int32_t Html_FindAttribute(const T_MarkupRef& record, const char* name) {
  return Html_FindAttribute(record, name, nullptr);
}

int32_t Html_FindAttribute(const T_MarkupRef& record, const char* name, const T_ParsedNames* names) {
  T_HtmlLevel* level = record.level;
  if (record.attributes == 0 || level == nullptr || name == nullptr) return -1;
  T_SymHandleTable& lists = level->AttributeLists();
  const int32_t length = lists.Length(record.attributes);
  if (length < 0) return -1;
  // The list's elements in one reading; when that fails, each is read on its own as needed.
  int32_t onStack[kListOnStack];
  std::vector<int32_t> onHeap;
  int32_t* elements = onStack;
  if (length > kListOnStack) {
    onHeap.resize(static_cast<size_t>(length));
    elements = onHeap.data();
  }
  const bool all = length > 0 && lists.GetValues(record.attributes, 0, elements, length);
  for (int32_t position = 0; position < length; ++position) {
    int32_t index = all ? elements[position] : 0;
    if (!all && !lists.GetValues(record.attributes, position, &index, 1)) continue;
    const T_AttributeRef attribute(level, index);
    if (attribute.index == 0) continue;
    // A name that cannot be read (no text, not even an empty one) must not match, not even a
    // sought empty name.
    const char* parsed = names != nullptr ? names->Text(attribute.name) : nullptr;
    const PString attributeName = parsed != nullptr ? PString() : level->Names().GetString(attribute.name, nullptr);
    const char* text = parsed != nullptr ? parsed : attributeName.text();
    if (text == nullptr) continue;
    if (Str_CompareNoCase(text, name) == 0) return position;
  }
  return -1;
}

}  // namespace parser_sym_ns
