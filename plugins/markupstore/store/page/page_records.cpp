// page_records.cpp — conversion of page records to and from the field order of the record tables.
//
// The tables store plain runs of 32-bit ints; these helpers keep the field order in one place so
// that no caller copies a struct into a table raw.
#include "page_records.h"

namespace parser_sym_ns {

void MarkupRecord_ToFields(const T_MarkupRecord& record, int32_t* fields) {
  fields[0] = record.type;
  fields[1] = record.name;
  fields[2] = record.text;
  fields[3] = record.attributes;
  fields[4] = record.id;
}

T_MarkupRecord MarkupRecord_FromFields(const int32_t* fields) {
  return T_MarkupRecord{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

void AttributeRecord_ToFields(const T_AttributeRecord& record, int32_t* fields) {
  fields[0] = record.type;
  fields[1] = record.name;
  fields[2] = record.value;
}

T_AttributeRecord AttributeRecord_FromFields(const int32_t* fields) {
  return T_AttributeRecord{fields[0], fields[1], fields[2]};
}

}  // namespace parser_sym_ns
