// exchange_import.cpp — T_TextImport: physical and logical lines, the repairs, the heads and the
// body of an exchange file, and the storing of its texts.
#include "workflows/exchange_import.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/application.h"
#include "app/text.h"
#include "base/allocator.h"
#include "base/args.h"
#include "base/charclass.h"
#include "base/str.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "trace/trace.h"
#include "workflows/exchange_pages.h"
#include "exchange_words.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;

namespace words = exchange_words;

namespace {

constexpr char kTrace[] = "main";
/// The piece of a physical line read at once; a longer line is read in several pieces and joined.
constexpr int32_t kChunk = 2048;
/// A marker line begins with at least this many stars.
constexpr size_t kMarkerStars = words::kMinStars;
/// Ids are eight digits; a longer one matches no file or part of the project.
constexpr int32_t kIdBuffer = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t LeadingStars(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == words::kStar) ++n;
  return n;
}

bool IsMarkerLine(std::string_view s) { return LeadingStars(s) >= kMarkerStars; }

/// The first character after the leading run of stars, blanks and tabs; 0 when there is none.
char FirstMark(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == words::kStar || IsBlank(s[i]))) ++i;
  return i < s.size() ? s[i] : '\0';
}

bool EqualsNoCase(const std::string& a, const char* b) { return Str_CompareNoCase(a.c_str(), b) == 0; }

/// The bytes a trace line shows of a line, a command or an id read from the file: a damaged file
/// may hold megabytes there, and the protocol needs only enough to find the place.
constexpr size_t kTracedBytes = 256;
std::string Traced(std::string_view text) { return std::string(text.substr(0, kTracedBytes)); }
/// The bytes a named problem shows of a text read from the file.
constexpr size_t kNamedBytes = 40;
std::string Named(std::string_view text) {
  return text.size() <= kNamedBytes ? std::string(text) : std::string(text.substr(0, kNamedBytes)) + "...";
}

/// The value of a head command "key=value" (key without regard to case), or nothing.
bool CommandValue(const std::string& command, const char* key, std::string& value) {
  const size_t n = std::strlen(key);
  if (command.size() <= n || command[n] != words::kKeyValue ||
      Str_CompareNoCaseN(command.c_str(), key, int32_t(n)) != 0) {
    return false;
  }
  value.assign(command, n + 1, std::string::npos);
  return true;
}

/// Whether a body command is "key=..." (the key's letters without regard to case).
bool HasKey(const std::string& command, const char* key) {
  const size_t n = std::strlen(key);
  if (command.size() <= n || command[n] != words::kKeyValue) return false;
  for (size_t i = 0; i < n; ++i) {
    if (Chr_ToUpper(static_cast<unsigned char>(command[i])) != Chr_ToUpper(static_cast<unsigned char>(key[i]))) {
      return false;
    }
  }
  return true;
}

/// An argument template "KEY/K, ..., REST/M" of the head's keys.
std::string HeadTemplate(std::initializer_list<std::string_view> keys) {
  std::string line;
  for (const std::string_view key : keys) {
    line.append(key);
    line.append(", ");
  }
  line.append("REST/M");
  return line;
}

}  // namespace

void Exchange_NormaliseBlanks(std::string& text) {
  size_t out = 0;
  bool blank = false;
  for (const char c : text) {
    if (IsBlank(c)) {
      blank = out > 0;
      continue;
    }
    if (blank) text[out++] = ' ';
    blank = false;
    text[out++] = c;
  }
  text.resize(out);
}

T_TextImport::T_TextImport(T_Application* app, int32_t variant) : app_(app), variant_(variant) {}

T_TextImport::~T_TextImport() { cursor_.Close(); }

Owned<ImportModule> T_TextImport::Create(T_Application* owner) {
  return Owned<ImportModule>(DefaultAllocator->New<T_TextImport>(owner, 0));
}

void T_TextImport::Release() { DefaultAllocator->Delete(this); }

