// part_table.cpp — the text-part table of one language level.
//
// The table is three handles on the tree (its directory, "dtmtx", "dtvec"); the content lives in
// the tree and survives the object. A failed Create removes only a directory it made itself,
// never one that was there before.
#include "part_table.h"

namespace multilevel_sym_ns {

// The record table and the order vector close themselves as members.
T_PartTable::~T_PartTable() {
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
}

bool T_PartTable::Create(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  // Mode 1 refuses an existing member, so whatever Delete removes below is ours alone.
  iterator_ = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (iterator_ == nullptr) return false;
  if (!records_.Create(iterator_, nullptr, PART_TABLE_RECORDS, PART_RECORD_FIELDS) ||
      !order_.Create(iterator_, nullptr, PART_TABLE_ORDER, 1)) {
    Delete();
    return false;
  }
  return true;
}

bool T_PartTable::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  iterator_ = Moruna_AllocIterator_tps(t, p, s);
  if (iterator_ == nullptr || Moruna_IsDir_tps(iterator_, nullptr, nullptr) == 0 ||
      !records_.Open(iterator_, nullptr, PART_TABLE_RECORDS) || records_.Width() != PART_RECORD_FIELDS + 1 ||
      !order_.Open(iterator_, nullptr, PART_TABLE_ORDER, 1)) {
    Close();
    return false;
  }
  return true;
}

void T_PartTable::Close() {
  records_.Close();
  order_.Close();
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
  iterator_ = nullptr;
}

void T_PartTable::Delete() {
  if (iterator_ == nullptr) return;
  // The iterator stands inside a-N; one level up stands on a-N itself in its parent.
  MorunaIterator* parent = Moruna_AllocParent_ti(iterator_, 1);
  records_.Close();
  order_.Close();
  Moruna_Free_t(iterator_);
  iterator_ = nullptr;
  if (parent != nullptr) {
    Moruna_Remove_tpsi(parent, nullptr, nullptr, 1);
    Moruna_Free_t(parent);
  }
}

int32_t T_PartTable::RecordOf(int32_t part) {
  if (part < 0 || part >= order_.Count()) return 0;
  int32_t record = 0;
  if (!order_.Read(part, &record, 1)) return 0;
  return record;
}

bool T_PartTable::AppendRecord(const T_PartRef& ref) {
  if (iterator_ == nullptr || ref.index == 0) return false;
  return order_.Insert(-1, &ref.index, 1);
}

// ---------------------------------------------------------------------------------------------
// T_PartRef
// ---------------------------------------------------------------------------------------------

T_PartRef::T_PartRef(T_PartTable* table, int32_t index) { Load(table, index); }

bool T_PartRef::Load(T_PartTable* partTable, int32_t recordIndex) {
  table = partTable;
  int32_t fields[PART_RECORD_FIELDS] = {};
  const bool ok = partTable != nullptr && recordIndex > 0 &&
                  partTable->Records().GetFields(recordIndex, 0, fields, PART_RECORD_FIELDS);
  if (!ok) {
    row = id = flags = symbol = 0;
    index = 0;
    return false;
  }
  row = fields[0];
  id = fields[1];
  flags = fields[2];
  symbol = fields[3];
  index = recordIndex;
  return true;
}

bool T_PartRef::LoadPart(T_PartTable* partTable, int32_t part) {
  const int32_t record = partTable != nullptr ? partTable->RecordOf(part) : 0;
  return Load(partTable, record);
}

bool T_PartRef::Store() const {
  if (table == nullptr || index == 0) return false;
  const int32_t fields[PART_RECORD_FIELDS] = {row, id, flags, symbol};
  return table->Records().SetFields(index, 0, fields, PART_RECORD_FIELDS);
}

int32_t AppendPart(T_PartTable& table, const T_PartRecord& record) {
  if (!table.IsOpen()) return -1;
  // The record is made with its fields in one store, so a part never appears with empty fields.
  const int32_t fields[PART_RECORD_FIELDS] = {record.row, record.id, record.flags, record.symbol};
  T_PartRef ref;
  ref.table = &table;
  ref.index = table.Records().New(0, fields, PART_RECORD_FIELDS);
  if (ref.index == 0) return -1;
  if (!table.AppendRecord(ref)) {
    table.Records().Release(ref.index);
    return -1;
  }
  return table.PartCount() - 1;
}

int32_t AppendParts(T_PartTable& table, const int32_t* fields, int32_t n, int32_t* indices) {
  if (!table.IsOpen() || n < 1) return 0;
  const int32_t made = table.Records().NewRun(fields, n, indices);
  if (made < 1) return 0;
  if (!table.Order().Insert(-1, indices, made)) {
    for (int32_t i = 0; i < made; ++i) table.Records().Release(indices[i]);
    return 0;
  }
  return made;
}

}  // namespace multilevel_sym_ns
