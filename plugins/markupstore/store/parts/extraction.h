// extraction.h — the rules that decide which stretches of a stored page are text parts.
//
// A page becomes translatable in two steps. Right after its front end has parsed it, the cells of
// the basic matrix are regrouped into logic rows: runs of text with their inline markup in one row,
// every other piece of markup in a row of its own (`BuildLogicMatrix`). Whenever a language level
// is made, its matrix m-N (a copy of the logic rows) is walked and one text-part record per text
// part is appended to its text-part table a-N (`BuildRecords`): the text of a row, the title, alt
// and label attributes and the values of text-like input fields, and the double-quoted strings
// inside the marked sections of server blocks. Every level of a page starts from the same copy, so
// every level gets the same records, with ids 1, 2, 3, ... in page order. The cut lives in
// logic_rows.cpp, the walk and its rules in extraction.cpp, the split of marked sections in
// marked_sections.cpp.
//
// Nothing here throws apart from the tag-table factory (OutOfMemoryError when the allocator is
// exhausted): a cell or record that cannot be read ends the walk with false, and the records added
// before stay.
#ifndef PLUGINS_MARKUPSTORE_STORE_EXTRACTION_H
#define PLUGINS_MARKUPSTORE_STORE_EXTRACTION_H

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/owned.h"
#include "markup_ref.h"
#include "part_table.h"
#include "sym_matrix.h"
#include "tag_table.h"

namespace parser_sym_ns {
class T_ParsedNames;
}  // namespace parser_sym_ns

namespace multilevel_sym_ns {

/// The kind codes written into bits 0-7 of a text-part record's flags word.
enum : int32_t {
  PART_CODE_TEXT = 2,        ///< the text of a row (text runs with inline markup)
  PART_CODE_TITLE = 3,       ///< the text of a row inside a title element
  PART_CODE_HEADING = 4,     ///< the text of a row inside a heading
  PART_CODE_SELECTABLE = 6,  ///< the text of an option; the value of a submit, reset or text input
  PART_CODE_ALTERNATE = 8,   ///< a title, alt or label attribute
  PART_CODE_SCRIPT = 9,      ///< a double-quoted string in a marked section of a server block
};

/// The markers that open and close a marked section inside a server block or content cell.
inline constexpr std::string_view MARK_BEGIN_ECHO = "+++echo-begin+++";
inline constexpr std::string_view MARK_BEGIN_VEXA = "+++vexa-on+++";
inline constexpr std::string_view MARK_END_ECHO = "+++echo-end+++";
inline constexpr std::string_view MARK_END_VEXA = "+++vexa-off+++";

/// Rows of a matrix as they were just stored, kept in memory for the next walk over them: the cells
/// of every row one row after another, and each row's length (at least 1). The cut that stores the
/// logic rows also notes what it read of their records, so that the walk over a copy of them made
/// before anything else changes the page reads only the records its rules look into.
struct T_LogicRows {
  std::vector<int32_t> cells;
  std::vector<int32_t> lengths;
  /// By cell: what the cut read of the cell's record and what `factsTable` says of a tag's name
  /// (bits of the extraction's own); empty when nothing was noted.
  std::vector<uint16_t> notes;
  const parser_html_ns::T_TagTable* factsTable = nullptr;
  /// Set by the cut that stored the rows: how many rows it appended to the empty matrix. Its rows
  /// have one cell at least each and hold exactly their cells, so they fit the matrix while it
  /// holds that many rows (Html_RowsFit) without a walk over their lengths. -1: not known.
  int32_t cutRows = -1;
};

/// What the tag table and the tag kinds say of tag names, kept for the pages a thread cuts: a
/// site's pages use the same few dozen tag names, and asking costs ~200 instructions a name. The
/// cut asks it once per name of a page. Two ways a set: a name meeting two others in its set takes
/// the place of the older one; names longer than 15 bytes are asked every time.
class T_TagFactsCache {
 public:
  /// The facts of the name as the table and Html_TagKind give them (the extraction's encoding;
  /// 0 is never an answer).
  uint8_t Facts(const parser_html_ns::T_TagTable* table, const char* name);
  /// The cache of the calling thread.
  static T_TagFactsCache& OfThread();

