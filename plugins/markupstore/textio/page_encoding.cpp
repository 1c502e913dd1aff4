// page_encoding.cpp — detecting a page's encoding and converting page bytes to and from internal text.
//
// Windows-1252 and UTF-8 are converted here; every other encoding goes through the C library's
// conversions (platform/codec.h). Labels are resolved the way browsers resolve them, through their
// table of names and aliases, so that a page is read as a browser would read it; a label outside
// that table is tried with the C library, which knows more encodings than browsers do.
#include "page_encoding.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/charclass.h"
#include "platform/charset.h"
#include "platform/codec.h"

namespace parser_html_ns {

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

// ---------------------------------------------------------------------------------------------
// Characters

// The number of bytes a sequence with this lead byte takes; 0 for a byte that cannot lead one.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsPayloadByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#';
}

void AppendDecimal(uint32_t value, std::string& out) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

// The character a byte of internal text stands for: its Windows-1252 character, or for one of the
// five undefined bytes the code point of the same value.
uint32_t CharacterOfByte(unsigned char c) {
  if (c < 0x80) return c;
  uint32_t codePoint = Plat_Cp1252ToUnicode(c);
  return codePoint == PLAT_NO_CHAR ? c : codePoint;
}

// Where the run of ASCII bytes that begins at `from` ends.
size_t AsciiRunEnd(std::string_view bytes, size_t from) {
  // Eight bytes at a time while none of them has its high bit.
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  for (uint64_t word = 0; from + sizeof word <= bytes.size(); from += sizeof word) {
    std::memcpy(&word, bytes.data() + from, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) < 0x80) ++from;
  return from;
}

void AppendWindows1252Byte(unsigned char c, std::string& out) {
  if (Plat_Cp1252ToUnicode(c) == PLAT_NO_CHAR) AppendCharacter(c, out);
  else out.push_back(static_cast<char>(c));
}

std::string_view BomOf(const T_PageEncoding& encoding) {
  if (!encoding.HasBom()) return {};
  if (encoding.Name() == "utf-8") return "\xEF\xBB\xBF";
  if (encoding.Name() == "utf-16le") return "\xFF\xFE";
  if (encoding.Name() == "utf-16be") return "\xFE\xFF";
  return {};
}

}  // namespace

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

// ---------------------------------------------------------------------------------------------
// Page bytes to internal text

void AppendCharacter(uint32_t codePoint, std::string& out) {
  int32_t byte = codePoint < 0x80 ? static_cast<int32_t>(codePoint) : Plat_UnicodeToCp1252(codePoint);
  if (byte >= 0) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHex[codePoint & 0xF];
    codePoint >>= 4;
  } while (codePoint != 0 && n < 8);
  while (n < 4) digits[n++] = '0';
  out.push_back(static_cast<char>(PROTECT_OPEN));
  out.push_back(PROTECT_KIND_CHAR);
  while (n > 0) out.push_back(digits[--n]);
  out.push_back(static_cast<char>(PROTECT_CLOSE));
}

void AppendReferencePiece(std::string_view body, std::string& out) {
  out.push_back(static_cast<char>(PROTECT_OPEN));
  out.push_back(PROTECT_KIND_REFERENCE);
  out.append(body);
  out.push_back(static_cast<char>(PROTECT_CLOSE));
}

T_PageTextDecoder::T_PageTextDecoder(const T_PageEncoding& encoding)
    : form_(encoding.Form()), bom_(BomOf(encoding)) {
  if (!encoding.IsKnown() || form_ == T_EncodingForm::Library) Fail(0);
}

bool T_PageTextDecoder::Fail(size_t at) {
  failed_ = true;
  bad_ = at;
  return false;
}

bool T_PageTextDecoder::Put(const char* data, size_t n, std::string& out) {
  if (failed_) return false;
  if (!bom_.empty()) {
    // The page's first bytes wait until it is clear whether they are the mark, which is skipped.
    const size_t take = std::min(n, bom_.size() - headCount_);
    std::memcpy(head_ + headCount_, data, take);
    headCount_ += take;
    data += take;
    n -= take;
    if (headCount_ < bom_.size()) return true;
    const bool isMark = std::string_view(head_, headCount_) == bom_;
    bom_ = {};
    if (isMark) offset_ += headCount_;
    else if (!Decode(head_, headCount_, out)) return false;
  }
  return Decode(data, n, out);
}

