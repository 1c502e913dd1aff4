// page_encoding.cpp — detecting a page's encoding: labels, declarations, byte-order marks.
//
// Labels are resolved the way browsers resolve them, through their table of names and aliases, so
// that a page is read as a browser would read it; a label outside that table is tried with the C
// library, which knows more encodings than browsers do. The conversions themselves are in
// page_text_decoder.cpp and page_text_encoder.cpp.
#include "page_encoding.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/charclass.h"
#include "page_encoding_internal.h"
#include "platform/charset.h"
#include "platform/codec.h"

namespace parser_html_ns {

using namespace encoding_internal;

namespace {

// ---------------------------------------------------------------------------------------------
// Labels

// The encodings browsers know, with their labels. Labels are written as they are compared: in
// lower case and with '-' for '_'. The converter is the C library's name of the encoding; Shift_JIS
// and EUC-KR are read as the Windows code pages that browsers mean by them, which hold the same
// characters and more (and, for Shift_JIS, a backslash at 0x5C where the old standard has a yen).
struct T_LabelRow {
  const char* name;
  const char* converter;
  const char* labels;  // separated by blanks
};

constexpr T_LabelRow kLabelRows[] = {
    {"utf-8", "", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {"windows-1252", "",
     "ansi-x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 "
     "iso-8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {"ibm866", "IBM866", "866 cp866 csibm866 ibm866"},
    {"iso-8859-2", "ISO-8859-2",
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso-8859-2:1987 l2 latin2"},
    {"iso-8859-3", "ISO-8859-3",
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso-8859-3:1988 l3 latin3"},
    {"iso-8859-4", "ISO-8859-4",
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso-8859-4:1988 l4 latin4"},
    {"iso-8859-5", "ISO-8859-5",
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso-8859-5:1988"},
    {"iso-8859-6", "ISO-8859-6",
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e "
     "iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso-8859-6:1987"},
    {"iso-8859-7", "ISO-8859-7",
     "csisolatingreek ecma-118 elot-928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 "
     "iso-8859-7:1987 sun-eu-greek"},
    {"iso-8859-8", "ISO-8859-8",
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 "
     "iso-8859-8:1988 visual"},
    {"iso-8859-8-i", "ISO-8859-8", "csiso88598i iso-8859-8-i logical"},
    {"iso-8859-10", "ISO-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {"iso-8859-13", "ISO-8859-13", "iso-8859-13 iso8859-13 iso885913"},
    {"iso-8859-14", "ISO-8859-14", "iso-8859-14 iso8859-14 iso885914"},
    {"iso-8859-15", "ISO-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 l9"},
    {"iso-8859-16", "ISO-8859-16", "iso-8859-16"},
    {"koi8-r", "KOI8-R", "cskoi8r koi koi8 koi8-r"},
    {"koi8-u", "KOI8-U", "koi8-ru koi8-u"},
    {"macintosh", "MACINTOSH", "csmacintosh mac macintosh x-mac-roman"},
    {"windows-874", "CP874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {"windows-1250", "CP1250", "cp1250 windows-1250 x-cp1250"},
    {"windows-1251", "CP1251", "cp1251 windows-1251 x-cp1251"},
    {"windows-1253", "CP1253", "cp1253 windows-1253 x-cp1253"},
    {"windows-1254", "CP1254",
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso-8859-9:1989 l5 latin5 windows-1254 "
     "x-cp1254"},
    {"windows-1255", "CP1255", "cp1255 windows-1255 x-cp1255"},
    {"windows-1256", "CP1256", "cp1256 windows-1256 x-cp1256"},
    {"windows-1257", "CP1257", "cp1257 windows-1257 x-cp1257"},
    {"windows-1258", "CP1258", "cp1258 windows-1258 x-cp1258"},
    {"x-mac-cyrillic", "MAC-CYRILLIC", "x-mac-cyrillic x-mac-ukrainian"},
    {"gbk", "GBK", "chinese csgb2312 csiso58gb231280 gb2312 gb-2312 gb-2312-80 gbk iso-ir-58 x-gbk"},
    {"gb18030", "GB18030", "gb18030"},
    {"big5", "BIG5-HKSCS", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {"euc-jp", "EUC-JP", "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {"iso-2022-jp", "ISO-2022-JP", "csiso2022jp iso-2022-jp"},
    {"shift_jis", "CP932", "csshiftjis ms932 ms-kanji shift-jis sjis windows-31j x-sjis"},
    {"euc-kr", "CP949",
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks-c-5601-1987 ks-c-5601-1989 ksc5601 ksc-5601 windows-949"},
    {"utf-16be", "UTF-16BE", "unicodefffe utf-16be"},
    {"utf-16le", "UTF-16LE", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
};

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlankByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankByte(text.back())) text.remove_suffix(1);
  return text;
}

// A label as the table writes labels: lower case, '-' for '_'.
std::string Normalised(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  for (char c : label) out.push_back(c == '_' ? '-' : AsciiLower(c));
  return out;
}

bool ListHolds(const char* labels, std::string_view label) {
  std::string_view rest(labels);
  while (!rest.empty()) {
    size_t end = rest.find(' ');
    if (rest.substr(0, end) == label) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// The characters encoding names are made of. A "label" holding anything else is not a name at all
// but something the page computes (server code such as "<%= enc %>" or "${charset}").
bool IsPlainLabel(std::string_view label) {
  if (label.empty()) return false;
  for (char c : label) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == ':' || c == '+' || c == '(' || c == ')';
    if (!ok) return false;
  }
  return true;
}

bool LibraryKnows(const std::string& name) {
  PlatCodec* codec = OpenConverter(name);
  if (codec == nullptr) return false;
  Plat_CloseCodec(codec);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Declarations in the page's first bytes

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (AsciiLower(text[at + i]) != AsciiLower(word[i])) return false;
  }
  return true;
}

// The value of "= value" after an attribute-like word that ends at text[at]; the value may be
// quoted. Empty when no '=' follows.
std::string_view LabelAfter(std::string_view text, size_t at) {
  while (at < text.size() && IsBlankByte(text[at])) ++at;
  if (at >= text.size() || text[at] != '=') return {};
  ++at;
  while (at < text.size() && IsBlankByte(text[at])) ++at;
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) ++at;
  size_t end = at;
  while (end < text.size() && !IsBlankByte(text[end]) && text[end] != '"' && text[end] != '\'' && text[end] != ';' &&
         text[end] != '>' && text[end] != '/' && text[end] != '?' && text[end] != ',') {
    ++end;
  }
  return text.substr(at, end - at);
}

// The first plain label given to `word` (any case) inside `tag`.
bool FindLabel(std::string_view tag, std::string_view word, std::string_view* label) {
  for (size_t i = 0; i + word.size() <= tag.size(); ++i) {
    if (!StartsWithNoCase(tag, i, word)) continue;
    std::string_view found = LabelAfter(tag, i + word.size());
    if (IsPlainLabel(found)) {
      *label = found;
      return true;
    }
  }
  return false;
}

// The text of the element that opens at `at` (after its name), up to its end `close`.
std::string_view TagText(std::string_view head, size_t at, std::string_view close) {
  size_t end = head.find(close, at);
  return head.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

bool EndsName(std::string_view head, size_t at) {
  return at >= head.size() || IsBlankByte(head[at]) || head[at] == '/' || head[at] == '>';
}

// The label a `meta` element or a JSP page directive gives, in page order; comments do not count.
bool FindDeclaredLabel(std::string_view head, std::string_view* label, bool* fromMeta) {
  size_t at = 0;
  while ((at = head.find('<', at)) != std::string_view::npos) {
    if (StartsWithNoCase(head, at, "<!--")) {
      size_t end = head.find("-->", at + 4);
      if (end == std::string_view::npos) return false;
      at = end + 3;
      continue;
    }
    ++at;
    if (StartsWithNoCase(head, at, "%@")) {
      size_t word = at + 2;
      while (word < head.size() && IsBlankByte(head[word])) ++word;
      if (!StartsWithNoCase(head, word, "page") || !EndsName(head, word + 4)) continue;
      std::string_view tag = TagText(head, word + 4, "%>");
      if (FindLabel(tag, "pageencoding", label) || FindLabel(tag, "charset", label)) {
        *fromMeta = false;
        return true;
      }
      continue;
    }
    if (StartsWithNoCase(head, at, "jsp:directive.page") && EndsName(head, at + 18)) {
      std::string_view tag = TagText(head, at + 18, ">");
      if (FindLabel(tag, "pageencoding", label) || FindLabel(tag, "charset", label)) {
        *fromMeta = false;
        return true;
      }
      continue;
    }
    if (StartsWithNoCase(head, at, "meta") && EndsName(head, at + 4)) {
      if (FindLabel(TagText(head, at + 4, ">"), "charset", label)) {
        *fromMeta = true;
        return true;
      }
    }
  }
  return false;
}

// The `encoding` of an XML declaration at the very start.
bool FindXmlLabel(std::string_view head, std::string_view* label) {
  if (!StartsWithNoCase(head, 0, "<?xml") || head.size() < 6 || !IsBlankByte(head[5])) return false;
  return FindLabel(TagText(head, 5, "?>"), "encoding", label);
}

// Whatever the page declares, as an encoding; false when it declares nothing.
bool FindDeclaration(std::string_view head, T_PageEncoding* encoding) {
  std::string_view label;
  bool fromMeta = false;
  if (!FindDeclaredLabel(head, &label, &fromMeta)) {
    if (!FindXmlLabel(head, &label)) return false;
  }
  T_PageEncoding found = T_PageEncoding::FromLabel(label).WithDeclared(true);
  // Browsers take a page whose bytes they could read as ASCII, but which names UTF-16, as UTF-8:
  // a UTF-16 page would not have shown its name in single bytes.
  if (found.Name() == "utf-16le" || found.Name() == "utf-16be") found = T_PageEncoding::Utf8().WithDeclared(true);
  *encoding = found;
  return true;
}

// The head of a UTF-16 page without byte-order mark as single bytes: the low byte of each unit
// when the high one is 0, else a byte no declaration holds.
std::string AsciiView(std::string_view head, bool littleEndian) {
  std::string out;
  for (size_t i = 0; i + 1 < head.size(); i += 2) {
    char low = littleEndian ? head[i] : head[i + 1];
    char high = littleEndian ? head[i + 1] : head[i];
    out.push_back(high == 0 ? low : '\x01');
  }
  return out;
}

}  // namespace

namespace encoding_internal {

// The C library loads the module of a conversion when the first one of its kind opens and drops
// it a little after the last one closed, so pages read one after the other would each map and
// unmap the module again (a shared library: costly system calls). One conversion per name stays
// open for the process's life instead; the set only grows, by the names of encodings that pages
// declared and the library knows.
PlatCodec* OpenConverter(const std::string& name) {
  PlatCodec* codec = Plat_OpenCodec(name.c_str());
  if (codec == nullptr) return nullptr;
  static std::mutex mutex;
  // Never freed, as the conversions it holds: the process's end releases them.
  static auto* kept = new std::map<std::string, PlatCodec*>();
  std::lock_guard<std::mutex> lock(mutex);
  if (kept->count(name) == 0) {
    if (PlatCodec* keeper = Plat_OpenCodec(name.c_str())) kept->emplace(name, keeper);
  }
  return codec;
}

}  // namespace encoding_internal

// ---------------------------------------------------------------------------------------------
// The encoding of a page

T_PageEncoding T_PageEncoding::Windows1252() { return T_PageEncoding(); }

T_PageEncoding T_PageEncoding::Utf8() { return FromLabel("utf-8"); }

T_PageEncoding T_PageEncoding::Utf8Bom() { return Utf8().WithBom(true); }

T_PageEncoding T_PageEncoding::FromLabel(std::string_view label) {
  const std::string_view trimmed = Trimmed(label);
  const std::string normalised = Normalised(trimmed);
  T_PageEncoding encoding;
  for (const T_LabelRow& row : kLabelRows) {
    if (!ListHolds(row.labels, normalised)) continue;
    encoding.name_ = row.name;
    encoding.converter_ = row.converter;
    encoding.form_ = encoding.name_ == "utf-8"          ? T_EncodingForm::Utf8
                     : encoding.name_ == "windows-1252" ? T_EncodingForm::Windows1252
                                                        : T_EncodingForm::Library;
    return encoding;
  }
  if (IsPlainLabel(trimmed)) {
    for (const std::string& name : {std::string(trimmed), normalised}) {
      if (!LibraryKnows(name)) continue;
      encoding.name_ = Normalised(name);
      encoding.converter_ = name;
      encoding.form_ = T_EncodingForm::Library;
      return encoding;
    }
  }
  encoding.name_ = std::string(trimmed);
  encoding.known_ = false;
  return encoding;
}

T_PageEncoding T_PageEncoding::FromStoredName(std::string_view stored) {
  // Every page written is read back under its stored name, nearly always one of the two forms
  // converted here as StoredName writes it: taken as it is, without matching it as a label.
  if (stored == "windows-1252") return T_PageEncoding();
  if (stored == "utf-8" || stored == "utf-8-bom") {
    // Made where it is returned: WithBom would copy the names once more.
    T_PageEncoding encoding;
    encoding.name_ = "utf-8";
    encoding.form_ = T_EncodingForm::Utf8;
    encoding.bom_ = stored.size() > 5;
    encoding.declared_ = encoding.bom_;
    return encoding;
  }
  std::string name = Normalised(Trimmed(stored));
  bool bom = false;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "-bom") == 0) {
    name.resize(name.size() - 4);
    bom = true;
  }
  T_PageEncoding encoding = FromLabel(name);
  if (!encoding.IsKnown()) return T_PageEncoding();
  return encoding.WithBom(bom);
}

std::string T_PageEncoding::StoredName() const { return bom_ ? name_ + "-bom" : name_; }

T_PageEncoding T_PageEncoding::WithBom(bool bom) const {
  T_PageEncoding copy = *this;
  copy.bom_ = bom;
  if (bom) copy.declared_ = true;
  return copy;
}

T_PageEncoding T_PageEncoding::WithDeclared(bool declared) const {
  T_PageEncoding copy = *this;
  copy.declared_ = declared || bom_;
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Detection

void T_EncodingDetector::Feed(const char* data, size_t n) {
  if (head_.size() < ENCODING_PRESCAN_BYTES) {
    head_.append(data, std::min(n, ENCODING_PRESCAN_BYTES - head_.size()));
  }
  total_ += n;
  for (size_t i = 0; i < n && utf8Valid_; ++i) {
    if (pendingCount_ == 0) {
      // Between sequences ASCII bytes tell nothing: they are passed over eight at a time.
      for (uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, data + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
      }
      while (i < n && static_cast<unsigned char>(data[i]) < 0x80) ++i;
      if (i == n) break;
    }
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (pendingCount_ == 0) {
      if (Utf8SequenceLength(c) == 0) {
        utf8Valid_ = false;
        break;
      }
    }
    pending_[pendingCount_++] = c;
    size_t need = Utf8SequenceLength(pending_[0]);
    if (pendingCount_ < need) continue;
    uint32_t codePoint = 0;
    char sequence[4];
    std::memcpy(sequence, pending_, pendingCount_);
    if (Plat_DecodeUtf8(sequence, pendingCount_, &codePoint) != pendingCount_) {
      utf8Valid_ = false;
      break;
    }
    sawMultiByte_ = true;
    pendingCount_ = 0;
  }
}

// The encoding the page's first bytes name; false when they name none.
bool T_EncodingDetector::FromHead(T_PageEncoding* encoding) const {
  std::string_view head(head_);
  if (head.substr(0, 3) == "\xEF\xBB\xBF") {
    *encoding = T_PageEncoding::Utf8Bom();
    return true;
  }
  if (head.substr(0, 2) == "\xFF\xFE") {
    *encoding = T_PageEncoding::FromLabel("utf-16le").WithBom(true);
    return true;
  }
  if (head.substr(0, 2) == "\xFE\xFF") {
    *encoding = T_PageEncoding::FromLabel("utf-16be").WithBom(true);
    return true;
  }
  // A page of UTF-16 without byte-order mark shows itself by the zero byte beside its first '<'.
  for (bool little : {true, false}) {
    if (head.size() < 2 || head[little ? 0 : 1] != '<' || head[little ? 1 : 0] != '\0') continue;
    T_PageEncoding ignored;
    const bool declared = FindDeclaration(AsciiView(head, little), &ignored);
    *encoding = T_PageEncoding::FromLabel(little ? "utf-16le" : "utf-16be").WithDeclared(declared);
    return true;
  }
  return FindDeclaration(head, encoding);
}

T_PageEncoding T_EncodingDetector::Result() const {
  T_PageEncoding encoding;
  if (FromHead(&encoding)) return encoding;
  if (IsWellFormedUtf8() && sawMultiByte_) return T_PageEncoding::Utf8();
  return T_PageEncoding::Windows1252();
}

bool T_EncodingDetector::IsSettled() const {
  T_PageEncoding ignored;
  return head_.size() >= ENCODING_PRESCAN_BYTES && FromHead(&ignored);
}

size_t T_EncodingDetector::ContentOffset() const { return BomOf(Result()).size(); }

T_PageEncoding DetectPageEncoding(std::string_view page) {
  T_EncodingDetector detector;
  detector.Feed(page.data(), page.size());
  return detector.Result();
}

}  // namespace parser_html_ns
