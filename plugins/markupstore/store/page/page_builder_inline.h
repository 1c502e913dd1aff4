// page_builder_inline.h — the page builder's pieces that its files share in line: a page's every
// character, tag, name and text passes through them, so they are not calls from one file into
// another. Included only by the builder's own files (page_builder*.cpp).
#ifndef PLUGINS_MARKUPSTORE_STORE_PAGE_PAGE_BUILDER_INLINE_H
#define PLUGINS_MARKUPSTORE_STORE_PAGE_PAGE_BUILDER_INLINE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "html_level.h"
#include "page_builder.h"
#include "page_records.h"

namespace parser_sym_ns {

using parser_html_ns::T_Attributes;
using parser_html_ns::T_TagInfo;
using parser_html_ns::T_TagTable;

constexpr char kBlank = ' ';
constexpr char kNoBreakSpace = static_cast<char>(0xA0);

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

// ---- collecting text ----

// The trim rule: set next to a tag around which white space is not seen, cleared next to a tag
// that stands in the line and when no tag is known; a known tag that is neither leaves the flag
// as it is.
inline void T_BasicMatrixBuilder::ApplyTrimRule(TrimRole role, uint8_t& flag) {
  if (role == TrimRole::Block) flag = 1;
  if (role == TrimRole::Inline) flag = 0;
}

inline void T_BasicMatrixBuilder::ChunkToAccumulator() {
  if (chunkCount_ > 0) accumulator_.append(chunk_, static_cast<size_t>(chunkCount_));
  chunkCount_ = 0;
}

inline bool T_BasicMatrixBuilder::AccumulatorEmpty() const {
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

inline void T_BasicMatrixBuilder::ClearAccumulator() {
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

// In line in every add of a name or text. A page's adds go to its names and its texts, which take
// the first two places: once held, a vector holds until its counts are stored (StoreSharedCounts
// empties the places), so asking it again changes nothing. Only closing it ends its holding before
// that, and a vector closed meanwhile stores each count at once, which stores the same counts.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::HoldCounts(T_SymVector& vector) {
  if (holding_[0] == &vector || holding_[1] == &vector) return;
  HoldCountsAnew(vector);
}

// ---- records ----

inline T_HtmlLevel* T_BasicMatrixBuilder::Level() const {
  return cursor_.matrix != nullptr ? cursor_.matrix->Level() : nullptr;
}

inline bool T_BasicMatrixBuilder::RecordsWait(T_HtmlLevel* level) const {
  return appendsNewRows_ && level->Markups().IsOpen();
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

// The attribute list of a tag record: one attribute record per attribute, in source order, made
// in one run. Records that cannot be made end the list.
// A tag without attributes asks in line: it has no list (0).
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::NewAttributeList(T_HtmlLevel* level,
                                                                          const T_Attributes* attributes) {
  if (level == nullptr) return 0;
  const int32_t count = attributes != nullptr ? attributes->Count() : 0;
  return count < 1 ? 0 : NewAttributeList(level, attributes, count);
}

// ---- shared names and texts ----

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

// One more use of a remembered repeated text (its position in the table), noted as changed when
// its count was stored.
[[gnu::always_inline]] inline int32_t T_BasicMatrixBuilder::CountRepeated(size_t at) {
  T_SharedName& entry = repeated_->table.entries[at];
  if (entry.uses == entry.stored) repeated_->changed.push_back(static_cast<int32_t>(at));
  entry.uses = static_cast<int32_t>(static_cast<uint32_t>(entry.uses) + 1u);
  return entry.slot;
}

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PAGE_PAGE_BUILDER_INLINE_H
