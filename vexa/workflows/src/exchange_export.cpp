// exchange_export.cpp — T_TextExport: the head, the file blocks and the text parts of an exchange
// file, the duplicate filter and the parameter language.
#include "workflows/exchange_export.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/application.h"
#include "app/text.h"
#include "base/allocator.h"
#include "base/str.h"
#include "symstream/sym_block.h"
#include "workflows/exchange_pages.h"
#include "exchange_words.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;

namespace words = exchange_words;

namespace {

// Kept signed because the star counts below go negative for long texts before they are compared
// with it.
constexpr int32_t kMinStars = int32_t(words::kMinStars);

/// The stars on each side of a text of n characters: the line is 80 wide (78 for a coded one)
/// while the text allows, and never fewer than the format's least on a side.
int32_t LeftStars(size_t n) {
  // A text of 5 characters gets 39 - 2 = 37 stars on the left and 39 - 3 = 36 on the right; with
  // the two marks that is 37 + 1 + 5 + 1 + 36 = 80. At 100 characters the sum is -11 and the least
  // applies.
  const int64_t left = 39 - int64_t(n / 2);
  return left < kMinStars ? kMinStars : int32_t(left);
}
int32_t RightStars(size_t n) {
  const int64_t right = 39 - int64_t((n + 1) / 2);
  return right < kMinStars ? kMinStars : int32_t(right);
}

/// A command or comment "key=value".
std::string KeyValue(const char* key, std::string_view value) {
  std::string line(key);
  line.push_back(words::kKeyValue);
  line.append(value);
  return line;
}
// A null value still gives "key=", so a missing name or id keeps its line in the head.
std::string KeyValue(const char* key, const char* value) {
  return KeyValue(key, std::string_view(value != nullptr ? value : ""));
}

/// Reads a text of the project with a buffer that grows until the text fits, up to `largest`
/// bytes; false when it never does.
template <class ReadFn>
bool ReadGrowing(std::vector<char>& buffer, int32_t first, int32_t largest, ReadFn read) {
  // `read` must return false when the text does not fit, since that is the only signal to grow.
  // From 2048 with a limit of 1 MiB the sizes run 2048, 4096 and so on, and the last try is made
  // with exactly `largest` bytes.
  int32_t size = first;
  for (;;) {
    if (buffer.size() < size_t(size)) buffer.resize(size_t(size));
    if (read(buffer.data(), size)) return true;
    if (size >= largest) break;
    // Comparing with half the limit first keeps the doubling from passing `largest` or
    // overflowing.
    size = size > largest / 2 ? largest : size * 2;
  }
  // After a failed read the buffer may hold part of a text; callers that ignore the result then
  // get an empty string.
  buffer[0] = '\0';
  return false;
}

/// Paths and ids are short; the growth only keeps a long one whole.
constexpr int32_t kNameBuffer = 2048;
constexpr int32_t kMaxNameBuffer = 1024 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The line forms
// ---------------------------------------------------------------------------------------------

std::string Exchange_MarkedLine(const char* text, size_t length, char mark) {
  std::string line;
  line.reserve(length + 84);
  line.append(size_t(LeftStars(length)), words::kStar);
  line.push_back(mark);
  line.append(text, length);
  line.push_back(mark);
  line.append(size_t(RightStars(length)), words::kStar);
  return line;
}

// Each character becomes its distance from kCodedBase in two digits, which DecodeCommand of the
// import adds back. Characters below the base or above 0x7E have no code and are dropped, and a
// star stands for itself.
std::string Exchange_EncodeCommand(const char* text, size_t length) {
  std::string coded;
  coded.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == words::kStar) {
      coded.push_back(words::kStar);
    } else if (c >= words::kCodedBase && c <= 0x7E) {
      // The leading zero must stay: a distance of 5 is written "05", because the reader takes the
      // digits strictly in pairs.
      const int32_t value = c - words::kCodedBase;
      coded.push_back(char('0' + value / 10));
      coded.push_back(char('0' + value % 10));
    }
  }
  return coded;
}

