// line_layout.cpp — the names behind line_layout.h.
#include "line_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/charclass.h"

namespace parser_sym_ns {

namespace {

// Every tag the builder records and the writer writes asks here, most of them against the long
// list: each list is an index made when compiling, and a name is folded and hashed once.
constexpr size_t kLongestName = 15;

constexpr unsigned char AsciiUpper(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

constexpr uint32_t HashStep(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }

// Names in any case, as Str_CompareNoCase compares them: the name's bytes folded to upper case
// must be the listed (ASCII) name's. Open addressing, Slots at least twice the names.
template <size_t Slots>
class T_NameSet {
 public:
  consteval T_NameSet(std::initializer_list<const char*> names) {
    if (names.size() * 2 > Slots) throw "the index needs more slots";
    for (const char* name : names) {
      uint32_t h = 2166136261u;
      size_t len = 0;
      for (; name[len] != '\0'; ++len) h = HashStep(h, AsciiUpper(name[len]));
      if (len > kLongestName) throw "a listed name is too long";
      size_t slot = h % Slots;
      while (slots_[slot] != nullptr) slot = (slot + 1) % Slots;
      slots_[slot] = name;
      firsts_[AsciiUpper(name[0])] = true;
    }
  }

  bool Contains(const char* name) const {
    if (name == nullptr) return false;
    // Most names asked about begin with a letter no listed name begins with.
    if (!firsts_[Latin1_FoldUpper[static_cast<unsigned char>(name[0])]]) return false;
    unsigned char folded[kLongestName];
    uint32_t h = 2166136261u;
    size_t len = 0;
    for (; name[len] != '\0'; ++len) {
      if (len == kLongestName) return false;
      folded[len] = Latin1_FoldUpper[static_cast<unsigned char>(name[len])];
      h = HashStep(h, folded[len]);
    }
    for (size_t slot = h % Slots; slots_[slot] != nullptr; slot = (slot + 1) % Slots) {
      const char* listed = slots_[slot];
      size_t i = 0;
      while (i < len && listed[i] != '\0' && AsciiUpper(listed[i]) == folded[i]) ++i;
      if (i == len && listed[i] == '\0') return true;
    }
    return false;
  }

 private:
  std::array<const char*, Slots> slots_{};
  std::array<bool, 256> firsts_{};  // the first characters of the listed names, folded
};

constexpr T_NameSet<128> kOwnLine{
    "address", "article", "aside", "base", "blockquote", "body", "br", "caption", "center", "col", "colgroup", "dd",
    "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "frame",
    "frameset", "head", "header", "hgroup", "hr", "html", "legend", "li", "link", "listing", "main", "menu", "meta",
    "nav", "noframes", "ol", "optgroup", "option", "p", "plaintext", "pre", "section", "summary", "table", "tbody",
    "td", "tfoot", "th", "thead", "title", "tr", "ul", "xmp"};
constexpr T_NameSet<8> kInLine{"input", "select", "textarea", "anchor"};
constexpr T_NameSet<32> kShowsItself{"img", "input", "select", "textarea", "button", "object", "embed", "iframe",
                                     "applet", "video", "audio", "canvas", "svg", "math", "pre"};
constexpr T_NameSet<8> kTransparent{"script", "style", "noscript"};

}  // namespace

bool StartsOwnLine(const char* name) {
  if (name == nullptr || name[0] == 0) return false;
  // Headings h0 to h9, as the tag tables find them.
  if ((name[0] == 'h' || name[0] == 'H') && name[1] >= '0' && name[1] <= '9' && name[2] == 0) return true;
  return kOwnLine.Contains(name);
}

bool StandsInLine(const char* name) { return kInLine.Contains(name); }

bool ShowsItself(const char* name) { return kShowsItself.Contains(name); }

bool IsTransparent(const char* name) { return kTransparent.Contains(name); }

}  // namespace parser_sym_ns
