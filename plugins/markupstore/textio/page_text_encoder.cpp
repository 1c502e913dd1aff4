// page_text_encoder.cpp — internal text to page bytes: Windows-1252 and UTF-8 here, every other
// encoding through the C library's conversions; a protected piece is written as its character where
// the encoding has it, else as a numeric character reference.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "page_encoding.h"
#include "page_encoding_internal.h"
#include "platform/charset.h"
#include "platform/codec.h"

namespace parser_html_ns {

using namespace encoding_internal;

namespace {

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

}  // namespace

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
