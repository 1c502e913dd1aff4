// part_model.h — the text part as every caller sees it: its type, its state, its ID as text.
//
// A text part is the unit of translation: a run of page text with its inline markup, addressed by
// its position in page order, with an ID (shown as eight or more decimal digits), a type derived
// from the kind code its record carries, and per language a text, a state (condition) and the
// language's change time. The stores keep kind codes and conditions in the record's state word;
// these helpers are the one place that turns them into the values callers see, formats and parses
// IDs, and applies the rule by which a first text write marks a part as done.
#ifndef PLUGINS_MARKUPSTORE_STORE_PART_MODEL_H
#define PLUGINS_MARKUPSTORE_STORE_PART_MODEL_H

#include <cstddef>
#include <cstdint>

namespace parser_sym_ns {

/// The public type of a text part (what `Html_ReadType_z` answers).
enum TextType : int32_t {
  TEXT_TYPE_UNKNOWN = 1,     ///< not classified
  TEXT_TYPE_TEXT = 2,        ///< plain text
  TEXT_TYPE_TITLE = 3,       ///< title
  TEXT_TYPE_HEADING = 4,     ///< heading
  TEXT_TYPE_HYPERLINK = 5,   ///< hyperlink
  TEXT_TYPE_ALTERNATIVE = 6, ///< alternative text
  TEXT_TYPE_SELECTABLE = 7,  ///< selectable text
  TEXT_TYPE_SCRIPT = 8,      ///< text from a script
};

/// The translation state of a text part in one language (what `Html_ReadCondition_z` answers).
/// The store gives meaning to 0 (no text of its own) and 1 (what a first write sets); every value
/// up to TEXT_CONDITION_MAX is kept as it is.
enum TextCondition : int32_t {
  TEXT_CONDITION_UNTOUCHED = 0,
  TEXT_CONDITION_DONE = 1,
  TEXT_CONDITION_IN_PROGRESS = 2,
  TEXT_CONDITION_SPECULATIVE = 3,
  TEXT_CONDITION_IMPORTED = 4,
};
/// The condition is a 7-bit field of the record's state word.
inline constexpr int32_t TEXT_CONDITION_MAX = 127;

/// Room for an ID as text: up to ten digits and the terminating zero.
inline constexpr size_t PART_ID_TEXT_SIZE = 11;

/// The public type of a stored kind code: 2 → 2, 3 → 3, 4 → 4, 5 → 5, 6 and 7 → 7, 8 → 6, 9 → 8;
/// every other code (negative ones and those above 255 included) → 1.
int32_t PartModel_TypeOfKind(int32_t kind);

/// The second guard on a type read back from a level: 2..8 stay, anything else becomes 1.
int32_t PartModel_GuardType(int32_t type);

/// Writes `id` as unsigned decimal text of at least eight digits, zero-padded on the left, into
/// `buffer`, which holds at least PART_ID_TEXT_SIZE bytes (42 → "00000042", 123456789 →
/// "123456789"). Returns buffer.
char* PartModel_FormatID(int32_t id, char* buffer);

/// Reads an ID text as a base-10 number: leading white space, one sign, digits up to the first
/// other character ("42", "00000042", "42abc" all give 42; " 12" gives 12). A text without
/// digits, and a null text, give 0; a value beyond the 32-bit range is clamped to it.
int32_t PartModel_ParseID(const char* text);

/// True when `id` may be stored or looked up: 1 and above.
inline bool PartModel_IsValidID(int32_t id) { return id >= 1; }

/// True for the conditions that fit the 7-bit field: 0..TEXT_CONDITION_MAX.
inline bool PartModel_IsValidCondition(int32_t condition) {
  return condition >= 0 && condition <= TEXT_CONDITION_MAX;
}

/// Whether a language has a text of its own for a part in `condition`: exactly condition not 0.
inline bool PartModel_HasOwnText(int32_t condition) { return condition != TEXT_CONDITION_UNTOUCHED; }

/// The condition after a text write: a part in condition 0 becomes 1 when `marks` is true (a
/// non-empty string write, or any line write); every other condition stays. A write never lowers
/// a condition.
inline int32_t PartModel_ConditionAfterWrite(int32_t condition, bool marks) {
  return (marks && condition == TEXT_CONDITION_UNTOUCHED) ? TEXT_CONDITION_DONE : condition;
}

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PART_MODEL_H
