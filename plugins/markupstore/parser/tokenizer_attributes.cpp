// tokenizer_attributes.cpp — the tokenizer's names and its attribute reader: attribute names and
// values, bare values, references in values, and server code between the attributes.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "attribute_code.h"
#include "base/charclass.h"
#include "entity_table.h"
#include "html_tokenizer.h"
#include "page_encoding.h"
#include "server_code.h"

namespace parser_html_ns {

using namespace tokenizer_internal;

namespace {

// Every character but those of a name ends a run of a name. (Made at start-up from the base
// library's class table, which is constant data.)
const std::array<uint8_t, 256> kNotNameStops = [] {
  std::array<uint8_t, 256> t{};
  for (int32_t c = 0; c < 256; ++c) t[c] = IsNameChar(static_cast<char>(c)) ? 0 : 1;
  return t;
}();
// The bytes a bare value's plain stretch stops at, by server mode: its ends (a blank, a tab, '>'),
// a reference, NUL, and the last characters of the server openings the value honours.
constexpr std::array<uint8_t, 256> BareValueStops(bool lasso) {
  std::array<uint8_t, 256> table{};
  for (unsigned char c : {'\0', ' ', '\t', '>', '&', '?', '%'}) table[c] = 1;
  if (lasso) table['['] = 1;
  return table;
}
constexpr std::array<uint8_t, 256> kBareValueStops[4] = {BareValueStops(false), BareValueStops(true),
                                                          BareValueStops(false), BareValueStops(false)};

constexpr int32_t kValueKinds[4] = {READ_VALUE, READ_VALUE_LASSO, READ_VALUE_PHP, READ_VALUE_ASP};

// The close of the server code that the character just added to a value opens, when the characters
// from segmentStart on end with an opening: "<?" and "<%" in every page (its text keeps both as
// code too), '[' in Lasso pages; else null.
const char* CodeClose(const std::string& value, size_t segmentStart, int32_t mode) {
  const char c = value.back();
  if (c == '[') return mode == SERVER_LASSO ? "]" : nullptr;
  if (c != '?' && c != '%') return nullptr;
  if (value.size() < segmentStart + 2 || value[value.size() - 2] != '<') return nullptr;
  return c == '?' ? "?>" : "%>";
}

// Whether text ends with tail within its characters from `from` on.
bool EndsWith(const std::string& text, size_t from, const char* tail) {
  // Asked after every character: most end with none of the tails' last characters.
  const size_t t = std::strlen(tail);
  return text.size() >= from + t && (t == 0 || text.back() == tail[t - 1]) && text.compare(text.size() - t, t, tail) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names

// A name is read in two parts: the reader's name read takes the first, ReadNameRest a ':' and the
// rest, whose case is kept ("xml:Lang", "jsp:useBean").
//
// A tag name is read so with its first part lower-cased, except that the first part is read here:
// the reader's name read drops the blanks behind a name without a trace, and server code right
// behind a tag name must know whether blanks stood in front of it. first: the name's first
// character when the caller has read it already, else 0.
bool T_HtmlTokenizer::ReadTagName(char first) {
  blankAfterTagName_ = false;
  char c = first != 0 ? first : in_.Get();
  while (c == ' ') c = in_.Get();
  auto lower = [](char ch) { return static_cast<char>(Latin1_FoldLower[static_cast<unsigned char>(ch)]); };
  // The first character is taken whatever it is, as the reader's name read takes it ("</>" gives
  // a name beginning with '>'); a 0 there makes the name empty.
  tagName_.clear();
  if (c != 0) {
    tagName_.assign(1, lower(c));
    char run[kRunSize];
    for (int32_t n; (n = in_.ReadRun(run, kRunSize, kNotNameStops.data())) > 0;) {
      for (int32_t i = 0; i < n; ++i) run[i] = lower(run[i]);
      tagName_.append(run, static_cast<size_t>(n));
      // A short run stopped in front of what ends it (or at the end of the bytes at hand, which
      // the reads below go on from).
      if (n < kRunSize) break;
    }
    for (c = in_.Get(); IsNameChar(c); c = in_.Get()) tagName_.push_back(lower(c));
  }
  if (c == ' ') {
    blankAfterTagName_ = true;
    while (c == ' ') c = in_.Get();
  }
  PushBack(c);
  // Without a ':' the name is complete; the rest would read c again and give it back. (A line end
  // is read again for what may follow it.)
  if (!tagName_.empty() && c != ':' && c != '\n' && c != '\r') return true;
  return ReadNameRest(tagName_);
}

// After the first part of a name: a ':' and the rest, case kept.
bool T_HtmlTokenizer::ReadNameRest(std::string& name) {
  if (name.empty()) return false;
  char c = in_.Get();
  if (c != ':') {
    PushBack(c);
    return true;
  }
  name.push_back(':');
  // Only a name character continues the name: "<a:>" keeps its '>' for the tag's end.
  bool skip = in_.SetSkipBlanks(false);
  char next = Peek();
  in_.SetSkipBlanks(skip);
  if (!IsNameChar(next)) return true;
  std::string rest;
  input_->ReadText(rest, READ_NAME);
  name += rest;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Attributes

Owned<T_Attributes> T_HtmlTokenizer::ReadAttributes() {
  Owned<T_Attributes> list = NewAttributeList();
  if (!list) Allocator::Fail();
  int32_t saved = in_.GetFlags();
  while (!in_.IsEnd()) {
    // Whether blanks stand in front of what follows: server code keeps that, names do not.
    in_.SetFlags(CHAR_NEWLINE_AS_BLANK);
    bool blankBefore = blankAfterTagName_;
    blankAfterTagName_ = false;
    char c = in_.Get();
    for (; c == ' '; c = in_.Get()) blankBefore = true;
    // c is no blank, so skipping blanks reads it again as it stands: it is the peeked character.
    in_.SetFlags(CHAR_NEWLINE_AS_BLANK | CHAR_SKIP_BLANKS);
    PushBack(c);
    if (c == '>' || (c == 0 && in_.IsEnd())) break;
    // Only '<', and '[' in Lasso pages, can open code here: the peeked character is the one the
    // code reader would read first.
    if ((c == '<' || (c == '[' && mode_ == SERVER_LASSO)) && ReadAttributeCode(blankBefore, list.get())) continue;
    input_->ReadText(attributeName_, READ_NAME);
    if (attributeName_.empty()) {
      if (listener_) {
        listener_->Error(PARSE_BAD_ATTRIBUTE);
      } else {
        input_->SkipTag();
      }
      break;
    }
    // What follows the name is read once: a ':' goes back to ReadNameRest, which reads on after it.
    c = in_.Get();
    if (c == ':') {
      in_.Unget(c);
      ReadNameRest(attributeName_);
      c = in_.Get();
    }
    if (c == '=') {
      char first = Peek();
      bool plain;
      if (first == '"' || first == '\'') {
        in_.SetDecodeEntities(true);
        plain = !input_->ReadText(value_, kValueKinds[mode_]);
      } else {
        plain = !ReadBareValue(value_);
      }
      // The list is the attribute list's own kind (NewAttributeList), whose entries can be set
      // with the lengths at hand.
      // An attribute named again is kept as the page has it: browsers take the first.
      static_cast<T_AttributeList*>(list.get())
          ->AddKnown(attributeName_.c_str(), attributeName_.size(), value_.c_str(), value_.size(), plain);
      continue;
    }
    // A '/' that the page's end cuts off closes the tag as "/>" would: the tag is written with
    // its '>', and the '/' would come back set apart from the attributes.
    const bool cut = in_.IsEnd();
    PushBack(c);
    if ((c == '>' && attributeName_[0] == '/') || (cut && attributeName_ == "/")) {
      list->SetClosed(true);
      break;
    }
    static_cast<T_AttributeList*>(list.get())
        ->AddKnown(attributeName_.c_str(), attributeName_.size(), nullptr, 0, false);
  }
  in_.SetFlags(saved);
  return list;
}

// Server code among the attributes, outside any value: "<?" ... "?>" and "<%" ... "%>" in every
// mode (text starts such blocks in every mode too), "[" ... "]" in Lasso pages. It is kept as it
// stands, as one entry of the list (attribute_code.h), so that the page gets it back byte for byte
// instead of as names with blanks between them. The code of a "<?" or "<%" block ends where its
// server ends it (server_code.h); in a Lasso block quoted strings may hold the ']', a string ending
// at its quote or its line end. Code that the end of the input cuts off keeps what was read and is
// closed. False, with nothing consumed, when no code begins here.
bool T_HtmlTokenizer::ReadAttributeCode(bool blankBefore, T_Attributes* list) {
  const int32_t flags = in_.GetFlags();
  in_.SetFlags(CHAR_KEEP_TABS);
  const char* close = nullptr;
  char c = in_.Get();
  char second = 0;
  if (c == '<') {
    second = in_.Get();
    if (second == '?') close = "?>";
    if (second == '%') close = "%>";
    if (close == nullptr) PushBack(second);
  } else if (c == '[' && mode_ == SERVER_LASSO) {
    close = "]";
  }
  if (close == nullptr) {
    PushBack(c);
    in_.SetFlags(flags);
    return false;
  }

  std::string& code = value_;
  code.clear();
  if (blankBefore) code.push_back(' ');
  code.push_back(c);
  if (second != 0) code.push_back(second);
  const size_t codeStart = code.size();
  if (second != 0) {
    if (ReadServerCode(input_.get(), second, code)) {
      code.push_back(in_.Get());
      code.push_back(in_.Get());
    } else {
      // Cut off by the page's end, inside a tag that the page does not end either: the code is
      // closed once, so that the '>' written behind the tag does not join it on every reading.
      code += close;
    }
    char name[ATTRIBUTE_CODE_NAME_SIZE];
    AttributeCodeName(list->Count(), name);
    list->Set(name, code.c_str());
    in_.SetFlags(flags);
    return true;
  }
  char quote = 0;
  bool escaped = false;
  for (;;) {
    char d = in_.Get();
    if (in_.IsEnd()) {
      // Cut off by the page's end (the line end the input adds is not the page's): closed once, as
      // above.
      code += close;
      break;
    }
    if (d == 0) continue;  // a NUL byte carries nothing
    code.push_back(d);
    if (quote != 0) {
      if (escaped) {
        escaped = false;
      } else if (d == '\\') {
        escaped = true;
      } else if (d == quote || d == '\n') {
        quote = 0;
      }
      continue;
    }
    if (d == '"' || d == '\'') {
      quote = d;
      continue;
    }
    if (EndsWith(code, codeStart, close)) break;
  }
  char name[ATTRIBUTE_CODE_NAME_SIZE];
  AttributeCodeName(list->Count(), name);
  list->Set(name, code.c_str());
  return true;
}

// An unquoted value: up to a blank, a tab, a line end or '>' (left in the input), or the end of
// the input. A server block of the page's mode is taken whole, blanks and '>' included. True when
// the value held one.
bool T_HtmlTokenizer::ReadBareValue(std::string& value) {
  in_.SetFlags(CHAR_NEWLINE_AS_BLANK);
  bool server = false;
  value.clear();
  // Where the characters begin that may open server code: a character written as a reference is
  // text, so "&lt;%" opens nothing.
  size_t segmentStart = 0;
  const uint8_t* stops = kBareValueStops[mode_].data();
  for (;;) {
    // The plain characters at hand in one stretch; none of them ends the value or completes the
    // opening of server code.
    char run[kRunSize];
    const int32_t n = in_.ReadRun(run, kRunSize, stops);
    value.append(run, static_cast<size_t>(n));
    char c = in_.Get();
    if (c == 0) {
      if (in_.IsEnd()) break;
      // A NUL byte is kept as the reference the writer puts back where it stood (the value is
      // written quoted, where that reference reads as the same again).
      AppendReferencePiece("#0", value);
      segmentStart = value.size();
      continue;
    }
    if (c == ' ') break;
    if (c == '>') {
      in_.Unget(c);
      break;
    }
    if (c == '&') {
      // Stored as decoded, never taken for the value's end (a reference to 0 gives a blank).
      value.push_back(ReadValueReference());
      segmentStart = value.size();
      continue;
    }
    value.push_back(c);
    if (const char* close = CodeClose(value, segmentStart, mode_)) {
      server = true;
      // An opening whose close the page does not hold opens no code that could take the rest of
      // the page: the value ends where a browser ends it, and is kept as written all the same.
      if (!input_->HoldsAhead(close)) continue;
      // Server code stands as written: no references, no end at blanks or '>'.
      const size_t start = value.size();
      in_.SetFlags(CHAR_KEEP_TABS);
      while (!EndsWith(value, start, close)) {
        char d = in_.Get();
        // The line end the input adds behind the page's last byte is not the page's.
        if (in_.IsEnd()) break;
        value.push_back(d);
      }
      in_.SetFlags(CHAR_NEWLINE_AS_BLANK);
      segmentStart = value.size();
    }
  }
  return server;
}

// After a '&' in a bare value: the decoded character, or '&' when the reference is not one. As in
// browsers, a name without ';' counts only when it is a whole name of HTML 4 and no '=' follows
// ("list.php?a=1&copy=2" and "?x&copy2=3" are links).
char T_HtmlTokenizer::ReadValueReference() {
  constexpr size_t kMaxName = 32;
  std::string name;
  char t = in_.Get();
  while (name.size() < kMaxName && IsAsciiAlnum(t)) {
    name.push_back(t);
    t = in_.Get();
  }
  PushBack(t);
  const bool numeric = name.empty() && t == '#';
  const bool literal = !numeric && t != ';' && (t == '=' || FindLegacyEntityByName(name) == nullptr);
  for (size_t k = name.size(); k-- > 0;) in_.Unget(name[k]);
  if (literal) return '&';
  in_.Unget('&');
  in_.SetDecodeEntities(true);
  char c = in_.Get();
  in_.SetDecodeEntities(false);
  return c;
}

}  // namespace parser_html_ns
