// block_handlers.cpp — the nine block handlers and their factories.
//
// Raw bodies (server code, script and style content) are taken in one Feed call by a pattern
// scanner reading straight from the tokenizer's reader, not one tokenizer step per character;
// only comments and "<!" blocks come in character by character. Every handler hands the
// tokenizer's shared name buffers on to the sink at once, since they change with the next
// construct.
#include "block_handlers.h"

#include <cassert>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/charclass.h"
#include "pattern_scanner.h"
#include "server_code.h"
#include "small_object.h"

namespace parser_html_ns {

namespace {

// Protected stretches of Lasso code: a string starts at a quote behind any character but a
// backslash and ends at such a quote or, never closed, at the end of its line; the double quote
// is written as a class in the end list.
constexpr const char* kSingleQuoteStart = "[!\\]'";
constexpr const char* kSingleQuoteEnd = "[!\\]';[\n]";
constexpr const char* kDoubleQuoteStart = "[!\\]\"";
constexpr const char* kDoubleQuoteEnd = "[!\\][\"];[\n]";
constexpr const char* kBracketTerminator = "]";

// Characters the tokenizer takes into a tag name; one of them right behind "</script" makes
// another name of it.
bool ContinuesName(char c) {
  auto u = static_cast<unsigned char>(c);
  return Chr_IsAlpha(u) || Chr_IsDigit(u) || c == '-' || c == ':';
}

// True when the input continues with the end tag of `name` as the tokenizer will read it: "</",
// blanks, the name in any case, then a character that ends the name. Everything read is given
// back; at most kEndTagLookahead characters are read, well within the reader's pushback stack.
constexpr int32_t kEndTagLookahead = 32;

bool AtOwnEndTag(T_CharInput* input, const char* name) {
  char seen[kEndTagLookahead];
  int32_t count = 0;
  auto next = [&](char* c) {
    if (count == kEndTagLookahead || input->IsEnd()) return false;
    *c = input->Get();
    seen[count++] = *c;
    return true;
  };
  char c = 0;
  bool match = next(&c) && c == '<' && next(&c) && c == '/';
  if (match) {
    while (next(&c) && (c == ' ' || c == '\t')) {
    }
    for (const char* p = name; match && *p != '\0'; ++p) {
      match = Latin1_FoldLower[static_cast<unsigned char>(c)] == static_cast<unsigned char>(*p);
      if (match && p[1] != '\0') match = next(&c);
    }
    // The character behind the name; the end of the input ends it too.
    if (match && next(&c)) match = !ContinuesName(c);
  }
  while (count > 0) input->Unget(seen[--count]);
  return match;
}

template <class T>
Owned<T_TagHandler> MakeHandler() {
  return Owned<T_TagHandler>(NewSmallObject<T>());
}

}  // namespace

void T_BlockHandler::Attach(T_Tokenizer* tokenizer) {
  assert(tokenizer != nullptr && "a handler is attached to a tokenizer");
  tokenizer_ = tokenizer;
  input_ = tokenizer->GetInput();
  // A tokenizer without a sink drops its text; its handlers drop their events alike.
  static T_HtmlSink silent;
  sink_ = tokenizer->GetSink() != nullptr ? tokenizer->GetSink() : &silent;
}

// --- tags ---------------------------------------------------------------------------------------

void T_ElementHandler::Release() { DeleteSmallObject(this); }

bool T_ElementHandler::Match(const char* name) {
  return name != nullptr && Chr_IsAlpha(static_cast<unsigned char>(name[0]));
}

bool T_ElementHandler::MayTake(char first) const { return Chr_IsAlpha(static_cast<unsigned char>(first)); }

void T_ElementHandler::Handle(const char* name, bool open) {
  if (!open) {
    sink_->EndTag(name);
    return;
  }
  // The attribute reader stops in front of the '>', which the tokenizer reads itself.
  Owned<T_Attributes> attributes = tokenizer_->ReadAttributes();
  sink_->StartTag(&attributes, name);
}

// --- server blocks and bracket blocks -----------------------------------------------------------

void T_ScannedBlockHandler::Handle(const char* name, bool open) {
  if (!open) return;
  switch (kind_) {
    case Kind::Percent:
      sink_->BeginPercentBlock(nullptr, name + 1);
      break;
    case Kind::Question:
      sink_->BeginQuestionBlock(nullptr, name + 1);
      break;
    case Kind::Bracket:
      sink_->BeginBracketBlock();
      break;
  }
  sink_->BeginRawBody();
  tokenizer_->SetRawHandler(0, true);
  body_ = PString();
}

void T_ScannedBlockHandler::Feed(char c) {
  // At the end of the input the tokenizer feeds 0: there is no code to give back then.
  if (c != '\0') input_->Unget(c);
  input_->SetDecodeEntities(false);

  // The page ended inside the code: the block has no closing delimiter.
  bool cut = false;
  if (kind_ == Kind::Bracket) {
    T_PatternScanner scanner(input_);
    scanner.SetTrim(true, true);
    scanner.SetTerminator(kBracketTerminator);
    scanner.SetPair(0, kSingleQuoteStart, kSingleQuoteEnd);
    scanner.SetPair(1, kDoubleQuoteStart, kDoubleQuoteEnd);
    scanner.Run();
    body_ = scanner.TakeResult();
  } else {
    // The code as its server reads it. It keeps one blank where blanks stood between its opening
    // (or name) and the code, so that it is written back set apart where it was and joined where
    // it was: "<?php echo" and "<% If" keep their blank, "<%String" and "<?=$x" get none. A line
    // end or tab there is code and stays as it is.
    std::string read;
    cut = !ReadServerCode(input_, kind_ == Kind::Percent ? '%' : '?', read);
    std::string_view code(read);
    const bool blankBefore = !code.empty() && code.front() == ' ';
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    const std::string kept = std::string(blankBefore ? " " : "") + std::string(code);
    body_ = kept.empty() ? PString() : PString(kept.c_str());
  }

  // The terminator is still in the input (at the end of the input these read 0).
  const int32_t terminatorLength = kind_ == Kind::Bracket ? 1 : 2;
  for (int32_t i = 0; i < terminatorLength; ++i) input_->Get();
  // A line end right behind "?>" or "%>" is the block's: PHP takes it with the block and prints
  // none, and the page gets it back where it stood. (The line end the input adds behind the page's
  // last byte is not the page's.)
  bool lineEnd = false;
  if (kind_ != Kind::Bracket && !input_->IsEnd()) {
    const char next = input_->Get();
    lineEnd = next == '\n' && !input_->IsEnd();
    if (!lineEnd && (next != 0 || !input_->IsEnd())) input_->Unget(next);
  }
  tokenizer_->SetRawHandler(0, false);

  if (body_.text() != nullptr) sink_->PutText(body_.text());
  sink_->EndRawBody();
  if (lineEnd) sink_->LineEndAfterCode();
  if (cut) sink_->CodeCutByEnd();
  switch (kind_) {
    case Kind::Percent:
      sink_->EndPercentBlock();
      break;
    case Kind::Question:
      sink_->EndQuestionBlock();
      break;
    case Kind::Bracket:
      sink_->EndBracketBlock();
      break;
  }
  body_ = PString();
}

void T_PercentBlockHandler::Release() { DeleteSmallObject(this); }

bool T_PercentBlockHandler::Match(const char* name) { return name != nullptr && name[0] == '%' && name[1] != '%'; }

bool T_PercentBlockHandler::MayTake(char first) const { return first == '%'; }

void T_QuestionBlockHandler::Release() { DeleteSmallObject(this); }

bool T_QuestionBlockHandler::Match(const char* name) { return name != nullptr && name[0] == '?' && name[1] != '?'; }

bool T_QuestionBlockHandler::MayTake(char first) const { return first == '?'; }

void T_BracketBlockHandler::Release() { DeleteSmallObject(this); }

bool T_BracketBlockHandler::Match(const char* name) {
  return name != nullptr && name[0] == '[' && std::strcmp(name, "[lasso]") == 0;
}

bool T_BracketBlockHandler::MayTake(char first) const { return first == '['; }

// --- script, server and style elements ----------------------------------------------------------

const char* T_ElementBodyHandler::ElementName() const {
  switch (kind_) {
    case Kind::Script:
      return "script";
    case Kind::Server:
      return "server";
    case Kind::Style:
      return "style";
    case Kind::JspCode:
    case Kind::RawText:
      return name_.c_str();
  }
  assert(false && "unknown element kind");
  return "";
}

bool T_ElementBodyHandler::MayTake(char first) const {
  switch (kind_) {
    case Kind::Script:
    case Kind::Server:
    case Kind::Style:
      return first == 's';
    case Kind::JspCode:
      return first == 'j';
    case Kind::RawText:
      return first == 'x' || first == 'l' || first == 'p';
  }
  return true;
}

// Asked for every tag whose name begins like one of the handler's names ("span", "strong"), so the
// names are compared in line, most failing at their second character.
bool T_ElementBodyHandler::Match(const char* name) {
  if (name == nullptr) return false;
  auto is = [name](std::string_view element) {
    size_t i = 0;
    while (i < element.size() && name[i] == element[i]) ++i;
    return i == element.size() && name[i] == '\0';
  };
  switch (kind_) {
    case Kind::Script:
      return is("script");
    case Kind::Server:
      return is("server");
    case Kind::Style:
      return is("style");
    case Kind::JspCode:
      return is("jsp:scriptlet") || is("jsp:declaration") || is("jsp:expression");
    case Kind::RawText:
      return is("xmp") || is("listing") || is("plaintext");
  }
  return false;
}

PString T_ElementBodyHandler::RawTextUpToEndTag() {
  std::string text;
  const bool endless = name_ == "plaintext";
  while (!input_->IsEnd()) {
    if (!endless && AtOwnEndTag(input_, name_.c_str())) break;
    const char c = input_->Get();
    if (c == 0) continue;  // a NUL byte carries nothing
    text.push_back(c);
  }
  return PString(text.c_str());
}

void T_ElementBodyHandler::Handle(const char* name, bool open) {
  // An end tag that no start tag of this handler opened names itself.
  if (kind_ == Kind::JspCode || kind_ == Kind::RawText) {
    if (open || body_.text() == nullptr) name_ = name;
  }
  if (open) {
    Owned<T_Attributes> attributes = tokenizer_->ReadAttributes();
    if (kind_ == Kind::Style) sink_->BeginStyle(&attributes);
    else sink_->BeginRawElement(&attributes, ElementName());
    sink_->BeginRawBody();
    // The tokenizer reads the tag's '>' and then feeds the first character after it.
    tokenizer_->SetRawHandler(0, true);
    body_ = PString();
    return;
  }
  if (body_.text() != nullptr) sink_->PutText(body_.text());
  sink_->EndRawBody();
  if (kind_ == Kind::Style) sink_->EndStyle();
  else sink_->EndRawElement(ElementName());
  body_ = PString();
}

void T_ElementBodyHandler::Feed(char c) {
  if (c != '\0') input_->Unget(c);
  // The search leaves the end tag in the input: the tokenizer reads it next and brings it back to
  // Handle with open false, which reports the content.
  switch (kind_) {
    case Kind::Script:
      body_ = FindScriptEnd(input_);
      break;
    case Kind::Server:
      body_ = FindScriptEndAt(input_, "</server");
      break;
    case Kind::Style:
      // A style sheet ends at its own end tag only, as browsers read it: "</p>" in a comment of
      // the sheet is part of the sheet.
      body_ = FindElementEndAt(input_, "</style");
      break;
    case Kind::JspCode:
      body_ = FindScriptEndAt(input_, ("</" + name_).c_str());
      break;
    case Kind::RawText:
      body_ = RawTextUpToEndTag();
      break;
  }
  const bool endTagFollows = AtOwnEndTag(input_, ElementName());
  tokenizer_->SetRawHandler(0, false);
  // Only the element's own end tag reports the content. When the search stopped anywhere else
  // (another end tag in a style, "</server-x>"), that end tag may never come, or a second start tag
  // would replace the content first: the element ends here instead, so that its content is never
  // lost. A later end tag of the element then raises only EndRawBody and the end event.
  if (endTagFollows) return;
  if (!input_->IsEnd()) {
    Handle(ElementName(), false);
    return;
  }
  // The content runs to the end of the page: the element was never closed. Its content is
  // reported as the page's last script text, with no end event, so that no end tag the page never
  // had is written after it. Such an end tag could land inside a comment or string the content
  // leaves open ("<!-- ...", "/* ...") and be read as more content, one more with every round.
  // The line end that the source puts after the page's last byte is not the page's: kept, it
  // would be one more line at the end with every reading.
  if (body_.text() != nullptr) {
    const size_t length = std::strlen(body_.text());
    if (length > 0 && body_.text()[length - 1] == '\n') body_.text()[length - 1] = 0;
    sink_->PutText(body_.text());
  }
  sink_->EndRawBody();
  sink_->EndScriptText();
  body_ = PString();
}

void T_ScriptElementHandler::Release() { DeleteSmallObject(this); }

void T_ServerElementHandler::Release() { DeleteSmallObject(this); }

void T_StyleElementHandler::Release() { DeleteSmallObject(this); }

void T_JspCodeElementHandler::Release() { DeleteSmallObject(this); }

void T_RawTextElementHandler::Release() { DeleteSmallObject(this); }

// --- comments and "<!" blocks -------------------------------------------------------------------

void T_BodyCollector::Handle(const char* /*name*/, bool /*open*/) {
  if (kind_ == Kind::Comment) tokenizer_->SetCommentHandler(true);
  else tokenizer_->SetBangHandler(true);
  body_.clear();
  if (kind_ == Kind::Comment) sink_->BeginComment();
  else sink_->BeginBangBlock();
}

void T_BodyCollector::Feed(char c) {
  if (c != '\0') {
    body_.push_back(c);
    return;
  }
  if (kind_ == Kind::Comment) tokenizer_->SetCommentHandler(false);
  else tokenizer_->SetBangHandler(false);
  // A body of no characters at all is reported as no text.
  sink_->PutText(body_.empty() ? nullptr : body_.c_str());
  if (kind_ == Kind::Comment) sink_->EndComment();
  else sink_->EndBangBlock();
  std::string().swap(body_);
}

void T_CommentHandler::Release() { DeleteSmallObject(this); }

bool T_CommentHandler::Match(const char* name) { return name != nullptr && name[0] == '-' && name[1] == '\0'; }

bool T_CommentHandler::MayTake(char first) const { return first == '-'; }

void T_BangBlockHandler::Release() { DeleteSmallObject(this); }

bool T_BangBlockHandler::Match(const char* name) { return name != nullptr && name[0] == '!' && name[1] == '\0'; }

bool T_BangBlockHandler::MayTake(char first) const { return first == '!'; }

// --- factories ----------------------------------------------------------------------------------

Owned<T_TagHandler> NewElementHandler() { return MakeHandler<T_ElementHandler>(); }
Owned<T_TagHandler> NewPercentBlockHandler() { return MakeHandler<T_PercentBlockHandler>(); }
Owned<T_TagHandler> NewQuestionBlockHandler() { return MakeHandler<T_QuestionBlockHandler>(); }
Owned<T_TagHandler> NewBracketBlockHandler() { return MakeHandler<T_BracketBlockHandler>(); }
Owned<T_TagHandler> NewScriptElementHandler() { return MakeHandler<T_ScriptElementHandler>(); }
Owned<T_TagHandler> NewServerElementHandler() { return MakeHandler<T_ServerElementHandler>(); }
Owned<T_TagHandler> NewStyleElementHandler() { return MakeHandler<T_StyleElementHandler>(); }
Owned<T_TagHandler> NewJspCodeElementHandler() { return MakeHandler<T_JspCodeElementHandler>(); }
Owned<T_TagHandler> NewRawTextElementHandler() { return MakeHandler<T_RawTextElementHandler>(); }
Owned<T_TagHandler> NewCommentHandler() { return MakeHandler<T_CommentHandler>(); }
Owned<T_TagHandler> NewBangBlockHandler() { return MakeHandler<T_BangBlockHandler>(); }

}  // namespace parser_html_ns