 private:
  static constexpr size_t kSlots = 256;  // a power of two: kSlots / 2 sets of two
  static constexpr size_t kLongest = 15;
  struct T_Slot {
    const parser_html_ns::T_TagTable* table = nullptr;
    uint8_t length = 0;
    uint8_t facts = 0;  // 0: empty
    char name[kLongest + 1] = {};  // zeros after the name, so that a whole slot compares at once
  };
  T_Slot slots_[kSlots];

  // Asks the table for a name met anew and keeps the answer in the first way of its set (key:
  // the name zero-padded to a slot's name). Apart, so that a name met before is answered without
  // the registers the ask needs saved.
  [[gnu::noinline]] uint8_t Remember(const parser_html_ns::T_TagTable* table, const char* name, const char* key,
                                     size_t length, T_Slot* set);
};

/// Whether rows describe rowCount rows of at least one cell each and hold exactly their cells.
bool Html_RowsFit(const T_LogicRows& rows, int32_t rowCount);

/// Empty logic rows for the next page the calling thread reads: those of a page given back before
/// (`Html_KeepLogicRows`), with the room their vectors had, or new ones.
std::unique_ptr<T_LogicRows> Html_SpareLogicRows();
/// Gives rows back once nothing reads them any more: they are emptied and kept for the calling
/// thread's next page unless their room is that of a large page (null: nothing).
void Html_KeepLogicRows(std::unique_ptr<T_LogicRows> rows);

/// Whether the text holds at least one byte that is not a separator (blanks, line ends, the
/// ASCII punctuation, the section sign, the acute accent and the no-break space). False for an
/// empty text and for null.
bool Html_HasText(std::string_view text);
bool Html_HasText(const char* text);

/// A short list of plain values kept in place: the first kNear in the object itself, and only a
/// longer list on the heap (room that grows by doubling and is kept until the list goes). The
/// values are copied in and out as bytes, so that the room in place needs no construction. For
/// the few cells of a row that a rule looks into, gathered for every row of a walk: a list on the
/// heap took its room at the first such cell of every page.
template <class T, size_t kNear>
class T_NearList {
  static_assert(std::is_trivially_copyable_v<T>, "values are copied as bytes");
  static_assert(kNear > 0, "room in place for at least one value");

 public:
  T_NearList() : bytes_(near_) {}
  T_NearList(const T_NearList&) = delete;
  T_NearList& operator=(const T_NearList&) = delete;

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  /// A copy of the value at i (below size()), in the order the values were added.
  T operator[](size_t i) const {
    T value;
    std::memcpy(&value, bytes_ + i * sizeof(T), sizeof(T));
    return value;
  }
  void clear() { size_ = 0; }
  void push_back(const T& value) {
    if (size_ == room_) Grow();
    std::memcpy(bytes_ + size_ * sizeof(T), &value, sizeof(T));
    ++size_;
  }

 private:
  // Room for twice as many on the heap, with the values so far. Out of line: a row of more such
  // cells than the room in place is rare, and the callers' loops keep their registers.
  [[gnu::noinline]] void Grow() {
    const size_t room = room_ * 2;
    std::unique_ptr<unsigned char[]> wider(new unsigned char[room * sizeof(T)]);
    std::memcpy(wider.get(), bytes_, size_ * sizeof(T));
    far_ = std::move(wider);
    bytes_ = far_.get();
    room_ = room;
  }

  unsigned char near_[kNear * sizeof(T)];
  std::unique_ptr<unsigned char[]> far_;  ///< null while the values stand in near_
  unsigned char* bytes_;                  ///< near_ or far_
  size_t size_ = 0;
  size_t room_ = kNear;
};

/// The extraction rules: one builder context per walk over the rows of a language level.
class T_HtmlLevelBuilder {
 public:
  /// Regroups every cell of the basic matrix, from its first row and cell, into new rows at the
  /// end of the logic matrix: consecutive text cells and tags that the table marks inline or does
  /// not know form one row, every other cell a row of its own; each cell takes a new reference.
  /// Takes the tag table over (released before it returns). Always true.
  static bool BuildLogicMatrix(parser_sym_ns::T_SymMatrix* logic, parser_sym_ns::T_SymMatrix* basic,
                               Owned<parser_html_ns::T_TagTable> tagTable);
  /// BuildLogicMatrix right after the parse that filled `basic`: the tag names the parse noted in
  /// `names` are taken from there, the others read from the level.
  static bool BuildLogicMatrix(parser_sym_ns::T_SymMatrix* logic, parser_sym_ns::T_SymMatrix* basic,
                               Owned<parser_html_ns::T_TagTable> tagTable, const parser_sym_ns::T_ParsedNames& names);
  /// As above; when rows were appended and `stored` is not null, it receives the rows as the
  /// logic matrix holds them (left alone otherwise). Nothing is kept for a logic matrix that held
  /// rows before.
  static bool BuildLogicMatrix(parser_sym_ns::T_SymMatrix* logic, parser_sym_ns::T_SymMatrix* basic,
                               Owned<parser_html_ns::T_TagTable> tagTable, const parser_sym_ns::T_ParsedNames& names,
                               T_LogicRows* stored);