void T_TextImport::SetStream(Owned<T_TextStream>& stream) {
  isRecognised_ = false;
  bomChecked_ = false;
  charset_ = ExchangeCharset::kWindows1252;
  stream_ = std::move(stream);
}

void T_TextImport::SetOption(bool on) {
  isRecognised_ = false;
  option_ = on;
}

double T_TextImport::Progress() {
  if (!started_ || !stream_) return 0.0;
  const int32_t size = stream_->Size();
  if (size <= 0) return 0.0;
  return double(stream_->Tell()) / double(size);
}

bool T_TextImport::Recognise() {
  if (!isRecognised_ && !ended_ && !failed_) {
    if (!stream_) return false;
    isRecognised_ = Begin();
  }
  return isRecognised_;
}

Owned<T_View> T_TextImport::CreateOptionsPage() { return AsciiImportPage_Create(app_); }

bool T_TextImport::AttachProject() {
  cursor_.SetOpenMode(T_Texter::kModify);
  if (!stream_) return false;
  cursor_.Attach(app_);
  if (!cursor_.IsAttached()) return false;
  started_ = true;
  const char* originalId = app_->OriginalLanguageId();
  originalId_ = originalId != nullptr ? originalId : "";
  recognised_ = 0;
  set_ = 0;
  unchanged_ = 0;
  problems_ = 0;
  files_ = 0;
  problemNames_.clear();
  return Recognise();
}

bool T_TextImport::ReadStep() {
  if (ended_ || failed_) return false;
  return ReadBody();
}

void T_TextImport::SetLanguage(const char* id) {
  language_ = id != nullptr ? id : "";
  cursor_.texter().SetLanguage(id);
}

const char* T_TextImport::ResultText() {
  if (started_ && !failed_) {
    result_.Format("%d Datei(en) erkannt\n%d Textteile erkannt\n%d Textteile gesetzt", files_, recognised_, set_);
    if (unchanged_ != 0) result_.Printf(VEXA_TEXT("\n%d Textteile unverändert"), unchanged_);
    if (problems_ != 0) {
      result_.Printf("\n%d Problem(e) aufgetreten", problems_);
      // The names once the input has ended: while the import runs the progress shows the counts.
      if (ended_ && !problemNames_.empty()) {
        result_.AppendChars(":");
        for (const std::string& name : problemNames_) {
          result_.AppendChars("\n");
          result_.AppendN(name.data(), uint32_t(name.size()));
        }
        const int32_t more = problems_ - int32_t(problemNames_.size());
        if (more > 0) result_.Printf("\n... und %d weitere (siehe Protokoll)", more);
      }
    }
  }
  return result_.text() != nullptr ? result_.text() : "";
}

void T_TextImport::Problem(int32_t line, const std::string& what) {
  ++problems_;
  if (problemNames_.size() >= kNamedProblems) return;
  PString name;
  name.Format("Zeile %d: ", line);
  problemNames_.emplace_back(name.text() != nullptr ? name.text() : "");
  problemNames_.back() += what;
}

void T_TextImport::PartProblem(const std::string& what) {
  ++problems_;
  Trace_Warn(kTrace, "Text not set [%d]: FileID=%s ID=%s: %s\n", partLine_, Traced(fileId_).c_str(),
             Traced(partId_).c_str(), Traced(what).c_str());
  if (problemNames_.size() >= kNamedProblems) return;
  PString name;
  name.Format("Zeile %d (%s, ID %s): ", partLine_, Named(filePath_).c_str(),
              Named(Exchange_StoredText(partId_, charset_)).c_str());
  problemNames_.emplace_back(name.text() != nullptr ? name.text() : "");
  problemNames_.back() += what;
}

void T_TextImport::LineError(const char* message) {
  if (failed_) return;
  result_.Format("Zeile %d: %s", stream_ ? stream_->LineNumber() : 0, message);
  failed_ = true;
}

