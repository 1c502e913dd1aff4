// extraction.cpp — the text-part extraction rules: logic rows, row texts, attribute texts and the
// strings of marked sections.
//
// The walk reads every row of a level's matrix once and runs three rules on it: the row's own
// text, the translatable attributes of its tags, and the double-quoted strings inside marked
// sections of its server blocks and content cells. A marked section is cut into separate raw
// arguments so that every string of it can be addressed by its argument position like an
// attribute value. Records go into the level's text-part table in page order.
#include "extraction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/charclass.h"
#include "base/str.h"
#include "front_end.h"
#include "markup_ref.h"
#include "page_builder.h"
#include "page_records.h"
#include "sym_cursor.h"
#include "tag_kinds.h"
#include "thread_park.h"

namespace multilevel_sym_ns {

using parser_sym_ns::T_AttributeListCursor;
using parser_sym_ns::T_AttributeRef;
using parser_sym_ns::T_HtmlLevel;
using parser_sym_ns::T_MarkupRef;
using parser_sym_ns::T_SymMatrix;

namespace {

// The records keep the argument position in 8 bits: a text at a later position cannot be named.
constexpr int32_t kMaxArgumentPosition = 255;

// Cells of a row read and held at once: a row longer than this is read in pieces, so that a
// page whose tags stand on one line holds no copy of the whole line.
constexpr int32_t kRowWindow = 1024;

// Tag states carried from row to row.
constexpr int32_t kStateNone = -1;

// What the cut notes of a cell it keeps (T_LogicRows::notes).
constexpr uint16_t kCellReadable = 0x0001;       // its record was read
constexpr uint16_t kCellText = 0x0002;           // a text record
constexpr uint16_t kCellWords = 0x0004;          // ... whose text has words, as the parse noted
constexpr uint16_t kCellNoWords = 0x0008;        // ... whose text has none; neither bit: not noted
constexpr uint16_t kCellAttributes = 0x0010;     // a start or empty tag whose attributes rule 2 reads
constexpr uint16_t kCellWapAttributes = 0x0020;  // ... on WML pages only
constexpr uint16_t kCellServer = 0x0040;         // a server block or content cell
constexpr int kCellTagShift = 7;                 // bits 7-8: the row type of a tag (1 to 3), 0 else
constexpr uint16_t kCellTagMask = 0x0180;
constexpr int kCellFactsShift = 9;               // bits 9-15: the facts of a tag's name (below)

// What the cut learns of a tag name, asked once per name.
constexpr uint8_t kFactsMet = 0x40;       // asked
constexpr uint8_t kFactsKnown = 0x20;     // the tag table has the name
constexpr uint8_t kFactsInline = 0x10;    // ... and marks it inline
constexpr uint8_t kFactsKindMask = 0x0F;  // Html_TagKind of the name, plus one (0 when not asked for)

// The facts of a tag name; its kind only when withKind is set (the kind bits are 0 otherwise).
uint8_t TagFactsOf(const parser_html_ns::T_TagTable* table, const char* name, bool withKind) {
  uint8_t facts = kFactsMet;
  if (withKind) facts |= static_cast<uint8_t>(parser_sym_ns::Html_TagKind(name) + 1);
  if (table != nullptr) {
    const Owned<parser_html_ns::T_TagInfo> info = table->Find(name);
    if (info) facts |= info->IsInline() ? kFactsKnown | kFactsInline : kFactsKnown;
  }
  return facts;
}

constexpr int32_t KindOfFacts(uint8_t facts) { return static_cast<int32_t>(facts & kFactsKindMask) - 1; }

}  // namespace

uint8_t T_TagFactsCache::Facts(const parser_html_ns::T_TagTable* table, const char* name) {
  if (name == nullptr) return TagFactsOf(table, name, true);
  // The name is copied into a zero-padded key of the slot's size, so that the slot's name compares
  // in one fixed-size compare (no call), and the key is hashed as its two words at once.
  char key[kLongest + 1] = {};
  size_t length = 0;
  for (; length <= kLongest && name[length] != 0; ++length) key[length] = name[length];
  if (length > kLongest) return TagFactsOf(table, name, true);
  uint64_t low = 0;
  uint64_t high = 0;
  std::memcpy(&low, key, sizeof low);
  std::memcpy(&high, key + sizeof low, sizeof high);
  const unsigned __int128 product =
      static_cast<unsigned __int128>(low ^ 0x9E3779B97F4A7C15ull) * (high ^ 0xD6E8FEB86659FD93ull);
  const uint64_t mixed = static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
  // Two ways a set: a name met anew takes the first, and the name there moves to the second.
  T_Slot* const set = &slots_[(mixed & (kSlots / 2 - 1)) * 2];
  for (int way = 0; way < 2; ++way) {
    const T_Slot& slot = set[way];
    if (slot.facts != 0 && slot.table == table && slot.length == length &&
        std::memcmp(slot.name, key, sizeof key) == 0) {
      return slot.facts;
    }
  }
  return Remember(table, name, key, length, set);
}

uint8_t T_TagFactsCache::Remember(const parser_html_ns::T_TagTable* table, const char* name, const char* key,
                                  size_t length, T_Slot* set) {
  const uint8_t facts = TagFactsOf(table, name, true);
  set[1] = set[0];
  T_Slot& slot = set[0];
  slot.table = table;
  slot.length = static_cast<uint8_t>(length);
  slot.facts = facts;
  std::memcpy(slot.name, key, sizeof slot.name);
  return facts;
}

// Out of line: a caller keeps the address it got, where the thread-local's address inlined would
// be looked up again at every use.
[[gnu::noinline]] T_TagFactsCache& T_TagFactsCache::OfThread() {
  thread_local T_TagFactsCache cache;
  return cache;
}

namespace {

// The note of a start or empty tag of that kind: whether rule 2 reads its attributes.
constexpr uint16_t AttributeNote(int32_t tagKind) {
  switch (tagKind) {
    case parser_sym_ns::TAG_KIND_A:
    case parser_sym_ns::TAG_KIND_TABLE:
    case parser_sym_ns::TAG_KIND_SELECT:
    case parser_sym_ns::TAG_KIND_IMG:
    case parser_sym_ns::TAG_KIND_INPUT:
      return kCellAttributes;
    case parser_sym_ns::TAG_KIND_CARD:
    case parser_sym_ns::TAG_KIND_DO:
      return kCellWapAttributes;
    default:
      return 0;
  }
}

// The note bits of a tag by its row type (1 to 3) and its name's facts, as the cut looks them up
// per tag (index: type << 7 | facts): the bit of a cell that could be read, the row type, the
// facts and, for a start or empty tag, whether rule 2 reads its attributes (AttributeNote of the
// facts' kind); above the note, whether the tag breaks the run of text (a tag the table knows
// and does not mark inline).
constexpr int kTagNoteTypeShift = 7;
static_assert((kFactsMet | kFactsKnown | kFactsInline | kFactsKindMask) < (1 << kTagNoteTypeShift),
              "the facts fit below the row type");
constexpr uint32_t kTagBreaks = uint32_t{1} << 16;
constexpr std::array<uint32_t, 4 << kTagNoteTypeShift> kTagNoteOf = [] {
  std::array<uint32_t, 4 << kTagNoteTypeShift> notes{};
  for (size_t at = 0; at < notes.size(); ++at) {
    const int32_t type = static_cast<int32_t>(at >> kTagNoteTypeShift);
    const uint8_t facts = static_cast<uint8_t>(at & ((1u << kTagNoteTypeShift) - 1));
    uint16_t note = static_cast<uint16_t>(kCellReadable | (type << kCellTagShift) | (facts << kCellFactsShift));
    if (type != parser_sym_ns::RowEndTag) note |= AttributeNote(KindOfFacts(facts & kFactsKindMask));
    notes[at] = note | ((facts & (kFactsKnown | kFactsInline)) == kFactsKnown ? kTagBreaks : 0);
  }
  return notes;
}();

// Whether text, read as a C string (up to a zero byte it may hold), is word in any case; word
// holds no zero byte. Compared in place, without a copy of the text.
bool IsWordNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const unsigned char a = static_cast<unsigned char>(text[i]);
    const unsigned char b = static_cast<unsigned char>(word[i]);
    if (Latin1_FoldUpper[a] != Latin1_FoldUpper[b]) return false;
  }
  return text.size() == word.size() || text[word.size()] == '\0';
}

