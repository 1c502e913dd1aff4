// part_accessor.h — the text-part accessor: one language's text parts of a page, by position.
//
// The page database reads and changes the text parts of a page in one language through an
// accessor on that language's loaded level. A text part is addressed by its position in the
// level's text-part table (0 .. NumOf() - 1, page order), never by row. A part has one of two
// shapes: a whole-row part (record word 3 = 0) is a row of the level matrix, text runs with inline
// markup kept as cells; a cell part is one argument of one cell of the row (an attribute value, a
// script string literal), stored encoded for its place: backslash escapes in script files and in
// the content of script elements (and other raw elements) of any page, character entities in the
// server blocks of markup pages.
//
// The inline markup of a whole-row part is numbered from the original language's level (language
// index 1), whichever level the accessor serves and whichever was loaded first, so that the marker
// ids in lines stay the same across languages and reloads.
//
// Failures are thrown as multilevel_sym_error_type values: 3 for a position outside the page or a
// record whose row lies outside the level matrix, 2 for an id that `FindID` does not find, 1 for
// a cell text that cannot be found, read or written. The allocator's out-of-memory escape passes
// through unchanged.
#ifndef PLUGINS_MARKUPSTORE_STORE_PART_ACCESSOR_H
#define PLUGINS_MARKUPSTORE_STORE_PART_ACCESSOR_H

#include <cstdint>

#include "base/owned.h"
#include "base/pstring.h"
#include "language_level.h"
#include "multilevel_error.h"
#include "symstream/sym_forward.h"

namespace multilevel_sym_ns {

class T_MultiLevelStore;

/// The operations on the text parts of one level, in slot order (slot 1 the destructor).
class T_AbstractAccessor {
 public:
  virtual ~T_AbstractAccessor() = default;
  /// slot 2: destroys the accessor and gives its memory back to the library's pool.
  virtual void Release() = 0;
  /// slot 3: the number of text parts.
  virtual int32_t NumOf() = 0;
  /// slot 4: the number of text parts whose condition is 1 (a record that cannot be read counts
  /// as not done).
  virtual int32_t CountDone() = 0;
  /// slot 5: part i as a new symbol line (markers with their inline ids for a whole-row part, one
  /// text symbol with the decoded text for a cell part).
  virtual parser_sym_ns::T_SymBlockPtr AllocLine(int32_t i) = 0;
  /// slot 6: writes the line (only read) as part i's text, then sets the change time to now. A
  /// cell part takes the line's texts joined without separator; markers and breaks are dropped.
  virtual void WriteLine(int32_t i, parser_sym_ns::T_SymBlockBase& line) = 0;
  /// slot 7: part i's id (record word 1).
  virtual int32_t GetID(int32_t i) = 0;
  /// slot 8: the largest id of the level's parts plus one; -1 when the page has no text parts.
  virtual int32_t GetFreeID() = 0;
  /// slot 9: the position of the first part with that id; throws 2 when none has it.
  virtual int32_t FindID(int32_t id) = 0;
  /// slot 10: sets part i's id; the change time is not touched.
  virtual void SetID(int32_t i, int32_t id) = 0;
  /// slot 11: part i's condition (bits 24-30 of record word 2).
  virtual int32_t ReadCondition(int32_t i) = 0;
  /// slot 12: sets part i's condition bits, keeping every other bit of the word; the change time
  /// is not touched. Values are cut to the 7 condition bits (callers pass 0..4; the exports refuse
  /// anything outside 0..127 before they get here).
  virtual void SetCondition(int32_t i, int32_t condition) = 0;
  /// slot 13: the position of the first part whose condition is 1 (flag true) or 0 (flag false);
  /// -1 when none.
  virtual int32_t FindCondition(bool flag) = 0;
  /// slot 14: part i's text in its page form: a whole-row part rendered as page text with the
  /// HTML tag table, a cell part's decoded text.
  virtual PString ReadString(int32_t i) = 0;
  /// slot 15: stores a text in page form as part i's text, then sets the change time to now. A
  /// whole-row part is parsed as an HTML fragment whatever the page's kind, and its texts, bold,
  /// italic and line breaks become the row; null counts as empty.
  virtual void WriteString(int32_t i, const char* text) = 0;
  /// slot 16: part i's text without markup: "br" gives a carriage return and a line feed, other
  /// tags that are not inline a blank; runs of blanks collapse to one blank.
  virtual PString ReadPlainText(int32_t i) = 0;
  /// slot 17: stores a plain text (line feeds and carriage returns become breaks; null counts as
  /// empty) as part i's text, then sets the change time to now.
  virtual void WritePlainText(int32_t i, const char* text) = 0;
  /// slot 18: part i's public type 1..8 (`PartModel_TypeOfKind` of its kind code).
  virtual int32_t ReadType(int32_t i) = 0;
  /// slot 19: sets the level's change time; t < 0 stands for now.
  virtual void SetTime(double t) = 0;
  /// slot 20: the level's change time.
  virtual double GetTime() = 0;

 protected:
  T_AbstractAccessor() = default;
  T_AbstractAccessor(const T_AbstractAccessor&) = delete;
  T_AbstractAccessor& operator=(const T_AbstractAccessor&) = delete;
};

using T_AccessorPtr = Owned<T_AbstractAccessor>;

/// The accessor of one loaded language level. It holds only the level (not owned) and must not
/// outlive the store's list entry of that level.
class T_LevelAccessor final : public T_AbstractAccessor {
 public:
  /// A new accessor over level, from the library's pool; throws OutOfMemoryError when the pool has
  /// no room. level must not be null (asserted).
  static T_AccessorPtr Create(T_LanguageLevel* level);

  ~T_LevelAccessor() override = default;
  void Release() override;
  int32_t NumOf() override;
  int32_t CountDone() override;
  parser_sym_ns::T_SymBlockPtr AllocLine(int32_t i) override;
  void WriteLine(int32_t i, parser_sym_ns::T_SymBlockBase& line) override;
  int32_t GetID(int32_t i) override;
  int32_t GetFreeID() override;
  int32_t FindID(int32_t id) override;
  void SetID(int32_t i, int32_t id) override;
  int32_t ReadCondition(int32_t i) override;
  void SetCondition(int32_t i, int32_t condition) override;
  int32_t FindCondition(bool flag) override;
  PString ReadString(int32_t i) override;
  void WriteString(int32_t i, const char* text) override;
  PString ReadPlainText(int32_t i) override;
  void WritePlainText(int32_t i, const char* text) override;
  int32_t ReadType(int32_t i) override;
  void SetTime(double t) override;
  double GetTime() override;

  /// The level the accessor serves.
  T_LanguageLevel* Level() const { return level_; }

 private:
  explicit T_LevelAccessor(T_LanguageLevel* level) : level_(level) {}

  T_LanguageLevel* level_;
};

/// The store's accessor of language `index`: throws 2 when the level is not loaded (the accessor
/// does not load it: `PrepareLanguage` first), 1 for a mode other than 1.
T_AccessorPtr GetAccessor(T_MultiLevelStore& store, int32_t index, int32_t mode);

/// Removes the backslash escapes of a script string: a backslash before a double quote or a
/// backslash is dropped; every other backslash stays with what follows it (also one at the end).
PString Script_Unescape(const char* text);
/// Writes a text back as a script string: a double quote becomes \", a backslash \\ unless the
/// next character is one of "abefnrtx" (that escape is copied unchanged). Null gives the empty
/// string.
PString Script_Escape(const char* text);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PART_ACCESSOR_H
