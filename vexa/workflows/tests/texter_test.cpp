// texter_test.cpp — tests of the texter client over a scanned tutorial project: lines and symbol
// blocks in both directions, lines the engine does not take whole, long texts, refused and late
// languages, finding patterns, ids, types and open modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/project_client.h"
#include "markuptexter.h"
#include "support/refusing_texter_scope.h"
#include "support/workflow_fixture.h"
#include "sym_test_support.h"
#include "symstream/sym_block.h"
#include "workflows/texter.h"

namespace {

using parser_sym_ns::T_SymBlockPtr;
using sym_test::BuildBlock;
using sym_test::Describe;
using sym_test::Piece;

class TexterTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    MakeTutorialProject();
    AddLanguages({"english"});
    const std::vector<std::string> files = Files();
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i] == "index.html") index_ = int32_t(i);
    }
    ASSERT_GE(index_, 0);
  }

  /// The page's store iterator (the caller frees it).
  IteratorHolder Store(int32_t file) {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kRead);
    if (!list.IsOpen() || !list.BeginAt(file)) return IteratorHolder();
    return list.AllocStoreIterator();
  }

  /// Writes a line of raw pieces {state, id, text} into a part in a language, past the client.
  void WriteRawLine(int32_t file, int32_t part, const char* language,
                    const std::vector<std::pair<int32_t, std::string>>& pieces) {
    IteratorHolder store = Store(file);
    MorunaLibrary* engine = Moruna_OpenEngine_tpsys(store.get(), nullptr, nullptr, nullptr, "texter");
    const LibraryBase* base = Moruna_LibraryBase_j(engine);
    TexterSequencer* z = TexterApi{base}.Texter_AllocPlainModifySequencer_tps(
        store.get(), nullptr, nullptr);
    ASSERT_NE(z, nullptr);
    ASSERT_NE(TexterApi{base}.Texter_Begin_zi(z, part), 0);
    ASSERT_NE(TexterApi{base}.Texter_SetLanguage_zs(z, language), 0);
    TexterLine* line = TexterApi{base}.Texter_AllocEmptyLine_z(z);
    ASSERT_NE(line, nullptr);
    for (const auto& [state, text] : pieces) {
      if (state == 5) {
        TexterApi{base}.Texter_AppendText_ls(line, text.c_str());
      } else {
        TexterApi{base}.Texter_Append_lii(line, state, std::atoi(text.c_str()));
      }
    }
    EXPECT_NE(TexterApi{base}.Texter_Write_zl(z, line), 0);
    TexterApi{base}.Texter_Free_l(line);
    TexterApi{base}.Texter_Free_z(z);
  }

  std::string ReadBack(int32_t file, int32_t part, const char* language) {
    T_Texter texter;
    if (!OpenFile(texter, file) || !texter.BeginAt(part)) return "<no part>";
    texter.SetLanguage(language);
    return Describe(*texter.NewSymBlock());
  }

  bool WriteBlock(int32_t file, int32_t part, const char* language, const std::string& layout) {
    T_Texter texter;
    if (!OpenFile(texter, file, T_Texter::kModify) || !texter.BeginAt(part)) return false;
    texter.SetLanguage(language);
    return texter.Write(*BuildBlock(layout));
  }

  int32_t index_ = -1;
};

/// A line's pieces: "state:text" for text pieces, "state:id" for the others, joined by '|'.
std::string Describe(const LibraryBase* base, TexterLine* line) {
  std::string out;
  const int32_t n = line != nullptr ? TexterApi{base}.Texter_NumOf_l(line) : 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!out.empty()) out += "|";
    const int32_t state = TexterApi{base}.Texter_GetState_li(line, i);
    out += std::to_string(state) + ":";
    if (state == 5) {
      char text[256] = {};
      TexterApi{base}.Texter_ReadString_lisi(line, i, text, sizeof text);
      out += text;
    } else {
      out += std::to_string(TexterApi{base}.Texter_GetIntID_li(line, i));
    }
  }
  return out;
}

