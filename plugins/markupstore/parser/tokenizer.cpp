// tokenizer.cpp — the tokenizer's named states, its driver and the attribute reader.
//
// Each state is a member function without arguments; Step calls the current one. The HTML text
// state reads the text up to the next construct in one step, the Lasso text state one character
// or stretch of plain characters per step; a construct met there is read within the same step,
// offered to the handlers, and may switch to a body state (comment, "<!" block, raw content) that
// runs next.
// Every step consumes input or moves to a state that does, and every body ends at the end of the
// input, so no page, however malformed, keeps the driver loop running.
#include "tokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/allocator.h"
#include "base/charclass.h"
#include "base/plist.h"
#include "attribute_code.h"
#include "entity_table.h"
#include "page_encoding.h"
#include "server_code.h"
#include "small_object.h"

namespace parser_html_ns {

namespace {

// The reader's flags while text is read: line ends as blanks, references decoded.
constexpr int32_t kTextFlags = CHAR_NEWLINE_AS_BLANK | CHAR_DECODE_ENTITIES;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool IsNameChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return Chr_IsAlpha(u) || Chr_IsDigit(u) || c == '-' || c == '.' || c == '_';
}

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
// Characters handed to the sink per text step at most.
constexpr int32_t kRunSize = 256;

// Elements whose text keeps its line ends: the browser shows them as written.
bool KeepsLineEnds(std::string_view name) { return name == "pre" || name == "textarea"; }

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

/// The one implementation of T_Tokenizer.
class T_HtmlTokenizer final : public T_Tokenizer {
 public:
  T_HtmlTokenizer(Owned<T_CharInput>&& input, int32_t mode);
  ~T_HtmlTokenizer() override;

  void Release() override;
  void AddHandler(Owned<T_TagHandler>&& handler) override;
  void SetListener(Owned<T_ParseListener>&& listener) override;
  void Step() override;
  bool HasMore() override { return running_; }
  T_CharInput* GetInput() override { return input_.get(); }
  void SetSink(T_HtmlSink* sink) override { sink_ = sink; }
  T_HtmlSink* GetSink() override { return sink_; }
  Owned<T_Attributes> ReadAttributes() override;
  void SetCommentHandler(bool on) override;
  void SetBangHandler(bool on) override;
  void SetRawHandler(int32_t argument, bool on) override;

 private:
  using State = void (T_HtmlTokenizer::*)();
  using HandlerList = PList<Owned<T_TagHandler>, SmallAllocatorNodes>;

  // States.
  void Start();
  void ReadText();
  void ReadLassoText();
  void CommentBody();
  void BangBody();
  void ServerTag();
  void RawStart();
  void RawBody();

  // Constructs, read within a text step.
  void ReadMarkup();
  void ReadTag(bool open, char first = 0);
  void ReadComment();
  void ReadBangBlock(bool pushed);
  void ReadServerBlock(char c);
  void ReadLassoBlock();

  // Helpers.
  bool AtInputEnd();
  void Put(char c);
  inline bool PutRun(const uint8_t* stops, char (&run)[kRunSize]);
  inline void PushBack(char c);
  inline char Peek();
  inline bool Offer(const char* name, bool open);
  void Refused(const char* name);
  inline void RequireTagEnd(int32_t savedFlags);
  void MissingTagEnd(char c);
  bool ReadTagName(char first);
  bool ReadNameRest(std::string& name);
  bool ReadBareValue(std::string& value);
  char ReadValueReference();
  bool ReadAttributeCode(bool blankBefore, T_Attributes* list);
  void PutLassoReference(char decoded);

  // Calls on the input: the page's own reader by its type (its short calls inline), another input
  // through the interface.
  struct InputCalls {
    T_CharInput* input;
    T_CharReader* reader;
    char Get() { return reader != nullptr ? reader->Get() : input->Get(); }
    void Unget(char c) { reader != nullptr ? reader->Unget(c) : input->Unget(c); }
    bool IsEnd() { return reader != nullptr ? reader->IsEnd() : input->IsEnd(); }
    int32_t GetFlags() { return reader != nullptr ? reader->GetFlags() : input->GetFlags(); }
    void SetFlags(int32_t flags) { reader != nullptr ? reader->SetFlags(flags) : input->SetFlags(flags); }
    bool SetDecodeEntities(bool on) {
      return reader != nullptr ? reader->SetDecodeEntities(on) : input->SetDecodeEntities(on);
    }
    bool SetSkipBlanks(bool on) { return reader != nullptr ? reader->SetSkipBlanks(on) : input->SetSkipBlanks(on); }
    int32_t ReadRun(char* buffer, int32_t size, const uint8_t* stops) {
      return reader != nullptr ? reader->ReadRun(buffer, size, stops) : input->ReadRun(buffer, size, stops);
    }
  };

  // Builds the offer index from handlers_.
  void IndexHandlers();
  // The handlers (offer index bits) that may take names beginning with first.
  uint32_t OfferMask(unsigned char first);

