// line_layout.cpp — the names behind line_layout.h.
#include "line_layout.h"

#include <cstdint>
#include <initializer_list>

#include "base/charclass.h"
#include "base/str.h"

namespace parser_sym_ns {

namespace {

// Every tag the builder records and the writer writes asks here, most of them against the long
// list, so candidates whose first letter differs are passed over without the full comparison
// (which would fail on that letter the same way).
bool NameIsOneOf(const char* name, std::initializer_list<const char*> names) {
  if (name == nullptr) return false;
  const uint8_t first = Latin1_FoldUpper[static_cast<unsigned char>(name[0])];
  for (const char* candidate : names) {
    if (Latin1_FoldUpper[static_cast<unsigned char>(candidate[0])] != first) continue;
    if (Str_CompareNoCase(name, candidate) == 0) return true;
  }
  return false;
}

}  // namespace

bool StartsOwnLine(const char* name) {
  if (name == nullptr || name[0] == 0) return false;
  // Headings h0 to h9, as the tag tables find them.
  if ((name[0] == 'h' || name[0] == 'H') && name[1] >= '0' && name[1] <= '9' && name[2] == 0) return true;
  return NameIsOneOf(name, {"address", "article", "aside", "base", "blockquote", "body", "br", "caption", "center",
                            "col", "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset",
                            "figcaption", "figure", "footer", "form", "frame", "frameset", "head", "header", "hgroup",
                            "hr", "html", "legend", "li", "link", "listing", "main", "menu", "meta", "nav",
                            "noframes", "ol", "optgroup", "option", "p", "plaintext", "pre", "section", "summary",
                            "table", "tbody", "td", "tfoot", "th", "thead", "title", "tr", "ul", "xmp"});
}

bool StandsInLine(const char* name) { return NameIsOneOf(name, {"input", "select", "textarea", "anchor"}); }

bool ShowsItself(const char* name) {
  return NameIsOneOf(name, {"img", "input", "select", "textarea", "button", "object", "embed", "iframe", "applet",
                            "video", "audio", "canvas", "svg", "math", "pre"});
}

bool IsTransparent(const char* name) { return NameIsOneOf(name, {"script", "style", "noscript"}); }

}  // namespace parser_sym_ns
