// page_builder_records.cpp — the page builder's records: made in place while they wait for their
// rows, stored with them a run at a time, and their attribute lists made in runs as well.
#include "page_builder.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "attribute_code.h"
#include "markup_ref.h"
#include "page_builder_inline.h"

namespace parser_sym_ns {

// list is an attribute list the record takes over; it is given back when no record can be made.
// The record is made with its fields in one store: its strings are added first, and given back
// again when no record can be made. Appending new rows, the record waits to be stored with its
// row and the records before and after it.
void T_BasicMatrixBuilder::WriteRecord(int32_t rowType, const char* name, const char* text, int32_t list,
                                       size_t textLength) {
  T_HtmlLevel* level = Level();
  if (level == nullptr) return;
  const int32_t nameSlot = name != nullptr ? AddName(level, name) : 0;
  int32_t textSlot = 0;
  if (text != nullptr) {
    textSlot = AddText(level, text, textLength);
    if (rowType == RowText) NoteTextWords(textSlot, text);
  }
  StoreRecord(level, rowType, nameSlot, textSlot, list);
}

void T_BasicMatrixBuilder::StoreRecordAtOnce(T_HtmlLevel* level, int32_t rowType, int32_t name, int32_t text,
                                             int32_t list) {
  T_MarkupRef record;
  record.level = level;
  record.name = name;
  record.text = text;
  record.type = rowType;
  record.attributes = list;
  record.id = nextId_;
  int32_t fields[T_MarkupRecord::FIELDS];
  MarkupRecord_ToFields(record.Record(), fields);
  const int32_t index = level->Markups().New(0, fields, T_MarkupRecord::FIELDS);
  if (index == 0) {
    GiveBack(level, fields);
    return;
  }
  record.index = index;
  ++nextId_;
  wroteAny_ = 1;
  cursor_.AppendRef(record);
  cursor_.NewRow();
}

void T_BasicMatrixBuilder::GrowTextWords(size_t at) {
  // Room for the texts of a common page at once.
  textWords_.resize(std::max({at + 1, 2 * textWords_.size(), size_t{256}}), -1);
}

void T_BasicMatrixBuilder::GiveBack(T_HtmlLevel* level, const int32_t* fields) {
  const T_MarkupRecord record = MarkupRecord_FromFields(fields);
  RemoveName(level, record.name);
  if (record.text != 0) {
    RemoveText(level, record.text);
    // Freed, the slot may take another text.
    if (record.text > 0 && static_cast<size_t>(record.text) < textWords_.size()) {
      textWords_[static_cast<size_t>(record.text)] = -1;
    }
  }
  if (record.attributes != 0) ReleaseList(level, record.attributes);
}

void T_BasicMatrixBuilder::AppendWaitingRows() {
  // Nothing reads the counts of the slots the builder counts until the page is read, and
  // whatever gives a slot back stores them first (RemoveName, RemoveText, the records released
  // below): storing them with every run cost a write per run of slots each time.
  if (++runsSinceCounts_ == kRunsBetweenCounts) StoreSharedCounts();
  if (waitingCount_ == 0) return;
  static constexpr auto kOnes = [] {
    std::array<int32_t, kWaitingRows> ones{};
    ones.fill(1);
    return ones;
  }();
  const int32_t count = waitingCount_;
  const int32_t withList = waitingWithListCount_;
  waitingCount_ = 0;
  waitingWithListCount_ = 0;
  // Records wait only while the cursor has a matrix with a level.
  T_HtmlLevel* level = Level();
  if (level == nullptr) {
    cursor_.failed = 1;
    waitingAttributeCount_ = 0;
    return;
  }
  // The runs' appends are staged here: a page stores a run of records and one of attributes, and
  // each would otherwise take a block of the heap and give it back. Room for the longest run of
  // records, grown to whole growths, is room for a run of attributes too (narrower records).
  int32_t staging[kWaitingRows * (T_MarkupRecord::FIELDS + 1)];
  MakeWaitingLists(level, withList, staging, std::size(staging));
  const int32_t stored = level->Markups().NewRun(waitingFields_, count, waiting_, staging, std::size(staging));
  if (stored < count) {
    cursor_.failed = 1;
    // The ids run on from the last record stored, as if the others had never been made.
    nextId_ = MarkupRecord_FromFields(waitingFields_ + static_cast<size_t>(stored) * T_MarkupRecord::FIELDS).id;
    for (int32_t i = stored; i < count; ++i) {
      GiveBack(level, waitingFields_ + static_cast<size_t>(i) * T_MarkupRecord::FIELDS);
    }
    if (stored == 0) return;
  }
  if (cursor_.matrix->AppendRows(waiting_, kOnes.data(), stored)) return;
  cursor_.failed = 1;
  StoreSharedCounts();
  for (int32_t i = 0; i < stored; ++i) level->Markups().Release(waiting_[i]);
  // The records gave their names back: a shared name's slot may be free now.
  ForgetShared();
}

// In line in the loops of NewAttributeList, with one call of AttributeFields: a page has about
// as many attributes as tags.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::FieldsOfAttribute(T_HtmlLevel* level,
                                                                           const T_Attributes* attributes,
                                                                           int32_t i, int32_t* fields) {
  const char* name = attributes->Name(i);
  const char* value = attributes->Value(i);
  int32_t type = AttrName;
  if (parser_html_ns::IsAttributeCode(name)) {
    // Server code between the attributes: a bare value written back as it stood, with the blank
    // in front of it that the reader kept.
    type = AttrRawText;
    name = nullptr;
    if (value == nullptr) value = "";
  } else if (value != nullptr) {
    // A value holding server code is written back as it stands.
    type = attributes->IsPlain(i) ? AttrEncoded : AttrRaw;
  }
  AttributeFields(level, type, name, value, fields);
}

