// markup_ref.h — references to one markup record, one attribute record or one attribute list.
//
// A page's records, strings and attribute lists are shared by reference counting, so code never
// edits them in place: it reads a record's fields into a reference, changes the reference and
// stores it back. `T_MarkupRef` and `T_AttributeRef` are read-only copies (changing their fields
// changes the copy only); `T_WritableMarkupRef` and `T_WritableAttributeRef` store their fields
// back under their index when they go out of scope, also while an exception unwinds.
// `T_AttributeListCursor` walks and fills one attribute list. The duplicate functions copy a
// record or a list with the right sharing of names, texts, attribute records and lists.
//
// Nothing here throws; failures are false or 0 results.
#ifndef PLUGINS_MARKUPSTORE_STORE_MARKUP_REF_H
#define PLUGINS_MARKUPSTORE_STORE_MARKUP_REF_H

#include <cstdint>

#include "html_level.h"
#include "page_records.h"

namespace parser_sym_ns {

class T_AttributeListCursor;

/// The five fields of a markup record, the level that holds it and its index in "bgmtx".
class T_MarkupRef {
 public:
  /// No record: every field 0, no level.
  T_MarkupRef() : type(0), name(0), text(0), attributes(0), id(0), level(nullptr), index(0) {}
  /// Reads record index of the level; when the index is 0 or the record cannot be read, the
  /// reference keeps the level but has index 0 and zero fields.
  // Load sets every field on each of its paths: zeros stored first would only be overwritten,
  // once per record a page's writing or cutting reads.
  T_MarkupRef(T_HtmlLevel* level, int32_t index) { Load(level, index); }

  /// Reads the record again into this reference (as the constructor); false when it cannot be
  /// read, the reference then has index 0.
  bool Load(T_HtmlLevel* level, int32_t index) {
    // Writing and cutting a page read every record of it, mostly from the table's held copy:
    // that read is taken here in line, the others through the table.
    if (level != nullptr && index > 0) {
      if (const int32_t* held = level->Markups().HeldFields(index, T_MarkupRecord::FIELDS)) {
        this->level = level;
        type = held[0];
        name = held[1];
        text = held[2];
        attributes = held[3];
        id = held[4];
        this->index = index;
        return true;
      }
    }
    // Read into a reference of its own: this one's address is not handed out of line, so that a
    // record read in a loop (a page's writing or cutting) stays in registers. The level is the one
    // asked for on every path, which the caller then knows without reading it back.
    const T_MarkupRef stored = Stored(level, index);
    this->level = level;
    type = stored.type;
    name = stored.name;
    text = stored.text;
    attributes = stored.attributes;
    id = stored.id;
    this->index = stored.index;
    return stored.index != 0;
  }
  /// Writes the five fields under the index. False for index 0, no level or a failed write.
  bool Store() const;

  /// The row type (low 8 bits of the type field).
  int32_t RowType() const { return RowTypeOf(type); }
  /// The five fields as a record.
  T_MarkupRecord Record() const { return T_MarkupRecord{type, name, text, attributes, id}; }

  /// name := the index under which the string is added to "name" (0 when that fails, which is
  /// stored all the same); true when not 0. The old name is not given back (see ClearName).
  bool SetName(const char* string);
  /// text := the index under which the string is added to "text"; true when not 0.
  bool SetText(const char* string);
  /// attributes := the cursor's list; the caller's reference to the list is handed over.
  void SetAttributes(const T_AttributeListCursor& cursor);
  /// Gives back the name's reference in "name" (when set); name := 0.
  void ClearName();
  /// Gives back the list's reference in "argvec" (when set); attributes := 0.
  void ClearAttributes();

  // Set by each constructor (no default member values: see the reading constructor).
  int32_t type;
  int32_t name;
  int32_t text;
  int32_t attributes;
  int32_t id;
  T_HtmlLevel* level;
  int32_t index;

 private:
  // Load through the table's GetFields: the record as read, or index 0 and zero fields.
  static T_MarkupRef Stored(T_HtmlLevel* level, int32_t index);
};

/// A markup reference that stores its fields back under its index when it goes away.
class T_WritableMarkupRef : public T_MarkupRef {
 public:
  /// Reads the record as T_MarkupRef does; a record that cannot be read gives index 0, which
  /// stores nothing.
  T_WritableMarkupRef(T_HtmlLevel* level, int32_t index) : T_MarkupRef(level, index) {}
  /// Takes the fields of a reference read before; they are stored back from this object.
  explicit T_WritableMarkupRef(const T_MarkupRef& ref) : T_MarkupRef(ref) {}
  ~T_WritableMarkupRef() { Store(); }
  T_WritableMarkupRef(const T_WritableMarkupRef&) = delete;
  T_WritableMarkupRef& operator=(const T_WritableMarkupRef&) = delete;
};

/// The three fields of an attribute record, the level that holds it and its index in "argmtx".
class T_AttributeRef {
 public:
  T_AttributeRef() : type(0), name(0), value(0), level(nullptr), index(0) {}
  /// Reads attribute record index; index 0 and zero fields when it cannot be read. (Load sets
  /// every field, as for T_MarkupRef.)
  T_AttributeRef(T_HtmlLevel* level, int32_t index) { Load(level, index); }

