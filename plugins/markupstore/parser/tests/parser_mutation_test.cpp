// parser_mutation_test.cpp — the sample pages, whole and damaged, through the full parser of their kind.
//
// The sample folder (data/pages) holds pages of every kind the markup store reads. Each page is
// parsed as it is, then many times with random damage (flipped bytes, stray '<', '&', quotes,
// comment and server-block openers, brackets, cuts, duplicated slices, broken UTF-8, long runs of
// one character). A damaged page must give a result, the parser's documented overflow error, or
// (bytes no longer valid in the encoding the page names) the refusal of its encoding: never a crash, a hang or a sanitizer report, and the events of a finished parse stay well
// formed (one EndOfInput, every block closed before the next one opens). The seeds are fixed, so
// a failure names the page and the seed that reproduce it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "byte_stream.h"
#include "html_error.h"
#include "html_sink.h"
#include "support/parse_page.h"
#include "support/temp_drive.h"

namespace parser_html_ns {
namespace {

namespace fs = std::filesystem;

// SplitMix64: a few lines, and the same numbers on every compiler and library (the standard
// distributions are not specified bit for bit).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A number in [0, n); n must be positive.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

 private:
  uint64_t state_;
};

struct Sample {
  std::string name;
  int32_t kind;
  std::string bytes;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every page of the sample folder, in name order so that the seeds meet the same pages each run.
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> all;
    for (const auto& entry : fs::directory_iterator(fs::path(MARKUPSTORE_TEST_DATA) / "pages")) {
      std::string name = entry.path().filename().string();
      int32_t kind = KindOfFile(name);
      if (kind >= 0) all.push_back({name, kind, ReadBytes(entry.path())});
    }
    std::sort(all.begin(), all.end(), [](const Sample& a, const Sample& b) { return a.name < b.name; });
    return all;
  }();
  return samples;
}

// Thrown by the sink when a parse reports far more events than its page can hold: a parser that
// loops without end is caught here instead of by the test's time-out.
struct RunawayParse {};

// Counts the page events and checks their shape:
// - comments, "<!" blocks, server blocks and bracket blocks never nest: each is closed by its own
//   end event before anything else opens;
// - a script, server or style element may stay open while other tags and blocks go by (its body
//   ends at the first end tag, which need not be its own), but the same element does not open
//   again before it is closed and none is left open at EndOfInput: either would lose the body
//   its handler holds;
// - the end of such an element may come alone: a stray "</script>" is reported as the end of an
//   empty element, by design;
// - EndOfInput comes once.
// Attribute lists are read through so that a damaged list shows up under the sanitizers. Running
// text is kept for the content checks.
class CountingSink final : public T_HtmlSink {
 public:
  explicit CountingSink(size_t eventLimit) : limit_(eventLimit) {}

  enum class Block { None, Question, Percent, Comment, Bang, Bracket };

