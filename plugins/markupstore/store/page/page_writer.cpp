// page_writer.cpp — writing markup records, their attribute lists and matrix ranges as markup.
//
// Every piece of a record is written with the output's Write or PutChar, with the entity encoding
// switched for that piece alone, so a record never depends on the setting its predecessor left.
// Line breaks are asked for by records and decided when the next record begins: only then is it
// known whether a line feed there would be seen. A line feed that is written goes through the
// output's request, so it collapses with the others and takes the place of a held-back blank.
#include "page_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/charclass.h"
#include "base/str.h"
#include "byte_stream.h"
#include "line_layout.h"
#include "page_records.h"

namespace parser_sym_ns {

using parser_html_ns::T_PageOutput;
using parser_html_ns::T_TagInfo;
using parser_html_ns::T_TagTable;

namespace {

// "Write the whole text" for T_PageOutput::Write.
constexpr uint32_t kWholeText = 0xFFFFFFFFu;

// The longest markup pieces written as one (a tag's opening and name, an attribute's name and "=").
constexpr size_t kJoinedPieces = 128;

// The size of a block of the writer's own room for names that are not shared.
constexpr size_t kNameRoom = 1024;

// Elements of an attribute list read at once without taking memory for them.
constexpr int32_t kListOnStack = 16;

// The first double quote or '{' (or, with brackets, '[') from p on, or end: the characters an
// encoded value of a server page may need a reference for, looked for sixteen at a time.
const char* NextServerMark(const char* p, const char* end, bool brackets) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i brace = _mm_set1_epi8('{');
  const __m128i bracket = _mm_set1_epi8(brackets ? '[' : '"');
  for (; end - p >= 16; p += 16) {
    __m128i v;
    std::memcpy(&v, p, sizeof v);
    const __m128i marks =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, brace)), _mm_cmpeq_epi8(v, bracket));
    if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(marks)); found != 0) return p + __builtin_ctz(found);
  }
#endif
  for (; p != end; ++p) {
    if (*p == '"' || *p == '{' || (brackets && *p == '[')) return p;
  }
  return end;
}

bool NameIsOneOf(const char* name, std::initializer_list<const char*> names) {
  for (const char* candidate : names) {
    if (Str_CompareNoCase(name, candidate) == 0) return true;
  }
  return false;
}

}  // namespace

// A name shared by the writers of a thread: its text, NUL, then its markup "<text></text>".
struct T_PageWriter::T_SharedName {
  const char* text;
  uint32_t length;
  uint32_t hash;
  T_NameFacts facts;
  // How the name was last judged as a tag (Judge's ownLine and breaks), with the fixed tag table
  // judgedBy (see FixedTable), when that is not null: a thread's pages are written with the table
  // of their kind, so the next writer with that table takes the judgement along.
  const T_TagTable* judgedBy;
  bool ownLine;
  bool breaks;
};

// The shared names of one thread, found by a hash of their text. Bounded: once full, or for a
// long name, a writer keeps the name in its own room, as names that were never met. Names are
// only ever added, and their characters never move, so a writer may point at them for its life.
// Zero as made (no constructor), so that a thread's table costs nothing before it is used.
struct T_PageWriter::T_SharedNames {
  static constexpr size_t kNames = 512;
  static constexpr size_t kSlots = 1024;  // a power of two, twice kNames: probes stay short
  static constexpr size_t kChars = 16384;
  static constexpr size_t kLongest = 32;
  uint16_t slots[kSlots];  // 1 + the index of the name in names, 0 for an empty slot
  T_SharedName names[kNames];
  char chars[kChars];
  size_t count;
  size_t used;

  // The shared name of the text (not empty, no NUL), added when new; null when it cannot be.
  [[gnu::always_inline]] inline T_SharedName* Find(std::string_view text);
  // Adds the text found nowhere in Find, under its hash at the empty slot its probe ended at.
  [[gnu::noinline]] T_SharedName* Add(std::string_view text, uint32_t hash, size_t slot);
};

namespace {

// A name is a few characters: compared in line rather than through a library call.
bool SameText(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The n characters from s (1 to 16 of them) as two words that together hold every one of them
// (overlapping, or the same character twice), read in a few loads rather than a character at a
// time: two texts of one length are the same exactly when their words are. Only the n characters
// are read. For a longer text, its first and last eight.
struct T_NameWords {
  uint64_t head;
  uint64_t tail;
  bool operator==(const T_NameWords& other) const { return head == other.head && tail == other.tail; }
};

[[gnu::always_inline]] inline T_NameWords WordsOf(const char* s, size_t n) {
  T_NameWords words{};
  if (n >= 8) {
    std::memcpy(&words.head, s, sizeof words.head);
    std::memcpy(&words.tail, s + n - 8, sizeof words.tail);
  } else if (n >= 4) {
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, s, sizeof head);
    std::memcpy(&tail, s + n - 4, sizeof tail);
    words.head = head;
    words.tail = tail;
  } else {
    words.head = static_cast<unsigned char>(s[0]) | static_cast<uint64_t>(static_cast<unsigned char>(s[n / 2])) << 8 |
                 static_cast<uint64_t>(static_cast<unsigned char>(s[n - 1])) << 16;
  }
  return words;
}

}  // namespace

