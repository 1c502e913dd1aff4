// page_text_decoder.cpp — page bytes to internal text: Windows-1252 and UTF-8 here, every other
// encoding through the C library's conversions; characters without a Windows-1252 byte become
// protected pieces.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "page_encoding.h"
#include "page_encoding_internal.h"
#include "platform/charset.h"
#include "platform/codec.h"

namespace parser_html_ns {

using namespace encoding_internal;

namespace {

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

}  // namespace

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

}  // namespace parser_html_ns
