// markup_ref.cpp — reading and storing record references, attribute-list cursors and copies.
//
// Every index that a record or list holds is one reference; the copies here take exactly one
// reference per index they copy, and give back what they took when a later step fails, so a
// failed copy leaves every use count as it was.
#include "markup_ref.h"

#include <algorithm>

namespace parser_sym_ns {

// ---------------------------------------------------------------------------------------------
// T_MarkupRef
// ---------------------------------------------------------------------------------------------

T_MarkupRef T_MarkupRef::Stored(T_HtmlLevel* lvl, int32_t idx) {
  T_MarkupRef ref;
  ref.level = lvl;
  int32_t fields[T_MarkupRecord::FIELDS] = {};
  const bool read = lvl != nullptr && idx > 0 && lvl->Markups().GetFields(idx, 0, fields, T_MarkupRecord::FIELDS);
  // Clears the array a second time, so the zero fields of a failed read do not depend on what
  // GetFields may have written before it gave up.
  if (!read) std::fill(fields, fields + T_MarkupRecord::FIELDS, 0);
  ref.type = fields[0];
  ref.name = fields[1];
  ref.text = fields[2];
  ref.attributes = fields[3];
  ref.id = fields[4];
  // Index 0 is the mark of a failed read: Store refuses it, which keeps the destructors of the
  // writable references from writing zeros over a row.
  ref.index = read ? idx : 0;
  return ref;
}

bool T_MarkupRef::Store() const {
  if (level == nullptr || index == 0) return false;
  int32_t fields[T_MarkupRecord::FIELDS];
  MarkupRecord_ToFields(Record(), fields);
  return level->Markups().SetFields(index, 0, fields, T_MarkupRecord::FIELDS);
}

// The old index is overwritten here, so a caller that still owns it calls ClearName first; called
// afterwards, ClearName would give back the new name instead.
bool T_MarkupRef::SetName(const char* string) {
  name = level != nullptr ? level->Names().Add(string) : 0;
  return name != 0;
}

bool T_MarkupRef::SetText(const char* string) {
  text = level != nullptr ? level->Texts().Add(string) : 0;
  return text != 0;
}

// A cursor whose list could not be read has list 0, so the record then ends up without attributes.
// After the handover the cursor still shows the same list number, but its user must not release
// that list again.
void T_MarkupRef::SetAttributes(const T_AttributeListCursor& cursor) { attributes = cursor.list; }

// Only this reference's field becomes 0. Until Store runs, the row in the table still names the
// index given back; a plain T_MarkupRef needs that call made explicitly, a writable one makes it
// in its destructor.
void T_MarkupRef::ClearName() {
  if (name != 0 && level != nullptr) level->Names().Remove(name);
  name = 0;
}

void T_MarkupRef::ClearAttributes() {
  if (attributes != 0 && level != nullptr) level->AttributeLists().Release(attributes);
  attributes = 0;
}

// ---------------------------------------------------------------------------------------------
// T_AttributeRef
// ---------------------------------------------------------------------------------------------

T_AttributeRef T_AttributeRef::Stored(T_HtmlLevel* lvl, int32_t idx) {
  T_AttributeRef ref;
  ref.level = lvl;
  int32_t fields[T_AttributeRecord::FIELDS] = {};
  const bool read =
      lvl != nullptr && idx > 0 && lvl->Attributes().GetFields(idx, 0, fields, T_AttributeRecord::FIELDS);
  if (!read) std::fill(fields, fields + T_AttributeRecord::FIELDS, 0);
  ref.type = fields[0];
  ref.name = fields[1];
  ref.value = fields[2];
  ref.index = read ? idx : 0;
  return ref;
}

bool T_AttributeRef::Store() const {
  if (level == nullptr || index == 0) return false;
  int32_t fields[T_AttributeRecord::FIELDS];
  AttributeRecord_ToFields(Record(), fields);
  return level->Attributes().SetFields(index, 0, fields, T_AttributeRecord::FIELDS);
}

// The type changes even when the addition fails, and value is left as it is.
bool T_AttributeRef::SetName(const char* string) {
  type = AttrName;
  name = level != nullptr ? level->Names().Add(string) : 0;
  return name != 0;
}

bool T_AttributeRef::Set(const char* nameString, const char* valueString, int32_t attributeType) {
  if (level == nullptr) return false;
  // Both strings are added before either result is checked, so each can fail alone. If the name
  // gets 12 and the value gets 0, 12 is removed again and type, name and value keep their old
  // contents.
  const int32_t newName = level->Names().Add(nameString);
  const int32_t newValue = level->Texts().Add(valueString);
  if (newName == 0 || newValue == 0) {
    // Nothing changes, so the half that was added must not keep a use that nobody holds.
    if (newName != 0) level->Names().Remove(newName);
    if (newValue != 0) level->Texts().Remove(newValue);
    return false;
  }
  type = attributeType;
  name = newName;
  value = newValue;
  return true;
}

// The name stays untouched, which also suits the types that carry a value alone.
bool T_AttributeRef::SetValue(const char* valueString, int32_t attributeType) {
  if (level == nullptr) return false;
  const int32_t newValue = level->Texts().Add(valueString);
  if (newValue == 0) return false;
  type = attributeType;
  value = newValue;
  return true;
}

// ---------------------------------------------------------------------------------------------
// T_AttributeListCursor
// ---------------------------------------------------------------------------------------------

T_AttributeListCursor::T_AttributeListCursor(T_HtmlLevel* lvl, int32_t lst, int32_t pos, int32_t rem)
    : level(lvl), list(lst), position(pos), remaining(rem) {
  // -1 stands for no list, in line with the negative length tested below. Length 0 is a valid
  // empty list and keeps its number, so that Put can fill it.
  length = (lvl != nullptr && lst > 0) ? lvl->AttributeLists().Length(lst) : -1;
  if (length < 0) {
    list = 0;
    length = 0;
  }
}

int32_t T_AttributeListCursor::Current() const {
  // HasMore compares the position only with the length, so a negative position would pass it and
  // needs its own test.
  if (!HasMore() || level == nullptr || position < 0) return 0;
  int32_t attribute = 0;
  if (!level->AttributeLists().GetValues(list, position, &attribute, 1)) return 0;
  return attribute;
}

void T_AttributeListCursor::Advance() {
  ++position;
  // A limit counts down to 0 and stops there, which ends HasMore; -1 is never changed and so stays
  // unlimited.
  if (remaining > 0) --remaining;
}

// Ignores remaining, and on failure the reference stays with the caller. With length 3, a Put at
// position 3 gives length 4, while one at position 1 overwrites that element and leaves the length
// at 3.
bool T_AttributeListCursor::Put(int32_t attribute) {
  if (level == nullptr || list == 0 || position < 0) return false;
  if (!level->AttributeLists().SetValues(list, position, &attribute, 1)) return false;
  ++position;
  length = std::max(length, position);
  return true;
}

bool T_AttributeListCursor::ReplaceAt(const T_AttributeRef& ref) {
  if (level == nullptr || list == 0 || position < 0) return false;
  if (ref.index != 0) ref.Store();
  // The old index must be read before it is overwritten, and its reference is released only once
  // the new index stands in the list. A failure in between therefore leaves the old element in
  // place with its use intact.
  int32_t old = 0;
  if (!level->AttributeLists().GetValues(list, position, &old, 1)) return false;
  const int32_t replacement = ref.index;
  if (!level->AttributeLists().SetValues(list, position, &replacement, 1)) return false;
  if (old != 0) level->Attributes().Release(old);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------------------------

int32_t DuplicateAttribute(T_HtmlLevel* level, int32_t index) {
  const T_AttributeRef source(level, index);
  if (source.index == 0) return 0;
  T_SymRecordCache& table = level->Attributes();
  const int32_t copy = table.New(0, nullptr, 0);
  if (copy == 0) return 0;
  int32_t fields[T_AttributeRecord::FIELDS];
  // Only the success of this read matters: it shows that the new row can be reached. The values
  // are replaced before the write.
  if (!table.GetFields(copy, 0, fields, T_AttributeRecord::FIELDS)) {
    table.Release(copy);
    return 0;
  }
  AttributeRecord_ToFields(source.Record(), fields);
  if (!table.SetFields(copy, 0, fields, T_AttributeRecord::FIELDS)) {
    table.Release(copy);
    return 0;
  }
  // The copy's fields now hold the indices; the references they stand for are taken last, so a
  // failure above never leaves an extra use behind.
  if (source.name != 0) level->Names().AddRef(source.name);
  if (source.value != 0) level->Texts().AddRef(source.value);
  return copy;
}

int32_t DuplicateAttributeList(T_HtmlLevel* level, int32_t list, bool shareAttributes) {
  T_AttributeListCursor source(level, list);
  if (source.list == 0) return 0;
  T_SymHandleTable& lists = level->AttributeLists();
  const int32_t copy = lists.New(nullptr, 0);
  if (copy == 0) return 0;
  // Starts at position 0 of the empty list; Put moves it on by itself, so the loop advances only
  // the source.
  T_AttributeListCursor target(level, copy);
  if (target.list == 0) {
    lists.Release(copy);
    return 0;
  }
  for (; source.HasMore(); source.Advance()) {
    const int32_t attribute = source.Current();
    // Skipping closes the gap: a shared copy of 5, 0, 7 is 5, 7 with length 2.
    if (attribute == 0) continue;
    const int32_t element =
        shareAttributes ? level->Attributes().AddRef(attribute) : DuplicateAttribute(level, attribute);
    // An element whose Put failed is not in the list yet, so releasing the list would miss it and
    // it is released separately.
    if (element == 0 || !target.Put(element)) {
      // Releasing the unfinished copy gives back every element already put into it.
      if (element != 0) level->Attributes().Release(element);
      lists.Release(copy);
      return 0;
    }
  }
  return copy;
}

int32_t DuplicateMarkup(T_HtmlLevel* level, int32_t index, bool shareAttributes) {
  const T_MarkupRef source(level, index);
  if (source.index == 0) return 0;
  T_SymRecordCache& table = level->Markups();
  const int32_t copy = table.New(0, nullptr, 0);
  if (copy == 0) return 0;
  int32_t fields[T_MarkupRecord::FIELDS];
  if (!table.GetFields(copy, 0, fields, T_MarkupRecord::FIELDS)) {
    table.Release(copy);
    return 0;
  }
  T_MarkupRecord record = source.Record();
  if (record.attributes != 0) {
    // Unlike the name and text, the list reference is taken before the write, because without
    // sharing the row must store the number of a newly made list. A failure here releases a row
    // that does not yet hold any of the source's indices.
    record.attributes = shareAttributes ? level->AttributeLists().AddRef(record.attributes)
                                        : DuplicateAttributeList(level, record.attributes, false);
    if (record.attributes == 0) {
      table.Release(copy);
      return 0;
    }
  }
  // Type and ID go over unchanged, so the copy carries the same ID as its source.
  MarkupRecord_ToFields(record, fields);
  if (!table.SetFields(copy, 0, fields, T_MarkupRecord::FIELDS)) {
    // The failed write left the list reference with this function, so it is given back apart from
    // the row.
    if (record.attributes != 0) level->AttributeLists().Release(record.attributes);
    table.Release(copy);
    return 0;
  }
  // Taken after the last step that can fail, so no error path has to undo them.
  if (record.name != 0) level->Names().AddRef(record.name);
  if (record.text != 0) level->Texts().AddRef(record.text);
  return copy;
}

}  // namespace parser_sym_ns
