// page_builder.cpp — turning the page events of a parse into markup records of the basic matrix.
//
// Running text comes in character by character and is only stored when a structural event ends
// it, so the builder keeps it in two stages: a small chunk that PutChar fills, and the
// accumulator that the chunk is emptied into. Blanks next to block tags mean nothing to a browser,
// so they are trimmed away there; next to inline tags they separate words and stay. A text that is
// a lone blank is not stored as a record of its own: it is carried over to begin the next text.
// Inside `pre` and `textarea` every blank and line feed is shown, so their text is stored as is.
#include "page_builder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/allocator.h"
#include "base/charclass.h"
#include "base/pool.h"
#include "attribute_code.h"
#include "base/str.h"
#include "html_level.h"
#include "line_layout.h"
#include "markup_ref.h"
#include "page_records.h"

namespace parser_sym_ns {

using parser_html_ns::T_Attributes;
using parser_html_ns::T_TagInfo;
using parser_html_ns::T_TagTable;

namespace {

constexpr char kBlank = ' ';
constexpr char kNoBreakSpace = static_cast<char>(0xA0);

// Elements whose text the browser shows with its blanks and line ends, as the tokenizer sees them.
// A name whose first letter is neither is neither: every page asks for each of its tag names.
bool KeepsText(const char* name) {
  if (name == nullptr) return false;
  const unsigned char first = Chr_ToUpper(static_cast<unsigned char>(name[0]));
  if (first != 'P' && first != 'T') return false;
  return Str_CompareNoCase(name, "pre") == 0 || Str_CompareNoCase(name, "textarea") == 0;
}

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

// The bytes of a name of at most 8 bytes as one word, the first byte lowest and zeros behind the
// name, and the name's length; false for a longer name. The name is read a byte at a time, so that
// nothing behind its zero is read; unrolled, each byte costs a load, a test and its shift.
[[gnu::always_inline]] inline bool ShortNameWord(const char* name, uint64_t& word, size_t& length) {
  uint64_t bytes = 0;
#pragma GCC unroll 8
  for (size_t n = 0; n < 8; ++n) {
    const auto c = static_cast<unsigned char>(name[n]);
    if (c == 0) {
      word = bytes;
      length = n;
      return true;
    }
    bytes |= static_cast<uint64_t>(c) << (8 * n);
  }
  if (name[8] != 0) return false;
  word = bytes;
  length = 8;
  return true;
}

// What the builders of a thread worked out for the short tag names they met, by tag table: the
// shared tables never change (T_TagTable::MakeHtml, MakeWml), nor do the name lists of the line
// layout, so a name's role and whether it keeps its text are the same on every page read with one
// of them (or with none). A page meets a few dozen names, nearly all of them met on the pages read
// before it; each would otherwise go through the tag table and the line layout's lists again, page
// after page. Direct-mapped like the short names of a page, by the name's word; an entry tells its
// table, so that the tables of two kinds never answer for each other. Per thread, so that builders
// on other threads neither wait for it nor write it under each other.
// A page's few dozen tag names are bound to have two of them take one place: each word has a pair
// of places (as the short names of a page), so that two names met on every page do not push each
// other out, page after page.
constexpr int32_t kKnownTagBits = 7;

// The first of the pair of places of a word.
[[gnu::always_inline]] inline size_t KnownPair(uint64_t word) {
  return static_cast<size_t>((word * 0x9E3779B97F4A7C15ull) >> (65 - kKnownTagBits)) * 2;
}

// Whether the answers of the table are fixed for the life of the process: no table, or one of the
// shared tables. A table of another making may go and another take its address.
bool AnswersNeverChange(const T_TagTable* table) {
  if (table == nullptr) return true;
  static const T_TagTable* const html = T_TagTable::MakeHtml().get();
  static const T_TagTable* const wml = T_TagTable::MakeWml().get();
  return table == html || table == wml;
}

}  // namespace

struct T_BasicMatrixBuilder::T_KnownTagFacts {
  uint64_t word;  // 0: none
  const T_TagTable* table;
  uint32_t hash;  // of the name (T_TextIndex::Hash), which a page's first sight of it asks for
  uint8_t facts;
};

// The hash of a short name is its bytes' alone, the same on every page: the attribute names a
// page meets for the first time were nearly all met on the pages before.
struct T_BasicMatrixBuilder::T_KnownNameHash {
  uint64_t word;  // 0: none
  uint32_t hash;
};

struct T_BasicMatrixBuilder::T_ThreadsKnown {
  std::array<T_KnownTagFacts, size_t{1} << kKnownTagBits> tags;
  std::array<T_KnownNameHash, size_t{1} << kKnownTagBits> hashes;
};

// Trivially destructible and zeroed from the start: no guard, no destructor at the thread's end.
T_BasicMatrixBuilder::T_ThreadsKnown& T_BasicMatrixBuilder::ThreadsKnown() {
  thread_local T_ThreadsKnown known{};
  return known;
}

struct T_ParsedNames::T_Room {
  std::string texts;
  std::vector<int32_t> offsets;
  std::vector<int8_t> textWords;
};

namespace {

// The room kept for the next names is bounded: a big page's is given back with it.
constexpr size_t kRoomTextBytes = 4096;
constexpr size_t kRoomSlots = 4096;

}  // namespace

T_ThreadPark<T_ParsedNames::T_Room, 1>& T_ParsedNames::Rooms() {
  thread_local T_ThreadPark<T_Room, 1> rooms;
  return rooms;
}

T_ParsedNames::T_ParsedNames() : room_(Rooms().Take()) {
  if (!room_) return;
  texts_ = std::move(room_->texts);
  offsets_.swap(room_->offsets);
  textWords_.swap(room_->textWords);
}

T_ParsedNames::~T_ParsedNames() {
  if (!room_) {
    room_.reset(new (std::nothrow) T_Room);
    if (!room_) return;
  }
  if (texts_.capacity() <= kRoomTextBytes && offsets_.capacity() <= kRoomSlots && textWords_.capacity() <= kRoomSlots) {
    texts_.clear();
    offsets_.clear();
    textWords_.clear();
    room_->texts = std::move(texts_);
    room_->offsets.swap(offsets_);
    room_->textWords.swap(textWords_);
  }
  Rooms().Put(std::move(room_));
}

void T_ParsedNames::Note(int32_t slot, std::string_view text) {
  if (slot < 1) return;
  const size_t at = static_cast<size_t>(slot);
  if (at >= offsets_.size()) offsets_.resize(at + 1, -1);
  offsets_[at] = static_cast<int32_t>(texts_.size());
  texts_.append(text);
  texts_.push_back('\0');
}

// The trim rule: set next to a tag around which white space is not seen, cleared next to a tag
// that stands in the line and when no tag is known; a known tag that is neither leaves the flag
// as it is.
void T_BasicMatrixBuilder::ApplyTrimRule(TrimRole role, uint8_t& flag) {
  if (role == TrimRole::Block) flag = 1;
  if (role == TrimRole::Inline) flag = 0;
}

// How white space next to a tag counts. The tag table decides, with two corrections: form fields
// are placed in the line like words, though the table counts them as block tags; and a tag the
// table does not know may still begin a line of its own (`dl`, `dd`, `ol`, `section`). Without a
// tag table no tag is known.
T_BasicMatrixBuilder::TrimRole T_BasicMatrixBuilder::RoleOf(const char* name) const {
  if (!tagTable_) return TrimRole::Inline;
  if (StandsInLine(name)) return TrimRole::Inline;
  Owned<T_TagInfo> entry = Lookup(name);
  if (!entry) return StartsOwnLine(name) ? TrimRole::Block : TrimRole::Inline;
  if (entry->IsBlock()) return TrimRole::Block;
  if (entry->IsInline()) return TrimRole::Inline;
  return TrimRole::Neither;
}

Owned<T_BasicMatrixBuilder> T_BasicMatrixBuilder::Make(T_SymAppender cursor, Owned<T_TagTable>&& tagTable) {
  Owned<T_TagTable> table = std::move(tagTable);
  void* block = DefaultAllocator != nullptr ? Pool_AllocSized(DefaultAllocator->pool(), sizeof(T_BasicMatrixBuilder), 0)
                                            : nullptr;
  if (block == nullptr) return Owned<T_BasicMatrixBuilder>();
  return Owned<T_BasicMatrixBuilder>(::new (block) T_BasicMatrixBuilder(cursor, std::move(table)));
}

struct T_BasicMatrixBuilder::T_Spare {
  T_SharedNames entries;
  T_TextBytes texts;
  std::vector<int32_t> waitingAttributes;
  std::vector<int32_t> attributeRecords;
  std::vector<int8_t> textWords;
  // Empty, with the room a page's bodies and normalised texts took (up to kKeptAccumulator each).
  std::string accumulator;
  std::string textBuffer;
};

namespace {

// The room kept for the next builder is bounded: a big page's vectors are given back with it.
constexpr size_t kSpareNames = 256;
constexpr size_t kSpareNameBytes = 4096;
constexpr size_t kSpareAttributeRecords = 1024;
constexpr size_t kSpareTextSlots = 4096;

}  // namespace

T_BasicMatrixBuilder::T_BasicMatrixBuilder(T_SymAppender cursor, Owned<T_TagTable>&& tagTable)
    : tagTable_(std::move(tagTable)),
      cursor_(cursor),
      appendsNewRows_(cursor.mode == AppendNewRow && cursor.matrix != nullptr) {
  chunk_[0] = 0;
  nameBuffer_[0] = 0;
  TakeSpare();
  T_ThreadsKnown& known = ThreadsKnown();
  knownNameHashes_ = known.hashes.data();
  if (AnswersNeverChange(tagTable_.get())) knownTagFacts_ = known.tags.data();
}

// Members go in reverse order: the tag entries before the table they belong to. The rows still
// waiting are stored first, also when a parse ends in an exception, so that every record made has
// its row (or is given back).
T_BasicMatrixBuilder::~T_BasicMatrixBuilder() {
  AppendWaitingRows();
  StoreSharedCounts();
  KeepSpare();
}

// One spare a thread: pages are read one after another on it. Trivially destructible (the park's
// closer frees what is kept when the thread ends).
T_ThreadPark<T_BasicMatrixBuilder::T_Spare, 1>& T_BasicMatrixBuilder::Spares() {
  thread_local T_ThreadPark<T_Spare, 1> spares;
  return spares;
}

void T_BasicMatrixBuilder::TakeSpare() {
  spare_ = Spares().Take();
  if (!spare_) {
    // Room for the names of a common page, so that they are not moved as they come.
    shared_.entries.reserve(32);
    shared_.texts.reserve(256);
    return;
  }
  // Empty, with their room: the waiting attributes' two vectors keep their sizes, which are their
  // room (GrowWaitingAttributes); what they hold is written before it is read.
  shared_.entries.swap(spare_->entries);
  shared_.texts = std::move(spare_->texts);
  waitingAttributes_.swap(spare_->waitingAttributes);
  attributeRecords_.swap(spare_->attributeRecords);
  textWords_.swap(spare_->textWords);
  accumulator_ = std::move(spare_->accumulator);
  textBuffer_ = std::move(spare_->textBuffer);
}

void T_BasicMatrixBuilder::KeepSpare() noexcept {
  if (!spare_) {
    spare_.reset(new (std::nothrow) T_Spare);
    if (!spare_) return;
  }
  T_Spare& spare = *spare_;
  if (shared_.entries.capacity() <= kSpareNames && shared_.texts.capacity() <= kSpareNameBytes) {
    shared_.entries.clear();
    shared_.texts.clear();
    spare.entries.swap(shared_.entries);
    spare.texts = std::move(shared_.texts);
  }
  if (attributeRecords_.size() <= kSpareAttributeRecords) {
    spare.waitingAttributes.swap(waitingAttributes_);
    spare.attributeRecords.swap(attributeRecords_);
  }
  if (textWords_.capacity() <= kSpareTextSlots) {
    textWords_.clear();
    spare.textWords.swap(textWords_);
  }
  // Most pages have a comment or script whose body outgrows the string's own few bytes.
  if (accumulator_.capacity() <= kKeptAccumulator) {
    accumulator_.clear();
    spare.accumulator = std::move(accumulator_);
  }
  if (textBuffer_.capacity() <= kKeptAccumulator) {
    textBuffer_.clear();
    spare.textBuffer = std::move(textBuffer_);
  }
  Spares().Put(std::move(spare_));
}

void T_BasicMatrixBuilder::Release() {
  this->~T_BasicMatrixBuilder();
  Pool_FreeSized(DefaultAllocator->pool(), this);
}

// ---- collecting text ----

void T_BasicMatrixBuilder::PutChar(char c) {
  // A zero would end the stored text early; the tokenizer never sends one.
  if (c == 0) return;
  chunk_[chunkCount_++] = c;
  if (chunkCount_ == CHUNK_SIZE - 1) ChunkToAccumulator();
}

namespace {

// Copies the n bytes at from to to (Word's size <= n <= twice its size) as two words that overlap,
// the first and the last, and gives both back for a look at them.
template <class Word>
[[gnu::always_inline]] inline std::pair<Word, Word> CopyAsTwoWords(char* to, const char* from, size_t n) {
  Word first;
  Word last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + n - sizeof last, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + n - sizeof last, &last, sizeof last);
  return {first, last};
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

void T_BasicMatrixBuilder::ChunkToAccumulator() {
  if (chunkCount_ > 0) accumulator_.append(chunk_, static_cast<size_t>(chunkCount_));
  chunkCount_ = 0;
}

bool T_BasicMatrixBuilder::AccumulatorEmpty() const {
  return accumulator_.empty();
}

// keepPendingBlank: the event opens a block whose body follows through PutText. A blank carried
// over now would end up at the end of that body (a comment, a script, server code) and be lost
// from the text, where it separates two words; it waits for the reset after the block instead.
// An emptied chunk's bytes are not read again before they are written (its text is taken up to its
// count, and given its zero then): only its count goes back.
// In line: every tag and block resets.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::Reset(bool keepPendingBlank) {
  chunkCount_ = 0;
  if (!accumulator_.empty()) ClearAccumulator();
  if (pendingBlank_ != 0 && !keepPendingBlank) {
    pendingBlank_ = 0;
    chunk_[chunkCount_++] = kBlank;
  }
}

void T_BasicMatrixBuilder::ClearAccumulator() {
  if (accumulator_.capacity() > kKeptAccumulator) {
    std::string().swap(accumulator_);
  } else {
    accumulator_.clear();
  }
}

// Most texts fit the chunk: with nothing in the accumulator before them they are taken from the
// chunk where they stand, and the reset that follows every flush empties it.
// The chunk's characters hold no zero (PutChar drops it), so its count is the text's length. In
// line: every tag asks, and most find nothing collected.
[[gnu::always_inline]] inline std::string_view T_BasicMatrixBuilder::CollectedText() {
  if (chunkCount_ > 0) {
    if (AccumulatorEmpty()) {
      chunk_[chunkCount_] = 0;
      return std::string_view(chunk_, static_cast<size_t>(chunkCount_));
    }
    ChunkToAccumulator();
  }
  // An empty chunk adds nothing: the text is the accumulator's, a string followed by its zero.
  return std::string_view(accumulator_);
}

// In line: every tag asks, and most find no text.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::FlushText() {
  const std::string_view text = CollectedText();
  if (text.empty()) return;
  ApplyTrimRule(previousRole_, trimLeading_);
  ApplyTrimRule(currentRole_, trimTrailing_);
  // Between two block tags a page mostly holds only the blanks of its line ends and indents, which
  // the trim drops whole, changing nothing: told here, without the call.
  if (trimLeading_ != 0 && verbatimDepth_ == 0) {
    size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == kBlank) ++blanks;
    if (blanks == text.size()) return;
  }
  TextRecord(text);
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