bool T_PageTextDecoder::Finish(std::string& out) {
  if (failed_) return false;
  if (!bom_.empty()) {
    // A page shorter than the mark: its bytes are content.
    bom_ = {};
    if (!Decode(head_, headCount_, out)) return false;
  }
  if (pendingCount_ > 0) return Fail(pendingAt_);
  return true;
}

bool T_PageTextDecoder::Decode(const char* data, size_t n, std::string& out) {
  const std::string_view bytes(data, n);
  const size_t base = offset_;
  offset_ += n;
  if (form_ == T_EncodingForm::Windows1252) {
    for (size_t i = 0; i < n;) {
      // ASCII stands for itself in both: a run of it is copied at once.
      const size_t plain = AsciiRunEnd(bytes, i);
      out.append(data + i, plain - i);
      i = plain;
      if (i < n) AppendWindows1252Byte(static_cast<unsigned char>(data[i++]), out);
    }
    return true;
  }
  size_t i = 0;
  if (pendingCount_ > 0) {
    // The sequence the last chunk cut off is completed from this one's first bytes.
    const size_t need = Utf8SequenceLength(pending_[0]);
    while (pendingCount_ < need && i < n) pending_[pendingCount_++] = static_cast<unsigned char>(data[i++]);
    if (pendingCount_ < need) return true;
    char sequence[4];
    std::memcpy(sequence, pending_, pendingCount_);
    uint32_t codePoint = 0;
    if (Plat_DecodeUtf8(sequence, pendingCount_, &codePoint) == 0) return Fail(pendingAt_);
    pendingCount_ = 0;
    AppendCharacter(codePoint, out);
  }
  while (i < n) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < 0x80) {
      const size_t plain = AsciiRunEnd(bytes, i);
      out.append(data + i, plain - i);
      i = plain;
      continue;
    }
    uint32_t codePoint = 0;
    const size_t taken = Plat_DecodeUtf8(data + i, n - i, &codePoint);
    if (taken == 0) {
      const size_t need = Utf8SequenceLength(c);
      if (need == 0 || n - i >= need) return Fail(base + i);
      // Cut off by the chunk's end: whether it is a character the next chunk tells.
      pendingAt_ = base + i;
      pendingCount_ = n - i;
      std::memcpy(pending_, data + i, pendingCount_);
      return true;
    }
    AppendCharacter(codePoint, out);
    i += taken;
  }
  return true;
}

bool DecodePageBytes(std::string_view bytes, const T_PageEncoding& encoding, std::string& out, size_t* badOffset) {
  auto fail = [&](size_t at) {
    if (badOffset != nullptr) *badOffset = at;
    return false;
  };
  if (!encoding.IsKnown()) return fail(0);
  out.clear();
  if (encoding.Form() != T_EncodingForm::Library) {
    out.reserve(bytes.size());
    T_PageTextDecoder decoder(encoding);
    if (!decoder.Put(bytes.data(), bytes.size(), out) || !decoder.Finish(out)) return fail(decoder.BadOffset());
    return true;
  }
  const std::string_view bom = BomOf(encoding);
  const size_t skipped = bytes.substr(0, bom.size()) == bom ? bom.size() : 0;
  bytes.remove_prefix(skipped);
  out.reserve(bytes.size());
  PlatCodec* codec = OpenConverter(encoding.Converter());
  if (codec == nullptr) return fail(skipped);
  std::u32string characters;
  size_t bad = 0;
  const bool ok = Plat_CodecDecode(codec, bytes, characters, &bad);
  Plat_CloseCodec(codec);
  if (!ok) return fail(skipped + bad);
  for (char32_t c : characters) AppendCharacter(static_cast<uint32_t>(c), out);
  return true;
}

