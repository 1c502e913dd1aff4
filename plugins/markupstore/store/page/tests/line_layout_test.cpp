// line_layout_test.cpp — which names the layout questions answer yes to, in any case.
#include "line_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parser_sym_ns {
namespace {

// Only the bytes 'a' to 'z' change, by a plain range check, so digits and bytes above 127 pass
// through untouched whatever the locale: "h1" becomes "H1".
std::string Upper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// Lower case, upper case and a mixed case with only the first letter raised.
std::vector<std::string> Cases(const std::string& name) {
  std::string mixed = name;
  // "br" gives "br", "BR" and "Br"; a one-letter name such as "p" gives "P" twice, which is
  // harmless here.
  mixed[0] = Upper(name.substr(0, 1))[0];
  return {name, Upper(name), mixed};
}

// The four flags are the expected answers in the order in which the loop asks the questions. They
// are independent of one another: "pre" starts its own line and also shows itself, while "span"
// answers no to all four.
struct Row {
  const char* name;
  bool ownLine;
  bool inLine;
  bool showsItself;
  bool transparent;
};

TEST(LineLayout, EachQuestionKnowsItsNamesInAnyCase) {
  const Row rows[] = {
      {"address", true, false, false, false},   {"blockquote", true, false, false, false},
      {"figcaption", true, false, false, false}, {"p", true, false, false, false},
      {"br", true, false, false, false},        {"xmp", true, false, false, false},
      {"plaintext", true, false, false, false}, {"dd", true, false, false, false},
      {"pre", true, false, true, false},        {"input", false, true, true, false},
      {"select", false, true, true, false},     {"textarea", false, true, true, false},
      {"anchor", false, true, false, false},    {"img", false, false, true, false},
      {"iframe", false, false, true, false},    {"math", false, false, true, false},
      {"script", false, false, false, true},    {"noscript", false, false, false, true},
      {"style", false, false, false, true},     {"h1", true, false, false, false},
      {"H0", true, false, false, false},        {"span", false, false, false, false},
      {"a", false, false, false, false},        {"b", false, false, false, false},
      // Near misses: a prefix, a longer name, a letter more or less.
      {"pr", false, false, false, false},       {"pree", false, false, false, false},
      {"tabl", false, false, false, false},     {"tables", false, false, false, false},
      {"scripts", false, false, false, false},  {"h10", false, false, false, false},
      {"hx", false, false, false, false},       {"blockquotes", false, false, false, false},
      // Near misses of a listed name's length, first and last letter.
      {"hand", false, false, false, false},     {"flame", false, false, false, false},
      {"tmble", false, false, false, false},    {"sxyle", false, false, false, false},
      {"inppt", false, false, false, false},    {"ixg", false, false, false, false},
  };
  for (const Row& row : rows) {
    for (const std::string& name : Cases(row.name)) {
      // The expectations below don't print the name, so the trace tells which spelling failed.
      SCOPED_TRACE(name);
      EXPECT_EQ(StartsOwnLine(name.c_str()), row.ownLine);
      EXPECT_EQ(StandsInLine(name.c_str()), row.inLine);
      EXPECT_EQ(ShowsItself(name.c_str()), row.showsItself);
      EXPECT_EQ(IsTransparent(name.c_str()), row.transparent);
    }
  }
}

TEST(LineLayout, NoNameLongNamesAndOtherBytesAreNoneOfThem) {
  // These 50 characters begin with a listed name, so a comparison that stopped after the first 10
  // would wrongly say yes. The string has to outlive the list below, which keeps only its pointer.
  const std::string longName = "figcaption" + std::string(40, 'x');
  const std::vector<const char*> names = {nullptr, "", "\xE4", "p\xE4", "tabl\xC9", longName.c_str(), "pre "};
  for (const char* name : names) {
    // The trace needs printable words for the null entry; the questions below still receive the
    // null pointer itself.
    SCOPED_TRACE(name != nullptr ? name : "(null)");
    EXPECT_FALSE(StartsOwnLine(name));
    EXPECT_FALSE(StandsInLine(name));
    EXPECT_FALSE(ShowsItself(name));
    EXPECT_FALSE(IsTransparent(name));
  }
}

}  // namespace
}  // namespace parser_sym_ns