TEST_F(TexterTest, BlocksAndLinesConvertAsATable) {
  IteratorHolder store = Store(index_);
  T_Texter texter;
  texter.Open(store.get(), T_Texter::kRead);
  ASSERT_TRUE(texter.IsOpen());
  const LibraryBase* base = Moruna_LibraryBase_j(Moruna_OpenEngine_tpsys(store.get(), nullptr, nullptr, nullptr,
                                                                          "texter"));
  ASSERT_NE(base, nullptr);

  // Block to line.
  struct ToLine {
    const char* block;
    std::string line;
  };
  const ToLine toLines[] = {
      {"T:xa,G0:7,T:bab,N", "5:xa|1:7|5:bab|4:-1"},  // a line break is written with id -1
      {"G1:3,T:b,G2:3", "2:3|5:b|3:3"},
      {"T:x,P:U2192,T:y", "5:x|5:" + Piece("U2192") + "|5:y"},  // a piece goes as its bytes
      {"B+,T:bold,I-", "5:bold"},                                // bold and italic have no piece
      {"", ""},
  };
  for (const ToLine& c : toLines) {
    TexterLine* line = texter.SymBlockToLine(*BuildBlock(c.block));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Describe(base, line), c.line) << c.block;
    texter.FreeLine(line);
  }

  // Line to block.
  struct ToBlock {
    std::vector<std::pair<int32_t, std::string>> pieces;
    const char* block;
  };
  const ToBlock toBlocks[] = {
      {{{5, "text"}, {1, "7"}, {5, "more"}, {4, "99"}}, "T:text,G0:7,T:more,N"},  // a break's id is ignored
      {{{2, "4"}, {3, "4"}}, "G1:4,G2:4"},
      {{{5, "a" + Piece("U2192") + " b"}}, "T:a,P:U2192,T: b"},  // a piece inside a text piece
      {{{5, Piece("R#8594")}}, "P:R#8594"},
      {{{6, "1"}, {5, "kept"}, {0, "2"}, {-3, "0"}}, "T:kept"},  // unknown states are skipped
      {{}, ""},
  };
  for (const ToBlock& c : toBlocks) {
    TexterLine* line = texter.SymBlockToLine(*BuildBlock(""));
    ASSERT_NE(line, nullptr);
    for (const auto& [state, text] : c.pieces) {
      if (state == 5) {
        TexterApi{base}.Texter_AppendText_ls(line, text.c_str());
      } else {
        TexterApi{base}.Texter_Append_lii(line, state, std::atoi(text.c_str()));
      }
    }
    EXPECT_EQ(Describe(*texter.LineToSymBlock(line)), c.block);
    texter.FreeLine(line);
  }
}

TEST_F(TexterTest, BlocksGoThroughTheStoreAndComeBack) {
  // "Unser Lastenrad <b>Packesel</b> trägt ...": a pair of markers the translation keeps.
  T_Texter texter;
  ASSERT_TRUE(OpenFile(texter, index_));
  ASSERT_TRUE(texter.BeginAt(13));
  T_SymBlockPtr original = texter.NewOrgSymBlock();
  ASSERT_GE(original->Count(), 3);
  ASSERT_EQ(original->At(1)->Type(), parser_sym_ns::SYM_TYPE_MARKUP);
  const std::string open = Describe(original->At(1));
  const std::string close = Describe(original->At(3));
  ASSERT_EQ(open.rfind("G1:", 0), 0u) << open;
  ASSERT_EQ(close.rfind("G2:", 0), 0u) << close;
  for (const std::string& layout : {"T:Our cargo bike ," + open + ",T:Packesel," + close + ",T: carries,N,T:two",
                                    "T:x," + open + ",P:U2192," + close + ",T:y"}) {
    ASSERT_TRUE(WriteBlock(index_, 13, "english", layout));
    EXPECT_EQ(ReadBack(index_, 13, "english"), layout);
  }
}

