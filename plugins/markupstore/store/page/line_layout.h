// line_layout.h — how browsers lay a tag out in a line, as far as white space next to it goes.
//
// A page's white space is seen only where it stands between two things of one line. The page
// builder drops blanks where they cannot be seen and keeps them where they can; the page writer
// adds line feeds only where they cannot be seen. Both ask here. Names are compared in any case.
#ifndef PLUGINS_MARKUPSTORE_STORE_LINE_LAYOUT_H
#define PLUGINS_MARKUPSTORE_STORE_LINE_LAYOUT_H

namespace parser_sym_ns {

/// An HTML element that begins and ends a line of its own (`p`, `div`, `li`, `dt`, `section`,
/// `pre`, `br`, ...) or is not shown in the page's flow at all (`head`, `title`, `meta`, `link`):
/// white space next to it is not seen. The tag tables add their block tags (those of WML pages).
bool StartsOwnLine(const char* name);

/// A tag the tag tables count as breaking the text flow, which browsers nevertheless place in the
/// line like a word: the form fields `input`, `select`, `textarea` and WML's link `anchor`.
bool StandsInLine(const char* name);

/// An element that shows something of its own in the line (an image, a form field, an embedded
/// object, `pre`): a blank in front of it must stay in front of it.
bool ShowsItself(const char* name);

/// An element that is not shown and leaves the white space around it as it is (`script`,
/// `style`, `noscript`): the texts on both sides of it meet.
bool IsTransparent(const char* name);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_LINE_LAYOUT_H