inline T_PageWriter::T_SharedName* T_PageWriter::T_SharedNames::Find(std::string_view text) {
  const size_t n = text.size();
  if (n == 0 || n > kLongest) return nullptr;
  // Most names are a tag's few letters: hashed and compared a word at a time.
  const T_NameWords words = WordsOf(text.data(), n);
  const uint64_t mixed = (words.head ^ (words.tail * 0xC2B2AE3D27D4EB4Fu) ^ n) * 0x9E3779B97F4A7C15u;
  const auto hash = static_cast<uint32_t>(mixed >> 32);
  size_t slot = hash & (kSlots - 1);
  for (; slots[slot] != 0; slot = (slot + 1) & (kSlots - 1)) {
    T_SharedName& name = names[slots[slot] - 1];
    if (name.hash != hash || name.length != n) continue;
    if (n <= 16 ? WordsOf(name.text, n) == words : SameText(name.text, text.data(), n)) return &name;
  }
  return Add(text, hash, slot);
}

// A new name is rare (a thread meets the few of its site once): kept out of Find, whose lookup
// then needs fewer registers saved.
T_PageWriter::T_SharedName* T_PageWriter::T_SharedNames::Add(std::string_view text, uint32_t hash, size_t slot) {
  const size_t n = text.size();
  const size_t size = 3 * n + 6;  // the text, its NUL and the markup "<text></text>"
  if (count == kNames || size > kChars - used) return nullptr;
  char* at = chars + used;
  used += size;
  std::memcpy(at, text.data(), n);
  at[n] = '\0';
  char* markup = at + n + 1;
  *markup++ = '<';
  std::memcpy(markup, text.data(), n);
  markup += n;
  std::memcpy(markup, "></", 3);
  markup += 3;
  std::memcpy(markup, text.data(), n);
  markup[n] = '>';
  T_SharedName& name = names[count];
  name.text = at;
  name.length = static_cast<uint32_t>(n);
  name.hash = hash;
  name.facts = FactsOf(at);
  name.judgedBy = nullptr;
  slots[slot] = static_cast<uint16_t>(++count);
  return &name;
}

T_PageWriter::T_SharedNames& T_PageWriter::ThreadNames() {
  static_assert(std::is_trivially_default_constructible_v<T_SharedNames>, "made as zeros, without a constructor");
  static_assert(std::is_trivial_v<T_TagName>, "a level's slots are made as zeros at once");
  thread_local T_SharedNames names;
  return names;
}

T_PageWriter::T_PageWriter(Owned<T_PageOutput>&& output, Owned<T_TagTable>&& tagTable)
    : output_(std::move(output)),
      tagTable_(std::move(tagTable)),
      shared_(&ThreadNames()),
      fixedTable_(FixedTable(tagTable_.get())) {}

const T_TagTable* T_PageWriter::FixedTable(const T_TagTable* table) {
  // The tables of the two kinds are made once and never change or go away: a judgement made with
  // one of them holds for every writer given it. Another table (a test's, say) may be freed and
  // its address reused by a different one, so nothing is kept for it.
  static const T_TagTable* const html = T_TagTable::MakeHtml().get();
  static const T_TagTable* const wml = T_TagTable::MakeWml().get();
  return table != nullptr && (table == html || table == wml) ? table : nullptr;
}

void T_PageWriter::GrowNameRoom(size_t n) {
  const size_t size = std::max(kNameRoom, n);
  rooms_.push_back(std::unique_ptr<char[]>(new char[size]));
  roomAt_ = rooms_.back().get();
  roomLeft_ = size;
}

T_PageWriter::~T_PageWriter() {
  // The tag table goes first; the output last, since releasing it writes out its buffer.
  tagTable_.Reset();
  output_.Reset();
}

void T_PageWriter::SetServerPage(bool serverPage, bool lasso) {
  serverPage_ = serverPage;
  lasso_ = serverPage && lasso;
}

bool T_PageWriter::IsBlockTag(const char* name) const {
  if (!tagTable_ || name == nullptr) return false;
  Owned<T_TagInfo> info = tagTable_->Find(name);
  return info && info->IsBlock();
}