// In line in every add of a name or text. A page's adds go to its names and its texts, which take
// the first two places: once held, a vector holds until its counts are stored (StoreSharedCounts
// empties the places), so asking it again changes nothing. Only closing it ends its holding before
// that, and a vector closed meanwhile stores each count at once, which stores the same counts.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::HoldCounts(T_SymVector& vector) {
  if (holding_[0] == &vector || holding_[1] == &vector) return;
  HoldCountsAnew(vector);
}

// ---- tags and blocks ----

Owned<T_TagInfo> T_BasicMatrixBuilder::Lookup(const char* name) const {
  if (!tagTable_) return Owned<T_TagInfo>();
  return tagTable_->Find(name);
}

// Names are stored as the tokenizer delivers them (lower-cased only before a ':'), so that
// "jsp:useBean" and the like keep their meaning; at most 255 characters.
const char* T_BasicMatrixBuilder::CopyName(const char* name) {
  int32_t n = 0;
  if (name != nullptr) {
    for (; n < NAME_SIZE - 1 && name[n] != 0; ++n) nameBuffer_[n] = name[n];
  }
  nameBuffer_[n] = 0;
  return nameBuffer_;
}

[[gnu::always_inline]] inline const T_BasicMatrixBuilder::T_KnownTagFacts* T_BasicMatrixBuilder::KnownFactsOf(
    uint64_t word) const {
  if (word == 0 || knownTagFacts_ == nullptr) return nullptr;
  const T_KnownTagFacts* pair = knownTagFacts_ + KnownPair(word);
  const T_TagTable* table = tagTable_.get();
  if (pair[0].word == word && pair[0].table == table) return &pair[0];
  return pair[1].word == word && pair[1].table == table ? &pair[1] : nullptr;
}

