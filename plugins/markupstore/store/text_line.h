// text_line.h — the text line's operations and its conversions to and from symbol lines.
//
// Outside the store a text part travels as a line (`T_HtmlLine`, store_members.h): pieces with a
// state (1 to 3 inline markup standing alone, opening or closing, 4 a break, 5 a text) and an id.
// These are the operations that the line exports run, with the failures the hosts rely on
// (`Html_Error_Enum` 2 for a piece index that names no piece, 7 for a buffer that is too small),
// and the two conversions through which the page database turns a stored symbol line into a new
// line and a caller's line back into a symbol line. The conversions are inverse on the states 1
// to 5: a line read from the store and written back unchanged gives the same symbol line.
//
// Protected pieces (characters the page holds that have no Windows-1252 byte, protected_text.h)
// travel inside the text of a text piece, in their internal form; the conversion back into symbols
// splits them out again, so they are neither lost nor merged into a text run.
#ifndef PLUGINS_MARKUPSTORE_STORE_TEXT_LINE_H
#define PLUGINS_MARKUPSTORE_STORE_TEXT_LINE_H

#include <cstdint>

#include "base/owned.h"
#include "store_error.h"
#include "store_members.h"
#include "symstream/sym_forward.h"

namespace parser_sym_ns {

/// Owning handle of a line (released through `T_HtmlLine::Release`).
using T_HtmlLinePtr = Owned<T_HtmlLine>;

/// Size of the work buffer through which a text piece is read when a line becomes symbols, and
/// of the buffer with which the program reads piece texts: a text of this many bytes or more
/// cannot cross.
inline constexpr uint32_t HTML_LINE_BUFFER_SIZE = 32000;

/// A new empty line; throws HTML_ERR_UNKNOWN when the pool has no room.
T_HtmlLinePtr HtmlLine_Alloc();
/// A new line with copies of all pieces in the same order; throws HTML_ERR_UNKNOWN when the pool
/// has no room (nothing is left behind).
T_HtmlLinePtr HtmlLine_Clone(const T_HtmlLine& line);
/// The number of pieces.
int32_t HtmlLine_NumOf(const T_HtmlLine& line);
/// The state of piece i (from 0); throws HTML_ERR_NOT_FOUND when i names no piece (negative, or
/// not below the count).
int32_t HtmlLine_GetState(const T_HtmlLine& line, int32_t i);
/// The id of piece i; throws HTML_ERR_NOT_FOUND when i names no piece.
int32_t HtmlLine_GetIntID(const T_HtmlLine& line, int32_t i);
/// Copies the text of piece i with its terminating zero into buffer. Throws HTML_ERR_NOT_FOUND when
/// i names no piece and HTML_ERR_TOO_SMALL unless size is greater than the text's length; the
/// buffer is left untouched then. A piece without text (states 1 to 4, or one added with
/// `Append`) reads as the empty text.
void HtmlLine_ReadString(const T_HtmlLine& line, int32_t i, char* buffer, uint32_t size);
/// Appends a text piece {a copy of the text (null: empty), state 5, id -1}; a failure leaves the
/// line as it was.
void HtmlLine_AppendText(T_HtmlLine& line, const char* text);
/// Appends a piece {no text, state, id}; any state and id are taken.
void HtmlLine_Append(T_HtmlLine& line, int32_t state, int32_t id);

/// A new symbol line from line (only read): states 1, 2, 3 become tag symbols of kind state - 1
/// with the piece's id, 4 a break symbol, 5 the piece's text (its protected pieces as symbols of
/// their own; an empty text as an empty text symbol); any other state adds nothing. Throws
/// HTML_ERR_TOO_SMALL for a text of HTML_LINE_BUFFER_SIZE bytes or more and HTML_ERR_UNKNOWN when
/// a symbol cannot be made; the partly built block is freed.
T_SymBlockPtr Html_LineToSymBlock(const T_HtmlLine& line);
/// A new line from a symbol line (only read): a text symbol becomes a text piece, a protected
/// piece joins the text piece around it, a tag marker of kind 0, 1, 2 a piece of state 1, 2, 3
/// with the marker's id, a break `Append(4, -1)`; markers of another kind or without an id (bold,
/// italic) and symbols of other types give no piece. Throws HTML_ERR_UNKNOWN when the line cannot
/// be made; the partly built line is freed.
T_HtmlLinePtr Html_SymBlockToLine(const T_SymBlockBase& block);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_TEXT_LINE_H
