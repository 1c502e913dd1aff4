// round_trip_test.cpp — pages read into the store and written again, with no translation.
//
// Small pages of every kind go through front end, page builder and page writer and are compared
// with the markup expected from the builder's and the writer's rules. The sample pages of
// tests/data/pages go the whole way: read from their files, rendered, parsed again; both parses
// must report the same page events, apart from the blanks the builder normalises on purpose.
// Written into a page file in the encoding it was read in and read back, a page gives the same
// events as its rendering.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "entity_encoder.h"
#include "front_end.h"
#include "html_error.h"
#include "lasso_text_output.h"
#include "page_encoding.h"
#include "page_writer.h"
#include "support/page_writer_fixture.h"
#include "support/parse_page.h"
#include "support/recording_sink.h"

namespace parser_sym_ns {
namespace {

namespace fs = std::filesystem;
using parser_html_ns::T_PageEncoding;

// The events of a page as the parser reports them.
std::vector<std::string> EventsOf(int32_t kind, Owned<parser_html_ns::T_ByteSource> source) {
  parser_html_ns::RecordingSink sink;
  parser_html_ns::ParsePage(kind, std::move(source), &sink);
  return sink.Lines();
}

// Whether a recorded line opens or closes an element whose text keeps its blanks and line feeds.
int32_t VerbatimStep(const std::string& line) {
  for (const char* name : {"pre", "textarea"}) {
    const std::string start = std::string("StartTag ") + name;
    if (line == start || line.rfind(start + " ", 0) == 0) return 1;
    if (line == std::string("EndTag ") + name) return -1;
  }
  return 0;
}

// The events with the blanks the store normalises on purpose taken out: in running text outside
// `pre` and `textarea` runs of blanks count as one blank, blanks next to a no-break space and at
// either end of a run do not count, and a run of blanks alone is no event; a body text may end in
// blanks that moved into it from the text before its block (comments, "<!" blocks), and a raw
// body in the line feed that the writer puts after it (script and style elements).
std::vector<std::string> Normalised(const std::vector<std::string>& lines) {
  static const std::string kRun = "PutChar \"";
  static const std::string kText = "PutText \"";
  std::vector<std::string> out;
  int32_t verbatim = 0;
  for (const std::string& line : lines) {
    verbatim += VerbatimStep(line);
    if (verbatim <= 0 && line.rfind(kRun, 0) == 0) {
      std::string body = line.substr(kRun.size(), line.size() - kRun.size() - 1);
      std::string collapsed;
      for (char c : body) {
        if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed.push_back(c);
      }
      // Blanks around a no-break space (shown as \xA0).
      for (size_t at; (at = collapsed.find(" \\xA0")) != std::string::npos;) collapsed.erase(at, 1);
      for (size_t at; (at = collapsed.find("\\xA0 ")) != std::string::npos;) collapsed.erase(at + 4, 1);
      while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
      if (collapsed.empty()) continue;
      out.push_back(kRun + collapsed + "\"");
      continue;
    }
    if (line.rfind(kText, 0) == 0) {
      std::string body = line.substr(kText.size(), line.size() - kText.size() - 1);
      for (;;) {
        if (!body.empty() && body.back() == ' ') body.pop_back();
        else if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\\n") == 0) body.erase(body.size() - 2);
        else break;
      }
      out.push_back(kText + body + "\"");
      continue;
    }
    out.push_back(line);
  }
  return out;
}

// The markup with every run of blanks taken as one blank and blanks next to a line feed dropped:
// text that reaches the builder with its line feeds (after a style cut short inside a comment, or
// junk) keeps blanks that a second reading may place differently.
std::string WithoutBlankRuns(const std::string& markup) {
  std::string out;
  for (char c : markup) {
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
    out.push_back(c);
  }
  return out;
}

// Compares two event lists and names the first difference, so a failure stays readable.
void ExpectSameEvents(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                      const std::string& what) {
  const size_t n = std::min(expected.size(), actual.size());
  for (size_t i = 0; i < n; ++i) {
    if (expected[i] != actual[i]) {
      ADD_FAILURE() << what << ": event " << i << " differs\n  expected: " << expected[i] << "\n  actual:   "
                    << actual[i];
      return;
    }
  }
  EXPECT_EQ(expected.size(), actual.size()) << what << ": event count";
}

// The output filter of a page of the kind over the sink, as the plain writer makes it: Lasso pages
// keep the double quotes of their text.
Owned<parser_html_ns::T_PageOutput> OutputFor(int32_t kind, Owned<parser_html_ns::T_ByteSink>&& sink) {
  Owned<parser_html_ns::T_PageOutput> output = parser_html_ns::T_EntityEncoder::Create(std::move(sink));
  if (kind == DATABASE_LASSO) output = parser_html_ns::T_LassoTextOutput::Create(std::move(output));
  return output;
}

std::string ReadFileBytes(const fs::path& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.string().c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

class RoundTripTest : public PageWriterFixture {
 protected:
  // The basic matrix rendered with the tag table and the output of the kind, as the plain writer
  // does.
  std::string Render(int32_t kind) {
    PString target;
    {
      T_PageWriter writer(OutputFor(kind, parser_html_ns::OpenStringOutput(&target)),
                          multilevel_sym_ns::TagTableForKind(kind));
      T_SymIterator all;
      all.matrix = &matrix_;
      writer.WriteRange(all);
    }
    return PStringText(target);
  }
  // Reads the page text into an emptied basic matrix and renders it.
  std::string Rebuild(int32_t kind, const std::string& page) {
    ClearMatrix(&matrix_);
    Html_ParsePage(kind, &matrix_, parser_html_ns::OpenStringInput(page.c_str()));
    return Render(kind);
  }
};

// ---------------------------------------------------------------------------------------------
// Small pages of every kind
// ---------------------------------------------------------------------------------------------

struct PageRow {
  const char* what;
  int32_t kind;
  const char* page;
  const char* expected;
};

TEST_F(RoundTripTest, SmallPagesOfEveryKind) {
  const PageRow rows[] = {
      {"html", DATABASE_HTML,
       "<!DOCTYPE html>\n<html><head><title>T &amp; U</title></head>\n<body>\n"
       "<p class=x>Hello  <b>W&ouml;rld</b>!</p>\n<!-- note -->\n</body></html>",
       "\n<!DOCTYPE html>\n<html>\n<head>\n<title>T &amp; U</title>\n</head>\n<body>\n"
       "<p class=\"x\">Hello <b>W&ouml;rld</b>!</p>\n<!-- note -->\n</body>\n</html>"},
      {"php", DATABASE_PHP, "<p>Hi <?php echo $name; ?>!</p><a href=\"<?= $url ?>\" title='a&amp;b'>x</a>",
       "\n<p>Hi <?php echo $name;?>\n!</p>\n<a href=\"<?= $url ?>\" title=\"a&amp;b\">x</a>"},
      {"jsp", DATABASE_JSP,
       "<%@ page contentType=\"text/html\" %>\n<jsp:useBean id=\"b\" class=\"x.Bean\"/>\n"
       "<p><%= b.getName() %></p><%-- hidden --%>",
       "<%@ page contentType=\"text/html\"%>\n<jsp:useBean id=\"b\" class=\"x.Bean\"/>\n<p><%= b.getName()%>\n</p>\n"
       "<%-- hidden --%>"},
      {"asp", DATABASE_ASP, "<p title=\"<%= t %>\">a <% If x Then %>b<% End If %></p>",
       "\n<p title=\"<%= t %>\">a <% If x Then%>\nb<% End If%>\n</p>"},
      {"wml", DATABASE_WAP, "<wml><card id=\"c1\" title=\"News\"><p>Hello <b>you</b></p></card></wml>",
       "\n<wml>\n<card id=\"c1\" title=\"News\">\n<p>Hello <b>you</b></p>\n</card>\n</wml>"},
      {"lasso", DATABASE_LASSO, "<p>Price: [var:'price'] EUR</p>", "\n<p>Price: \n[var:'price']\nEUR</p>"},
      {"script element and style", DATABASE_HTML,
       "<script type=\"text/javascript\">\n if (a < b && c) x(\"</p>\");\n</script><style>p { color: red }</style>",
       "<script type=\"text/javascript\">\n if (a < b && c) x(\"</p>\");\n</script><style>p { color: red }\n</style>"},
      {"pre and textarea keep their blanks and line feeds", DATABASE_HTML,
       "<pre>  a\n   b &amp; c</pre><textarea name=t>\n x  y\n</textarea>",
       "<pre>  a\n   b &amp; c</pre>\n<textarea name=\"t\">\n x  y\n</textarea>"},
      {"references without a Windows-1252 byte come back as written", DATABASE_HTML,
       "<p>&#8594; &rarr; &#x2192; &euro;</p>", "\n<p>\x81R#8594\x8D \x81Rrarr\x8D \x81R#x2192\x8D \x80</p>"},
      {"an empty page is one blank", DATABASE_HTML, "", " "},
  };
  for (const PageRow& row : rows) {
    EXPECT_EQ(Rebuild(row.kind, row.page), row.expected) << row.what;
  }
}

// Pages that once came back changed. Each renders as expected, and rendering the result again
// gives the same markup: nothing grows or moves from one round to the next.
TEST_F(RoundTripTest, FormerFaultsComeBackUnchanged) {
  const PageRow rows[] = {
      // Server code between a tag's attributes is one raw stretch, with or without a blank before it.
      {"php code among the attributes", DATABASE_PHP, "<a href=\"x\" <?php echo $t; ?>>y</a>",
       "<a href=\"x\" <?php echo $t; ?>>y</a>"},
      {"php code right behind the tag name", DATABASE_PHP, "<a<?php if ($c) { ?> class=\"c\"<?php } ?>>y</a>",
       "<a<?php if ($c) { ?> class=\"c\"<?php } ?>>y</a>"},
      {"asp code among the attributes", DATABASE_ASP, "<a <%= attrs %> href='x'>y</a>",
       "<a <%= attrs %> href=\"x\">y</a>"},
      {"lasso brackets among the attributes", DATABASE_LASSO, "<a href=\"x\"[if: $s == 'a'] class=\"on\"[/if]>y</a>",
       "<a href=\"x\"[if: $s == 'a'] class=\"on\"[/if]>y</a>"},
      // A quote of Lasso text stays a quote, so the bracket behind it stays text; a quote written
      // as a reference stays one (here the protected piece, which a page file gets as "&quot;").
      {"quotes in lasso text", DATABASE_LASSO, "<b>\"[x]\" &quot; [y]</b>", "<b>\"[x]\" \x81Rquot\x8D \n[y]\n</b>"},
      // The quotes of an attribute value are references in every kind of page.
      {"quotes in a lasso attribute value", DATABASE_LASSO, "<a title='say \"hi\"'>\"x\"</a>",
       "<a title=\"say &quot;hi&quot;\">\"x\"</a>"},
      {"quotes in html text", DATABASE_HTML, "<b>\"x\"</b>", "<b>&quot;x&quot;</b>"},
      // A script never closed gets no end tag, which its open comment would take in.
      {"script never closed, with an open comment", DATABASE_HTML, "<b>a</b><script>x();\n<!-- y",
       "<b>a</b><script>x();\n<!-- y"},
  };
  for (const PageRow& row : rows) {
    const std::string once = Rebuild(row.kind, row.page);
    EXPECT_EQ(once, row.expected) << row.what;
    EXPECT_EQ(Rebuild(row.kind, once), once) << row.what << " (second round)";
  }
}

TEST_F(RoundTripTest, LassoQuotesInAPageFile) {
  const fs::path file = fs::temp_directory_path() / "vexa_round_trip_quotes.lasso";
  Html_ParsePage(DATABASE_LASSO, &matrix_,
                 parser_html_ns::OpenStringInput("<p title='\"t\"'>\"[x]\" &quot;[y] &#34;</p>"));
  {
    T_PageWriter writer(OutputFor(DATABASE_LASSO, parser_html_ns::OpenFileOutput(file.string().c_str(),
                                                                                 T_PageEncoding())),
                        multilevel_sym_ns::TagTableForKind(DATABASE_LASSO));
    T_SymIterator all;
    all.matrix = &matrix_;
    writer.WriteRange(all);
    writer.Close();
  }
  EXPECT_EQ(ReadFileBytes(file), "\n<p title=\"&quot;t&quot;\">\"[x]\" &quot;\n[y]\n&quot;</p>");
  fs::remove(file);
}

TEST_F(RoundTripTest, ScriptFilesComeBackWhole) {
  const struct {
    int32_t kind;
    const char* page;
  } rows[] = {
      {DATABASE_JAVASCRIPT, "var a = \"<b>&amp;</b>\";\nvar b = 'x';"},
      {DATABASE_PERL, "print \"Gr\xFC\xDF Gott\\n\";"},
      {DATABASE_WMLSCRIPT, "extern function f() { return 1; }"},
      {DATABASE_JAVA, "class A { String s = \"<p>\"; }"},
  };
  for (const auto& row : rows) {
    const std::string once = Rebuild(row.kind, row.page);
    // The scan hands the source's final line end over with the text.
    EXPECT_EQ(once, std::string(row.page) + "\n") << row.kind;
    ClearMatrix(&matrix_);
  }
}

TEST_F(RoundTripTest, ParseErrorsPassThroughTheFrontEnd) {
  // A name longer than the tokenizer's buffer is refused; the front end releases what it made.
  const std::string page = "<p " + std::string(400, 'a') + "=1>";
  bool thrown = false;
  try {
    Html_ParsePage(DATABASE_HTML, &matrix_, parser_html_ns::OpenStringInput(page.c_str()));
  } catch (parser_html_ns::html_error_type e) {
    thrown = true;
    EXPECT_EQ(e, parser_html_ns::HTML_ERROR_OVERFLOW);
  }
  EXPECT_TRUE(thrown);
  // A missing file cannot be opened at all.
  bool open = false;
  try {
    Html_ParsePage(DATABASE_HTML, &matrix_, parser_html_ns::OpenFileInput("/nonexistent/vexa/page.html"));
  } catch (parser_html_ns::html_error_type e) {
    open = e == parser_html_ns::HTML_ERROR_OPEN;
  }
  EXPECT_TRUE(open);
}

TEST_F(RoundTripTest, RecordIdsCountInSourceOrderAndEveryRecordIsOneRow) {
  Html_ParsePage(DATABASE_HTML, &matrix_, parser_html_ns::OpenStringInput("<p>a<!--c--><b>x</b></p>"));
  ASSERT_EQ(matrix_.RowCount(), 7);
  for (int32_t row = 0; row < matrix_.RowCount(); ++row) {
    ASSERT_EQ(matrix_.RowLength(row), 1);
    T_SymIterator it;
    it.matrix = &matrix_;
    it.row = row;
    EXPECT_EQ(it.Record().id, row + 1);
  }
  // Clearing the matrix gives every reference back.
  ClearMatrix(&matrix_);
  for (int32_t r = 1; r <= level_.Markups().RecordCount(); ++r) EXPECT_EQ(level_.Markups().UseCount(r), 0) << r;
}

// ---------------------------------------------------------------------------------------------
// Sample pages
// ---------------------------------------------------------------------------------------------

int32_t KindOf(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".php") return DATABASE_PHP;
  if (ext == ".wml") return DATABASE_WAP;
  if (ext == ".jsp") return DATABASE_JSP;
  if (ext == ".asp") return DATABASE_ASP;
  if (ext == ".lasso") return DATABASE_LASSO;
  return DATABASE_HTML;
}

TEST_F(RoundTripTest, SamplePagesRenderToTheSameEvents) {
  const fs::path folder = fs::path(MARKUPSTORE_TEST_DATA) / "pages";
  const fs::path out = fs::temp_directory_path() / "vexa_round_trip";
  fs::remove_all(out);
  fs::create_directories(out);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 20u);

  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const int32_t kind = KindOf(file);
    T_PageEncoding encoding;
    const std::vector<std::string> original =
        EventsOf(kind, parser_html_ns::OpenFileInput(file.string().c_str(), &encoding));