// A line the engine did not take whole is never stored: whether the refused piece is the first or
// comes after pieces the engine took, the write fails, leaves a trace line and the part's text in
// the language stays as it was. Without the refusal the same block is written, so the block was
// never the cause.
TEST_F(TexterTest, ABlockWhosePiecesTheEngineRefusesIsNotWritten) {
  // "Unser Lastenrad <b>Packesel</b> trägt ...": a pair of markers the translation keeps.
  T_Texter original;
  ASSERT_TRUE(OpenFile(original, index_));
  ASSERT_TRUE(original.BeginAt(13));
  T_SymBlockPtr markers = original.NewOrgSymBlock();
  ASSERT_GE(markers->Count(), 4);
  const std::string open = Describe(markers->At(1));
  const std::string close = Describe(markers->At(3));
  std::string stored = "T:Our cargo bike ," + open + ",T:Packesel," + close + ",T: carries";
  ASSERT_TRUE(WriteBlock(index_, 13, "english", stored));
  ASSERT_EQ(ReadBack(index_, 13, "english"), stored);

  RefusingTexter engine;
  constexpr int32_t kText = RefusingTexter::kTextAppends;
  constexpr int32_t kPiece = RefusingTexter::kPieceAppends;
  struct Case {
    const char* what;
    int32_t refused;
    std::string layout;
  };
  const Case cases[] = {
      {"the first piece", kText, "T:Our bike ," + open + ",T:Mule," + close},
      {"a marker after a text", kPiece, "T:Our bike ," + open + ",T:Mule," + close},
      {"a text after a marker", kText, open + ",T:Mule," + close + ",T: carries"},
      {"a line break after a text", kPiece, "T:two,N,T:lines ," + open + ",T:Mule," + close},
      {"every piece", kText | kPiece, "T:x," + open + ",T:y," + close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    T_Texter texter;
    ASSERT_TRUE(OpenFile(texter, index_, T_Texter::kModify));
    ASSERT_TRUE(texter.BeginAt(13));
    texter.SetLanguage("english");
    ClearLines();
    engine.RefuseAppends(c.refused);
    EXPECT_FALSE(texter.Write(*BuildBlock(c.layout)));
    engine.RefuseAppends(0);
    int32_t traced = 0;
    for (const std::string& line : Lines("main")) traced += line.find("SymBlockToLine") != std::string::npos;
    EXPECT_EQ(traced, 1);
    EXPECT_EQ(ReadBack(index_, 13, "english"), stored);

    EXPECT_TRUE(texter.Write(*BuildBlock(c.layout)));
    stored = c.layout;
    EXPECT_EQ(ReadBack(index_, 13, "english"), stored);
  }
}

TEST_F(TexterTest, TheOriginalTextOfAPartWithMarkersAndAPiece) {
  // "Unser Lastenrad <b>Packesel</b> trägt ..." has a pair of markers around a word.
  T_Texter texter;
  ASSERT_TRUE(OpenFile(texter, index_));
  ASSERT_TRUE(texter.BeginAt(13));
  const std::string layout = Describe(*texter.NewOrgSymBlock());
  EXPECT_EQ(layout.rfind("T:Unser Lastenrad ,G1:", 0), 0u) << layout;
  EXPECT_NE(layout.find(",T:Packesel,G2:"), std::string::npos) << layout;

  // The team page spells a name with a character Windows-1252 lacks.
  const std::vector<std::string> files = Files();
  int32_t team = -1;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i] == "team.html") team = int32_t(i);
  }
  ASSERT_GE(team, 0);
  T_Texter other;
  ASSERT_TRUE(OpenFile(other, team));
  ASSERT_TRUE(other.BeginAt(7));
  EXPECT_EQ(Describe(*other.NewOrgSymBlock()), "T:Aylin O,P:U011F,T:uz");
}

TEST_F(TexterTest, ALongTextIsReadWhole) {
  std::string text(40000, 'x');
  for (size_t i = 0; i < text.size(); i += 1000) text[i] = char('A' + i / 1000 % 26);
  text += " end";
  T_Texter texter;
  ASSERT_TRUE(OpenFile(texter, index_, T_Texter::kModify));
  ASSERT_TRUE(texter.BeginAt(3));
  ASSERT_EQ(texter.NewOrgSymBlock()->Count(), 1);  // a part without markers
  texter.SetLanguage("english");
  ASSERT_TRUE(texter.WriteString(text.c_str()));

  T_Texter reader;
  ASSERT_TRUE(OpenFile(reader, index_));
  ASSERT_TRUE(reader.BeginAt(3));
  reader.SetLanguage("english");
  T_SymBlockPtr block = reader.NewSymBlock();
  ASSERT_EQ(block->Count(), 1);
  EXPECT_EQ(std::string(block->At(0)->CStr()), text);
  // The plain read does not cut either: a short buffer fails with the empty text.
  ASSERT_TRUE(reader.BeginAt(2));
  std::vector<char> small(10);
  reader.SetLanguage("");
  EXPECT_FALSE(reader.ReadOriginalString(small.data(), int32_t(small.size())));
  EXPECT_STREQ(small.data(), "");
}