// Whether the text under the index holds more than separators; the parse's note answers for the
// texts it made, the level for the others.
bool HasTextAt(T_HtmlLevel* level, int32_t index, const parser_sym_ns::T_ParsedNames* names) {
  const int32_t noted = names != nullptr ? names->TextHasWords(index) : -1;
  if (noted >= 0) return noted != 0;
  return Html_HasText(level->Texts().View(index, ""));
}

// The markup record of a cell; false when the cell is empty or its record cannot be read.
bool ReadCell(T_HtmlLevel* level, int32_t cell, T_MarkupRef& record) {
  return cell != 0 && record.Load(level, cell);
}

bool IsServerOrContentCell(int32_t rowType) {
  return rowType == parser_sym_ns::RowQuestionBlock || rowType == parser_sym_ns::RowArguments ||
         rowType == parser_sym_ns::RowArgumentsAlt || rowType == parser_sym_ns::RowPercentBlock;
}

// The new argument list into which a marked text is split, one raw argument per piece. The pieces
// are gathered first and stored in one go (`Make`): their texts in piece order, their records in
// one run, the list made whole.
class T_SplitList {
 public:
  /// A list for the pieces of a text of that many bytes.
  T_SplitList(T_HtmlLevel* level, size_t bytes) : level_(level) {
    pieces_.reserve(bytes + kPiecesAhead);
    ends_.reserve(kEndsAhead);
  }
  ~T_SplitList() {
    if (list_ != 0) level_->AttributeLists().Release(list_);
  }
  T_SplitList(const T_SplitList&) = delete;
  T_SplitList& operator=(const T_SplitList&) = delete;

  /// The position the next piece gets.
  int32_t NextPosition() const { return static_cast<int32_t>(ends_.size()); }
  /// Appends a raw piece, stored by Make.
  void Append(std::string_view piece) {
    pieces_.append(piece);
    pieces_.push_back('\0');
    ends_.push_back(pieces_.size());
  }
  /// Stores every piece's text, a record for each and the list of them. False, with nothing of
  /// it kept, when any of them cannot be stored; what was stored goes back also when an
  /// allocation throws on the way.
  bool Make() {
    const size_t n = ends_.size();
    constexpr size_t kFields = parser_sym_ns::T_AttributeRecord::FIELDS;
    // Room for everything first, so that the texts added below are never left without an owner:
    // the texts' indices, the records' indices and the records' fields, in one block.
    std::vector<int32_t> room(n * (2 + kFields), 0);
    int32_t* const values = room.data();
    int32_t* const records = values + n;
    int32_t* const fields = records + n;
    T_Stored stored(level_, values, records);
    size_t begin = 0;
    for (size_t i = 0; i < n; ++i) {
      values[i] = level_->Texts().Add(pieces_.c_str() + begin);
      if (values[i] == 0) return false;
      stored.texts = i + 1;
      parser_sym_ns::AttributeRecord_ToFields(
          parser_sym_ns::T_AttributeRecord{parser_sym_ns::AttrRawText, 0, values[i]}, fields + i * kFields);
      begin = ends_[i];
    }
    const int32_t count = static_cast<int32_t>(n);
    if (n > 0) stored.made = static_cast<size_t>(std::max(level_->Attributes().NewRun(fields, count, records), 0));
    if (stored.made != n) return false;
    list_ = level_->AttributeLists().New(records, count);
    if (list_ == 0) return false;
    stored.texts = 0;
    stored.made = 0;
    return true;
  }
  /// Hands the list over to the caller: it is no longer released here.
  int32_t Take() { return std::exchange(list_, 0); }

 private:
  // What Make stored so far; given back when it goes, unless the list was made. A record given back
  // gives back its text; the texts of records not made go back on their own.
  struct T_Stored {
    T_HtmlLevel* level;
    const int32_t* values;
    const int32_t* records;
    size_t texts = 0;  // values[0 .. texts) added
    size_t made = 0;   // records[0 .. made) made
    T_Stored(T_HtmlLevel* owner, const int32_t* texts, const int32_t* indices)
        : level(owner), values(texts), records(indices) {}
    T_Stored(const T_Stored&) = delete;
    T_Stored& operator=(const T_Stored&) = delete;
    ~T_Stored() {
      for (size_t i = 0; i < made; ++i) level->Attributes().Release(records[i]);
      for (size_t i = made; i < texts; ++i) level->Texts().Remove(values[i]);
    }
  };

  // Room for the zeros of the usual number of pieces beside the text's bytes.
  static constexpr size_t kPiecesAhead = 64;
  // Room for the ends of a usual split (a marked section of a few strings), taken at once.
  static constexpr size_t kEndsAhead = 16;

  T_HtmlLevel* level_;
  int32_t list_ = 0;
  std::string pieces_;       // the pieces, each followed by its zero
  std::vector<size_t> ends_;  // where each piece's zero ends in pieces_
};

// A string found in a marked section: its position in the new list and whether it gets a record.
struct T_ScriptString {
  int32_t position;
};
// Room for the strings of a usual marked section, taken at once.
constexpr size_t kStringsAhead = 8;

// The first position from `from` on (below n) that holds a double quote or a backslash, the only
// bytes the scan of a marked section stops at; n or more when there is none. Sixteen bytes a step
// where SSE2 is there: a section is mostly server code between its few strings.
size_t NextQuoteOrEscape(const char* text, size_t from, size_t n) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i escape = _mm_set1_epi8('\\');
  for (; from + 16 <= n; from += 16) {
    __m128i bytes;
    std::memcpy(&bytes, text + from, sizeof bytes);
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, escape)));
    if (found != 0) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  while (from < n && text[from] != '"' && text[from] != '\\') ++from;
  return from;
}

// Scans one marked section for double-quoted strings, appending the pieces to the list and noting
// the positions of the strings that carry text. A backslash takes the byte after it along; two
// quotes in a row open no string; a quote at the very end opens none either.
void ScanSection(std::string_view section, T_SplitList& list, std::vector<T_ScriptString>& strings) {
  const char* const chars = section.data();
  const size_t n = section.size();
  size_t current = 0;  // start of the piece not yet appended
  size_t search = 0;   // where the next opening quote is looked for
  for (;;) {
    size_t open = std::string_view::npos;
    for (size_t i = search; (i = NextQuoteOrEscape(chars, i, n)) < n;) {
      if (chars[i] == '\\') {
        i += 2;
        continue;
      }
      if (i + 1 < n && chars[i + 1] == '"') {
        i += 2;
        continue;
      }
      if (i + 1 < n) open = i;
      break;
    }
    if (open == std::string_view::npos) {
      if (current < n) list.Append(section.substr(current));
      return;
    }
    // The first character of the string is never taken for its end.
    size_t close = std::string_view::npos;
    for (size_t j = open + 2; (j = NextQuoteOrEscape(chars, j, n)) < n;) {
      if (chars[j] == '\\') {
        j += 2;
        continue;
      }
      close = j;
      break;
    }
    if (close == std::string_view::npos) {
      list.Append(section.substr(current));
      return;
    }
    list.Append(section.substr(current, open + 1 - current));
    const std::string_view content = section.substr(open + 1, close - open - 1);
    const int32_t position = list.NextPosition();
    list.Append(content);
    if (Html_HasText(content)) strings.push_back(T_ScriptString{position});
    current = close;
    search = close + 1;
  }
}

// Where a marker first stands in text from `from` on: the first echo marker there is, else the
// first vexa marker (of the begin markers, or of the end markers); npos when neither does. Every
// marker begins with "+++", so the text is looked through once, '+' by '+', and only a "+++" is
// compared with the two markers (two finds, one after the other, met every '+' twice).
struct T_Marker {
  size_t at;
  size_t length;
};
template <bool kBegin>
T_Marker FindMarker(std::string_view text, size_t from) {
  constexpr std::string_view kEcho = kBegin ? MARK_BEGIN_ECHO : MARK_END_ECHO;
  constexpr std::string_view kVexa = kBegin ? MARK_BEGIN_VEXA : MARK_END_VEXA;
  static_assert(kEcho.starts_with("+++") && kVexa.starts_with("+++"), "every marker begins with three '+'");
  size_t firstVexa = std::string_view::npos;
  const char* const chars = text.data();
  const size_t n = text.size();
  while (from + 3 <= n) {
    const void* plus = std::memchr(chars + from, '+', n - from);
    if (plus == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(plus) - chars);
    if (at + 3 > n) break;
    if (chars[at + 1] != '+') {
      // No marker begins at the byte after either.
      from = at + 2;
      continue;
    }
    if (chars[at + 2] == '+') {
      const std::string_view rest = text.substr(at);
      if (rest.starts_with(kEcho)) return T_Marker{at, kEcho.size()};
      if (firstVexa == std::string_view::npos && rest.starts_with(kVexa)) firstVexa = at;
    }
    from = at + 1;
  }
  return T_Marker{firstVexa, kVexa.size()};
}

