// page_records.h — the layout of a page's markup and attribute records and their type numbers.
//
// A stored page is a set of fixed-width records in its level's record tables: one markup record
// per start tag, end tag, text run, comment, "<!" block, server block or bracket block ("bgmtx"),
// and one attribute record per attribute ("argmtx"). Their fields are indices into the level's
// string vectors and attribute-list table (1-based, 0 for none). The numbers are persisted, so
// every field stays 32-bit and the type numbers never change.
#ifndef PLUGINS_MARKUPSTORE_STORE_PAGE_RECORDS_H
#define PLUGINS_MARKUPSTORE_STORE_PAGE_RECORDS_H

#include <cstdint>
#include <string_view>

namespace parser_sym_ns {

/// The row type of a markup record (low 8 bits of its first field).
enum Html_RowType : int32_t {
  RowStartTag = 1,          ///< a start tag
  RowEndTag = 2,            ///< an end tag
  RowEmptyTag = 3,          ///< a start tag closed with "/>"
  RowText = 4,              ///< a run of text
  RowComment = 5,           ///< a comment
  RowBangBlock = 6,         ///< a "<!" block whose text does not begin with '!'
  RowTripleBangBlock = 7,   ///< a "<!" block whose text began with '!' (stored without it)
  RowQuestionBlock = 8,     ///< a "<?" block
  RowQuestionBlockAlt = 9,  ///< kept for stored pages; nothing builds it
  RowArguments = 10,        ///< the content of a raw block, held as an attribute list
  RowArgumentsAlt = 11,     ///< kept for stored pages; nothing builds it
  RowPercentBlock = 12,     ///< a "<%" block
  RowBracketBlock = 13,     ///< a block in square brackets
};

// Bits above the row type of a "<?" or "<%" block's record. Blocks stored before they were made
// have none and are written as they were then.
/// A "<?" block whose end is written as the page had it: nothing is added right behind its "?>",
/// where PHP takes a line feed away and prints anything else.
inline constexpr int32_t RowCodeEndAsRead = 0x100;
/// The page had a line end right behind the block's closing delimiter: it is written there.
inline constexpr int32_t RowCodeLineEnd = 0x200;
/// The page ended inside the block: it is written without its closing delimiter.
inline constexpr int32_t RowCodeCut = 0x400;

/// The type of an attribute record (low 8 bits of its first field).
enum Html_AttributeType : int32_t {
  AttrName = 1,         ///< an attribute without a value
  AttrEncoded = 2,      ///< name and value, the value written entity-encoded
  AttrRawText = 3,      ///< a bare value, written raw
  AttrEncodedText = 4,  ///< a bare value, written entity-encoded
  AttrRaw = 5,          ///< name and value, the value written raw
};

/// A markup record of "bgmtx": five 32-bit fields in this order.
struct T_MarkupRecord {
  static constexpr int32_t FIELDS = 5;
  int32_t type;        ///< `Html_RowType` in the low 8 bits
  int32_t name;        ///< index into "name" (tag name, name of a "<?" or "<%" block); 0 none
  int32_t text;        ///< index into "text"; 0 none
  int32_t attributes;  ///< attribute list (row of "argvec"); 0 none
  int32_t id;          ///< sequence number the page builder gave the record; 0 none
};

/// An attribute record of "argmtx": three 32-bit fields in this order.
struct T_AttributeRecord {
  static constexpr int32_t FIELDS = 3;
  int32_t type;   ///< `Html_AttributeType` in the low 8 bits
  int32_t name;   ///< index into "name"; 0 none
  int32_t value;  ///< index into "text"; 0 none
};

/// The row type carried by a record's first field (its low 8 bits).
constexpr int32_t RowTypeOf(int32_t typeField) { return typeField & 0xFF; }
/// The attribute type carried by an attribute record's first field (its low 8 bits).
constexpr int32_t AttributeTypeOf(int32_t typeField) { return typeField & 0xFF; }

/// Row types 1 to 3 (start, end and empty tags).
constexpr bool IsTagRow(int32_t typeField) {
  const int32_t t = RowTypeOf(typeField);
  return t >= RowStartTag && t <= RowEmptyTag;
}
/// Row type 4.
constexpr bool IsTextRow(int32_t typeField) { return RowTypeOf(typeField) == RowText; }
/// Every row type that is neither a tag nor text: 0, and 5 and above.
constexpr bool IsOtherMarkupRow(int32_t typeField) { return !IsTagRow(typeField) && !IsTextRow(typeField); }

/// Whether a stored markup record stands for something: index 1 or above and a row type of 1 to 13.
/// Readers of the store skip every other record.
constexpr bool IsMarkupRecordUsable(int32_t index, int32_t typeField) {
  const int32_t t = RowTypeOf(typeField);
  return index > 0 && t >= RowStartTag && t <= RowBracketBlock;
}
/// Whether a stored attribute record stands for something: index 1 or above and a type of 1 to 5.
constexpr bool IsAttributeRecordUsable(int32_t index, int32_t typeField) {
  const int32_t t = AttributeTypeOf(typeField);
  return index > 0 && t >= AttrName && t <= AttrRaw;
}

/// Whether the text holds at least one byte that is not a separator (blanks, line ends, the
/// ASCII punctuation, the section sign, the acute accent and the no-break space): whether it has
/// anything to translate. False for an empty text.
bool Html_TextHasWords(std::string_view text);
/// The same for a text ending at its zero (false for null).
bool Html_TextHasWords(const char* text);

/// Copies a markup record to and from the field order in which record tables keep it. `fields`
/// holds at least T_MarkupRecord::FIELDS ints. In line: the page builder and the readers of the
/// store copy a record for every tag and text.
inline void MarkupRecord_ToFields(const T_MarkupRecord& record, int32_t* fields) {
  fields[0] = record.type;
  fields[1] = record.name;
  fields[2] = record.text;
  fields[3] = record.attributes;
  fields[4] = record.id;
}
inline T_MarkupRecord MarkupRecord_FromFields(const int32_t* fields) {
  return T_MarkupRecord{fields[0], fields[1], fields[2], fields[3], fields[4]};
}
/// The same for attribute records (T_AttributeRecord::FIELDS ints).
inline void AttributeRecord_ToFields(const T_AttributeRecord& record, int32_t* fields) {
  fields[0] = record.type;
  fields[1] = record.name;
  fields[2] = record.value;
}
inline T_AttributeRecord AttributeRecord_FromFields(const int32_t* fields) {
  return T_AttributeRecord{fields[0], fields[1], fields[2]};
}

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PAGE_RECORDS_H
