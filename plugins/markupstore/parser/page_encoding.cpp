// page_encoding.cpp — detecting a page's encoding and converting page bytes to and from internal text.
//
// Conversion is character by character, so the file source and the file sink can work on streams
// without holding a page: DecodeOneCharacter takes one character's bytes, T_PageTextEncoder keeps a
// piece that is split between two writes.
#include "page_encoding.h"

#include <algorithm>
#include <cstring>

#include "base/charclass.h"
#include "page_encoding_internal.h"
#include "platform/charset.h"

namespace parser_html_ns {

namespace {

unsigned char FoldLower(char c) { return Latin1_FoldLower[static_cast<unsigned char>(c)]; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size() || at > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (FoldLower(text[at + i]) != FoldLower(word[i])) return false;
  }
  return true;
}

bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads "= value" after an attribute-like word at text[at]; the value may be quoted. Empty when
// no '=' follows.
std::string_view LabelAfter(std::string_view text, size_t at) {
  while (at < text.size() && IsBlankByte(text[at])) ++at;
  if (at >= text.size() || text[at] != '=') return {};
  ++at;
  while (at < text.size() && IsBlankByte(text[at])) ++at;
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) ++at;
  size_t end = at;
  while (end < text.size() && !IsBlankByte(text[end]) && text[end] != '"' && text[end] != '\'' &&
         text[end] != ';' && text[end] != '>' && text[end] != '/' && text[end] != '?') {
    ++end;
  }
  return text.substr(at, end - at);
}

// The first `charset` of a `meta` element that names an encoding this system reads.
bool FindMetaCharset(std::string_view head, T_PageEncoding* encoding) {
  size_t at = 0;
  while ((at = head.find('<', at)) != std::string_view::npos) {
    ++at;
    if (!StartsWithNoCase(head, at, "meta")) continue;
    size_t after = at + 4;
    if (after < head.size() && !IsBlankByte(head[after]) && head[after] != '/' && head[after] != '>') continue;
    size_t end = head.find('>', after);
    std::string_view tag = head.substr(after, end == std::string_view::npos ? std::string_view::npos : end - after);
    for (size_t i = 0; i + 7 <= tag.size(); ++i) {
      if (StartsWithNoCase(tag, i, "charset") && EncodingFromLabel(LabelAfter(tag, i + 7), encoding)) return true;
    }
  }
  return false;
}

// An XML declaration at the start: its `encoding`, or UTF-8 (the XML default) when it names none.
bool FindXmlDeclaration(std::string_view head, T_PageEncoding* encoding) {
  if (!StartsWithNoCase(head, 0, "<?xml") || head.size() < 6 || !IsBlankByte(head[5])) return false;
  size_t end = head.find("?>");
  std::string_view decl = head.substr(0, end);
  for (size_t i = 0; i + 8 <= decl.size(); ++i) {
    if (StartsWithNoCase(decl, i, "encoding")) return EncodingFromLabel(LabelAfter(decl, i + 8), encoding);
  }
  *encoding = T_PageEncoding::Utf8;
  return true;
}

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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Detection

void T_EncodingDetector::Feed(const char* data, size_t n) {
  if (head_.size() < ENCODING_PRESCAN_BYTES) {
    head_.append(data, std::min(n, ENCODING_PRESCAN_BYTES - head_.size()));
  }
  total_ += n;
  for (size_t i = 0; i < n && utf8Valid_; ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (pendingCount_ == 0) {
      if (c < 0x80) continue;
      if (Utf8SequenceLength(c) == 0) {
        utf8Valid_ = false;
        break;
      }
    }
    pending_[pendingCount_++] = c;
    size_t need = Utf8SequenceLength(pending_[0]);
    if (pendingCount_ < need) continue;
    uint32_t codePoint = 0;
    if (Plat_DecodeUtf8(reinterpret_cast<const char*>(pending_), pendingCount_, &codePoint) != pendingCount_) {
      utf8Valid_ = false;
      break;
    }
    sawMultiByte_ = true;
    pendingCount_ = 0;
  }
}

T_PageEncoding T_EncodingDetector::Result() const {
  std::string_view head(head_);
  if (head.size() >= 3 && static_cast<unsigned char>(head[0]) == 0xEF && static_cast<unsigned char>(head[1]) == 0xBB &&
      static_cast<unsigned char>(head[2]) == 0xBF) {
    return T_PageEncoding::Utf8Bom;
  }
  T_PageEncoding declared;
  if (FindMetaCharset(head, &declared)) return declared;
  if (FindXmlDeclaration(head, &declared)) return declared;
  if (utf8Valid_ && pendingCount_ == 0 && sawMultiByte_) return T_PageEncoding::Utf8;
  return T_PageEncoding::Windows1252;
}

T_PageEncoding DetectPageEncoding(std::string_view page) {
  T_EncodingDetector detector;
  detector.Feed(page.data(), page.size());
  return detector.Result();
}

