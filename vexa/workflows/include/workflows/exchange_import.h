// exchange_import.h — T_TextImport, the import module of the ASCII exchange format, and its
// reading operations (T_AsciiReader).
//
// The module reads an exchange file that came back from translation and stores each text in the
// import language of the text part its ids name, with the state "imported". Files come back
// damaged: a translation program may join marker lines, break them, or break the digit coding of
// a coded command. The reader recognises the variant from the first marker line (1: commands
// between '$', 2: commands as digit pairs), decodes coded commands, joins a marker line whose
// comment or coding runs on over the next physical lines (at most 16 of them, then the line is
// taken as it stands and counted as a problem), splits a physical line that holds several marker
// lines, and counts what it cannot place as problems instead of stopping. It stops only when the
// head or the end of a file header is missing, a file header has no file id, or the input cannot
// be read. Physical lines of any length are read whole; a last line without a line break counts.
// A text is stored only into the part of the file and the id that the file names; a part done in
// the import language is never overwritten.
//
// A file that begins with a UTF-8 byte-order mark is read as UTF-8, any other as Windows-1252. A
// file of version 2 carries each text in the form of exchange_text.h: its markers are checked
// against those of the text the export wrote (the part's text in the file's print language, read
// again), and a text whose markers are unknown, doubled, missing, out of order or crossing is not
// stored but counted and named as a problem. A file of version 1 (the earlier writer: texts
// without markers, lines joined by line feeds, blanks normalised) is still read, but its text is
// not stored into a part that has inline markup. A text identical to the original text of a part
// that has no text in the import language changes nothing and is counted as unchanged. Every
// problem is named ("Zeile <n>: ...", with file and id for a part) in the result text once the
// input has ended.
#ifndef VEXA_WORKFLOWS_EXCHANGE_IMPORT_H
#define VEXA_WORKFLOWS_EXCHANGE_IMPORT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/exchange.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "workflows/exchange_text.h"
#include "workflows/text_cursor.h"

class T_Application;

/// Leading blanks and tabs dropped, every inner run of blanks and tabs one blank, a run at the
/// end dropped; line feeds and every other byte stay.
void Exchange_NormaliseBlanks(std::string& text);

class T_TextImport final : public ImportModule {
 public:
  /// The physical lines a marker line may be joined from before it is taken as it stands.
  static constexpr int32_t kMaxJoinedLines = 16;
  /// The logical lines a head may take before its end command.
  static constexpr int32_t kMaxHeaderLines = 32;
  /// The problems the result text names; the others are only counted (and traced).
  static constexpr size_t kNamedProblems = 12;

  T_TextImport(T_Application* app, int32_t variant);
  ~T_TextImport() override;
  /// A new module that recognises the variant itself.
  static Owned<ImportModule> Create(T_Application* owner);

  void Release() override;
  /// Takes the stream over; forgets an earlier recognition.
  void SetStream(Owned<T_TextStream>& stream) override;
  /// Keeps the flag (the reader does not consult it); forgets an earlier recognition.
  void SetOption(bool on) override;
  /// Position / size of the stream once started (0 for a size that is not positive).
  double Progress() override;
  /// Reads the head up to "filelist" once; the answer is kept until SetStream or SetOption.
  bool Recognise() override;
  Owned<T_View> CreateOptionsPage() override;
  /// Attaches to the current project for modification and recognises the file.
  bool AttachProject() override;
  /// One logical line; false once the input ended or the module failed.
  bool ReadStep() override;
  bool Failed() override { return failed_; }
  void SetLanguage(const char* id) override;
  const char* ResultText() override;

  int32_t variant() const { return variant_; }
  int32_t filesRecognised() const { return files_; }
  int32_t partsRecognised() const { return recognised_; }
  int32_t partsSet() const { return set_; }
  int32_t partsUnchanged() const { return unchanged_; }
  int32_t problems() const { return problems_; }
  /// The named problems, in the order they came (at most kNamedProblems).
  const std::vector<std::string>& problemNames() const { return problemNames_; }
  int32_t version() const { return version_; }
  ExchangeCharset charset() const { return charset_; }
  const std::string& originalLanguage() const { return originalLanguage_; }
  const std::string& printLanguage() const { return printLanguage_; }

 private:
  // Physical and logical lines.
  bool ReadPhysical(std::string& line);
  bool NextPhysical(std::string& line);
  std::string ReadLogicalLine();
  std::string ReadCodedLine();
  std::string ReadVariantLine();
  std::string RecogniseVariant();
  /// Decodes the coded command of s from the digit at `first` in place (between two '$'); what
  /// follows its digits, blanks and stars becomes the pending line.
  void DecodeCommand(std::string& s, size_t first);

  // Structure.
  bool Begin();
  /// Reads logical lines up to the end command, gathering the other commands after a blank each;
  /// false (a line error) when it does not come within the head's lines.
  bool ReadHeader(const char* endCommand, std::string& arguments, const char* errorText);
  bool ReadProjectHeader();
  bool ReadFileHeader();
  bool BeginFile();
  /// Whether the cursor stands on the file (part) with this id.
  bool CurrentFileIs(const std::string& id);
  bool CurrentPartIs(const std::string& id);
  bool ReadBody();
  void EndText();
  void WriteText();
  /// The text in the file's print language, when that is not the import language, as the export
  /// read it: the part's text there, its original text when it has none there (or the print
  /// language is the original one or unknown).
  parser_sym_ns::T_SymBlockPtr ExportedText();
  /// The collected text of a version-1 file as a block: lines joined by line breaks.
  parser_sym_ns::T_SymBlockPtr OldText();

  /// Counts a problem and names it: "Zeile <line>: <what>".
  void Problem(int32_t line, const std::string& what);
  /// A problem of the open part: "Zeile <line of its id> (<file path>, ID <id>): <what>".
  void PartProblem(const std::string& what);
  /// The command between two marks (see the format); false when there is none.
  bool ExtractMarked(std::string_view line, char mark, std::string& command);

  /// The first fatal error: "Zeile %d: %s" becomes the result text; later ones are ignored.
  void LineError(const char* message);
  /// The stream's line number (0 without a stream).
  int32_t Line();

  T_Application* app_;
  Owned<T_TextStream> stream_;
  T_TextCursor cursor_;
  int32_t variant_;
  PString result_;
  bool option_ = false;
  bool isRecognised_ = false;
  bool started_ = false;
  bool failed_ = false;
  bool ended_ = false;
  bool off_ = false;
  bool inFile_ = false;
  bool partOpen_ = false;
  std::string pending_;
  std::string originalLanguage_;
  std::string printLanguage_;
  std::string fileId_;
  bool fileIdFound_ = false;
  std::string filePath_;
  std::string partId_;
  int32_t partLine_ = 0;
  int32_t physicalLine_ = 0;  // the line number of the physical line read last
  std::string collected_;
  std::string language_;
  std::string originalId_;  // the project's original language, read at AttachProject
  std::vector<std::string> headCommands_;
  bool bomChecked_ = false;
  ExchangeCharset charset_ = ExchangeCharset::kWindows1252;
  int32_t version_ = 1;
  T_ExchangeMarkers markers_;
  T_ExchangePieces pieces_;
  int32_t recognised_ = 0;
  int32_t set_ = 0;
  int32_t unchanged_ = 0;
  int32_t problems_ = 0;
  int32_t files_ = 0;
  std::vector<std::string> problemNames_;
};

#endif  // VEXA_WORKFLOWS_EXCHANGE_IMPORT_H
