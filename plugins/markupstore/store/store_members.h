// store_members.h — small members of the store's object model: the page description and the line.
//
// A description carries the parameters of one read or write of a page: the page file's name, the
// language in which it is read, written or changed, the fallback language from which a write
// takes the text parts the page lacks, and the database kind (0 html … 9 asp). A line is one text
// part's content as a list of pieces, each with a state (1 to 3 inline tag standing alone,
// opening or closing, 4 line break, 5 text) and an integer id, and for a text piece its text.
// Both come from the library's global pool and go back through `Release`; hosts own them through
// the store's exports, so no standard container crosses that boundary.
//
// Strings are pooled (a description's short texts are kept in the description itself): a setter
// whose pool has no room throws OutOfMemoryError, which the store's exports turn into their
// failure value; the object keeps its old value then.
#ifndef PLUGINS_MARKUPSTORE_STORE_STORE_MEMBERS_H
#define PLUGINS_MARKUPSTORE_STORE_STORE_MEMBERS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/pstring.h"
#include "common/holders.h"

namespace parser_sym_ns {

/// A copied text of a description: a job makes two descriptions a page and sets their texts once.
template <uint32_t Room>
using T_DescriptionText = ShortTextHolder<Room>;

/// The parameters of one read or write of a page.
class T_HtmlDescription {
 public:
  /// A new description from the global pool: no file name, no language, no fallback language,
  /// database kind 0; null when the pool has no room. (The store's export gives it the language
  /// "german" right away.)
  static T_HtmlDescription* Make();

  /// Frees the fallback language, the language and the file name strings, in this order.
  virtual ~T_HtmlDescription();
  /// Runs the destructor and gives the block back to the pool.
  virtual void Release();

  /// Copies the text as the file name; null clears it.
  virtual void SetFileName(const char* text);
  /// Copies the text as the language; null clears it.
  virtual void SetLanguage(const char* text);
  /// Copies the text as the fallback language; null clears it.
  virtual void SetFallbackLanguage(const char* text);
  /// Sets the database kind.
  virtual void SetDatabase(int32_t kind);

  /// The file name, or null when none was set.
  virtual const char* FileName() const;
  /// The language, or null when none was set.
  virtual const char* Language() const;
  /// The fallback language, or null when none was set.
  virtual const char* FallbackLanguage() const;
  /// The database kind (0 to 9 as set).
  virtual int32_t Database() const;

 protected:
  T_HtmlDescription() = default;

 private:
  // Rooms for what a job usually sets: a file's path, a language's name.
  T_DescriptionText<128> fileName_;
  T_DescriptionText<24> language_;
  T_DescriptionText<24> fallbackLanguage_;
  int32_t database_ = 0;
};

/// Piece states of a line.
inline constexpr int32_t LINE_PIECE_TAG = 1;        ///< inline markup that stands alone
inline constexpr int32_t LINE_PIECE_TAG_OPEN = 2;   ///< inline markup that opens
inline constexpr int32_t LINE_PIECE_TAG_CLOSE = 3;  ///< inline markup that closes
inline constexpr int32_t LINE_PIECE_BREAK = 4;      ///< a line break
inline constexpr int32_t LINE_PIECE_TEXT = 5;       ///< a text, id -1

/// One piece of a line: only text pieces carry a text (others have none, null).
struct T_HtmlLinePiece {
  PString text;
  int32_t state = 0;
  int32_t id = 0;
};

/// One text part's content as a list of pieces.
class T_HtmlLine {
 public:
  /// A new line with no pieces from the global pool; null when the pool has no room.
  static T_HtmlLine* Make();

  /// Removes and frees every piece of the piece list, then the line goes.
  virtual ~T_HtmlLine();
  /// Runs the destructor and gives the block back to the pool.
  virtual void Release();

  /// A new line with copies of all pieces; null when the pool has no room for the line (a
  /// string that finds no room throws, and the half-made copy is given back first).
  T_HtmlLine* Clone() const;

  /// The number of pieces.
  int32_t Count() const { return static_cast<int32_t>(pieces_.size()); }
  /// Piece index (from 0); null when the index names no piece.
  const T_HtmlLinePiece* PieceAt(int32_t index) const;

  /// Appends a text piece {a copy of the text (empty for null), state 5, id -1}.
  void AppendText(const char* text);
  /// Appends a piece {no text, state, id}.
  void Append(int32_t state, int32_t id);

 protected:
  T_HtmlLine() = default;

 private:
  std::vector<T_HtmlLinePiece> pieces_;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_STORE_MEMBERS_H