void T_PageWriter::PutJoined(std::string_view first, std::string_view second, std::string_view third) {
  // The pieces go out in one write: as they are written with one setting and nothing asked for
  // between them, the output cannot tell them from three writes, and a write costs more than the copy.
  char joined[kJoinedPieces];
  const size_t length = first.size() + second.size() + third.size();
  if (length > sizeof joined) {
    Put(first);
    Put(second);
    Put(third);
    return;
  }
  char* at = joined;
  auto append = [&at](std::string_view piece) {
    // Pieces are a few characters: copied one by one rather than through a library call.
    for (const char c : piece) *at++ = c;
  };
  append(first);
  append(second);
  append(third);
  Put(std::string_view(joined, length));
}

void T_PageWriter::PutAfterBlank(std::string_view text) {
  // A blank asked for and nothing written stays a request, which a later one joins.
  if (text.empty()) {
    output_->RequestSpaceInLine();
    return;
  }
  output_->WriteSpacedRun(text.data(), text.size());
  wroteAny_ = true;
  noBreakHere_ = text.back() == '\n';
}

void T_PageWriter::LineBreak() {
  // Inside `pre` and `textarea` every line feed is content: a break asked for by a comment or a
  // server block there would add a line to what the reader sees.
  if (verbatimDepth_ == 0) breakWanted_ = true;
}

void T_PageWriter::Shown(bool visible) {
  if (visible) lineStart_ = false;
}

bool T_PageWriter::IsVerbatimTag(const char* name) {
  // Most names begin with another letter: told apart by it, folded as the comparison folds it.
  if (name == nullptr) return false;
  const unsigned char first = Latin1_FoldUpper[static_cast<unsigned char>(name[0])];
  return (first == 'P' || first == 'T') && NameIsOneOf(name, {"pre", "textarea"});
}

T_PageWriter& T_PageWriter::WriteAttribute(const T_AttributeRef& attribute) {
  if (!output_ || attribute.index == 0 || attribute.level == nullptr) return *this;
  EmitAttribute(attribute);
  return *this;
}

inline void T_PageWriter::EmitAttribute(const T_AttributeRef& attribute) {
  EmitAttributeFields(attribute.level, attribute.AttributeType(), attribute.name, attribute.value);
}

inline void T_PageWriter::EmitAttributeFields(T_HtmlLevel* level, int32_t type, int32_t nameSlot, int32_t valueText) {
  switch (type) {
    case AttrName:
      Encode(false);
      PutAfterBlank(NameText(NameOf(level, nameSlot, false)));
      break;
    case AttrEncoded:
    case AttrRaw: {
      Encode(false);
      const std::string_view name = NameText(NameOf(level, nameSlot, false));
      const std::string_view value = TextOf(level, valueText);
      // Most attributes of a page hold a value with nothing to replace: the whole attribute is
      // copied at once where the output would only copy each of its pieces.
      if (type == AttrEncoded && !serverPage_ && output_->WriteQuotedAttribute(name, value)) {
        wroteAny_ = true;
        noBreakHere_ = false;
        break;
      }
      if (name.empty()) {
        PutAfterBlank("=\"");
      } else {
        PutAfterBlank(name);
        Put("=\"");
      }
      if (type == AttrEncoded) {
        WriteEncodedValue(value);
      } else {
        Put(value);
      }
      Encode(false);
      Put("\"");
      break;
    }
    case AttrRawText:
      Encode(false);
      Put(TextOf(level, valueText));
      break;
    case AttrEncodedText: {
      const std::string_view text = TextOf(level, valueText);
      if (text.empty()) break;
      PutEncoded(text.data(), text.size());
      wroteAny_ = true;
      noBreakHere_ = text.back() == '\n';
      break;
    }
    default:
      // Not an attribute type: skipped.
      break;
  }
}

void T_PageWriter::WriteListOf(T_HtmlLevel* level, int32_t attributes) {
  if (attributes == 0) return;
  // A tag's list is a short inline row: its length and elements come from one reading of it,
  // the same the cursor's length and WriteAttributes' reading of the elements would give.
  if (level != nullptr && attributes > 0) {
    int32_t elements[kListOnStack];
    int32_t kept = -1;
    const int32_t length =
        level->AttributeLists().Lists().ReadShortRow(attributes - 1, elements, kListOnStack, kept);
    // A row that cannot be read is an empty list.
    if (length <= 0) return;
    // A list longer than the row's inline cells is read with its length when it fits here, as
    // WriteAttributes reads it; when that read fails, WriteAttributes reads each element.
    if (kept == length) {
      // Each attribute is written here in line: the checks WriteAttribute makes for it hold for
      // the whole list but the index, which a record that cannot be read leaves at 0.
      if (!output_) return;
      for (int32_t i = 0; i < length; ++i) {
        // An attribute is mostly read from the table's held copy, as its reference reads it: its
        // fields go to the writing as they are, and only a reference read otherwise is made.
        const int32_t element = elements[i];
        const int32_t* held =
            element > 0 ? level->Attributes().HeldFields(element, T_AttributeRecord::FIELDS) : nullptr;
        if (held != nullptr) {
          EmitAttributeFields(level, AttributeTypeOf(held[0]), held[1], held[2]);
        } else {
          WriteAttribute(T_AttributeRef(level, element));
        }
      }
      return;
    }
  }
  // A list whose row cannot be read gets length 0 from the cursor and is written as empty.
  WriteAttributes(T_AttributeListCursor(level, attributes, 0, -1));
}