// Where the first marked section of the text opens (FindMarker of the begin markers). Most server
// code holds no '+' at all: that is answered by one look for it.
T_Marker FindMarkBegin(std::string_view text) {
  const void* plus = text.empty() ? nullptr : std::memchr(text.data(), '+', text.size());
  if (plus == nullptr) return T_Marker{std::string_view::npos, 0};
  return FindMarker<true>(text, static_cast<size_t>(static_cast<const char*>(plus) - text.data()));
}

// Splits a text at its marked sections into the list, the first of which opens at begin
// (FindMarkBegin of the text). A section opens at the first echo marker of what is left, else at
// its first vexa marker, and closes at the first echo end marker after that, else at the first
// vexa end marker, else at the end of the text.
void SplitMarked(std::string_view text, T_Marker begin, T_SplitList& list, std::vector<T_ScriptString>& strings) {
  std::string_view rest = text;
  for (;;) {
    if (begin.at == std::string_view::npos) {
      list.Append(rest);
      return;
    }
    const size_t sectionStart = begin.at + begin.length;
    size_t end = FindMarker<false>(rest, sectionStart).at;
    if (end == std::string_view::npos) end = rest.size();
    list.Append(rest.substr(0, sectionStart));
    ScanSection(rest.substr(sectionStart, end - sectionStart), list, strings);
    rest = rest.substr(end);
    if (rest.empty()) return;
    begin = FindMarker<true>(rest, 0);
  }
}

// The cells of one row of a matrix, read whole; a cell that cannot be read reads as 0. A row of
// at most one inline cell is answered in first, a longer one in cells. The row's length; -1 when
// it cannot be read.
int32_t ReadMatrixRow(T_SymMatrix* matrix, int32_t row, int32_t& first, std::vector<int32_t>& cells,
                      const int32_t*& read) {
  int32_t kept = -1;
  const int32_t length = matrix->ReadInlineRow(row, &first, 1, kept);
  read = &first;
  if (length < 0 || kept == length) return length;
  cells.assign(static_cast<size_t>(length), 0);
  read = cells.data();
  if (!matrix->GetCells(row, 0, cells.data(), length)) {
    for (int32_t c = 0; c < length; ++c) {
      if (!matrix->GetCells(row, c, &cells[static_cast<size_t>(c)], 1)) cells[static_cast<size_t>(c)] = 0;
    }
  }
  return length;
}

// A run of held markup records: the records of the elements first to first + count - 1, one after
// another from records on.
struct T_CutRun {
  const int32_t* records;
  uint32_t first;
  uint32_t count;
};