int32_t T_BasicMatrixBuilder::NewAttributeList(T_HtmlLevel* level, const T_Attributes* attributes, int32_t count) {
  constexpr int32_t kWidth = T_AttributeRecord::FIELDS;
  if (RecordsWait(level)) {
    int32_t* fields = WaitingAttributeRoom(count);
    for (int32_t i = 0; i < count; ++i) {
      FieldsOfAttribute(level, attributes, i, fields + static_cast<size_t>(i) * kWidth);
    }
    return -count;
  }
  // A tag has a few attributes: their fields and records on the stack, memory only for more.
  constexpr int32_t kOnStack = 16;
  int32_t fieldsOnStack[kOnStack * kWidth];
  int32_t recordsOnStack[kOnStack];
  std::vector<int32_t> more;
  int32_t* fields = fieldsOnStack;
  int32_t* records = recordsOnStack;
  if (count > kOnStack) {
    more.resize(static_cast<size_t>(count) * (kWidth + 1));
    fields = more.data();
    records = more.data() + static_cast<size_t>(count) * kWidth;
  }
  for (int32_t i = 0; i < count; ++i) FieldsOfAttribute(level, attributes, i, fields + static_cast<size_t>(i) * kWidth);
  const int32_t stored = level->Attributes().NewRun(fields, count, records);
  for (int32_t i = stored; i < count; ++i) GiveBackAttribute(level, fields + static_cast<size_t>(i) * kWidth);
  const int32_t list = level->AttributeLists().New(records, stored);
  if (list == 0) {
    for (int32_t i = 0; i < stored; ++i) ReleaseAttribute(level, records[i]);
  }
  return list;
}

// The one-attribute list of a raw body or server block: the text as a bare value, written raw.
int32_t T_BasicMatrixBuilder::NewRawTextList(const char* text) {
  T_HtmlLevel* level = Level();
  if (level == nullptr) return 0;
  if (RecordsWait(level)) {
    AttributeFields(level, AttrRawText, nullptr, text, WaitingAttributeRoom(1));
    return -1;
  }
  const int32_t record = NewAttributeRecord(AttrRawText, nullptr, text);
  const int32_t list = level->AttributeLists().New(record != 0 ? &record : nullptr, record != 0 ? 1 : 0);
  if (list == 0 && record != 0) ReleaseAttribute(level, record);
  return list;
}