// Needs no marks around the coding, as the reader starts at the first digit after the stars. Ten
// digits give 34 + 10 + 34 = 78 characters.
std::string Exchange_CodedLine(const std::string& coded) {
  std::string line;
  line.reserve(coded.size() + 80);
  line.append(size_t(LeftStars(coded.size())), words::kStar);
  line.append(coded);
  line.append(size_t(RightStars(coded.size())), words::kStar);
  return line;
}

// ---------------------------------------------------------------------------------------------
// T_AsciiWriter
// ---------------------------------------------------------------------------------------------

bool T_AsciiWriter::WriteLine(const std::string& line) {
  // The length is checked after the conversion to the file's charset, because those are the bytes
  // written and the stream takes a 32-bit count.
  if (!stream_) return false;
  const std::string written = Exchange_FileText(line, charset_);
  if (written.size() > size_t(INT32_MAX)) return false;
  return stream_->Write(written.data(), int32_t(written.size())) && stream_->NewLines(1);
}

// The coded mode is decided before the marker flag, so mode 1 writes its commands whatever the
// flag says. With markers off there is nothing to write, which counts as success so that the
// callers' && chains go on.
bool T_AsciiWriter::WriteCommand(const char* text) {
  if (mode_ == 1) return WriteCodedCommand(text);
  if (!markers_) return true;
  return WriteLine(Exchange_MarkedLine(text, std::strlen(text), words::kCommandMark));
}

bool T_AsciiWriter::WriteCodedCommand(const char* text) {
  return WriteLine(Exchange_CodedLine(Exchange_EncodeCommand(text, std::strlen(text))));
}

bool T_AsciiWriter::WriteComment(const char* text) {
  if (mode_ != 0 || !markers_) return true;
  return WriteLine(Exchange_MarkedLine(text, std::strlen(text), words::kCommentMark));
}

// ---------------------------------------------------------------------------------------------
// T_TextExport
// ---------------------------------------------------------------------------------------------

T_TextExport::T_TextExport(T_Application* app, int32_t mode, bool markers, ExchangeCharset charset)
    : T_AsciiWriter(mode, markers, charset), app_(app) {}

// The cached original came from the cursor's texter, so it is let go before the cursor closes.
T_TextExport::~T_TextExport() {
  original_ = T_SymBlockPtr();
  cursor_.Close();
}

Owned<ExportModule> T_TextExport::Create(T_Application* app, int32_t mode, bool markers, ExchangeCharset charset) {
  return Owned<ExportModule>(DefaultAllocator->New<T_TextExport>(app, mode, markers, charset));
}

// Must use the allocator that Create took the object from.
void T_TextExport::Release() { DefaultAllocator->Delete(this); }

void T_TextExport::SetStream(Owned<T_TextStream>& stream) { stream_ = std::move(stream); }

// The id is kept here as well as in the texter, because WriteFile switches the texter to another
// language for a moment and needs this copy to switch back.
void T_TextExport::SetLanguage(const char* id) {
  language_.Assign(id != nullptr ? id : "");
  cursor_.texter().SetLanguage(language_.text());
}

Owned<T_View> T_TextExport::CreateOptionsPage() { return AsciiExportPage_Create(app_); }

bool T_TextExport::Begin() {
  files_ = 0;
  parts_ = 0;
  skipped_ = 0;
  // Assumed failed until the stream and the project are both there, so that ResultText reports no
  // counts for an export that never started.
  failed_ = true;
  // The cache is keyed by file and part index alone; a block left from an earlier run could pass
  // for the part at the same place now.
  original_ = T_SymBlockPtr();
  const char* originalId = app_->OriginalLanguageId();
  originalId_ = originalId != nullptr ? originalId : "";
  if (!stream_) return false;
  cursor_.Attach(app_);
  if (!cursor_.IsAttached()) return false;
  failed_ = false;
  // The byte-order mark tells editors and the reader that the file is UTF-8.
  if (charset_ == ExchangeCharset::kUtf8 &&
      !stream_->Write(words::kByteOrderMark, int32_t(words::kByteOrderMarkLength))) {
    return false;
  }
  return WriteProjectHeader();
}

// Comes after the last WriteFile: the cursor is closed here, and only another Begin attaches it
// again.
void T_TextExport::End() {
  WriteEnd();
  cursor_.Close();
}

