// html_sink.h — the page events: how the tokenizer and the block handlers report a page.
//
// The tokenizer hands running text character by character (PutChar, or PutChars for a stretch of
// plain characters) and says when the input is
// used up (EndOfInput); the block handlers report tags, comments, "<!" blocks, server blocks,
// bracket blocks and raw element bodies as begin and end events with the body text (PutText) in
// between. The page builder is the implementation the system uses; tests record the events.
//
// The interface lives inside the markup store plug-in and never crosses a library boundary, so
// it holds only the events that are raised, each named by what it reports. Every operation has a
// default body: the ones that receive an owned object release it, all others do nothing. An owned object arrives as a pointer to an owning pointer: the receiver that
// keeps it moves it out (the caller's holder is then empty); whatever is still held when the
// event returns is released by the caller's holder. A null pointer, or an empty holder, means
// "no object" (the server blocks pass none).
#ifndef PLUGINS_MARKUPSTORE_PARSER_HTML_SINK_H
#define PLUGINS_MARKUPSTORE_PARSER_HTML_SINK_H

#include <cstdint>

#include "attribute_list.h"
#include "base/owned.h"

namespace parser_html_ns {

/// The page-event interface. Texts are 8-bit internal text (Windows-1252 with protected pieces),
/// NUL-terminated; a name is valid only during the call.
class T_HtmlSink {
 public:
  /// An owned object of an event: the attribute list of a tag.
  using OwnedObject = Owned<T_Attributes>;

  virtual ~T_HtmlSink() = default;
  /// Disposes of the sink; the default does nothing (a sink that lives elsewhere).
  virtual void Release() {}
  /// One character of running text (line ends already blanks, except inside `pre` and
  /// `textarea`, where they arrive as line feeds; references already decoded).
  virtual void PutChar(char c) { (void)c; }
  /// The `n` characters of running text at `run` (n > 0), as n calls of PutChar would give them:
  /// the tokenizer's plain stretches come this way, one call instead of one per character.
  virtual void PutChars(const char* run, int32_t n) {
    for (int32_t i = 0; i < n; ++i) PutChar(run[i]);
  }
  /// The input is used up; raised exactly once, after the last character.
  virtual void EndOfInput() {}
  /// The body text of the block between a begin and an end event; null when the block
  /// has none. Not kept: the caller owns the text.
  virtual void PutText(const char* text) { (void)text; }
  /// The raw body of a script, style or server element, a server block or a bracket block
  /// starts: raised right after the block's begin event, before its body text.
  virtual void BeginRawBody() {}
  /// The raw body ends: raised right before the block's end event (or before EndScriptText when
  /// the body ran to the end of the page), after its body text.
  virtual void EndRawBody() {}
  /// A script or server element opens; its body follows through PutText.
  virtual void BeginRawElement(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  /// The script or server element named `name` ends.
  virtual void EndRawElement(const char* name) { (void)name; }
  /// A style element opens.
  virtual void BeginStyle(OwnedObject* attributes) { Drop(attributes); }
  /// The style element ends.
  virtual void EndStyle() {}
  /// A start tag with its attribute list.
  virtual void StartTag(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  /// An end tag.
  virtual void EndTag(const char* name) { (void)name; }
  /// A "<?" block; name is the server tag name without its '?' ("php", or empty).
  virtual void BeginQuestionBlock(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  virtual void EndQuestionBlock() {}
  /// The "<?" or "<%" block that ends took the line end right behind its closing delimiter, which
  /// belongs to the block as its server reads it (PHP prints no line feed that directly follows
  /// "?>"): the block is written back with it, and the text after it begins behind it. Raised
  /// after EndRawBody, before the block's end event.
  virtual void LineEndAfterCode() {}
  /// The "<?" or "<%" block that ends was cut off by the end of the page: it has no closing
  /// delimiter (PHP reads code up to the end of a file that does not close it), and is written back
  /// without one. Raised after EndRawBody, before the block's end event.
  virtual void CodeCutByEnd() {}
  /// A "<%" block; name is the server tag name without its '%'.
  virtual void BeginPercentBlock(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  virtual void EndPercentBlock() {}
  /// A comment; its body (between "<!--" and "-->") follows through PutText.
  virtual void BeginComment() {}
  virtual void EndComment() {}
  /// A "<!" block; its body (between "<!" and '>') follows through PutText.
  virtual void BeginBangBlock() {}
  virtual void EndBangBlock() {}
  /// A script file has been handed over whole (through PutText).
  virtual void EndScriptText() {}
  /// A Lasso bracket block opens; its code follows through PutText.
  virtual void BeginBracketBlock() {}
  virtual void EndBracketBlock() {}

 protected:
  /// What every default that receives an object does: release it and empty the holder.
  static void Drop(OwnedObject* object) {
    if (object != nullptr) object->Reset();
  }
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_HTML_SINK_H