// A name the level can share is looked up among the shared names once: found there, it brings
// its slot and, after its first time as a tag on this page, its role and whether it keeps its text.
// Other names (none, longer than a stored name, or not shared) are worked out each time.
// In line in its two callers: every tag asks, and its answer is not copied out and back.
// What FindKnownTag read of the name before it gave up is not read again.
[[gnu::always_inline]] inline T_BasicMatrixBuilder::T_TagName T_BasicMatrixBuilder::LookUpTag(const char* name,
                                                                                          const T_NameRead& read) {
  T_TagName tag{};
  tag.name = name;
  tag.entry = -1;
  tag.entriesThen = kNotLookedFor;
  T_HtmlLevel* level = Level();
  size_t length = NAME_SIZE;
  uint64_t word = 0;
  if (read.state == T_NameRead::Short) {
    word = read.word;
    length = read.length;
  } else if (read.state == T_NameRead::Long) {
    length = strnlen(name, NAME_SIZE);
  } else if (name != nullptr && level != nullptr && !ShortNameWord(name, word, length)) {
    length = strnlen(name, NAME_SIZE);
  }
  if (length < static_cast<size_t>(NAME_SIZE)) {
    if (level != sharedLevel_) ShareOn(level);
    const T_SymVector& names = level->Names();
    tag.text = std::string_view(name, length);
    tag.word = word;
    tag.shareable = names.sharing != 0 && length <= names.maxShareLength;
    if (tag.shareable) {
      // Only a name not found shared needs its hash (AddTagName). A name the thread's builders
      // met as a tag before brings it with its facts: a page's first sight of each of its tag
      // names comes here, and nearly all were met on the pages before.
      int32_t entry = read.state == T_NameRead::Short ? read.entry : FindShortName(word);
      if (entry < 0) {
        if (const T_KnownTagFacts* known = KnownFactsOf(word)) {
          tag.hash = known->hash;
          tag.facts = known->facts;
        } else {
          tag.hash = T_TextIndex::Hash(tag.text.data(), tag.text.size());
        }
        tag.entriesThen = static_cast<uint32_t>(shared_.entries.size());
        if (const T_SharedName* found = FindShared(shared_, tag.text, tag.hash, lookedUpPlace_)) {
          tag.entriesThen = kNotLookedFor;
          entry = static_cast<int32_t>(found - shared_.entries.data());
          RememberShortName(word, entry);
        }
      }
      if (entry >= 0) {
        // The use is counted now: the record that holds it is made right after the tag's text
        // and attributes, and gives it back when it cannot be.
        T_SharedName& shared = shared_.entries[static_cast<size_t>(entry)];
        shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
        sharedCountsChanged_ = true;
        tag.slot = shared.slot;
        tag.entry = entry;
        const uint8_t facts = shared.facts;
        if (facts != 0) {
          tag.factsKnown = true;
          tag.facts = facts;
        }
      }
    }
  } else {
    tag.name = CopyName(name);
  }
  tag.forgets = forgets_;
  // Facts are never 0 once known (kFactKnown).
  if (tag.facts == 0) WorkOutFacts(tag, name, word);
  return tag;
}

// A page asks once for each of its names, on its first sight, and nearly always finds what the
// pages before it worked out: that is in line in LookUpTag, the working out is not.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::WorkOutFacts(T_TagName& tag, const char* name,
                                                                      uint64_t word) const {
  if (const T_KnownTagFacts* known = KnownFactsOf(word)) {
    tag.facts = known->facts;
    return;
  }
  WorkOutFactsAnew(tag, name, word);
}

// A short name's text is the name (tag.text) of the length its word tells.
void T_BasicMatrixBuilder::WorkOutFactsAnew(T_TagName& tag, const char* name, uint64_t word) const {
  tag.facts = FactsOf(RoleOf(name), KeepsText(name), ShowsItself(name));
  if (word != 0 && knownTagFacts_ != nullptr) {
    T_KnownTagFacts* pair = knownTagFacts_ + KnownPair(word);
    // The name worked out last stands first, and the one it moves second.
    pair[1] = pair[0];
    pair[0] = T_KnownTagFacts{word, tagTable_.get(), T_TextIndex::Hash(tag.text.data(), tag.text.size()), tag.facts};
  }
}

// In line in AddTagName: a page notes the facts of each of its tag names once.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::NoteTagFacts(size_t entry, const T_TagName& tag) {
  shared_.entries[entry].facts = tag.facts;
}

// AddName for a looked-up tag name, which notes the name's facts with its entry. In line in the
// slow ways of Tag and EndOfTag: a page's first sight of each tag name comes here.
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::AddTagName(T_HtmlLevel* level, const T_TagName& tag) {
  if (tag.slot != 0) {
    // Counted when it was looked up; stored with the other counts since, if the shared names were
    // forgotten meanwhile, so that the slot still holds the name.
    if (!tag.factsKnown && tag.forgets == forgets_) {
      NoteTagFacts(static_cast<size_t>(tag.entry), tag);
      // Its place among the short names takes the facts as well.
      RememberShortName(tag.word, tag.entry);
    }
    return tag.slot;
  }
  if (!tag.shareable || tag.forgets != forgets_ || level != sharedLevel_) return AddName(level, tag.name);
  // The tag's own attributes may have shared the name since it was looked up; mostly they shared
  // none new, and the lookup's answer and place stand.
  T_TextIndex::Place& place = lookedUpPlace_;
  const T_SharedName* found = nullptr;
  if (tag.entriesThen != shared_.entries.size()) found = FindShared(shared_, tag.text, tag.hash, place);
  size_t entry = found != nullptr ? static_cast<size_t>(found - shared_.entries.data()) : shared_.entries.size();
  int32_t slot = 0;
  if (entry < shared_.entries.size()) {
    T_SharedName& shared = shared_.entries[entry];
    shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
    sharedCountsChanged_ = true;
    slot = shared.slot;
  } else {
    int32_t uses = 0;
    HoldCounts(level->Names());
    slot = level->Names().Add(tag.name, tag.text.size(), tag.hash, uses);
    if (slot == 0) return 0;
    RememberShared(shared_, tag.text, tag.hash, slot, uses, place);
    if (entry == shared_.entries.size()) return slot;  // not remembered
  }
  if (!tag.factsKnown) NoteTagFacts(entry, tag);
  RememberShortName(tag.word, static_cast<int32_t>(entry));
  return slot;
}

// A tag name the page has met as a tag before, among the short shared names of the level: the
// way of nearly every tag. Its slot, its use counted as LookUpTag counts it, and its facts, without
// the whole T_TagName; false (nothing counted) for any other name, which LookUpTag works out.
[[gnu::always_inline]] inline bool T_BasicMatrixBuilder::FindKnownTag(T_HtmlLevel* level, const char* name,
                                                                      int32_t& slot, uint8_t& facts, T_NameRead& read) {
  uint64_t word = 0;
  size_t length = 0;
  if (name == nullptr || level == nullptr || level != sharedLevel_) return false;
  if (!ShortNameWord(name, word, length)) {
    read.state = T_NameRead::Long;
    return false;
  }
  read.state = T_NameRead::Short;
  read.word = word;
  read.length = length;
  if (!sharesShortNames_) return false;
  const T_ShortName* place = FindShortNamePlace(word);
  if (place == nullptr) {
    read.entry = -1;
    return false;
  }
  const int32_t entry = place->entry;
  read.entry = entry;
  facts = place->facts;
  if (facts == 0) return false;
  T_SharedName& shared = shared_.entries[static_cast<size_t>(entry)];
  shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
  sharedCountsChanged_ = true;
  slot = shared.slot;
  return true;
}

// The record of a start tag whose role and keepsText are known; slotOf(level) gives its name's
// slot once the attributes have taken theirs. level is Level() as the tag came: nothing a tag does
// sets the matrix's level.
template <class SlotOf>
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::TagWith(T_HtmlLevel* level, OwnedObject* attributes,
                                                                 bool bodyFollows, uint8_t facts, SlotOf&& slotOf) {
  currentRole_ = RoleOfFacts(facts);
  FlushText();
  if (pendingBlank_ != 0 && (facts & kFactShowsItself) != 0) {
    pendingBlank_ = 0;
    WriteRecord(RowText, nullptr, " ", 0);
  }
  const T_Attributes* list = attributes != nullptr ? attributes->get() : nullptr;
  const bool closed = list != nullptr && list->IsClosed();
  // The attributes take their names' slots before the tag's name does.
  const int32_t attributeList = NewAttributeList(level, list);
  if (level != nullptr) StoreRecord(level, closed ? RowEmptyTag : RowStartTag, slotOf(level), 0, attributeList);
  previousRole_ = currentRole_;
  currentRole_ = TrimRole::Inline;
  // Counted like the tokenizer counts them, so both agree on where line feeds are kept.
  if ((facts & kFactKeepsText) != 0) ++verbatimDepth_;
  Reset(bodyFollows);
  Drop(attributes);
}

void T_BasicMatrixBuilder::Tag(OwnedObject* attributes, const char* name, bool bodyFollows) {
  T_HtmlLevel* const level = Level();
  int32_t slot = 0;
  uint8_t facts = 0;
  T_NameRead read;
  if (FindKnownTag(level, name, slot, facts, read)) {
    TagWith(level, attributes, bodyFollows, facts, [slot](T_HtmlLevel*) { return slot; });
    return;
  }
  const T_TagName tag = LookUpTag(name, read);
  TagWith(level, attributes, bodyFollows, tag.facts, [this, &tag](T_HtmlLevel* at) { return AddTagName(at, tag); });
}