T_PageWriter::T_NameFacts T_PageWriter::FactsOf(const char* text) {
  T_NameFacts facts{};
  facts.known = true;
  facts.startsOwnLine = text != nullptr && StartsOwnLine(text);
  facts.standsInLine = text != nullptr && StandsInLine(text);
  facts.verbatim = IsVerbatimTag(text);
  facts.transparent = IsTransparent(text);
  return facts;
}

void T_PageWriter::Judge(T_TagName& name) const {
  const char* text = name.none ? nullptr : name.text;
  if (!name.facts.known) name.facts = FactsOf(text);
  // The tag table's block tags (those of WML pages among them) are lines of their own too, but
  // for the ones a browser places in the line like a word.
  // A name that begins a line of its own breaks whatever the table says: the table is asked
  // only about the others.
  const bool ownLine = name.facts.startsOwnLine;
  const bool block = !ownLine && IsBlockTag(text);
  name.ownLine = ownLine || (block && !name.facts.standsInLine);
  name.breaks = block || name.ownLine;
  name.verbatim = name.facts.verbatim;
  name.transparent = name.facts.transparent;
  name.judged = true;
}

T_PageWriter::T_TagName& T_PageWriter::FindName(T_HtmlLevel* level, int32_t index, bool judge) {
  if (level == nullptr || index < 1) {
    if (!noName_.judged) {
      noName_.text = "";
      noName_.none = true;
      Judge(noName_);
    }
    return noName_;
  }
  // A slot the vector does not have (a damaged page may name any) is not kept: the names are
  // kept by slot, up to the vector's size.
  if (index > level->Names().SlotCount()) {
    KeepNameText(strayName_, level->Names().View(index, ""), judge);
    strayName_.judged = false;
    if (judge) Judge(strayName_);
    return strayName_;
  }
  T_LevelNames* known = nullptr;
  for (size_t i = 0; known == nullptr && i < levelCount_; ++i) {
    if (levels_[i].level == level) known = &levels_[i];
  }
  for (size_t i = 0; known == nullptr && i < moreLevels_.size(); ++i) {
    if (moreLevels_[i].level == level) known = &moreLevels_[i];
  }
  if (known == nullptr) {
    if (levelCount_ < kLevelsInObject) {
      known = &levels_[levelCount_++];
    } else {
      moreLevels_.push_back(T_LevelNames{});
      known = &moreLevels_.back();
    }
    known->level = level;
  }
  const size_t slot = static_cast<size_t>(index);
  // Room for every slot at once: the names come in any order. The slots read so far move along
  // when the level has grown since (which a level being written does not).
  if (slot >= known->count) {
    const size_t count = static_cast<size_t>(level->Names().SlotCount()) + 1;
    T_TagName* slots = TakeSlots(count);
    if (known->count != 0) std::memcpy(slots, known->slots, known->count * sizeof(T_TagName));
    known->slots = slots;
    known->count = count;
  }
  lastLevel_ = level;
  lastSlots_ = known->slots;
  lastSlotCount_ = known->count;
  return ReadSlot(level, index, known->slots[slot], judge);
}

T_PageWriter::T_TagName& T_PageWriter::ReadSlot(T_HtmlLevel* level, int32_t index, T_TagName& name, bool judge) {
  if (!name.read) {
    KeepNameText(name, level->Names().View(index, ""), judge);
    name.read = true;
  }
  if (judge && !name.judged) Judge(name);
  return name;
}

T_PageWriter::T_TagName* T_PageWriter::TakeSlots(size_t n) {
  if (n <= kSlotsInObject - slotRoomUsed_) {
    T_TagName* slots = slotRoom_ + slotRoomUsed_;
    slotRoomUsed_ += n;
    std::memset(static_cast<void*>(slots), 0, n * sizeof(T_TagName));
    return slots;
  }
  slotBlocks_.push_back(std::make_unique<T_TagName[]>(n));
  return slotBlocks_.back().get();
}