// An index without a file is not reported here; WriteFile then returns false.
void T_TextExport::SelectFile(int32_t index) { cursor_.SelectFile(index); }

// Walks the parts of the selected file and writes those that pass both filters. A file with no
// parts, or with none left after filtering, is a success that leaves nothing in the output and is
// not counted in files_.
bool T_TextExport::WriteFile() {
  if (!cursor_.IsFileValid()) return false;
  const int32_t count = cursor_.NumOfTextParts();
  if (count == 0) return true;
  if (!cursor_.FirstPart()) return false;
  T_Texter& texter = cursor_.texter();
  bool headerWritten = false;
  for (;;) {
    bool wanted = true;
    // The parameter is a language id: only parts without a text of their own in that language are
    // wanted. The texter must be back in the export language before WriteTextPart reads from it.
    if (!parameter_.IsEmpty()) {
      texter.SetLanguage(parameter_.text());
      wanted = !texter.IsStringExists();
      texter.SetLanguage(language_.text() != nullptr ? language_.text() : "");
    }
    if (wanted) {
      // IsDuplicate remembers each new text it is asked about, so it is asked only for wanted
      // parts; otherwise a part that is never written could cause a later one with the same
      // original to be skipped.
      if (duplicateFilter_ && IsDuplicate()) {
        ++skipped_;
      } else {
        // The head waits for the first part that is really written. With three parts, the first
        // unwanted and the third a duplicate of the second, the file gets one head and one text,
        // and skipped_ grows by one.
        if (!headerWritten) {
          if (!WriteFileHeader()) return false;
          headerWritten = true;
        }
        if (!WriteTextPart()) return false;
      }
    }
    if (!cursor_.NextPart()) break;
  }
  if (!headerWritten) return true;
  ++files_;
  return stream_->NewLines(4);
}

// After a failed start result_ is returned as it stands. The pointer leads into result_, which the
// next call formats anew.
const char* T_TextExport::ResultText() {
  if (!failed_) {
    result_.Format(VEXA_TEXT("%d Datei(en) bearbeitet\n%d Textteil(e) bearbeitet\n%d identische Textteil(e) "
                             "übersprungen\n"),
                   files_, parts_, skipped_);
  }
  return result_.text() != nullptr ? result_.text() : "";
}

// Null or an empty text turns the language filter in WriteFile off.
void T_TextExport::SetParameter(const char* text) { parameter_.Assign(text != nullptr ? text : ""); }

// Looks for the words anywhere in the text. Without either the filter stays as it was; with both,
// off wins because it is tested last.
void T_TextExport::SetOptions(const char* text) {
  if (text == nullptr) return;
  if (Str_Find(text, "dobfilter_on") != nullptr) duplicateFilter_ = true;
  if (Str_Find(text, "dobfilter_off") != nullptr) duplicateFilter_ = false;
}

bool T_TextExport::WriteProjectHeader() {
  const char* originalName = app_->OriginalLanguageName();
  const char* originalId = app_->OriginalLanguageId();
  const char* language = cursor_.texter().Language();
  char languageName[256] = {};
  const char* printName = app_->ID2Language(language, languageName, int32_t(sizeof languageName));
  // Names go out as comments for people, ids as commands for the importer, which reads the head up
  // to the file list command. It uses the print language to find the text the markers were
  // numbered from.
  if (!WriteCommand(words::kHead) ||
      !WriteCommand(KeyValue(words::kVersion, std::to_string(words::kVersionWritten)).c_str()) ||
      !WriteComment(KeyValue(words::kOriginalLanguageWritten, originalName).c_str()) ||
      !WriteCommand(KeyValue(words::kOriginalLanguageWritten, originalId).c_str()) ||
      !WriteComment(KeyValue(words::kPrintLanguage, printName).c_str()) ||
      !WriteCommand(KeyValue(words::kPrintLanguage, language).c_str()) || !WriteCommand(words::kFileList)) {
    return false;
  }
  return stream_->NewLines(2);
}

