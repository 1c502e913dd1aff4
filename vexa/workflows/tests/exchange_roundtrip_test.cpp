// exchange_roundtrip_test.cpp — the exchange file as a translator uses it, through the export and
// import drivers and the site writer: an unchanged round trip leaves every written page as it
// was; an edited text with a moved marker comes back with its markup in place; Polish letters are
// UTF-8 in the file and come back; damaged markers leave the part as it was and are named; texts
// that begin with five stars come back; untranslated parts stay untranslated; a file of the
// earlier writer still imports. Below them, the text form itself: markers, escapes and pieces
// there and back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/text.h"
#include "exchange_fixture.h"
#include "platform/charset.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "workflows/exchange_import.h"
#include "workflows/exchange_text.h"
#include "workflows/write_files.h"

namespace {

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockPtr;

constexpr char kBom[] = "\xEF\xBB\xBF";

/// Every file below a folder by its path relative to it, with its bytes.
using Tree = std::map<std::string, std::string>;

class ExchangeRoundTripTest : public ExchangeTest {
 protected:
  /// Writes the site in the language into the folder (every page) and reads it back.
  Tree WriteSite(const std::string& folder, const char* language) {
    PString report;
    EXPECT_TRUE(WriteFiles(&report, nullptr, SystemPath(folder).c_str(), language, "", "all_files "))
        << (report.text() != nullptr ? report.text() : "");
    return ReadFolder(folder);
  }

  /// The file and part index of the first part whose original text (texts joined by '|') holds
  /// the needle.
  std::pair<int32_t, int32_t> FindPart(const std::string& needle) {
    const std::vector<std::string> files = Files();
    for (const PartView& part : Parts()) {
      if (part.original.find(needle) == std::string::npos) continue;
      for (int32_t f = 0; f < int32_t(files.size()); ++f) {
        if (files[size_t(f)] == part.file) return {f, part.index};
      }
    }
    ADD_FAILURE() << "no part holds " << needle;
    return {-1, -1};
  }

  /// Stores the part's original text with every run of text passed through the function (markers,
  /// breaks and pieces kept) as its text in the language.
  template <class Fn>
  void TranslateKeepingMarkup(int32_t f, int32_t p, const char* language, Fn translate, int32_t state) {
    T_Texter texter;
    ASSERT_TRUE(OpenFile(texter, f, T_Texter::kModify));
    ASSERT_TRUE(texter.BeginAt(p));
    T_SymBlockPtr block = texter.NewOrgSymBlock();
    for (int32_t i = 0; i < block->Count(); ++i) {
      parser_sym_ns::T_Symbol* symbol = block->At(i);
      if (symbol->Type() != parser_sym_ns::SYM_TYPE_TEXT) continue;
      const std::string text = translate(std::string(symbol->CStr() != nullptr ? symbol->CStr() : ""));
      symbol->SetText(0, text.c_str(), parser_sym_ns::SYM_NO_LIMIT);
    }
    texter.SetLanguage(language);
    ASSERT_TRUE(texter.Write(*block));
    ASSERT_TRUE(texter.SetCondition(state));
  }

  /// The line of the file that holds the needle (without its line end); "" when none does.
  static std::string LineWith(const std::string& file, const std::string& needle) {
    const size_t at = file.find(needle);
    if (at == std::string::npos) return "";
    const size_t begin = file.rfind("\r\n", at);
    const size_t start = begin == std::string::npos ? 0 : begin + 2;
    return file.substr(start, file.find("\r\n", at) - start);
  }
  /// The file with its (only) line that holds the needle replaced by another line.
  static std::string ReplaceLine(const std::string& file, const std::string& needle, const std::string& line) {
    const std::string old = LineWith(file, needle);
    EXPECT_FALSE(old.empty()) << needle;
    std::string edited = file;
    const size_t at = edited.find("\r\n" + old + "\r\n");
    EXPECT_NE(at, std::string::npos) << needle;
    if (at != std::string::npos) edited.replace(at + 2, old.size(), line);
    return edited;
  }

  /// Uppercases ASCII letters: a translation that keeps the text's length and characters apart.
  static std::string Upper(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return text;
  }