bool DecodePageBytes(std::string&& bytes, const T_PageEncoding& encoding, std::string& out, size_t* badOffset) {
  std::string taken = std::move(bytes);
  bytes.clear();
  if (encoding.IsKnown() &&
      (encoding.Form() == T_EncodingForm::Windows1252 || encoding.Form() == T_EncodingForm::Utf8)) {
    // ASCII stands for itself in both forms.
    const std::string_view bom = BomOf(encoding);
    const size_t skipped = std::string_view(taken).substr(0, bom.size()) == bom ? bom.size() : 0;
    if (AsciiRunEnd(taken, skipped) == taken.size()) {
      taken.erase(0, skipped);
      out = std::move(taken);
      return true;
    }
  }
  return DecodePageBytes(std::string_view(taken), encoding, out, badOffset);
}

std::string DecodePageBytes(std::string_view bytes, const T_PageEncoding& encoding) {
  std::string out;
  std::string part;
  size_t bad = 0;
  // Each stretch that does not decode loses one byte to its Windows-1252 character and the rest
  // is decoded again; a byte-order mark counts only at the very start.
  for (T_PageEncoding current = encoding; !DecodePageBytes(bytes, current, part, &bad);) {
    out += part;
    if (bad >= bytes.size()) return out;
    AppendWindows1252Byte(static_cast<unsigned char>(bytes[bad]), out);
    bytes.remove_prefix(bad + 1);
    current = encoding.IsKnown() ? encoding.WithBom(false) : T_PageEncoding::Windows1252();
  }
  return out + part;
}

// ---------------------------------------------------------------------------------------------
// Internal text to page bytes

T_PageTextEncoder::T_PageTextEncoder(const T_PageEncoding& encoding)
    : form_(encoding.Form()), bom_(encoding.HasBom()) {
  if (form_ == T_EncodingForm::Library) codec_ = OpenConverter(encoding.Converter());
  // An encoding the library cannot convert (it was known when the page was read, but the library
  // of this machine lacks it) is written as Windows-1252 would be, without a byte-order mark; the
  // file output refuses such an encoding before anything is written (IsReady).
  if (form_ == T_EncodingForm::Library && codec_ == nullptr) {
    form_ = T_EncodingForm::Windows1252;
    bom_ = false;
    ready_ = false;
  }
}

T_PageTextEncoder::~T_PageTextEncoder() { Plat_CloseCodec(codec_); }

std::string T_PageTextEncoder::BomBytes() {
  if (!bom_) return std::string();
  std::string out;
  if (form_ == T_EncodingForm::Utf8) return "\xEF\xBB\xBF";
  if (codec_ == nullptr) return out;
  const char32_t mark = 0xFEFF;
  Plat_CodecEncode(codec_, &mark, 1, out);
  return out;
}

namespace {

// The UTF-8 bytes of the character each internal byte stands for, as PutPlain writes it; n = 0
// for the bytes that take another way (a piece's opening, and any that would not be 2 or 3 bytes).
struct T_Utf8OfBytes {
  struct T_Sequence {
    char bytes[3];
    uint8_t n;
  };
  T_Sequence of[256] = {};
  T_Utf8OfBytes() {
    for (int u = 0x80; u < 256; ++u) {
      if (u == PROTECT_OPEN) continue;
      char bytes[4];
      const size_t n = Plat_EncodeUtf8(CharacterOfByte(static_cast<unsigned char>(u)), bytes);
      if (n < 2 || n > 3) continue;
      std::memcpy(of[u].bytes, bytes, n);
      of[u].n = static_cast<uint8_t>(n);
    }
  }
};

// How many of the n bytes come before the first with its high bit. Most chunks of a page hold
// none: four blocks of sixteen are looked at with one test, and the block that holds one again.
size_t AsciiLength(const char* data, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  auto load = [data](size_t at) __attribute__((always_inline)) {
    __m128i block;
    std::memcpy(&block, data + at, sizeof block);
    return block;
  };
  for (; i + 64 <= n; i += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(load(i), load(i + 16)), _mm_or_si128(load(i + 32), load(i + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; i + 16 <= n; i += 16) {
    if (const auto high = static_cast<unsigned>(_mm_movemask_epi8(load(i))); high != 0) {
      return i + static_cast<size_t>(__builtin_ctz(high));
    }
  }
#endif
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(data[i]) >= 0x80) return i;
  }
  return n;
}

// The character each internal byte stands for, as PutPlain hands it to the codec.
struct T_CharactersOfBytes {
  char32_t of[256];
  T_CharactersOfBytes() {
    for (int u = 0; u < 256; ++u) of[u] = CharacterOfByte(static_cast<unsigned char>(u));
  }
};

// The characters of the bytes from `from` on, up to the end or a piece's opening, appended to the
// codec's waiting characters as PutByte would append them one by one; returns where it stopped.
size_t PutLibraryRun(const char* data, size_t from, size_t n, std::u32string& codePoints) {
  static const T_CharactersOfBytes characters;
  const void* open = std::memchr(data + from, PROTECT_OPEN, n - from);
  const size_t end = open != nullptr ? static_cast<size_t>(static_cast<const char*>(open) - data) : n;
  const size_t base = codePoints.size();
  codePoints.resize(base + (end - from));
  char32_t* at = codePoints.data() + base;
  size_t i = from;
#if defined(__SSE2__)
  // ASCII is its own character: sixteen bytes without a high bit are widened to sixteen
  // characters at once; a block that holds one is looked up byte by byte.
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= end; i += 16, at += 16) {
    __m128i block;
    std::memcpy(&block, data + i, sizeof block);
    if (_mm_movemask_epi8(block) != 0) {
      for (size_t k = 0; k < 16; ++k) at[k] = characters.of[static_cast<unsigned char>(data[i + k])];
      continue;
    }
    const __m128i low = _mm_unpacklo_epi8(block, zero);
    const __m128i high = _mm_unpackhi_epi8(block, zero);
    const __m128i wide[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero), _mm_unpacklo_epi16(high, zero),
                             _mm_unpackhi_epi16(high, zero)};
    static_assert(sizeof wide == 16 * sizeof(char32_t), "sixteen characters");
    std::memcpy(at, wide, sizeof wide);
  }