int32_t T_TextImport::Line() { return stream_ ? stream_->LineNumber() : 0; }

// ---------------------------------------------------------------------------------------------
// Physical lines
// ---------------------------------------------------------------------------------------------

bool T_TextImport::ReadPhysical(std::string& line) {
  char buffer[kChunk + 1];
  for (;;) {
    line.clear();
    // The number of the line about to be read (the second byte of a CR LF pair reads as an empty
    // line that counts none).
    const int32_t number = stream_->LineNumber();
    for (;;) {
      const int32_t columnBefore = stream_->Column();
      const int32_t n = stream_->ReadLine(buffer, kChunk);
      if (n >= 0) {
        line.append(buffer, size_t(n));
        if (n == kChunk) continue;  // the line goes on
        break;
      }
      if (stream_->IsError()) {
        const char* text = stream_->ErrorText();
        LineError(text != nullptr ? text : "unknown error");
        line.clear();
        return false;
      }
      // The end of the file: this call read as many bytes as the column moved on (no break came,
      // or the call would have ended there); a last line without a line break is a line like any
      // other. The buffer may hold NUL bytes, so its length is not its text's.
      int64_t piece = int64_t(stream_->Column()) - int64_t(columnBefore);
      if (piece < 0 || piece > kChunk) piece = int64_t(strnlen(buffer, kChunk));
      line.append(buffer, size_t(piece));
      if (line.empty()) {
        ended_ = true;
        return false;
      }
      break;
    }
    if (!bomChecked_) {
      // The file's first line: a byte-order mark makes the file UTF-8.
      bomChecked_ = true;
      if (line.compare(0, words::kByteOrderMarkLength, words::kByteOrderMark) == 0) {
        line.erase(0, words::kByteOrderMarkLength);
        charset_ = ExchangeCharset::kUtf8;
      }
    }
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start < line.size()) {
      line.erase(0, start);
      physicalLine_ = number;
      return true;
    }
  }
}

bool T_TextImport::NextPhysical(std::string& line) {
  if (!pending_.empty()) {
    size_t start = 0;
    while (start < pending_.size() && IsBlank(pending_[start])) ++start;
    line.assign(pending_, start, std::string::npos);
    pending_.clear();
    if (!line.empty()) return true;
  }
  return ReadPhysical(line);
}

// ---------------------------------------------------------------------------------------------
// Logical lines
// ---------------------------------------------------------------------------------------------

std::string T_TextImport::ReadLogicalLine() {
  std::string s;
  std::string piece;
  for (int32_t joined = 1;; ++joined) {
    if (!NextPhysical(piece)) return s;
    s += piece;
    if (!IsMarkerLine(s)) return s;
    // A second marker line on the same physical line begins after a run of blanks with five
    // stars; inside a comment, a '*' ends the comment and blanks split nothing.
    bool comment = false;
    for (size_t i = kMarkerStars; i < s.size(); ++i) {
      const char c = s[i];
      if (c == words::kCommentMark) {
        comment = !comment;
      } else if (comment) {
        if (c == words::kStar) comment = false;
      } else if (IsBlank(c)) {
        size_t j = i;
        while (j < s.size() && IsBlank(s[j])) ++j;
        size_t k = j;
        while (k < s.size() && s[k] == words::kStar) ++k;
        if (k - j >= kMarkerStars) {
          pending_.assign(s, j, std::string::npos);
          s.resize(j);
          return s;
        }
        i = j - 1;
      }
    }
    if (!comment) return s;
    // The comment's closing '#' is not on this physical line: the next one continues it.
    if (joined >= kMaxJoinedLines) {
      Problem(physicalLine_, "Strukturzeile nicht geschlossen");
      Trace_Warn(kTrace, "Open marker line taken as it stands [%d]: %#.50s\n", Line(), Traced(s).c_str());
      return s;
    }
  }
}