TEST_F(TexterTest, ARefusedLanguageFailsWhatFollowsInsteadOfUsingTheLastOne) {
  ASSERT_TRUE(WriteBlock(index_, 4, "english", "T:Home"));
  T_Texter texter;
  ASSERT_TRUE(OpenFile(texter, index_, T_Texter::kModify));
  ASSERT_TRUE(texter.BeginAt(4));
  texter.SetLanguage("english");
  EXPECT_EQ(Describe(*texter.NewSymBlock()), "T:Home");
  ClearLines();
  texter.SetLanguage("klingon");
  EXPECT_FALSE(texter.Write(*BuildBlock("T:Heimat")));
  EXPECT_FALSE(texter.WriteString("Heimat"));
  EXPECT_FALSE(texter.SetCondition(kConditionDone));
  EXPECT_EQ(texter.ReadCondition(), -1);
  EXPECT_EQ(Describe(*texter.NewSymBlock()), "");
  EXPECT_FALSE(texter.SelectLanguage());
  EXPECT_FALSE(Lines("main").empty());
  // Nothing reached English or the original.
  EXPECT_EQ(ReadBack(index_, 4, "english"), "T:Home");
  EXPECT_EQ(Text(index_, 4, ""), "Startseite");
  // The empty id stands for the original language and is never refused.
  texter.SetLanguage("");
  EXPECT_TRUE(texter.SelectLanguage());
}

// A language made through another handle on the page after the sequencer was opened is the page's
// language for that sequencer too: it selects it and writes there, as a sequencer opened later does.
TEST_F(TexterTest, ALanguageMadeAfterTheSequencerWasOpenedIsSeenByIt) {
  T_Texter early;
  ASSERT_TRUE(OpenFile(early, index_, T_Texter::kModify));
  ASSERT_TRUE(early.BeginAt(2));
  AddLanguages({"french"});
  early.SetLanguage("french");
  EXPECT_TRUE(early.Write(*BuildBlock("T:Bienvenue")));
  EXPECT_EQ(ReadBack(index_, 2, "french"), "T:Bienvenue");

  T_Texter fresh;
  ASSERT_TRUE(OpenFile(fresh, index_, T_Texter::kModify));
  ASSERT_TRUE(fresh.BeginAt(3));
  fresh.SetLanguage("french");
  EXPECT_TRUE(fresh.Write(*BuildBlock("T:Accueil")));
  EXPECT_EQ(ReadBack(index_, 3, "french"), "T:Accueil");
  EXPECT_EQ(ReadBack(index_, 2, "french"), "T:Bienvenue");
}

