// parse_page.h — parsing one page the way the markup store's front end of a database kind does.
//
// Tests and benchmarks need whole pages parsed into page events without the page store: a
// reader over the source, the tokenizer of the kind, the block handlers of the kind in their
// fixed order, the sink, and Step while HasMore; script kinds are taken whole as one text. The
// store's own front end replaces this once the page store exists.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PARSE_PAGE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PARSE_PAGE_H

#include <cstdint>
#include <string>

#include "base/owned.h"
#include "byte_stream.h"
#include "char_reader.h"
#include "html_sink.h"
#include "tokenizer.h"

namespace parser_html_ns {

/// Database kinds of pages (the numbers the store's descriptions carry): PAGE_HTML, PAGE_PHP, ...,
/// one for each row of the table of page kinds.
enum : int32_t {
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) PAGE_##id = number,
#include "page_kinds.def"
};

/// The database kind a page file is read as, by its file name's suffix as the table of page kinds
/// lists them; -1 for a file that is no markup page (a script file or an unknown suffix).
int32_t KindOfFile(const std::string& name);

/// Parses the page read from `source` (taken out of the caller's holder) as a page of database
/// kind `kind`, reporting it to `sink` (not owned, not released). Markup kinds run the tokenizer
/// of the kind's row with its handlers, which ends with one EndOfInput; script kinds give one
/// PutText with the whole file (none for an empty scan) and EndScriptText. Any other kind is read
/// as HTML. Throws what the parser throws (html_error_type values,
/// OutOfMemoryError also when a reader, tokenizer or handler cannot be made); everything made is
/// released on every way out.
void ParsePage(int32_t kind, Owned<T_ByteSource> source, T_HtmlSink* sink);

/// The tokenizer ParsePage runs for a markup kind (any kind that is not a markup kind is read as
/// HTML): over `reader` (taken out of the caller's holder), with the kind's handlers in their
/// order and `sink` (not owned) set. The caller steps it while HasMore, so that a test can hold
/// several parses at once. Throws OutOfMemoryError when the tokenizer or a handler cannot be made.
Owned<T_Tokenizer> StartMarkupPage(int32_t kind, Owned<T_CharInput> reader, T_HtmlSink* sink);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PARSE_PAGE_H
