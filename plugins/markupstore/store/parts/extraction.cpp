// extraction.cpp — the extraction walk: row texts, attribute texts and the strings of marked
// sections.
//
// The walk reads every row of a level's matrix once and runs three rules on it: the row's own
// text, the translatable attributes of its tags, and the double-quoted strings inside marked
// sections of its server blocks and content cells. A marked section is cut into separate raw
// arguments (marked_sections.h) so that every string of it can be addressed by its argument
// position like an attribute value. Records go into the level's text-part table in page order.
// The logic rows it walks are cut in logic_rows.cpp, whose notes of their cells
// (extraction_notes.h) spare the walk most record reads.
#include "extraction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/charclass.h"
#include "base/str.h"
#include "extraction_notes.h"
#include "front_end.h"
#include "marked_sections.h"
#include "markup_ref.h"
#include "page_builder.h"
#include "page_records.h"
#include "sym_cursor.h"
#include "tag_kinds.h"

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

}  // namespace

bool Html_HasText(std::string_view text) { return parser_sym_ns::Html_TextHasWords(text); }

bool Html_HasText(const char* text) { return text != nullptr && Html_HasText(std::string_view(text)); }

// ---- the builder ----

T_HtmlLevelBuilder::T_HtmlLevelBuilder(T_PartTable* table, T_SymMatrix* matrix, int32_t kind,
                                       const parser_sym_ns::T_ParsedNames* names, const T_LogicRows* rows)
    : table_(table), matrix_(matrix), tagTable_(TagTableForKind(kind)),
      wml_(parser_sym_ns::IsWmlPageKind(kind)),
      rows_(rows), names_(names) {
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
      if (builder.wml_) {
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
        ((note & kCellWapAttributes) != 0 && wml_)) {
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
  return note == kCellAttributes || (note == kCellWapAttributes && wml_);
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
      if (!wml_) return true;
      FindArguments(list, 1u << kArgTitle, found);
      return AttributeText(row, id, found, kArgTitle, PART_CODE_ALTERNATE);
    case parser_sym_ns::TAG_KIND_DO:
      if (!wml_) return true;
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