void T_TextImport::DecodeCommand(std::string& s, size_t first) {
  std::string command;
  size_t j = first;
  while (j + 1 < s.size() && IsDigit(s[j]) && IsDigit(s[j + 1])) {
    command.push_back(char((10 * (s[j] - '0') + (s[j + 1] - '0') + words::kCodedBase) & 0xFF));
    j += 2;
  }
  size_t k = j;
  while (k < s.size() && IsBlank(s[k])) ++k;
  while (k < s.size() && s[k] == words::kStar) ++k;
  if (k < s.size()) pending_.assign(s, k, std::string::npos);
  s.resize(first);
  if (!command.empty()) {
    s.push_back(words::kCommandMark);
    s += command;
    s.push_back(words::kCommandMark);
  }
}

std::string T_TextImport::ReadCodedLine() {
  std::string s;
  std::string piece;
  for (int32_t joined = 1;; ++joined) {
    if (!NextPhysical(piece)) return s;
    s += piece;
    if (!IsMarkerLine(s)) return s;
    size_t first = kMarkerStars;
    while (first < s.size() && !IsDigit(s[first])) ++first;
    if (first < s.size()) {
      // Digits that reach the end of the physical line may go on at the start of the next one.
      for (;;) {
        size_t j = first;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j < s.size()) break;
        if (joined >= kMaxJoinedLines) {
          Problem(physicalLine_, "Strukturzeile nicht geschlossen");
          Trace_Warn(kTrace, "Open marker line taken as it stands [%d]: %#.50s\n", Line(), Traced(s).c_str());
          break;
        }
        if (!NextPhysical(piece)) break;
        if (!IsDigit(piece[0])) {
          pending_ = std::move(piece);
          break;
        }
        s += piece;
        ++joined;
      }
      DecodeCommand(s, first);
      return s;
    }
    // Nothing but stars and marks so far: the coding is on the next physical line.
    if (joined >= kMaxJoinedLines) {
      Problem(physicalLine_, "Strukturzeile nicht geschlossen");
      Trace_Warn(kTrace, "Open marker line taken as it stands [%d]: %#.50s\n", Line(), Traced(s).c_str());
      return s;
    }
  }
}

std::string T_TextImport::ReadVariantLine() {
  if (variant_ == 1) return ReadLogicalLine();
  if (variant_ == 2) return ReadCodedLine();
  return std::string();
}

std::string T_TextImport::RecogniseVariant() {
  std::string line;
  if (!ReadPhysical(line)) return std::string();
  size_t i = line.find(words::kStar);
  if (i == std::string::npos) return std::string();
  while (i < line.size() && line[i] == words::kStar) ++i;
  while (i < line.size() && !Chr_IsAlpha(static_cast<unsigned char>(line[i])) &&
         !Chr_IsDigit(static_cast<unsigned char>(line[i]))) {
    ++i;
  }
  if (i == line.size()) return std::string();
  variant_ = Chr_IsDigit(static_cast<unsigned char>(line[i])) ? 2 : 1;
  pending_ = std::move(line);
  return ReadVariantLine();
}

// ---------------------------------------------------------------------------------------------
// Structure
// ---------------------------------------------------------------------------------------------

bool T_TextImport::ExtractMarked(std::string_view line, char mark, std::string& command) {
  command.clear();
  size_t i = 0;
  while (i < line.size() && (line[i] == words::kStar || IsBlank(line[i]))) ++i;
  if (i >= line.size() || line[i] != mark || line.size() - i < 3) return false;
  const std::string_view rest = line.substr(i + 1);
  const size_t last = rest.rfind(mark);
  if (last != std::string_view::npos) {
    command.assign(rest.substr(0, last));
    return true;
  }
  const size_t star = rest.find(words::kStar);
  if (star != std::string_view::npos) {
    command.assign(rest.substr(0, star));
    Problem(physicalLine_, "Befehl ohne Endzeichen");
    const std::string after = Traced(rest);
    Trace_Warn(kTrace, "extract problem, dont find end-mark, use next '*' [%d]: %#.50s\n", Line(), after.c_str());
    return true;
  }
  Problem(physicalLine_, "unlesbarer Befehl");
  const std::string from = Traced(line.substr(i));
  Trace_Warn(kTrace, "extracting fail [%d]: %#.50s\n", Line(), from.c_str());
  return false;
}