  void PutChar(char c) override {
    Count();
    text.push_back(c);
  }
  void EndOfInput() override {
    Count();
    ++endOfInput;
    if (open_ != Block::None) Fault("EndOfInput inside a block");
    for (bool open : elementOpen_) {
      if (open) Fault("EndOfInput with a script, server or style element open: its body is lost");
    }
  }
  void PutText(const char* body) override {
    Count();
    if (body != nullptr) readBytes += std::strlen(body);
  }
  void BeginRawElement(OwnedObject* attributes, const char* name) override {
    Walk(attributes, name);
    OpenElement(name);
  }
  void EndRawElement(const char* name) override {
    Count();
    if (name == nullptr) Fault("EndRawElement without a name");
    CloseElement(name);
  }
  void BeginStyle(OwnedObject* attributes) override {
    Walk(attributes, "style");
    OpenElement("style");
  }
  void EndStyle() override {
    Count();
    CloseElement("style");
  }
  // An element whose body runs to the end of the page is never closed: its body is reported as
  // the page's last script text instead.
  void EndScriptText() override {
    Count();
    if (!elementOpen_[lastOpened_]) Fault("EndScriptText without an open element");
    CloseElement(lastOpened_ == 0 ? "script" : lastOpened_ == 1 ? "server" : "style");
  }
  void StartTag(OwnedObject* attributes, const char* name) override {
    Walk(attributes, name);
    if (open_ != Block::None) Fault("a tag inside a block");
    ++startTags;
  }
  void EndTag(const char* name) override {
    Count();
    if (name == nullptr) Fault("EndTag without a name");
    if (open_ != Block::None) Fault("an end tag inside a block");
    ++endTags;
  }
  void BeginQuestionBlock(OwnedObject* attributes, const char* name) override {
    Walk(attributes, name);
    Open(Block::Question);
  }
  void EndQuestionBlock() override { Close(Block::Question); }
  void BeginPercentBlock(OwnedObject* attributes, const char* name) override {
    Walk(attributes, name);
    Open(Block::Percent);
  }
  void EndPercentBlock() override { Close(Block::Percent); }
  void BeginComment() override { Open(Block::Comment); }
  void EndComment() override { Close(Block::Comment); }
  void BeginBangBlock() override { Open(Block::Bang); }
  void EndBangBlock() override { Close(Block::Bang); }
  void BeginBracketBlock() override { Open(Block::Bracket); }
  void EndBracketBlock() override { Close(Block::Bracket); }

  /// Events in total, and the first broken rule (empty while all is well).
  size_t events = 0;
  std::string fault;
  size_t endOfInput = 0;
  size_t startTags = 0;
  size_t endTags = 0;
  size_t attributes = 0;
  size_t readBytes = 0;  // of bodies and attribute values, read through for the sanitizers
  std::string text;

 private:
  void Count() {
    if (++events > limit_) throw RunawayParse{};
  }
  void Fault(const char* what) {
    if (fault.empty()) fault = what;
  }
  void Open(Block block) {
    Count();
    if (open_ != Block::None) Fault("a block opens inside another");
    open_ = block;
  }
  void Close(Block block) {
    Count();
    if (open_ != block) Fault("a block ends that is not open");
    open_ = Block::None;
  }
  // Script, server and style elements, each with its own handler and body.
  static size_t ElementIndex(const char* name) {
    if (name != nullptr && std::strcmp(name, "script") == 0) return 0;
    if (name != nullptr && std::strcmp(name, "server") == 0) return 1;
    return 2;
  }
  void OpenElement(const char* name) {
    if (open_ != Block::None) Fault("an element opens inside a block");
    bool& open = elementOpen_[ElementIndex(name)];
    if (open) Fault("an element opens again before its end: the first body is lost");
    open = true;
    lastOpened_ = ElementIndex(name);
  }
  void CloseElement(const char* name) {
    if (open_ != Block::None) Fault("an element ends inside a block");
    elementOpen_[ElementIndex(name)] = false;
  }
  void Walk(OwnedObject* list, const char* name) {
    Count();
    if (name == nullptr) Fault("a tag event without a name");
    if (list == nullptr || !*list) return;
    T_Attributes& a = **list;
    for (int32_t i = 0; i < a.Count(); ++i) {
      const char* n = a.Name(i);
      const char* v = a.Value(i);
      if (n == nullptr) Fault("an attribute without a name");
      ++attributes;
      if (v != nullptr) readBytes += std::strlen(v);
    }
    Drop(list);
  }

  size_t limit_;
  Block open_ = Block::None;
  size_t lastOpened_ = 0;
  bool elementOpen_[3] = {false, false, false};
};

// What became of one parse.
struct Outcome {
  bool finished = false;  // ParsePage returned
  int32_t error = 0;      // the html_error_type thrown, or 0
};

// Generous: a page of n bytes cannot honestly give more events than a few per byte.
size_t EventLimit(size_t bytes) { return 8 * bytes + 100000; }