  bool Load(T_HtmlLevel* level, int32_t index) {
    if (level != nullptr && index > 0) {
      if (const int32_t* held = level->Attributes().HeldFields(index, T_AttributeRecord::FIELDS)) {
        this->level = level;
        type = held[0];
        name = held[1];
        value = held[2];
        this->index = index;
        return true;
      }
    }
    // As T_MarkupRef's: this reference's address stays here, and its level is the one asked for.
    const T_AttributeRef stored = Stored(level, index);
    this->level = level;
    type = stored.type;
    name = stored.name;
    value = stored.value;
    this->index = stored.index;
    return stored.index != 0;
  }
  /// Writes the three fields under the index. False for index 0, no level or a failed write.
  bool Store() const;

  /// The attribute type (low 8 bits of the type field).
  int32_t AttributeType() const { return AttributeTypeOf(type); }
  T_AttributeRecord Record() const { return T_AttributeRecord{type, name, value}; }

  /// type := AttrName; name := the index under which the string is added to "name" (0 stored
  /// too when that fails); true when not 0.
  bool SetName(const char* string);
  /// Adds the name to "name" and the value to "text"; when both succeed sets type, name and value
  /// and returns true. Otherwise nothing changes (an addition that did succeed is given back).
  bool Set(const char* nameString, const char* valueString, int32_t attributeType);
  /// Adds the value to "text"; when that succeeds sets type and value and returns true.
  bool SetValue(const char* valueString, int32_t attributeType);

  // Set by each constructor, as T_MarkupRef's.
  int32_t type;
  int32_t name;
  int32_t value;
  T_HtmlLevel* level;
  int32_t index;

 private:
  static T_AttributeRef Stored(T_HtmlLevel* level, int32_t index);
};

/// An attribute reference that stores its fields back under its index when it goes away.
class T_WritableAttributeRef : public T_AttributeRef {
 public:
  T_WritableAttributeRef(T_HtmlLevel* level, int32_t index) : T_AttributeRef(level, index) {}
  explicit T_WritableAttributeRef(const T_AttributeRef& ref) : T_AttributeRef(ref) {}
  ~T_WritableAttributeRef() { Store(); }
  T_WritableAttributeRef(const T_WritableAttributeRef&) = delete;
  T_WritableAttributeRef& operator=(const T_WritableAttributeRef&) = delete;
};

/// A position in one attribute list of "argvec".
class T_AttributeListCursor {
 public:
  T_AttributeListCursor() = default;
  /// A cursor on list (a row of "argvec", from 1) at position, with remaining elements to visit
  /// (-1: no limit). The list's length is read now; a list whose length cannot be read (list 0
  /// included) becomes list 0 with length 0.
  T_AttributeListCursor(T_HtmlLevel* level, int32_t list, int32_t position = 0, int32_t remaining = -1);

  /// The attribute record index at the position; 0 when the position is not below the length,
  /// when no elements remain to visit, or when the read fails.
  int32_t Current() const;
  /// Whether Current has an element to look at (position below length, elements remaining).
  bool HasMore() const { return position < length && remaining != 0; }
  /// One element on: position + 1, and one element less to visit when limited.
  void Advance();
  /// Writes index at the position (the reference is handed over), extending the list; on success
  /// advances the position and returns true.
  bool Put(int32_t index);
  /// Put with the reference's index.
  bool PutRef(const T_AttributeRef& ref) { return Put(ref.index); }
  /// Stores the reference's fields under its index (when not 0), then puts its index at the
  /// position in place of the old one, whose reference is given back. The position stays. False
  /// when the old index cannot be read or the new one cannot be written.
  bool ReplaceAt(const T_AttributeRef& ref);

  T_HtmlLevel* level = nullptr;
  int32_t list = 0;
  int32_t position = 0;
  int32_t remaining = -1;
  int32_t length = 0;
};

/// A new markup record with the fields of record index: the name and text are shared (one more
/// reference each); the attribute list is shared (one more reference) or, without sharing,
/// copied with new attribute records. 0 for index 0, a record that cannot be read, or any failure
/// (what was made is given back).
int32_t DuplicateMarkup(T_HtmlLevel* level, int32_t index, bool shareAttributes);
/// A new attribute record with the type of record index and its name and value shared. 0 on
/// failure.
int32_t DuplicateAttribute(T_HtmlLevel* level, int32_t index);
/// A new attribute list with the elements of list: each the same attribute record (one more
/// reference) or, without sharing, a duplicate of it. Elements whose index is 0 are skipped. 0 for
/// list 0, a list whose length cannot be read, or any failure (what was made is given back).
int32_t DuplicateAttributeList(T_HtmlLevel* level, int32_t list, bool shareAttributes);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_MARKUP_REF_H
