// logic_rows.cpp — the cut of a page's basic matrix into logic rows, and what it notes of them.
//
// Right after a page is parsed, its cells are regrouped into logic rows: a run of text cells and
// tags that the tag table marks inline or does not know stays in one row, every other cell gets a
// row of its own. The cut reads every record of the page once; when its rows are kept for the walk
// that makes a language's text parts, it notes what it read of every cell (extraction_notes.h), so
// that the walk reads only the records its rules look into. Rows are kept per thread between pages
// (Html_SpareLogicRows), and so are the facts of tag names (T_TagFactsCache).
#include "extraction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "extraction_notes.h"
#include "markup_ref.h"
#include "page_builder.h"
#include "page_records.h"
#include "record_table.h"
#include "sym_vector.h"
#include "tag_kinds.h"
#include "thread_park.h"

namespace multilevel_sym_ns {

using parser_sym_ns::T_HtmlLevel;
using parser_sym_ns::T_MarkupRef;
using parser_sym_ns::T_SymMatrix;

namespace {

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

// The facts of the tag names a cut meets, by name index, 0 for a name not asked yet: of the slots
// up to kOnStack - 1 in a room in the cut itself, which lies on the stack (a page names a few
// hundred slots at most as a rule), found there without a pointer to the room; of the later slots
// in a vector; of an index past the slots (a damaged page may name any) in a map. The cut adds
// and gives back no names, so an answer holds for the whole cut.
template <bool kNoting>
class T_CutFacts {
 public:
  static constexpr size_t kOnStack = 1024;

  T_CutFacts(T_HtmlLevel* level, const parser_html_ns::T_TagTable* table, const parser_sym_ns::T_ParsedNames* names)
      : level_(level),
        table_(table),
        names_(names),
        slots_(level != nullptr ? level->Names().SlotCount() : 0),
        lastOnStack_(std::min(static_cast<uint32_t>(slots_), static_cast<uint32_t>(kOnStack - 1))),
        known_(kNoting ? &T_TagFactsCache::OfThread() : nullptr) {
    // Only the part of the room that the page's slots can reach is cleared.
    std::memset(onStack_, 0, static_cast<size_t>(lastOnStack_) + 1);
    if (static_cast<size_t>(slots_) >= kOnStack) onHeap_.assign(static_cast<size_t>(slots_) + 1 - kOnStack, 0);
  }
  T_CutFacts(const T_CutFacts&) = delete;
  T_CutFacts& operator=(const T_CutFacts&) = delete;

  /// The room on the stack and its last index, for a loop that looks names up in it itself.
  const uint8_t* OnStack() const { return onStack_; }
  uint32_t LastOnStack() const { return lastOnStack_; }

  /// The facts of the name. Asked for every tag: the names known already of the slots on the stack
  /// are answered in line.
  uint8_t Of(int32_t name) {
    if (static_cast<uint32_t>(name) <= lastOnStack_) {
      const uint8_t facts = onStack_[static_cast<size_t>(name)];
      if (facts != 0) return facts;
    }
    return Ask(name);
  }

 private:
  // The facts of a name not answered in line: kept past the stack, or asked and kept.
  uint8_t Ask(int32_t name) {
    const bool onStack = static_cast<uint32_t>(name) <= lastOnStack_;
    const bool inSlots = name >= 0 && name <= slots_;
    if (!onStack && inSlots) {
      const uint8_t facts = onHeap_[static_cast<size_t>(name) - kOnStack];
      if (facts != 0) return facts;
    } else if (!onStack) {
      auto found = stray_.find(name);
      if (found != stray_.end()) return found->second;
    }
    // A name the parse noted is asked as it lies there, without a string of its own to free.
    const char* parsed = names_ != nullptr ? names_->Text(name) : nullptr;
    const uint8_t facts =
        parsed != nullptr ? FactsOfChars(parsed) : FactsOfChars(level_->Names().GetString(name, nullptr).text());
    if (onStack) {
      onStack_[static_cast<size_t>(name)] = facts;
    } else if (inSlots) {
      onHeap_[static_cast<size_t>(name) - kOnStack] = facts;
    } else {
      stray_.emplace(name, facts);
    }
    return facts;
  }
  // A noting cut asks the thread's cache, with the names' kinds; the other asks the table alone.
  uint8_t FactsOfChars(const char* chars) {
    return kNoting ? known_->Facts(table_, chars) : TagFactsOf(table_, chars, false);
  }