inline void T_PageWriter::KeepNameText(T_TagName& name, std::string_view text, bool tag) {
  // A slot is kept once per writer, a stray slot (of a damaged page) each time it is asked for.
  // Only a tag's name is worth finding among the shared ones: it is judged and written with its
  // markup, both of which a shared name brings along; an attribute's name is only copied.
  name.markup = nullptr;
  name.facts = T_NameFacts{};
  name.length = static_cast<uint32_t>(text.size());
  if (text.empty()) {
    name.text = "";
    return;
  }
  if (T_SharedName* shared = tag ? shared_->Find(text) : nullptr) {
    name.text = shared->text;
    name.markup = shared->text + text.size() + 1;
    name.facts = shared->facts;
    // A tag's name is judged as soon as it is read; the judgement of an earlier writer with the
    // same fixed table is taken as it is.
    if (fixedTable_ != nullptr && shared->judgedBy == fixedTable_) {
      name.ownLine = shared->ownLine;
      name.breaks = shared->breaks;
      name.verbatim = name.facts.verbatim;
      name.transparent = name.facts.transparent;
      name.judged = true;
    } else {
      Judge(name);
      shared->judgedBy = fixedTable_;
      shared->ownLine = name.ownLine;
      shared->breaks = name.breaks;
    }
    return;
  }
  char* out = TakeNameRoom(text.size() + 1);
  Str_CopyShort(out, text.data(), text.size());
  out[text.size()] = '\0';
  name.text = out;
}

void T_PageWriter::MakeMarkup(T_TagName& name) {
  const size_t length = name.length;
  char* out = TakeNameRoom(2 * length + 5);
  name.markup = out;
  const char* text = name.text;
  *out++ = '<';
  std::memcpy(out, text, length);
  out += length;
  std::memcpy(out, "></", 3);
  out += 3;
  std::memcpy(out, text, length);
  out[length] = '>';
}

inline void T_PageWriter::WriteTag(const T_MarkupRef& record, T_TagForm form) {
  T_TagName& tag = NameOf(record.level, record.name, true);
  const bool breakBefore = form == T_TagForm::Start;
  const bool ownLine = tag.ownLine;
  const bool breaks = tag.breaks;
  const bool verbatim = tag.verbatim;
  const bool transparent = tag.transparent;
  Encode(false);
  if (verbatim && !breakBefore && verbatimDepth_ > 0) --verbatimDepth_;
  if (breaks && breakBefore) LineBreak();
  Begin(ownLine);
  // "<name></name>": the opening, the start tag and the end tag are parts of it (taken without
  // substr's bounds checks: the markup is 2 * length + 5 characters long).
  const char* const markup = NameMarkup(tag).data();
  const size_t length = tag.length;
  // An end tag is written without attributes, whatever its record holds.
  if (form != T_TagForm::End && record.attributes != 0) {
    Put(std::string_view(markup, length + 1));
    WriteListOf(record.level, record.attributes);
    Encode(false);
    Put(form == T_TagForm::Empty ? "/>" : ">");
  } else if (form == T_TagForm::Start) {
    Put(std::string_view(markup, length + 2));
  } else if (form == T_TagForm::End) {
    Put(std::string_view(markup + length + 2, length + 3));
  } else {
    PutJoined(std::string_view(markup, length + 1), "/>");
  }
  // An empty tag ("<pre/>") opens nothing.
  if (verbatim && form == T_TagForm::Start) ++verbatimDepth_;
  if (ownLine) {
    lineStart_ = true;
  } else {
    Shown(!transparent);
  }
  if (breaks && !breakBefore) LineBreak();
}

void T_PageWriter::WriteServerBlock(T_HtmlLevel* level, int32_t type, int32_t name, int32_t attributes,
                                    std::string_view open, std::string_view close) {
  Encode(false);
  Begin(false);
  Put(open);
  // The code keeps the blank the page had between the opening (or the name) and the code, and
  // its case: "<?php echo", "<%String s", "<% If x" come back as they were.
  Put(NameText(NameOf(level, name, false)));
  if (CodeNeedsBlank(level, name, attributes)) Put(" ");
  WriteListOf(level, attributes);
  Encode(false);
  if ((type & RowCodeCut) != 0) {
    // The page ended inside the code; a closing delimiter added here would be printed by the
    // server after the code and grow by a line on every reading and writing.
    Shown(true);
    noBreakHere_ = true;
    return;
  }
  Put(close);
  // What the code prints is not known: it counts as shown.
  Shown(true);
  if ((type & RowCodeLineEnd) != 0) {
    // The line end the page had right behind the block ends the line here too.
    Put("\n");
  } else if ((type & RowCodeEndAsRead) != 0) {
    // A line feed written right behind "?>" would vanish from what PHP prints, where a blank of
    // the page would have been printed; and one the page did not have is no line feed of its own.
    noBreakHere_ = true;
  } else {
    LineBreak();
  }
}