Outcome ParseFile(const fs::path& file, int32_t kind, CountingSink& sink) {
  Outcome outcome;
  try {
    ParsePage(kind, OpenFileInput(file.c_str()), &sink);
    outcome.finished = true;
  } catch (html_error_type e) {
    outcome.error = e;
  }
  return outcome;
}

// What is wrong with a parse, or an empty text: only a value left open to the end (error 5) or
// bytes the page's encoding refuses (error 12, before any event) may stop it, and its events must
// keep the shape the sink checks; a finished parse has had EndOfInput.
std::string Problem(const CountingSink& sink, const Outcome& outcome) {
  if (!outcome.finished && outcome.error == HTML_ERROR_ENCODING && sink.events > 0) {
    return "refused for its encoding after the parse began";
  }
  if (!outcome.finished && outcome.error != HTML_ERROR_OVERFLOW && outcome.error != HTML_ERROR_ENCODING) {
    return "stopped with error " + std::to_string(outcome.error);
  }
  if (!sink.fault.empty()) return sink.fault;
  if (outcome.finished && sink.endOfInput != 1) return "EndOfInput " + std::to_string(sink.endOfInput) + " times";
  if (!outcome.finished && sink.endOfInput > 1) return "EndOfInput more than once";
  return std::string();
}

void ExpectWellFormed(const CountingSink& sink, const Outcome& outcome, const std::string& what) {
  std::string problem = Problem(sink, outcome);
  EXPECT_TRUE(problem.empty()) << what << ": " << problem;
}

// ---------------------------------------------------------------------------------------------
// The undamaged pages: what a reader of each page sees as its text.

struct PageRow {
  const char* file;
  bool wellFormed;      // must finish; the deliberately broken pages may also stop with error 5
  const char* present;  // running text that must reach the sink (internal text: Windows-1252)
  const char* absent;   // page content that must not come out as running text (code, comments)
};

