// store_members_test.cpp — the page description and the line of the store's object model.
//
// Getters answer null for strings never set; setters copy (the caller's buffer may change after);
// a line's pieces keep their order, states, ids and texts through Clone, and Release gives every
// block back (the sanitizer build reports what would leak).
#include "store_members.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace parser_sym_ns {
namespace {

TEST(T_HtmlDescription, StartsEmptyAndGettersAnswerNull) {
  T_HtmlDescription* d = T_HtmlDescription::Make();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->FileName(), nullptr);
  EXPECT_EQ(d->Language(), nullptr);
  EXPECT_EQ(d->FallbackLanguage(), nullptr);
  EXPECT_EQ(d->Database(), 0);
  d->Release();
}

TEST(T_HtmlDescription, SettersCopyTheirTexts) {
  T_HtmlDescription* d = T_HtmlDescription::Make();
  ASSERT_NE(d, nullptr);
  char buffer[32];
  std::strcpy(buffer, "c:\\site\\index.html");
  d->SetFileName(buffer);
  std::strcpy(buffer, "german");
  d->SetLanguage(buffer);
  std::strcpy(buffer, "english");
  d->SetFallbackLanguage(buffer);
  std::strcpy(buffer, "overwritten");
  d->SetDatabase(9);
  EXPECT_STREQ(d->FileName(), "c:\\site\\index.html");
  EXPECT_STREQ(d->Language(), "german");
  EXPECT_STREQ(d->FallbackLanguage(), "english");
  EXPECT_EQ(d->Database(), 9);

  // Replacing with a longer text, an empty one, and clearing with null.
  d->SetLanguage("french-canadian language");
  EXPECT_STREQ(d->Language(), "french-canadian language");
  d->SetFileName("");
  ASSERT_NE(d->FileName(), nullptr);
  EXPECT_STREQ(d->FileName(), "");
  d->SetFallbackLanguage(nullptr);
  EXPECT_EQ(d->FallbackLanguage(), nullptr);
  d->Release();
}

// A text is kept beside the description up to its room and in a pooled string beyond it: each
// step goes between the two ways (or stays), also with the description's own text handed back in.
// The same steps run on the file name (room 128) and on the two languages (room 24 each).
TEST(T_HtmlDescription, TextsAroundTheirRoomKeepTheirBytes) {
  struct Field {
    const char* name;
    size_t room;  // with the terminator
    void (T_HtmlDescription::*set)(const char*);
    const char* (T_HtmlDescription::*get)() const;
  };
  const Field fields[] = {
      {"file name", 128, &T_HtmlDescription::SetFileName, &T_HtmlDescription::FileName},
      {"language", 24, &T_HtmlDescription::SetLanguage, &T_HtmlDescription::Language},
      {"fallback language", 24, &T_HtmlDescription::SetFallbackLanguage, &T_HtmlDescription::FallbackLanguage},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    const std::string fits(field.room - 1, 'a');
    const std::string over(field.room, 'b');
    const std::string far(field.room * 3, 'c');
    struct Step {
      const char* what;
      std::function<const char*(const char* now)> text;  // what is set, from the text held now
      const char* expected;                              // null for none
    };
    const Step steps[] = {
        {"empty", [](const char*) { return ""; }, ""},
        {"one short of the room", [&](const char*) { return fits.c_str(); }, fits.c_str()},
        {"the room's size", [&](const char*) { return over.c_str(); }, over.c_str()},
        {"its own longer text again", [](const char* now) { return now; }, over.c_str()},
        {"a part of its own longer text", [&](const char* now) { return now + field.room - 4; }, "bbbb"},
        {"its own short text again", [](const char* now) { return now; }, "bbbb"},
        {"a part of its own short text", [](const char* now) { return now + 1; }, "bbb"},
        {"far longer", [&](const char*) { return far.c_str(); }, far.c_str()},
        {"null", [](const char*) -> const char* { return nullptr; }, nullptr},
        {"short after none", [](const char*) { return "german"; }, "german"},
    };
    T_HtmlDescription* d = T_HtmlDescription::Make();
    ASSERT_NE(d, nullptr);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      (d->*field.set)(step.text((d->*field.get)()));
      const char* held = (d->*field.get)();
      if (step.expected == nullptr) {
        EXPECT_EQ(held, nullptr);
      } else {
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(std::string(held), step.expected);
        // A text within its room is held beside the description, a longer one is not.
        const void* first = d;
        const void* end = static_cast<const char*>(first) + sizeof(T_HtmlDescription);
        const bool beside = !std::less<const void*>()(held, first) && std::less<const void*>()(held, end);
        EXPECT_EQ(beside, std::strlen(step.expected) < field.room);
      }
    }
    d->Release();
  }
}

