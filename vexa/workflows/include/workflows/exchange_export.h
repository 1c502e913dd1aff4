// exchange_export.h — T_TextExport, the export module of the ASCII exchange format, and the
// writing operations of the format (T_AsciiWriter).
//
// An exchange file carries the texts of one language for outside translation and the ids that
// put each text back: a head (product line, version 2, both languages, "filelist"), a block per
// project file (its id, path, number of parts, "textparts") and per exported text part its id,
// type and text, then "END". Structure lines are framed in runs of '*' centred on 80 columns
// (5 stars at least on each side): in mode 0 commands stand between two '$' and comments between
// two '#'; in mode 1 commands are written as digit pairs (a character c of 0x20-0x7E as the two
// digits of c - 0x20, '*' as it is, anything else dropped) and comments not at all; with marker
// lines off nothing but the texts and the empty lines is written. Every line ends with CR LF.
// A file in UTF-8 begins with a byte-order mark and has every line in UTF-8; a Windows-1252 file
// has the bytes as the project stores them. A text is one line in the form of exchange_text.h: its
// inline elements as numbered markers, characters the charset lacks and those that would break the
// line or the structure as numeric references. Texts, ids and paths are never cut.
#ifndef VEXA_WORKFLOWS_EXCHANGE_EXPORT_H
#define VEXA_WORKFLOWS_EXCHANGE_EXPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "app/exchange.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "symstream/sym_forward.h"
#include "workflows/exchange_text.h"
#include "workflows/speculation.h"
#include "workflows/text_cursor.h"

class T_Application;

/// The line of a command or comment text between two marks, centred, without the line end.
std::string Exchange_MarkedLine(const char* text, size_t length, char mark);
/// The digit coding of a command text (mode 1).
std::string Exchange_EncodeCommand(const char* text, size_t length);
/// A coded command's line: the coded text centred between stars, without the line end.
std::string Exchange_CodedLine(const std::string& coded);

/// The writing operations of the format over a stream, a mode, the marker flag and a charset.
class T_AsciiWriter {
 public:
  T_AsciiWriter(int32_t mode, bool markers, ExchangeCharset charset)
      : mode_(mode), markers_(markers), charset_(charset) {}

  /// Each answers whether every write succeeded; with no stream, false.
  bool WriteCommand(const char* text);
  bool WriteCodedCommand(const char* text);
  bool WriteComment(const char* text);

 protected:
  /// The line (Windows-1252, converted to the charset) and its line end.
  bool WriteLine(const std::string& line);

  Owned<T_TextStream> stream_;
  int32_t mode_;
  bool markers_;
  ExchangeCharset charset_;
};

class T_TextExport final : public ExportModule, private T_AsciiWriter {
 public:
  /// The buffer in which an empty block's text is read again, to tell an empty text from a text
  /// that cannot be read.
  static constexpr int32_t kTextBuffer = 16000;

  /// A module of mode 0 or 1, marker lines on or off, in a charset.
  T_TextExport(T_Application* app, int32_t mode, bool markers, ExchangeCharset charset);
  ~T_TextExport() override;
  static Owned<ExportModule> Create(T_Application* app, int32_t mode, bool markers, ExchangeCharset charset);

  void Release() override;
  void SetStream(Owned<T_TextStream>& stream) override;
  void SetLanguage(const char* id) override;
  Owned<T_View> CreateOptionsPage() override;
  /// Counts to 0; attaches to the project and writes the byte-order mark of a UTF-8 file and the
  /// head. False without a stream, without a project file list, or when the head cannot be written.
  bool Begin() override;
  /// Writes "END" and lets the project go.
  void End() override;
  void SelectFile(int32_t index) override;
  /// The selected file's block: false without a valid file, when its first part cannot be
  /// selected, when a text cannot be read, or when a write fails; true at once for a file without
  /// parts.
  bool WriteFile() override;
  const char* ResultText() override;
  /// A language id: only parts without a text of their own in it are exported; empty: all.
  void SetParameter(const char* text) override;
  /// "dobfilter_on" / "dobfilter_off" switch the duplicate filter (off wins when both stand).
  void SetOptions(const char* text) override;

  // The steps of a file, for tests.
  bool WriteProjectHeader();
  bool WriteFileHeader();
  bool WriteTextPart();
  bool WriteEnd();
  /// Whether the current part's normalised original text was exported before (it is noted when
  /// not); a part without an original text is none.
  bool IsDuplicate();

  bool duplicateFilter() const { return duplicateFilter_; }
  int32_t filesWritten() const { return files_; }
  int32_t partsWritten() const { return parts_; }
  int32_t partsSkipped() const { return skipped_; }
  ExchangeCharset charset() const { return charset_; }

 private:
  /// The current part's original text, read once per part.
  const parser_sym_ns::T_SymBlockBase& Original();
  /// The current part's text in the export language, the original one when the part has none
  /// there; null when it cannot be read.
  parser_sym_ns::T_SymBlockPtr ReadText();

  T_Application* app_;
  T_TextCursor cursor_;
  T_TextMap duplicates_;
  bool failed_ = false;
  PString language_;
  PString parameter_;
  PString result_;
  bool duplicateFilter_ = true;
  int32_t files_ = 0;
  int32_t parts_ = 0;
  int32_t skipped_ = 0;
  // The original text of the part at (file, part) of originalAt_.
  parser_sym_ns::T_SymBlockPtr original_;
  int32_t originalAt_[2] = {-1, -1};
  T_ExchangeMarkers numbering_;
  std::string originalId_;  // the project's original language, read at Begin
};

#endif  // VEXA_WORKFLOWS_EXCHANGE_EXPORT_H
