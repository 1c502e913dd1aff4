// part_table.h — the text-part table of one language level: text-part records and their order.
//
// Every language level of a stored page keeps, beside its symbol matrix m-N, a directory a-N
// that lists the page's text parts in page order. The directory holds a record table "dtmtx"
// (four fields per record, so a stored width of 5 with the use count) and an int vector "dtvec"
// whose element k is the index in "dtmtx" of the record of text part k. A record says where the
// part lies in m-N (its row and, for a text held in one cell's argument, that cell's id), the
// part's id, its kind and its condition in the language. The names and the field layout are a
// stored format: a project saved by one build must load in another.
//
// Nothing here throws: `Create` and `Open` report failure through a null iterator, lookups answer
// 0 or false.
#ifndef PLUGINS_MARKUPSTORE_STORE_PART_TABLE_H
#define PLUGINS_MARKUPSTORE_STORE_PART_TABLE_H

#include <cstdint>

#include "moruna.h"
#include "record_table.h"
#include "sym_vector.h"

namespace multilevel_sym_ns {

/// Member names inside a text-part table's directory.
inline constexpr const char* PART_TABLE_RECORDS = "dtmtx";
inline constexpr const char* PART_TABLE_ORDER = "dtvec";
/// Data fields of a text-part record (the stored width adds the use count).
inline constexpr int32_t PART_RECORD_FIELDS = 4;

/// The four 32-bit fields of a text-part record, in stored order.
struct T_PartRecord {
  int32_t row = 0;     ///< the part's row in the level's symbol matrix m-N
  int32_t id = 0;      ///< the text part's id (positive, unique within the page)
  int32_t flags = 0;   ///< bits 0-7 kind, 8-15 argument position, 24-30 condition; 16-23, 31 kept
  /// 0: the part is the whole row (text runs with inline markup). Otherwise the id (the id word of
  /// the cell's markup record in "bgmtx") of the cell of the row whose argument holds the text;
  /// the cell is found within the row by that id.
  int32_t symbol = 0;
};

// The flags word. Bits 16-23 and 31 are written as 0 by the extraction and kept by every later
// change, so the setters below touch only their own bits.
inline constexpr uint32_t PART_KIND_MASK = 0x000000FFu;
inline constexpr uint32_t PART_ARGUMENT_MASK = 0x0000FF00u;
inline constexpr int PART_ARGUMENT_SHIFT = 8;
inline constexpr uint32_t PART_CONDITION_MASK = 0x7F000000u;
inline constexpr int PART_CONDITION_SHIFT = 24;

/// The kind code (bits 0-7).
inline int32_t PartKindOf(int32_t flags) { return static_cast<int32_t>(static_cast<uint32_t>(flags) & PART_KIND_MASK); }
/// The position of the argument that holds the text, for a part held in one cell (bits 8-15).
inline int32_t PartArgumentOf(int32_t flags) {
  return static_cast<int32_t>((static_cast<uint32_t>(flags) & PART_ARGUMENT_MASK) >> PART_ARGUMENT_SHIFT);
}
/// The condition in the level's language, 0 to 127 (bits 24-30).
inline int32_t PartConditionOf(int32_t flags) {
  return static_cast<int32_t>((static_cast<uint32_t>(flags) & PART_CONDITION_MASK) >> PART_CONDITION_SHIFT);
}
/// Flags as the extraction writes them: kind, argument position and condition, each cut to its
/// bits; bits 16-23 and 31 are 0.
inline int32_t MakePartFlags(int32_t kind, int32_t argument, int32_t condition) {
  const uint32_t word = (static_cast<uint32_t>(kind) & PART_KIND_MASK) |
                        ((static_cast<uint32_t>(argument) << PART_ARGUMENT_SHIFT) & PART_ARGUMENT_MASK) |
                        ((static_cast<uint32_t>(condition) << PART_CONDITION_SHIFT) & PART_CONDITION_MASK);
  return static_cast<int32_t>(word);
}
/// flags with its condition bits replaced by condition (cut to 7 bits); every other bit kept.
inline int32_t WithPartCondition(int32_t flags, int32_t condition) {
  const uint32_t word = (static_cast<uint32_t>(flags) & ~PART_CONDITION_MASK) |
                        ((static_cast<uint32_t>(condition) << PART_CONDITION_SHIFT) & PART_CONDITION_MASK);
  return static_cast<int32_t>(word);
}

class T_PartRef;

/// The table a-N: its directory iterator, "dtmtx" and "dtvec".
class T_PartTable {
 public:
  /// An empty, closed table.
  T_PartTable() = default;
  /// Closes "dtvec" and "dtmtx" and frees the iterator; the nodes stay.
  ~T_PartTable();
  T_PartTable(const T_PartTable&) = delete;
  T_PartTable& operator=(const T_PartTable&) = delete;