// Umlauts and typographic characters are written as their Windows-1252 bytes: \xe4 a-umlaut,
// \xf6 o-umlaut, \xfc u-umlaut, \xdf sharp s, \xd6 O-umlaut, \x80 euro, \x84 and \x93 German
// quotes, \x96 en dash, \xa0 no-break space, \xb0 degree, \xb2 \xb3 superscripts, \xbc \xbd \xbe
// fractions.
const PageRow kPages[] = {
    {"admin_login.php", true, "Sie sind nicht angemeldet.", "pruefe_login"},
    {"ascii_undeclared.html", true, "Ant\x97the build tool\x99\x97is written in Java.", nullptr},
    {"ascii_undeclared.html", true, "Copyright \xA9" "2005 The Apache Software Foundation \xAE" "1 &2", nullptr},
    {"catalog.lasso", true, "\"auch [in Klammern] geschriebene Titel\"", "cookie_set"},
    {"catalog.lasso", true, "\xd6" "ffnungszeiten: Mo\x96" "Fr 9\x96" "19 Uhr", "found_count"},
    {"comments.html", true, "Nach einem leeren Kommentar geht es weiter.", "Alter Abschnitt"},
    {"comments.html", true, "Auch nach einem Kommentar aus drei Strichen.", "viele Striche"},
    {"company_about.html", true, "Gr\xfc" "ndung der Schreinerei", "font-family"},
    {"company_contact_form.html", true, "Guten Tag,\n\nich interessiere mich", "indexOf"},
    {"company_home.html", true, "M\xf6" "bel, die Generationen \xfc" "berdauern", "Kopfbereich"},
    {"contact.asp", true, "St\xf6" "rungsdienst rund um die Uhr:", "CDO.Message"},
    {"faq.html", true, "H\xe4" "ufige Fragen", "Hofansicht"},
    {"frameset.html", true, "\xd6" "ffnungszeiten:", "kopf.html"},
    {"german_1252_nometa.html", true, "\x84knusprig\x93 sein", nullptr},
    {"guestbook.php", true, "Sch\xf6n, dass Sie vorbeischauen!", "fopen"},
    {"inline_code.php", true, "Ein Kommentar im Wort: Fahr", "number_format"},
    {"japanese_sjis.jsp", true, "\x81U55B6\x8D\x81U696D\x8D", "parseInt"},
    {"jsp_xml_syntax.jsp", true, "Aufruf Nr. ", "zaehler++"},
    {"korean_euckr.html", true, "\x81UC790\x8D\x81UC804\x8D\x81UAC70\x8D", "\x81UAD00\x8D\x81UB9AC\x8D"},
    {"malformed_binary.html", false, nullptr, nullptr},
    {"malformed_deep.html", true, "Mitte \x96 ganz unten", nullptr},
    {"malformed_stray.html", false, nullptr, nullptr},
    {"malformed_unclosed.html", false, nullptr, nullptr},
    {"members.lasso", true, "Beitrag 2024: Erwachsene 120 \x80", "tel_freigabe"},
    {"mobile_news.wml", true, "Der Rhein bei Maxau hat 8,40\xa0m erreicht.", "Cache-Control"},
    {"mobile_weather.wml", true, "Meist sonnig, 20\xb0 bis 24\xb0", nullptr},
    {"news_article.html", true, "\x84Wir rechnen damit", "og:title"},
    {"news_list.asp", true, "Pressekontakt: Frau D\xf6rflinger", "ADODB"},
    {"newsletter.html", true, "Liebe Gartenfreundinnen und Gartenfreunde,", "mso-table-lspace"},
    {"order_history.jsp", true, "Summe aller Bestellungen:", "session.getAttribute"},
    {"polish_latin2.html", true, "Nasz warsztat w \x81U0141\x8D" "odzi naprawia rowery", nullptr},
    {"pre_textarea.html", true, "DATUM=$(date +%Y-%m-%d)\n\nif [ ! -d", nullptr},
    {"preformatted.html", true, "\tport = 8080\t# Tabulator vor dem Kommentar", "Zeile 2 mit"},
    {"product_detail.jsp", true, "Beschreibung", "getBewertungen"},
    {"references.html", true, "W\xe4hrungen: \x80 \xa3 \xa5", nullptr},
    {"russian_cp1251.php", true, "\x81U041F\x8D\x81U0440\x8D\x81U0438\x8D\x81U0432\x8D\x81U0435\x8D\x81U0442\x8D, ", "htmlspecialchars"},
    {"references.html", true, "Hochzahlen: m\xb2, m\xb3, x\xb9 \x96 Br\xfc" "che: \xbd \xbc \xbe", nullptr},
    {"scripts_styles.html", true, "Heizkosten-Rechner", "PREISE"},
    {"shop_cart.php", true, "Ihr Warenkorb", "session_start"},
    {"shop_listing.html", true, "Regional. Saisonal. Direkt vom Hof.", "defer"},
    {"sitemap.html", true, "Letzte Aktualisierung: 14. M\xe4rz 2024.", nullptr},
    {"timetable.html", true, "H\xf6llentalbahn / Dreiseenbahn", "BGCOLOR"},
    {"utf16be_bom.html", true, "Gr\xf6\xdf" "en: 26\x81U2033\x8D", "Kommentar"},
    {"utf16le_bom.html", true, "Mehrsprachig: \x81U81EA\x8D", "Kommentar"},
    {"utf8_bom_docs.html", true, "W\xe4hrungsformat (\x80)", "handbuch.css"},
    {"xhtml_strict.html", true, "Begr\xfc\xdfung und Feststellung", "CDATA"},
    {"xhtml_strict.html", true, "\xc3\xa4 stays as two Latin-1 characters", nullptr},
};

