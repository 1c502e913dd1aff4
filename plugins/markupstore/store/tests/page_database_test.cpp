// page_database_test.cpp — the page database: languages, counts, texts, lines, IDs, writing.
//
// A sample page with five text parts is read through a real page handle; the tests work on the
// handle's page database by language index and text-part position, and check the results through
// the database itself, through an accessor on a single level, and in the written page files.
#include "page_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/path.h"
#include "multilevel_error.h"
#include "part_accessor.h"
#include "store_error.h"
#include "stored_page.h"
#include "support/page_handle_fixture.h"
#include "text_line.h"

namespace parser_sym_ns {
namespace {

using multilevel_sym_ns::multilevel_sym_error_type;

template <class E, class F>
int32_t Thrown(F&& call) {
  try {
    call();
  } catch (E error) {
    return static_cast<int32_t>(error);
  } catch (...) {
    return -2;
  }
  return -1;
}

// The sample page's text parts in page order: plain text and public type.
struct Part {
  const char* text;
  int32_t type;
};
const Part kParts[] = {
    {"Hello", 3},             // title
    {"Welcome", 4},           // heading
    {"First bold text.", 2},  // paragraph with inline markup
    {"A picture", 6},         // alternative text of an image
    {"Second", 2},            // paragraph
};
constexpr int32_t kPartCount = 5;

class PageDatabase : public PageHandleFixture {
 protected:
  void SetUp() override {
    PageHandleFixture::SetUp();
    handle = ReadPage();
    ASSERT_TRUE(handle);
    db = &handle->Database();
  }
  void TearDown() override {
    handle = HandlePtr();
    PageHandleFixture::TearDown();
  }

  void MakeLanguage(const char* name) { db->MakeLanguage(name); }

  // The plain text of part i in language index; "<failed>" when it does not fit 256 bytes.
  std::string Text(int32_t index, int32_t i) {
    char buffer[256];
    return db->ReadString(index, i, buffer, sizeof buffer) ? std::string(buffer) : "<failed>";
  }

  // An accessor on the level of one language, to look past the database's index rules.
  multilevel_sym_ns::T_AccessorPtr Level(int32_t index) {
    db->Store()->PrepareLanguage(index);
    return multilevel_sym_ns::GetAccessor(*db->Store(), index, 1);
  }