TEST(T_HtmlLine, AppendsPiecesInOrder) {
  T_HtmlLine* line = T_HtmlLine::Make();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Count(), 0);
  EXPECT_EQ(line->PieceAt(0), nullptr);

  line->AppendText("Hello ");
  line->Append(LINE_PIECE_TAG_OPEN, 65537);
  line->AppendText("world");
  line->Append(LINE_PIECE_TAG_CLOSE, 65537);
  line->Append(LINE_PIECE_BREAK, 0);
  line->AppendText(nullptr);

  struct Row {
    int32_t state;
    int32_t id;
    const char* text;  // null: the piece has no text
  } rows[] = {{5, -1, "Hello "}, {2, 65537, nullptr}, {5, -1, "world"},
              {3, 65537, nullptr}, {4, 0, nullptr},     {5, -1, ""}};
  ASSERT_EQ(line->Count(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const T_HtmlLinePiece* piece = line->PieceAt(i);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->state, rows[i].state);
    EXPECT_EQ(piece->id, rows[i].id);
    if (rows[i].text == nullptr) {
      EXPECT_EQ(piece->text.text(), nullptr);
    } else {
      ASSERT_NE(piece->text.text(), nullptr);
      EXPECT_STREQ(piece->text.text(), rows[i].text);
    }
  }
  EXPECT_EQ(line->PieceAt(6), nullptr);
  EXPECT_EQ(line->PieceAt(-1), nullptr);
  line->Release();
}

TEST(T_HtmlLine, CloneCopiesEveryPieceAndOutlivesTheOriginal) {
  T_HtmlLine* line = T_HtmlLine::Make();
  ASSERT_NE(line, nullptr);
  line->AppendText("alpha");
  line->Append(LINE_PIECE_TAG, 3);
  line->AppendText("beta");
  T_HtmlLine* copy = line->Clone();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, line);
  const std::string firstText = line->PieceAt(0)->text.text();
  const char* originalText = line->PieceAt(0)->text.text();
  line->Release();

  ASSERT_EQ(copy->Count(), 3);
  EXPECT_NE(copy->PieceAt(0)->text.text(), originalText);  // a copy, not a shared buffer
  EXPECT_EQ(copy->PieceAt(0)->text.text(), firstText);
  EXPECT_EQ(copy->PieceAt(1)->state, LINE_PIECE_TAG);
  EXPECT_EQ(copy->PieceAt(1)->id, 3);
  EXPECT_STREQ(copy->PieceAt(2)->text.text(), "beta");
  // The copy grows on its own.
  copy->Append(LINE_PIECE_BREAK, 0);
  EXPECT_EQ(copy->Count(), 4);
  copy->Release();

  T_HtmlLine* empty = T_HtmlLine::Make();
  ASSERT_NE(empty, nullptr);
  T_HtmlLine* emptyCopy = empty->Clone();
  ASSERT_NE(emptyCopy, nullptr);
  EXPECT_EQ(emptyCopy->Count(), 0);
  emptyCopy->Release();
  empty->Release();
}

}  // namespace
}  // namespace parser_sym_ns
