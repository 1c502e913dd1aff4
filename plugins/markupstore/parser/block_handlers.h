// block_handlers.h — the block handlers: what tags, comments and server blocks mean to a page.
//
// The tokenizer only finds constructs; a block handler registered with it decides what one means.
// Each handler accepts constructs by the name the tokenizer offers, reads what belongs to them
// (a tag's attribute list, the body of a script element, the code of a "<?" block) and reports
// them as page events to the tokenizer's sink. Eleven handler classes exist; the front end of each
// database kind registers a fixed subset in a fixed order, and the element handler, which takes
// every tag name, always comes last.
//
// Every handler comes from the global small-object allocator through its factory and goes with
// Release; the tokenizer owns its handlers and releases them with itself. A handler keeps no state
// from one page to the next, since every page gets new handlers.
#ifndef PLUGINS_MARKUPSTORE_PARSER_BLOCK_HANDLERS_H
#define PLUGINS_MARKUPSTORE_PARSER_BLOCK_HANDLERS_H

#include <cstdint>
#include <string>

#include "base/owned.h"
#include "base/pstring.h"
#include "char_reader.h"
#include "html_sink.h"
#include "tokenizer.h"

namespace parser_html_ns {

/// What every handler holds: the tokenizer it is registered with, that tokenizer's reader and
/// sink (none owned), all set by Attach.
class T_BlockHandler : public T_TagHandler {
 public:
  /// Keeps the tokenizer and asks it for its input and its sink.
  void Attach(T_Tokenizer* tokenizer) override;

 protected:
  T_Tokenizer* tokenizer_ = nullptr;
  T_CharInput* input_ = nullptr;
  T_HtmlSink* sink_ = nullptr;
};

/// Start and end tags: accepts every name whose first character is a Latin-1 letter (A-Z, a-z,
/// 0xC0 to 0xFF but 0xD7 and 0xF7), which is every tag name the tokenizer offers. A start tag
/// raises StartTag with the tag's attribute list, an end tag EndTag. Feed is never called.
class T_ElementHandler final : public T_BlockHandler {
 public:
  void Release() override;
  bool Match(const char* name) override;
  bool MayTake(char first) const override;
  /// Throws what the tokenizer's attribute reader throws (HTML_ERROR_OVERFLOW for a name or
  /// value too long, OutOfMemoryError when no list can be made).
  void Handle(const char* name, bool open) override;
};

/// Server blocks and Lasso bracket blocks: the code up to the block's terminator is taken in one
/// go by a pattern scanner, which steps over quoted strings (for the server blocks also over //
/// and /* */ comments) so that a terminator inside them does not end the block. The code is
/// trimmed of blanks at its end (a server block keeps one blank in front where blanks stood there;
/// a bracket block loses them) and reaches the sink as PutText between the begin event (and
/// BeginRawBody) and EndRawBody and the end event; the terminator is dropped. A block that is
/// never closed takes the rest of the page.
class T_ScannedBlockHandler : public T_BlockHandler {
 public:
  /// Raises the begin event and asks the tokenizer for raw mode; nothing for open false.
  void Handle(const char* name, bool open) override;
  /// Called with the first character of the code (0 at the end of the input): scans the code,
  /// leaves raw mode, drops the terminator and raises the body and the end events. Throws what
  /// the reader throws.
  void Feed(char c) override;

 protected:
  enum class Kind { Percent, Question, Bracket };
  explicit T_ScannedBlockHandler(Kind kind) : kind_(kind) {}

 private:
  Kind kind_;
  PString body_;
};

/// "<%" blocks: accepts a name whose first character is '%' and whose second is not '%' (the
/// server tag name "%" or "%name"). Events BeginPercentBlock (no attribute list, the name without
/// its '%') ... EndPercentBlock; the code ends at "%>".
class T_PercentBlockHandler final : public T_ScannedBlockHandler {
 public:
  T_PercentBlockHandler() : T_ScannedBlockHandler(Kind::Percent) {}
  void Release() override;
  bool Match(const char* name) override;
  bool MayTake(char first) const override;
};

/// "<?" blocks: accepts a name whose first character is '?' and whose second is not '?' ("?",
/// "?php", "?xml"). Events BeginQuestionBlock (no attribute list, the name without its '?') ...
/// EndQuestionBlock; the code ends at "?>".
class T_QuestionBlockHandler final : public T_ScannedBlockHandler {
 public:
  T_QuestionBlockHandler() : T_ScannedBlockHandler(Kind::Question) {}
  void Release() override;
  bool Match(const char* name) override;
  bool MayTake(char first) const override;
};

/// Lasso "[" blocks: accepts "[lasso]". Events BeginBracketBlock ... EndBracketBlock; the code ends
/// at the first ']' outside quoted strings.
class T_BracketBlockHandler final : public T_ScannedBlockHandler {
 public:
  T_BracketBlockHandler() : T_ScannedBlockHandler(Kind::Bracket) {}
  void Release() override;
  bool Match(const char* name) override;
  bool MayTake(char first) const override;
};

/// Elements whose content is not markup (script, server, style): the start tag raises the begin
/// event with its attribute list and BeginRawBody and asks for raw mode; the content is then
/// searched in one go up to the element's end (the search leaves that end tag in the input), and
/// when the end tag comes back through the tokenizer it raises PutText with the trimmed content
/// (only when a content was taken), EndRawBody and the end event. An end tag without a start tag
/// raises only EndRawBody and the end event. When the search stops anywhere but at the element's own end tag (the end of
/// the page, another end tag that ends a style, "</server-x>"), the content and end events are
/// raised at once, as if the end tag stood there, so that no content is ever lost.
class T_ElementBodyHandler : public T_BlockHandler {
 public:
  /// Accepts exactly the handler's element name.
  bool Match(const char* name) override;
  bool MayTake(char first) const override;
  /// Throws what the tokenizer's attribute reader throws.
  void Handle(const char* name, bool open) override;
  /// Takes the content (0: the end of the input, an empty content), then leaves raw mode.
  void Feed(char c) override;

