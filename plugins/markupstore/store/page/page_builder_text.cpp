// page_builder_text.cpp — the page builder's running text: collected in the chunk and the
// accumulator, trimmed next to block tags, its blanks normalised, and stored as a text record.
#include "page_builder.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "page_builder_inline.h"

namespace parser_sym_ns {

namespace {

// Whether the n bytes at p need their blanks normalised: two blanks side by side, or a blank next
// to a no-break space. A blank and a no-break space differ in bit 7 alone, so both are looked for
// as one: two of them side by side need it (two no-break spaces are taken too, and normalising
// leaves them as they are; a no-break space alone needs nothing). Most texts need nothing and are
// stored as they stand, so they are looked at sixteen (where the processor has SSE2) or eight bytes
// at a time; the last bytes of a text of eight or more in one word that ends with the text (its
// first bytes were looked at already, and hold no such pair).
bool NeedsNormalising(const char* p, size_t n) {
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr unsigned char kLowBits = 0x7F;
  // Bit 7 of every byte of the word that is a blank or a no-break space, of no other: with bit 7
  // clear, a byte plus 0x7F carries into bit 7 unless it is zero, and never out of its byte.
  const auto spaces = [](uint64_t word) { return ~(((word & kLow7) ^ kBlanks) + kLow7) & ~kLow7; };
  if (n < 8) {
    // Of 4 to 7 bytes: the first four and the last four, which overlap, hold every pair of
    // neighbours; the same for 2 or 3 bytes by two bytes.
    if (n >= 4) {
      constexpr uint32_t kBlanks4 = 0x20202020u;
      constexpr uint32_t kLow4 = 0x7F7F7F7Fu;
      const auto spaces4 = [](uint32_t word) { return ~(((word & kLow4) ^ kBlanks4) + kLow4) & ~kLow4; };
      uint32_t first;
      uint32_t last;
      std::memcpy(&first, p, sizeof first);
      std::memcpy(&last, p + n - 4, sizeof last);
      const uint32_t a = spaces4(first);
      const uint32_t b = spaces4(last);
      return ((a & (a >> 8)) | (b & (b >> 8))) != 0;
    }
    if (n < 2) return false;
    const auto space = [](char c) { return (static_cast<unsigned char>(c) & kLowBits) == kBlank; };
    return (space(p[0]) && space(p[1])) || (space(p[n - 2]) && space(p[n - 1]));
  }
  // Bit 7 of byte 0: whether the last byte before the word was one of them.
  uint64_t before = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Bit j of a block's mask for its byte j; carry: whether the last byte before the block was one.
  const __m128i low7 = _mm_set1_epi8(static_cast<char>(kLowBits));
  const __m128i blanks = _mm_set1_epi8(kBlank);
  uint32_t carry = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i block;
    std::memcpy(&block, p + i, sizeof block);
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, low7), blanks)));
    if ((mask & ((mask << 1) | carry)) != 0) return true;
    carry = mask >> 15;
  }
  before = static_cast<uint64_t>(carry) << 7;
#endif
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    const uint64_t found = spaces(word);
    if ((found & ((found >> 8) | before)) != 0) return true;
    before = found >> 56;
  }
  if (i == n) return false;
  uint64_t last;
  std::memcpy(&last, p + n - 8, sizeof last);
  const uint64_t found = spaces(last);
  return (found & (found >> 8)) != 0;
}

// Copies the n bytes at from to to, which has room for them, and tells whether none of them is a
// zero. A run of text between two tags is mostly a few bytes to a few dozen: it is looked at as it
// is copied, in pieces that end with it (two overlapping words of 8, 4 or 2 bytes, or blocks of 16
// where the processor has SSE2, the last one overlapping), without a call for the look and another
// for the copy. Nothing before from or behind its n bytes is read. Of a run holding a zero any part
// may have been copied: the caller takes it again its own way.
[[gnu::always_inline]] inline bool CopyHoldsNoZero(char* to, const char* from, size_t n) {
  if (n > 16) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i zeros = zero;
    size_t i = 0;
    for (; i + 16 < n; i += 16) {
      __m128i block;
      std::memcpy(&block, from + i, sizeof block);
      std::memcpy(to + i, &block, sizeof block);
      zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(block, zero));
    }
    __m128i last;
    std::memcpy(&last, from + n - 16, sizeof last);
    std::memcpy(to + n - 16, &last, sizeof last);
    zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(last, zero));
    return _mm_movemask_epi8(zeros) == 0;
#else
    if (std::memchr(from, 0, n) != nullptr) return false;
    std::memcpy(to, from, n);
    return true;
#endif
  }
  // A word holds a zero byte exactly when the byte's borrow reaches its top bit with the byte's own
  // top bit clear (a borrow into a byte above a zero may mark that one too; only whether counts).
  if (n >= 8) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    const auto [first, last] = CopyAsTwoWords<uint64_t>(to, from, n);
    return ((((first - kOnes) & ~first) | ((last - kOnes) & ~last)) & kTops) == 0;
  }
  if (n >= 4) {
    constexpr uint32_t kOnes = 0x01010101u;
    constexpr uint32_t kTops = 0x80808080u;
    const auto [first, last] = CopyAsTwoWords<uint32_t>(to, from, n);
    return ((((first - kOnes) & ~first) | ((last - kOnes) & ~last)) & kTops) == 0;
  }
  if (n >= 2) {
    CopyAsTwoWords<uint16_t>(to, from, n);
    return from[0] != 0 && from[1] != 0 && from[n - 1] != 0;
  }
  if (n == 1) {
    to[0] = from[0];
    return from[0] != 0;
  }
  return true;
}

}  // namespace