#endif
  for (; i < end; ++i) *at++ = characters.of[static_cast<unsigned char>(data[i])];
  return end;
}

// The character of a piece's payload (kind and body): a 'U' and one to six hexadecimal digits in
// upper case, as EmitPiece reads them; false for any other payload.
[[gnu::always_inline]] inline bool CharacterOfPiece(const char* payload, size_t size, uint32_t& codePoint) {
  if (size < 2 || size > 7 || payload[0] != PROTECT_KIND_CHAR) return false;
  uint32_t value = 0;
  for (size_t k = 1; k < size; ++k) {
    const auto d = static_cast<unsigned char>(payload[k]);
    if (d >= '0' && d <= '9') value = value * 16 + (d - '0');
    else if (d >= 'A' && d <= 'F') value = value * 16 + (d - 'A' + 10);
    else return false;
  }
  codePoint = value;
  return true;
}

// Where the closing byte of a piece that opens at `at` lies, for a piece whose payload PutByte
// would take whole before n; 0 for anything else. In line where a run meets a piece: a page
// outside Windows-1252 holds one every few characters.
[[gnu::always_inline]] inline size_t PieceEnd(const char* data, size_t at, size_t n) {
  // What IsPayloadByte says of each byte, and the closing byte, looked up rather than compared.
  static const struct T_PieceBytes {
    uint8_t kind[256] = {};  // 1: payload, 2: the closing byte
    T_PieceBytes() {
      for (int u = 0; u < 256; ++u) kind[u] = IsPayloadByte(static_cast<unsigned char>(u)) ? 1 : 0;
      kind[PROTECT_CLOSE] = 2;
    }
  } bytes;
  if (static_cast<unsigned char>(data[at]) != PROTECT_OPEN) return 0;
  // PutByte takes payload bytes while the piece has room for them; a closing byte ends it even
  // when it is full.
  const size_t limit = n - at < PROTECT_MAX_PAYLOAD + 2 ? n : at + PROTECT_MAX_PAYLOAD + 2;
  for (size_t i = at + 1; i < limit; ++i) {
    const uint8_t kind = bytes.kind[static_cast<unsigned char>(data[i])];
    if (kind != 1) return kind == 2 ? i : 0;
  }
  return 0;
}

}  // namespace