  HandlePtr handle;
  T_HtmlDatabase* db = nullptr;
};

TEST_F(PageDatabase, TextsAndTypesOfTheOriginalLanguage) {
  ASSERT_EQ(db->NumOf(0), kPartCount);
  for (int32_t i = 0; i < kPartCount; ++i) {
    EXPECT_EQ(Text(0, i), kParts[i].text) << i;
    EXPECT_EQ(Text(1, i), kParts[i].text) << i;
    EXPECT_EQ(db->ReadType(0, i), kParts[i].type) << i;
    EXPECT_EQ(db->GetID(0, i), i + 1) << i;  // numbered 1, 2, 3, ... in page order
    EXPECT_EQ(db->ReadCondition(0, i), 0) << i;
  }
}

TEST_F(PageDatabase, CountsFollowTheLanguageIndex) {
  EXPECT_EQ(db->Count(0, 3), kPartCount);  // the original language counts every part
  EXPECT_EQ(db->Count(1, -1), kPartCount);
  EXPECT_NE(Thrown<multilevel_sym_error_type>([&] { db->Count(2, -1); }), -1);  // no level 2 yet

  MakeLanguage("english");
  EXPECT_EQ(db->Count(2, -1), 0);
  EXPECT_EQ(db->Count(2, 0), kPartCount);
  EXPECT_EQ(db->NumOf(2), 0);  // NumOf is Count(index, -1)
  ASSERT_TRUE(db->WriteString(2, 1, "Willkommen"));
  db->SetCondition(2, 3, 4);
  EXPECT_EQ(db->Count(2, -1), 1);
  EXPECT_EQ(db->Count(2, 0), kPartCount - 2);
  EXPECT_EQ(db->Count(2, 1), 1);
  EXPECT_EQ(db->Count(2, 4), 1);
  EXPECT_EQ(db->Count(0, 4), kPartCount);
}

TEST_F(PageDatabase, ReadStringNeedsRoomForTheTerminator) {
  for (int32_t i = 0; i < kPartCount; ++i) {
    const int32_t length = static_cast<int32_t>(std::strlen(kParts[i].text));
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(db->ReadString(0, i, buffer, length)) << i;
    EXPECT_EQ(buffer[0], '#') << i;  // untouched
    EXPECT_FALSE(db->ReadString(0, i, buffer, 0)) << i;
    ASSERT_TRUE(db->ReadString(0, i, buffer, length + 1)) << i;
    EXPECT_STREQ(buffer, kParts[i].text) << i;
  }
  EXPECT_NE(Thrown<multilevel_sym_error_type>([&] { Text(0, kPartCount); }), -1);
  EXPECT_NE(Thrown<multilevel_sym_error_type>([&] { Text(0, -1); }), -1);
}

TEST_F(PageDatabase, TheOriginalLanguagesTextsAreNeverWritten) {
  T_HtmlLinePtr line = HtmlLine_Alloc();
  HtmlLine_AppendText(*line, "Replaced");
  for (int32_t index : {0, 1}) {
    EXPECT_FALSE(db->WriteString(index, 0, "Replaced")) << index;
    db->WriteLine(index, 0, *line);
    EXPECT_EQ(Text(index, 0), "Hello") << index;
    EXPECT_EQ(db->ReadCondition(index, 0), 0) << index;
  }
  // Its conditions may be set, through either name of it.
  db->SetCondition(1, 0, 3);
  EXPECT_EQ(db->ReadCondition(0, 0), 3);
  db->SetCondition(0, 1, 2);
  EXPECT_EQ(db->ReadCondition(1, 1), 2);
  EXPECT_TRUE(db->IsStringExists(0, 1));
  EXPECT_FALSE(db->IsStringExists(0, 2));
}

TEST_F(PageDatabase, WritesMarkAnUntouchedPartAsDone) {
  MakeLanguage("english");
  T_HtmlLinePtr empty = HtmlLine_Alloc();
  struct Row {
    const char* label;
    int32_t part;
    int32_t before;  // condition set first (-1: none)
    bool asLine;
    const char* text;
    int32_t after;
  };
  const Row rows[] = {
      {"empty string on untouched", 0, -1, false, "", 0},
      {"empty line on untouched", 1, -1, true, nullptr, 1},
      {"text on untouched", 2, -1, false, "Erster fetter Text.", 1},
      {"text on imported", 3, 4, false, "Ein Bild", 4},
      {"empty line on in progress", 4, 2, true, nullptr, 2},
  };
  for (const Row& row : rows) {
    if (row.before >= 0) db->SetCondition(2, row.part, row.before);
    if (row.asLine) {
      db->WriteLine(2, row.part, *empty);
    } else {
      EXPECT_TRUE(db->WriteString(2, row.part, row.text)) << row.label;
      EXPECT_EQ(Text(2, row.part), row.text) << row.label;
    }
    EXPECT_EQ(db->ReadCondition(2, row.part), row.after) << row.label;
    EXPECT_EQ(db->IsStringExists(2, row.part), row.after != 0) << row.label;
    EXPECT_EQ(db->ReadCondition(0, row.part), 0) << row.label;  // the original is untouched
  }
  EXPECT_EQ(Text(0, 2), "First bold text.");
}

TEST_F(PageDatabase, SetConditionRefusesValuesOutsideItsBits) {
  for (int32_t condition : {-1, 128, 1000}) {
    EXPECT_EQ(Thrown<Html_Error_Enum>([&] { db->SetCondition(0, 0, condition); }), HTML_ERR_UNKNOWN) << condition;
    EXPECT_EQ(db->ReadCondition(0, 0), 0) << condition;
  }
  db->SetCondition(0, 0, 127);
  EXPECT_EQ(db->ReadCondition(0, 0), 127);
  EXPECT_EQ(db->ReadType(0, 0), 3);  // the type bits are kept
}

TEST_F(PageDatabase, LinesCarryTheInlineMarkup) {
  MakeLanguage("english");
  T_HtmlLinePtr line(db->AllocLine(0, 2));
  ASSERT_TRUE(line);
  const int32_t states[] = {5, 2, 5, 3, 5};
  const char* texts[] = {"First ", "", "bold", "", " text."};
  ASSERT_EQ(line->Count(), 5);
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(line->PieceAt(k)->state, states[k]) << k;
    const char* text = line->PieceAt(k)->text.text();
    EXPECT_STREQ(text != nullptr ? text : "", texts[k]) << k;
  }
  EXPECT_EQ(line->PieceAt(1)->id, line->PieceAt(3)->id);  // one element opens and closes

