// text_test.cpp — texts made at compile time and the program's version texts.
#include "app/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/version.h"

namespace {

TEST(TextTest, UmlautsAndWindows1252CharactersBecomeSingleBytes) {
  struct Row {
    const char* made;
    std::string bytes;
  };
  const Row rows[] = {
      {VEXA_TEXT("Öffnen ..."), "\xD6" "ffnen ..."},
      {VEXA_TEXT("Rückgängig"), "R\xFC" "ckg\xE4ngig"},
      {VEXA_TEXT("Größe"), "Gr\xF6\xDF" "e"},
      {VEXA_TEXT("€ – „x“ …"), "\x80 \x96 \x84x\x93 \x85"},
      {VEXA_TEXT("© ÿ"), "\xA9 \xFF"},
      {VEXA_TEXT(""), ""},
  };
  for (const Row& r : rows) EXPECT_EQ(std::string(r.made), r.bytes);
}

TEST(TextTest, TheSameTextIsOneObject) {
  EXPECT_EQ(VEXA_TEXT("Löschen"), VEXA_TEXT("Löschen"));
  EXPECT_NE(VEXA_TEXT("Löschen"), VEXA_TEXT("Loschen"));
}

TEST(VersionTest, TextsBeginWithTheMarkerAndTheLongOneCarriesTheNote) {
  EXPECT_STREQ(Version_Short(), "$VER: Vexa 1.0.2 (03.09.2001)");
  const std::string full = Version_Long();
  EXPECT_EQ(full.rfind("$VER: Vexa 1.0  (", 0), 0u);
  EXPECT_NE(full.find("\xA9"), std::string::npos);  // the copyright sign as its Windows-1252 byte
  const std::string tail = ")  (03.09.2001)";
  ASSERT_GT(full.size(), tail.size());
  EXPECT_EQ(full.substr(full.size() - tail.size()), tail);
}

TEST(VersionTest, NumberOfAShortText) {
  struct Row {
    const char* text;
    int size;
    const char* number;
  };
  const Row rows[] = {
      {"$VER: Vexa 1.0.2 (03.09.2001)", 32, "1.0.2"},
      {"$VER: name 1.0.2 (03.09.2001)", 32, "1.0.2"},
      {"$VER: Vexa 2.10 beta (01.01.2002)", 32, "2.10 beta"},
      {"$VER: Vexa 1.0.2", 32, "1.0.2"},       // no date: all after the name
      {"$VER: Vexa (03.09.2001)", 32, ""},     // nothing between name and date
      {"$VER: Vexa", 32, ""},                  // no blank after the name
      {"$VER", 32, ""},                        // shorter than the marker
      {"$VER: Vexa 1.0.2 (03.09.2001)", 4, "1.0"},  // cut to the buffer
      {nullptr, 32, ""},
  };
  for (const Row& r : rows) {
    char buffer[32] = "leftover";
    EXPECT_STREQ(Version_NumberOf(r.text, buffer, r.size), r.number) << (r.text ? r.text : "null");
  }
  char buffer[32];
  EXPECT_STREQ(Version_NumberOf(Version_Short(), buffer, 32), "1.0.2");
}

}  // namespace