size_t T_PageTextEncoder::PutUtf8Run(const char* data, size_t from, size_t n, std::string& out) {
  static const T_Utf8OfBytes utf8;
  // Converted a window at a time into room on the stack (no byte becomes more than three) and
  // appended: room taken in the string itself for all that is left would be filled with zeros
  // first, again after every piece that stops the run. A piece that opens in a window may end
  // beyond it; it is written into the room of its own length behind the window's.
  constexpr size_t kWindow = 512;
  // Sixteen more: the ASCII behind a block's high byte is copied as sixteen (see below).
  char converted[3 * kWindow + PROTECT_MAX_PIECE + 16];
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t i = from;
  while (i < n) {
    const size_t stop = n - i < kWindow ? n : i + kWindow;
    char* at = converted;
    bool stopped = false;
    while (i < stop) {
      // ASCII stands for itself: sixteen bytes at a time, and of a block that holds a byte with its
      // high bit the ASCII in front of that byte, copied with the block (the room behind it is
      // the window's: no byte before the window's end becomes more than three); near the window's
      // end eight, then one.
#if defined(__SSE2__)
      if (i + 16 <= stop) {
        __m128i block;
        std::memcpy(&block, data + i, sizeof block);
        std::memcpy(at, &block, sizeof block);
        auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high == 0) {
          i += 16;
          at += 16;
          continue;
        }
        // The block's high bytes that the table converts go out one after another, each with the
        // ASCII behind it up to the next, from the block as loaded: the bytes of the block's copy
        // on the stack beyond its sixteen are zeros and are overwritten or never appended, as
        // above. A piece's opening leaves the rest of the block to the code below.
        char kept[32];
        std::memcpy(kept, &block, sizeof block);
        const __m128i zeros = _mm_setzero_si128();
        std::memcpy(kept + sizeof block, &zeros, sizeof zeros);
        auto p = static_cast<size_t>(__builtin_ctz(high));
        at += p;
        for (;;) {
          const T_Utf8OfBytes::T_Sequence& sequence = utf8.of[static_cast<unsigned char>(kept[p])];
          if (sequence.n == 0) break;
          std::memcpy(at, sequence.bytes, 3);
          at += sequence.n;
          high &= high - 1;
          const size_t next = high != 0 ? static_cast<size_t>(__builtin_ctz(high)) : sizeof block;
          std::memcpy(at, kept + p + 1, sizeof block);
          at += next - p - 1;
          p = next;
          if (p == sizeof block) break;
        }
        i += p;
        if (p == sizeof block) continue;
      } else
#endif
      {
        uint64_t word = 0;
        while (i + sizeof word <= stop) {
          std::memcpy(&word, data + i, sizeof word);
          if ((word & kHighBits) != 0) break;
          std::memcpy(at, &word, sizeof word);
          at += sizeof word;
          i += sizeof word;
        }
        if (i == stop) break;
        if (static_cast<unsigned char>(data[i]) < 0x80) {
          *at++ = data[i];
          ++i;
          continue;
        }
      }
      // A byte with its high bit.
      const auto c = static_cast<unsigned char>(data[i]);
      const T_Utf8OfBytes::T_Sequence& sequence = utf8.of[c];
      if (sequence.n == 0) {
        // A piece that lies whole in the data and is a reference, or a character UTF-8 holds,
        // goes out here as EmitPiece writes it; any other piece, or a piece's byte on its own,
        // stops the run for PutByte.
        const size_t close = PieceEnd(data, i, n);
        // The payload (kind and body) lies between the opening and the closing byte.
        if (close >= i + 3 && data[i + 1] == PROTECT_KIND_REFERENCE) {
          *at++ = '&';
          for (size_t k = i + 2; k < close; ++k) *at++ = data[k];
          *at++ = ';';
          i = close + 1;
          continue;
        }
        // A code point UTF-8 cannot carry is left to the reference EmitPiece writes for it.
        if (uint32_t codePoint = 0; close != 0 && CharacterOfPiece(data + i + 1, close - i - 1, codePoint)) {
          if (const size_t written = Plat_EncodeUtf8(codePoint, at); written != 0) {
            at += written;
            i = close + 1;
            continue;
          }
        }
        stopped = true;
        break;
      }
      std::memcpy(at, sequence.bytes, 3);
      at += sequence.n;
      ++i;
    }
    out.append(converted, static_cast<size_t>(at - converted));
    if (stopped) break;
  }
  return i;
}