  // Translated with the same markup, in another order.
  T_HtmlLinePtr german = HtmlLine_Alloc();
  HtmlLine_Append(*german, 2, line->PieceAt(1)->id);
  HtmlLine_AppendText(*german, "Fett");
  HtmlLine_Append(*german, 3, line->PieceAt(3)->id);
  HtmlLine_AppendText(*german, " und mehr.");
  db->WriteLine(2, 2, *german);
  EXPECT_EQ(Text(2, 2), "Fett und mehr.");
  EXPECT_EQ(db->ReadCondition(2, 2), 1);
  T_HtmlLinePtr back(db->AllocLine(2, 2));
  ASSERT_EQ(back->Count(), 4);
  EXPECT_EQ(back->PieceAt(0)->state, 2);
  EXPECT_EQ(back->PieceAt(0)->id, line->PieceAt(1)->id);
  EXPECT_EQ(Text(0, 2), "First bold text.");
}

TEST_F(PageDatabase, IdsAreTheOriginalLanguagesAndAreWrittenToEveryLanguage) {
  MakeLanguage("english");
  MakeLanguage("french");
  db->RemoveLanguage("english");  // a freed slot is passed over
  EXPECT_EQ(db->GetFreeID(0), kPartCount + 1);
  db->SetID(0, 2, 42);
  EXPECT_EQ(db->GetID(0, 2), 42);
  EXPECT_EQ(db->GetID(3, 2), 42);
  EXPECT_EQ(Level(1)->GetID(2), 42);
  EXPECT_EQ(Level(3)->GetID(2), 42);
  EXPECT_EQ(db->FindID(0, 42), 2);
  EXPECT_EQ(db->FindID(0, 4), 3);
  EXPECT_EQ(db->GetFreeID(0), 43);
  EXPECT_EQ(db->GetFreeID(3), 43);
  EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { db->FindID(0, 3); }), multilevel_sym_ns::MULTILEVEL_ERROR_NO_LEVEL);
}

TEST_F(PageDatabase, TextWritesSetOnlyTheirLanguagesTime) {
  MakeLanguage("english");
  Level(1)->SetTime(1000.0);
  Level(2)->SetTime(2000.0);
  EXPECT_EQ(db->GetTime(0), 1000.0);
  EXPECT_EQ(db->GetTime(2), 2000.0);
  db->SetCondition(2, 0, 2);  // conditions do not touch the time
  db->SetID(0, 0, 9);         // nor do IDs
  EXPECT_EQ(db->GetTime(2), 2000.0);
  ASSERT_TRUE(db->WriteString(2, 0, "Hallo"));
  EXPECT_GT(db->GetTime(2), 2000.0);
  EXPECT_EQ(db->GetTime(1), 1000.0);
}

TEST_F(PageDatabase, MakeLanguageAddsEachNameOnce) {
  const std::string longName(100, 'x');  // longer than the vector's sharing limit
  MakeLanguage("german");
  MakeLanguage(longName.c_str());
  MakeLanguage(longName.c_str());
  MakeLanguage("German");  // names are compared byte for byte
  EXPECT_EQ(db->Languages().SlotCount(), 3);
  EXPECT_EQ(db->LanguageIndex(longName.c_str()), 2);
  EXPECT_EQ(db->LanguageIndex("German"), 3);
  EXPECT_EQ(db->LanguageIndex(nullptr), 0);
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { db->MakeLanguage(nullptr); }), HTML_ERR_UNKNOWN);
  db->RemoveLanguage("klingon");
  db->RemoveLanguage(nullptr);
  EXPECT_EQ(db->Languages().SlotCount(), 3);
}

