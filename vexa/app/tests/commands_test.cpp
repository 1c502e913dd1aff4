// commands_test.cpp — the command table, its shortcut texts and the language codes.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/language_codes.h"
#include "app/text.h"

namespace {

TEST(CommandTableTest, RowsInTheirOrderWithKeysAndImages) {
  struct Row {
    int32_t id;
    const char* shortText;
    int16_t key;
    int16_t modifiers;
    int32_t image;
  };
  // The order is the table's, not that of the ids: 26 to 30 stand between 11 and 12, with 28 last
  // among them. Modifiers may be 1 where the key is 0, as for id 3.
  const Row rows[] = {
      {6, "Beenden", 'Q', 1, 0},
      {1, "Neu", 0, 0, 28},
      {2, VEXA_TEXT("Öffnen ..."), 'O', 1, 29},
      {3, "Schliessen", 0, 1, 0},
      {4, "Sichern", 'S', 1, 30},
      {5, "Sichern als ...", 0, 1, 0},
      {7, "Kopieren", 'C', 1, 40},
      {8, VEXA_TEXT("Einfügen"), 'V', 1, 41},
      {9, "Ausschneiden", 'X', 1, 39},
      {10, VEXA_TEXT("Löschen"), 0x7F, 1, 22},
      {11, VEXA_TEXT("Über ..."), 0, 1, 70},
      {26, "EMail an Skarov erstellen ...", 0, 1, 73},
      {27, VEXA_TEXT("Vexa Homepage öffnen ..."), 0, 1, 71},
      {29, "Update von Vexa beziehen ...", 0, 1, 71},
      {30, "Aktuelle Tipps zu Vexa ...", 0, 1, 71},
      {28, "Hilfe zu Vexa ...", 0, 1, 72},
      {12, VEXA_TEXT("Rückgängig"), 'Z', 1, 23},
      {13, "im Browser anzeigen", 0, 1, 24},
      {14, VEXA_TEXT("alles auswählen"), 'A', 1, 48},
      {15, VEXA_TEXT("nichts auswählen"), 0, 1, 49},
      {16, VEXA_TEXT("nächstes"), 0x1002, 1, 15},
      {17, "vorheriges", 0x1001, 1, 19},
      {18, "weitersuchen", 'G', 1, 43},
      {19, "Suchen ...", 'F', 1, 42},
      {20, "Ersetzen ...", 'R', 1, 45},
      {21, "Text autom. im Projekt verteilen", 0, 1, 47},
      {22, "autom. passenden Text ermitteln", 0, 1, 46},
      {23, "Eigenschaften ...", 0, 1, 55},
      {24, "Bearbeiten ...", 0, 1, 6},
  };
  size_t i = 0;
  // A record with id 0 ends the table. The counter outlives the loop because its final value is
  // the number of records.
  for (; kCommandTable[i].id != 0; ++i) {
    // Stops at a table longer than the list before rows[i] reads past its end.
    ASSERT_LT(i, std::size(rows));
    const CommandRecord& got = kCommandTable[i];
    const Row& want = rows[i];
    EXPECT_EQ(got.id, want.id) << i;
    EXPECT_STREQ(got.shortText, want.shortText) << i;
    EXPECT_EQ(got.key, want.key) << i;
    EXPECT_EQ(got.modifiers, want.modifiers) << i;
    EXPECT_EQ(got.image, want.image) << i;
    // Comparing addresses shows that the lookup returns the table's own record, and that ids are
    // unique: of two records sharing an id, one would fail here.
    EXPECT_EQ(Command_Find(want.id), &got) << i;
  }
  EXPECT_EQ(i, std::size(rows));
  // 0 is the id of the end record and still must not be found; 25 is a gap in the ids, 31 the
  // first after the highest.
  for (int32_t unknown : {0, -1, 25, 31, 99}) EXPECT_EQ(Command_Find(unknown), nullptr) << unknown;
}

TEST(CommandTableTest, ShortcutTexts) {
  struct Row {
    int32_t id;
    int32_t size;
    bool ok;
    const char* text;
  };
  // The size includes the terminating zero: "Ctrl-Right" has 10 characters, so 11 just suffices,
  // while 10 fails and leaves an empty text. A command without a key succeeds with an empty text.
  const Row rows[] = {
      {6, 16, true, "Ctrl-Q"},     {10, 16, true, "Ctrl-DEL"},  {16, 16, true, "Ctrl-Right"},
      {17, 16, true, "Ctrl-Left"}, {3, 16, true, ""},           // Ctrl bit, but no key
      {1, 16, true, ""},           {16, 11, true, "Ctrl-Right"},  {16, 10, false, ""},
  };
  for (const Row& r : rows) {
    // The old content proves that an empty result was really written.
    char buffer[16] = "leftover";
    EXPECT_EQ(Command_ShortcutText(*Command_Find(r.id), buffer, r.size), r.ok) << r.id;
    EXPECT_STREQ(buffer, r.text) << r.id << " size " << r.size;
  }
}

TEST(LanguageCodeTest, NamesAndFlags) {
  struct Row {
    int32_t code;
    const char* name;
    int32_t flag;
  };
  // The last four codes are unknown: they give an empty name, not null, and image 2. With -49 and
  // 4900, neither a sign nor extra digits may lead to the entry for 49.
  const Row rows[] = {
      {1, "USA", 59},        {31, "Dutch", 62},   {33, VEXA_TEXT("Français"), 35}, {34, VEXA_TEXT("Español"), 63},
      {39, "Italiano", 33},  {44, "English", 34}, {45, "Dansk", 66},               {46, "Svenska", 60},
      {47, "Norsk", 68},     {48, "Polski", 61},  {49, "Deutsch", 32},             {351, VEXA_TEXT("Português"), 64},
      {353, "Gaeilge", 65},  {358, "Suomea", 67}, {2, "", 2},                      {0, "", 2},
      {-49, "", 2},          {4900, "", 2},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(LanguageCode_Name(r.code), r.name) << r.code;
    EXPECT_EQ(LanguageCode_FlagImage(r.code), r.flag) << r.code;
  }
}

}  // namespace