template <class SlotOf>
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::EndOfTagWith(T_HtmlLevel* level, TrimRole role,
                                                                      bool keepsText, SlotOf&& slotOf) {
  currentRole_ = role;
  FlushText();
  if (level != nullptr) StoreRecord(level, RowEndTag, slotOf(level), 0, 0);
  previousRole_ = currentRole_;
  currentRole_ = TrimRole::Inline;
  if (keepsText && verbatimDepth_ > 0) --verbatimDepth_;
  Reset(false);
}

void T_BasicMatrixBuilder::EndOfTag(const char* name) {
  T_HtmlLevel* const level = Level();
  int32_t slot = 0;
  uint8_t facts = 0;
  T_NameRead read;
  if (FindKnownTag(level, name, slot, facts, read)) {
    EndOfTagWith(level, RoleOfFacts(facts), (facts & kFactKeepsText) != 0, [slot](T_HtmlLevel*) { return slot; });
    return;
  }
  const T_TagName tag = LookUpTag(name, read);
  EndOfTagWith(level, RoleOfFacts(tag.facts), (tag.facts & kFactKeepsText) != 0,
               [this, &tag](T_HtmlLevel* at) { return AddTagName(at, tag); });
}

void T_BasicMatrixBuilder::StartTag(OwnedObject* attributes, const char* name) { Tag(attributes, name, false); }

void T_BasicMatrixBuilder::EndTag(const char* name) { EndOfTag(name); }

void T_BasicMatrixBuilder::BeginRawElement(OwnedObject* attributes, const char* name) { Tag(attributes, name, true); }

void T_BasicMatrixBuilder::EndRawElement(const char* name) {
  ChunkToAccumulator();
  RawRecord();
  Reset(true);
  EndOfTag(name);
}

void T_BasicMatrixBuilder::BeginStyle(OwnedObject* attributes) { Tag(attributes, "style", true); }

void T_BasicMatrixBuilder::EndStyle() {
  ChunkToAccumulator();
  RawRecord();
  Reset(true);
  EndOfTag("style");
}

void T_BasicMatrixBuilder::BeginQuestionBlock(OwnedObject* attributes, const char* name) {
  questionName_.assign(name != nullptr ? name : "");
  FlushText();
  BeforeCode();
  Reset(true);
  Drop(attributes);
}

void T_BasicMatrixBuilder::EndQuestionBlock() {
  ChunkToAccumulator();
  ServerRecord(RowQuestionBlock | RowCodeEndAsRead, questionName_);
  AfterCode();
  Reset(false);
}

void T_BasicMatrixBuilder::BeginPercentBlock(OwnedObject* attributes, const char* name) {
  percentName_.assign(name != nullptr ? name : "");
  FlushText();
  BeforeCode();
  Reset(true);
  Drop(attributes);
}

void T_BasicMatrixBuilder::EndPercentBlock() {
  ChunkToAccumulator();
  ServerRecord(RowPercentBlock, percentName_);
  AfterCode();
  Reset(false);
}

void T_BasicMatrixBuilder::LineEndAfterCode() { codeLineEnd_ = true; }

void T_BasicMatrixBuilder::CodeCutByEnd() { codeCut_ = true; }

void T_BasicMatrixBuilder::BeginComment() {
  FlushText();
  Reset(true);
}

void T_BasicMatrixBuilder::EndComment() {
  ChunkToAccumulator();
  WriteRecord(RowComment, nullptr, accumulator_.c_str(), 0);
  Reset(false);
}

void T_BasicMatrixBuilder::BeginBangBlock() {
  FlushText();
  Reset(true);
}

void T_BasicMatrixBuilder::EndBangBlock() {
  ChunkToAccumulator();
  const char* text = accumulator_.c_str();
  // "<!!" and "<!!!" blocks arrive with one '!' left in front of their text.
  if (text[0] == '!') {
    WriteRecord(RowTripleBangBlock, nullptr, text + 1, 0);
  } else {
    WriteRecord(RowBangBlock, nullptr, text, 0);
  }
  Reset(false);
}

void T_BasicMatrixBuilder::BeginBracketBlock() {
  FlushText();
  BeforeCode();
  Reset(true);
}

void T_BasicMatrixBuilder::EndBracketBlock() {
  ChunkToAccumulator();
  WriteRecord(RowBracketBlock, nullptr, accumulator_.c_str(), 0);
  AfterCode();
  Reset(false);
}

// What server code prints stands in the text, so a lone blank in front of the code stays in front
// of it: carried behind it, the gap would move to the other side of what the code prints.
void T_BasicMatrixBuilder::BeforeCode() {
  if (pendingBlank_ == 0) return;
  pendingBlank_ = 0;
  WriteRecord(RowText, nullptr, " ", 0);
}

// What server code prints stands in the text: the text behind it keeps its blanks, whatever tag
// came before the code ("<p><?= $name ?> ist da</p>" must not lose the blank before "ist").
void T_BasicMatrixBuilder::AfterCode() {
  previousRole_ = TrimRole::Inline;
}

void T_BasicMatrixBuilder::EndScriptText() {
  ChunkToAccumulator();
  RawRecord();
  Reset(false);
}

void T_BasicMatrixBuilder::EndOfInput() {
  const std::string_view text = CollectedText();
  trimTrailing_ = 1;
  TextRecord(text);
  Reset(false);
  // Every page has at least one record, so that even an empty page has a row to write back.
  if (wroteAny_ == 0) WriteRecord(RowText, nullptr, " ", 0);
  AppendWaitingRows();
  StoreSharedCounts();
}

// A server block without a name ("<%= x %>", "<?= $x ?>") stores none, so that nothing stands
// between its opening and its code when it is written back.
// The line end the block took behind its delimiter, and a cut at the page's end, go with its record.
void T_BasicMatrixBuilder::ServerRecord(int32_t rowType, const std::string& name) {
  const char* blockName = !name.empty() ? name.c_str() : nullptr;
  const int32_t type = rowType | (codeLineEnd_ ? RowCodeLineEnd : 0) | (codeCut_ ? RowCodeCut : 0);
  codeLineEnd_ = false;
  codeCut_ = false;
  WriteRecord(type, blockName, nullptr, NewRawTextList(accumulator_.c_str()));
}

void T_BasicMatrixBuilder::RawRecord() {
  WriteRecord(RowArguments, nullptr, nullptr, NewRawTextList(accumulator_.c_str()));
}

// ---- records ----

T_HtmlLevel* T_BasicMatrixBuilder::Level() const {
  return cursor_.matrix != nullptr ? cursor_.matrix->Level() : nullptr;
}

// In line in its callers: every text and attribute value of a page comes this way.
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::AddText(T_HtmlLevel* level, const char* text,
                                                                     size_t length) {
  T_SymVector& texts = level->Texts();
  // Until the page's texts have repeated often, the vector shares them by itself. A text short
  // enough to be shared goes with the length and hash the vector would work out for it; a longer
  // one is measured there, as it needs no hash.
  if (!remembersTexts_) {
    HoldCounts(texts);
    int32_t uses = 0;
    const int32_t slot = text != nullptr && length <= texts.maxShareLength
                             ? texts.Add(text, length, T_TextIndex::Hash(text, length), uses)
                             : texts.Add(text, uses);
    ++textAdds_;
    if (uses >= 2) {
      ++textRepeats_;
      remembersTexts_ = (textRepeats_ >= kRepeatsOfARepeatingPage && textRepeats_ * kRepeatsShare >= textAdds_) ||
                        texts.SlotCount() >= kTextsOfABigPage;
    }
    return slot;
  }
  if (text == nullptr || texts.sharing == 0) {
    HoldCounts(texts);
    return texts.Add(text);
  }
  return AddRepeatedText(level, texts, text, length);
}

// list is an attribute list the record takes over; it is given back when no record can be made.
// The record is made with its fields in one store: its strings are added first, and given back
// again when no record can be made. Appending new rows, the record waits to be stored with its
// row and the records before and after it.
void T_BasicMatrixBuilder::WriteRecord(int32_t rowType, const char* name, const char* text, int32_t list,
                                       size_t textLength) {
  T_HtmlLevel* level = Level();
  if (level == nullptr) return;
  const int32_t nameSlot = name != nullptr ? AddName(level, name) : 0;
  int32_t textSlot = 0;
  if (text != nullptr) {
    textSlot = AddText(level, text, textLength);
    if (rowType == RowText) NoteTextWords(textSlot, text);
  }
  StoreRecord(level, rowType, nameSlot, textSlot, list);
}

// WriteRecord for the text of a text record, of the length given (followed by its zero), in line
// in TextRecord: a page has about as many texts as tags.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::WriteTextRecord(const char* text, size_t length) {
  T_HtmlLevel* level = Level();
  if (level == nullptr) return;
  const int32_t textSlot = AddText(level, text, length);
  NoteTextWords(textSlot, text);
  StoreRecord(level, RowText, 0, textSlot, 0);
}

