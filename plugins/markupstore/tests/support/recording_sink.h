// recording_sink.h — a page-event sink for tests that writes every event down as one line.
//
// Runs of PutChar are joined into one line `PutChar "…"` (the run ends at any other event);
// tags show their attributes in order, `StartTag p [class=x]`, with `name` for an attribute
// without a value, a trailing `*` on a value that holds a server block, and ` /` before the ']'
// when the tag was closed with "/>". Texts appear in double quotes with non-printable bytes as
// \n, \t or \xHH, so a line feed and a blank can be told apart. Owned objects of the named events
// are taken over (the caller's holder is left empty) and released right away.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_RECORDING_SINK_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_RECORDING_SINK_H

#include <string>
#include <vector>

#include "html_sink.h"

namespace parser_html_ns {

class RecordingSink : public T_HtmlSink {
 public:
  /// The events so far, one line each (a pending PutChar run included).
  std::vector<std::string> Lines();
  /// Lines() joined with " | ", handy for table rows.
  std::string Joined();
  /// Times EndOfInput was raised.
  int endOfInputCount = 0;

  void PutChar(char c) override;
  void EndOfInput() override;
  void PutText(const char* text) override;
  void BeginRawBody() override;
  void EndRawBody() override;
  void BeginRawElement(OwnedObject* attributes, const char* name) override;
  void EndRawElement(const char* name) override;
  void BeginStyle(OwnedObject* attributes) override;
  void EndStyle() override;
  void StartTag(OwnedObject* attributes, const char* name) override;
  void EndTag(const char* name) override;
  void BeginQuestionBlock(OwnedObject* attributes, const char* name) override;
  void EndQuestionBlock() override;
  void BeginPercentBlock(OwnedObject* attributes, const char* name) override;
  void EndPercentBlock() override;
  void BeginComment() override;
  void EndComment() override;
  void BeginBangBlock() override;
  void EndBangBlock() override;
  void EndScriptText() override;
  void BeginBracketBlock() override;
  void EndBracketBlock() override;

  /// A text as the lines show it: quoted, with \n, \t, \" , \\ and \xHH escapes.
  static std::string Quote(const char* text);

 private:
  void Add(std::string line);
  void Flush();
  /// " [a=1 b]" for a list, "" for none; the list is taken and released.
  static std::string Describe(OwnedObject* attributes);

  std::vector<std::string> lines_;
  std::string run_;
  bool inRun_ = false;
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_RECORDING_SINK_H