bool T_TextImport::Begin() {
  const std::string line = variant_ == 0 ? RecogniseVariant() : ReadVariantLine();
  if (!IsMarkerLine(line) || FirstMark(line) != words::kCommandMark) return false;
  std::string command;
  if (!ExtractMarked(line, words::kCommandMark, command) || !EqualsNoCase(command, words::kHead)) return false;
  return ReadProjectHeader();
}

bool T_TextImport::ReadHeader(const char* endCommand, std::string& arguments, const char* errorText) {
  arguments.clear();
  headCommands_.clear();
  std::string command;
  for (int32_t n = 0; n < kMaxHeaderLines; ++n) {
    const std::string line = ReadVariantLine();
    if (failed_) return false;
    if (ended_ && line.empty()) break;
    if (!IsMarkerLine(line) || FirstMark(line) != words::kCommandMark) continue;
    ExtractMarked(line, words::kCommandMark, command);
    if (EqualsNoCase(command, endCommand)) return true;
    arguments.push_back(' ');
    arguments += command;
    headCommands_.push_back(command);
  }
  LineError(errorText);
  return false;
}

bool T_TextImport::ReadProjectHeader() {
  std::string arguments;
  if (!ReadHeader(words::kFileList, arguments, "Ende des Prj-Headers nicht gefunden.")) return false;
  static const std::string kTemplate =
      HeadTemplate({std::string(words::kOriginalLanguageRead) + "/K", std::string(words::kPrintLanguage) + "/K",
                    std::string(words::kVersion) + "/K/N"});
  intptr_t slots[4] = {};
  ArgsResult* parsed = Args_ReadString(arguments.c_str(), kTemplate.c_str(), slots, sizeof slots);
  if (parsed != nullptr) {
    if (slots[0] != 0) originalLanguage_ = std::bit_cast<const char*>(slots[0]);
    if (slots[1] != 0) printLanguage_ = std::bit_cast<const char*>(slots[1]);
    Args_Free(parsed);
  }
  // The version and the print language taken whole (an id may hold blanks), in the file's charset.
  version_ = 1;
  std::string value;
  for (const std::string& command : headCommands_) {
    if (CommandValue(command, words::kVersion, value)) {
      version_ = std::atoi(value.c_str());
    } else if (CommandValue(command, words::kPrintLanguage, value)) {
      printLanguage_ = Exchange_StoredText(value, charset_);
    }
  }
  return true;
}

bool T_TextImport::ReadFileHeader() {
  std::string arguments;
  fileIdFound_ = false;
  fileId_.clear();
  if (!ReadHeader(words::kTextParts, arguments, "Ende des File-Headers nicht gefunden.")) return false;
  static const std::string kTemplate = HeadTemplate({std::string(words::kFileId) + "/K"});
  intptr_t slots[2] = {};
  ArgsResult* parsed = Args_ReadString(arguments.c_str(), kTemplate.c_str(), slots, sizeof slots);
  if (parsed != nullptr) {
    if (slots[0] != 0) {
      fileId_ = std::bit_cast<const char*>(slots[0]);
      fileIdFound_ = true;
    }
    Args_Free(parsed);
  }
  return true;
}