  Owned<T_CharInput> input_;
  InputCalls in_;
  Owned<T_ParseListener> listener_;
  int32_t mode_;
  HandlerList handlers_;
  bool running_ = true;
  T_HtmlSink* sink_ = nullptr;
  State textState_;
  State state_ = &T_HtmlTokenizer::Start;
  T_TagHandler* current_ = nullptr;
  T_TagHandler* commentHandler_ = nullptr;
  T_TagHandler* bangHandler_ = nullptr;
  T_TagHandler* rawHandler_ = nullptr;
  int32_t rawArgument_ = 0;
  int32_t savedFlags_ = 0;
  char serverChar_ = 0;
  bool rawPending_ = false;
  bool inQuotes_ = false;
  // Raw mode has started (its flags are saved in savedFlags_).
  bool rawActive_ = false;
  // "<!-->", "<!--->", "<!---->": the comment ends at the '>' that follows the dashes.
  bool emptyComment_ = false;
  // Open pre and textarea elements: their line ends reach the sink as line feeds.
  int32_t keepLineEnds_ = 0;
  // The name reader took blanks behind the last tag name: the attribute reader cannot see them,
  // and server code right behind the name keeps them.
  bool blankAfterTagName_ = false;
  // The names and the value of the construct being read. They grow as far as the page needs: no
  // length makes a page unreadable. A name handed to a handler lives until the next construct.
  std::string tagName_;
  std::string attributeName_;
  std::string value_;
  std::string serverTagName_;
  // The handlers by the first character of the names they may take: bit i of offerMasks_[c]
  // stands for offerHandlers_[i], in the order they were added; a character's mask is asked for
  // at its first offer (bit kMaskKnown). Built at the first offer after a handler was added
  // (offerCount_ -1); more handlers than the masks have bits are offered every name
  // (offerCount_ kIndexedHandlers + 1).
  static constexpr int32_t kIndexedHandlers = 16;
  static constexpr uint32_t kMaskKnown = 1u << kIndexedHandlers;
  int32_t offerCount_ = -1;
  T_TagHandler* offerHandlers_[kIndexedHandlers] = {};
  uint32_t offerMasks_[256] = {};
};

T_HtmlTokenizer::T_HtmlTokenizer(Owned<T_CharInput>&& input, int32_t mode)
    : input_(std::move(input)),
      in_{input_.get(), dynamic_cast<T_CharReader*>(input_.get())},
      mode_(mode),
      textState_(mode == SERVER_LASSO ? &T_HtmlTokenizer::ReadLassoText : &T_HtmlTokenizer::ReadText) {}

T_HtmlTokenizer::~T_HtmlTokenizer() {
  handlers_.Clear();
  listener_.Reset();
  input_.Reset();
}

void T_HtmlTokenizer::Release() { DeleteSmallObject(this); }

void T_HtmlTokenizer::AddHandler(Owned<T_TagHandler>&& handler) {
  if (!handler) return;
  handlers_.Insert(handlers_.End(), std::move(handler));
  offerCount_ = -1;
}

void T_HtmlTokenizer::IndexHandlers() {
  int32_t count = 0;
  for (auto p = handlers_.Begin(); !HandlerList::IsEnd(p); p = p->succ) ++count;
  if (count > kIndexedHandlers) {
    offerCount_ = kIndexedHandlers + 1;
    return;
  }
  std::fill(std::begin(offerMasks_), std::end(offerMasks_), 0u);
  int32_t i = 0;
  for (auto p = handlers_.Begin(); !HandlerList::IsEnd(p); p = p->succ) offerHandlers_[i++] = HandlerList::Value(p).get();
  offerCount_ = count;
}

uint32_t T_HtmlTokenizer::OfferMask(unsigned char first) {
  uint32_t& mask = offerMasks_[first];
  if ((mask & kMaskKnown) == 0) {
    mask = kMaskKnown;
    for (int32_t i = 0; i < offerCount_; ++i) {
      if (offerHandlers_[i]->MayTake(static_cast<char>(first))) mask |= 1u << i;
    }
  }
  return mask & (kMaskKnown - 1);
}

void T_HtmlTokenizer::SetListener(Owned<T_ParseListener>&& listener) {
  if (listener.get() == listener_.get()) {
    // The same object handed in twice: keep the one reference we hold.
    listener.Detach();
    return;
  }
  listener_ = std::move(listener);
}

void T_HtmlTokenizer::Step() { (this->*state_)(); }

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

// Gives a character back, except the 0 that Get returns at the end: nothing is left to re-read.
inline void T_HtmlTokenizer::PushBack(char c) {
  if (c == 0 && in_.IsEnd()) return;
  in_.Unget(c);
}

inline char T_HtmlTokenizer::Peek() {
  char c = in_.Get();
  PushBack(c);
  return c;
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

// ---------------------------------------------------------------------------------------------
// Body modes

void T_HtmlTokenizer::SetCommentHandler(bool on) {
  if (on) {
    commentHandler_ = current_;
  } else {
    commentHandler_ = nullptr;
    state_ = textState_;
  }
}

void T_HtmlTokenizer::SetBangHandler(bool on) {
  if (on) {
    bangHandler_ = current_;
  } else {
    bangHandler_ = nullptr;
    state_ = textState_;
  }
}

void T_HtmlTokenizer::SetRawHandler(int32_t argument, bool on) {
  rawArgument_ = argument;
  if (on) {
    rawHandler_ = current_;
    rawPending_ = true;
    state_ = &T_HtmlTokenizer::RawStart;
    return;
  }
  rawHandler_ = nullptr;
  if (rawActive_) in_.SetFlags(savedFlags_);
  rawActive_ = false;
  rawPending_ = false;
  state_ = textState_;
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

// ---------------------------------------------------------------------------------------------
// Factories

namespace {

Owned<T_Tokenizer> NewTokenizer(Owned<T_CharInput>&& input, int32_t mode) {
  assert(input && "a tokenizer needs a reader");
  Owned<T_CharInput> taken(std::move(input));
  // On failure the holder releases the reader.
  return Owned<T_Tokenizer>(NewSmallObject<T_HtmlTokenizer>(std::move(taken), mode));
}

}  // namespace

Owned<T_Tokenizer> NewPlainTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_NONE); }
Owned<T_Tokenizer> NewLassoTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_LASSO); }
Owned<T_Tokenizer> NewPhpTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_PHP); }
Owned<T_Tokenizer> NewAspTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_ASP); }

}  // namespace parser_html_ns
