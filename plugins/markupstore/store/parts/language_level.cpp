// language_level.cpp — making, opening and removing a language's members; change times; records.
//
// A new level starts as a copy of the page's logic rows and gets its text-part records from the
// extraction rules, so every language of a page has the same rows and text parts in the same
// order. A level whose creation fails half-way takes out the members it made itself, so that the
// language can be made again later; members that existed before are never touched.
#include "language_level.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "base/allocator.h"
#include "base/pool.h"
#include "base/time.h"
#include "extraction.h"
#include "store_error.h"
#include "sym_cursor.h"

namespace multilevel_sym_ns {

namespace {

// A level from the library's pool, or a thrown MULTILEVEL_ERROR_FAILED when the pool has no room.
template <class T>
Owned<T_LanguageLevel> AllocLevel(T_LevelHost* store, int32_t index) {
  void* block = DefaultAllocator != nullptr ? Pool_AllocSized(DefaultAllocator->pool(), sizeof(T), 0) : nullptr;
  if (block == nullptr) throw MULTILEVEL_ERROR_FAILED;
  return Owned<T_LanguageLevel>(::new (block) T(store, index));
}

// The level's constructor is protected; the pool helper makes it through this subclass, which
// adds nothing.
class T_PooledLevel final : public T_LanguageLevel {
 public:
  T_PooledLevel(T_LevelHost* store, int32_t index) : T_LanguageLevel(store, index) {}
};

// Appends every row of source that has cells to the end of destination, each cell a new reference
// to its record; a cell that is empty or whose record cannot be read is copied as 0, so that no
// reference is ever taken to a record that is not there. The rows are read whole (or taken from
// stored, the source's rows as they were just stored, when it fits the source), the references
// taken in one write of the records and the rows appended in one insert; rows that cannot be
// stored give their references back. copied receives the rows as destination holds them when
// they are all it holds, with the notes the cut kept of rows taken from stored.
void CopyRows(parser_sym_ns::T_SymMatrix* destination, parser_sym_ns::T_SymMatrix* source, T_LogicRows* stored,
              T_LogicRows& copied) {
  parser_sym_ns::T_HtmlLevel* level = source->Level();
  std::vector<int32_t> cells;
  std::vector<int32_t> lengths;
  T_LogicRows notes;  // the cut's notes of the rows taken from stored
  const int32_t rows = source->RowCount();
  // Rows the cut stored are known to fit while the matrix has as many rows as it appended.
  if (stored != nullptr && (stored->cutRows >= 0 ? stored->cutRows == rows : Html_RowsFit(*stored, rows))) {
    cells = std::move(stored->cells);
    lengths = std::move(stored->lengths);
    notes.notes = std::move(stored->notes);
    notes.factsTable = stored->factsTable;
  } else {
    // The copy reads every row once. The records are read and written only by the references
    // taken below, a small span at a time, which held windows would only have to follow.
    parser_sym_ns::T_VectorHolds holds;
    holds.Add(&source->RowVector());
    // Most rows of the logic matrix hold one cell: room for that many at once.
    if (rows > 0) {
      cells.reserve(static_cast<size_t>(rows));
      lengths.reserve(static_cast<size_t>(rows));
    }
    for (int32_t row = 0; row < rows; ++row) {
      int32_t first = 0;
      int32_t kept = -1;
      const int32_t length = source->ReadInlineRow(row, &first, 1, kept);
      // A row without cells, or whose length cannot be read, has nothing to copy.
      if (length <= 0) continue;
      const size_t at = cells.size();
      cells.resize(at + static_cast<size_t>(length), 0);
      int32_t* rowCells = cells.data() + at;
      if (kept == length) {
        rowCells[0] = first;
      } else if (!source->GetCells(row, 0, rowCells, length)) {
        // Cell by cell: one that cannot be read is empty.
        for (int32_t c = 0; c < length; ++c) {
          if (!source->GetCells(row, c, &rowCells[c], 1)) rowCells[c] = 0;
        }
      }
      lengths.push_back(length);
    }
  }
  if (lengths.empty()) return;
  if (level == nullptr) {
    std::fill(cells.begin(), cells.end(), 0);
    notes.notes.clear();
  } else {
    level->Markups().AddRefs(cells.data(), static_cast<int32_t>(cells.size()));
  }
  const int32_t before = destination->RowCount();
  if (destination->AppendRows(cells.data(), lengths.data(), static_cast<int32_t>(lengths.size()))) {
    if (before == 0) {
      copied.cells = std::move(cells);
      copied.lengths = std::move(lengths);
      copied.notes = std::move(notes.notes);
      copied.factsTable = notes.factsTable;
    }
    return;
  }
  for (int32_t cell : cells) {
    if (cell != 0) level->Markups().Release(cell);
  }
}

}  // namespace

T_LanguageLevel::T_LanguageLevel(T_LevelHost* store, int32_t index) : store_(store), index_(index) {}

// The part table and the matrix close themselves as members (the table first).
T_LanguageLevel::~T_LanguageLevel() = default;

void T_LanguageLevel::Release() {
  this->~T_LanguageLevel();
  Pool_FreeSized(DefaultAllocator->pool(), this);
}

Owned<T_LanguageLevel> T_LanguageLevel::CreateLevel(T_LevelHost* store, int32_t index) {
  return CreateLevel(store, index, nullptr);
}

Owned<T_LanguageLevel> T_LanguageLevel::CreateLevel(T_LevelHost* store, int32_t index,
                                                    const parser_sym_ns::T_ParsedNames* names) {
  return CreateLevel(store, index, names, nullptr);
}

Owned<T_LanguageLevel> T_LanguageLevel::CreateLevel(T_LevelHost* store, int32_t index,
                                                    const parser_sym_ns::T_ParsedNames* names,
                                                    T_LogicRows* logicRows) {
  Owned<T_LanguageLevel> level = AllocLevel<T_PooledLevel>(store, index);
  if (!level->Create(names, logicRows)) throw MULTILEVEL_ERROR_FAILED;
  return level;
}

Owned<T_LanguageLevel> T_LanguageLevel::OpenLevel(T_LevelHost* store, int32_t index) {
  Owned<T_LanguageLevel> level = AllocLevel<T_PooledLevel>(store, index);
  if (!level->Open()) throw MULTILEVEL_ERROR_FAILED;
  return level;
}

bool T_LanguageLevel::Create(const parser_sym_ns::T_ParsedNames* names, T_LogicRows* logicRows) {
  MorunaIterator* database = store_->Database();
  char name[LEVEL_MEMBER_NAME_SIZE];
  if (!matrix_.Create(database, nullptr, MemberName(LEVEL_MEMBER_MATRIX, name), STORED_PAGE_MATRIX_COLUMNS)) {
    return false;
  }
  matrix_.SetLevel(&store_->HtmlLevel());

  // The new language reads as the page did when it was read: every logic row, each cell a new
  // reference so that the html level keeps the records as long as any language uses them.
  // The walk below reads the rows of m-N where the copy left them.
  T_LogicRows copied;
  CopyRows(&matrix_, &store_->LogicMatrix(), logicRows, copied);

  if (!parts_.Create(database, nullptr, MemberName(LEVEL_MEMBER_PARTS, name))) {
    // Our m-N would block every later attempt to make this language; its references go back.
    parser_sym_ns::ClearAndDelete(&matrix_);
    matrix_.Close();
    return false;
  }
  // The new level's time is made at once; only a time an earlier level of this index left behind
  // is asked for and written over.
  const double now = Time_NowSeconds();
  if (Moruna_MakeFloat_tpsf(database, nullptr, MemberName(LEVEL_MEMBER_TIME, name), now) == 0) SetTime(now);
  // A walk that stops early leaves fewer text parts; the level stays usable, so the answer is not
  // a reason to fail.
  // Rows the copy kept are what m-N holds (CopyRows): the walk takes them without a check.
  if (copied.lengths.empty()) {
    (void)T_HtmlLevelBuilder::BuildRecords(&parts_, &matrix_, Kind(), names, nullptr);
  } else {
    (void)T_HtmlLevelBuilder::BuildRecordsOfFittingRows(&parts_, &matrix_, Kind(), names, copied);
  }
  // The walk was the rows' last reader: their room goes back with the rows the cut gave, which
  // the store keeps for the next page (Html_KeepLogicRows).
  if (logicRows != nullptr) {
    logicRows->cells = std::move(copied.cells);
    logicRows->lengths = std::move(copied.lengths);
    logicRows->notes = std::move(copied.notes);
    logicRows->cutRows = -1;
  }
  return true;
}

bool T_LanguageLevel::Open() {
  MorunaIterator* database = store_->Database();
  char name[LEVEL_MEMBER_NAME_SIZE];
  if (!matrix_.Open(database, nullptr, MemberName(LEVEL_MEMBER_MATRIX, name), STORED_PAGE_MATRIX_COLUMNS)) {
    return false;
  }
  matrix_.SetLevel(&store_->HtmlLevel());
  if (!parts_.Open(database, nullptr, MemberName(LEVEL_MEMBER_PARTS, name))) {
    matrix_.Close();
    return false;
  }
  // As the page's own matrices when the store was opened: a damaged level is refused as such.
  if (!matrix_.Verify()) {
    parts_.Close();
    matrix_.Close();
    throw HTML_ERR_FORMAT;
  }
  return true;
}

void T_LanguageLevel::RemoveMembers() {
  MorunaIterator* database = store_->Database();
  char name[LEVEL_MEMBER_NAME_SIZE];
  // A level without a stored time is still removed: the result does not matter.
  (void)Moruna_Remove_tpsi(database, nullptr, MemberName(LEVEL_MEMBER_TIME, name), 0);

  // The rows go first so that records no other language uses return to the html level.
  if (matrix_.IsOpen()) {
    parser_sym_ns::ClearAndDelete(&matrix_);
  }
  matrix_.Close();
  if (parts_.IsOpen()) {
    parts_.Delete();
  }
  parts_.Close();
}

void T_LanguageLevel::SetTime(double t) {
  if (t < 0.0) t = Time_NowSeconds();
  MorunaIterator* database = store_->Database();
  char name[LEVEL_MEMBER_NAME_SIZE];
  MemberName(LEVEL_MEMBER_TIME, name);
  // Asked first, so that a new level's time is made without a refused write (no exception on the
  // normal path); a tree that refuses both leaves the time unknown, and the next GetTime repairs it.
  if (Moruna_IsExists_tps(database, nullptr, name) != 0 && Moruna_WriteFloat_tpsf(database, nullptr, name, t) != 0) {
    return;
  }
  (void)Moruna_MakeFloat_tpsf(database, nullptr, name, t);
}

double T_LanguageLevel::GetTime() {
  char name[LEVEL_MEMBER_NAME_SIZE];
  double t = 0.0;
  if (Moruna_ReadFloat_tpsf(store_->Database(), nullptr, MemberName(LEVEL_MEMBER_TIME, name), &t) != 0) return t;
  // A level without a time is older than anything changed from now on.
  t = Time_NowSeconds() - 1.0;
  SetTime(t);
  return t;
}

char* T_LanguageLevel::MemberName(int32_t k, char* buffer) const { return LevelMemberName(k, index_, buffer); }

int32_t T_LanguageLevel::Kind() const { return store_->Kind(); }

T_PartRef T_LanguageLevel::ReadRecord(int32_t i) {
  if (i < 0 || i >= NumParts()) throw MULTILEVEL_ERROR_POSITION;
  T_PartRef record;
  record.LoadPart(&parts_, i);
  return record;
}

bool T_LanguageLevel::WriteRecord(const T_PartRef& record) {
  if (record.index == 0) return true;
  return record.Store();
}

}  // namespace multilevel_sym_ns