TEST_F(PageDatabase, RemovingTheOriginalLanguageHandsIndexOneOn) {
  MakeLanguage("english");
  db->RemoveLanguage("german");
  EXPECT_EQ(db->LanguageIndex("german"), 0);
  EXPECT_NE(Thrown<multilevel_sym_error_type>([&] { db->NumOf(0); }), -1);
  MakeLanguage("french");
  EXPECT_EQ(db->LanguageIndex("french"), 1);
  EXPECT_EQ(db->Count(0, 0), kPartCount);
}

TEST_F(PageDatabase, PlainWriteTakesUntouchedRowsFromTheFallback) {
  // The page as the original language writes it is the reference; the writer's own layout of the
  // markup is not what is tested here.
  ASSERT_TRUE(db->PlainWrite("t:\\out.html", "german", nullptr));
  const std::string original = drive.Read("out.html");
  for (const Part& part : kParts) {
    if (std::string(part.text) != "First bold text.") {
      EXPECT_NE(original.find(part.text), std::string::npos) << part.text;
    }
  }
  MakeLanguage("english");
  ASSERT_TRUE(db->WriteString(2, 4, "Zweite"));
  std::string translated = original;
  translated.replace(translated.find("Second"), 6, "Zweite");
  struct Row {
    const char* language;
    const char* fallback;
    const std::string& expected;
  };
  const Row rows[] = {
      {"german", nullptr, original},
      {"german", "german", original},
      {"german", "english", translated},  // german has touched nothing: every row from english
      {"english", "german", translated},
      {"english", nullptr, translated},   // every row from english
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(db->PlainWrite("t:\\out.html", row.language, row.fallback));
    EXPECT_EQ(drive.Read("out.html"), row.expected) << row.language << " / " << (row.fallback ? row.fallback : "-");
  }
  // A row is the destination language's as soon as one of its parts has a condition there.
  db->SetCondition(1, 3, 2);
  Level(1)->WritePlainText(3, "Ein Bild");  // a text the original language would never be given
  ASSERT_TRUE(db->PlainWrite("t:\\out.html", "german", "english"));
  std::string mixed = translated;
  mixed.replace(mixed.find("A picture"), 9, "Ein Bild");
  EXPECT_EQ(drive.Read("out.html"), mixed);

  std::filesystem::remove(drive.Host("out.html"));
  EXPECT_NE(Thrown<multilevel_sym_error_type>([&] { db->PlainWrite("t:\\out.html", "english", "klingon"); }), -1);
  EXPECT_FALSE(std::filesystem::exists(drive.Host("out.html")));
}

TEST_F(PageDatabase, WritesFollowTheEncodingMembersAsTheTreeHoldsThem) {
  ASSERT_TRUE(db->PlainWrite("t:\\out.html", "german", nullptr));
  const std::string plain = drive.Read("out.html");
  ASSERT_FALSE(plain.empty());
  // The member changed behind the database, which read the page: the writes after it follow the
  // tree, also after a change of the database's own.
  ASSERT_EQ(Moruna_WriteString_tpssi(db->Iterator(), nullptr, multilevel_sym_ns::STORED_PAGE_ENCODING, "utf-8-bom", -1),
            1);
  MakeLanguage("english");
  ASSERT_TRUE(db->PlainWrite("t:\\out.html", "german", nullptr));
  EXPECT_EQ(drive.Read("out.html"), "\xEF\xBB\xBF" + plain);
  ASSERT_EQ(Moruna_WriteString_tpssi(db->Iterator(), nullptr, multilevel_sym_ns::STORED_PAGE_ENCODING, "windows-1252", -1),
            1);
  ASSERT_TRUE(db->PlainWrite("t:\\out.html", "english", "german"));
  EXPECT_EQ(drive.Read("out.html"), plain);
}