// In line in its callers, a tag and a text each: a record that waits for its row is only its
// fields written in place.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::StoreRecord(T_HtmlLevel* level, int32_t rowType,
                                                                     int32_t name, int32_t text, int32_t list) {
  if (RecordsWait(level)) {
    MarkupRecord_ToFields(T_MarkupRecord{rowType, name, text, list, nextId_},
                          waitingFields_ + static_cast<size_t>(waitingCount_) * T_MarkupRecord::FIELDS);
    // A waiting list (minus its number of records) is made with the others in MakeWaitingLists.
    if (list < 0) {
      waitingWithList_[waitingWithListCount_] = waitingCount_;
      waitingListLengths_[waitingWithListCount_++] = -list;
    }
    ++nextId_;
    wroteAny_ = 1;
    if (++waitingCount_ == kWaitingRows) AppendWaitingRows();
    return;
  }
  StoreRecordAtOnce(level, rowType, name, text, list);
}

void T_BasicMatrixBuilder::StoreRecordAtOnce(T_HtmlLevel* level, int32_t rowType, int32_t name, int32_t text,
                                             int32_t list) {
  T_MarkupRef record;
  record.level = level;
  record.name = name;
  record.text = text;
  record.type = rowType;
  record.attributes = list;
  record.id = nextId_;
  int32_t fields[T_MarkupRecord::FIELDS];
  MarkupRecord_ToFields(record.Record(), fields);
  const int32_t index = level->Markups().New(0, fields, T_MarkupRecord::FIELDS);
  if (index == 0) {
    GiveBack(level, fields);
    return;
  }
  record.index = index;
  ++nextId_;
  wroteAny_ = 1;
  cursor_.AppendRef(record);
  cursor_.NewRow();
}

// In line in the text records; the room grows out of line, now and then.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::NoteTextWords(int32_t slot, const char* text) {
  if (slot < 1) return;
  const size_t at = static_cast<size_t>(slot);
  if (at >= textWords_.size()) GrowTextWords(at);
  // A letter is never a separator, and most texts begin with one: told without the call.
  const auto first = static_cast<unsigned char>(text[0]);
  const bool words = static_cast<unsigned char>((first | 0x20) - 'a') < 26 || Html_TextHasWords(text);
  textWords_[at] = words ? 1 : 0;
}

void T_BasicMatrixBuilder::GrowTextWords(size_t at) {
  // Room for the texts of a common page at once.
  textWords_.resize(std::max({at + 1, 2 * textWords_.size(), size_t{256}}), -1);
}

void T_BasicMatrixBuilder::GiveBack(T_HtmlLevel* level, const int32_t* fields) {
  const T_MarkupRecord record = MarkupRecord_FromFields(fields);
  RemoveName(level, record.name);
  if (record.text != 0) {
    RemoveText(level, record.text);
    // Freed, the slot may take another text.
    if (record.text > 0 && static_cast<size_t>(record.text) < textWords_.size()) {
      textWords_[static_cast<size_t>(record.text)] = -1;
    }
  }
  if (record.attributes != 0) ReleaseList(level, record.attributes);
}

void T_BasicMatrixBuilder::AppendWaitingRows() {
  // Nothing reads the counts of the slots the builder counts until the page is read, and
  // whatever gives a slot back stores them first (RemoveName, RemoveText, the records released
  // below): storing them with every run cost a write per run of slots each time.
  if (++runsSinceCounts_ == kRunsBetweenCounts) StoreSharedCounts();
  if (waitingCount_ == 0) return;
  static constexpr auto kOnes = [] {
    std::array<int32_t, kWaitingRows> ones{};
    ones.fill(1);
    return ones;
  }();
  const int32_t count = waitingCount_;
  const int32_t withList = waitingWithListCount_;
  waitingCount_ = 0;
  waitingWithListCount_ = 0;
  // Records wait only while the cursor has a matrix with a level.
  T_HtmlLevel* level = Level();
  if (level == nullptr) {
    cursor_.failed = 1;
    waitingAttributeCount_ = 0;
    return;
  }
  // The runs' appends are staged here: a page stores a run of records and one of attributes, and
  // each would otherwise take a block of the heap and give it back. Room for the longest run of
  // records, grown to whole growths, is room for a run of attributes too (narrower records).
  int32_t staging[kWaitingRows * (T_MarkupRecord::FIELDS + 1)];
  MakeWaitingLists(level, withList, staging, std::size(staging));
  const int32_t stored = level->Markups().NewRun(waitingFields_, count, waiting_, staging, std::size(staging));
  if (stored < count) {
    cursor_.failed = 1;
    // The ids run on from the last record stored, as if the others had never been made.
    nextId_ = MarkupRecord_FromFields(waitingFields_ + static_cast<size_t>(stored) * T_MarkupRecord::FIELDS).id;
    for (int32_t i = stored; i < count; ++i) {
      GiveBack(level, waitingFields_ + static_cast<size_t>(i) * T_MarkupRecord::FIELDS);
    }
    if (stored == 0) return;
  }
  if (cursor_.matrix->AppendRows(waiting_, kOnes.data(), stored)) return;
  cursor_.failed = 1;
  StoreSharedCounts();
  for (int32_t i = 0; i < stored; ++i) level->Markups().Release(waiting_[i]);
  // The records gave their names back: a shared name's slot may be free now.
  ForgetShared();
}

bool T_BasicMatrixBuilder::RecordsWait(T_HtmlLevel* level) const {
  return appendsNewRows_ && level->Markups().IsOpen();
}

// In line in the loops of NewAttributeList, with one call of AttributeFields: a page has about
// as many attributes as tags.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::FieldsOfAttribute(T_HtmlLevel* level,
                                                                           const T_Attributes* attributes,
                                                                           int32_t i, int32_t* fields) {
  const char* name = attributes->Name(i);
  const char* value = attributes->Value(i);
  int32_t type = AttrName;
  if (parser_html_ns::IsAttributeCode(name)) {
    // Server code between the attributes: a bare value written back as it stood, with the blank
    // in front of it that the reader kept.
    type = AttrRawText;
    name = nullptr;
    if (value == nullptr) value = "";
  } else if (value != nullptr) {
    // A value holding server code is written back as it stands.
    type = attributes->IsPlain(i) ? AttrEncoded : AttrRaw;
  }
  AttributeFields(level, type, name, value, fields);
}

// The attribute list of a tag record: one attribute record per attribute, in source order, made
// in one run. Records that cannot be made end the list.
// A tag without attributes asks in line: it has no list (0).
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::NewAttributeList(T_HtmlLevel* level,
                                                                          const T_Attributes* attributes) {
  if (level == nullptr) return 0;
  const int32_t count = attributes != nullptr ? attributes->Count() : 0;
  return count < 1 ? 0 : NewAttributeList(level, attributes, count);
}

int32_t T_BasicMatrixBuilder::NewAttributeList(T_HtmlLevel* level, const T_Attributes* attributes, int32_t count) {
  constexpr int32_t kWidth = T_AttributeRecord::FIELDS;
  if (RecordsWait(level)) {
    int32_t* fields = WaitingAttributeRoom(count);
    for (int32_t i = 0; i < count; ++i) {
      FieldsOfAttribute(level, attributes, i, fields + static_cast<size_t>(i) * kWidth);
    }
    return -count;
  }
  // A tag has a few attributes: their fields and records on the stack, memory only for more.
  constexpr int32_t kOnStack = 16;
  int32_t fieldsOnStack[kOnStack * kWidth];
  int32_t recordsOnStack[kOnStack];
  std::vector<int32_t> more;
  int32_t* fields = fieldsOnStack;
  int32_t* records = recordsOnStack;
  if (count > kOnStack) {
    more.resize(static_cast<size_t>(count) * (kWidth + 1));
    fields = more.data();
    records = more.data() + static_cast<size_t>(count) * kWidth;
  }
  for (int32_t i = 0; i < count; ++i) FieldsOfAttribute(level, attributes, i, fields + static_cast<size_t>(i) * kWidth);
  const int32_t stored = level->Attributes().NewRun(fields, count, records);
  for (int32_t i = stored; i < count; ++i) GiveBackAttribute(level, fields + static_cast<size_t>(i) * kWidth);
  const int32_t list = level->AttributeLists().New(records, stored);
  if (list == 0) {
    for (int32_t i = 0; i < stored; ++i) ReleaseAttribute(level, records[i]);
  }
  return list;
}

// The one-attribute list of a raw body or server block: the text as a bare value, written raw.
int32_t T_BasicMatrixBuilder::NewRawTextList(const char* text) {
  T_HtmlLevel* level = Level();
  if (level == nullptr) return 0;
  if (RecordsWait(level)) {
    AttributeFields(level, AttrRawText, nullptr, text, WaitingAttributeRoom(1));
    return -1;
  }
  const int32_t record = NewAttributeRecord(AttrRawText, nullptr, text);
  const int32_t list = level->AttributeLists().New(record != 0 ? &record : nullptr, record != 0 ? 1 : 0);
  if (list == 0 && record != 0) ReleaseAttribute(level, record);
  return list;
}