void T_PageTextEncoder::Put(const char* data, size_t n, std::string& out) {
  const T_EncodingForm form = form_;
  size_t i = 0;
  while (i < n) {
    // Outside a piece, a run of bytes that are their own page bytes (every byte but a piece's
    // opening in Windows-1252) goes out in one append; in UTF-8 a run up to a piece's opening is
    // converted at once, and for the codec its characters are queued at once, each byte as
    // PutByte would.
    if (pieceCount_ == 0) {
      if (form == T_EncodingForm::Windows1252) {
        const void* open = std::memchr(data + i, PROTECT_OPEN, n - i);
        const size_t end = open != nullptr ? static_cast<size_t>(static_cast<const char*>(open) - data) : n;
        out.append(data + i, end - i);
        i = end;
      } else if (form == T_EncodingForm::Utf8) {
        i = PutUtf8Run(data, i, n, out);
      } else if (static_cast<unsigned char>(data[i]) != PROTECT_OPEN) {
        // Characters outside Windows-1252 are pieces, mostly back to back: no run lies between them.
        i = PutLibraryRun(data, i, n, codePoints_);
      }
      if (i == n) break;
      // A piece that opens and closes within the data goes out at once, as its bytes one by one
      // through PutByte would write it.
      if (const size_t close = PieceEnd(data, i, n); close != 0) {
        // A character's piece (one for the codec, mostly) is taken as EmitPiece takes it, without
        // being copied first.
        if (uint32_t codePoint = 0; CharacterOfPiece(data + i + 1, close - i - 1, codePoint)) {
          // The codec's character is queued here, as PutCodePoint queues it (appended rather than
          // pushed: the compiler then inlines the rest of this file as it did before).
          if (form == T_EncodingForm::Library) codePoints_.append(1, static_cast<char32_t>(codePoint));
          else PutCodePoint(codePoint, out);
          i = close + 1;
          continue;
        }
        pieceCount_ = close - i;
        std::memcpy(piece_, data + i, pieceCount_);
        EmitPiece(out);
        i = close + 1;
        continue;
      }
    }
    PutByte(static_cast<unsigned char>(data[i]), out);
    ++i;
  }
  FlushCodePoints(out);
}

bool T_PageTextEncoder::PassesThrough(const char* data, size_t n) const { return PassingLength(data, n) == n; }

size_t T_PageTextEncoder::PassingLength(const char* data, size_t n) const {
  if (pieceCount_ != 0 || !codePoints_.empty()) return 0;
  switch (form_) {
    case T_EncodingForm::Windows1252: {
      const void* open = std::memchr(data, PROTECT_OPEN, n);
      return open != nullptr ? static_cast<size_t>(static_cast<const char*>(open) - data) : n;
    }
    case T_EncodingForm::Utf8:
      return AsciiLength(data, n);
    default:
      return 0;
  }
}

void T_PageTextEncoder::PutPassing(const char* data, size_t passing, size_t n, std::string& out) {
  out.append(data, passing);
  Put(data + passing, n - passing, out);
}

void T_PageTextEncoder::FinishPending(std::string& out) {
  SpillPending(out);
  FlushCodePoints(out);
  if (codec_ != nullptr) Plat_CodecFinish(codec_, out);
}

void T_PageTextEncoder::PutByte(unsigned char c, std::string& out) {
  if (pieceCount_ > 0) {
    if (c == PROTECT_CLOSE) {
      EmitPiece(out);
      return;
    }
    if (IsPayloadByte(c) && pieceCount_ < 1 + PROTECT_MAX_PAYLOAD) {
      piece_[pieceCount_++] = static_cast<char>(c);
      return;
    }
    SpillPending(out);
  }
  if (c == PROTECT_OPEN) {
    piece_[0] = static_cast<char>(c);
    pieceCount_ = 1;
    return;
  }
  PutPlain(c, out);
}

void T_PageTextEncoder::PutPlain(unsigned char c, std::string& out) {
  if (form_ == T_EncodingForm::Windows1252 || (c < 0x80 && form_ == T_EncodingForm::Utf8)) {
    out.push_back(static_cast<char>(c));
    return;
  }
  PutCodePoint(CharacterOfByte(c), out);
}

