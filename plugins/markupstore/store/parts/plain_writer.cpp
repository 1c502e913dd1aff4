// plain_writer.cpp — the plain writer: a stored page as a file or a string, row by row from the
// destination language or its fallback.
//
// A row counts as translated as soon as one of its text parts has a condition other than
// untouched in the destination language; such a row is written from that language's level as a
// whole, every other row from the fallback's. The levels are looked up, never loaded, here: the
// page database prepares both before it runs the writer. When no slot names a loaded level the
// writer refuses before it opens the output, so that a page file is never replaced by an empty
// one.
#include "plain_writer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/pool.h"
#include "base/safefile.h"
#include "base/str.h"
#include "byte_stream.h"
#include "entity_encoder.h"
#include "front_end.h"
#include "lasso_text_output.h"
#include "language_level.h"
#include "level_host.h"
#include "markup_ref.h"
#include "multilevel_error.h"
#include "page_writer.h"
#include "stored_page.h"

namespace multilevel_sym_ns {

using parser_html_ns::T_PageEncoding;

// ---- the stored encoding ----

namespace {

bool WriteStringMember(MorunaIterator* database, const char* member, const char* text) {
  // A page read for the first time has neither member: made at once, without asking the tree
  // whether it is there. Only a refused make looks for a member to write over.
  if (Moruna_MakeString_tpss(database, nullptr, member, text) != 0) return true;
  if (Moruna_IsExists_tps(database, nullptr, member) != 0 &&
      Moruna_WriteString_tpssi(database, nullptr, member, text, -1) != 0) {
    return true;
  }
  // The make once more, so that a failure leaves the tree's last error the make's own.
  return Moruna_MakeString_tpss(database, nullptr, member, text) != 0;
}

}  // namespace

bool WriteStoredEncoding(MorunaIterator* database, const T_PageEncoding& encoding) {
  return WriteStringMember(database, STORED_PAGE_ENCODING, encoding.StoredName().c_str()) &&
         WriteStringMember(database, STORED_PAGE_ENCODING_DECLARED, encoding.IsDeclared() ? "1" : "0");
}

namespace {

// The stored encoding as FromStoredName makes it, and in `declared` whether the page named it:
// the writer asks only that of the declaration, which ReadStoredEncoding would copy the encoding
// for.
T_PageEncoding ReadStoredName(MorunaIterator* database, bool& declared) {
  declared = false;
  // Longer than every name this system stores; a longer text is not one of them.
  char buffer[64];
  if (database == nullptr ||
      Moruna_ReadString_tpssi(database, nullptr, STORED_PAGE_ENCODING, buffer, sizeof buffer) == 0) {
    return T_PageEncoding();
  }
  char named[4];
  declared = Moruna_ReadString_tpssi(database, nullptr, STORED_PAGE_ENCODING_DECLARED, named, sizeof named) != 0 &&
             std::strcmp(named, "1") == 0;
  return T_PageEncoding::FromStoredName(buffer);
}

}  // namespace

T_PageEncoding ReadStoredEncoding(MorunaIterator* database) {
  bool declared = false;
  T_PageEncoding encoding = ReadStoredName(database, declared);
  if (!declared) return encoding;
  return encoding.WithDeclared(true);
}

// ---- the writer ----

Owned<T_PlainWriter> T_PlainWriter::Make(T_LevelHost* store) {
  void* block =
      DefaultAllocator != nullptr ? Pool_AllocSized(DefaultAllocator->pool(), sizeof(T_PlainWriter), 0) : nullptr;
  if (block == nullptr) throw OutOfMemoryError{};
  return Owned<T_PlainWriter>(::new (block) T_PlainWriter(store));
}

T_PlainWriter::T_PlainWriter(T_LevelHost* store) : store_(store) {}

T_PlainWriter::~T_PlainWriter() { FreeRowFlags(); }

void T_PlainWriter::Release() {
  this->~T_PlainWriter();
  Pool_FreeSized(DefaultAllocator->pool(), this);
}

void T_PlainWriter::SetFileName(const char* name) { fileName_.Assign(name); }

void T_PlainWriter::SetOutputString(PString* target) { outputString_ = target; }

void T_PlainWriter::SetLanguage(int32_t index, int32_t slot) {
  assert((slot == 0 || slot == 1) && "a plain writer has two language slots");
  if (slot == 0 || slot == 1) languages_[slot] = index;
}

void T_PlainWriter::FreeRowFlags() {
  Heap_Free(rowFlags_);
  rowFlags_ = nullptr;
  rowCount_ = 0;
  noMarks_ = nullptr;
}

int32_t T_PlainWriter::ChooseLevels() {
  matrices_[0] = matrices_[1] = nullptr;
  tables_[0] = tables_[1] = nullptr;
  int32_t picked = 0;
  for (int32_t slot = 0; slot < 2 && store_ != nullptr; ++slot) {
    T_LanguageLevel* level = store_->FindLevel(languages_[slot]);
    if (level == nullptr) continue;
    matrices_[picked] = &level->Matrix();
    tables_[picked] = &level->Parts();
    ++picked;
  }
  return picked;
}

namespace {

// Row flags of a page of that many rows, all 0. One byte more than needed, so that a page without
// rows still has its (empty) flag array.
uint8_t* NewRowFlags(int32_t rows) {
  auto* flags = static_cast<uint8_t*>(Heap_Alloc(static_cast<size_t>(rows) + 1, MEMF_CLEAR));
  if (flags == nullptr) throw OutOfMemoryError{};
  return flags;
}

// The flags of a page written from one level, shared by every writer: all 0, never written.
constexpr int32_t kNoMarkRows = 4096;
constexpr uint8_t kNoMarks[kNoMarkRows + 1] = {};

}  // namespace

void T_PlainWriter::MarkRows() {
  FreeRowFlags();
  const int32_t rows = matrices_[0]->RowCount();
  rowFlags_ = NewRowFlags(rows);
  rowCount_ = rows;
  T_PartTable* table = tables_[0];
  parser_sym_ns::T_SymIntVector& order = table->Order();
  parser_sym_ns::T_SymRecordCache& records = table->Records();
  const int32_t parts = table->PartCount();
  // The page's writing holds the order and the records: a part is read from their copies in
  // line, as LoadPart would read it there, a run of the order and of the records at a time (the
  // records of a page's parts lie one after another); every other read is LoadPart's, after
  // which the runs are asked for again.
  const bool heldRecords = records.buffer != nullptr && PART_RECORD_FIELDS <= records.Width() - 1;
  const size_t recordWidth = static_cast<size_t>(records.Width());
  const size_t orderWidth = static_cast<size_t>(order.Width());
  const int32_t* window = nullptr;  // a run of held records, from record windowFirst + 1 on
  uint32_t windowFirst = 0;
  uint32_t windowCount = 0;
  for (int32_t part = 0; part < parts;) {
    int32_t run = 0;
    const int32_t* indices = order.HeldRun(part, run);
    if (indices == nullptr) run = 1;
    const int32_t first = part;
    for (const int32_t end = std::min(parts, part + std::max(run, 1)); part < end;) {
      const int32_t record = indices != nullptr ? indices[static_cast<size_t>(part - first) * orderWidth] : 0;
      const int32_t* fields = nullptr;
      if (record > 0 && heldRecords) {
        const uint32_t element = static_cast<uint32_t>(record - 1);
        if (element - windowFirst >= windowCount) {
          int32_t held = 0;
          window = records.records.HeldRun(static_cast<int32_t>(element), held);
          windowFirst = element;
          windowCount = window != nullptr ? static_cast<uint32_t>(held) : 0;
        }
        // The fields follow the record's use count.
        if (window != nullptr) fields = window + static_cast<size_t>(element - windowFirst) * recordWidth + 1;
      }
      if (fields == nullptr) {
        T_PartRef loaded;
        const bool read = loaded.LoadPart(table, part);
        ++part;
        window = nullptr;
        windowCount = 0;
        if (read && PartConditionOf(loaded.flags) != 0 && loaded.row >= 0 && loaded.row < rows) {
          rowFlags_[loaded.row] = 1;
        }
        break;
      }
      ++part;
      const int32_t row = fields[0];
      // A record naming a row the matrix does not have (a damaged page) flags nothing.
      if (PartConditionOf(fields[2]) != 0 && row >= 0 && row < rows) rowFlags_[row] = 1;
    }
  }
}

void T_PlainWriter::Run() {
  const bool toFile = fileName_.text() != nullptr && fileName_.text()[0] != 0;
  if (!toFile && outputString_ == nullptr) return;
  if (ChooseLevels() == 0) throw MULTILEVEL_ERROR_NO_LEVEL;

  Owned<parser_html_ns::T_ByteSink> sink;
  bool windowsReferences = false;
  if (toFile) {
    // A written page is derived output: it replaces its file in one rename but without a sync of
    // its own, so a job writing a whole site waits on the disk once, at its end, not per page.
    struct T_UnsyncedWrite {
      int32_t before = SafeWrite_SetSync(0);
      ~T_UnsyncedWrite() { SafeWrite_SetSync(before); }
    } unsynced;
    // The output converts by the encoding's form and mark alone; whether the page named its
    // encoding (as ReadStoredEncoding would mark it) only chooses the references.
    bool named = storedDeclared_;
    const T_PageEncoding encoding = storedName_ != nullptr ? T_PageEncoding::FromStoredName(storedName_)
                                                           : ReadStoredName(store_->Database(), named);
    sink = parser_html_ns::OpenFileOutput(fileName_.text(), encoding);
    // A page that does not name its encoding is read by each browser in its own default: the
    // characters 128 to 159, which those defaults disagree on, go out as references.
    windowsReferences = !(named || encoding.IsDeclared());
  } else {
    sink = parser_html_ns::OpenStringOutput(outputString_);
  }
  if (!sink) throw OutOfMemoryError{};
  WritePage(std::move(sink), windowsReferences);
}

void T_PlainWriter::WritePage(Owned<parser_html_ns::T_ByteSink>&& sink, bool windowsReferences) {
  Owned<parser_html_ns::T_PageOutput> output =
      parser_html_ns::T_EntityEncoder::Create(std::move(sink), windowsReferences);
  if (!output) throw OutOfMemoryError{};
  const int32_t kind = store_->Kind();
  if (parser_sym_ns::IsLassoPageKind(kind)) {
    // Double quotes in the text of a Lasso page decide what is code: they go out as they came in.
    output = parser_html_ns::T_LassoTextOutput::Create(std::move(output));
    if (!output) throw OutOfMemoryError{};
  }
  parser_sym_ns::T_PageWriter writer(std::move(output), TagTableForKind(kind));
  writer.SetServerPage(parser_sym_ns::IsServerPageKind(kind), parser_sym_ns::IsLassoPageKind(kind));
  writer.SetWholePage(true);

  // A row without work in the destination comes from the fallback; with only one level chosen,
  // or both slots naming the same one, that level is the one the page has, and every row comes
  // from it. (Taken into locals: the writer's calls would otherwise have them read again for
  // every row.)
  parser_sym_ns::T_SymMatrix* const destination = matrices_[0];
  parser_sym_ns::T_SymMatrix* const fallback = matrices_[1] != nullptr ? matrices_[1] : matrices_[0];
  const bool oneLevel = fallback == destination;

  // Writing reads the chosen levels' rows and the page's records, and writes none of them.
  parser_sym_ns::T_VectorHolds holds;
  holds.Add(&destination->RowVector());
  if (!oneLevel) holds.Add(&fallback->RowVector());
  if (destination->Level() != nullptr) destination->Level()->HoldTables(holds);
  if (oneLevel) {
    // The marks would only choose between a level and itself: no part is read for them, and no
    // row is flagged as taken for its work.
    FreeRowFlags();
    const int32_t count = destination->RowCount();
    if (count <= kNoMarkRows) {
      noMarks_ = kNoMarks;
    } else {
      rowFlags_ = NewRowFlags(count);
    }
    rowCount_ = count;
  } else {
    // The row marks read every text part of the destination: its order and records held too.
    holds.Add(&tables_[0]->Order());
    holds.Add(&tables_[0]->Records().records);
    MarkRows();
  }
  const uint8_t* const flags = rowFlags_;
  const int32_t rows = rowCount_;
  if (oneLevel) {
    writer.WriteRows(destination, 0, rows);
  } else {
    // Runs of rows from one level go to the writer at once.
    for (int32_t row = 0; row < rows;) {
      const bool marked = flags[row] != 0;
      int32_t end = row + 1;
      while (end < rows && (flags[end] != 0) == marked) ++end;
      writer.WriteRows(marked ? destination : fallback, row, end);
      row = end;
    }
  }
  // Closing here, not in the destructor, so that a failed write reaches the caller.
  writer.Close();
}

}  // namespace multilevel_sym_ns