// As each list alone: the records that cannot be stored are given back, a list holds the records
// of its own that were stored, and a list that cannot be made gives its records back.
void T_BasicMatrixBuilder::MakeWaitingLists(T_HtmlLevel* level, int32_t withList, int32_t* staging,
                                            size_t stagingInts) {
  if (waitingAttributeCount_ == 0) return;
  constexpr int32_t kWidth = T_AttributeRecord::FIELDS;
  const int32_t total = waitingAttributeCount_;
  waitingAttributeCount_ = 0;
  int32_t* records = attributeRecords_.data();
  // In runs of at most kWaitingRows records: a common page stores the attributes of its waiting
  // records in one run (each run first takes the spare records the run before left, one by one),
  // and a big page stages each run in a block of the same size, which the heap hands out again,
  // instead of one of another size for every 256 records (which made a 4 MB page touch ~1 MB more
  // memory).
  constexpr int32_t kRun = kWaitingRows;
  int32_t stored = 0;
  while (stored < total) {
    const int32_t n = std::min(kRun, total - stored);
    const int32_t made = level->Attributes().NewRun(waitingAttributes_.data() + static_cast<size_t>(stored) * kWidth,
                                                    n, records + stored, staging, stagingInts);
    stored += std::max(made, 0);
    if (made < n) break;
  }
  for (int32_t i = stored; i < total; ++i) {
    GiveBackAttribute(level, waitingAttributes_.data() + static_cast<size_t>(i) * kWidth);
  }
  // The lists in one run as well: each holds the records of its own that were stored, which lie
  // one list after another in records. Mostly all were stored, and each list holds its own.
  int32_t clamped[kWaitingRows];
  int32_t lists[kWaitingRows];
  const int32_t* const waiting = waitingWithList_;
  const int32_t listCount = withList;
  const int32_t* lengths = waitingListLengths_;
  if (stored < total) {
    int32_t next = 0;
    for (int32_t l = 0; l < listCount; ++l) {
      clamped[l] = std::clamp(stored - next, 0, waitingListLengths_[l]);
      next += waitingListLengths_[l];
    }
    lengths = clamped;
  }
  const int32_t made = level->AttributeLists().NewRun(records, lengths, listCount, lists);
  if (made == listCount) {
    for (int32_t l = 0; l < listCount; ++l) {
      int32_t* fields = waitingFields_ + static_cast<size_t>(waiting[l]) * T_MarkupRecord::FIELDS;
      T_MarkupRecord record = MarkupRecord_FromFields(fields);
      record.attributes = lists[l];
      MarkupRecord_ToFields(record, fields);
    }
    return;
  }
  int32_t next = 0;
  for (int32_t l = 0; l < listCount; ++l) {
    int32_t* fields = waitingFields_ + static_cast<size_t>(waiting[l]) * T_MarkupRecord::FIELDS;
    T_MarkupRecord record = MarkupRecord_FromFields(fields);
    record.attributes = l < made ? lists[l] : 0;
    if (record.attributes == 0) {
      for (int32_t i = 0; i < lengths[l]; ++i) ReleaseAttribute(level, records[next + i]);
    }
    MarkupRecord_ToFields(record, fields);
    next += lengths[l];
  }
}

// Room for the waiting attribute records and their indices, taken as they come: storing them
// later asks for no memory.
// In line in the tags that have attributes; the room grows out of line, now and then.
[[gnu::always_inline]] inline int32_t* T_BasicMatrixBuilder::WaitingAttributeRoom(int32_t count) {
  constexpr size_t kWidth = T_AttributeRecord::FIELDS;
  const size_t at = static_cast<size_t>(waitingAttributeCount_) * kWidth;
  const size_t records = static_cast<size_t>(waitingAttributeCount_) + static_cast<size_t>(count);
  if (attributeRecords_.size() < records) GrowWaitingAttributes(records);
  waitingAttributeCount_ += count;
  return waitingAttributes_.data() + at;
}

void T_BasicMatrixBuilder::GrowWaitingAttributes(size_t records) {
  const size_t room = std::max({records, 2 * attributeRecords_.size(), size_t{64}});
  attributeRecords_.resize(room);
  waitingAttributes_.resize(room * T_AttributeRecord::FIELDS);
}

int32_t T_BasicMatrixBuilder::NewAttributeRecord(int32_t type, const char* name, const char* value) {
  T_HtmlLevel* level = Level();
  int32_t fields[T_AttributeRecord::FIELDS];
  AttributeFields(level, type, name, value, fields);
  const int32_t index = level->Attributes().New(0, fields, T_AttributeRecord::FIELDS);
  if (index == 0) GiveBackAttribute(level, fields);
  return index;
}

// The fields are made first and stored with the new record in one go, as T_AttributeRef's
// SetName, SetValue and Set make them.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::AttributeFields(T_HtmlLevel* level, int32_t type,
                                                                         const char* name, const char* value,
                                                                         int32_t* fields) {
  T_AttributeRef attribute;
  attribute.level = level;
  if (type == AttrName) {
    attribute.type = AttrName;
    attribute.name = AddName(level, name);
  } else if (name == nullptr) {
    const int32_t newValue = AddText(level, value);
    if (newValue != 0) {
      attribute.type = type;
      attribute.value = newValue;
    }
  } else {
    const int32_t newName = AddName(level, name);
    const int32_t newValue = AddText(level, value);
    if (newName != 0 && newValue != 0) {
      attribute.type = type;
      attribute.name = newName;
      attribute.value = newValue;
    } else {
      RemoveName(level, newName);
      RemoveText(level, newValue);
    }
  }
  AttributeRecord_ToFields(attribute.Record(), fields);
}

void T_BasicMatrixBuilder::GiveBackAttribute(T_HtmlLevel* level, const int32_t* fields) {
  const T_AttributeRecord attribute = AttributeRecord_FromFields(fields);
  RemoveName(level, attribute.name);
  RemoveText(level, attribute.value);
}