bool EncodingFromLabel(std::string_view label, T_PageEncoding* encoding) {
  while (!label.empty() && IsBlankByte(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsBlankByte(label.back())) label.remove_suffix(1);
  static constexpr std::string_view kUtf8[] = {"utf-8", "utf8"};
  static constexpr std::string_view kWindows[] = {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
                                                  "iso_8859-1", "latin1", "latin-1", "l1", "us-ascii", "ascii"};
  auto same = [&](std::string_view name) { return name.size() == label.size() && StartsWithNoCase(label, 0, name); };
  for (std::string_view name : kUtf8) {
    if (same(name)) {
      *encoding = T_PageEncoding::Utf8;
      return true;
    }
  }
  for (std::string_view name : kWindows) {
    if (same(name)) {
      *encoding = T_PageEncoding::Windows1252;
      return true;
    }
  }
  return false;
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

size_t DecodeOneCharacter(const char* p, size_t n, T_PageEncoding encoding, std::string& out) {
  if (n == 0) return 0;
  unsigned char c = static_cast<unsigned char>(p[0]);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return 1;
  }
  if (encoding != T_PageEncoding::Windows1252) {
    uint32_t codePoint = 0;
    size_t taken = Plat_DecodeUtf8(p, n, &codePoint);
    if (taken > 0) {
      AppendCharacter(codePoint, out);
      return taken;
    }
  }
  // A Windows-1252 byte, or a byte of a UTF-8 page that begins no well-formed sequence: the
  // Windows-1252 character of the byte (pages mixing both encodings are common); an undefined byte
  // keeps its value as a code point so it is written back as it was.
  uint32_t codePoint = Plat_Cp1252ToUnicode(c);
  if (codePoint == PLAT_NO_CHAR) AppendCharacter(c, out);
  else out.push_back(static_cast<char>(c));
  return 1;
}

size_t MaxCharacterBytes(T_PageEncoding encoding) { return encoding == T_PageEncoding::Windows1252 ? 1 : 4; }

std::string DecodePageBytes(std::string_view bytes, T_PageEncoding encoding) {
  if (encoding == T_PageEncoding::Utf8Bom && bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) i += DecodeOneCharacter(bytes.data() + i, bytes.size() - i, encoding, out);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Internal text to page bytes

void T_PageTextEncoder::Put(const char* data, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) PutByte(static_cast<unsigned char>(data[i]), out);
}

void T_PageTextEncoder::Finish(std::string& out) { SpillPending(out); }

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
  if (c < 0x80 || encoding_ == T_PageEncoding::Windows1252) {
    out.push_back(static_cast<char>(c));
    return;
  }
  uint32_t codePoint = Plat_Cp1252ToUnicode(c);
  if (codePoint == PLAT_NO_CHAR) codePoint = c;
  char bytes[4];
  out.append(bytes, Plat_EncodeUtf8(codePoint, bytes));
}

// A piece that is not well-formed is no piece: its bytes are written as the characters they are.
void T_PageTextEncoder::SpillPending(std::string& out) {
  size_t n = pieceCount_;
  pieceCount_ = 0;
  for (size_t i = 0; i < n; ++i) PutPlain(static_cast<unsigned char>(piece_[i]), out);
}

void T_PageTextEncoder::EmitPiece(std::string& out) {
  std::string_view payload(piece_ + 1, pieceCount_ - 1);
  if (payload.size() >= 2 && payload[0] == PROTECT_KIND_REFERENCE) {
    pieceCount_ = 0;
    out.push_back('&');
    out.append(payload.substr(1));
    out.push_back(';');
    return;
  }
  uint32_t codePoint = 0;
  bool valid = payload.size() >= 2 && payload.size() <= 7 && payload[0] == PROTECT_KIND_CHAR;
  for (size_t i = 1; valid && i < payload.size(); ++i) {
    unsigned char d = static_cast<unsigned char>(payload[i]);
    if (d >= '0' && d <= '9') codePoint = codePoint * 16 + (d - '0');
    else if (d >= 'A' && d <= 'F') codePoint = codePoint * 16 + (d - 'A' + 10);
    else valid = false;
  }
  char bytes[4];
  if (valid && encoding_ != T_PageEncoding::Windows1252) {
    size_t n = Plat_EncodeUtf8(codePoint, bytes);
    if (n > 0) {
      pieceCount_ = 0;
      out.append(bytes, n);
      return;
    }
  }
  if (valid && encoding_ == T_PageEncoding::Windows1252) {
    pieceCount_ = 0;
    int32_t byte = codePoint < 0x80 ? static_cast<int32_t>(codePoint) : Plat_UnicodeToCp1252(codePoint);
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
    } else if (codePoint <= 0xFF && Plat_Cp1252ToUnicode(static_cast<unsigned char>(codePoint)) == PLAT_NO_CHAR) {
      out.push_back(static_cast<char>(codePoint));  // an undefined byte of the page goes back as it was
    } else {
      out.append("&#");
      AppendDecimal(codePoint, out);
      out.push_back(';');
    }
    return;
  }
  if (valid) {
    // A code point UTF-8 cannot carry (a surrogate, beyond U+10FFFF): only a reference is safe.
    pieceCount_ = 0;
    out.append("&#");
    AppendDecimal(codePoint, out);
    out.push_back(';');
    return;
  }
  SpillPending(out);
  PutPlain(PROTECT_CLOSE, out);
}

std::string EncodePageText(std::string_view text, T_PageEncoding encoding) {
  T_PageTextEncoder encoder(encoding);
  std::string out;
  out.reserve(text.size());
  encoder.Put(text.data(), text.size(), out);
  encoder.Finish(out);
  return out;
}

}  // namespace parser_html_ns