TEST_F(PageDatabase, ScriptPagesGiveTheirMarkedStringsAsParts) {
  ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, "script", type), 1);
  drive.Write("menu.js",
              "var a = \"no\";\n// +++echo-begin+++\nalert(\"Hello \\\"world\\\"\");\n// +++echo-end+++\n");
  HandlePtr script = Handle("script");
  DescriptionPtr d = Describe("menu.js", "german", 4);
  script->ReadFrom(*d);
  script->MakeLanguage(*d);
  T_HtmlDatabase& js = script->Database();
  ASSERT_EQ(js.Count(0, 0), 1);
  char buffer[64];
  ASSERT_TRUE(js.ReadString(0, 0, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Hello \"world\"");
  EXPECT_EQ(js.ReadType(0, 0), 8);

  js.MakeLanguage("english");
  ASSERT_TRUE(js.WriteString(2, 0, "Hi \"all\""));
  ASSERT_TRUE(js.PlainWrite("t:\\menu-en.js", "english", "german"));
  const std::string written = drive.Read("menu-en.js");
  EXPECT_NE(written.find("alert(\"Hi \\\"all\\\"\");"), std::string::npos) << written;
  EXPECT_NE(written.find("var a = \"no\";"), std::string::npos) << written;
}

// A language just looked up is answered again without reading the list, so every way the list can
// change after a look-up is followed by one: the index must be the one a database loaded afresh finds.
TEST_F(PageDatabase, ALanguageLookedUpBeforeAChangeIsLookedUpAgain) {
  struct Row {
    const char* change;
    std::function<void(T_SymVector& list)> apply;
  };
  const Row rows[] = {
      {"nothing", [](T_SymVector&) {}},
      {"the name taken out of the list held from before",
       [](T_SymVector& list) { list.Remove(1); }},
      {"the name taken out and another put in its slot through the list held from before",
       [](T_SymVector& list) {
         list.Remove(1);
         ASSERT_NE(list.Add("french"), 0);
       }},
      {"the language removed and others made through the database",
       [this](T_SymVector&) {
         db->RemoveLanguage("german");
         MakeLanguage("french");
         MakeLanguage("german");
       }},
      {"the language removed through another handle",
       [this](T_SymVector&) {
         HandlePtr other = Handle();
         ASSERT_TRUE(other);
         other->Database().RemoveLanguage("german");
         other->Database().MakeLanguage("french");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    TearDown();
    SetUp();
    MakeLanguage("german");
    MakeLanguage("english");
    T_SymVector& list = db->Languages();
    ASSERT_EQ(db->LanguageIndex("english"), 2);
    ASSERT_EQ(db->LanguageIndex("german"), 1);
    row.apply(list);
    Owned<T_HtmlDatabase> fresh(T_HtmlDatabase::Make());
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->Load(handle->Iterator(), nullptr, multilevel_sym_ns::STORED_PAGE_DATABASE));
    for (const char* name : {"german", "english", "french"}) {
      EXPECT_EQ(db->LanguageIndex(name), fresh->LanguageIndex(name)) << name;
    }
  }
}

// The database without a handle: creating and loading over members that are or are not there.
TEST_F(PageDatabase, CreateAndLoadNeedTheirMembers) {
  Owned<T_HtmlDatabase> fresh(T_HtmlDatabase::Make());
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->Create(root, nullptr, "nothing"));  // no such member
  EXPECT_EQ(fresh->Iterator(), nullptr);
  EXPECT_FALSE(fresh->Load(root, nullptr, "nothing"));
  ASSERT_EQ(Moruna_MakeDir_tps(root, nullptr, "empty"), 1);
  EXPECT_FALSE(fresh->Load(root, nullptr, "empty"));  // no "languages"
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { fresh->PlainWrite("t:\\x.html", "german", nullptr); }), HTML_ERR_UNKNOWN);

  ASSERT_TRUE(fresh->Create(root, nullptr, "empty"));
  ASSERT_TRUE(fresh->Languages().Add("german"));
  ASSERT_TRUE(fresh->Create(root, nullptr, "empty"));  // the existing list is taken as it is
  EXPECT_EQ(fresh->LanguageIndex("german"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(root, nullptr, "plain", "x"), 1);
  EXPECT_FALSE(fresh->Create(root, nullptr, "plain"));  // no list can live in a string
  drive.Write("page.html", SAMPLE_PAGE);
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { fresh->ReadPage("t:\\page.html", 10); }), HTML_ERR_UNKNOWN);
  EXPECT_EQ(fresh->Store(), nullptr);
}

}  // namespace
}  // namespace parser_sym_ns