// Code stored before server blocks kept their blank lost it with its name: a named block whose
// code begins at once ("<?php" and "echo") had been separated by white space, since a name ends
// there. Code of a block without a name is written as stored.
bool T_PageWriter::CodeNeedsBlank(T_HtmlLevel* level, int32_t name, int32_t attributes) {
  if (name == 0) return false;
  int32_t firstElement = 0;
  // The list's row mostly keeps its first cell inline: read as WriteListOf reads it, else with
  // the cursor.
  int32_t cells[kListOnStack];
  int32_t kept = -1;
  const int32_t length =
      level != nullptr && attributes > 0
          ? level->AttributeLists().Lists().ReadInlineRow(attributes - 1, cells, kListOnStack, kept)
          : -1;
  if (length > 0 && kept >= 1) {
    firstElement = cells[0];
  } else {
    T_AttributeListCursor cursor(level, attributes, 0, -1);
    if (!cursor.HasMore()) return false;
    firstElement = cursor.Current();
  }
  const T_AttributeRef first(level, firstElement);
  const int32_t type = first.AttributeType();
  // Named attributes ask for a blank of their own.
  if (type != AttrRawText && type != AttrEncodedText) return false;
  const std::string_view code = TextOf(level, first.value);
  return !code.empty() && code[0] != ' ' && code[0] != '\t' && code[0] != '\n';
}

void T_PageWriter::WriteEnclosedText(T_HtmlLevel* level, int32_t text, std::string_view open, std::string_view close) {
  Encode(false);
  LineBreak();
  Begin(false);
  Put(open);
  Put(TextOf(level, text));
  Put(close);
  LineBreak();
}

inline void T_PageWriter::WriteText(const T_MarkupRef& record) {
  const std::string_view text = TextOf(record.level, record.text);
  Begin(false, text == " ");
  if (text.empty()) return;
  const char* start = text.data();
  size_t length = text.size();
  // A line feed written in front of the text stands for its first blank.
  if (skipBlank_ && *start == ' ') {
    ++start;
    --length;
  }
  bool blanksOnly = true;
  for (size_t i = 0; i < length && blanksOnly; ++i) blanksOnly = start[i] == ' ';
  // On a whole page a last blank waits for the next character: a line break asked for before it
  // takes its place.
  const bool holdBlank = wholePage_ && verbatimDepth_ == 0 && length > 0 && start[length - 1] == ' ';
  if (holdBlank) --length;
  if (length > 0) {
    PutEncoded(start, length);
    wroteAny_ = true;
    noBreakHere_ = start[length - 1] == '\n';
  }
  if (holdBlank) {
    output_->RequestSpaceInLine();
    noBreakHere_ = false;
  }
  Shown(!blanksOnly);
}

// An encoded attribute value. Its double quotes are written as references here, whatever the
// output does with the quotes of text (the output of Lasso pages keeps them as they are), since
// the value stands between double quotes and one of its own would end it. In a server page the
// openings the page's reader takes for code get a reference for their first character.
void T_PageWriter::WriteEncodedValue(std::string_view text) {
  if (text.data() == nullptr) return;
  const char* start = text.data();
  const char* const end = start + text.size();
  auto reference = [&](const char* at, const char* written) {
    PutEncoded(start, static_cast<size_t>(at - start));
    Encode(false);
    output_->Write(written, kWholeText);
    start = at + 1;
  };
  if (!serverPage_) {
    // A value here mostly holds a character the encoding replaces (one that holds none was
    // mostly written whole with its attribute already). Only double quotes need a reference of
    // their own: the runs between them go out at once, each copied as far as nothing in it is
    // replaced.
    const char* p = start;
    while ((p = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)))) != nullptr) {
      reference(p, "&quot;");
      ++p;
    }
  } else {
    // An opening of code is found by its '{': the '$' or '#' in front of it gets the reference.
    // That character is never one written as a reference already, so it still lies ahead.
    const char* const first = text.data();
    for (const char* p = NextServerMark(first, end, lasso_); p != end; p = NextServerMark(p + 1, end, lasso_)) {
      if (*p == '"') {
        reference(p, "&quot;");
      } else if (*p == '[') {
        reference(p, "&#91;");
      } else if (p != first && (p[-1] == '$' || p[-1] == '#')) {
        reference(p - 1, p[-1] == '$' ? "&#36;" : "&#35;");
      }
    }
  }
  PutEncoded(start, static_cast<size_t>(end - start));
}

