// marked_sections.cpp — cutting a server text at its marked sections and scanning their strings.
//
// The scan stops only at double quotes and backslashes; a section is mostly server code between its
// few strings, so it is looked through sixteen bytes a step where SSE2 is there.
#include "marked_sections.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

#include "extraction.h"
#include "page_records.h"

namespace multilevel_sym_ns {

using parser_sym_ns::T_HtmlLevel;

bool T_SplitList::Make() {
  const size_t n = ends_.size();
  constexpr size_t kFields = parser_sym_ns::T_AttributeRecord::FIELDS;
  // Room for everything first, so that the texts added below are never left without an owner:
  // the texts' indices, the records' indices and the records' fields, in one block.
  std::vector<int32_t> room(n * (2 + kFields), 0);
  int32_t* const values = room.data();
  int32_t* const records = values + n;
  int32_t* const fields = records + n;
  T_Stored stored(level_, values, records);
  size_t begin = 0;
  for (size_t i = 0; i < n; ++i) {
    values[i] = level_->Texts().Add(pieces_.c_str() + begin);
    if (values[i] == 0) return false;
    stored.texts = i + 1;
    parser_sym_ns::AttributeRecord_ToFields(
        parser_sym_ns::T_AttributeRecord{parser_sym_ns::AttrRawText, 0, values[i]}, fields + i * kFields);
    begin = ends_[i];
  }
  const int32_t count = static_cast<int32_t>(n);
  if (n > 0) stored.made = static_cast<size_t>(std::max(level_->Attributes().NewRun(fields, count, records), 0));
  if (stored.made != n) return false;
  list_ = level_->AttributeLists().New(records, count);
  if (list_ == 0) return false;
  stored.texts = 0;
  stored.made = 0;
  return true;
}

namespace {

// The first position from `from` on (below n) that holds a double quote or a backslash, the only
// bytes the scan of a marked section stops at; n or more when there is none. Sixteen bytes a step
// where SSE2 is there: a section is mostly server code between its few strings.
size_t NextQuoteOrEscape(const char* text, size_t from, size_t n) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i escape = _mm_set1_epi8('\\');
  for (; from + 16 <= n; from += 16) {
    __m128i bytes;
    std::memcpy(&bytes, text + from, sizeof bytes);
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, escape)));
    if (found != 0) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  while (from < n && text[from] != '"' && text[from] != '\\') ++from;
  return from;
}

// Scans one marked section for double-quoted strings, appending the pieces to the list and noting
// the positions of the strings that carry text. A backslash takes the byte after it along; two
// quotes in a row open no string; a quote at the very end opens none either.
void ScanSection(std::string_view section, T_SplitList& list, std::vector<T_ScriptString>& strings) {
  const char* const chars = section.data();
  const size_t n = section.size();
  size_t current = 0;  // start of the piece not yet appended
  size_t search = 0;   // where the next opening quote is looked for
  for (;;) {
    size_t open = std::string_view::npos;
    for (size_t i = search; (i = NextQuoteOrEscape(chars, i, n)) < n;) {
      if (chars[i] == '\\') {
        i += 2;
        continue;
      }
      if (i + 1 < n && chars[i + 1] == '"') {
        i += 2;
        continue;
      }
      if (i + 1 < n) open = i;
      break;
    }
    if (open == std::string_view::npos) {
      if (current < n) list.Append(section.substr(current));
      return;
    }
    // The first character of the string is never taken for its end.
    size_t close = std::string_view::npos;
    for (size_t j = open + 2; (j = NextQuoteOrEscape(chars, j, n)) < n;) {
      if (chars[j] == '\\') {
        j += 2;
        continue;
      }
      close = j;
      break;
    }
    if (close == std::string_view::npos) {
      list.Append(section.substr(current));
      return;
    }
    list.Append(section.substr(current, open + 1 - current));
    const std::string_view content = section.substr(open + 1, close - open - 1);
    const int32_t position = list.NextPosition();
    list.Append(content);
    if (Html_HasText(content)) strings.push_back(T_ScriptString{position});
    current = close;
    search = close + 1;
  }
}

// Where a marker first stands in text from `from` on: the first echo marker there is, else the
// first vexa marker (of the begin markers, or of the end markers); npos when neither does. Every
// marker begins with "+++", so the text is looked through once, '+' by '+', and only a "+++" is
// compared with the two markers (two finds, one after the other, met every '+' twice).
template <bool kBegin>
T_Marker FindMarker(std::string_view text, size_t from) {
  constexpr std::string_view kEcho = kBegin ? MARK_BEGIN_ECHO : MARK_END_ECHO;
  constexpr std::string_view kVexa = kBegin ? MARK_BEGIN_VEXA : MARK_END_VEXA;
  static_assert(kEcho.starts_with("+++") && kVexa.starts_with("+++"), "every marker begins with three '+'");
  size_t firstVexa = std::string_view::npos;
  const char* const chars = text.data();
  const size_t n = text.size();
  while (from + 3 <= n) {
    const void* plus = std::memchr(chars + from, '+', n - from);
    if (plus == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(plus) - chars);
    if (at + 3 > n) break;
    if (chars[at + 1] != '+') {
      // No marker begins at the byte after either.
      from = at + 2;
      continue;
    }
    if (chars[at + 2] == '+') {
      const std::string_view rest = text.substr(at);
      if (rest.starts_with(kEcho)) return T_Marker{at, kEcho.size()};
      if (firstVexa == std::string_view::npos && rest.starts_with(kVexa)) firstVexa = at;
    }
    from = at + 1;
  }
  return T_Marker{firstVexa, kVexa.size()};
}

}  // namespace

T_Marker FindMarkBeginFrom(std::string_view text, size_t plus) { return FindMarker<true>(text, plus); }

void SplitMarked(std::string_view text, T_Marker begin, T_SplitList& list, std::vector<T_ScriptString>& strings) {
  std::string_view rest = text;
  for (;;) {
    if (begin.at == std::string_view::npos) {
      list.Append(rest);
      return;
    }
    const size_t sectionStart = begin.at + begin.length;
    size_t end = FindMarker<false>(rest, sectionStart).at;
    if (end == std::string_view::npos) end = rest.size();
    list.Append(rest.substr(0, sectionStart));
    ScanSection(rest.substr(sectionStart, end - sectionStart), list, strings);
    rest = rest.substr(end);
    if (rest.empty()) return;
    begin = FindMarker<true>(rest, 0);
  }
}

}  // namespace multilevel_sym_ns