bool T_TextExport::WriteFileHeader() {
  T_ProjectFiles& files = cursor_.files();
  std::vector<char> path;
  std::vector<char> id;
  ReadGrowing(path, kNameBuffer, kMaxNameBuffer, [&](char* b, int32_t n) { return files.ReadString(b, n); });
  ReadGrowing(id, kNameBuffer, kMaxNameBuffer, [&](char* b, int32_t n) { return files.ReadID(b, n); });
  // The importer gives up on a file head without an id. The part count is the file's total,
  // including parts the filters leave out.
  if (!WriteCommand(words::kFile) || !WriteCommand(KeyValue(words::kFileId, id.data()).c_str()) ||
      !WriteComment(path.data()) ||
      !WriteComment(KeyValue(words::kTextPartCount, std::to_string(cursor_.NumOfTextParts())).c_str()) ||
      !WriteCommand(words::kTextParts)) {
    return false;
  }
  return stream_->NewLines(2);
}

// The duplicate filter and ReadText may both want the original of the same part, so it is fetched
// once per position. The reference holds only until a call for another part; callers clone it
// before changing or keeping it.
const T_SymBlockBase& T_TextExport::Original() {
  const int32_t file = cursor_.FileIndex();
  const int32_t part = cursor_.PartIndex();
  if (!original_ || originalAt_[0] != file || originalAt_[1] != part) {
    original_ = cursor_.texter().NewOrgSymBlock();
    originalAt_[0] = file;
    originalAt_[1] = part;
  }
  return *original_;
}

// Returns null when the text cannot be read, and a block without symbols when it is truly empty;
// WriteTextPart relies on the difference.
T_SymBlockPtr T_TextExport::ReadText() {
  T_Texter& texter = cursor_.texter();
  const char* language = texter.Language();
  // A part without a text of its own in the language reads as its original.
  const bool isOriginal = language[0] == '\0' || originalId_ == language;
  T_SymBlockPtr block = isOriginal ? Original().Clone() : texter.NewSymBlock();
  if (!block) return block;
  if (block->Count() == 0) {
    // An empty block is an empty text or one the engine could not read: the plain text tells.
    std::vector<char> plain(size_t(kTextBuffer), '\0');
    // Only a successful read that gives an empty string proves the part empty; a failed read, or
    // characters where the block had none, means the block is not the whole text.
    const bool read = isOriginal ? texter.ReadOriginalString(plain.data(), kTextBuffer)
                                 : texter.ReadString(plain.data(), kTextBuffer);
    if (!read || plain[0] != '\0') return T_SymBlockPtr();
  }
  return block;
}

bool T_TextExport::WriteTextPart() {
  T_Texter& texter = cursor_.texter();
  std::vector<char> id;
  ReadGrowing(id, kNameBuffer, kMaxNameBuffer, [&](char* b, int32_t n) { return texter.ReadID(b, n); });
  // A text that cannot be read whole is a write error: an empty or cut text in the file would
  // come back as the part's translation.
  T_SymBlockPtr text = ReadText();
  if (!text) return false;
  // The numbering has to come from the very block that is encoded, since the importer builds its
  // own from the exported text to put the markup back.
  numbering_.Build(*text);
  const std::string line = Exchange_EncodeText(*text, numbering_, charset_);
  ++parts_;
  if (!WriteCommand(KeyValue(words::kPartId, id.data()).c_str())) return false;
  if (!WriteComment(cursor_.TypeName())) return false;
  if (!stream_->NewLines(1)) return false;
  // Written directly, not through WriteLine: Exchange_EncodeText was already given the charset,
  // and WriteLine would convert the text a second time.
  if (line.size() > size_t(INT32_MAX) || !stream_->Write(line.data(), int32_t(line.size()))) return false;
  return stream_->NewLines(4);
}

// The importer stores the open part at this command and reads no further.
bool T_TextExport::WriteEnd() { return WriteCommand(words::kEnd); }

// Compares originals, not translations, and across all files of the export. Of three parts with
// the same original the first is written and two are skipped. Parts with an empty original never
// count as duplicates.
bool T_TextExport::IsDuplicate() {
  T_SymBlockPtr block = Original().Clone();
  if (!block || block->Count() == 0) return false;
  // Normalising changes the block in place, so it works on the clone; ReadText may still export
  // the cached original.
  T_SymBlock::Normalise(*block, true);
  if (duplicates_.Find(block) != nullptr) return true;
  duplicates_.FindOrInsert(std::move(block));
  return false;
}
