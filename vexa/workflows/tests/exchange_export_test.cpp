// exchange_export_test.cpp — tests of the exchange-file writer: the line forms (centring, digit
// coding), whole files of every variant against expected bytes, long texts, no-break spaces, the
// duplicate filter, the parameter language, files without exported parts and the result text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "exchange_fixture.h"
#include "workflows/exchange_export.h"

namespace {

/// The expected bytes of a data file.
std::string Expected(const std::string& name) {
  // Binary mode keeps the CRLF line ends as stored. A file that cannot be opened yields an empty
  // string, not an error, so ExpectFile has to check for that itself.
  std::ifstream in(std::string(VEXA_EXCHANGE_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Compares written bytes with a data file; on a difference the written bytes are left beside the
/// build for a look.
void ExpectFile(const std::string& written, const std::string& name) {
  const std::string expected = Expected(name);
  // The copy is written before the assertions because ASSERT_FALSE leaves the function at once
  // when the data file is missing or empty.
  if (written != expected) {
    std::ofstream(std::string(VEXA_WORKFLOWS_TEST_OUTPUT) + "/" + name + ".written", std::ios::binary) << written;
  }
  // Without this check, a missing data file and an export that wrote nothing would compare as
  // equal. The assertion ends only this helper; the calling test goes on to its next variant.
  ASSERT_FALSE(expected.empty()) << name;
  EXPECT_EQ(written, expected) << name;
}

TEST(ExchangeLinesTest, CommandAndCommentLinesAreCentredOnEightyColumns) {
  struct Row {
    size_t length;
    size_t left;
    size_t right;
  };
  // The two marks and the text leave 78 - length columns for stars, and an odd star goes to the
  // left: length 9 leaves 69, split 35 and 34. Neither side falls below five stars, so from length
  // 69 on the line grows past 80 columns (5 + 71 + 5 = 81).
  const Row rows[] = {
      {0, 39, 39}, {1, 39, 38}, {4, 37, 37}, {9, 35, 34}, {67, 6, 5}, {68, 5, 5}, {69, 5, 5}, {70, 5, 5}, {500, 5, 5},
  };
  for (const Row& row : rows) {
    const std::string text(row.length, 'x');
    const std::string line = Exchange_MarkedLine(text.data(), text.size(), '$');
    EXPECT_EQ(line, std::string(row.left, '*') + "$" + text + "$" + std::string(row.right, '*')) << row.length;
    if (row.length <= 68) {
      EXPECT_EQ(line.size(), 80u) << row.length;
    }
  }
  EXPECT_EQ(Exchange_MarkedLine("Vexa", 4, '$'), std::string(37, '*') + "$Vexa$" + std::string(37, '*'));
  EXPECT_EQ(Exchange_MarkedLine("VERSION=1", 9, '$'), std::string(35, '*') + "$VERSION=1$" + std::string(34, '*'));
  EXPECT_EQ(Exchange_MarkedLine("Text", 4, '#'), std::string(37, '*') + "#Text#" + std::string(37, '*'));
}

TEST(ExchangeLinesTest, CommandsAreCodedAsDigitPairs) {
  struct Row {
    std::string text;
    std::string coded;
  };
  // Each printable character becomes its code minus 32 in two digits: 'V' is 86 and gives 54, a
  // blank gives 00, '~' gives 94. A star passes through uncoded, and the tab, \xE4 and \x7F in the
  // fifth row, being outside the printable ASCII range, are dropped.
  const Row rows[] = {
      {"VERSION=1", "543750514147462917"},
      {"ID=00000012", "4136291616161616161718"},
      {" ~", "0094"},
      {"a*b", "65*66"},
      {"x\ty\xE4z\x7F", "888990"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Exchange_EncodeCommand(row.text.data(), row.text.size()), row.coded) << row.text;
  }
  // A coded line has no '$' marks, so its stars fill only 78 columns: 22 digits leave 56, which is
  // 28 on each side. The minimum of five stars per side holds here too.
  const std::string line = Exchange_CodedLine("4136291616161616161718");
  EXPECT_EQ(line, std::string(28, '*') + "4136291616161616161718" + std::string(28, '*'));
  EXPECT_EQ(line.size(), 78u);
  EXPECT_EQ(Exchange_CodedLine(std::string(100, '1')), "*****" + std::string(100, '1') + "*****");
}

class TextExportTest : public ExchangeTest {
 protected:
  // Gives English texts to all four parts of a.html and to the second part of b.html. The first
  // part of b.html stays untranslated on purpose, so that an export has to fall back to its
  // original. The states differ because the export is expected to write a text whatever its state.
  void Translate4() {
    Translate(0, 0, "english", "Welcome", kConditionDone);
    Translate(0, 1, "english", "Sitorama  Travel", kConditionInWork);
    Translate(0, 2, "english", "First\xA0paragraph with text.", kConditionDone);
    Translate(0, 3, "english", "Contact", kConditionDone);
    Translate(1, 1, "english", "Second page", kConditionImported);
  }
};

TEST_F(TextExportTest, EachVariantWritesItsBytes) {
  MakeSite();
  Translate4();
  ExpectFile(Export("ascii", "english", "", "", "ascii.txt"), "ascii.txt");
  // The same structure in Windows-1252, for the translation program.
  ExpectFile(Export("langenscheidtascii", "english", "", "", "lang.txt"), "langenscheidtascii.txt");
  ExpectFile(Export("plainascii", "english", "", "", "plain.txt"), "plainascii.txt");
  ExpectFile(Export("personaltranslator", "english", "", "", "pt.txt"), "personaltranslator.txt");
  // Both keys must give the same bytes, so one data file serves them. This is also the last export
  // before lastResult_ is read, so the counts below belong to it.
  EXPECT_EQ(Export("systranascii", "english", "", "", "sys.txt"), Expected("personaltranslator.txt"));
  // The duplicate filter on: b's "kontakt" is a twin of a's "Kontakt".
  EXPECT_EQ(lastResult_, "2 Datei(en) bearbeitet\n5 Textteil(e) bearbeitet\n1 identische Textteil(e) "
                         "\xFC" "bersprungen\n");
}

TEST_F(TextExportTest, TheHeadAndTheBlocksFollowTheFormat) {
  MakeSite();
  Translate4();
  const std::string file = Export("ascii", "english", "dobfilter_off ");
  // The comment line carries the language's readable name, the command line its id. The spelling
  // of the key is part of the written bytes and must stay as it is here.
  std::string expected = Cmd("Vexa") + Cmd("VERSION=2") + Comment("OrginalLanguage=Deutsch") +
                         Cmd("OrginalLanguage=" + std::string(app_->OriginalLanguageId())) +
                         Comment("PrintLanguage=English") + Cmd("PrintLanguage=english") + Cmd("filelist") + "\r\n\r\n";
  // A part without an English text of its own reads as its original; blanks and the no-break space
  // stay as they are. The whole file is UTF-8 after its byte-order mark.
  const char* texts[2][4] = {{"Welcome", "Sitorama  Travel", "First\xA0paragraph with text.", "Contact"},
                             {"kontakt", "Second page", nullptr, nullptr}};
  // For an existing part, a null means that the expected type name is asked of the texter, as for
  // the heading of a.html. The nulls in the second row only fill the array, since b.html has two
  // parts.
  const char* types[2][4] = {{"Titel", nullptr, "Text", "Text"}, {"Text", "Text", nullptr, nullptr}};
  // Two files are enough: c.html has no text part and must leave no trace in the output or in the
  // counts.
  for (int32_t f = 0; f < 2; ++f) {
    const int32_t parts = f == 0 ? 4 : 2;
    expected += Cmd("file") + Cmd("FileID=" + FileId(f)) + Comment(f == 0 ? "a.html" : "b.html") +
                Comment("Textparts=" + std::to_string(parts)) + Cmd("textparts") + "\r\n\r\n";
    for (int32_t p = 0; p < parts; ++p) {
      T_Texter texter;
      ASSERT_TRUE(OpenFile(texter, f));
      ASSERT_TRUE(texter.BeginAt(p));
      const char* type = types[f][p] != nullptr ? types[f][p] : T_Texter::TypeName(texter.ReadType());
      // The first line break after the text ends its line, and the other three are blank lines.
      // Four more follow after the last part of a file.
      expected += Cmd("ID=" + PartId(f, p)) + Comment(type) + "\r\n" + texts[f][p] + "\r\n\r\n\r\n\r\n";
    }
    expected += "\r\n\r\n\r\n\r\n";
  }
  expected += Cmd("END");
  // The expected text goes through Exchange_FileText as a whole, so this comparison pins the
  // layout and order of the lines; the conversion itself is checked against the data files.
  EXPECT_EQ(file, "\xEF\xBB\xBF" + Exchange_FileText(expected, ExchangeCharset::kUtf8));
  EXPECT_EQ(lastResult_, "2 Datei(en) bearbeitet\n6 Textteil(e) bearbeitet\n0 identische Textteil(e) "
                         "\xFC" "bersprungen\n");
}

TEST_F(TextExportTest, ATextLongerThanTheFirstBufferIsWrittenWhole) {
  MakeSite();
  // Each word carries the offset at which it starts ("Wort0 ", "Wort6 ", "Wort12 "), so a piece
  // that is lost, repeated or moved at a buffer boundary changes the text.
  std::string text;
  while (text.size() < 40000) text += "Wort" + std::to_string(text.size()) + " ";
  text += "Ende";
  // The lambda runs only when the write fails; it then adds the protocol lines of the channel
  // "main" to the message.
  ASSERT_TRUE(WritePlain(1, 1, "english", text, kConditionDone)) << [] {
    std::string all;
    for (const std::string& line : Lines("main")) all += line;
    return all;
  }();
  const std::string file = Export("ascii", "english", "dobfilter_off ");
  const std::string block = Cmd("ID=" + PartId(1, 1)) + Comment("Text") + "\r\n" + text + "\r\n\r\n\r\n\r\n";
  EXPECT_NE(file.find(block), std::string::npos);
}

TEST_F(TextExportTest, TheDuplicateFilterSkipsTwinsAcrossFilesUnlessSwitchedOff) {
  // Three of the four parts are twins despite their case and outer blanks. The first one met is
  // written, so with "Nur hier" two parts are written and two skipped.
  WriteFile("d/a.html", "<html><body><p>Preise</p><p>Nur hier</p></body></html>\n");
  WriteFile("d/b.html", "<html><body><p>  PREISE\xA0 </p><p>preise</p></body></html>\n");
  ASSERT_EQ(ScanFolder("d"), 2);
  AddLanguages({"english"});
  const std::string filtered = Export("ascii", "english", "", "", "f.txt");
  EXPECT_NE(filtered.find(Cmd("ID=" + PartId(0, 0))), std::string::npos);
  // b has no part left: no block at all, and it does not count.
  EXPECT_EQ(filtered.find(Cmd("FileID=" + FileId(1))), std::string::npos);
  EXPECT_EQ(lastResult_, "1 Datei(en) bearbeitet\n2 Textteil(e) bearbeitet\n2 identische Textteil(e) "
                         "\xFC" "bersprungen\n");
  // Both words: off wins.
  const std::string all = Export("ascii", "english", "dobfilter_on dobfilter_off ", "", "all.txt");
  EXPECT_NE(all.find(Cmd("FileID=" + FileId(1))), std::string::npos);
  EXPECT_EQ(lastResult_, "2 Datei(en) bearbeitet\n4 Textteil(e) bearbeitet\n0 identische Textteil(e) "
                         "\xFC" "bersprungen\n");
}

TEST_F(TextExportTest, AParameterLanguageLeavesOutPartsThatHaveATextThere) {
  MakeSite();
  AddLanguages({"french"});
  Translate(0, 0, "french", "Bienvenue", kConditionDone);
  // A text still in work counts as well: what leaves a part out is that a French text exists, not
  // its state.
  Translate(0, 2, "french", "Premier", kConditionInWork);
  Translate(1, 0, "french", "contact", kConditionDone);
  Translate(1, 1, "french", "Deuxieme page", kConditionDone);
  const std::string file = Export("ascii", "english", "dobfilter_off ", "french");
  EXPECT_EQ(file.find(Cmd("ID=" + PartId(0, 0))), std::string::npos);
  EXPECT_NE(file.find(Cmd("ID=" + PartId(0, 1))), std::string::npos);
  EXPECT_EQ(file.find(Cmd("ID=" + PartId(0, 2))), std::string::npos);
  EXPECT_NE(file.find(Cmd("ID=" + PartId(0, 3))), std::string::npos);
  // Every part of b is translated into French: b writes nothing and is not counted.
  EXPECT_EQ(file.find(Cmd("FileID=" + FileId(1))), std::string::npos);
  // Four of the six parts have a French text, which leaves two. Parts left out this way are not
  // counted as identical ones.
  EXPECT_EQ(lastResult_, "1 Datei(en) bearbeitet\n2 Textteil(e) bearbeitet\n0 identische Textteil(e) "
                         "\xFC" "bersprungen\n");
}

TEST_F(TextExportTest, ModuleStepsAnswerAsTheFormatSays) {
  MakeSite();
  Owned<ExportModule> module = app_->MakeExportModule(0);
  ASSERT_TRUE(module);
  // The cast relies on index 0 giving a T_TextExport; the counters and the filter setting are read
  // through that type.
  auto* text = static_cast<T_TextExport*>(module.get());
  // No stream: Begin fails, and the result text stays empty.
  EXPECT_FALSE(module->Begin());
  EXPECT_STREQ(module->ResultText(), "");
  Owned<T_TextStream> stream = app_->OpenWriteStream(SystemPath("steps.txt").c_str());
  ASSERT_TRUE(stream);
  module->SetStream(stream);
  // SetStream takes the stream over and leaves the caller's handle empty.
  EXPECT_FALSE(stream);
  module->SetLanguage("english");
  ASSERT_TRUE(module->Begin());
  // A file without text parts writes nothing and succeeds; an index beyond the list fails.
  module->SelectFile(2);
  EXPECT_TRUE(module->WriteFile());
  module->SelectFile(7);
  EXPECT_FALSE(module->WriteFile());
  // Neither the file without parts nor the failed selection counts, and the module can still be
  // used after the failure.
  EXPECT_EQ(text->filesWritten(), 0);
  module->SelectFile(1);
  EXPECT_TRUE(module->WriteFile());
  EXPECT_EQ(text->filesWritten(), 1);
  // The filter is on, yet "kontakt" is written: a.html was not exported in this run, so it has no
  // earlier twin.
  EXPECT_EQ(text->partsWritten(), 2);
  module->End();
  EXPECT_TRUE(text->duplicateFilter());
  // An unknown word is no error, and the filter is still on afterwards.
  module->SetOptions("irgendwas ");
  EXPECT_TRUE(text->duplicateFilter());
  module->SetOptions("dobfilter_off ");
  EXPECT_FALSE(text->duplicateFilter());
  module->SetOptions("dobfilter_on ");
  EXPECT_TRUE(text->duplicateFilter());
}

}  // namespace