namespace {

// Names and the texts remembered here are a few bytes long: compared in line, a word at a time
// (the last word, or the last half-word of a shorter text, ends with the text and may overlap the
// one before), they cost less than the call to memcmp and the registers saved around it.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, size_t length) {
  constexpr size_t kShort = 32;
  if (length > kShort) return std::memcmp(a, b, length) == 0;
  if (length >= 8) {
    uint64_t x;
    uint64_t y;
    for (size_t i = 0; i + 8 < length; i += 8) {
      std::memcpy(&x, a + i, sizeof x);
      std::memcpy(&y, b + i, sizeof y);
      if (x != y) return false;
    }
    std::memcpy(&x, a + length - 8, sizeof x);
    std::memcpy(&y, b + length - 8, sizeof y);
    return x == y;
  }
  if (length >= 4) {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
    std::memcpy(&x0, a, sizeof x0);
    std::memcpy(&y0, b, sizeof y0);
    std::memcpy(&x1, a + length - 4, sizeof x1);
    std::memcpy(&y1, b + length - 4, sizeof y1);
    return x0 == y0 && x1 == y1;
  }
  for (size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// In line in both callers: every name and every text of a big page asks.
[[gnu::always_inline]] inline T_BasicMatrixBuilder::T_SharedName* T_BasicMatrixBuilder::FindShared(
    T_SharedTexts& table, std::string_view text, uint32_t hash, T_TextIndex::Place& place) {
  // Each text is remembered once: the first entry holding it is the one.
  const int32_t at = table.index.FindFirst(
      hash,
      [&](int32_t entry) {
        const T_SharedName& shared = table.entries[static_cast<size_t>(entry - 1)];
        return shared.length == text.size() && SameBytes(table.texts.data() + shared.offset, text.data(), text.size());
      },
      place);
  return at != 0 ? &table.entries[static_cast<size_t>(at - 1)] : nullptr;
}

// The table's places go in pairs; the pair of a word is the top bits of its product with an odd
// constant, which mixes all of its bytes into them. Word 0 (an empty name, or none that is short) is
// never remembered. A page's few dozen names are bound to have two of them take one place of a
// table of one place a word, and a tag met after the other name took its place goes the whole
// lookup: in a pair, the name remembered last stands first and the one it moved second.
template <size_t N>
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::FindShort(const std::array<T_ShortName, N>& table,
                                                                      uint64_t word) {
  static_assert(N == (size_t{1} << kShortNameBits));
  const T_ShortName* pair = &table[static_cast<size_t>((word * 0x9E3779B97F4A7C15ull) >> (65 - kShortNameBits)) * 2];
  if (word == 0) return -1;
  if (pair[0].word == word) return pair[0].entry;
  return pair[1].word == word ? pair[1].entry : -1;
}

template <size_t N>
[[gnu::always_inline]] inline const T_BasicMatrixBuilder::T_ShortName* T_BasicMatrixBuilder::FindShortPlace(
    const std::array<T_ShortName, N>& table, uint64_t word) {
  static_assert(N == (size_t{1} << kShortNameBits));
  const T_ShortName* pair = &table[static_cast<size_t>((word * 0x9E3779B97F4A7C15ull) >> (65 - kShortNameBits)) * 2];
  if (word == 0) return nullptr;
  if (pair[0].word == word) return &pair[0];
  return pair[1].word == word ? &pair[1] : nullptr;
}

template <size_t N>
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::RememberShort(std::array<T_ShortName, N>& table,
                                                                       uint64_t word, int32_t entry, uint8_t facts) {
  if (word == 0) return;
  T_ShortName* pair = &table[static_cast<size_t>((word * 0x9E3779B97F4A7C15ull) >> (65 - kShortNameBits)) * 2];
  // A word stands once in its pair: the one moved second is never the word itself.
  if (pair[0].word != word) pair[1] = pair[0];
  pair[0] = T_ShortName{word, entry, facts};
}

[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::FindShortName(uint64_t word) const {
  return FindShort(shortNames_, word);
}

[[gnu::always_inline]] inline const T_BasicMatrixBuilder::T_ShortName* T_BasicMatrixBuilder::FindShortNamePlace(
    uint64_t word) const {
  return FindShortPlace(shortNames_, word);
}

// The place takes the facts known for the entry so far: whoever notes later ones remembers the
// name again.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::RememberShortName(uint64_t word, int32_t entry) {
  const auto at = static_cast<size_t>(entry);
  RememberShort(shortNames_, word, entry, shared_.entries[at].facts);
}

void T_BasicMatrixBuilder::T_SharedNames::Grow(size_t n) {
  const size_t room = std::max({n, 2 * capacity_, size_t{32}});
  std::unique_ptr<T_SharedName[]> entries(new T_SharedName[room]);
  if (size_ > 0) std::memcpy(entries.get(), entries_.get(), size_ * sizeof(T_SharedName));
  entries_ = std::move(entries);
  capacity_ = room;
}

void T_BasicMatrixBuilder::T_TextBytes::reserve(size_t n) {
  if (n > capacity_) Grow(n - size_);
}

void T_BasicMatrixBuilder::T_TextBytes::Grow(size_t more) {
  const size_t room = std::max({size_ + more, 2 * capacity_, size_t{256}});
  std::unique_ptr<char[]> bytes(new char[room]);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = room;
}

// In line in RememberShared. A name and its zero are mostly 2 to 10 bytes: copied as two pieces
// of 8, 4 or 2 bytes that overlap (the first and the last bytes), never reading past the zero.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::T_TextBytes::Append(const char* text, size_t n) {
  if (n > capacity_ - size_) Grow(n);
  char* const at = bytes_.get() + size_;
  size_ += n;
  if (n > 16) {
    std::memcpy(at, text, n);
  } else if (n >= 8) {
    CopyAsTwoWords<uint64_t>(at, text, n);
  } else if (n >= 4) {
    CopyAsTwoWords<uint32_t>(at, text, n);
  } else if (n >= 2) {
    CopyAsTwoWords<uint16_t>(at, text, n);
  } else {
    at[0] = text[0];
  }
}

// In line in its three callers: a page remembers each of its names on its first sight (a tutorial
// page's are nearly all first sights), and the call's saving and restoring cost about a third of it.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::RememberShared(T_SharedTexts& table, std::string_view text,
                                                                        uint32_t hash, int32_t slot, int32_t uses,
                                                                        const T_TextIndex::Place& place) {
  table.entries.push_back(T_SharedName{slot, uses, uses, static_cast<uint32_t>(table.texts.size()),
                                       static_cast<uint32_t>(text.size()), 0});
  // Followed by its zero, the names go to T_ParsedNames as they stand. Every text remembered is
  // followed by its zero where it comes from (see kUnmeasured), so both go in one copy.
  table.texts.Append(text.data(), text.size() + 1);
  // A text the index has no room for is not remembered: the vector finds it again by itself.
  if (!table.index.Insert(hash, static_cast<int32_t>(table.entries.size()), place)) {
    table.texts.Truncate(table.entries.back().offset);
    table.entries.pop_back();
    return;
  }
  table.highestSlot = std::max(table.highestSlot, slot);
}

// The hash of a name (T_TextIndex::Hash); word as ShortNameWord reads a short name, 0 for any
// other. A short name's is kept for the thread's next pages.
[[gnu::always_inline]] inline uint32_t T_BasicMatrixBuilder::NameHash(std::string_view text, uint64_t word) const {
  if (word == 0) return T_TextIndex::Hash(text.data(), text.size());
  T_KnownNameHash* pair = knownNameHashes_ + KnownPair(word);
  if (pair[0].word == word) return pair[0].hash;
  if (pair[1].word == word) return pair[1].hash;
  const uint32_t hash = T_TextIndex::Hash(text.data(), text.size());
  pair[1] = pair[0];
  pair[0] = T_KnownNameHash{word, hash};
  return hash;
}

// A short name remembered among the shared names of the level is counted here, in line in the
// callers (an attribute's name mostly); any other goes the whole way.
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::AddName(T_HtmlLevel* level, const char* name) {
  uint64_t word = 0;
  size_t length = 0;
  if (name != nullptr && level == sharedLevel_ && ShortNameWord(name, word, length)) {
    const int32_t entry = sharesShortNames_ ? FindShortName(word) : -1;
    if (entry >= 0) {
      T_SharedName& shared = shared_.entries[static_cast<size_t>(entry)];
      shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
      sharedCountsChanged_ = true;
      return shared.slot;
    }
    // Read and looked for among the short names: AddNewName goes on from there.
    newNameWord_ = word;
    newNameLength_ = length;
    return AddNewName(level, name);
  }
  newNameLength_ = kUnmeasured;
  return AddNewName(level, name);
}

// The vector holds the counts of the slots it appends (HoldCounts) only where it is asked: a name
// found among the shared ones adds none.
int32_t T_BasicMatrixBuilder::AddNewName(T_HtmlLevel* level, const char* name) {
  T_SymVector& names = level->Names();
  if (name == nullptr) return 0;
  if (level != sharedLevel_) ShareOn(level);
  // A short name AddName read on the level shared already was not found among the short names.
  size_t length = newNameLength_;
  uint64_t word = newNameWord_;
  const bool read = length != kUnmeasured;
  if (!read) {
    word = 0;
    if (!ShortNameWord(name, word, length)) length = std::strlen(name);
  }
  const std::string_view text(name, length);
  // What the vector would share: the slot it found or made for the same name before.
  const bool shareable = names.sharing != 0 && text.size() <= names.maxShareLength;
  if (shareable && !read) {
    const int32_t entry = FindShortName(word);
    if (entry >= 0) {
      T_SharedName& shared = shared_.entries[static_cast<size_t>(entry)];
      shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
      sharedCountsChanged_ = true;
      return shared.slot;
    }
  }
  const uint32_t hash = shareable ? NameHash(text, word) : 0;
  T_TextIndex::Place place;
  if (shareable) {
    if (T_SharedName* shared = FindShared(shared_, text, hash, place)) {
      RememberShortName(word, static_cast<int32_t>(shared - shared_.entries.data()));
      shared->uses = static_cast<int32_t>(static_cast<uint32_t>(shared->uses) + 1u);
      sharedCountsChanged_ = true;
      return shared->slot;
    }
  }
  HoldCounts(names);
  int32_t uses = 0;
  const int32_t slot = shareable ? names.Add(name, text.size(), hash, uses) : names.Add(name, uses);
  if (shareable && slot != 0) {
    const size_t entry = shared_.entries.size();
    RememberShared(shared_, text, hash, slot, uses, place);
    // A new entry has no facts as a tag yet.
    if (entry < shared_.entries.size()) RememberShort(shortNames_, word, static_cast<int32_t>(entry));
  }
  return slot;
}

// A text of at most 8 bytes is read as a word (which measures it) and, remembered, counted: in
// line in AddText, as a repeating page mostly repeats such texts (attribute values above all).
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::AddRepeatedText(T_HtmlLevel* level, T_SymVector& texts,
                                                                             const char* text, size_t length) {
  uint64_t word = 0;
  if (length == kUnmeasured || length <= 8) {
    size_t measured = 0;
    if (ShortNameWord(text, word, measured)) length = measured;
  }
  if (word != 0 && level == sharedLevel_ && repeated_) {
    const int32_t at = FindShort(repeated_->shortTexts, word);
    if (at >= 0) return CountRepeated(static_cast<size_t>(at));
  }
  return AddRepeatedText(level, texts, text, length, word);
}