bool T_TextImport::BeginFile() {
  // Files come back in the project's order: the file after the previous one is tried first, so
  // an import does not search the whole file list for every file.
  const int32_t previous = cursor_.FileIndex();
  if (!ReadFileHeader()) {
    cursor_.CloseFile();
    return false;
  }
  if (!fileIdFound_) {
    cursor_.CloseFile();
    LineError("File-Header beinhaltet keine FileID.");
    return false;
  }
  bool found = previous >= 0 && cursor_.SelectFile(previous + 1) && CurrentFileIs(fileId_);
  if (!found) found = cursor_.SelectFileByID(fileId_.c_str());
  filePath_.clear();
  if (found) {
    char path[2048] = {};
    if (cursor_.files().ReadString(path, int32_t(sizeof path))) filePath_ = path;
  } else {
    // The file's texts find no place: the cursor has no valid file until the next header.
    cursor_.CloseFile();
    Problem(physicalLine_, "unbekannte Datei-ID " + Named(Exchange_StoredText(fileId_, charset_)));
    Trace_Warn(kTrace, "Unexpected FileID [%d]: %#s\n", Line(), Traced(fileId_).c_str());
  }
  inFile_ = true;
  ++files_;
  return true;
}

bool T_TextImport::CurrentFileIs(const std::string& id) {
  char current[kIdBuffer];
  return cursor_.IsFileValid() && cursor_.files().ReadID(current, int32_t(sizeof current)) && id == current;
}

bool T_TextImport::CurrentPartIs(const std::string& id) {
  char current[kIdBuffer];
  return cursor_.IsPartValid() && cursor_.texter().ReadID(current, int32_t(sizeof current)) && id == current;
}

bool T_TextImport::ReadBody() {
  const std::string line = ReadVariantLine();
  if (ended_ || failed_) {
    if (inFile_) {
      EndText();
      inFile_ = false;
      fileId_.clear();
    }
    return false;
  }
  if (!IsMarkerLine(line)) {
    if (!collected_.empty()) collected_.push_back('\n');
    // A NUL byte cannot stand in a stored text; it is left out rather than ending the text there.
    for (const char c : line) {
      if (c != '\0') collected_.push_back(c);
    }
    return true;
  }
  const char mark = FirstMark(line);
  if (mark == words::kCommandMark) {
    std::string command;
    ExtractMarked(line, words::kCommandMark, command);
    if (EqualsNoCase(command, words::kFile)) {
      if (inFile_) {
        EndText();
        inFile_ = false;
        fileId_.clear();
      }
      BeginFile();
    } else if (HasKey(command, words::kPartId)) {
      if (partOpen_) EndText();
      if (inFile_) {
        collected_.clear();
        partOpen_ = true;
        partId_.assign(command, std::strlen(words::kPartId) + 1, std::string::npos);
        partLine_ = physicalLine_;
      }
    } else if (EqualsNoCase(command, words::kEnd)) {
      ended_ = true;
      if (inFile_) {
        EndText();
        inFile_ = false;
      }
    } else if (EqualsNoCase(command, words::kOn)) {
      // A part opened while the import was off stays unstored: its text was collected while off.
      if (off_ && partOpen_) {
        partOpen_ = false;
        partId_.clear();
      }
      off_ = false;
    } else if (EqualsNoCase(command, words::kOff)) {
      if (partOpen_) EndText();
      off_ = true;
    } else {
      Problem(physicalLine_, "unbekannter Befehl " + Named(Exchange_StoredText(command, charset_)));
      Trace_Warn(kTrace, "Unexpected command [%d]: %#s\n", Line(), Traced(command).c_str());
    }
  } else if (mark != words::kCommentMark) {
    if (!ended_ && !line.empty() && !off_) {
      Problem(physicalLine_, "unbekannte Strukturzeile");
      Trace_Warn(kTrace, "Unexpected [%d]: %#s\n", Line(), Traced(line).c_str());
    }
  }
  return !ended_ && !failed_;
}

void T_TextImport::EndText() {
  if (!partOpen_) return;
  ++recognised_;
  WriteText();
  partOpen_ = false;
  partId_.clear();
}