void T_PageTextEncoder::PutCodePoint(uint32_t codePoint, std::string& out) {
  switch (form_) {
    case T_EncodingForm::Windows1252: {
      int32_t byte = codePoint < 0x80 ? static_cast<int32_t>(codePoint) : Plat_UnicodeToCp1252(codePoint);
      if (byte >= 0) {
        out.push_back(static_cast<char>(byte));
      } else if (codePoint <= 0xFF && Plat_Cp1252ToUnicode(static_cast<unsigned char>(codePoint)) == PLAT_NO_CHAR) {
        out.push_back(static_cast<char>(codePoint));  // an undefined byte of the page goes back as it was
      } else {
        PutReference(codePoint, out);
      }
      return;
    }
    case T_EncodingForm::Utf8: {
      char bytes[4];
      size_t n = Plat_EncodeUtf8(codePoint, bytes);
      // A code point UTF-8 cannot carry (a surrogate, beyond U+10FFFF): only a reference is safe.
      if (n > 0) out.append(bytes, n);
      else PutReference(codePoint, out);
      return;
    }
    case T_EncodingForm::Library:
      codePoints_.push_back(static_cast<char32_t>(codePoint));
      return;
  }
}

void T_PageTextEncoder::PutReference(uint32_t codePoint, std::string& out) {
  std::string reference = "&#";
  AppendDecimal(codePoint, reference);
  reference.push_back(';');
  PutAscii(reference, out);
}

void T_PageTextEncoder::PutAscii(std::string_view text, std::string& out) {
  if (form_ != T_EncodingForm::Library) {
    out.append(text);
    return;
  }
  for (char c : text) codePoints_.push_back(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

// Characters the encoding cannot hold become decimal references, which every encoding of pages
// holds, being ASCII.
void T_PageTextEncoder::FlushCodePoints(std::string& out) {
  if (codePoints_.empty()) return;
  std::u32string pending;
  pending.swap(codePoints_);
  size_t done = 0;
  while (done < pending.size()) {
    done += Plat_CodecEncode(codec_, pending.data() + done, pending.size() - done, out);
    if (done == pending.size()) break;
    std::string reference = "&#";
    AppendDecimal(static_cast<uint32_t>(pending[done]), reference);
    reference.push_back(';');
    std::u32string ascii(reference.begin(), reference.end());
    if (Plat_CodecEncode(codec_, ascii.data(), ascii.size(), out) != ascii.size()) out.append(reference);
    ++done;
  }
}

// A piece that is not well-formed is no piece: its bytes are written as the characters they are.
void T_PageTextEncoder::SpillPending(std::string& out) {
  size_t n = pieceCount_;
  pieceCount_ = 0;
  for (size_t i = 0; i < n; ++i) PutPlain(static_cast<unsigned char>(piece_[i]), out);
}

void T_PageTextEncoder::EmitPiece(std::string& out) {
  std::string_view payload(piece_ + 1, pieceCount_ - 1);
  if (payload.size() >= 2 && payload[0] == PROTECT_KIND_REFERENCE && form_ != T_EncodingForm::Library) {
    // ASCII goes out as it is: put together on the stack and appended at once.
    char reference[PROTECT_MAX_PIECE + 1];
    const size_t name = payload.size() - 1;
    reference[0] = '&';
    std::memcpy(reference + 1, payload.data() + 1, name);
    reference[name + 1] = ';';
    pieceCount_ = 0;
    out.append(reference, name + 2);
    return;
  }
  if (payload.size() >= 2 && payload[0] == PROTECT_KIND_REFERENCE) {
    pieceCount_ = 0;
    std::string reference = "&";
    reference.append(payload.substr(1));
    reference.push_back(';');
    PutAscii(reference, out);
    return;
  }
  uint32_t codePoint = 0;
  if (!CharacterOfPiece(payload.data(), payload.size(), codePoint)) {
    SpillPending(out);
    PutPlain(PROTECT_CLOSE, out);
    return;
  }
  pieceCount_ = 0;
  PutCodePoint(codePoint, out);
}

std::string EncodePageText(std::string_view text, const T_PageEncoding& encoding) {
  T_PageTextEncoder encoder(encoding);
  std::string out;
  out.reserve(text.size());
  encoder.Put(text.data(), text.size(), out);
  encoder.Finish(out);
  return out;
}

}  // namespace parser_html_ns