T_PageWriter& T_PageWriter::WriteRange(T_SymIterator range) {
  if (range.matrix == nullptr || range.row >= range.RowCount()) return *this;
  // The first row's length is read before its first cell, so that the iterator keeps the row's
  // cells from that one reading (the cell alone would read the row once more).
  range.RowLength();
  do {
    // A row whose cells the iterator does not keep (a long one, or one in a block) is read whole
    // at once, rather than once per cell; when that fails, each cell is read on its own.
    const bool kept = range.keptMatrix == range.matrix && range.keptRow == range.row && range.keptCells >= 0;
    const int32_t* cells = range.column == 0 && range.rowLength > 0 && !kept
                               ? ReadRowCells(range.matrix, range.row, range.rowLength)
                               : nullptr;
    if (cells != nullptr) {
      T_HtmlLevel* level = range.matrix->Level();
      for (int32_t column = 0; column < range.rowLength; ++column) EmitRow(T_MarkupRef(level, cells[column]));
      range.column = range.rowLength - 1;
      continue;
    }
    EmitRow(range.Record());
  } while (range.Next());
  return *this;
}

const int32_t* T_PageWriter::ReadRowCells(T_SymMatrix* matrix, int32_t row, int32_t length) {
  int32_t* cells = rowRoom_;
  const size_t n = static_cast<size_t>(length);
  if (n > kRowRoom) {
    // The cells are read over whatever the room held: it is taken without zeroing, and without
    // copying the cells of a shorter row read before.
    if (n > rowCellsRoom_) {
      const size_t room = std::max(n, 2 * rowCellsRoom_);
      int32_t* taken = new (std::nothrow) int32_t[room];
      if (taken == nullptr) return nullptr;
      rowCells_.reset(taken);
      rowCellsRoom_ = room;
    }
    cells = rowCells_.get();
  }
  return matrix->GetCells(row, 0, cells, length) ? cells : nullptr;
}

inline void T_PageWriter::EmitRecord(const T_MarkupRef& record) {
  switch (record.RowType()) {
    case RowStartTag:
      WriteTag(record, T_TagForm::Start);
      break;
    case RowEndTag:
      WriteTag(record, T_TagForm::End);
      break;
    case RowEmptyTag:
      WriteTag(record, T_TagForm::Empty);
      break;
    case RowText:
      WriteText(record);
      break;
    case RowComment:
      // The body keeps its own blanks: "<!--#include ... -->" and "<!--[if IE]>" must come back
      // exactly as they were read.
      WriteEnclosedText(record.level, record.text, "<!--", "-->");
      break;
    case RowBangBlock:
      WriteEnclosedText(record.level, record.text, "<!", ">");
      break;
    case RowTripleBangBlock:
      WriteEnclosedText(record.level, record.text, "<!!!", ">");
      break;
    case RowQuestionBlock:
    case RowQuestionBlockAlt:
      WriteServerBlock(record.level, record.type, record.name, record.attributes, "<?", "?>");
      break;
    case RowArguments:
    case RowArgumentsAlt:
      // The content of a script, a style or a raw-text element stands between its tags as the
      // page had it: nothing is added to it.
      if (record.attributes != 0) {
        Begin(false);
        WriteListOf(record.level, record.attributes);
      }
      break;
    case RowPercentBlock:
      WriteServerBlock(record.level, record.type, record.name, record.attributes, "<%", "%>");
      break;
    case RowBracketBlock:
      LineBreak();
      Begin(false);
      Encode(false);
      Put("[");
      if (record.text != 0) Put(TextOf(record.level, record.text));
      else WriteListOf(record.level, record.attributes);
      Encode(false);
      Put("]");
      Shown(true);
      LineBreak();
      break;
    default:
      // Not a row type: skipped, and the walk goes on.
      break;
  }
}

T_PageWriter& T_PageWriter::EmitRow(const T_MarkupRef& record) {
  if (!output_ || record.index == 0 || record.level == nullptr) return *this;
  EmitRecord(record);
  return *this;
}

inline void T_PageWriter::EmitCell(T_HtmlLevel* level, int32_t cell) {
  // A record is mostly read straight from the held copy of its table, as its reference reads it
  // first: a reference made of those fields alone stays in registers. Any other record is read
  // through its reference, out of line.
  const int32_t* held = cell > 0 ? level->Markups().HeldFields(cell, T_MarkupRecord::FIELDS) : nullptr;
  if (held == nullptr) {
    EmitRow(T_MarkupRef(level, cell));
    return;
  }
  T_MarkupRef record;
  record.level = level;
  record.type = held[0];
  record.name = held[1];
  record.text = held[2];
  record.attributes = held[3];
  record.id = held[4];
  record.index = cell;
  EmitRecord(record);
}