// Regroups the cells of source into rows appended to destination: a run of text cells and tags
// the table marks inline or does not know stays in one row, every other cell (and one that
// cannot be read) gets a row of its own. Each cell takes a new reference; a cell whose record
// cannot be read is written as 0. A tag name's answer is kept for the walk, which adds and
// gives back no names. The references are taken in one write of the records and the rows
// appended in one insert; rows that cannot be stored give their references back.
// kNoting: the rows are kept for a walk (stored is not null), the source has its level and the
// parse's names are given, so the cut notes its cells (T_LogicRows). The two cuts are made apart,
// so that neither asks this of every cell.
template <bool kNoting>
void CutRowsOf(T_SymMatrix* destination, T_SymMatrix* source, const parser_html_ns::T_TagTable* table,
               const parser_sym_ns::T_ParsedNames* names, T_LogicRows* stored) {
  T_HtmlLevel* level = source->Level();
  // The walk reads every row and record once and writes the records only through the level. The
  // holds end with the walk: the references taken after it read and write the records a small
  // span at a time, which copies of the held windows would only follow at a cost.
  std::optional<parser_sym_ns::T_VectorHolds> holds;
  holds.emplace();
  holds->Add(&source->RowVector());
  if (level != nullptr) holds->Add(&level->Markups().records);
  // Rows kept for a walk carry notes of their cells and tag names (T_LogicRows).
  constexpr bool noting = kNoting;
  // The facts of the tag names by name index, 0 for a name not asked yet: of the slots up to the
  // last index on the stack in a room on the stack (a page names a few hundred slots at most as a
  // rule), found there without a pointer to the room; of the later slots in a vector; of an index
  // past the slots (a damaged page may name any) in a map.
  const int32_t slots = level != nullptr ? level->Names().SlotCount() : 0;
  constexpr size_t kFactsOnStack = 1024;
  const uint32_t lastOnStack = std::min(static_cast<uint32_t>(slots), static_cast<uint32_t>(kFactsOnStack - 1));
  uint8_t factsOnStack[kFactsOnStack];
  std::memset(factsOnStack, 0, static_cast<size_t>(lastOnStack) + 1);
  std::vector<uint8_t> factsOnHeap;
  if (static_cast<size_t>(slots) >= kFactsOnStack) {
    factsOnHeap.assign(static_cast<size_t>(slots) + 1 - kFactsOnStack, 0);
  }
  T_TagFactsCache* known = noting ? &T_TagFactsCache::OfThread() : nullptr;
  std::unordered_map<int32_t, uint8_t> strayFacts;
  auto askFacts = [&](int32_t name) {
    const bool onStack = static_cast<uint32_t>(name) <= lastOnStack;
    const bool inSlots = name >= 0 && name <= slots;
    if (!onStack && inSlots) {
      const uint8_t facts = factsOnHeap[static_cast<size_t>(name) - kFactsOnStack];
      if (facts != 0) return facts;
    } else if (!onStack) {
      auto found = strayFacts.find(name);
      if (found != strayFacts.end()) return found->second;
    }
    auto factsOfChars = [&](const char* chars) {
      return noting ? known->Facts(table, chars) : TagFactsOf(table, chars, false);
    };
    // A name the parse noted is asked as it lies there, without a string of its own to free.
    const char* parsed = names != nullptr ? names->Text(name) : nullptr;
    const uint8_t facts = parsed != nullptr ? factsOfChars(parsed)
                                            : factsOfChars(level->Names().GetString(name, nullptr).text());
    if (onStack) {
      factsOnStack[static_cast<size_t>(name)] = facts;
    } else if (inSlots) {
      factsOnHeap[static_cast<size_t>(name) - kFactsOnStack] = facts;
    } else {
      strayFacts.emplace(name, facts);
    }
    return facts;
  };
  // Asked for every tag: the names known already of the slots on the stack are answered in line.
  auto factsOf = [&](int32_t name) {
    if (static_cast<uint32_t>(name) <= lastOnStack) {
      const uint8_t facts = factsOnStack[static_cast<size_t>(name)];
      if (facts != 0) return facts;
    }
    return askFacts(name);
  };

  // The rows to append: their cells one row after another, and each row's length. A row of the
  // basic matrix holds one cell as a rule, and becomes at most one row. Every cell read becomes
  // one cell written, its copy or 0: the cells read are appended as they are, a piece at a time,
  // and the few that cannot be read set to 0 in place; the notes and row lengths of a piece are
  // gathered beside it and appended in one go too.
  const int32_t rows = source->RowCount();
  std::vector<int32_t> out;
  std::vector<int32_t> lengths;
  std::vector<uint16_t> notes;
  if (stored != nullptr) {
    // Rows given to be filled may bring the room of an earlier page's (Html_SpareLogicRows).
    out.swap(stored->cells);
    lengths.swap(stored->lengths);
    notes.swap(stored->notes);
    out.clear();
    lengths.clear();
    notes.clear();
    stored->cutRows = -1;
  }
  if (rows > 0) {
    out.reserve(static_cast<size_t>(rows));
    lengths.reserve(static_cast<size_t>(rows));
    if (noting) notes.reserve(static_cast<size_t>(rows));
  }
  int32_t run = 0;  // cells of the open run, at the end of out
  // The held copy of the markup records answers for every cell whose record it holds, where
  // HeldFields would: whether it can answer at all does not change during the walk, which writes
  // no record. Every page's markup table has records of its fields and a use count (T_HtmlLevel
  // makes and opens it so): with that width known here a held record is found without a
  // multiply, and a table of another width is read through the table.
  parser_sym_ns::T_SymRecordCache* markups = level != nullptr ? &level->Markups() : nullptr;
  constexpr int32_t kFields = parser_sym_ns::T_MarkupRecord::FIELDS;
  constexpr size_t kRecordWidth = static_cast<size_t>(kFields) + 1;
  const bool heldRecords =
      markups != nullptr && markups->buffer != nullptr && markups->Width() == static_cast<int32_t>(kRecordWidth);
  // The records of the cells lie mostly one after another in the held copy: the run of them the
  // copy last answered with is kept in locals of the loop, and a cell in it is found without
  // asking the copy. Only a cell out of the run goes through the reader below, which answers into
  // a copy of the run (a run the reader could reach would be kept in memory across the loop).
  T_CutRun held{nullptr, 0, 0};
  int32_t loaded[kRecordWidth] = {};
  // A cell out of the run: the run that holds its record is asked for (into asked, which is left
  // as it is for a cell no run can hold), or the record read through the table into loaded. Null
  // for a cell of 0 and a record that cannot be read. Out of line: a page's cells leave the held
  // run a few times, and inlined, the reader's calls and reads took registers the loop then
  // lacked (its counters and end went to the stack).
  auto readRecord = [&](int32_t cell, T_CutRun& asked) __attribute__((noinline)) -> const int32_t* {
    if (heldRecords && cell > 0) {
      int32_t got = 0;
      const uint32_t element = static_cast<uint32_t>(cell) - 1u;
      const int32_t* records = markups->records.HeldRun(static_cast<int32_t>(element), got);
      asked = T_CutRun{records, element, records != nullptr ? static_cast<uint32_t>(got) : 0};
      if (records != nullptr) return records;
    }
    if ((!noting && level == nullptr) || cell == 0) return nullptr;
    T_MarkupRef record;
    if (!record.Load(level, cell)) return nullptr;
    loaded[1] = record.type;
    loaded[2] = record.name;
    loaded[3] = record.text;
    return loaded;
  };
  // A readable cell's note (the extraction's bits) and, above it, whether the cell breaks the run
  // of text (kTagBreaks): text and the tags the table marks inline or does not know run on, the
  // rest breaks. facts: those of a tag's name (asked by the caller; 0 for a cell that is no tag).
  auto cellNote = [&](const int32_t* record, int32_t type, uint8_t facts) -> uint32_t {
    if (type == parser_sym_ns::RowText) {
      if (!noting) return kCellReadable;
      const int32_t words = names->TextHasWords(record[3]);
      return kCellReadable | kCellText | (words > 0 ? kCellWords : words == 0 ? kCellNoWords : 0);
    }
    if (parser_sym_ns::IsTagRow(type)) {
      if (table == nullptr && !noting) return kCellReadable;
      return kTagNoteOf[static_cast<size_t>((type << kTagNoteTypeShift) | facts)];
    }
    if (IsServerOrContentCell(type)) return kCellReadable | kCellServer | kTagBreaks;
    return kCellReadable | kTagBreaks;
  };
  // Counts a cell into its piece's rows (lengths, ended of them so far): a cell that breaks the run
  // of text ends the open row of open cells and stands in a row of its own; any other lengthens it.
  const auto countCell = [](bool breaks, int32_t& open, int32_t* lengths, int32_t& ended) {
    if (breaks) {
      if (open > 0) lengths[ended++] = open;
      open = 0;
      lengths[ended++] = 1;
    } else {
      ++open;
    }
  };
  std::vector<int32_t> cells;
  // Rows of one inline cell are the rule: a run of them is read in one call and walked as the
  // cells of one row (a cell's treatment does not depend on the row it came from).
  constexpr int32_t kRun = 256;
  int32_t runCells[kRun];
  uint16_t pieceNotes[kRun];
  int32_t pieceLengths[kRun + 1];  // a piece's cells end at most one run each, and one run before them
  for (int32_t row = 0; row < rows;) {
    // A row whose length cannot be read is passed over like an empty one.
    int32_t first = 0;
    const int32_t* read = runCells;
    int32_t length = source->ReadSingleCellRows(row, std::min(kRun, rows - row), runCells);
    if (length > 0) {
      row += length;
    } else {
      length = ReadMatrixRow(source, row, first, cells, read);
      ++row;
    }
    for (int32_t from = 0; from < length; from += kRun) {
      const int32_t n = std::min(kRun, length - from);
      const int32_t* piece = read + from;
      const size_t base = out.size();
      out.insert(out.end(), piece, piece + n);
      int32_t ended = 0;  // rows of the piece, in pieceLengths
      // Cells of the piece that cannot be read: their note is 0 (none that can be read has 0).
      int32_t unreadable = 0;
      for (int32_t c = 0;;) {
        const int32_t* stoppedAt = nullptr;  // the record of a cell in the held run whose name stopped the walk below
        // Most cells have their record in the held run and name a tag whose facts are known
        // already, or no tag: those are walked here, where nothing is called, so that the loop
        // keeps its values in registers (with the calls of the cells below in it, they were kept
        // on the stack and read again for every cell). The first other cell ends this walk.
        {
          const int32_t* const runRecords = held.records;
          const uint32_t runFirst = held.first;
          const uint32_t runCount = held.count;
          int32_t open = run;
          int32_t rowsEnded = ended;
          int32_t at = c;
          for (; at < n; ++at) {
            // A cell of 0 or below lies past every run (the runs end within the positive indices).
            const uint32_t element = static_cast<uint32_t>(piece[at]) - 1u;
            if (element - runFirst >= runCount) break;
            const int32_t* const record = runRecords + static_cast<size_t>(element - runFirst) * kRecordWidth;
            const int32_t type = parser_sym_ns::RowTypeOf(record[1]);
            uint8_t facts = 0;
            if (parser_sym_ns::IsTagRow(type) && (noting || table != nullptr)) {
              const uint32_t name = static_cast<uint32_t>(record[2]);
              facts = name <= lastOnStack ? factsOnStack[name] : uint8_t{0};
              if (facts == 0) {
                stoppedAt = record;
                break;
              }
            }
            const uint32_t noted = cellNote(record, type, facts);
            pieceNotes[at] = static_cast<uint16_t>(noted);
            countCell((noted & kTagBreaks) != 0, open, pieceLengths, rowsEnded);
          }
          run = open;
          ended = rowsEnded;
          c = at;
        }
        if (c == n) break;
        // The cell the walk above stopped at: its tag's name not asked yet (its record at hand),
        // or its record out of the held run.
        const int32_t cell = piece[c];
        const int32_t* record = stoppedAt;
        if (record == nullptr) {
          T_CutRun next = held;
          record = readRecord(cell, next);
          held = next;
          if (record == nullptr) {
            // A cell that cannot be read is written as 0 (after the piece, by its note) and stands
            // in a row of its own.
            ++unreadable;
            pieceNotes[c] = 0;
            countCell(true, run, pieceLengths, ended);
            ++c;
            continue;
          }
        }
        const int32_t type = parser_sym_ns::RowTypeOf(record[1]);
        const uint8_t facts =
            parser_sym_ns::IsTagRow(type) && (noting || table != nullptr) ? factsOf(record[2]) : uint8_t{0};
        const uint32_t noted = cellNote(record, type, facts);
        pieceNotes[c] = static_cast<uint16_t>(noted);
        countCell((noted & kTagBreaks) != 0, run, pieceLengths, ended);
        ++c;
      }
      if (unreadable > 0) {
        for (int32_t c = 0; c < n; ++c) {
          if (pieceNotes[c] == 0) out[base + static_cast<size_t>(c)] = 0;
        }
      }
      if (noting) notes.insert(notes.end(), pieceNotes, pieceNotes + n);
      lengths.insert(lengths.end(), pieceLengths, pieceLengths + ended);
    }
  }
  if (run > 0) lengths.push_back(run);
  holds.reset();
  if (lengths.empty()) return;
  // Every cell left is a record just read: each takes its reference here.
  if (level != nullptr) level->Markups().AddRefs(out.data(), static_cast<int32_t>(out.size()));
  const int32_t before = destination->RowCount();
  if (destination->AppendRows(out.data(), lengths.data(), static_cast<int32_t>(lengths.size()))) {
    // The rows are kept only when they are all the destination holds.
    if (stored != nullptr && before == 0) {
      stored->cutRows = static_cast<int32_t>(lengths.size());
      stored->cells = std::move(out);
      stored->lengths = std::move(lengths);
      if (noting) {
        stored->notes = std::move(notes);
        stored->factsTable = table;
      }
    }
    return;
  }
  for (int32_t cell : out) {
    if (cell != 0) level->Markups().Release(cell);
  }
}