// As each list alone: the records that cannot be stored are given back, a list holds the records
// of its own that were stored, and a list that cannot be made gives its records back.
void T_BasicMatrixBuilder::MakeWaitingLists(T_HtmlLevel* level, int32_t withList, int32_t* staging,
                                            size_t stagingInts) {
  if (waitingAttributeCount_ == 0) return;
  constexpr int32_t kWidth = T_AttributeRecord::FIELDS;
  const int32_t total = waitingAttributeCount_;
  waitingAttributeCount_ = 0;
  int32_t* records = attributeRecords_.data();
  // In runs of at most kWaitingRows records: a common page stores the attributes of its waiting
  // records in one run (each run first takes the spare records the run before left, one by one),
  // and a big page stages each run in a block of the same size, which the heap hands out again,
  // instead of one of another size for every 256 records (which made a 4 MB page touch ~1 MB more
  // memory).
  constexpr int32_t kRun = kWaitingRows;
  int32_t stored = 0;
  while (stored < total) {
    const int32_t n = std::min(kRun, total - stored);
    const int32_t made = level->Attributes().NewRun(waitingAttributes_.data() + static_cast<size_t>(stored) * kWidth,
                                                    n, records + stored, staging, stagingInts);
    stored += std::max(made, 0);
    if (made < n) break;
  }
  for (int32_t i = stored; i < total; ++i) {
    GiveBackAttribute(level, waitingAttributes_.data() + static_cast<size_t>(i) * kWidth);
  }
  // The lists in one run as well: each holds the records of its own that were stored, which lie
  // one list after another in records. Mostly all were stored, and each list holds its own.
  int32_t clamped[kWaitingRows];
  int32_t lists[kWaitingRows];
  const int32_t* const waiting = waitingWithList_;
  const int32_t listCount = withList;
  const int32_t* lengths = waitingListLengths_;
  if (stored < total) {
    int32_t next = 0;
    for (int32_t l = 0; l < listCount; ++l) {
      clamped[l] = std::clamp(stored - next, 0, waitingListLengths_[l]);
      next += waitingListLengths_[l];
    }
    lengths = clamped;
  }
  const int32_t made = level->AttributeLists().NewRun(records, lengths, listCount, lists);
  if (made == listCount) {
    for (int32_t l = 0; l < listCount; ++l) {
      int32_t* fields = waitingFields_ + static_cast<size_t>(waiting[l]) * T_MarkupRecord::FIELDS;
      T_MarkupRecord record = MarkupRecord_FromFields(fields);
      record.attributes = lists[l];
      MarkupRecord_ToFields(record, fields);
    }
    return;
  }
  int32_t next = 0;
  for (int32_t l = 0; l < listCount; ++l) {
    int32_t* fields = waitingFields_ + static_cast<size_t>(waiting[l]) * T_MarkupRecord::FIELDS;
    T_MarkupRecord record = MarkupRecord_FromFields(fields);
    record.attributes = l < made ? lists[l] : 0;
    if (record.attributes == 0) {
      for (int32_t i = 0; i < lengths[l]; ++i) ReleaseAttribute(level, records[next + i]);
    }
    MarkupRecord_ToFields(record, fields);
    next += lengths[l];
  }
}

// Room for the waiting attribute records and their indices, taken as they come: storing them
// later asks for no memory.
// In line in the tags that have attributes; the room grows out of line, now and then.
[[gnu::always_inline]] inline int32_t* T_BasicMatrixBuilder::WaitingAttributeRoom(int32_t count) {
  constexpr size_t kWidth = T_AttributeRecord::FIELDS;
  const size_t at = static_cast<size_t>(waitingAttributeCount_) * kWidth;
  const size_t records = static_cast<size_t>(waitingAttributeCount_) + static_cast<size_t>(count);
  if (attributeRecords_.size() < records) GrowWaitingAttributes(records);
  waitingAttributeCount_ += count;
  return waitingAttributes_.data() + at;
}

void T_BasicMatrixBuilder::GrowWaitingAttributes(size_t records) {
  const size_t room = std::max({records, 2 * attributeRecords_.size(), size_t{64}});
  attributeRecords_.resize(room);
  waitingAttributes_.resize(room * T_AttributeRecord::FIELDS);
}

int32_t T_BasicMatrixBuilder::NewAttributeRecord(int32_t type, const char* name, const char* value) {
  T_HtmlLevel* level = Level();
  int32_t fields[T_AttributeRecord::FIELDS];
  AttributeFields(level, type, name, value, fields);
  const int32_t index = level->Attributes().New(0, fields, T_AttributeRecord::FIELDS);
  if (index == 0) GiveBackAttribute(level, fields);
  return index;
}

// The fields are made first and stored with the new record in one go, as T_AttributeRef's
// SetName, SetValue and Set make them.
[[gnu::always_inline]] inline void T_BasicMatrixBuilder::AttributeFields(T_HtmlLevel* level, int32_t type,
                                                                         const char* name, const char* value,
                                                                         int32_t* fields) {
  T_AttributeRef attribute;
  attribute.level = level;
  if (type == AttrName) {
    attribute.type = AttrName;
    attribute.name = AddName(level, name);
  } else if (name == nullptr) {
    const int32_t newValue = AddText(level, value);
    if (newValue != 0) {
      attribute.type = type;
      attribute.value = newValue;
    }
  } else {
    const int32_t newName = AddName(level, name);
    const int32_t newValue = AddText(level, value);
    if (newName != 0 && newValue != 0) {
      attribute.type = type;
      attribute.name = newName;
      attribute.value = newValue;
    } else {
      RemoveName(level, newName);
      RemoveText(level, newValue);
    }
  }
  AttributeRecord_ToFields(attribute.Record(), fields);
}

void T_BasicMatrixBuilder::GiveBackAttribute(T_HtmlLevel* level, const int32_t* fields) {
  const T_AttributeRecord attribute = AttributeRecord_FromFields(fields);
  RemoveName(level, attribute.name);
  RemoveText(level, attribute.value);
}

}  // namespace parser_sym_ns