  /// Closes first, makes a new directory at (t, p, s), then creates "dtmtx" with 4 fields and
  /// "dtvec" with element width 1 in it. A member of that name that exists already fails and is
  /// left alone; on any later failure the new directory is deleted (`Delete`). True when the
  /// table is open afterwards.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Closes first, then opens the directory at (t, p, s): "dtmtx" must have a stored width of 5
  /// and "dtvec" must open with element width 1. On any failure everything is closed again and
  /// the stored table is left untouched. True when the table is open afterwards.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Closes "dtmtx" and "dtvec" and frees the iterator; the nodes stay. Nothing when closed.
  void Close();
  /// Closes the containers and removes the directory with everything below it from the tree
  /// (the level's matrix m-N is a sibling and is not touched). Nothing when closed.
  void Delete();

  /// True between a successful Create or Open and the next Close or Delete.
  bool IsOpen() const { return iterator_ != nullptr; }
  /// The iterator inside the table's directory (null while closed); owned by the table.
  MorunaIterator* Iterator() const { return iterator_; }

  /// The number of text parts (elements of "dtvec"); 0 while closed.
  int32_t PartCount() const { return order_.Count(); }
  /// The "dtmtx" index of text part `part` (from 0); 0 when the number is outside "dtvec", the
  /// element cannot be read or the table is closed.
  int32_t RecordOf(int32_t part);
  /// Appends the reference's record index at the end of "dtvec"; the new element's number is the
  /// new part's number. False when closed, for an index 0 or when the vector refuses.
  bool AppendRecord(const T_PartRef& ref);

  /// "dtmtx": the text-part records (four fields each, with use counts).
  parser_sym_ns::T_SymRecordCache& Records() { return records_; }
  /// "dtvec": one record index per text part.
  parser_sym_ns::T_SymIntVector& Order() { return order_; }

 private:
  MorunaIterator* iterator_ = nullptr;
  parser_sym_ns::T_SymRecordCache records_;
  parser_sym_ns::T_SymIntVector order_;
};

/// The four fields of one text-part record, the table that holds it and its index in "dtmtx".
/// A read-only copy: changing the fields changes the copy only (see T_WritablePartRef).
class T_PartRef {
 public:
  /// No record: every field 0, no table.
  T_PartRef() = default;
  /// Reads record index of the table; when the index is 0 or the record cannot be read, the
  /// reference keeps the table but has index 0 and zero fields.
  T_PartRef(T_PartTable* table, int32_t index);

  /// Reads record index again into this reference (as the constructor); false when it cannot be
  /// read, the reference then has index 0 and zero fields.
  bool Load(T_PartTable* table, int32_t index);
  /// Reads the record of text part `part` (from 0): `RecordOf`, then `Load`. False when the part
  /// does not exist (record index 0) or its record cannot be read.
  bool LoadPart(T_PartTable* table, int32_t part);
  /// Writes the four fields under the index. False for index 0, no table or a failed write.
  bool Store() const;

  /// The four fields as a record.
  T_PartRecord Record() const { return T_PartRecord{row, id, flags, symbol}; }
  int32_t Kind() const { return PartKindOf(flags); }
  int32_t Argument() const { return PartArgumentOf(flags); }
  int32_t Condition() const { return PartConditionOf(flags); }
  /// Replaces the condition bits of flags, keeping every other bit.
  void SetCondition(int32_t condition) { flags = WithPartCondition(flags, condition); }

  int32_t row = 0;
  int32_t id = 0;
  int32_t flags = 0;
  int32_t symbol = 0;  ///< see T_PartRecord::symbol
  T_PartTable* table = nullptr;
  int32_t index = 0;
};

/// A part reference that stores its fields back under its index when it goes away (also while an
/// exception unwinds); index 0 stores nothing.
class T_WritablePartRef : public T_PartRef {
 public:
  T_WritablePartRef(T_PartTable* table, int32_t index) : T_PartRef(table, index) {}
  explicit T_WritablePartRef(const T_PartRef& ref) : T_PartRef(ref) {}
  ~T_WritablePartRef() { Store(); }
  T_WritablePartRef(const T_WritablePartRef&) = delete;
  T_WritablePartRef& operator=(const T_WritablePartRef&) = delete;
};

/// Adds a text part at the end of the table: a new record (one use) holding the fields of
/// record, appended to "dtvec". Returns the new part's number, or -1 when the record cannot be
/// made or appended (a record that was made is given back).
int32_t AppendPart(T_PartTable& table, const T_PartRecord& record);
/// Adds n text parts at the end of the table as n calls of AppendPart in a row would, in one run
/// of new records and one append to "dtvec": part i holds the PART_RECORD_FIELDS fields at
/// fields + i * PART_RECORD_FIELDS. indices (room for n) receives the new records. Returns how
/// many parts were added, counted from the first: fewer than n when records cannot be made (the
/// rest is not made), 0 when closed, for n below 1 or when "dtvec" refuses the append (the
/// records made are given back).
int32_t AppendParts(T_PartTable& table, const int32_t* fields, int32_t n, int32_t* indices);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PART_TABLE_H