  T_HtmlLevel* level_;
  const parser_html_ns::T_TagTable* table_;
  const parser_sym_ns::T_ParsedNames* names_;
  int32_t slots_;
  uint32_t lastOnStack_;
  T_TagFactsCache* known_;
  uint8_t onStack_[kOnStack];
  std::vector<uint8_t> onHeap_;
  std::unordered_map<int32_t, uint8_t> stray_;
};

// Reads the markup records of the cells that lie out of the held run the cut keeps at hand. The held
// copy of the markup records answers for every cell whose record it holds, where HeldFields would:
// whether it can answer at all does not change during the cut, which writes no record. Every
// page's markup table has records of its fields and a use count (T_HtmlLevel makes and opens it
// so): with that width known here a held record is found without a multiply, and a table of
// another width is read through the table.
template <bool kNoting>
class T_CutReader {
 public:
  static constexpr int32_t kFields = parser_sym_ns::T_MarkupRecord::FIELDS;
  static constexpr size_t kRecordWidth = static_cast<size_t>(kFields) + 1;

  explicit T_CutReader(T_HtmlLevel* level)
      : level_(level),
        markups_(level != nullptr ? &level->Markups() : nullptr),
        heldRecords_(markups_ != nullptr && markups_->buffer != nullptr &&
                     markups_->Width() == static_cast<int32_t>(kRecordWidth)) {}
  T_CutReader(const T_CutReader&) = delete;
  T_CutReader& operator=(const T_CutReader&) = delete;

  // A cell out of the run: the run that holds its record is asked for (into asked, which is left
  // as it is for a cell no run can hold), or the record read through the table into loaded_. Null
  // for a cell of 0 and a record that cannot be read. Out of line: a page's cells leave the held
  // run a few times, and inlined, the reader's calls and reads took registers the cut's loop then
  // lacked (its counters and end went to the stack).
  [[gnu::noinline]] const int32_t* Read(int32_t cell, T_CutRun& asked) {
    if (heldRecords_ && cell > 0) {
      int32_t got = 0;
      const uint32_t element = static_cast<uint32_t>(cell) - 1u;
      const int32_t* records = markups_->records.HeldRun(static_cast<int32_t>(element), got);
      asked = T_CutRun{records, element, records != nullptr ? static_cast<uint32_t>(got) : 0};
      if (records != nullptr) return records;
    }
    if ((!kNoting && level_ == nullptr) || cell == 0) return nullptr;
    T_MarkupRef record;
    if (!record.Load(level_, cell)) return nullptr;
    loaded_[1] = record.type;
    loaded_[2] = record.name;
    loaded_[3] = record.text;
    return loaded_;
  }