void CutRows(T_SymMatrix* destination, T_SymMatrix* source, const parser_html_ns::T_TagTable* table,
             const parser_sym_ns::T_ParsedNames* names, T_LogicRows* stored) {
  if (stored != nullptr && names != nullptr && source->Level() != nullptr) {
    CutRowsOf<true>(destination, source, table, names, stored);
  } else {
    CutRowsOf<false>(destination, source, table, names, stored);
  }
}

}  // namespace

bool Html_RowsFit(const T_LogicRows& rows, int32_t rowCount) {
  if (rows.lengths.size() != static_cast<size_t>(rowCount)) return false;
  size_t cells = 0;
  for (int32_t length : rows.lengths) {
    if (length < 1) return false;
    cells += static_cast<size_t>(length);
  }
  return cells == rows.cells.size();
}

namespace {

// The rows of one small page at most are kept per thread: a site's pages are read one after
// another, and the cut, the copy and the walk of each would otherwise take and give back the room
// of the same four vectors. A large page's room goes back to the heap.
constexpr size_t kSpareCells = 4096;

parser_sym_ns::T_ThreadPark<T_LogicRows, 1>& SpareRows() {
  thread_local parser_sym_ns::T_ThreadPark<T_LogicRows, 1> park;
  return park;
}

}  // namespace

std::unique_ptr<T_LogicRows> Html_SpareLogicRows() {
  if (std::unique_ptr<T_LogicRows> rows = SpareRows().Take()) return rows;
  return std::make_unique<T_LogicRows>();
}

void Html_KeepLogicRows(std::unique_ptr<T_LogicRows> rows) {
  if (rows == nullptr) return;
  if (rows->cells.capacity() > kSpareCells || rows->lengths.capacity() > kSpareCells ||
      rows->notes.capacity() > kSpareCells) {
    return;
  }
  rows->cells.clear();
  rows->lengths.clear();
  rows->notes.clear();
  rows->factsTable = nullptr;
  rows->cutRows = -1;
  // A second set while one is kept is freed by the park.
  SpareRows().Put(std::move(rows));
}

bool Html_HasText(std::string_view text) { return parser_sym_ns::Html_TextHasWords(text); }

bool Html_HasText(const char* text) { return text != nullptr && Html_HasText(std::string_view(text)); }

// ---- the builder ----

bool T_HtmlLevelBuilder::BuildLogicMatrix(T_SymMatrix* logic, T_SymMatrix* basic,
                                          Owned<parser_html_ns::T_TagTable> tagTable) {
  const Owned<parser_html_ns::T_TagTable> table = std::move(tagTable);
  if (logic == nullptr || basic == nullptr) return true;
  CutRows(logic, basic, table.get(), nullptr, nullptr);
  return true;
}

bool T_HtmlLevelBuilder::BuildLogicMatrix(T_SymMatrix* logic, T_SymMatrix* basic,
                                          Owned<parser_html_ns::T_TagTable> tagTable,
                                          const parser_sym_ns::T_ParsedNames& names) {
  return BuildLogicMatrix(logic, basic, std::move(tagTable), names, nullptr);
}

bool T_HtmlLevelBuilder::BuildLogicMatrix(T_SymMatrix* logic, T_SymMatrix* basic,
                                          Owned<parser_html_ns::T_TagTable> tagTable,
                                          const parser_sym_ns::T_ParsedNames& names, T_LogicRows* stored) {
  const Owned<parser_html_ns::T_TagTable> table = std::move(tagTable);
  if (logic == nullptr || basic == nullptr) return true;
  CutRows(logic, basic, table.get(), &names, stored);
  return true;
}

T_HtmlLevelBuilder::T_HtmlLevelBuilder(T_PartTable* table, T_SymMatrix* matrix, int32_t kind,
                                       const parser_sym_ns::T_ParsedNames* names, const T_LogicRows* rows)
    : table_(table), matrix_(matrix), tagTable_(TagTableForKind(kind)), kind_(kind), rows_(rows), names_(names) {
  // The cut's notes describe the rows as they were cut; they hold what the tag table says of the
  // names only when the cut asked the table this walk asks.
  if (rows != nullptr && !rows->notes.empty() && rows->notes.size() == rows->cells.size() &&
      rows->factsTable != nullptr && rows->factsTable == tagTable_.get()) {
    notes_ = rows->notes.data();
  }
}

constexpr bool T_HtmlLevelBuilder::IsStateKind(int32_t tagKind) {
  return tagKind == parser_sym_ns::TAG_KIND_HEADING || tagKind == parser_sym_ns::TAG_KIND_TITLE ||
         tagKind == parser_sym_ns::TAG_KIND_A || tagKind == parser_sym_ns::TAG_KIND_OPTION;
}

inline void T_HtmlLevelBuilder::TagState(int32_t tagType, int32_t tagKind, bool inlined) {
  if (inlined) return;
  // An element closed in its own tag ("<title/>") has no content to carry the state to.
  state_ = IsStateKind(tagKind) && tagType == parser_sym_ns::RowStartTag ? tagKind : kStateNone;
}

T_HtmlLevelBuilder::T_TagFacts T_HtmlLevelBuilder::NotedFacts(uint16_t note) {
  // By the facts' seven bits, made at compile time: the row's first tag takes them with one copy.
  static constexpr std::array<T_TagFacts, size_t{1} << (16 - kCellFactsShift)> kNoted = [] {
    std::array<T_TagFacts, size_t{1} << (16 - kCellFactsShift)> noted{};
    for (size_t at = 0; at < noted.size(); ++at) {
      const uint8_t facts = static_cast<uint8_t>(at);
      noted[at].kind = KindOfFacts(facts);
      noted[at].known = (facts & kFactsKnown) != 0;
      noted[at].inlined = (facts & kFactsInline) != 0;
      noted[at].read = true;
    }
    return noted;
  }();
  return kNoted[static_cast<size_t>(note >> kCellFactsShift)];
}

bool T_HtmlLevelBuilder::BuildRecords(T_PartTable* table, T_SymMatrix* matrix, int32_t kind) {
  return BuildRecords(table, matrix, kind, nullptr);
}

bool T_HtmlLevelBuilder::BuildRecords(T_PartTable* table, T_SymMatrix* matrix, int32_t kind,
                                      const parser_sym_ns::T_ParsedNames* names) {
  return BuildRecords(table, matrix, kind, names, nullptr);
}

bool T_HtmlLevelBuilder::BuildRecords(T_PartTable* table, T_SymMatrix* matrix, int32_t kind,
                                      const parser_sym_ns::T_ParsedNames* names, const T_LogicRows* stored) {
  if (table == nullptr || matrix == nullptr || matrix->Level() == nullptr) return false;
  if (stored != nullptr && !Html_RowsFit(*stored, matrix->RowCount())) stored = nullptr;
  return Walk(table, matrix, kind, names, stored);
}

bool T_HtmlLevelBuilder::BuildRecordsOfFittingRows(T_PartTable* table, T_SymMatrix* matrix, int32_t kind,
                                                   const parser_sym_ns::T_ParsedNames* names, const T_LogicRows& rows) {
  if (table == nullptr || matrix == nullptr || matrix->Level() == nullptr) return false;
  return Walk(table, matrix, kind, names, &rows);
}