  /// Walks the rows of `matrix` (a level's m-N, bound to the page's html level) and appends one
  /// record per text part to `table` (its a-N) in page order, with condition 0 and ids from 1.
  /// `kind` is the page's database kind (0 to 9; the WML table and the WML attribute rules for
  /// the WML kinds of the table of page kinds, 2). Marked sections of server blocks are split so
  /// that each string is an argument of its own (the html level changes). False when a cell or
  /// record could not be read, or a record could not be appended; the records added before stay.
  /// False at once for a null table or matrix or a matrix without level.
  static bool BuildRecords(T_PartTable* table, parser_sym_ns::T_SymMatrix* matrix, int32_t kind);
  /// BuildRecords while the matrix's level holds the names as `names` notes them (null: none
  /// noted): tag and attribute names are taken from there until the walk gives a name back.
  static bool BuildRecords(T_PartTable* table, parser_sym_ns::T_SymMatrix* matrix, int32_t kind,
                           const parser_sym_ns::T_ParsedNames* names);
  /// As above, with the rows the matrix holds, as they were just stored, in `rows` (null: read
  /// from the matrix): the walk reads its cells there. Rows whose number is not the matrix's are
  /// not used.
  static bool BuildRecords(T_PartTable* table, parser_sym_ns::T_SymMatrix* matrix, int32_t kind,
                           const parser_sym_ns::T_ParsedNames* names, const T_LogicRows* rows);
  /// As above, for rows known to be the matrix's (Html_RowsFit holds, as for the rows a new
  /// level's copy appended): they are not checked again.
  static bool BuildRecordsOfFittingRows(T_PartTable* table, parser_sym_ns::T_SymMatrix* matrix, int32_t kind,
                                        const parser_sym_ns::T_ParsedNames* names, const T_LogicRows& rows);

 private:
  T_HtmlLevelBuilder(T_PartTable* table, parser_sym_ns::T_SymMatrix* matrix, int32_t kind,
                     const parser_sym_ns::T_ParsedNames* names, const T_LogicRows* rows);
  // The walk of BuildRecords over rows that fit the matrix (null: read from the matrix).
  static bool Walk(T_PartTable* table, parser_sym_ns::T_SymMatrix* matrix, int32_t kind,
                   const parser_sym_ns::T_ParsedNames* names, const T_LogicRows* stored);
  T_HtmlLevelBuilder(const T_HtmlLevelBuilder&) = delete;
  T_HtmlLevelBuilder& operator=(const T_HtmlLevelBuilder&) = delete;

  // One cell of the row being walked, read once when the walk reaches the row; the rows are walked
  // while nothing else can write the page.
  struct T_RowCell {
    bool readable = false;  ///< a cell that is not 0 and whose record could be read
    parser_sym_ns::T_MarkupRef record;
  };
  // What a tag name means to the rules: its kind and what the tag table says of it.
  struct T_TagFacts {
    int32_t kind = 0;     ///< Html_TagKind of the name
    bool known = false;   ///< the tag table has the name
    bool inlined = false; ///< ... and marks it inline
    bool read = false;    ///< the facts are known
  };

