// script_end.cpp — where a script element's content ends, as a browser ends it.
//
// A browser does not read the script's language to find its end: string literals and comments of
// the script do not hide a "</script" (that is why scripts write "<\/script>"). Only the HTML
// escapes of script content count: after "<!--" the content is escaped, and an escaped "<script"
// starts a nested stretch in which one "</script" only ends that stretch; "-->" ends the escape.
// Reading the script any other way swallows the page after it (a "//]]></script>" at the end of a
// CDATA-wrapped script ended only at the page's end).
#include <array>
#include <cstdint>
#include <string>

#include "base/allocator.h"
#include "base/charclass.h"
#include "pattern_scanner.h"

namespace parser_html_ns {

namespace {

enum class ScriptState { Data, Escaped, DoubleEscaped };

// Characters after which a tag name ends.
bool EndsTagName(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>'; }

// Whether ahead (n characters read after a '<') begins with name (lower case), followed by a
// character that ends a tag name or by the end of the input.
bool NameFollows(const char* ahead, int32_t n, const char* name, int32_t length, bool atEnd) {
  if (n < length) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (Latin1_FoldLower[static_cast<unsigned char>(ahead[i])] != static_cast<unsigned char>(name[i])) return false;
  }
  return n > length ? EndsTagName(ahead[length]) : atEnd;
}

}  // namespace

PString FindScriptEnd(T_CharInput* input) {
  input->SetDecodeEntities(false);
  static constexpr std::array<uint8_t, 256> kStops = [] {
    std::array<uint8_t, 256> stops{};
    stops['<'] = 1;
    stops['>'] = 1;
    return stops;
  }();
  static constexpr int32_t kAhead = 8;  // "/script" and the character after it
  std::string text;
  bool readAny = false;
  ScriptState state = ScriptState::Data;
  char run[64];
  for (;;) {
    const int32_t n = input->ReadRun(run, static_cast<int32_t>(sizeof run), kStops.data());
    if (n > 0) {
      text.append(run, static_cast<size_t>(n));
      readAny = true;
      continue;
    }
    if (input->IsEnd()) break;
    const char c = input->Get();
    readAny = true;
    // A NUL byte of the page cannot live in a text.
    if (c == '\0') continue;
    if (c == '>') {
      text.push_back(c);
      if (state != ScriptState::Data && text.size() >= 3 && text.compare(text.size() - 3, 3, "-->") == 0) {
        state = ScriptState::Data;
      }
      continue;
    }
    if (c != '<') {
      text.push_back(c);
      continue;
    }
    // A '<': what follows decides, and goes back to the reader to be read again.
    char ahead[kAhead];
    int32_t got = 0;
    while (got < kAhead && !input->IsEnd()) ahead[got++] = input->Get();
    const bool atEnd = input->IsEnd();
    for (int32_t i = got; i > 0; --i) input->Unget(ahead[i - 1]);
    if (got > 0 && ahead[0] == '/' && NameFollows(ahead + 1, got - 1, "script", 6, atEnd)) {
      if (state != ScriptState::DoubleEscaped) {
        input->Unget('<');
        break;
      }
      state = ScriptState::Escaped;
    } else if (state == ScriptState::Escaped && NameFollows(ahead, got, "script", 6, atEnd)) {
      state = ScriptState::DoubleEscaped;
    } else if (state == ScriptState::Data && got >= 3 && ahead[0] == '!' && ahead[1] == '-' && ahead[2] == '-') {
      state = ScriptState::Escaped;
    }
    text.push_back(c);
  }
  size_t last = text.size();
  while (last > 0 && text[last - 1] == ' ') --last;
  size_t first = 0;
  while (first < last && text[first] == ' ') ++first;
  if (!readAny) return PString();
  return PString(DefaultAllocator, text.substr(first, last - first).c_str());
}

}  // namespace parser_html_ns