bool T_HtmlLevelBuilder::Walk(T_PartTable* table, T_SymMatrix* matrix, int32_t kind,
                              const parser_sym_ns::T_ParsedNames* names, const T_LogicRows* stored) {
  // The state a noted tag leaves by its note's tag bits and facts (the note from its tag bits on),
  // as TagState sets it: kStateKept for an inline tag, which leaves the state as it was.
  constexpr int8_t kStateKept = -2;
  constexpr size_t kTagNotes = (size_t{0xFFFF} >> kCellTagShift) + 1;
  static constexpr std::array<int8_t, kTagNotes> kStateAfterTag = [] {
    std::array<int8_t, kTagNotes> after{};
    for (size_t bits = 0; bits < after.size(); ++bits) {
      const int32_t tagType = static_cast<int32_t>(bits & (kCellTagMask >> kCellTagShift));
      const uint8_t facts = static_cast<uint8_t>(bits >> (kCellFactsShift - kCellTagShift));
      const int32_t tagKind = KindOfFacts(facts);
      after[bits] = (facts & kFactsInline) != 0 ? kStateKept
                    : IsStateKind(tagKind) && tagType == parser_sym_ns::RowStartTag
                        ? static_cast<int8_t>(tagKind)
                        : static_cast<int8_t>(kStateNone);
    }
    return after;
  }();
  // What the walk of the noted one-cell rows does with a row by its cell's whole note: a state to
  // carry on (kStateNone or a state kind, set by a tag), the state kept (an inline tag, a text
  // without words, a cell that is neither text nor tag), a text record, or a stop where the row
  // is left to the walk of all rows (a cell that cannot be read, a server cell, a tag whose
  // attributes rule 2 reads, a text the parse did not note). The WML attribute bit asks nothing
  // here: the walk of a WML page stops on it before the look-up.
  constexpr int8_t kStepKeep = kStateKept;
  constexpr int8_t kStepText = -3;
  constexpr int8_t kStepStop = -4;
  static_assert(kStateNone == -1 && kStepKeep < kStateNone, "a state is any step from kStateNone on");
  static constexpr std::array<int8_t, size_t{0xFFFF} + 1> kOneCellStep = [] {
    std::array<int8_t, size_t{0xFFFF} + 1> steps{};
    constexpr uint16_t kAsked = kCellReadable | kCellServer | kCellAttributes;
    for (size_t at = 0; at < steps.size(); ++at) {
      const uint16_t note = static_cast<uint16_t>(at);
      if ((note & kAsked) != kCellReadable) {
        steps[at] = kStepStop;
      } else if ((note & kCellTagMask) != 0) {
        steps[at] = kStateAfterTag[note >> kCellTagShift];
      } else if ((note & kCellText) == 0 || (note & kCellNoWords) != 0) {
        steps[at] = kStepKeep;
      } else {
        steps[at] = (note & kCellWords) != 0 ? kStepText : kStepStop;
      }
    }
    return steps;
  }();
  const int32_t rows = matrix->RowCount();
  T_HtmlLevelBuilder builder(table, matrix, kind, names, stored);
  // Rows and records are written during the walk only through the matrix and its level.
  parser_sym_ns::T_VectorHolds holds;
  if (stored == nullptr) holds.Add(&matrix->RowVector());
  matrix->Level()->HoldTables(holds);
  bool walked = true;
  for (int32_t row = 0; row < rows && walked; ++row) {
    // Noted rows are taken in line; a row whose notes do not hold is read as any other.
    bool read = false;
    if (builder.notes_ != nullptr) {
      // Most rows are one cell whose note says all the rules ask of it: a tag that only changes
      // the state, a text with or without words, a cell that is neither. A run of them is walked
      // here with the state in hand, without a record; the first other row (a cell that cannot
      // be read, a server cell, a tag whose attributes rule 2 reads, a text the parse did not
      // note, a longer row) is left to the walk below.
      const int32_t* lengths = stored->lengths.data();
      const uint16_t* notes = builder.notes_;
      size_t next = builder.nextCell_;
      int32_t state = builder.state_;
      // Made apart for WML pages, so that the pages of every other kind look their notes up as
      // they are.
      auto oneCellRows = [&](auto wml) {
        for (; row < rows && lengths[row] == 1; ++row, ++next) {
          const uint16_t note = notes[next];
          if constexpr (decltype(wml)::value) {
            if ((note & kCellWapAttributes) != 0) break;
          }
          const int8_t step = kOneCellStep[note];
          if (step >= kStateNone) {
            state = step;
            continue;
          }
          if (step == kStepKeep) continue;
          if (step == kStepStop) break;
          builder.state_ = state;
          walked = builder.TextRecord(row);
          state = builder.state_;
          if (!walked) break;
        }
      };
      if (kind == parser_sym_ns::DATABASE_WAP) {
        oneCellRows(std::true_type{});
      } else {
        oneCellRows(std::false_type{});
      }
      builder.nextCell_ = next;
      builder.state_ = state;
      if (!walked || row == rows) break;
      const size_t at = builder.nextCell_;
      const int32_t length = stored->lengths[static_cast<size_t>(row)];
      builder.ClearRow(length);
      read = builder.ReadNotedCells(stored->cells.data() + at, builder.notes_ + at, length);
      builder.nextCell_ = read ? at + static_cast<size_t>(length) : at;
    }
    // Most rows have neither tags whose attributes rule 2 reads nor server cells: those two rules
    // then only say whether the row could be read whole.
    walked = (read || builder.ReadRowCells(row)) && builder.RowText(row) &&
             (builder.attributeCells_.empty() ? builder.firstUnreadable_ < 0 : builder.RowAttributes(row)) &&
             (builder.serverCells_.empty() ? builder.firstUnreadable_ < 0 : builder.RowMarkedSections(row));
  }
  // A walk that stops on a cell it cannot read keeps the parts it found before.
  const bool kept = builder.StoreWaitingRecords();
  return walked && kept;
}

bool T_HtmlLevelBuilder::ReadRowCells(int32_t row) {
  // A row of one cell is read with its length; a longer one needs its cells read apart. Rows in
  // memory are taken from there.
  int32_t first = 0;
  int32_t kept = -1;
  const int32_t* inMemory = nullptr;
  int32_t length = 0;
  if (rows_ != nullptr) {
    length = rows_->lengths[static_cast<size_t>(row)];
    inMemory = rows_->cells.data() + nextCell_;
    nextCell_ += static_cast<size_t>(length);
  } else {
    length = matrix_->ReadInlineRow(row, &first, 1, kept);
  }
  if (length < 0) return false;
  ClearRow(length);
  T_HtmlLevel* level = matrix_->Level();
  for (int32_t start = 0; start < length; start += kRowWindow) {
    const int32_t n = std::min(length - start, kRowWindow);
    const int32_t* window = inMemory != nullptr ? inMemory + start : nullptr;
    if (window == nullptr) {
      cellIndexes_.resize(static_cast<size_t>(n));
      if (kept == length) {
        cellIndexes_[0] = first;
      } else if (!matrix_->GetCells(row, start, cellIndexes_.data(), n)) {
        return false;
      }
      window = cellIndexes_.data();
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t column = start + i;
      T_RowCell cell;
      cell.readable = ReadCell(level, window[i], cell.record);
      if (column == 0) first_ = cell;
      if (!cell.readable) {
        if (firstUnreadable_ < 0) firstUnreadable_ = column;
        continue;
      }
      const int32_t type = cell.record.RowType();
      if (column == 0) firstType_ = type;
      if (type == parser_sym_ns::RowText) {
        if (column > 0) hasLaterText_ = true;
        if (!hasText_ && HasTextAt(level, cell.record.text, names_)) hasText_ = true;
      } else if (type == parser_sym_ns::RowStartTag || type == parser_sym_ns::RowEmptyTag) {
        const int32_t kind = FactsOf(cell.record.name).kind;
        if (HasAttributeTexts(kind)) {
          attributeCells_.push_back(T_AttributeCell{column, kind, cell.record.attributes, cell.record.id});
        }
      } else if (IsServerOrContentCell(type)) {
        serverCells_.push_back(T_ServerCell{column, window[i]});
      }
    }
  }
  return true;
}

void T_HtmlLevelBuilder::ClearRow(int32_t length) {
  rowLength_ = length;
  first_.readable = false;
  firstType_ = 0;
  firstFacts_.read = false;
  hasText_ = false;
  hasLaterText_ = false;
  firstUnreadable_ = -1;
  attributeCells_.clear();
  serverCells_.clear();
}

