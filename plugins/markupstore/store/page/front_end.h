// front_end.h — the page front ends: a page file of each database kind into a basic matrix.
//
// Reading a page means tokenizing it the way its kind's row in the table of page kinds says
// (page_kind.h: plain HTML and WML, PHP, JSP and ASP, Lasso; or, for script files, taking the
// whole file as one text) and letting the page builder turn the events into markup records of the
// matrix's level, one record per row of the basic matrix. Each front end makes the tag table, the
// builder, the character reader, the tokenizer and the block handlers of its kind for one page and
// releases them before it returns, also when the parse throws.
#ifndef PLUGINS_MARKUPSTORE_STORE_FRONT_END_H
#define PLUGINS_MARKUPSTORE_STORE_FRONT_END_H

#include <cstdint>

#include "base/owned.h"
#include "byte_stream.h"
#include "page_kind.h"
#include "sym_matrix.h"
#include "tag_table.h"

namespace parser_sym_ns {

// Every front end appends the page read from `source` (taken out of the caller's holder) to the
// basic matrix `basic`, whose level (`T_SymMatrix::Level`) receives the records; a matrix without
// level gets no records. They throw what the parser throws: the html_error_type values of the
// reader and the tokenizer (HTML_ERROR_OVERFLOW for a name or value too long, HTML_ERROR_READ from
// a file source) and OutOfMemoryError when a reader, tokenizer, handler or builder cannot be made.
// Records appended before a failure stay in the matrix.

class T_ParsedNames;

/// Html_ParsePage, with the texts of the name slots the parse added noted in `names` (see
/// T_ParsedNames; nothing is noted for a script file, whose page has no names).
void Html_ParsePage(int32_t kind, T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source,
                    T_ParsedNames& names);

/// Kind 0: HTML tag table, plain tokenizer, the handlers of HTML pages.
void Html_ParseHtml(T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source);
/// Kind 1: as HTML with the PHP tokenizer ("<?" blocks inside attribute values).
void Html_ParsePhp(T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source);
/// Kind 2: WML tag table, plain tokenizer, no "<%" blocks.
void Html_ParseWml(T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source);
/// Kinds 6 and 9: as HTML with the ASP tokenizer ("<%" blocks inside attribute values).
void Html_ParseJspAsp(T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source);
/// Kind 7: as HTML with the Lasso tokenizer, and the bracket block and server element handlers.
void Html_ParseLasso(T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source);
/// Kinds 3, 4, 5 and 8: the whole file as one raw text record, without tokenizing.
void Html_ParseScriptFile(T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source);

/// The front end of the database kind (its tokenizer and tag table); a number that is no kind is
/// read as HTML.
void Html_ParsePage(int32_t kind, T_SymMatrix* basic, Owned<parser_html_ns::T_ByteSource>&& source);

}  // namespace parser_sym_ns

namespace multilevel_sym_ns {

/// A new tag table for the database kind: the WML table for the kinds whose tags are WML, the
/// HTML table for every other kind and number. Throws OutOfMemoryError when the allocator is exhausted.
Owned<parser_html_ns::T_TagTable> TagTableForKind(int32_t kind);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_FRONT_END_H
