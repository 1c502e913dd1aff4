// extraction_notes.h — what the cut of the logic rows notes of their cells for the extraction walk.
//
// The cut reads every record of the page once as it regroups the cells into logic rows; what it
// learns of a cell (readable, text with or without words, a tag with its row type and the facts of
// its name, a server cell) goes into a 16-bit note per cell (T_LogicRows::notes), so that the walk
// over a copy of those rows reads only the records its rules look into. Private to the extraction
// rules: the cut (logic_rows.cpp) writes these bits, the walk (extraction.cpp) reads them.
#ifndef PLUGINS_MARKUPSTORE_STORE_PARTS_EXTRACTION_NOTES_H
#define PLUGINS_MARKUPSTORE_STORE_PARTS_EXTRACTION_NOTES_H

#include <cstdint>

#include "page_records.h"
#include "tag_kinds.h"

namespace multilevel_sym_ns {

// What the cut notes of a cell it keeps (T_LogicRows::notes).
inline constexpr uint16_t kCellReadable = 0x0001;       // its record was read
inline constexpr uint16_t kCellText = 0x0002;           // a text record
inline constexpr uint16_t kCellWords = 0x0004;          // ... whose text has words, as the parse noted
inline constexpr uint16_t kCellNoWords = 0x0008;        // ... whose text has none; neither bit: not noted
inline constexpr uint16_t kCellAttributes = 0x0010;     // a start or empty tag whose attributes rule 2 reads
inline constexpr uint16_t kCellWapAttributes = 0x0020;  // ... on WML pages only
inline constexpr uint16_t kCellServer = 0x0040;         // a server block or content cell
inline constexpr int kCellTagShift = 7;                 // bits 7-8: the row type of a tag (1 to 3), 0 else
inline constexpr uint16_t kCellTagMask = 0x0180;
inline constexpr int kCellFactsShift = 9;               // bits 9-15: the facts of a tag's name (below)

// What the cut learns of a tag name, asked once per name.
inline constexpr uint8_t kFactsMet = 0x40;       // asked
inline constexpr uint8_t kFactsKnown = 0x20;     // the tag table has the name
inline constexpr uint8_t kFactsInline = 0x10;    // ... and marks it inline
inline constexpr uint8_t kFactsKindMask = 0x0F;  // Html_TagKind of the name, plus one (0 when not asked for)

/// The kind of a tag name (Html_TagKind) as its facts hold it; -1 when not asked for.
constexpr int32_t KindOfFacts(uint8_t facts) { return static_cast<int32_t>(facts & kFactsKindMask) - 1; }

/// The note of a start or empty tag of that kind: whether rule 2 reads its attributes.
constexpr uint16_t AttributeNote(int32_t tagKind) {
  switch (tagKind) {
    case parser_sym_ns::TAG_KIND_A:
    case parser_sym_ns::TAG_KIND_TABLE:
    case parser_sym_ns::TAG_KIND_SELECT:
    case parser_sym_ns::TAG_KIND_IMG:
    case parser_sym_ns::TAG_KIND_INPUT:
      return kCellAttributes;
    case parser_sym_ns::TAG_KIND_CARD:
    case parser_sym_ns::TAG_KIND_DO:
      return kCellWapAttributes;
    default:
      return 0;
  }
}

/// Whether a cell of the row type is a server block or content cell, whose marked sections rule 3
/// splits.
constexpr bool IsServerOrContentCell(int32_t rowType) {
  return rowType == parser_sym_ns::RowQuestionBlock || rowType == parser_sym_ns::RowArguments ||
         rowType == parser_sym_ns::RowArgumentsAlt || rowType == parser_sym_ns::RowPercentBlock;
}

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PARTS_EXTRACTION_NOTES_H