bool T_HtmlLevelBuilder::ReadNotedCells(const int32_t* cells, const uint16_t* notes, int32_t length) {
  // The cells of the logic rows are records the cut read, or 0; nothing but the walk's own splits
  // has changed the page since, and those change no note (a record keeps its name, a text record
  // its text). A text's record is read only when the parse did not note whether it has words and
  // the row has none so far; a tag's only when rule 2 reads its attributes. The first cell's
  // type and a first tag's facts come from its note.
  T_HtmlLevel* level = matrix_->Level();
  if (length > 0 && (notes[0] & kCellReadable) != 0) {
    const uint16_t note = notes[0];
    first_.readable = true;
    const int32_t tagType = (note & kCellTagMask) >> kCellTagShift;
    if (tagType != 0) {
      firstType_ = tagType;
      firstFacts_ = NotedFacts(note);
    } else if ((note & kCellText) != 0) {
      firstType_ = parser_sym_ns::RowText;
    } else {
      // Neither text nor tag: the rules only tell it from those.
      firstType_ = 0;
    }
  }
  for (int32_t column = 0; column < length; ++column) {
    const uint16_t note = notes[column];
    if ((note & kCellReadable) == 0) {
      if (firstUnreadable_ < 0) firstUnreadable_ = column;
      continue;
    }
    if ((note & kCellText) != 0) {
      if (column > 0) hasLaterText_ = true;
      if (!hasText_ && (note & kCellNoWords) == 0) {
        if ((note & kCellWords) != 0) {
          hasText_ = true;
        } else {
          T_MarkupRef record;
          if (!ReadCell(level, cells[column], record)) return false;
          hasText_ = HasTextAt(level, record.text, names_);
        }
      }
      continue;
    }
    if ((note & kCellAttributes) != 0 ||
        ((note & kCellWapAttributes) != 0 && kind_ == parser_sym_ns::DATABASE_WAP)) {
      T_MarkupRef record;
      if (!ReadCell(level, cells[column], record)) return false;
      attributeCells_.push_back(T_AttributeCell{column, KindOfFacts(static_cast<uint8_t>(note >> kCellFactsShift)),
                                                record.attributes, record.id});
    } else if ((note & kCellServer) != 0) {
      serverCells_.push_back(T_ServerCell{column, cells[column]});
    }
  }
  return true;
}

bool T_HtmlLevelBuilder::HasAttributeTexts(int32_t tagKind) const {
  const uint16_t note = AttributeNote(tagKind);
  return note == kCellAttributes || (note == kCellWapAttributes && kind_ == parser_sym_ns::DATABASE_WAP);
}

const T_HtmlLevelBuilder::T_TagFacts& T_HtmlLevelBuilder::ReadFacts(int32_t name) {
  // A name index held by a record of the page keeps its text for the whole walk; the walk adds no
  // names, and a split that gives names back forgets these (see SplitCell).
  // Kept by name index up to the vector's slots; an index past them (a damaged page may name
  // any) is kept apart.
  T_HtmlLevel* level = matrix_->Level();
  const int32_t slots = level->Names().SlotCount();
  T_TagFacts* kept = nullptr;
  if (name >= 0 && name <= slots) {
    if (static_cast<size_t>(name) >= tagFacts_.size()) tagFacts_.resize(static_cast<size_t>(slots) + 1);
    kept = &tagFacts_[static_cast<size_t>(name)];
  } else {
    auto found = strayFacts_.find(name);
    if (found != strayFacts_.end()) return found->second;
    kept = &strayFacts_[name];
  }
  if (kept->read) return *kept;
  const char* parsed = names_ != nullptr ? names_->Text(name) : nullptr;
  const PString text = parsed != nullptr ? PString() : level->Names().GetString(name, "");
  const char* chars = parsed != nullptr ? parsed : text.text() != nullptr ? text.text() : "";
  T_TagFacts facts;
  facts.kind = parser_sym_ns::Html_TagKind(chars);
  if (tagTable_) {
    const Owned<parser_html_ns::T_TagInfo> info = tagTable_->Find(chars);
    facts.known = static_cast<bool>(info);
    facts.inlined = info && info->IsInline();
  }
  facts.read = true;
  *kept = facts;
  return *kept;
}

bool T_HtmlLevelBuilder::AddRecord(int32_t row, int32_t code, int32_t argument, int32_t cellId) {
  int32_t* fields = waitingFields_.data() + static_cast<size_t>(waiting_) * PART_RECORD_FIELDS;
  // In the stored order of T_PartRecord: row, id, flags, symbol.
  fields[0] = row;
  fields[1] = nextId_;
  fields[2] = MakePartFlags(code, argument, kCondition);
  fields[3] = cellId;
  ++nextId_;
  if (++waiting_ < kWaitingRecords) return true;
  return StoreWaitingRecords();
}

bool T_HtmlLevelBuilder::StoreWaitingRecords() {
  const int32_t n = waiting_;
  if (n == 0) return true;
  const int32_t stored = AppendParts(*table_, waitingFields_.data(), n, storedIndices_.data());
  waiting_ = 0;
  return stored == n;
}

// ---- rule 1: the row's own text ----

bool T_HtmlLevelBuilder::RowText(int32_t row) {
  const bool hasText = hasText_;
  if (rowLength_ == 0) {
    // An empty row has nothing that could open or close an element.
    return true;
  }
  if (!first_.readable) {
    // Without text the first cell only matters for the state; with text it must be read.
    return !hasText;
  }
  // A first tag's facts, from the notes or its name.
  auto facts = [&]() { return firstFacts_.read ? firstFacts_ : FactsOf(first_.record.name); };

  if (!hasText) {
    // Title, heading and option elements keep their state across rows without text (their
    // start tag stands in such a row), so only the tags of the row change it.
    if (parser_sym_ns::IsTagRow(firstType_)) return TagRule(row, firstType_, facts(), false);
    return true;
  }

  switch (firstType_) {
    case parser_sym_ns::RowText:
      return TextRecord(row);
    case parser_sym_ns::RowStartTag:
    case parser_sym_ns::RowEndTag:
    case parser_sym_ns::RowEmptyTag:
      return TagRule(row, firstType_, facts(), true);
    default:
      return true;
  }
}

bool T_HtmlLevelBuilder::TextRecord(int32_t row) {
  int32_t code = PART_CODE_TEXT;
  switch (state_) {
    case parser_sym_ns::TAG_KIND_TITLE:
      code = PART_CODE_TITLE;
      state_ = kStateNone;
      break;
    case parser_sym_ns::TAG_KIND_HEADING:
      code = PART_CODE_HEADING;
      state_ = kStateNone;
      break;
    case parser_sym_ns::TAG_KIND_OPTION:
      code = PART_CODE_SELECTABLE;
      state_ = kStateNone;
      break;
    default:
      break;
  }
  return AddRecord(row, code, 0, 0);
}

bool T_HtmlLevelBuilder::TagRule(int32_t row, int32_t tagType, const T_TagFacts& facts, bool withRecords) {
  // The text after an inline tag, or after one the table does not know and that carries no
  // state, is the row's text part. The first cell is a tag, so a later text cell is any text
  // cell of the row.
  const bool textRuns = facts.inlined || (!facts.known && !IsStateKind(facts.kind));
  TagState(tagType, facts.kind, facts.inlined);
  if (withRecords && textRuns && hasLaterText_) return AddRecord(row, PART_CODE_TEXT, 0, 0);
  return true;
}

// ---- rule 2: attribute texts ----

bool T_HtmlLevelBuilder::RowAttributes(int32_t row) {
  // The cells before the first one that cannot be read have their records; that one ends the walk.
  for (size_t i = 0; i < attributeCells_.size(); ++i) {
    const T_AttributeCell cell = attributeCells_[i];
    if (firstUnreadable_ >= 0 && cell.column > firstUnreadable_) break;
    if (!CellAttributes(row, cell)) return false;
  }
  return firstUnreadable_ < 0;
}

bool T_HtmlLevelBuilder::CellAttributes(int32_t row, const T_AttributeCell& cell) {
  T_FoundArguments found;
  const int32_t list = cell.attributes;
  const int32_t id = cell.id;
  switch (cell.kind) {
    case parser_sym_ns::TAG_KIND_A:
    case parser_sym_ns::TAG_KIND_TABLE:
    case parser_sym_ns::TAG_KIND_SELECT:
      FindArguments(list, 1u << kArgTitle, found);
      return AttributeText(row, id, found, kArgTitle, PART_CODE_ALTERNATE);
    case parser_sym_ns::TAG_KIND_IMG:
      FindArguments(list, 1u << kArgAlt, found);
      return AttributeText(row, id, found, kArgAlt, PART_CODE_ALTERNATE);
    case parser_sym_ns::TAG_KIND_INPUT:
      // The list is read once for the type and the two texts a text input has.
      FindArguments(list, (1u << kArgType) | (1u << kArgValue) | (1u << kArgTitle), found);
      if (!IsTextInput(found)) return true;
      return AttributeText(row, id, found, kArgValue, PART_CODE_SELECTABLE) &&
             AttributeText(row, id, found, kArgTitle, PART_CODE_ALTERNATE);
    case parser_sym_ns::TAG_KIND_CARD:
      if (kind_ != parser_sym_ns::DATABASE_WAP) return true;
      FindArguments(list, 1u << kArgTitle, found);
      return AttributeText(row, id, found, kArgTitle, PART_CODE_ALTERNATE);
    case parser_sym_ns::TAG_KIND_DO:
      if (kind_ != parser_sym_ns::DATABASE_WAP) return true;
      FindArguments(list, 1u << kArgLabel, found);
      return AttributeText(row, id, found, kArgLabel, PART_CODE_ALTERNATE);
    default:
      return true;
  }
}