  /// The tutorial with "english": the parts of index.html with markup translated (their markers
  /// kept), the rest untranslated.
  void MakeTranslatedTutorial() {
    MakeTutorialProject();
    AddLanguages({"english"});
    for (const char* needle : {"Packesel", "Gutschein", "samstags", "Mobile Seite"}) {
      const auto [f, p] = FindPart(needle);
      ASSERT_GE(f, 0);
      TranslateKeepingMarkup(f, p, "english", Upper, kConditionInWork);
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Through the drivers
// ---------------------------------------------------------------------------------------------

TEST_F(ExchangeRoundTripTest, AnUnchangedRoundTripLeavesEveryWrittenPageAsItWas) {
  MakeTranslatedTutorial();
  const Tree before = WriteSite("before", "english");
  ASSERT_FALSE(before.empty());
  const auto packesel = FindPart("Packesel");
  const auto title = FindPart("Willkommen im Radhaus");
  const std::string translated = Text(packesel.first, packesel.second, "english");
  ASSERT_NE(translated.find("PACKESEL"), std::string::npos) << translated;
  const struct {
    const char* key;
    const char* options;
  } rows[] = {
      {"ascii", "dobfilter_off "}, {"ascii", ""}, {"langenscheidtascii", ""}, {"systranascii", "dobfilter_off "}};
  int32_t n = 0;
  for (const auto& row : rows) {
    const std::string name = std::string(row.key) + std::to_string(n++);
    const std::string file = Export(row.key, "english", row.options, "", name + ".txt");
    ASSERT_NE(file, "<failed>") << name;
    ASSERT_TRUE(Import(file, "english", "auto", name + "-in.txt")) << name << "\n" << lastResult_;
    EXPECT_EQ(lastResult_.find("Problem"), std::string::npos) << name << "\n" << lastResult_;
    EXPECT_NE(lastResult_.find(VEXA_TEXT("Textteile unverändert")), std::string::npos) << name << "\n" << lastResult_;
    // Untranslated parts stay untranslated; translated ones keep their text.
    EXPECT_EQ(State(title.first, title.second, "english"), kConditionUntouched) << name;
    EXPECT_EQ(Text(packesel.first, packesel.second, "english"), translated) << name;
    const Tree after = WriteSite("after-" + name, "english");
    ASSERT_EQ(after.size(), before.size()) << name;
    for (const auto& [path, bytes] : before) {
      EXPECT_TRUE(after.at(path) == bytes) << name << ": " << path << " differs";
    }
  }
  // The original language's pages too.
  const Tree original = WriteSite("original", "Deutsch");
  EXPECT_NE(original.at("index.html").find("<p>Unser Lastenrad <b>Packesel</b> tr"), std::string::npos);
}

TEST_F(ExchangeRoundTripTest, AnEditedTextWithAMovedMarkerComesBackWithItsMarkupInPlace) {
  MakeTutorialProject();
  AddLanguages({"english"});
  const std::string file = Export("ascii", "english", "dobfilter_off ");
  ASSERT_EQ(file.substr(0, 3), kBom);
  // One line end in the whole file, CR LF; the line feeds inside texts are references.
  for (size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && file[at - 1] == '\r') << "a bare line feed at byte " << at;
  }
  for (size_t at = file.find('\r'); at != std::string::npos; at = file.find('\r', at + 1)) {
    ASSERT_TRUE(at + 1 < file.size() && file[at + 1] == '\n') << "a bare carriage return at byte " << at;
  }
  EXPECT_NE(file.find("&#10;"), std::string::npos) << "the tutorial has texts with line feeds";
  // The markers stand where the page has its elements.
  EXPECT_EQ(LineWith(file, "Packesel"),
            "Unser Lastenrad {1}Packesel{/1} tr\xC3\xA4gt zwei Getr\xC3\xA4nkekisten und einen Hund \xE2\x80\x93 "
            "gleichzeitig.");
  EXPECT_EQ(LineWith(file, "Impressum{/1}"), "{1}Impressum{/1} \xC2\xB7 {2}Mobile Seite{/2}");
  EXPECT_EQ(LineWith(file, "samstags"), "Montag bis Freitag von 10 bis 18 Uhr,{1/}samstags von 9 bis 14 Uhr.");
  // Translated outside: the bold marker moves to other words, the links change places.
  std::string edited = ReplaceLine(file, "Packesel",
                                   "{1}Our cargo bike{/1} Packesel carries two crates and a dog \xE2\x80\x93 at once.");
  edited = ReplaceLine(edited, "Impressum{/1}", "{2}Mobile page{/2} \xC2\xB7 {1}Imprint{/1}");
  edited = ReplaceLine(edited, "samstags", "Monday to Friday 10 to 6,{1/}Saturday 9 to 2.");
  ASSERT_TRUE(Import(edited, "english")) << lastResult_;
  EXPECT_EQ(lastResult_.find("Problem"), std::string::npos) << lastResult_;
  EXPECT_NE(lastResult_.find("3 Textteile gesetzt"), std::string::npos) << lastResult_;
  const Tree site = WriteSite("en", "english");
  const std::string& index = site.at("index.html");
  EXPECT_NE(index.find("<p><b>Our cargo bike</b> Packesel carries two crates and a dog \xE2\x80\x93 at once.</p>"),
            std::string::npos)
      << index;
  EXPECT_NE(index.find("<p class=\"fuss\"><a href=\"mobil.wml\">Mobile page</a> &middot; "
                       "<a href=\"impressum.html\">Imprint</a></p>"),
            std::string::npos)
      << index;
  const size_t monday = index.find("<p>Monday to Friday 10 to 6,");
  ASSERT_NE(monday, std::string::npos) << index;
  EXPECT_EQ(index.find("<br>Saturday 9 to 2.</p>", monday), index.find("<br>", monday)) << index;
  const auto [f, p] = FindPart("Packesel");
  EXPECT_EQ(State(f, p, "english"), kConditionImported);
}

TEST_F(ExchangeRoundTripTest, PolishLettersAreUtf8InTheFileAndComeBack) {
  WriteFile("pl/a.html",
            "<html><head><meta charset=\"utf-8\"><title>Strona</title></head><body>\n"
            "<p>Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 <b>g\xC4\x99\xC5\x9Bl\xC4\x85</b> ja\xC5\xBA\xC5\x84</p>\n"
            "<p>Strza\xC5\x82ka &rarr; i &#261; oraz \xC4\x85</p>\n</body></html>\n");
  ASSERT_EQ(ScanFolder("pl"), 1);
  AddLanguages({"polski"});
  const Tree before = WriteSite("before", "polski");
  const std::string polish = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 {1}g\xC4\x99\xC5\x9Bl\xC4\x85{/1} ja\xC5\xBA\xC5\x84";
  // UTF-8 with its mark: every letter as itself, and none of the store's own bytes.
  const std::string utf8 = Export("ascii", "polski", "", "", "pl.txt");
  ASSERT_EQ(utf8.substr(0, 3), kBom);
  for (size_t i = 3; i < utf8.size();) {
    uint32_t cp = 0;
    const size_t n = Plat_DecodeUtf8(utf8.data() + i, utf8.size() - i, &cp);
    ASSERT_GT(n, 0u) << "not UTF-8 at byte " << i;
    i += n;
  }
  EXPECT_EQ(utf8.find("\xC2\x81"), std::string::npos);  // a piece's first byte as a character
  EXPECT_EQ(LineWith(utf8, "Za"), polish);
  EXPECT_EQ(LineWith(utf8, "Strza"), "Strza\xC5\x82ka \xE2\x86\x92 i \xC4\x85 oraz \xC4\x85");
  // Windows-1252 for a translation program: what the code page lacks as a reference.
  const std::string cp1252 = Export("langenscheidtascii", "polski", "", "", "pl-t1.txt");
  EXPECT_NE(cp1252.substr(0, 3), kBom);
  EXPECT_EQ(LineWith(cp1252, "Za"), "Za&#380;\xF3&#322;&#263; {1}g&#281;&#347;l&#261;{/1} ja&#378;&#324;");
  EXPECT_EQ(LineWith(cp1252, "Strza"), "Strza&#322;ka &#8594; i &#261; oraz &#261;");
  EXPECT_EQ(cp1252.find('\x81'), std::string::npos);
  // Both come back unchanged: the page is written as it was, its references included.
  for (const std::string* file : {&utf8, &cp1252}) {
    ASSERT_TRUE(Import(*file, "polski")) << lastResult_;
    EXPECT_EQ(lastResult_.find("Problem"), std::string::npos) << lastResult_;
    EXPECT_EQ(State(0, 1, "polski"), kConditionUntouched);
    EXPECT_TRUE(WriteSite("again", "polski") == before);
  }
  // Translated in the file: the new letters reach the page.
  std::string edited =
      ReplaceLine(utf8, "Za", "\xC5\xB9\x64\xC5\xBA\x62\xC5\x82o {1}\xC4\x85\xC4\x99{/1} \xC5\xBC\xC3\xB3\xC5\x82w");
  edited = ReplaceLine(edited, "Strza", "Strza\xC5\x82ka &rarr; i \xC4\x85 oraz &#x105;!");
  ASSERT_TRUE(Import(edited, "polski")) << lastResult_;
  EXPECT_NE(lastResult_.find("2 Textteile gesetzt"), std::string::npos) << lastResult_;
  const std::string page = WriteSite("after", "polski").at("a.html");
  EXPECT_NE(page.find("<p>\xC5\xB9\x64\xC5\xBA\x62\xC5\x82o <b>\xC4\x85\xC4\x99</b> \xC5\xBC&oacute;\xC5\x82w</p>"),
            std::string::npos)
      << page;
  // The arrow and the first "ą" as the page wrote them, the second "ą" as its character.
  EXPECT_NE(page.find("<p>Strza\xC5\x82ka &rarr; i &#261; oraz \xC4\x85!</p>"), std::string::npos) << page;
}

TEST_F(ExchangeRoundTripTest, ADamagedMarkerLeavesThePartAsItWasAndIsNamed) {
  MakeTutorialProject();
  AddLanguages({"english"});
  const std::string file = Export("ascii", "english", "dobfilter_off ");
  const auto [f, p] = FindPart("Packesel");
  const auto [lf, lp] = FindPart("Mobile Seite");
  const std::string id = PartId(f, p);
  const std::string linksId = PartId(lf, lp);
  const struct {
    const char* what;
    std::string needle;
    std::string line;
    std::string named;
  } rows[] = {
      {"missing", "Packesel", "Our cargo bike {1}Packhorse carries two crates.", "Markierung {/1} fehlt"},
      {"doubled", "Packesel", "Our {1}cargo{/1} bike {1}Packhorse{/1} carries.", "Markierung {1} doppelt"},
      {"unknown", "Packesel", "Our cargo bike {1}Packhorse{/1} carries {7/}.", "unbekannte Markierung {7/}"},
      {"broken", "Packesel", "Our cargo bike {1}Packhorse{/1 carries {.", "unbekannte Markierung {/1 carries"},
      {"order", "Packesel", "Our cargo bike {/1}Packhorse{1} carries.", "Markierung {/1} steht vor {1}"},
      {"crossing", "Impressum{/1}", "{1}Imprint {2}\xC2\xB7{/1} Mobile page{/2}",
       VEXA_TEXT("Markierungen überkreuzen sich")},
  };
  for (const auto& row : rows) {
    std::string edited = ReplaceLine(file, row.needle, row.line);
    // Another text of the file changes too, and comes in.
    edited = ReplaceLine(edited, "Neu in dieser Saison", "New this season");
    ASSERT_TRUE(Import(edited, "english")) << row.what << "\n" << lastResult_;
    const bool links = row.needle != "Packesel";
    const std::string partId = links ? linksId : id;
    EXPECT_EQ(State(links ? lf : f, links ? lp : p, "english"), kConditionUntouched) << row.what;
    EXPECT_NE(lastResult_.find("1 Textteile gesetzt"), std::string::npos) << row.what << "\n" << lastResult_;
    EXPECT_NE(lastResult_.find("1 Problem(e) aufgetreten:\nZeile "), std::string::npos) << row.what << "\n"
                                                                                        << lastResult_;
    EXPECT_NE(lastResult_.find("(index.html, ID " + partId + "): " + row.named), std::string::npos)
        << row.what << "\n" << lastResult_;
    const std::string index = WriteSite(std::string("site-") + row.what, "english").at("index.html");
    EXPECT_NE(index.find("<p>Unser Lastenrad <b>Packesel</b> tr"), std::string::npos) << row.what;
    EXPECT_NE(index.find("<a href=\"impressum.html\">Impressum</a> &middot; <a href=\"mobil.wml\">Mobile Seite</a>"),
              std::string::npos)
        << row.what;
    EXPECT_NE(index.find("<h2>New this season</h2>"), std::string::npos) << row.what;
    Translate(FindPart("Neu in dieser").first, FindPart("Neu in dieser").second, "english", "", kConditionUntouched);
  }
}

TEST_F(ExchangeRoundTripTest, TextsThatBeginWithFiveStarsComeBack) {
  MakeSite();
  Translate(0, 2, "english", "***** Bewertung: sehr gut", kConditionInWork);
  Translate(1, 1, "english", "*****", kConditionInWork);
  const std::string file = Export("ascii", "english", "dobfilter_off ");
  EXPECT_NE(file.find("\r\n&#42;**** Bewertung: sehr gut\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\n&#42;****\r\n"), std::string::npos) << file;
  // Unchanged: nothing is lost and nothing is a problem.
  ASSERT_TRUE(Import(file, "english"));
  EXPECT_EQ(lastResult_.find("Problem"), std::string::npos) << lastResult_;
  EXPECT_EQ(Plain(0, 2, "english"), "***** Bewertung: sehr gut");
  // Both come back into parts that had another text meanwhile.
  Translate(0, 2, "english", "anders", kConditionInWork);
  Translate(1, 1, "english", "anders", kConditionInWork);
  ASSERT_TRUE(Import(file, "english"));
  EXPECT_EQ(lastResult_.find("Problem"), std::string::npos) << lastResult_;
  EXPECT_NE(lastResult_.find("6 Textteile erkannt"), std::string::npos) << lastResult_;
  EXPECT_EQ(Plain(0, 2, "english"), "***** Bewertung: sehr gut");
  EXPECT_EQ(Plain(1, 1, "english"), "*****");
  EXPECT_EQ(State(1, 1, "english"), kConditionImported);
}

TEST_F(ExchangeRoundTripTest, TextsThatHoldTheMarkerSyntaxOrReferencesSurvive) {
  WriteFile("m/a.html",
            "<html><body><p>Preis {netto} &amp; <b>mehr</b></p><p>Code: &amp;#123; und &amp;amp;</p></body></html>\n");
  ASSERT_EQ(ScanFolder("m"), 1);
  AddLanguages({"english"});
  const Tree before = WriteSite("before", "english");
  const std::string file = Export("ascii", "english");
  EXPECT_EQ(LineWith(file, "Preis"), "Preis &#123;netto&#125; & {1}mehr{/1}");
  EXPECT_EQ(LineWith(file, "Code"), "Code: &amp;#123; und &amp;amp;");
  ASSERT_TRUE(Import(file, "english"));
  EXPECT_EQ(lastResult_.find("Problem"), std::string::npos) << lastResult_;
  EXPECT_TRUE(WriteSite("same", "english") == before);
  std::string edited = ReplaceLine(file, "Preis", "Price &#123;netto&#125; & {1}more{/1}");
  edited = ReplaceLine(edited, "Code", "Code: &amp;#123; and &amp;amp;");
  ASSERT_TRUE(Import(edited, "english"));
  EXPECT_EQ(lastResult_.find("Problem"), std::string::npos) << lastResult_;
  EXPECT_EQ(Plain(0, 0, "english"), "Price {netto} & more");
  EXPECT_EQ(Plain(0, 1, "english"), "Code: &#123; and &amp;");
  const std::string page = WriteSite("after", "english").at("a.html");
  EXPECT_NE(page.find("<p>Price {netto} &amp; <b>more</b></p>"), std::string::npos) << page;
}

TEST_F(ExchangeRoundTripTest, UntranslatedPartsComeBackUntranslated) {
  MakeSite();
  Translate(0, 0, "english", "Welcome", kConditionInWork);
  const std::string file = Export("ascii", "english", "dobfilter_off ");
  ASSERT_TRUE(Import(file, "english"));
  EXPECT_EQ(lastResult_, VEXA_TEXT("2 Datei(en) erkannt\n6 Textteile erkannt\n1 Textteile gesetzt\n"
                                   "5 Textteile unverändert\n\n0 Texte via Spekulation zugewiesen"));
  EXPECT_EQ(State(0, 0, "english"), kConditionImported);
  for (const auto& [f, p] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}) {
    EXPECT_EQ(State(f, p, "english"), kConditionUntouched) << f << " " << p;
    T_Texter texter;
    ASSERT_TRUE(OpenFile(texter, f));
    ASSERT_TRUE(texter.BeginAt(p));
    texter.SetLanguage("english");
    EXPECT_FALSE(texter.IsStringExists()) << f << " " << p;
  }
  // A text changed outside is a translation, also when it was the original before.
  const std::string edited = ReplaceLine(file, "Zweite Seite", "Second page");
  ASSERT_TRUE(Import(edited, "english"));
  EXPECT_EQ(Plain(1, 1, "english"), "Second page");
  EXPECT_EQ(State(1, 1, "english"), kConditionImported);
}

TEST_F(ExchangeRoundTripTest, AFileOfTheEarlierWriterStillImports) {
  WriteFile("old/a.html",
            "<html><body><p>Gr\xFC\xDF\x65 aus dem Laden</p><p>Unser <b>Rad</b> rollt</p></body></html>\n");
  ASSERT_EQ(ScanFolder("old"), 1);
  AddLanguages({"english"});
  // As the earlier writer wrote it: no byte-order mark, version 1, the texts without markers.
  const std::string file =
      Cmd("Vexa") + Cmd("VERSION=1") + Comment("OrginalLanguage=Deutsch") + Cmd("OrginalLanguage=Deutsch") +
      Comment("PrintLanguage=english") + Cmd("PrintLanguage=english") + Cmd("filelist") + "\r\n\r\n" + Cmd("file") +
      Cmd("FileID=" + FileId(0)) + Comment("a.html") + Comment("Textparts=2") + Cmd("textparts") + "\r\n\r\n" +
      Cmd("ID=" + PartId(0, 0)) + Comment("Text") + "\r\nGr\xFC\xDF\x65 from   the shop\r\n\r\n\r\n\r\n" +
      Cmd("ID=" + PartId(0, 1)) + Comment("Text") + "\r\nOur bike rolls\r\n\r\n\r\n\r\n" + Cmd("END");
  ASSERT_TRUE(Import(file, "english")) << lastResult_;
  EXPECT_EQ(Plain(0, 0, "english"), "Gr\xFC\xDF\x65 from the shop");
  EXPECT_EQ(State(0, 0, "english"), kConditionImported);
  // The part with markup cannot take a text that does not say where its markup goes.
  EXPECT_EQ(State(0, 1, "english"), kConditionUntouched);
  EXPECT_NE(lastResult_.find("1 Problem(e) aufgetreten:\nZeile 24 (a.html, ID " + PartId(0, 1) +
                             "): Text ohne Markierungen (Austauschdatei im alten Format)"),
            std::string::npos)
      << lastResult_;
  EXPECT_NE(WriteSite("en", "english").at("a.html").find("<p>Unser <b>Rad</b> rollt</p>"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The text form
// ---------------------------------------------------------------------------------------------

/// A block of the symbols described: "t:" text, "p:" piece, "o:n"/"c:n"/"a:n" tag markers, "b" break.
T_SymBlockPtr Block(const std::vector<std::string>& symbols) {
  T_SymBlockPtr block = T_SymBlock::Create();
  for (const std::string& s : symbols) {
    if (s == "b") {
      block->Append(parser_sym_ns::NewEmptySymbol());
    } else if (s.compare(0, 2, "t:") == 0) {
      block->Append(parser_sym_ns::NewTextSymbol(s.c_str() + 2, parser_sym_ns::SYM_NO_LIMIT));
    } else if (s.compare(0, 2, "p:") == 0) {
      block->Append(parser_sym_ns::NewProtectedSymbol(s.c_str() + 2, uint32_t(s.size() - 2)));
    } else {
      const int32_t kind = s[0] == 'o' ? parser_sym_ns::SYM_KIND_OPEN
                           : s[0] == 'c' ? parser_sym_ns::SYM_KIND_CLOSE
                                         : parser_sym_ns::SYM_KIND_ALONE;
      block->Append(parser_sym_ns::NewTagSymbol(kind, std::stoi(s.substr(2))));
    }
  }
  return block;
}

TEST(ExchangeTextTest, EveryTextComesBackAsItWasInBothCharsets) {
  const std::vector<std::vector<std::string>> texts = {
      {"t: leading blank", "o:40", "t:{bold}", "c:40", "t:trailing tab\t"},
      {"t:***** five stars, ** two, ****** six", "b", "t:line\nfeed and\r\ncarriage return"},
      {"t:A & B &amp; &#65; &name; &", "a:17", "t:x&y;"},
      {"t:Za\xBF\xF3", "p:\x81U0142\x8D", "t:\xE6 ", "p:\x81R#261\x8D", "t: ", "p:\x81Rrarr\x8D", "t: ",
       "p:\x81Rquot\x8D", "t:\" ", "p:\x81R#91\x8D", "t:[ ", "p:\x81Rnixda\x8D"},
      {"c:3", "t:a closing marker first, an opening one last", "o:9"},
      {"t:\xA0no-break\xA0spaces and \x80 euro, \x01 a control"},
      {},
  };
  for (const auto& symbols : texts) {
    T_SymBlockPtr original = Block(symbols);
    T_ExchangeMarkers markers;
    markers.Build(*original);
    T_ExchangePieces pieces;
    pieces.Build(*original);
    for (ExchangeCharset charset : {ExchangeCharset::kUtf8, ExchangeCharset::kWindows1252}) {
      const std::string line = Exchange_EncodeText(*original, markers, charset);
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      EXPECT_EQ(line.find('\r'), std::string::npos) << line;
      // No run of five stars where a line, or a line wrapped at a blank, could begin.
      EXPECT_NE(line.compare(0, 5, "*****"), 0) << line;
      EXPECT_EQ(line.find(" *****"), std::string::npos) << line;
      EXPECT_EQ(line.find("\x81U"), std::string::npos) << line;
      if (!line.empty()) {
        EXPECT_NE(line.front(), ' ') << line;
        EXPECT_NE(line.back(), '\t') << line;
      }
      T_SymBlockPtr back;
      std::string problem;
      ASSERT_TRUE(Exchange_DecodeText(line, charset, markers, pieces, back, problem)) << line << ": " << problem;
      EXPECT_TRUE(Exchange_SameText(*back, *original)) << line;
    }
  }
}

TEST(ExchangeTextTest, TheFormIsTheDocumentedOne) {
  T_SymBlockPtr block = Block({"t: Unser ", "o:12", "t:Rad", "c:12", "t: {x} & &amp; \xE4", "b", "a:30",
                               "p:\x81U0105\x8D", "p:\x81R#91\x8D", "t:\n "});
  T_ExchangeMarkers markers;
  markers.Build(*block);
  EXPECT_EQ(Exchange_EncodeText(*block, markers, ExchangeCharset::kUtf8),
            "&#32;Unser {1}Rad{/1} &#123;x&#125; & &amp;amp; \xC3\xA4{2/}{3/}\xC4\x85&#91;&#10;&#32;");
  EXPECT_EQ(Exchange_EncodeText(*block, markers, ExchangeCharset::kWindows1252),
            "&#32;Unser {1}Rad{/1} &#123;x&#125; & &amp;amp; \xE4{2/}{3/}&#261;&#91;&#10;&#32;");
  // The markers are numbered in the order of the text written: a translation's first is {1}.
  T_SymBlockPtr moved = Block({"a:30", "o:12", "t:Bike", "c:12", "t: ours", "b"});
  markers.Build(*moved);
  EXPECT_EQ(Exchange_EncodeText(*moved, markers, ExchangeCharset::kUtf8), "{1/}{2}Bike{/2} ours{3/}");
}

TEST(ExchangeTextTest, ProgramsMayWrapLinesAndPadMarkers) {
  T_SymBlockPtr block = Block({"t:Ein ", "o:5", "t:langer", "c:5", "t: Text"});
  T_ExchangeMarkers markers;
  markers.Build(*block);
  T_ExchangePieces pieces;
  pieces.Build(*block);
  T_SymBlockPtr back;
  std::string problem;
  ASSERT_TRUE(Exchange_DecodeText("Ein { 1 }langer{/ 1 }  \nText", ExchangeCharset::kUtf8, markers, pieces, back,
                                  problem))
      << problem;
  EXPECT_TRUE(Exchange_SameText(*back, *block));
  // Malformed UTF-8 is read byte by byte as Windows-1252.
  ASSERT_TRUE(Exchange_DecodeText("Ein {1}l\xE4nger{/1} Text", ExchangeCharset::kUtf8, markers, pieces, back, problem));
  EXPECT_EQ(std::string(parser_sym_ns::T_SymText::JoinText(*back, "").text()), "Ein l\xE4nger Text");
}

}  // namespace