int32_t T_BasicMatrixBuilder::AddRepeatedText(T_HtmlLevel* level, T_SymVector& texts, const char* text,
                                              size_t length, uint64_t word) {
  const std::string_view view = length != kUnmeasured ? std::string_view(text, length) : std::string_view(text);
  if (view.size() > texts.maxShareLength) {
    HoldCounts(texts);
    return texts.Add(text);
  }
  if (level != sharedLevel_) ShareOn(level);
  if (!repeated_) {
    repeated_.reset(new (std::nothrow) T_RepeatedTexts);
    if (!repeated_) {
      HoldCounts(texts);
      return texts.Add(text);
    }
  }
  T_RepeatedTexts& repeated = *repeated_;
  const uint32_t hash = T_TextIndex::Hash(view.data(), view.size());
  T_TextIndex::Place place;
  if (T_SharedName* entry = FindShared(repeated.table, view, hash, place)) {
    const auto at = static_cast<size_t>(entry - repeated.table.entries.data());
    RememberShort(repeated.shortTexts, word, static_cast<int32_t>(at));
    return CountRepeated(at);
  }
  HoldCounts(texts);
  int32_t uses = 0;
  const int32_t slot = texts.Add(text, view.size(), hash, uses);
  if (slot != 0 && uses >= 2) {
    const size_t at = repeated.table.entries.size();
    RememberShared(repeated.table, view, hash, slot, uses, place);
    if (at < repeated.table.entries.size()) RememberShort(repeated.shortTexts, word, static_cast<int32_t>(at));
  }
  return slot;
}

// One more use of a remembered repeated text (its position in the table), noted as changed when
// its count was stored.
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::CountRepeated(size_t at) {
  T_SharedName& entry = repeated_->table.entries[at];
  if (entry.uses == entry.stored) repeated_->changed.push_back(static_cast<int32_t>(at));
  entry.uses = static_cast<int32_t>(static_cast<uint32_t>(entry.uses) + 1u);
  return entry.slot;
}

namespace {

// The longest run of counts written at once.
constexpr int32_t kCountRun = 64;

// The use counts of a string vector's slots, written in runs of neighbouring slots, a run only
// when one of its counts changed. Slots are added in rising order within a run; a slot that does
// not follow the run's last one starts a new run.
class T_CountRuns {
 public:
  explicit T_CountRuns(T_SymIntVector& counts) : counts_(counts) {}
  void Add(int32_t slot, int32_t uses, bool changed) {
    if (length_ > 0 && (slot != first_ + length_ || length_ == static_cast<int32_t>(std::size(run_)))) Store();
    if (length_ == 0) first_ = slot;
    run_[length_++] = uses;
    changed_ = changed_ || changed;
  }
  // Stores the run waiting; false when a write failed (now or before).
  bool Finish() {
    Store();
    return !failed_;
  }

 private:
  void Store() {
    if (changed_ && !counts_.Write(first_ - 1, run_, length_)) failed_ = true;
    length_ = 0;
    changed_ = false;
  }

  T_SymIntVector& counts_;
  int32_t run_[kCountRun];
  int32_t first_ = 0;
  int32_t length_ = 0;
  bool changed_ = false;
  bool failed_ = false;
};

}  // namespace

// The storing when all places are taken is a call of its own at the end, so that this one keeps
// nothing across a call.
void T_BasicMatrixBuilder::HoldCountsAnew(T_SymVector& vector) {
  for (int32_t i = 0; i < holdingCount_; ++i) {
    if (holding_[static_cast<size_t>(i)] == &vector) {
      vector.HoldNewCounts();
      return;
    }
  }
  if (holdingCount_ == static_cast<int32_t>(holding_.size())) {
    HoldCountsAfterStoring(vector);
    return;
  }
  holding_[static_cast<size_t>(holdingCount_++)] = &vector;
  vector.HoldNewCounts();
}

void T_BasicMatrixBuilder::HoldCountsAfterStoring(T_SymVector& vector) {
  StoreSharedCounts();
  holding_[static_cast<size_t>(holdingCount_++)] = &vector;
  vector.HoldNewCounts();
}

void T_BasicMatrixBuilder::StoreSharedCounts() {
  runsSinceCounts_ = 0;
  // The counts below are written straight into the vectors' stored counts: the held ones go first.
  for (int32_t i = 0; i < holdingCount_; ++i) {
    if (!holding_[static_cast<size_t>(i)]->StoreHeldCounts()) cursor_.failed = 1;
  }
  holding_.fill(nullptr);
  holdingCount_ = 0;
  if (repeated_ && !repeated_->changed.empty()) StoreRepeatedCounts();
  if (!sharedCountsChanged_) return;
  sharedCountsChanged_ = false;
  // The names of a page mostly take new slots one after another: the counts of such a run are
  // stored in one write (as T_CountRuns groups them), a run only when one of its counts changed.
  // A page's few dozen names go through one loop whose run and counts stay in registers.
  T_SymIntVector& counts = sharedLevel_->Names().counts;
  int32_t run[kCountRun];
  T_SharedName* entry = shared_.entries.begin();
  T_SharedName* const end = shared_.entries.end();
  while (entry != end) {
    const int32_t first = entry->slot;
    // The run ends at the first entry out of slot order, and at kCountRun entries at most: told
    // once, so that each entry asks only for its slot. Whether a count changed is gathered
    // without a branch: nearly every name of a page is used more than once, after its first.
    T_SharedName* const stop = entry + std::min<std::ptrdiff_t>(end - entry, kCountRun);
    int32_t length = 0;
    uint32_t changed = 0;
    do {
      const int32_t uses = entry->uses;
      run[length++] = uses;
      changed |= static_cast<uint32_t>(uses ^ entry->stored);
      entry->stored = uses;
      ++entry;
    } while (entry != stop && entry->slot == first + length);
    if (changed != 0 && !counts.Write(first - 1, run, length)) cursor_.failed = 1;
  }
}

void T_BasicMatrixBuilder::StoreRepeatedCounts() {
  T_SharedNames& entries = repeated_->table.entries;
  std::vector<int32_t>& changed = repeated_->changed;
  // The repeated texts mostly took slots one after another: in slot order, the counts of a run
  // of them are stored in one write.
  std::sort(changed.begin(), changed.end(), [&entries](int32_t a, int32_t b) {
    return entries[static_cast<size_t>(a)].slot < entries[static_cast<size_t>(b)].slot;
  });
  T_CountRuns runs(sharedLevel_->Texts().counts);
  for (const int32_t position : changed) {
    T_SharedName& entry = entries[static_cast<size_t>(position)];
    runs.Add(entry.slot, entry.uses, true);
    entry.stored = entry.uses;
  }
  if (!runs.Finish()) cursor_.failed = 1;
  changed.clear();
}

// Before the first level nothing was shared, and nothing needs forgetting: the counts held so
// far are stored with the others, as a page that shares from its first record stores them.
void T_BasicMatrixBuilder::ShareOn(T_HtmlLevel* level) {
  if (sharedLevel_ != nullptr) ForgetShared();
  sharedLevel_ = level;
  const T_SymVector& names = level->Names();
  sharesShortNames_ = names.sharing != 0 && names.maxShareLength >= 8;
}

void T_BasicMatrixBuilder::ForgetShared() {
  StoreSharedCounts();
  ++forgets_;
  // Every short name remembered stands for an entry: none remembered since the last forgetting
  // when there is none.
  if (!shared_.entries.empty()) shortNames_.fill(T_ShortName{});
  shared_.entries.clear();
  shared_.texts.clear();
  shared_.highestSlot = 0;
  shared_.index.Clear();
  repeated_.reset();
}

void T_BasicMatrixBuilder::NoteNames(T_ParsedNames& names) {
  // The texts go over in one copy, each with its zero; the slots say where. Both into the room
  // the names hold.
  std::vector<int32_t>& offsets = names.offsets_;
  offsets.assign(static_cast<size_t>(shared_.highestSlot) + 1, -1);
  for (const T_SharedName& entry : shared_.entries) {
    if (entry.slot >= 1) offsets[static_cast<size_t>(entry.slot)] = static_cast<int32_t>(entry.offset);
  }
  names.texts_.assign(shared_.texts.data() != nullptr ? shared_.texts.data() : "", shared_.texts.size());
  // The text notes go over; the room the names held for them stays with this builder's spare.
  names.textWords_.swap(textWords_);
  textWords_.clear();
}

// A name slot given back (also through the records that hold it) may be free now and take
// another text, so the shared names are forgotten.
void T_BasicMatrixBuilder::RemoveName(T_HtmlLevel* level, int32_t slot) {
  if (slot == 0) return;
  StoreSharedCounts();
  level->Names().Remove(slot);
  ForgetShared();
}

// A text slot given back may be free now and take another text; its count is read for the
// giving back, so the counts waiting here are stored first.
void T_BasicMatrixBuilder::RemoveText(T_HtmlLevel* level, int32_t slot) {
  if (slot == 0) return;
  StoreSharedCounts();
  level->Texts().Remove(slot);
  ForgetShared();
}

void T_BasicMatrixBuilder::ReleaseAttribute(T_HtmlLevel* level, int32_t record) {
  StoreSharedCounts();
  level->Attributes().Release(record);
  ForgetShared();
}

void T_BasicMatrixBuilder::ReleaseList(T_HtmlLevel* level, int32_t list) {
  StoreSharedCounts();
  level->AttributeLists().Release(list);
  ForgetShared();
}

}  // namespace parser_sym_ns
