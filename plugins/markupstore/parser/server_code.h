// server_code.h — where the code of a "<?" or "<%" block ends, as its server ends it.
//
// A server does not read a page's markup; it looks for the end of its own code, and only its
// strings and some of its comments hide that end. Read any other way, a block runs past its end
// and takes the page after it for code, or ends too early and leaves code in the text:
//
//   "<?" blocks (PHP, and every "<?" of a page): the code ends at "?>" outside strings and block
//   comments. A line comment ("//", "#") ends at its line end or at "?>", whichever comes first;
//   a block comment ("/* ?> */") hides "?>".
//   "<%" blocks (ASP, JSP): the code ends at "%>" wherever it stands outside a string. A comment
//   ("'" of VBScript, "//" and "/* */" of the others) only keeps the quotes in it from opening a
//   string. A JSP comment "<%--" ... "--%>" is one block that only "--%>" ends.
//
// Strings are single- and double-quoted ("<%" blocks: double-quoted only); a quote behind a
// backslash opens none, and a backslash takes the character after it along. A string ends at its
// quote or, never closed, at its line end; a closing delimiter inside a string that is not closed
// on the delimiter's line ends the block there, so that a string left open never takes the rest
// of the page.
#ifndef PLUGINS_MARKUPSTORE_PARSER_SERVER_CODE_H
#define PLUGINS_MARKUPSTORE_PARSER_SERVER_CODE_H

#include <string>

#include "char_reader.h"

namespace parser_html_ns {

/// Appends to `code` the code of a server block, read from the input from the code's first
/// character (after "<?" and its name, or after "<%") up to, not including, its closing delimiter
/// ("?>" for server '?', "%>" for '%'), which is left in the input. The input's flags are the
/// caller's: code is read with tabs kept, line ends as line feeds and references not decoded. NUL
/// bytes are not kept. True when the delimiter follows; false when the input ended first.
bool ReadServerCode(T_CharInput* input, char server, std::string& code);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_SERVER_CODE_H