const Sample* FindSample(const char* name) {
  for (const Sample& s : Samples()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

TEST(ParserCorpus, FolderHoldsPagesOfEveryKind) {
  const auto& samples = Samples();
  ASSERT_GE(samples.size(), 25u);
  size_t total = 0;
  for (int32_t kind : {PAGE_HTML, PAGE_PHP, PAGE_WAP, PAGE_JSP, PAGE_LASSO, PAGE_ASP}) {
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [kind](const Sample& s) { return s.kind == kind; }))
        << "no page of kind " << kind;
  }
  for (const Sample& s : samples) total += s.bytes.size();
  EXPECT_GE(total, 200u * 1024) << "the benchmark and the mutation test want a few hundred KB";
  // Every page is named in the content table, so a new page gets its check too.
  for (const Sample& s : samples) {
    EXPECT_TRUE(std::any_of(std::begin(kPages), std::end(kPages),
                            [&s](const PageRow& row) { return s.name == row.file; }))
        << s.name << " has no row in kPages";
  }
}

TEST(ParserCorpus, EveryPageReadsWithItsTextDecoded) {
  for (const PageRow& row : kPages) {
    SCOPED_TRACE(row.file);
    const Sample* sample = FindSample(row.file);
    ASSERT_NE(sample, nullptr) << "missing sample page";
    CountingSink sink(EventLimit(sample->bytes.size()));
    Outcome outcome = ParseFile(fs::path(MARKUPSTORE_TEST_DATA) / "pages" / row.file, sample->kind, sink);
    ExpectWellFormed(sink, outcome, row.file);
    if (row.wellFormed) {
      EXPECT_TRUE(outcome.finished) << "error " << outcome.error;
      EXPECT_GT(sink.startTags, 0u);
    }
    if (row.present != nullptr) {
      EXPECT_NE(sink.text.find(row.present), std::string::npos) << "text lacks: " << row.present;
    }
    if (row.absent != nullptr) {
      EXPECT_EQ(sink.text.find(row.absent), std::string::npos) << "text holds: " << row.absent;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Damaged pages.

// Inserts `piece` at a random position.
void InsertAt(std::string& page, Rng& rng, std::string_view piece) {
  page.insert(rng.Below(page.size() + 1), piece);
}

// One random damage of the kinds a page meets in the wild (or in a careless editor).
void Mutate(std::string& page, Rng& rng) {
  static const std::string_view kInvalidUtf8[] = {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80", "\xFF\xFE",
                                                  "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "\xBF\xBF"};
  static const char kRunChars[] = {'a', '-', '<', '&', '"', '[', ' ', '\n', '\'', '%', '?', ']', '=', '\xE4'};
  static const size_t kRunLengths[] = {40, 300, 5000, 17000};
  switch (rng.Below(12)) {
    case 0:  // flip one bit of a byte
      if (!page.empty()) page[rng.Below(page.size())] ^= static_cast<char>(1u << rng.Below(8));
      break;
    case 1: InsertAt(page, rng, "<"); break;
    case 2: InsertAt(page, rng, "&"); break;
    case 3: InsertAt(page, rng, "\""); break;
    case 4: InsertAt(page, rng, "<!--"); break;
    case 5: InsertAt(page, rng, "<?"); break;
    case 6: InsertAt(page, rng, "<%"); break;
    case 7: InsertAt(page, rng, "["); break;
    case 8:  // cut the page short
      page.resize(rng.Below(page.size() + 1));
      break;
    case 9: {  // copy a slice to another place
      if (page.empty()) break;
      size_t from = rng.Below(page.size());
      size_t length = std::min<size_t>(1 + rng.Below(2000), page.size() - from);
      std::string slice = page.substr(from, length);
      InsertAt(page, rng, slice);
      break;
    }
    case 10: InsertAt(page, rng, kInvalidUtf8[rng.Below(std::size(kInvalidUtf8))]); break;
    case 11:  // a long run of one character
      InsertAt(page, rng, std::string(kRunLengths[rng.Below(std::size(kRunLengths))],
                                      kRunChars[rng.Below(std::size(kRunChars))]));
      break;
  }
}

// The damaged copy number `round` of a page: the seed depends on the page's name and the round
// only, so one failing case can be replayed alone.
std::string Mutant(const Sample& sample, uint32_t round) {
  uint64_t seed = 0x5EEDC0DE00000000ull + round;
  for (char c : sample.name) seed = seed * 131 + static_cast<unsigned char>(c);
  Rng rng(seed);
  std::string page = sample.bytes;
  size_t damages = 1 + rng.Below(4);
  for (size_t i = 0; i < damages; ++i) Mutate(page, rng);
  return page;
}

// Damaged copies of every page; tuned so that the whole run stays well under 20 s with the
// sanitizers on.
constexpr uint32_t kRoundsPerPage = 40;

// The sample pages by name, for one test case each: ctest runs the cases side by side.
std::vector<std::string> SampleNames() {
  std::vector<std::string> names;
  for (const Sample& sample : Samples()) names.push_back(sample.name);
  return names;
}

// A test name from a page's file name: letters and digits stay, anything else becomes '_'.
std::string CaseName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) c = '_';
  }
  return name;
}

// One sample page per case: ctest runs the pages side by side.
class ParserMutationPage : public testing::TestWithParam<std::string> {};

TEST_P(ParserMutationPage, DamagedPagesGiveAResultOrTheOverflowError) {
  const Sample* sample = FindSample(GetParam().c_str());
  ASSERT_NE(sample, nullptr);
  TempDrive drive;
  fs::path file = drive.Host("mutant.page");
  size_t finished = 0;
  size_t stopped = 0;
  size_t broken = 0;
  std::string report;  // the first few broken cases, each with what replays it
  for (uint32_t round = 0; round < kRoundsPerPage; ++round) {
    std::string page = Mutant(*sample, round);
    WriteBytes(file, page);
    std::string what = sample->name + " round " + std::to_string(round);
    CountingSink sink(EventLimit(page.size()));
    Outcome outcome;
    std::string problem;
    try {
      outcome = ParseFile(file, sample->kind, sink);
      problem = Problem(sink, outcome);
    } catch (RunawayParse&) {
      problem = "the parse did not end (" + std::to_string(sink.events) + " events)";
    }
    (outcome.finished ? finished : stopped)++;
    if (!problem.empty() && ++broken <= 8) report += "\n  " + what + ": " + problem;
  }
  EXPECT_EQ(broken, 0u) << broken << " damaged pages broke a rule, first ones:" << report;
  // Most damage leaves a page readable; a test in which every parse stops tests little. Damage of
  // odd length puts a UTF-16 page out of step, so that most of its copies are refused as not
  // decodable: there it is enough that some parses finish.
  const bool utf16 = sample->bytes.starts_with("\xFF\xFE") || sample->bytes.starts_with("\xFE\xFF");
  if (utf16) {
    EXPECT_GT(finished, 0u);
  } else {
    EXPECT_GT(finished, stopped);
  }
  RecordProperty("finished", static_cast<int>(finished));
  RecordProperty("stopped", static_cast<int>(stopped));
}

INSTANTIATE_TEST_SUITE_P(SamplePages, ParserMutationPage, testing::ValuesIn(SampleNames()), CaseName);

TEST(ParserMutation, SameSeedSameDamageSameEvents) {
  TempDrive drive;
  fs::path file = drive.Host("mutant.page");
  const Sample* sample = FindSample("shop_cart.php");
  ASSERT_NE(sample, nullptr);
  for (uint32_t round : {3u, 17u, 41u}) {
    std::string first = Mutant(*sample, round);
    EXPECT_EQ(first, Mutant(*sample, round));
    EXPECT_NE(first, sample->bytes);
    size_t events[2];
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
      WriteBytes(file, first);
      CountingSink sink(EventLimit(first.size()));
      ParseFile(file, sample->kind, sink);
      events[i] = sink.events;
      texts[i] = sink.text;
    }
    EXPECT_EQ(events[0], events[1]);
    EXPECT_EQ(texts[0], texts[1]);
  }
}

