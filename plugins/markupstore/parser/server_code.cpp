// server_code.cpp — reading the code of a server block up to its end (server_code.h).
//
// The code is read in runs of the characters that mean nothing to the state it is in; each state
// stops only at the characters that may change it. What decides needs at most a few characters
// ahead ("?>", "*/", "--%>"), which are read and given back; whether a string closes on its line
// is told from the bytes the reader has at hand.
#include "server_code.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace parser_html_ns {

namespace {

enum class State { Code, LineComment, BlockComment, String, JspComment };

using Stops = std::array<uint8_t, 256>;

constexpr Stops StopsAt(std::initializer_list<char> chars) {
  Stops stops{};
  for (char c : chars) stops[static_cast<unsigned char>(c)] = 1;
  return stops;
}

// The characters each state stops at (line ends and NUL stop every run anyway).
constexpr Stops kQuestionCode = StopsAt({'?', '\'', '"', '/', '#'});
constexpr Stops kPercentCode = StopsAt({'%', '\'', '"', '/'});
constexpr Stops kQuestionLineComment = StopsAt({'?'});
constexpr Stops kPercentLineComment = StopsAt({'%'});
constexpr Stops kQuestionBlockComment = StopsAt({'*'});
constexpr Stops kPercentBlockComment = StopsAt({'*', '%'});
constexpr Stops kQuestionString = StopsAt({'?', '\'', '"', '\\'});
constexpr Stops kPercentString = StopsAt({'%', '"', '\\'});
constexpr Stops kJspComment = StopsAt({'-'});

const uint8_t* StopsOf(State state, bool percent) {
  switch (state) {
    case State::Code:
      return percent ? kPercentCode.data() : kQuestionCode.data();
    case State::LineComment:
      return percent ? kPercentLineComment.data() : kQuestionLineComment.data();
    case State::BlockComment:
      return percent ? kPercentBlockComment.data() : kQuestionBlockComment.data();
    case State::String:
      return percent ? kPercentString.data() : kQuestionString.data();
    case State::JspComment:
      return kJspComment.data();
  }
  return kQuestionCode.data();
}

// The next character, left in the input; 0 at the end.
char Peek(T_CharInput* input) {
  const char c = input->Get();
  if (c != 0 || !input->IsEnd()) input->Unget(c);
  return c;
}

// Characters read ahead and given back when the bytes at hand are too few to tell: well within
// the reader's room for characters given back.
constexpr int32_t kReadAhead = 48;

// Whether the string that a closing delimiter stands in closes on the delimiter's line: its quote
// (not one a backslash takes along) comes before the line's end. The input stands on the
// delimiter's second character. A line the bytes at hand do not end, and longer than can be read
// ahead, counts as closing: the string is taken as the server takes a string that closes.
bool ClosesOnItsLine(T_CharInput* input, char quote) {
  const std::string_view ahead = input->Ahead();
  if (ahead.size() > static_cast<size_t>(kReadAhead)) {
    for (size_t i = 1; i < ahead.size(); ++i) {
      const char c = ahead[i];
      if (c == '\n' || c == '\r') return false;
      if (c == quote) return true;
      // An escaped character goes along, but a line end ends the string all the same.
      if (c == '\\' && i + 1 < ahead.size() && ahead[i + 1] != '\n' && ahead[i + 1] != '\r') ++i;
    }
    return true;
  }
  // Few bytes at hand (the page's end, or the end of the part of it read so far): read on.
  char seen[kReadAhead];
  int32_t count = 0;
  bool closes = true;
  bool escaped = false;
  while (count < kReadAhead) {
    const char c = input->Get();
    if (c == 0 && input->IsEnd()) {
      closes = false;
      break;
    }
    seen[count++] = c;
    if (count == 1) continue;  // the delimiter's own character
    if (c == '\n') {
      closes = false;
      break;
    }
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == quote) {
      break;
    }
  }
  while (count > 0) input->Unget(seen[--count]);
  return closes;
}

// After a '-' of a JSP comment: whether "-%>" follows, so that the comment ends here; everything
// read is given back.
bool JspCommentEnds(T_CharInput* input) {
  char seen[3];
  int32_t count = 0;
  bool ends = true;
  for (const char wanted : {'-', '%', '>'}) {
    const char c = input->Get();
    if (c == 0 && input->IsEnd()) {
      ends = false;
      break;
    }
    seen[count++] = c;
    if (c != wanted) {
      ends = false;
      break;
    }
  }
  while (count > 0) input->Unget(seen[--count]);
  return ends;
}

}  // namespace

bool ReadServerCode(T_CharInput* input, char server, std::string& code) {
  const bool percent = server == '%';
  State state = State::Code;
  char quote = 0;
  // "<%--": a JSP comment, whose body keeps the dashes it begins with.
  if (percent && Peek(input) == '-') {
    input->Get();
    if (Peek(input) == '-') {
      input->Get();
      code += "--";
      state = State::JspComment;
    } else {
      input->Unget('-');
    }
  }
  // Whether the input continues with the closing delimiter, whose first character c was just read:
  // c is then given back.
  auto closes = [&](char c) {
    if (c != server || Peek(input) != '>') return false;
    input->Unget(c);
    return true;
  };
  for (;;) {
    char run[64];
    const int32_t n = input->ReadRun(run, static_cast<int32_t>(sizeof run), StopsOf(state, percent));
    if (n > 0) {
      code.append(run, static_cast<size_t>(n));
      continue;
    }
    if (input->IsEnd()) return false;
    const char c = input->Get();
    // The line end the input adds behind the page's last byte is not the page's: a block that the
    // page's end cuts off keeps the code the page has.
    if (input->IsEnd()) return false;
    if (c == 0) continue;  // a NUL byte of the page carries nothing
    switch (state) {
      case State::Code:
        if (closes(c)) return true;
        if ((c == '"' || (c == '\'' && !percent)) && (code.empty() || code.back() != '\\')) {
          state = State::String;
          quote = c;
        } else if ((c == '\'' && percent) || (c == '#' && !percent)) {
          state = State::LineComment;
        } else if (c == '/') {
          const char next = Peek(input);
          if (next == '/' || next == '*') {
            code.push_back(c);
            code.push_back(input->Get());
            state = next == '/' ? State::LineComment : State::BlockComment;
            continue;
          }
        }
        code.push_back(c);
        break;
      case State::LineComment:
        if (closes(c)) return true;
        if (c == '\n') state = State::Code;
        code.push_back(c);
        break;
      case State::BlockComment:
        // PHP ends no block comment at "?>"; an ASP or JSP server ends its code at "%>" anywhere.
        if (percent && closes(c)) return true;
        code.push_back(c);
        if (c == '*' && Peek(input) == '/') {
          code.push_back(input->Get());
          state = State::Code;
        }
        break;
      case State::String:
        if (c == server && Peek(input) == '>' && !ClosesOnItsLine(input, quote)) {
          input->Unget(c);
          return true;
        }
        code.push_back(c);
        if (c == '\\') {
          // The escaped character goes along; a line end ends the string all the same.
          const char next = input->Get();
          if (input->IsEnd()) return false;
          if (next != 0) code.push_back(next);
          if (next == '\n') state = State::Code;
        } else if (c == quote || c == '\n') {
          state = State::Code;
        }
        break;
      case State::JspComment:
        if (c == '-' && JspCommentEnds(input)) {
          // The second dash goes with the body; "%>" stays for the block's end.
          code += "--";
          input->Get();
          return true;
        }
        code.push_back(c);
        break;
    }
  }
}

}  // namespace parser_html_ns
