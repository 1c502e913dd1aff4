// lasso_text_output.h — the output of Lasso pages: text keeps its double quotes as they were.
//
// In the text of a Lasso page a double quote means something to the page itself: a '[' after an
// odd number of them on a line is text, not code. Written as "&quot;", as the entity encoding
// writes it in every other page, the quote would no longer count on the next reading, and the
// bracketed words behind it would turn into code. This filter sits in front of the entity-encoding
// output filter of a Lasso page and passes a double quote of encoded output as the character
// itself. It counts those quotes on the line as the page's reader does, and a '[' of encoded
// output that the reader would take for the start of code (one a translation brings, or one whose
// quote the joining of a text's lines moved to another line) goes out as "&#91;", so that text
// never becomes code. Everything else reaches the filter behind it unchanged. The page writer
// writes the quotes of encoded attribute values as references itself, so only text runs are
// concerned.
#ifndef PLUGINS_MARKUPSTORE_PARSER_LASSO_TEXT_OUTPUT_H
#define PLUGINS_MARKUPSTORE_PARSER_LASSO_TEXT_OUTPUT_H

#include <cstdint>

#include "base/owned.h"
#include "entity_encoder.h"

namespace parser_html_ns {

/// The output filter of Lasso pages, over the entity-encoding output filter.
class T_LassoTextOutput final : public T_PageOutput {
 public:
  /// A new filter over the output taken out of the caller's holder (which is left empty), with
  /// encoding off. Null when the small-object allocator fails or the holder is empty; the output
  /// is then released.
  static Owned<T_PageOutput> Create(Owned<T_PageOutput>&& inner);

  /// Use Create: a filter lives in the small-object allocator and goes with Release.
  explicit T_LassoTextOutput(Owned<T_PageOutput>&& inner);
  ~T_LassoTextOutput() override = default;

  /// Releases the output behind it, which writes out its buffer.
  void Release() override;
  /// As the output behind it; with encoding on a double quote is written as itself, and a '['
  /// outside a stretch the quotes of its line open as "&#91;".
  void PutChar(char c) override;
  /// As PutChar for each character. Nothing, pending requests included, for 0 characters.
  void Write(const char* s, uint32_t m) override;
  void Flush() override;
  bool SetEncode(bool on) override;
  void RequestLineBreak() override;
  void RequestSpace() override;
  void Close() override;

 private:
  // A double quote through the output behind it with its encoding off for that one character.
  void PutQuote();
  // Written as itself with encoding off for that one piece.
  void PutRaw(const char* piece, uint32_t n);
  // One character of encoded text that is no plain copy: a quote, a '[' or a line feed.
  void PutSpecial(char c);

  Owned<T_PageOutput> inner_;
  bool encode_ = false;
  bool inQuotes_ = false;  ///< an odd number of the current line's quotes of text went out
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_LASSO_TEXT_OUTPUT_H