// Each kind of damage alone, on a small page of each kind, at every position of the page: the
// random run above may miss a position that matters (just inside a tag name, right after "<!").
TEST(ParserMutation, EveryInsertAtEveryPosition) {
  struct Small {
    const char* page;
    int32_t kind;
  };
  static const Small kSmall[] = {
      {"<p class=\"a\">x &amp; y<!-- c --><br/></p>", PAGE_HTML},
      {"<a href=\"<?php echo $u; ?>\">l</a><?php f(); ?>", PAGE_PHP},
      {"<td title=\"<%= t %>\"><% x %></td>", PAGE_JSP},
      {"<b>[field:'a']</b>\"[q]\"<server>s</server>", PAGE_LASSO},
      {"<card id=c><p>$(v) &#8594;</p></card>", PAGE_WAP},
  };
  static const std::string_view kPieces[] = {"<", "&", "\"", "<!--", "<?", "<%", "[", "\xE2\x82", "</", "-->", "'"};
  TempDrive drive;
  fs::path file = drive.Host("small.page");
  size_t broken = 0;
  std::string report;
  for (const Small& small : kSmall) {
    std::string original = small.page;
    for (std::string_view piece : kPieces) {
      for (size_t at = 0; at <= original.size(); ++at) {
        std::string page = original;
        page.insert(at, piece);
        WriteBytes(file, page);
        CountingSink sink(EventLimit(page.size()));
        Outcome outcome = ParseFile(file, small.kind, sink);
        std::string problem = Problem(sink, outcome);
        // Without server blocks in attribute values, only a stray quote can leave a value open
        // to the end of the page (error 5); in server pages a broken "?>" or "%>" can too.
        bool quote = piece == "\"" || piece == "'";
        if (problem.empty() && !outcome.finished && !quote && (small.kind == PAGE_HTML || small.kind == PAGE_WAP)) {
          problem = "stopped with error 5";
        }
        if (!problem.empty() && ++broken <= 8) report += "\n  " + page + ": " + problem;
      }
    }
  }
  EXPECT_EQ(broken, 0u) << broken << " pages broke a rule, first ones:" << report;
}