void T_BasicMatrixBuilder::PutChar(char c) {
  // A zero would end the stored text early; the tokenizer never sends one.
  if (c == 0) return;
  chunk_[chunkCount_++] = c;
  if (chunkCount_ == CHUNK_SIZE - 1) ChunkToAccumulator();
}

// The chunk fills and empties at the same characters as it does by PutChar, so the texts stored
// are the same. Most runs fit the chunk's room and hold no zero: they are copied there, and a run
// found to hold a zero after all goes the way of the runs that do not fit (the copy's bytes lie
// behind the chunk's count, where nothing reads them).
void T_BasicMatrixBuilder::PutChars(const char* run, int32_t n) {
  if (n < CHUNK_SIZE - 1 - chunkCount_ && CopyHoldsNoZero(chunk_ + chunkCount_, run, static_cast<size_t>(n))) {
    chunkCount_ += n;
    return;
  }
  PutCharsAcross(run, n);
}

void T_BasicMatrixBuilder::PutCharsAcross(const char* run, int32_t n) {
  if (std::memchr(run, 0, static_cast<size_t>(n)) != nullptr) {
    for (int32_t i = 0; i < n; ++i) PutChar(run[i]);
    return;
  }
  while (n > 0) {
    const int32_t take = std::min(n, CHUNK_SIZE - 1 - chunkCount_);
    std::memcpy(chunk_ + chunkCount_, run, static_cast<size_t>(take));
    chunkCount_ += take;
    run += take;
    n -= take;
    if (chunkCount_ == CHUNK_SIZE - 1) ChunkToAccumulator();
  }
}

// The body is the parser's, never the accumulator's own bytes: emptied, then appended to, the
// accumulator takes it without the string's general replacing.
void T_BasicMatrixBuilder::PutText(const char* text) {
  accumulator_.clear();
  if (text != nullptr) accumulator_.append(text, std::strlen(text));
}

void T_BasicMatrixBuilder::TextRecord(std::string_view text) {
  if (text.empty()) return;
  if (verbatimDepth_ > 0) {
    trimLeading_ = 0;
    WriteTextRecord(text.data(), text.size());
    return;
  }

  size_t begin = 0;
  size_t end = text.size();
  if (trimLeading_ != 0) {
    while (begin < end && text[begin] == kBlank) ++begin;
    if (begin == end) return;
    trimLeading_ = 0;
  }
  if (trimTrailing_ != 0 && text[end - 1] == kBlank) {
    while (end > begin && text[end - 1] == kBlank) --end;
    trimTrailing_ = 0;
  }

  // Most texts have neither runs of blanks nor a blank next to a no-break space: stored as they
  // stand, from where they stand when nothing was trimmed from their end.
  const size_t length = end - begin;
  if (length == 0) return;
  // The text stored, followed by its zero; one record written below for every way here, so that
  // the record's writing is in line once.
  const char* stored = text.data() + begin;
  size_t storedLength = length;
  if (!NeedsNormalising(text.data() + begin, length)) {
    if (length == 1 && text[begin] == kBlank) {
      pendingBlank_ = 1;
      return;
    }
    if (end != text.size()) {
      textBuffer_.assign(text.data() + begin, length);
      stored = textBuffer_.c_str();
    }
  } else {
    // Runs of blanks shrink to one. The buffer is the builder's, so that a text takes no memory of
    // its own.
    // Written through a pointer of its own, which the stores do not make the loops read again.
    std::string& result = textBuffer_;
    result.assign(end - begin, '\0');
    char* const out = result.data();
    size_t collapsed = 0;
    for (size_t i = begin; i < end; ++i) {
      if (text[i] == kBlank && collapsed > 0 && out[collapsed - 1] == kBlank) continue;
      out[collapsed++] = text[i];
    }
    // A blank next to a no-break space adds nothing to it. Runs are single blanks now, so dropping
    // the blanks before and after in one pass gives the same as two passes. The pass works in
    // place: what it writes lies at or before what it reads, and a character before the one read is
    // still the collapsed one (written over only by itself while nothing has been dropped).
    // Most texts hold no no-break space and skip the pass.
    size_t kept = collapsed;
    if (std::memchr(out, kNoBreakSpace, collapsed) != nullptr) {
      kept = 0;
      for (size_t i = 0; i < collapsed; ++i) {
        if (out[i] == kBlank) {
          const bool beforeNbsp = i + 1 < collapsed && out[i + 1] == kNoBreakSpace;
          const bool afterNbsp = i > 0 && out[i - 1] == kNoBreakSpace;
          if (beforeNbsp || afterNbsp) continue;
        }
        out[kept++] = out[i];
      }
    }
    result.resize(kept);

    if (result.size() == 1 && result[0] == kBlank) {
      pendingBlank_ = 1;
      return;
    }
    if (result.empty()) return;
    stored = result.c_str();
    storedLength = result.size();
  }
  // The next text follows this one, not the tag before it: "<p>a<!-- c --> b" keeps the blank
  // before "b", which a comment between does not hide.
  previousRole_ = TrimRole::Inline;
  WriteTextRecord(stored, storedLength);
}

}  // namespace parser_sym_ns