 private:
  T_HtmlLevel* level_;
  parser_sym_ns::T_SymRecordCache* markups_;
  bool heldRecords_;
  int32_t loaded_[kRecordWidth] = {};
};

// A readable cell's note (the extraction's bits) and, above it, whether the cell breaks the run
// of text (kTagBreaks): text and the tags the table marks inline or does not know run on, the
// rest breaks. facts: those of a tag's name (asked by the caller; 0 for a cell that is no tag).
template <bool kNoting>
[[gnu::always_inline]] inline uint32_t CellNote(const int32_t* record, int32_t type, uint8_t facts,
                                                const parser_html_ns::T_TagTable* table,
                                                const parser_sym_ns::T_ParsedNames* names) {
  if (type == parser_sym_ns::RowText) {
    if (!kNoting) return kCellReadable;
    const int32_t words = names->TextHasWords(record[3]);
    return kCellReadable | kCellText | (words > 0 ? kCellWords : words == 0 ? kCellNoWords : 0);
  }
  if (parser_sym_ns::IsTagRow(type)) {
    if (table == nullptr && !kNoting) return kCellReadable;
    return kTagNoteOf[static_cast<size_t>((type << kTagNoteTypeShift) | facts)];
  }
  if (IsServerOrContentCell(type)) return kCellReadable | kCellServer | kTagBreaks;
  return kCellReadable | kTagBreaks;
}

// Counts a cell into its piece's rows (lengths, ended of them so far): a cell that breaks the run
// of text ends the open row of open cells and stands in a row of its own; any other lengthens it.
[[gnu::always_inline]] inline void CountCell(bool breaks, int32_t& open, int32_t* lengths, int32_t& ended) {
  if (breaks) {
    if (open > 0) lengths[ended++] = open;
    open = 0;
    lengths[ended++] = 1;
  } else {
    ++open;
  }
}

// Rows of one inline cell are the rule: a run of them is read in one call and walked as the cells
// of one row (a cell's treatment does not depend on the row it came from).
constexpr int32_t kCutRun = 256;

// One piece of up to kCutRun cells as the cut goes through it: the notes of its cells and the
// lengths of the rows it ends.
struct T_CutPiece {
  uint16_t notes[kCutRun];
  int32_t lengths[kCutRun + 1];  // a piece's cells end at most one run each, and one run before them
  int32_t ended = 0;             // rows of the piece, in lengths
  int32_t unreadable = 0;        // cells of the piece that cannot be read (their note is 0)
};

// Regroups the cells of source into rows appended to destination: a run of text cells and tags
// the table marks inline or does not know stays in one row, every other cell (and one that
// cannot be read) gets a row of its own. Each cell takes a new reference; a cell whose record
// cannot be read is written as 0. The references are taken in one write of the records and the
// rows appended in one insert; rows that cannot be stored give their references back.
// kNoting: the rows are kept for a walk (stored is not null), the source has its level and the
// parse's names are given, so the cut notes its cells (T_LogicRows). The two cuts are made apart,
// so that neither asks this of every cell.
//
// The cut goes in three phases: TakeRoom, Cut (under the caller's holds of what it reads), Store.
template <bool kNoting>
class T_RowCut {
 public:
  T_RowCut(T_SymMatrix* source, const parser_html_ns::T_TagTable* table, const parser_sym_ns::T_ParsedNames* names)
      : source_(source), level_(source->Level()), table_(table), names_(names), facts_(level_, table, names),
        reader_(level_) {}
  T_RowCut(const T_RowCut&) = delete;
  T_RowCut& operator=(const T_RowCut&) = delete;

  // The rows to append: their cells one row after another, and each row's length. Rows given to
  // be filled may bring the room of an earlier page's (Html_SpareLogicRows).
  void TakeRoom(T_LogicRows* stored);
  // Reads every row of the source and regroups its cells into out_ and lengths_, noting them in
  // notes_. A row of the basic matrix holds one cell as a rule, and becomes at most one row. Every
  // cell read becomes one cell written, its copy or 0: the cells read are appended as they are, a
  // piece at a time, and the few that cannot be read set to 0 in place; the notes and row lengths
  // of a piece are gathered beside it and appended in one go too.
  void Cut();
  // Takes the references of the cells and appends the rows to destination; keeps them in stored
  // when they are all that destination holds.
  void Store(T_SymMatrix* destination, T_LogicRows* stored);

 private:
  // Cuts one piece of up to kCutRun cells; run is the open run of cells at the end of out_, held
  // the run of records at hand.
  [[gnu::always_inline]] inline void CutPiece(const int32_t* piece, int32_t n, int32_t& run, T_CutRun& held);
  // From cell c of the piece on, the cells whose records lie in the held run and that name a tag
  // whose facts are known already, or no tag; the first cell at which it stopped. Where it stopped
  // on a tag whose name was not asked yet, stoppedAt is the record of that cell.
  [[gnu::always_inline]] inline int32_t CutKnownCells(const int32_t* piece, int32_t c, int32_t n, int32_t& run,
                                                      const T_CutRun& held, T_CutPiece& cut, const int32_t*& stoppedAt);

