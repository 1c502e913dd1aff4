// tokenizer.h — the HTML tokenizer, the block-handler interface and the parse listener.
//
// The tokenizer knows only the skeleton of markup. Running text goes to the sink character by
// character; every construct (tag, end tag, comment, "<!" block, server block, in Lasso pages a
// '[' block) is offered by name to the registered block handlers in registration order, and the
// first handler whose Match accepts the name gets Handle. The handler then uses the tokenizer's
// services: the attribute reader and three body modes in which the tokenizer feeds it the body of
// a comment, of a "<!" block, or raw content. A construct no handler takes is skipped up to its
// '>' (or reported to a listener, when one is installed).
//
// Names offered to Match and Handle:
//   start tag "<x"   the tag name, open = true (lower-cased up to a ':', kept after it:
//                    "<P>" gives "p", "<JSP:useBean" gives "jsp:useBean"; '.' and '_' belong
//                    to a name: "jsp:directive.page")
//   end tag "</x"    the name after the '/', open = false
//   comment "<!-"    "-"
//   "<!" block       "!"
//   "<%" or "<?"     the server character twice ("%%", "??"); when refused, the server tag name:
//                    "%" for every "<%" block (what follows is code), "?" alone or followed by
//                    the name after it, its case kept ("?php", "?PHP", "?xml")
//   Lasso '['        "[lasso]" (Lasso pages only, outside double-quoted stretches of text)
//
// A name handed to a handler is valid until the next construct is read. Line ends and tabs of
// text are blanks except inside `pre` and `textarea`; comments, "<!" blocks, raw content and
// server code get every character as the page has it (line ends folded to line feeds).
#ifndef PLUGINS_MARKUPSTORE_PARSER_TOKENIZER_H
#define PLUGINS_MARKUPSTORE_PARSER_TOKENIZER_H

#include <cstdint>

#include "attribute_list.h"
#include "base/owned.h"
#include "char_reader.h"
#include "html_error.h"
#include "html_sink.h"

