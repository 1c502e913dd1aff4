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
// list: each list is an index made when compiling, and a name is folded while it is compared.
constexpr size_t kLongestName = 15;

constexpr unsigned char AsciiUpper(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Names in any case, as Str_CompareNoCase compares them: the name's bytes folded to upper case
// must be the listed (ASCII) name's. Open addressing by the name's length and its first and last
// folded characters, Slots (a power of two) at least twice the names; each slot keeps its name
// folded, so a name is folded once, while it is compared.
template <size_t Slots>
class T_NameSet {
 public:
  consteval T_NameSet(std::initializer_list<const char*> names) {
    static_assert((Slots & (Slots - 1)) == 0, "slots are a power of two");
    if (names.size() * 2 > Slots) throw "the index needs more slots";
    for (const char* name : names) {
      size_t len = 0;
      while (name[len] != '\0') ++len;
      if (len == 0 || len > kLongestName) throw "a listed name is empty or too long";
      size_t slot = SlotOf(len, AsciiUpper(name[0]), AsciiUpper(name[len - 1]));
      while (lengths_[slot] != 0) slot = (slot + 1) % Slots;
      for (size_t i = 0; i < len; ++i) folded_[slot][i] = AsciiUpper(name[i]);
      lengths_[slot] = static_cast<unsigned char>(len);
      firsts_[AsciiUpper(name[0])] = true;
    }
  }

  bool Contains(const char* name) const {
    if (name == nullptr) return false;
    const unsigned char first = Latin1_FoldUpper[static_cast<unsigned char>(name[0])];
    // Most names asked about begin with a letter no listed name begins with.
    if (!firsts_[first]) return false;
    size_t len = 1;
    while (name[len] != '\0') {
      if (++len > kLongestName) return false;
    }
    const unsigned char last = Latin1_FoldUpper[static_cast<unsigned char>(name[len - 1])];
    for (size_t slot = SlotOf(len, first, last); lengths_[slot] != 0; slot = (slot + 1) % Slots) {
      if (lengths_[slot] != len) continue;
      const unsigned char* listed = folded_[slot].data();
      size_t i = 0;
      while (i < len && Latin1_FoldUpper[static_cast<unsigned char>(name[i])] == listed[i]) ++i;
      if (i == len) return true;
    }
    return false;
  }

 private:
  static constexpr size_t SlotOf(size_t len, unsigned char first, unsigned char last) {
    return (len * 31u + first * 7u + last) % Slots;
  }

  std::array<std::array<unsigned char, kLongestName>, Slots> folded_{};  // the listed names, folded
  std::array<unsigned char, Slots> lengths_{};  // their lengths; 0: a free slot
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