    ClearMatrix(&matrix_);
    Html_ParsePage(kind, &matrix_, parser_html_ns::OpenFileInput(file.string().c_str()));
    const std::string rendered = Render(kind);
    const std::vector<std::string> again = EventsOf(kind, parser_html_ns::OpenStringInput(rendered.c_str()));
    ExpectSameEvents(Normalised(original), Normalised(again), name);

    // Written in the page's own encoding and read back, the page is its rendering.
    const std::string written = (out / name).string();
    {
      T_PageWriter writer(OutputFor(kind, parser_html_ns::OpenFileOutput(written.c_str(), encoding)),
                          multilevel_sym_ns::TagTableForKind(kind));
      T_SymIterator all;
      all.matrix = &matrix_;
      writer.WriteRange(all);
      writer.Close();
    }
    T_PageEncoding readBack;
    const std::vector<std::string> fromFile = EventsOf(kind, parser_html_ns::OpenFileInput(written.c_str(), &readBack));
    ExpectSameEvents(again, fromFile, name + " (file)");
    EXPECT_EQ(readBack.StoredName(), encoding.StoredName()) << name;

    // A second round changes nothing more than blanks: no line, no character comes or goes.
    EXPECT_EQ(WithoutBlankRuns(Rebuild(kind, rendered)), WithoutBlankRuns(rendered)) << name;
  }
  fs::remove_all(out);
}

}  // namespace
}  // namespace parser_sym_ns