T_PageWriter& T_PageWriter::WriteRows(T_SymMatrix* matrix, int32_t first, int32_t end) {
  if (matrix == nullptr) return *this;
  // A page is mostly rows of one inline cell, which a walk that holds the matrix's rows reads a
  // run at a time; the checks that hold for every row are made once. Any other row (or rows not
  // held) goes through WriteRow.
  T_HtmlLevel* const level = matrix->Level();
  const bool writes = output_ && level != nullptr;
  int32_t cells[kRowRun];
  for (int32_t row = first; row < end;) {
    const int32_t wanted = std::min(end - row, kRowRun);
    const int32_t n = matrix->ReadSingleCellRows(row, wanted, cells);
    if (writes) {
      for (int32_t i = 0; i < n; ++i) {
        EmitCell(level, cells[i]);
      }
    }
    row += n;
    // A run that ends before the rows asked for ends at a row of another shape (or one not held):
    // that row goes to WriteRow at once, rather than after a second run that would find none.
    if (n < wanted) {
      WriteRow(matrix, row);
      ++row;
    }
  }
  return *this;
}

T_PageWriter& T_PageWriter::WriteRow(T_SymMatrix* matrix, int32_t row) {
  if (matrix == nullptr) return *this;
  // A page's rows are short: read whole with their length, whether inline or in a block, into
  // the writer's room for a row.
  int32_t kept = -1;
  const int32_t length = matrix->ReadWholeRow(row, rowRoom_, static_cast<int32_t>(kRowRoom), kept);
  // An empty row, or one whose length cannot be read, has no cell to read.
  if (length <= 0) return *this;
  T_HtmlLevel* level = matrix->Level();
  // A longer row, or one whose block could not be read at once, is read as before: a row that
  // cannot be read whole is read cell by cell below.
  const int32_t* read = kept == length ? rowRoom_ : ReadRowCells(matrix, row, length);
  if (read == nullptr) {
    for (int32_t column = 0; column < length; ++column) {
      int32_t cell = 0;
      if (!matrix->GetCells(row, column, &cell, 1)) cell = 0;
      EmitRow(T_MarkupRef(level, cell));
    }
    return *this;
  }
  // Writing a page calls this once a row, and a row is mostly one record: EmitRow's checks that
  // hold for the whole row are made once, and each record is written here in line.
  if (!output_ || level == nullptr) return *this;
  for (int32_t column = 0; column < length; ++column) {
    EmitCell(level, read[column]);
  }
  return *this;
}


T_PageWriter& T_PageWriter::WriteAttributes(T_AttributeListCursor cursor) {
  if (cursor.list == 0) return *this;
  // The elements to write in one reading of the list; when that fails, each is read on its own.
  int32_t count = cursor.length - cursor.position;
  if (cursor.remaining >= 0 && cursor.remaining < count) count = cursor.remaining;
  // A tag's list is short: it is read onto the stack, a longer one into memory taken for it.
  int32_t onStack[kListOnStack];
  std::vector<int32_t> onHeap;
  int32_t* elements = onStack;
  size_t read = 0;
  if (cursor.level != nullptr && cursor.position >= 0 && count > 0) {
    if (count > kListOnStack) {
      onHeap.resize(static_cast<size_t>(count));
      elements = onHeap.data();
    }
    if (cursor.level->AttributeLists().GetValues(cursor.list, cursor.position, elements, count)) {
      read = static_cast<size_t>(count);
    }
  }
  for (size_t next = 0; cursor.HasMore(); ++next) {
    // A cell that cannot be read, or a record that cannot be read, gives index 0: nothing.
    const int32_t element = next < read ? elements[next] : cursor.Current();
    WriteAttribute(T_AttributeRef(cursor.level, element));
    cursor.Advance();
  }
  return *this;
}

void T_PageWriter::Close() {
  if (output_) output_->Close();
}

PString RenderToString(T_SymIterator iterator) {
  // The target outlives the writer, whose output hands its last characters over on release.
  PString target;
  Owned<parser_html_ns::T_ByteSink> sink = parser_html_ns::OpenStringOutput(&target);
  if (!sink) return PString();
  Owned<T_PageOutput> output = parser_html_ns::T_EntityEncoder::Create(std::move(sink));
  if (!output) return PString();
  T_PageOutput* filter = output.get();
  T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
  writer.WriteRange(iterator);
  // Requests still pending at the end are dropped: a rendered range never ends with a break.
  filter->Flush();
  return PString(target.text());
}

PString RenderToString(T_SymMatrix* matrix) {
  T_SymIterator iterator;
  iterator.matrix = matrix;
  return RenderToString(iterator);
}

}  // namespace parser_sym_ns