  // Reads the cells of a row and their records, a window at a time, and keeps what the three
  // rules need of the whole row; false when the row cannot be read.
  bool ReadRowCells(int32_t row);
  // ReadRowCells from the cut's notes of the row's cells: only the records the rules look into are
  // read. False when one of them cannot be read (the row is then read as ReadRowCells reads it).
  // In the walk's loop, its one caller (extraction.cpp): a call per longer row saved and restored
  // registers the loop keeps anyway.
  [[gnu::always_inline]] inline bool ReadNotedCells(const int32_t* cells, const uint16_t* notes, int32_t length);
  // The facts of a tag's name as the cut noted them with the cell.
  static T_TagFacts NotedFacts(uint16_t note);
  // Forgets what ReadRowCells kept of the row before.
  void ClearRow(int32_t length);
  // Whether rule 2 looks at the attributes of tags of this kind.
  bool HasAttributeTexts(int32_t tagKind) const;
  // Rule 2 on one start or empty tag; false ends the walk.
  struct T_AttributeCell;
  // (In RowAttributes, its one caller: out of line, its call cost more than its own work.)
  [[gnu::always_inline]] inline bool CellAttributes(int32_t row, const T_AttributeCell& cell);
  // The facts of the tag name under a name index, read once per walk. Asked for every tag of the
  // page: the facts known already are answered in line.
  const T_TagFacts& FactsOf(int32_t name) {
    if (name >= 0 && static_cast<size_t>(name) < tagFacts_.size() && tagFacts_[static_cast<size_t>(name)].read) {
      return tagFacts_[static_cast<size_t>(name)];
    }
    return ReadFacts(name);
  }
  const T_TagFacts& ReadFacts(int32_t name);

  // The three row rules, in the order they run on the row ReadRowCells read; false ends the walk.
  // (RowText in the walk's loop, its one caller: a call per longer row cost more than its body.)
  [[gnu::always_inline]] inline bool RowText(int32_t row);
  // (RowAttributes in the walk's loop too, its one caller.)
  [[gnu::always_inline]] inline bool RowAttributes(int32_t row);
  bool RowMarkedSections(int32_t row);
  // The record of a row whose first cell is text with words; a title, heading or option before it
  // gives the code and ends there.
  // (In its callers, as AddRecord: a part's record is a few stores, its call cost more.)
  [[gnu::always_inline]] inline bool TextRecord(int32_t row);
  // Whether a tag of the kind opens an element whose text the next text row takes (title,
  // heading, a, option).
  static constexpr bool IsStateKind(int32_t tagKind);
  // What a tag does to the state carried from row to row: an inline tag nothing, a start tag of
  // a state kind sets it, any other tag ends it.
  void TagState(int32_t tagType, int32_t tagKind, bool inlined);
  // The tag rule for a row whose first cell is the tag; records only when withRecords is set.
  // (In RowText, its one caller: out of line, its call cost more than its body.)
  [[gnu::always_inline]] inline bool TagRule(int32_t row, int32_t tagType, const T_TagFacts& facts, bool withRecords);
  // The argument names rule 2 asks about (bits of the asked set), and the first argument of each
  // in one cell's list.
  enum T_ArgumentName : int32_t { kArgTitle, kArgAlt, kArgValue, kArgType, kArgLabel, kArgNames };
  struct T_FoundArguments {
    int32_t position[kArgNames];  ///< -1: no readable argument of the name
    int32_t type[kArgNames];      ///< the type and value fields of the argument found (set with its position)
    int32_t value[kArgNames];
  };
  // Reads a cell's argument list (list) once and finds the first argument of each asked name, as
  // Html_FindAttribute finds it (an argument or a name that cannot be read never matches).
  void FindArguments(int32_t list, uint32_t asked, T_FoundArguments& found);
  // Which asked name a name slot holds (kArgNames: none of them), compared as Html_FindAttribute
  // compares; kept by slot for the walk. Asked for every argument of the tags rule 2 reads: the
  // names known already are answered in line.
  int32_t ArgumentNameOf(int32_t name) {
    if (static_cast<uint32_t>(name) < kNearNames) {
      const uint8_t kept = nearArgumentNames_[static_cast<size_t>(name)];
      if (kept != 0) return kept - 1;
    } else if (name >= 0 && static_cast<size_t>(name) < argumentNames_.size() &&
               argumentNames_[static_cast<size_t>(name)] != 0) {
      return argumentNames_[static_cast<size_t>(name)] - 1;
    }
    return ReadArgumentName(name);
  }
  int32_t ReadArgumentName(int32_t name);
  // Which asked name the text is (kArgNames: none of them, also for null).
  static int32_t AskedArgumentName(const char* chars);
  // Whether an input's "type" is submit, reset or text.
  // (IsTextInput and AttributeText in rule 2 of a tag, their one caller: calls cost more than their work.)
  [[gnu::always_inline]] inline bool IsTextInput(const T_FoundArguments& found);
  // A record for the argument found for the name, when it is a name-with-value argument with a
  // non-empty value; false only when the record cannot be appended.
  [[gnu::always_inline]] inline bool AttributeText(int32_t row, int32_t cellId, const T_FoundArguments& found,
                                                   T_ArgumentName name, int32_t code);
  // Splits the cell's raw text at its marked sections and adds the records of its strings.
  bool SplitCell(int32_t row, parser_sym_ns::T_MarkupRef& cell);
  // Adds one text-part record to the waiting run (stored when the run is full); false when the
  // run could not be stored. In its callers: the record is a few stores, out of line its call cost
  // more; the store of a full run stays a call.
  [[gnu::always_inline]] inline bool AddRecord(int32_t row, int32_t code, int32_t argument, int32_t cellId);
  // Stores the waiting run as parts in one go; false when not all of it could be stored (the
  // parts stored are the first of the run, in order).
  bool StoreWaitingRecords();

