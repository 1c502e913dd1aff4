// language_level.h — one language's copy of a stored page: its rows, text parts and change time.
//
// A level of language N owns handles on three members of the page's "database" dir: the level
// matrix m-N (the page's rows with the texts of language N, made as a copy of "logic-mtx"), the
// text-part table a-N (one record per text part in page order: row, id, kind with argument index
// and condition, cell id) and the change time mtm-N (seconds since 1601-01-01, local time). The
// store keeps its levels in a list and hands them to the accessor and the plain writer; every
// level of a page has the same rows and the same text parts in the same order, so a position
// means the same text part in every language.
//
// The level object is only a set of handles: destroying it leaves the members in the tree; only
// `RemoveMembers` takes them out.
#ifndef PLUGINS_MARKUPSTORE_STORE_LANGUAGE_LEVEL_H
#define PLUGINS_MARKUPSTORE_STORE_LANGUAGE_LEVEL_H

#include <cstdint>

#include "base/owned.h"
#include "level_host.h"
#include "multilevel_error.h"
#include "part_table.h"
#include "stored_page.h"
#include "sym_matrix.h"

namespace parser_sym_ns {
class T_ParsedNames;
}  // namespace parser_sym_ns

namespace multilevel_sym_ns {

struct T_LogicRows;

class T_LanguageLevel {
 public:
  /// Allocates a level of language `index` from the library's pool and creates its members
  /// (`Create`). Throws MULTILEVEL_ERROR_FAILED when the level cannot be allocated or `Create`
  /// answers false (the half-made level is destroyed; members made before the failure are taken
  /// out again so that a retry can make them anew). Extraction failures half-way through the
  /// records are not errors: the level then has fewer text parts.
  static Owned<T_LanguageLevel> CreateLevel(T_LevelHost* store, int32_t index);
  /// CreateLevel while the store's html level still holds the names its parse added as `names`
  /// notes them: the extraction walk takes those from there.
  static Owned<T_LanguageLevel> CreateLevel(T_LevelHost* store, int32_t index,
                                            const parser_sym_ns::T_ParsedNames* names);
  /// As above; `logicRows`, when not null, holds the store's logic rows as they were just stored
  /// (taken over): the copy takes them from there instead of reading them.
  static Owned<T_LanguageLevel> CreateLevel(T_LevelHost* store, int32_t index,
                                            const parser_sym_ns::T_ParsedNames* names, T_LogicRows* logicRows);
  /// Allocates a level of language `index` over its existing members (`Open`). Throws
  /// MULTILEVEL_ERROR_FAILED when it cannot be allocated or `Open` answers false.
  static Owned<T_LanguageLevel> OpenLevel(T_LevelHost* store, int32_t index);

  /// Closes the two containers; the members stay in the tree.
  virtual ~T_LanguageLevel();
  /// Runs the destructor and gives the block back to the library's pool.
  virtual void Release();
  T_LanguageLevel(const T_LanguageLevel&) = delete;
  T_LanguageLevel& operator=(const T_LanguageLevel&) = delete;

  /// Makes m-N (a copy of every row of the store's "logic-mtx"), a-N (an empty text-part table),
  /// mtm-N (now), then the text-part records by the extraction rules. False when m-N or a-N cannot
  /// be made or the rows cannot be copied; a member that exists already counts as a failure and is
  /// left alone.
  bool Create(const parser_sym_ns::T_ParsedNames* names = nullptr, T_LogicRows* logicRows = nullptr);
  /// Opens m-N as a matrix of width 1 and a-N as a text-part table (its "dtmtx" must have the
  /// stored width 5). False, with both closed, when either is missing or refused; throws
  /// HTML_ERR_FORMAT (both closed) when the matrix's stored rows do not fit what it holds.
  bool Open();
  /// Removes mtm-N (a missing one is no error), then the rows of m-N (their cells, texts and
  /// arguments that no other matrix uses go back to the html level) and m-N itself, then a-N.
  /// The level is closed afterwards.
  void RemoveMembers();

  /// Writes t into mtm-N, making the member when it is missing; t < 0 stands for now (the base
  /// library's current time). 0.0 is stored as 0.0. A tree that refuses both is ignored.
  void SetTime(double t);
  /// The value of mtm-N. When it cannot be read, now minus one second is stored (`SetTime`) and
  /// returned, so a second call returns the same value.
  double GetTime();

  /// Member k of this level (0 m-N, 1 a-N, 2 mtm-N) written into buffer (LEVEL_MEMBER_NAME_SIZE
  /// bytes); returns buffer.
  char* MemberName(int32_t k, char* buffer) const;
  /// The store's database kind.
  int32_t Kind() const;

  /// The number of text parts (words of "dtvec"); 0 when closed.
  int32_t NumParts() const { return parts_.PartCount(); }
  /// The record of text part i (its four words, and its "dtmtx" index through which `WriteRecord`
  /// stores it; index 0 when the record could not be read). Throws MULTILEVEL_ERROR_POSITION for
  /// i < 0 or i >= `NumParts`.
  T_PartRef ReadRecord(int32_t i);
  /// Writes the four words of the record back under its index; nothing for index 0. False when
  /// the write fails.
  bool WriteRecord(const T_PartRef& record);

  /// The language index N.
  int32_t Index() const { return index_; }
  /// The store that keeps the level (not owned).
  T_LevelHost* Store() const { return store_; }
  /// The level matrix m-N, bound to the store's html level.
  parser_sym_ns::T_SymMatrix& Matrix() { return matrix_; }
  /// The text-part table a-N.
  T_PartTable& Parts() { return parts_; }

 protected:
  /// Closed handles on the members of language `index` of the store's page.
  T_LanguageLevel(T_LevelHost* store, int32_t index);

 private:
  T_LevelHost* store_;
  parser_sym_ns::T_SymMatrix matrix_;
  T_PartTable parts_;
  int32_t index_;
};

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_LANGUAGE_LEVEL_H