TEST_F(TexterTest, FindAsATable) {
  // Part 13 has a pair of markers ({o} and {c}); part 3 none.
  T_Texter original;
  ASSERT_TRUE(OpenFile(original, index_));
  ASSERT_TRUE(original.BeginAt(13));
  T_SymBlockPtr markers = original.NewOrgSymBlock();
  const std::string open = Describe(markers->At(1));
  const std::string close = Describe(markers->At(3));
  auto layout = [&](std::string text) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{o}", open}, {"{c}", close}}) {
      for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, 3, value);
    }
    return text;
  };
  // Letters without a Windows-1252 byte, as the editor makes them of typed and pasted text.
  const std::string l = Piece("U142");      // l with stroke
  const std::string L = Piece("U141");      // its capital
  const std::string zAcute = Piece("U179");  // capital z with acute
  struct Case {
    int32_t part;
    const char* layout;
    std::string pattern;
    int32_t start;
    bool noCase;
    int32_t found;
  };
  const Case cases[] = {
      {13, "T:xa,{o},T:bab,{c}", "ab", 0, false, 3},  // never across a marker
      {13, "T:xa,{o},T:bab,{c}", "ab", 4, false, -1},
      {13, "T:xa,{o},T:bab,{c}", "ba", 0, false, 2},
      {3, "T:Ananas", "an", 0, true, 0},
      {3, "T:Ananas", "an", 1, true, 2},
      {3, "T:Ananas", "an", 0, false, 2},
      {3, "T:\xC4pfel", "\xE4p", 0, true, 0},            // Latin-1 folding
      {3, "T:ab,P:U2192,T:ab", "ab", 1, false, 3},       // a piece counts as one character
      {3, "T:ab,P:U2192,T:ab", "b\x81", 0, false, -1},   // never into a piece
      {3, "T:ab,N,T:ab", "ab", 1, false, 2},             // a line break occupies no position
      {3, "T:", "", 0, false, 0},                        // the empty pattern finds an empty part
      {3, "T:a", "", 0, false, -1},
      {3, "T:", "", 1, false, -1},
      {13, "{o},{c}", "", 0, false, -1},                 // markers are symbols
      {3, "P:U2192", "", 0, false, -1},
      // A piece is the character it stands for, however the page wrote it.
      {3, "T:Bia,P:U142,T:y", l, 0, false, 3},
      {3, "T:Bia,P:R#322,T:y", l, 0, false, 3},
      {3, "T:Bia,P:R#x142,T:y", l, 0, false, 3},
      {3, "T:Bia,P:Rlambda,T:y", "Bia" + Piece("U3BB"), 0, false, 0},  // an HTML name
      {3, "T:\xE4", Piece("R#228"), 0, false, 0},        // a piece of a code-page character is its byte
      {3, "P:Rbogus", Piece("Rbogus"), 0, false, 0},     // a reference that names nothing is itself
      {3, "P:Rbogus", Piece("Rbogux"), 0, false, -1},
      // A match runs through pieces and text alike, and the positions count pieces as one.
      {3, "T:Bia,P:U142,T:y", "a" + l + "y", 0, false, 2},
      {3, "T:x,P:U142,T:x,P:U142", l, 2, false, 3},
      {3, "T:x,P:U142,T:x,P:U142", l, 4, false, -1},
      {3, "T:x,P:U142,N,P:U142", l + l, 0, false, -1},   // but never across a line break
      // Case: asked for, it counts; otherwise letters of every script are found in either case.
      {3, "T:Bia,P:U142,T:y", L, 0, false, -1},
      {3, "T:Bia,P:U142,T:y", L, 0, true, 3},
      {3, "T:Bia,P:U142,T:y", "BIA" + L + "Y", 0, true, 0},
      {3, "P:U141,T:\xF3" "d,P:U17A", l + "\xD3" "d" + zAcute, 0, true, 0},  // "Lodz" in its letters
      {3, "P:U141,T:\xF3" "d,P:U17A", l + "\xD3" "d" + zAcute, 0, false, -1},
      {3, "T:\x8A" "koda", "\x9Akoda", 0, true, 0},      // S with caron, a Windows-1252 letter
      {3, "T:\x8A" "koda", "\x9Akoda", 0, false, -1},
      {3, "P:U3A3,P:U3C2", Piece("U3C3") + Piece("U3C3"), 0, true, 0},  // capital, final and small sigma
      {3, "P:U416", Piece("U436"), 0, true, 0},          // Cyrillic zhe
      {3, "T:Stra\xDF" "e", "STRASSE", 0, true, -1},     // one character to one: sharp s is no "ss"
      {3, "P:U2192", Piece("U2190"), 0, true, -1},       // arrows have no case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " / " + c.pattern + " / " + std::to_string(c.start));
    ASSERT_TRUE(WriteBlock(index_, c.part, "english", layout(c.layout)));
    T_Texter texter;
    ASSERT_TRUE(OpenFile(texter, index_));
    ASSERT_TRUE(texter.BeginAt(c.part));
    texter.SetLanguage("english");
    const int32_t found = c.noCase ? texter.FindNoCase(c.pattern.c_str(), c.start)
                                   : texter.Find(true, c.pattern.c_str(), c.start);
    EXPECT_EQ(found, c.found);
  }
}

TEST(TexterCharacters, APieceIsOneCharacter) {
  const struct {
    std::string text;
    int32_t count;
  } rows[] = {
      {"", 0},
      {"abc", 3},
      {"\xE4\xF6\xFC", 3},
      {Piece("U142"), 1},
      {"Bia" + Piece("U142") + "y", 5},
      {Piece("Rlstrok") + Piece("R#x142"), 2},
      {"\x81U14", 4},  // a piece that is not closed is its bytes
  };
  for (const auto& row : rows) EXPECT_EQ(T_Texter::CharacterCount(row.text.c_str()), row.count) << row.text;
  EXPECT_EQ(T_Texter::CharacterCount(nullptr), 0);
}