namespace parser_html_ns {

class T_Tokenizer;

/// Server modes: which server blocks the attribute reader honours inside attribute values, and
/// (mode 1) the Lasso text state.
enum : int32_t {
  SERVER_NONE = 0,   ///< HTML and WML pages
  SERVER_LASSO = 1,  ///< "[" ... "]"
  SERVER_PHP = 2,    ///< "<?" ... "?>"
  SERVER_ASP = 3,    ///< "<%" ... "%>" (JSP and ASP)
};

/// Codes of the listener's reports.
enum : int32_t {
  PARSE_UNEXPECTED_CHAR = 6,  ///< an unexpected character
  PARSE_UNHANDLED = 7,        ///< no handler accepted a construct
  PARSE_BAD_ATTRIBUTE = 8,    ///< an attribute name cannot be read
};

/// A block handler. The base gives Feed an empty body; the rest is the handler's. Handlers come
/// from the small-object allocator; Release runs the destructor and gives the memory back.
class T_TagHandler {
 public:
  virtual ~T_TagHandler() = default;
  virtual void Release() = 0;
  /// Called once, in registration order, at the tokenizer's first Step: the handler keeps the
  /// tokenizer and asks it for GetInput and GetSink (neither owned).
  virtual void Attach(T_Tokenizer* tokenizer) = 0;
  /// True when the handler takes the construct offered under `name`.
  virtual bool Match(const char* name) = 0;
  /// False when Match is false for every name that begins with `first` (0 for the empty name):
  /// the tokenizer then does not offer such names to this handler. Asked once per character,
  /// after the handler was added; the answer must not change. True for every character unless a
  /// handler says otherwise.
  virtual bool MayTake(char first) const {
    (void)first;
    return true;
  }
  /// The construct is this handler's; open is false only for an end tag. For a tag the tokenizer
  /// reads the closing '>' itself after Handle returns. To take a body, call SetCommentHandler,
  /// SetBangHandler or SetRawHandler(..., true) from here.
  virtual void Handle(const char* name, bool open) = 0;
  /// A body character. Comment and "<!" bodies: one call per character (never 0), then Feed(0)
  /// at the end; the handler switches the body mode off. Raw mode: called with the first body
  /// character (0 at the end of input); the handler reads on through GetInput and must switch
  /// raw mode off (a handler that forgets it at the end of input is switched off by the
  /// tokenizer, so the parse still ends).
  virtual void Feed(char c) { (void)c; }
};

/// An optional observer of malformed input; the system's front ends install none.
class T_ParseListener {
 public:
  virtual ~T_ParseListener() = default;
  virtual void Release() = 0;
  /// At the first Step, after the handlers are attached.
  virtual void Begin(T_Tokenizer* tokenizer) = 0;
  /// PARSE_BAD_ATTRIBUTE, or PARSE_UNHANDLED for a refused Lasso block.
  virtual void Error(int32_t code) = 0;
  /// PARSE_UNEXPECTED_CHAR with the character (0 at the end of input).
  virtual void Unexpected(int32_t code, char c) = 0;
  /// PARSE_UNHANDLED with the name that no handler accepted; nothing is skipped then.
  virtual void Unhandled(int32_t code, const char* name) = 0;
};

/// The tokenizer interface the front ends and the handlers hold.
class T_Tokenizer {
 public:
  virtual ~T_Tokenizer() = default;
  /// Releases every handler (in order), then the listener, then the reader, and gives the memory
  /// back. The sink is not touched.
  virtual void Release() = 0;
  /// Appends the handler to the list and takes it over (the caller's holder is emptied). Handlers
  /// must be added before the first Step (that is when they are attached). An empty holder is
  /// ignored.
  virtual void AddHandler(Owned<T_TagHandler>&& handler) = 0;
  /// Takes the listener over; a different previous one is released. An empty holder removes it.
  virtual void SetListener(Owned<T_ParseListener>&& listener) = 0;
  /// Runs the current state once. Throws what the reader and the handlers throw
  /// (HTML_ERROR_OVERFLOW for a name or value too long, HTML_ERROR_READ from a file source,
  /// OutOfMemoryError); the parse is then over.
  virtual void Step() = 0;
  /// False once the text state has met the end of the input (the sink has had EndOfInput).
  virtual bool HasMore() = 0;
  /// The reader, still owned by the tokenizer.
  virtual T_CharInput* GetInput() = 0;
  /// The sink is not owned and must outlive the parse; without one, text is dropped.
  virtual void SetSink(T_HtmlSink* sink) = 0;
  virtual T_HtmlSink* GetSink() = 0;
  /// For a handler in Handle of a start tag: reads the attributes up to, not including, the
  /// tag's '>' into a new list. A bare value runs to a blank, a tab, a line end or '>'; a quoted
  /// one to its quote (a server block of the page's mode, and in server pages an expression
  /// "${...}" or "#{...}", may hold anything; a block opened by a reference, "&lt;%", is text).
  /// Names keep their case; names and values may be of any length. "<br/>" and "<br />" set the
  /// closed flag. Throws HTML_ERROR_OVERFLOW for a quote never closed and OutOfMemoryError when no
  /// list can be made.
  virtual Owned<T_Attributes> ReadAttributes() = 0;
  /// on: the current handler becomes the comment handler and is fed the comment's body; off:
  /// cleared, and the tokenizer returns to its text state.
  virtual void SetCommentHandler(bool on) = 0;
  /// The same for the body of a "<!" block.
  virtual void SetBangHandler(bool on) = 0;
  /// on: the current handler becomes the raw handler; from the next Step the reader's flags are
  /// saved and cleared and the handler is fed (Feed) the raw content. off: the raw handler is
  /// cleared, the reader's flags are set back (when raw mode had started) and the tokenizer
  /// returns to its text state. The argument is stored, not read.
  virtual void SetRawHandler(int32_t argument, bool on) = 0;
};

/// New tokenizers of server mode 0 (HTML, WML), 1 (Lasso), 2 (PHP) and 3 (JSP, ASP) over the
/// reader, which is taken out of the caller's holder. Empty when the small-object allocator has no
/// room; the reader is then released.
Owned<T_Tokenizer> NewPlainTokenizer(Owned<T_CharInput>&& input);
Owned<T_Tokenizer> NewLassoTokenizer(Owned<T_CharInput>&& input);
Owned<T_Tokenizer> NewPhpTokenizer(Owned<T_CharInput>&& input);
Owned<T_Tokenizer> NewAspTokenizer(Owned<T_CharInput>&& input);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_TOKENIZER_H