  T_SymMatrix* source_;
  T_HtmlLevel* level_;
  const parser_html_ns::T_TagTable* table_;
  const parser_sym_ns::T_ParsedNames* names_;
  T_CutFacts<kNoting> facts_;
  T_CutReader<kNoting> reader_;
  std::vector<int32_t> out_;
  std::vector<int32_t> lengths_;
  std::vector<uint16_t> notes_;
};

template <bool kNoting>
void T_RowCut<kNoting>::TakeRoom(T_LogicRows* stored) {
  if (stored != nullptr) {
    out_.swap(stored->cells);
    lengths_.swap(stored->lengths);
    notes_.swap(stored->notes);
    out_.clear();
    lengths_.clear();
    notes_.clear();
    stored->cutRows = -1;
  }
  const int32_t rows = source_->RowCount();
  if (rows > 0) {
    out_.reserve(static_cast<size_t>(rows));
    lengths_.reserve(static_cast<size_t>(rows));
    if (kNoting) notes_.reserve(static_cast<size_t>(rows));
  }
}

template <bool kNoting>
void T_RowCut<kNoting>::Cut() {
  const int32_t rows = source_->RowCount();
  int32_t run = 0;  // cells of the open run, at the end of out_
  // The records of the cells lie mostly one after another in the held copy: the run of them the
  // copy last answered with is kept in locals of the loop, and a cell in it is found without
  // asking the copy. Only a cell out of the run goes through the reader, which answers into a
  // copy of the run (a run the reader could reach would be kept in memory across the loop).
  T_CutRun held{nullptr, 0, 0};
  std::vector<int32_t> cells;
  int32_t runCells[kCutRun];
  for (int32_t row = 0; row < rows;) {
    // A row whose length cannot be read is passed over like an empty one.
    int32_t first = 0;
    const int32_t* read = runCells;
    int32_t length = source_->ReadSingleCellRows(row, std::min(kCutRun, rows - row), runCells);
    if (length > 0) {
      row += length;
    } else {
      length = ReadMatrixRow(source_, row, first, cells, read);
      ++row;
    }
    for (int32_t from = 0; from < length; from += kCutRun) {
      CutPiece(read + from, std::min(kCutRun, length - from), run, held);
    }
  }
  if (run > 0) lengths_.push_back(run);
}

template <bool kNoting>
int32_t T_RowCut<kNoting>::CutKnownCells(const int32_t* piece, int32_t c, int32_t n, int32_t& run,
                                         const T_CutRun& held, T_CutPiece& cut, const int32_t*& stoppedAt) {
  // Walked here, where nothing is called, so that the loop keeps its values in registers (with the
  // calls of the other cells in it, they were kept on the stack and read again for every cell).
  constexpr size_t kRecordWidth = T_CutReader<kNoting>::kRecordWidth;
  const parser_html_ns::T_TagTable* const table = table_;
  const parser_sym_ns::T_ParsedNames* const names = names_;
  const uint8_t* const factsOnStack = facts_.OnStack();
  const uint32_t lastOnStack = facts_.LastOnStack();
  const int32_t* const runRecords = held.records;
  const uint32_t runFirst = held.first;
  const uint32_t runCount = held.count;
  int32_t open = run;
  int32_t rowsEnded = cut.ended;
  int32_t at = c;
  for (; at < n; ++at) {
    // A cell of 0 or below lies past every run (the runs end within the positive indices).
    const uint32_t element = static_cast<uint32_t>(piece[at]) - 1u;
    if (element - runFirst >= runCount) break;
    const int32_t* const record = runRecords + static_cast<size_t>(element - runFirst) * kRecordWidth;
    const int32_t type = parser_sym_ns::RowTypeOf(record[1]);
    uint8_t facts = 0;
    if (parser_sym_ns::IsTagRow(type) && (kNoting || table != nullptr)) {
      const uint32_t name = static_cast<uint32_t>(record[2]);
      facts = name <= lastOnStack ? factsOnStack[name] : uint8_t{0};
      if (facts == 0) {
        stoppedAt = record;
        break;
      }
    }
    const uint32_t noted = CellNote<kNoting>(record, type, facts, table, names);
    cut.notes[at] = static_cast<uint16_t>(noted);
    CountCell((noted & kTagBreaks) != 0, open, cut.lengths, rowsEnded);
  }
  run = open;
  cut.ended = rowsEnded;
  return at;
}

template <bool kNoting>
void T_RowCut<kNoting>::CutPiece(const int32_t* piece, int32_t n, int32_t& run, T_CutRun& held) {
  const size_t base = out_.size();
  out_.insert(out_.end(), piece, piece + n);
  T_CutPiece cut;
  for (int32_t c = 0;;) {
    // Most cells have their record in the held run and name a tag whose facts are known already,
    // or no tag: the first other cell ends this walk.
    const int32_t* stoppedAt = nullptr;
    c = CutKnownCells(piece, c, n, run, held, cut, stoppedAt);
    if (c == n) break;
    // The cell the walk above stopped at: its tag's name not asked yet (its record at hand), or its
    // record out of the held run.
    const int32_t* record = stoppedAt;
    if (record == nullptr) {
      T_CutRun next = held;
      record = reader_.Read(piece[c], next);
      held = next;
      if (record == nullptr) {
        // A cell that cannot be read is written as 0 (after the piece, by its note) and stands in a
        // row of its own.
        ++cut.unreadable;
        cut.notes[c] = 0;
        CountCell(true, run, cut.lengths, cut.ended);
        ++c;
        continue;
      }
    }
    const int32_t type = parser_sym_ns::RowTypeOf(record[1]);
    const uint8_t facts =
        parser_sym_ns::IsTagRow(type) && (kNoting || table_ != nullptr) ? facts_.Of(record[2]) : uint8_t{0};
    const uint32_t noted = CellNote<kNoting>(record, type, facts, table_, names_);
    cut.notes[c] = static_cast<uint16_t>(noted);
    CountCell((noted & kTagBreaks) != 0, run, cut.lengths, cut.ended);
    ++c;
  }
  if (cut.unreadable > 0) {
    for (int32_t c = 0; c < n; ++c) {
      if (cut.notes[c] == 0) out_[base + static_cast<size_t>(c)] = 0;
    }
  }
  if (kNoting) notes_.insert(notes_.end(), cut.notes, cut.notes + n);
  lengths_.insert(lengths_.end(), cut.lengths, cut.lengths + cut.ended);
}

template <bool kNoting>
void T_RowCut<kNoting>::Store(T_SymMatrix* destination, T_LogicRows* stored) {
  if (lengths_.empty()) return;
  // Every cell left is a record just read: each takes its reference here.
  if (level_ != nullptr) level_->Markups().AddRefs(out_.data(), static_cast<int32_t>(out_.size()));
  const int32_t before = destination->RowCount();
  if (destination->AppendRows(out_.data(), lengths_.data(), static_cast<int32_t>(lengths_.size()))) {
    // The rows are kept only when they are all the destination holds.
    if (stored != nullptr && before == 0) {
      stored->cutRows = static_cast<int32_t>(lengths_.size());
      stored->cells = std::move(out_);
      stored->lengths = std::move(lengths_);
      if (kNoting) {
        stored->notes = std::move(notes_);
        stored->factsTable = table_;
      }
    }
    return;
  }
  for (int32_t cell : out_) {
    if (cell != 0) level_->Markups().Release(cell);
  }
}

template <bool kNoting>
void CutRowsOf(T_SymMatrix* destination, T_SymMatrix* source, const parser_html_ns::T_TagTable* table,
               const parser_sym_ns::T_ParsedNames* names, T_LogicRows* stored) {
  // The cut reads every row and record once and writes the records only through the level. The
  // holds end with the cut: the references taken after it read and write the records a small span
  // at a time, which copies of the held windows would only follow at a cost. They are taken first:
  // the reader asks whether the records are held.
  std::optional<parser_sym_ns::T_VectorHolds> holds;
  holds.emplace();
  holds->Add(&source->RowVector());
  if (source->Level() != nullptr) holds->Add(&source->Level()->Markups().records);
  T_RowCut<kNoting> cut(source, table, names);
  cut.TakeRoom(stored);
  cut.Cut();
  holds.reset();
  cut.Store(destination, stored);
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

}  // namespace multilevel_sym_ns