int32_t T_HtmlLevelBuilder::ReadArgumentName(int32_t name) {
  // Kept by name slot up to the level's slots, which never shrink; an index past them (a damaged
  // page may name any) is compared every time.
  T_HtmlLevel* level = matrix_->Level();
  const int32_t slots = level->Names().SlotCount();
  const bool inSlots = name >= 0 && name <= slots;
  const bool nearSlot = inSlots && static_cast<size_t>(name) < kNearNames;
  if (inSlots && !nearSlot && static_cast<size_t>(name) >= argumentNames_.size()) {
    argumentNames_.resize(static_cast<size_t>(slots) + 1, 0);
  }
  // A name the parse noted is compared as it lies there, without a string of its own to free.
  const char* parsed = names_ != nullptr ? names_->Text(name) : nullptr;
  const int32_t which = parsed != nullptr ? AskedArgumentName(parsed)
                                          : AskedArgumentName(level->Names().GetString(name, nullptr).text());
  if (nearSlot) {
    nearArgumentNames_[static_cast<size_t>(name)] = static_cast<uint8_t>(which + 1);
  } else if (inSlots) {
    argumentNames_[static_cast<size_t>(name)] = static_cast<uint8_t>(which + 1);
  }
  return which;
}

int32_t T_HtmlLevelBuilder::AskedArgumentName(const char* chars) {
  static constexpr const char* kNames[kArgNames] = {"title", "alt", "value", "type", "label"};
  if (chars == nullptr) return kArgNames;
  // The five names begin with four different letters: only the name whose first letter matches
  // is compared (a name equal to one of them in any case begins with its letter in that case).
  int32_t candidate = kArgNames;
  switch (Latin1_FoldUpper[static_cast<unsigned char>(chars[0])]) {
    case 'T':
      candidate = (Latin1_FoldUpper[static_cast<unsigned char>(chars[1])] == 'I') ? kArgTitle : kArgType;
      break;
    case 'A':
      candidate = kArgAlt;
      break;
    case 'V':
      candidate = kArgValue;
      break;
    case 'L':
      candidate = kArgLabel;
      break;
    default:
      break;
  }
  if (candidate != kArgNames && Str_CompareNoCase(chars, kNames[candidate]) == 0) return candidate;
  return kArgNames;
}

void T_HtmlLevelBuilder::FindArguments(int32_t list, uint32_t asked, T_FoundArguments& found) {
  for (int32_t& position : found.position) position = -1;
  T_HtmlLevel* level = matrix_->Level();
  if (list == 0) return;
  parser_sym_ns::T_SymHandleTable& lists = level->AttributeLists();
  // The list's elements in one reading; when that fails, each is read on its own.
  constexpr int32_t kOnStack = 16;
  int32_t onStack[kOnStack];
  int32_t kept = -1;
  const int32_t length =
      list >= 1 ? lists.Lists().ReadInlineRow(list - 1, onStack, kOnStack, kept) : -1;
  if (length <= 0) return;
  std::vector<int32_t> onHeap;
  int32_t* elements = onStack;
  bool all = kept == length;
  if (!all) {
    if (length > kOnStack) {
      onHeap.resize(static_cast<size_t>(length));
      elements = onHeap.data();
    }
    all = lists.GetValues(list, 0, elements, length);
  }
  uint32_t missing = asked;
  for (int32_t position = 0; position < length && missing != 0; ++position) {
    int32_t index = all ? elements[position] : 0;
    if (!all && !lists.GetValues(list, position, &index, 1)) continue;
    T_AttributeRef argument(level, index);
    if (argument.index == 0) continue;
    const int32_t which = ArgumentNameOf(argument.name);
    if (which == kArgNames || (missing & (1u << which)) == 0) continue;
    missing &= ~(1u << which);
    found.position[which] = position;
    found.type[which] = argument.type;
    found.value[which] = argument.value;
  }
}

bool T_HtmlLevelBuilder::IsTextInput(const T_FoundArguments& found) {
  if (found.position[kArgType] < 0 || found.value[kArgType] == 0) return false;
  const std::string_view type = matrix_->Level()->Texts().View(found.value[kArgType], "");
  return IsWordNoCase(type, "submit") || IsWordNoCase(type, "reset") || IsWordNoCase(type, "text");
}

bool T_HtmlLevelBuilder::AttributeText(int32_t row, int32_t cellId, const T_FoundArguments& found,
                                       T_ArgumentName name, int32_t code) {
  const int32_t position = found.position[name];
  if (position < 0 || position > kMaxArgumentPosition) return true;
  if (parser_sym_ns::AttributeTypeOf(found.type[name]) != parser_sym_ns::AttrEncoded) return true;
  if (matrix_->Level()->Texts().StringSize(found.value[name]) < 1) return true;
  return AddRecord(row, code, position, cellId);
}

// ---- rule 3: marked sections ----

bool T_HtmlLevelBuilder::RowMarkedSections(int32_t row) {
  T_HtmlLevel* level = matrix_->Level();
  for (size_t i = 0; i < serverCells_.size(); ++i) {
    const auto [column, index] = serverCells_[i];
    if (firstUnreadable_ >= 0 && column > firstUnreadable_) break;
    // Read again: a split of an earlier cell of this row may have changed this very record.
    T_MarkupRef record;
    if (!ReadCell(level, index, record)) return false;
    if (!SplitCell(row, record)) return false;
  }
  return firstUnreadable_ < 0;
}

bool T_HtmlLevelBuilder::SplitCell(int32_t row, T_MarkupRef& cell) {
  T_HtmlLevel* level = matrix_->Level();
  // Most server cells hold one raw text and no marker: that text is looked at in its view, and
  // texts are put together (a marker may span two) only for a cell of several. The view holds
  // only until the texts are read again, so a second text copies the first one out first.
  std::string text;
  std::string_view only;
  int32_t raw = 0;
  // Whether giving the list back can give back a name: only an argument that names one, or one
  // that cannot be read, can. A server cell's list is its raw texts as a rule, which name none.
  bool namesArguments = false;
  for (T_AttributeListCursor cursor(level, cell.attributes); cursor.HasMore(); cursor.Advance()) {
    const T_AttributeRef argument(level, cursor.Current());
    if (argument.index == 0 || argument.name != 0) namesArguments = true;
    if (argument.index != 0 && argument.AttributeType() == parser_sym_ns::AttrRawText) {
      if (raw++ == 0) {
        only = level->Texts().View(argument.value, "");
        continue;
      }
      if (raw == 2) text.assign(only);
      text += level->Texts().View(argument.value, "");
    }
  }
  const std::string_view whole = raw > 1 ? std::string_view(text) : only;
  const T_Marker begin = FindMarkBegin(whole);
  if (begin.at == std::string_view::npos) return true;
  if (raw == 1) text.assign(only);

  T_SplitList list(level, text.size());
  std::vector<T_ScriptString> strings;
  strings.reserve(kStringsAhead);
  SplitMarked(text, begin, list, strings);
  if (!list.Make()) return true;

  // The cell takes the new list; the old one is given back only once the cell is stored, so a
  // failed write leaves the cell as it was.
  const int32_t oldList = cell.attributes;
  cell.attributes = list.Take();
  if (!cell.Store()) {
    level->AttributeLists().Release(cell.attributes);
    cell.attributes = oldList;
    return true;
  }
  if (oldList != 0) {
    level->AttributeLists().Release(oldList);
  }
  if (oldList != 0 && namesArguments) {
    // The old list's arguments may have given back the last use of a name.
    tagFacts_.clear();
    strayFacts_.clear();
    nearArgumentNames_.fill(0);
    argumentNames_.clear();
    names_ = nullptr;
  }

  // The records name positions of the new list, so they are added only once the cell has it.
  for (const T_ScriptString& string : strings) {
    if (string.position > kMaxArgumentPosition) continue;
    if (!AddRecord(row, PART_CODE_SCRIPT, string.position, cell.id)) return false;
  }
  return true;
}

}  // namespace multilevel_sym_ns
