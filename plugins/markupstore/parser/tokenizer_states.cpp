// tokenizer_states.cpp — the tokenizer's named states and the constructs read within a text step.
//
// The HTML text state reads the text up to the next construct in one step, the Lasso text state
// one character or stretch of plain characters per step; a construct met there is read within the
// same step, offered to the handlers, and may switch to a body state (comment, "<!" block, raw
// content) that runs next.
#include <array>
#include <bit>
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

// The reader's flags while text is read: line ends as blanks, references decoded.
constexpr int32_t kTextFlags = CHAR_NEWLINE_AS_BLANK | CHAR_DECODE_ENTITIES;

// Characters that end a run of plain text: the text states read them one by one.
constexpr auto kTextStops = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned char c : {'\0', '&', '<'}) table[c] = 1;
  return table;
}();
// Lasso text also watches double quotes (which open and close stretches), '[' and line ends.
constexpr auto kLassoTextStops = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned char c : {'\0', '&', '<', '"', '[', '\n', '\r'}) table[c] = 1;
  return table;
}();

// Elements whose text keeps its line ends: the browser shows them as written.
bool KeepsLineEnds(std::string_view name) { return name == "pre" || name == "textarea"; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

bool T_HtmlTokenizer::AtInputEnd() { return in_.IsEnd(); }

void T_HtmlTokenizer::Put(char c) {
  if (sink_ != nullptr) sink_->PutChar(c);
}

// Hands the plain characters that follow to the sink in one go; false when the next character
// needs the text state's own reading (markup, a reference, a line end, a NUL).
// run: the caller's room for the characters, kept across the runs of a step.
inline bool T_HtmlTokenizer::PutRun(const uint8_t* stops, char (&run)[kRunSize]) {
  const int32_t n = in_.ReadRun(run, kRunSize, stops);
  if (n == 0) return false;
  if (sink_ != nullptr) sink_->PutChars(run, n);
  return true;
}

inline bool T_HtmlTokenizer::Offer(const char* name, bool open) {
  if (offerCount_ < 0) IndexHandlers();
  if (offerCount_ <= kIndexedHandlers) {
    const auto first = static_cast<unsigned char>(name[0]);
    uint32_t mask = offerMasks_[first];
    mask = (mask & kMaskKnown) != 0 ? mask & (kMaskKnown - 1) : OfferMask(first);
    for (; mask != 0; mask &= mask - 1) {
      T_TagHandler* handler = offerHandlers_[std::countr_zero(mask)];
      if (handler->Match(name)) {
        current_ = handler;
        handler->Handle(name, open);
        return true;
      }
    }
    return false;
  }
  for (auto p = handlers_.Begin(); !HandlerList::IsEnd(p); p = p->succ) {
    T_TagHandler* handler = HandlerList::Value(p).get();
    if (handler->Match(name)) {
      current_ = handler;
      handler->Handle(name, open);
      return true;
    }
  }
  return false;
}

void T_HtmlTokenizer::Refused(const char* name) {
  if (listener_) {
    listener_->Unhandled(PARSE_UNHANDLED, name);
  } else {
    input_->SkipTag();
  }
}

// After a handler took a tag: the construct must end with '>' here. (Every tag passes here; the
// rare miss is handled apart.)
inline void T_HtmlTokenizer::RequireTagEnd(int32_t savedFlags) {
  in_.SetFlags((savedFlags | CHAR_DECODE_ENTITIES) & ~(CHAR_NEWLINE_AS_BLANK | CHAR_SKIP_BLANKS));
  char c = in_.Get();
  if (c != '>') MissingTagEnd(c);
}

void T_HtmlTokenizer::MissingTagEnd(char c) {
  if (listener_) {
    listener_->Unexpected(PARSE_UNEXPECTED_CHAR, c);
  } else {
    PushBack(c);
    input_->SkipTag();
  }
}

// ---------------------------------------------------------------------------------------------
// States

void T_HtmlTokenizer::Start() {
  for (auto p = handlers_.Begin(); !HandlerList::IsEnd(p); p = p->succ) {
    current_ = HandlerList::Value(p).get();
    current_->Attach(this);
  }
  if (listener_) listener_->Begin(this);
  current_ = nullptr;
  commentHandler_ = nullptr;
  bangHandler_ = nullptr;
  in_.SetFlags(kTextFlags);
  state_ = textState_;
}

void T_HtmlTokenizer::ReadText() {
  if (AtInputEnd()) {
    if (running_) {
      running_ = false;
      if (sink_ != nullptr) sink_->EndOfInput();
    }
    return;
  }
  // Inside `pre` and `textarea` line ends and tabs are content; elsewhere both are blanks.
  in_.SetFlags(keepLineEnds_ == 0 ? CHAR_NEWLINE_AS_BLANK : CHAR_KEEP_TABS);
  // The text up to markup, a NUL or the end of the input goes in one step: stretches of plain
  // characters, and the line ends and references between them.
  char run[kRunSize];
  for (;;) {
    PutRun(kTextStops.data(), run);
    if (AtInputEnd()) return;
    char c = in_.Get();
    if (c == '&') {
      in_.Unget(c);
      in_.SetDecodeEntities(true);
      // A decoded '<' is text, whatever it decodes to.
      Put(in_.Get());
      in_.SetDecodeEntities(false);
    } else if (c == 0) {
      return;  // a NUL byte of the page carries nothing
    } else if (c == '<') {
      ReadMarkup();
      return;
    } else if (c == '\n' && keepLineEnds_ > 0 && in_.IsEnd()) {
      // The line end the input adds behind the page's last byte is not the page's: in `pre` and
      // `textarea` it would be content, and a page cut off there would gain a line each round.
      return;
    } else {
      Put(c);
    }
    if (AtInputEnd()) return;
  }
}

void T_HtmlTokenizer::ReadLassoText() {
  if (AtInputEnd()) {
    if (running_) {
      running_ = false;
      if (sink_ != nullptr) sink_->EndOfInput();
    }
    return;
  }
  // Line ends are seen here: they end a double-quoted stretch.
  in_.SetFlags(keepLineEnds_ == 0 ? 0 : CHAR_KEEP_TABS);
  char run[kRunSize];
  if (PutRun(kLassoTextStops.data(), run)) return;
  char c = in_.Get();
  switch (c) {
    case '&':
      in_.Unget(c);
      in_.SetDecodeEntities(true);
      PutLassoReference(in_.Get());
      in_.SetDecodeEntities(false);
      return;
    case 0:
      return;
    case '<':
      ReadMarkup();
      return;
    case '"':
      inQuotes_ = !inQuotes_;
      Put(c);
      return;
    case '\n':
      inQuotes_ = false;
      Put(keepLineEnds_ > 0 ? '\n' : ' ');
      return;
    case '[':
      if (inQuotes_) {
        Put(c);
      } else {
        ReadLassoBlock();
      }
      return;
    default:
      Put(c);
      return;
  }
}

// In Lasso text a double quote opens or closes a stretch in which '[' is text, and a quote
// written as a reference does not; a '[' opens code, and one written as a reference does not. Each
// reads as the same character as its reference, so the reference is kept as a protected piece
// ("&quot;", "&#91;"): the page gets it back as a reference, never as a character that would
// change what the page's server reads as code.
void T_HtmlTokenizer::PutLassoReference(char decoded) {
  if (decoded != '"' && decoded != '[') {
    Put(decoded);
    return;
  }
  std::string piece;
  AppendReferencePiece(decoded == '"' ? "quot" : "#91", piece);
  for (char c : piece) Put(c);
}

void T_HtmlTokenizer::CommentBody() {
  int32_t saved = in_.GetFlags();
  in_.SetFlags(CHAR_KEEP_TABS);
  T_TagHandler* handler = current_;
  if (emptyComment_) {
    emptyComment_ = false;
    in_.Get();  // the '>' right after the dashes
  } else {
    while (!in_.IsEnd()) {
      char c = in_.Get();
      if (c == 0) continue;  // a NUL would read as the body's end
      if (c == '-') {
        char c2 = in_.Get();
        if (c2 == '-') {
          char c3 = in_.Get();
          if (c3 == '>') break;
          PushBack(c3);
        }
        PushBack(c2);
      }
      handler->Feed(c);
    }
  }
  handler->Feed(0);
  in_.SetFlags(saved);
  state_ = textState_;
}

void T_HtmlTokenizer::BangBody() {
  int32_t saved = in_.GetFlags();
  in_.SetFlags(CHAR_KEEP_TABS);
  T_TagHandler* handler = current_;
  // A CDATA section ("<![CDATA[ ... ]]>") holds any '>' up to its "]]>".
  static constexpr std::string_view kCdata = "[CDATA[";
  size_t matched = 0;  // characters of kCdata the body began with
  bool cdata = false;
  char last[2] = {0, 0};
  bool ended = false;
  while (!in_.IsEnd()) {
    char c = in_.Get();
    if (c == '>' && (!cdata || (last[0] == ']' && last[1] == ']'))) {
      ended = true;
      break;
    }
    if (c == 0) continue;
    handler->Feed(c);
    last[0] = last[1];
    last[1] = c;
    if (!cdata && matched < kCdata.size()) {
      matched = c == kCdata[matched] ? matched + 1 : kCdata.size() + 1;
      cdata = matched == kCdata.size();
    }
  }
  // A CDATA section cut off by the page's end is closed once: the '>' written behind the block
  // would not end it, and it would take one more on every reading.
  if (!ended && cdata) {
    if (last[0] != ']' || last[1] != ']') handler->Feed(']');
    if (last[1] != ']') handler->Feed(']');
  }
  handler->Feed(0);
  in_.SetFlags(saved);
  state_ = textState_;
}

void T_HtmlTokenizer::ServerTag() {
  state_ = textState_;
  int32_t saved = in_.GetFlags();
  in_.SetFlags(CHAR_KEEP_TABS);
  serverTagName_.assign(1, serverChar_);
  // Only a "<?" block has a name ("<?php", "<?xml"), kept as written. After "<%" everything is
  // code: "<%String s" declares a variable of the type String, and its case is the program's.
  if (serverChar_ == '?') {
    char c = in_.Get();
    if (Chr_IsAlpha(static_cast<unsigned char>(c))) {
      while (Chr_IsAlpha(static_cast<unsigned char>(c)) || Chr_IsDigit(static_cast<unsigned char>(c)) || c == '-' ||
             c == '_') {
        serverTagName_.push_back(c);
        c = in_.Get();
      }
    }
    PushBack(c);
  }
  if (!Offer(serverTagName_.c_str(), true)) {
    Refused(serverTagName_.c_str());
  } else if (!rawPending_) {
    RequireTagEnd(saved);
  }
  in_.SetFlags(saved);
}

void T_HtmlTokenizer::RawStart() {
  if (rawPending_) savedFlags_ = in_.GetFlags();
  state_ = &T_HtmlTokenizer::RawBody;
  // Raw content is taken as it stands: scripts, styles and server code keep their tabs.
  in_.SetFlags(CHAR_KEEP_TABS);
  rawPending_ = false;
  rawActive_ = true;
}

void T_HtmlTokenizer::RawBody() {
  T_TagHandler* handler = rawHandler_ != nullptr ? rawHandler_ : current_;
  char c = in_.Get();
  bool atEnd = c == 0 && in_.IsEnd();
  handler->Feed(c);
  // A handler that does not end raw mode at the end of the input would be fed 0 for ever.
  if (atEnd && state_ == &T_HtmlTokenizer::RawBody) SetRawHandler(rawArgument_, false);
}

// ---------------------------------------------------------------------------------------------
// Constructs

void T_HtmlTokenizer::ReadMarkup() {
  char c = in_.Get();
  if (IsAsciiLetter(c)) {
    // A letter reads the same under every flag: the name reader takes it as its first character.
    ReadTag(true, c);
    return;
  }
  switch (c) {
    case '/':
      ReadTag(false);
      return;
    case '%':
    case '?':
      ReadServerBlock(c);
      return;
    case '!': {
      // What follows "<!" may be the first character of a body, which keeps its tab.
      const int32_t flags = in_.GetFlags();
      in_.SetFlags(CHAR_KEEP_TABS);
      char c2 = in_.Get();
      in_.SetFlags(flags);
      switch (c2) {
        case 'D':
        case 'd':
        case '[':
          in_.Unget(c2);
          ReadBangBlock(true);
          return;
        case '!':
          ReadBangBlock(false);
          return;
        case '-':
          ReadComment();
          return;
        default:
          if (listener_) {
            listener_->Unexpected(PARSE_UNEXPECTED_CHAR, c2);
          } else {
            PushBack(c2);
            ReadBangBlock(true);
          }
          return;
      }
    }
    default:
      if (listener_) listener_->Unexpected(PARSE_UNEXPECTED_CHAR, c);
      // The '<' is text; what follows is read again as text, so "<&amp;" decodes and "<<p>"
      // still opens its tag.
      Put('<');
      PushBack(c);
      return;
  }
}

// first: the name's first character when it has been read already, else 0.
void T_HtmlTokenizer::ReadTag(bool open, char first) {
  int32_t saved = in_.GetFlags();
  in_.SetFlags(0);
  if (!ReadTagName(first)) tagName_.clear();
  // An end tag's name is whatever follows "</": "</->" or "</?x>" must not reach the handlers
  // of comments and server blocks as if it were one, so only a name that begins with a letter is
  // offered (a start tag always begins with one).
  bool offerable = open || (!tagName_.empty() && Chr_IsAlpha(static_cast<unsigned char>(tagName_[0])));
  if (!offerable || !Offer(tagName_.c_str(), open)) {
    Refused(tagName_.c_str());
  } else {
    if (KeepsLineEnds(tagName_)) {
      if (open) {
        ++keepLineEnds_;
      } else if (keepLineEnds_ > 0) {
        --keepLineEnds_;
      }
    }
    RequireTagEnd(saved);
  }
  in_.SetFlags(saved);
}

void T_HtmlTokenizer::ReadComment() {
  int32_t saved = in_.GetFlags();
  in_.SetFlags(CHAR_KEEP_TABS);
  char c = in_.Get();
  while (c == '-') c = in_.Get();
  PushBack(c);
  emptyComment_ = c == '>';
  if (commentHandler_ != nullptr) {
    current_ = commentHandler_;
    state_ = &T_HtmlTokenizer::CommentBody;
  } else if (!Offer("-", true)) {
    Refused("-");
  } else if (commentHandler_ != nullptr) {
    current_ = commentHandler_;
    state_ = &T_HtmlTokenizer::CommentBody;
  }
  if (state_ != &T_HtmlTokenizer::CommentBody) emptyComment_ = false;
  in_.SetFlags(saved);
}

void T_HtmlTokenizer::ReadBangBlock(bool pushed) {
  if (!pushed) {
    char c = in_.Get();
    while (c == '!') c = in_.Get();
    PushBack(c);
    in_.Unget('!');
  }
  if (bangHandler_ != nullptr) {
    current_ = bangHandler_;
    state_ = &T_HtmlTokenizer::BangBody;
  } else if (!Offer("!", true)) {
    Refused("!");
  } else if (bangHandler_ != nullptr) {
    current_ = bangHandler_;
    state_ = &T_HtmlTokenizer::BangBody;
  }
}

void T_HtmlTokenizer::ReadServerBlock(char c) {
  serverChar_ = c;
  char name[3] = {c, c, 0};
  if (!Offer(name, true)) state_ = &T_HtmlTokenizer::ServerTag;
}

void T_HtmlTokenizer::ReadLassoBlock() {
  if (Offer("[lasso]", true)) return;
  if (listener_) listener_->Error(PARSE_UNHANDLED);
  // Without a bracket handler the '[' stays text rather than vanish from the page.
  Put('[');
}

}  // namespace parser_html_ns