// A page of 10 MB on a single line: no line break anywhere, so nothing that works per line may
// grow without bound. Each unit has two start tags and 18 characters of running text; the
// source's final line end adds one blank.
TEST(ParserMutation, TenMegabyteSingleLinePageFinishes) {
  const std::string unit = "<p class=x>Text &amp; mehr <b>fett</b> \xe4</p>";
  const size_t units = (10u << 20) / unit.size() + 1;
  std::string page;
  page.reserve(units * unit.size());
  for (size_t i = 0; i < units; ++i) page += unit;
  ASSERT_GE(page.size(), 10u << 20);
  ASSERT_EQ(page.find('\n'), std::string::npos);

  TempDrive drive;
  fs::path file = drive.Host("long.html");
  WriteBytes(file, page);
  CountingSink sink(EventLimit(page.size()));
  Outcome outcome = ParseFile(file, PAGE_HTML, sink);
  ASSERT_TRUE(outcome.finished) << "error " << outcome.error;
  ExpectWellFormed(sink, outcome, "10 MB line");
  EXPECT_EQ(sink.startTags, 2 * units);
  EXPECT_EQ(sink.endTags, 2 * units);
  EXPECT_EQ(sink.text.size(), 18 * units + 1);
  EXPECT_EQ(sink.text.substr(0, 18), "Text & mehr fett \xe4");
}

}  // namespace
}  // namespace parser_html_ns