  T_PartTable* table_;
  parser_sym_ns::T_SymMatrix* matrix_;
  Owned<parser_html_ns::T_TagTable> tagTable_;
  // Whether the page's kind is a WML kind: the WML attribute rules apply.
  bool wml_;
  // Every record the walk adds has condition 0: known here, its flags are its code and argument alone.
  static constexpr int32_t kCondition = 0;
  int32_t nextId_ = 1;
  // Records wait for their store here (the fields of each, in page order): nothing reads the part
  // table during the walk, and the parts stored after a failure are still the first ones.
  static constexpr int32_t kWaitingRecords = 256;  // a page of the usual size has all of its parts in one run
  std::array<int32_t, kWaitingRecords * PART_RECORD_FIELDS> waitingFields_;
  int32_t waiting_ = 0;                                    ///< records in waitingFields_
  std::array<int32_t, kWaitingRecords> storedIndices_;  ///< the records of the run being stored
  int32_t state_ = -1;  ///< tag kind of the last heading, title, a or option start tag; -1 none
  // The row being walked. Its cells are read a window at a time, so that a row of any length (a
  // page whose tags stand on one line without text) needs no copy of the whole row; what the
  // rules need of it is kept as it is read.
  std::vector<int32_t> cellIndexes_;  ///< a window of the row's cells, as stored
  const T_LogicRows* rows_;           ///< the matrix's rows in memory; null: read from the matrix
  const uint16_t* notes_ = nullptr;   ///< the cut's notes of those rows' cells; null: none
  size_t nextCell_ = 0;               ///< in rows_: the first cell of the row walked next
  int32_t rowLength_ = 0;
  T_RowCell first_;                   ///< its first cell (its record read only where the notes say too little)
  int32_t firstType_ = 0;             ///< the row type of a readable first cell
  T_TagFacts firstFacts_;             ///< the facts of a first tag's name, when read (see T_TagFacts::read)
  bool hasText_ = false;              ///< a readable text cell holds more than separators
  bool hasLaterText_ = false;         ///< a readable text cell stands after the first cell
  int32_t firstUnreadable_ = -1;      ///< column of the first cell that cannot be read; -1 none
  // A tag rule 2 reads: its column, the kind of its name, and of its record the argument list and
  // the id (all the rule asks of it).
  struct T_AttributeCell {
    int32_t column;
    int32_t kind;
    int32_t attributes;
    int32_t id;
  };
  // A row holds a few such cells as a rule: room for them in the builder.
  static constexpr size_t kNearCells = 8;
  T_NearList<T_AttributeCell, kNearCells> attributeCells_;
  // A server block or content cell: its column and index.
  struct T_ServerCell {
    int32_t column;
    int32_t index;
  };
  T_NearList<T_ServerCell, kNearCells> serverCells_;
  const parser_sym_ns::T_ParsedNames* names_;  ///< the level's names as noted; null once one went
  std::vector<T_TagFacts> tagFacts_;  ///< by name index up to the name slots (which never shrink), for this walk
  std::unordered_map<int32_t, T_TagFacts> strayFacts_;  ///< by name index past the slots
  // By name slot: ArgumentNameOf plus one, 0 not asked yet. A page's tags name a few dozen slots as
  // a rule: the first ones are kept in the builder, the rest in the vector.
  static constexpr size_t kNearNames = 256;
  std::array<uint8_t, kNearNames> nearArgumentNames_{};
  std::vector<uint8_t> argumentNames_;  ///< from kNearNames on (the slots below unused)
};

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_EXTRACTION_H