 protected:
  enum class Kind { Script, Server, Style, JspCode, RawText };
  explicit T_ElementBodyHandler(Kind kind) : kind_(kind) {}

 private:
  const char* ElementName() const;
  // The content of a raw-text element: every character up to its own end tag, none dropped.
  PString RawTextUpToEndTag();

  Kind kind_;
  PString body_;
  // The element this handler took last (JSP code and raw-text handlers serve several names).
  std::string name_;
};

/// The script element: BeginRawElement(list, "script") ... EndRawElement("script"); the content
/// ends at the first "</script" outside HTML comments, // and /* */ comments and quoted strings.
class T_ScriptElementHandler final : public T_ElementBodyHandler {
 public:
  T_ScriptElementHandler() : T_ElementBodyHandler(Kind::Script) {}
  void Release() override;
};

/// The Lasso server element: as the script element with the name "server"; the content ends at
/// its own end tag "</server".
class T_ServerElementHandler final : public T_ElementBodyHandler {
 public:
  T_ServerElementHandler() : T_ElementBodyHandler(Kind::Server) {}
  void Release() override;
};

/// The style element: BeginStyle(list) ... EndStyle(); the content ends at its own end tag
/// "</style" outside HTML comments.
class T_StyleElementHandler final : public T_ElementBodyHandler {
 public:
  T_StyleElementHandler() : T_ElementBodyHandler(Kind::Style) {}
  void Release() override;
};

/// The code elements of JSP pages in XML form (`jsp:scriptlet`, `jsp:declaration`,
/// `jsp:expression`): as the script element, each with its own name; the content is code and ends
/// at the element's own end tag outside strings and comments.
class T_JspCodeElementHandler final : public T_ElementBodyHandler {
 public:
  T_JspCodeElementHandler() : T_ElementBodyHandler(Kind::JspCode) {}
  void Release() override;
};

/// The raw-text elements `xmp`, `listing` and `plaintext`: their content is text that browsers
/// show as it stands, neither markup nor references. It is taken whole, every blank, tab and line
/// end kept, up to the element's own end tag; `plaintext` has none and runs to the end of the page.
/// Events as for the script element.
class T_RawTextElementHandler final : public T_ElementBodyHandler {
 public:
  T_RawTextElementHandler() : T_ElementBodyHandler(Kind::RawText) {}
  void Release() override;
};

/// Comments and "<!" blocks, whose bodies the tokenizer feeds character by character: Handle
/// raises the begin event and asks for the body; Feed(0) raises PutText with everything fed (null
/// when nothing was) and the end event.
class T_BodyCollector : public T_BlockHandler {
 public:
  void Handle(const char* name, bool open) override;
  void Feed(char c) override;

 protected:
  enum class Kind { Comment, Bang };
  explicit T_BodyCollector(Kind kind) : kind_(kind) {}

 private:
  Kind kind_;
  // The body text. Fed characters are appended here rather than to a pooled string, whose every
  // append copies the whole text, which a long comment would make quadratic.
  std::string body_;
};

/// Comments: accepts "-". BeginComment, PutText with the body between "<!--" and "-->",
/// EndComment.
class T_CommentHandler final : public T_BodyCollector {
 public:
  T_CommentHandler() : T_BodyCollector(Kind::Comment) {}
  void Release() override;
  bool Match(const char* name) override;
  bool MayTake(char first) const override;
};

/// "<!" blocks: accepts "!". BeginBangBlock, PutText with the body between "<!" and '>' (after
/// "<!!" it begins with one '!'), EndBangBlock.
class T_BangBlockHandler final : public T_BodyCollector {
 public:
  T_BangBlockHandler() : T_BodyCollector(Kind::Bang) {}
  void Release() override;
  bool Match(const char* name) override;
  bool MayTake(char first) const override;
};

/// Factories, one per class: a new handler with every field empty, or an empty holder when the
/// small-object allocator has no room. The front end hands it to the tokenizer's AddHandler.
Owned<T_TagHandler> NewElementHandler();
Owned<T_TagHandler> NewPercentBlockHandler();
Owned<T_TagHandler> NewQuestionBlockHandler();
Owned<T_TagHandler> NewBracketBlockHandler();
Owned<T_TagHandler> NewScriptElementHandler();
Owned<T_TagHandler> NewServerElementHandler();
Owned<T_TagHandler> NewStyleElementHandler();
Owned<T_TagHandler> NewJspCodeElementHandler();
Owned<T_TagHandler> NewRawTextElementHandler();
Owned<T_TagHandler> NewCommentHandler();
Owned<T_TagHandler> NewBangBlockHandler();

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_BLOCK_HANDLERS_H
