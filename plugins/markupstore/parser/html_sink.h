// html_sink.h — the page events: how the tokenizer and the block handlers report a page.
//
// The tokenizer hands running text character by character (PutChar) and says when the input is
// used up (EndOfInput); the block handlers report tags, comments, "<!" blocks, server blocks,
// bracket blocks and raw element bodies as begin and end events with the body text (PutText) in
// between. The page builder is the implementation the system uses; tests record the events.
//
// The interface keeps its full slot order, 86 operations, including the pairs that nothing raises
// today (named after their slot numbers), so that the order of the named events never moves.
// Every operation has a default body: the ones that receive an owned object release it, all
// others do nothing. An owned object arrives as a pointer to an owning pointer: the receiver that
// keeps it moves it out (the caller's holder is then empty); whatever is still held when the
// event returns is released by the caller's holder. A null pointer, or an empty holder, means
// "no object" (the server blocks pass none).
#ifndef PLUGINS_MARKUPSTORE_PARSER_HTML_SINK_H
#define PLUGINS_MARKUPSTORE_PARSER_HTML_SINK_H

#include "attribute_list.h"
#include "base/owned.h"

namespace parser_html_ns {

/// The page-event interface (86 slots: destructor 1, Release 2, then the events in slot order).
/// Texts are 8-bit internal text (Windows-1252 with protected pieces), NUL-terminated; a name is
/// valid only during the call.
class T_HtmlSink {
 public:
  /// An owned object of an event: the attribute list of a tag.
  using OwnedObject = Owned<T_Attributes>;

  // slot 1
  virtual ~T_HtmlSink() = default;
  /// slot 2: disposes of the sink; the default does nothing (a sink that lives elsewhere).
  virtual void Release() {}
  /// slot 3: one character of running text (line ends already blanks, except inside `pre` and
  /// `textarea`, where they arrive as line feeds; references already decoded).
  virtual void PutChar(char c) { (void)c; }
  /// slot 4: the input is used up; raised exactly once, after the last character.
  virtual void EndOfInput() {}
  /// slot 5: the body text of the block between a begin and an end event; null when the block
  /// has none. Not kept: the caller owns the text.
  virtual void PutText(const char* text) { (void)text; }
  /// slot 6: raised by a raw-body handler right after its begin event.
  virtual void Hook6() {}
  /// slot 7: raised by a raw-body handler right before its end event.
  virtual void Hook7() {}

  // slots 8 to 17: five pairs that nothing raises.
  virtual void Begin8(OwnedObject* object) { Drop(object); }
  virtual void End9() {}
  virtual void Begin10(OwnedObject* object) { Drop(object); }
  virtual void End11() {}
  virtual void Begin12(OwnedObject* object) { Drop(object); }
  virtual void End13() {}
  virtual void Begin14(OwnedObject* object) { Drop(object); }
  virtual void End15() {}
  virtual void Begin16(OwnedObject* object) { Drop(object); }
  virtual void End17() {}

  /// slot 18: a script or server element opens; its body follows through PutText.
  virtual void BeginRawElement(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  /// slot 19: the script or server element named `name` ends.
  virtual void EndRawElement(const char* name) { (void)name; }
  /// slot 20: a style element opens.
  virtual void BeginStyle(OwnedObject* attributes) { Drop(attributes); }
  /// slot 21: the style element ends.
  virtual void EndStyle() {}
  /// slot 22: a start tag with its attribute list.
  virtual void StartTag(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  /// slot 23: an end tag.
  virtual void EndTag(const char* name) { (void)name; }
  /// slot 24: a "<?" block; name is the server tag name without its '?' ("php", or empty).
  virtual void BeginQuestionBlock(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  /// slot 25
  virtual void EndQuestionBlock() {}
  /// slot 26: a "<%" block; name is the server tag name without its '%'.
  virtual void BeginPercentBlock(OwnedObject* attributes, const char* name) {
    (void)name;
    Drop(attributes);
  }
  /// slot 27
  virtual void EndPercentBlock() {}

  // slots 28, 29: a pair that nothing raises.
  virtual void Begin28(OwnedObject* object) { Drop(object); }
  virtual void End29() {}

  /// slot 30: a comment; its body (between "<!--" and "-->") follows through PutText.
  virtual void BeginComment() {}
  /// slot 31
  virtual void EndComment() {}
  /// slot 32: a "<!" block; its body (between "<!" and '>') follows through PutText.
  virtual void BeginBangBlock() {}
  /// slot 33
  virtual void EndBangBlock() {}

  // slots 34 to 81: 24 pairs that nothing raises.
  virtual void Begin34(OwnedObject* object) { Drop(object); }
  virtual void End35() {}
  virtual void Begin36(OwnedObject* object) { Drop(object); }
  virtual void End37() {}
  virtual void Begin38(OwnedObject* object) { Drop(object); }
  virtual void End39() {}
  virtual void Begin40(OwnedObject* object) { Drop(object); }
  virtual void End41() {}
  virtual void Begin42(OwnedObject* object) { Drop(object); }
  virtual void End43() {}
  virtual void Begin44(OwnedObject* object) { Drop(object); }
  virtual void End45() {}
  virtual void Begin46(OwnedObject* object) { Drop(object); }
  virtual void End47() {}
  virtual void Begin48(OwnedObject* object) { Drop(object); }
  virtual void End49() {}
  virtual void Begin50(OwnedObject* object) { Drop(object); }
  virtual void End51() {}
  virtual void Begin52(OwnedObject* object) { Drop(object); }
  virtual void End53() {}
  virtual void Begin54(OwnedObject* object) { Drop(object); }
  virtual void End55() {}
  virtual void Begin56(OwnedObject* object) { Drop(object); }
  virtual void End57() {}
  virtual void Begin58(OwnedObject* object) { Drop(object); }
  virtual void End59() {}
  virtual void Begin60(OwnedObject* object) { Drop(object); }
  virtual void End61() {}
  virtual void Begin62(OwnedObject* object) { Drop(object); }
  virtual void End63() {}
  virtual void Begin64(OwnedObject* object) { Drop(object); }
  virtual void End65() {}
  virtual void Begin66(OwnedObject* object) { Drop(object); }
  virtual void End67() {}
  virtual void Begin68(OwnedObject* object) { Drop(object); }
  virtual void End69() {}
  virtual void Begin70(OwnedObject* object) { Drop(object); }
  virtual void End71() {}
  virtual void Begin72(OwnedObject* object) { Drop(object); }
  virtual void End73() {}
  virtual void Begin74(OwnedObject* object) { Drop(object); }
  virtual void End75() {}
  virtual void Begin76(OwnedObject* object) { Drop(object); }
  virtual void End77() {}
  virtual void Begin78(OwnedObject* object) { Drop(object); }
  virtual void End79() {}
  virtual void Begin80(OwnedObject* object) { Drop(object); }
  virtual void End81() {}

  /// slot 82: a script file has been handed over whole (through PutText).
  virtual void EndScriptText() {}
  /// slot 83: a Lasso bracket block opens; its code follows through PutText.
  virtual void BeginBracketBlock() {}
  /// slot 84
  virtual void EndBracketBlock() {}

  // slots 85, 86: two events that nothing raises.
  virtual void Event85(OwnedObject* object) { Drop(object); }
  virtual void Event86(OwnedObject* object) { Drop(object); }

 protected:
  /// What every default that receives an object does: release it and empty the holder.
  static void Drop(OwnedObject* object) {
    if (object != nullptr) object->Reset();
  }
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_HTML_SINK_H