TEST_F(TexterTest, OpenModesIdsTypesAndNames) {
  IteratorHolder store = Store(index_);
  T_Texter texter;
  texter.Open(store.get(), 4);
  EXPECT_TRUE(texter.IsBound());
  EXPECT_FALSE(texter.IsOpen());
  for (int32_t mode : {T_Texter::kRead, T_Texter::kModify, T_Texter::kStatistic, T_Texter::kManage}) {
    texter.Open(store.get(), mode);
    EXPECT_TRUE(texter.IsOpen()) << mode;
  }
  texter.Open(nullptr, T_Texter::kRead);
  EXPECT_FALSE(texter.IsOpen());
  EXPECT_TRUE(texter.IsBound());

  texter.Open(store.get(), T_Texter::kRead);
  EXPECT_EQ(texter.NumOf(), 18);
  ASSERT_TRUE(texter.Begin());
  char id[64] = {};
  ASSERT_TRUE(texter.ReadID(id, sizeof id));
  EXPECT_EQ(std::strlen(id), 8u);
  char small[4] = "xyz";
  EXPECT_FALSE(texter.ReadID(small, sizeof small));
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(texter.BeginID(id));
  EXPECT_FALSE(texter.BeginID("0"));
  char freeId[64] = {};
  ASSERT_TRUE(texter.GetFreeID(freeId, sizeof freeId));
  EXPECT_GT(std::strcmp(freeId, id), 0);
  EXPECT_EQ(texter.ReadType(), kTextTitle);
  ASSERT_TRUE(texter.BeginAt(17));
  EXPECT_FALSE(texter.Next());
  EXPECT_FALSE(texter.BeginAt(18));

  struct Name {
    int32_t type;
    std::string name;
  };
  const Name names[] = {{0, ""},  {1, "unbekannt"}, {2, "Text"}, {3, "Titel"}, {4, "\xDC" "berschrift"},
                        {5, "Hyperlink"}, {6, "alternativer Text"}, {7, "ausw\xE4hlbarer Text"},
                        {8, "Text aus Skript"}, {9, ""}, {-1, ""}};
  for (const Name& n : names) EXPECT_EQ(T_Texter::TypeName(n.type), n.name) << n.type;
}

TEST_F(TexterTest, LanguageIdsAreKeptWhole) {
  const std::string id(127, 'q');
  T_Texter texter;
  texter.SetLanguage(id.c_str());
  EXPECT_EQ(std::string(texter.Language()), id);
  texter.SetLanguage(nullptr);
  EXPECT_STREQ(texter.Language(), "");
  // A language of 127 characters is selected and written like any other.
  AddLanguages({id.c_str()});
  ASSERT_TRUE(WriteBlock(index_, 2, id.c_str(), "T:Lang"));
  EXPECT_EQ(ReadBack(index_, 2, id.c_str()), "T:Lang");
}

TEST_F(TexterTest, StatesTimesAndPlainTexts) {
  T_Texter texter;
  ASSERT_TRUE(OpenFile(texter, index_, T_Texter::kModify));
  ASSERT_TRUE(texter.BeginAt(6));
  texter.SetLanguage("english");
  EXPECT_EQ(texter.ReadCondition(), kConditionUntouched);
  EXPECT_TRUE(texter.WriteString("Workshop"));
  EXPECT_TRUE(texter.SetCondition(kConditionInWork));
  EXPECT_EQ(texter.ReadCondition(), kConditionInWork);
  EXPECT_TRUE(texter.IsStringExists());
  char text[64] = {};
  EXPECT_TRUE(texter.ReadString(text, sizeof text));
  EXPECT_STREQ(text, "Workshop");
  EXPECT_TRUE(texter.ReadOriginalString(text, sizeof text));
  EXPECT_STREQ(text, "Werkstatt");
  EXPECT_GT(texter.GetTime(1), 0.0);
  EXPECT_EQ(texter.GetTime(2), -1.0);
}

}  // namespace