void T_TextImport::WriteText() {
  if (off_ || collected_.empty() || !cursor_.IsFileValid()) return;
  if (partId_.empty()) {
    Problem(partLine_, "Textteil ohne ID");
    Trace_Warn(kTrace, "Missing ID [%d]\n", Line());
    return;
  }
  // Parts come back in the file's order too: the part after the previous one is tried first.
  const int32_t previous = cursor_.PartIndex();
  const bool next = previous >= 0 && cursor_.SelectPart(previous + 1) && CurrentPartIs(partId_);
  if (!next && !cursor_.SelectPartByID(partId_.c_str())) {
    Problem(partLine_, "unbekannte Textteil-ID " + Named(Exchange_StoredText(partId_, charset_)));
    Trace_Warn(kTrace, "Unexpected ID [%d]: %#s\n", Line(), Traced(partId_).c_str());
    return;
  }
  T_Texter& texter = cursor_.texter();
  if (texter.ReadCondition() == kConditionDone) return;

  // What the part holds now (its original text when it has no translation), and what the export
  // wrote of it.
  const bool translated = texter.IsStringExists();
  T_SymBlockPtr current = texter.NewSymBlock();
  // Exported in the import's own language, the text is the current one: it is only looked at.
  T_SymBlockPtr other = printLanguage_ == language_ ? T_SymBlockPtr() : ExportedText();
  const T_SymBlockBase* exported = printLanguage_ == language_ ? current.get() : other.get();
  if (exported == nullptr) {
    PartProblem("Text des Textteils nicht lesbar");
    return;
  }
  markers_.Build(*exported);

  T_SymBlockPtr text;
  if (version_ >= 2) {
    pieces_.Build(*exported);
    std::string problem;
    if (!Exchange_DecodeText(collected_, charset_, markers_, pieces_, text, problem)) {
      PartProblem(problem);
      return;
    }
  } else {
    // The earlier writer's texts carry no markers: they cannot say where the markup goes.
    if (markers_.HasTags()) {
      PartProblem("Text ohne Markierungen (Austauschdatei im alten Format)");
      return;
    }
    text = OldText();
    if (!text) return;
  }
  // The original text sent out for a part without translation and come back as it was is no
  // translation: the part stays as it is.
  if (!translated && Exchange_SameText(*text, *current)) {
    ++unchanged_;
    return;
  }
  if (texter.Write(*text) && texter.SetCondition(kConditionImported)) {
    ++set_;
  } else {
    PartProblem("Text kann nicht gespeichert werden");
    Trace_Warn(kTrace, "Cannot write text [%d]: FileID=%s ID=%s\n", Line(), Traced(fileId_).c_str(),
               Traced(partId_).c_str());
  }
}

T_SymBlockPtr T_TextImport::ExportedText() {
  const std::string& print = printLanguage_;
  T_Texter& texter = cursor_.texter();
  if (print.empty() || print == originalId_) return texter.NewOrgSymBlock();
  texter.SetLanguage(print.c_str());
  T_SymBlockPtr block = texter.IsStringExists() ? texter.NewSymBlock() : T_SymBlockPtr();
  texter.SetLanguage(language_.c_str());
  return block ? std::move(block) : texter.NewOrgSymBlock();
}

T_SymBlockPtr T_TextImport::OldText() {
  std::string text = Exchange_StoredText(collected_, charset_);
  Exchange_NormaliseBlanks(text);
  if (text.empty()) return T_SymBlockPtr();
  T_SymBlockPtr block = T_SymBlock::Create();
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() &&
        !parser_sym_ns::T_SymText::AppendSplitText(*block, line.c_str(), parser_sym_ns::SYM_NO_LIMIT)) {
      return T_SymBlockPtr();
    }
    if (end == std::string::npos) break;
    block->Append(parser_sym_ns::NewEmptySymbol());
    start = end + 1;
  }
  return block;
}
