// round_trip_test.cpp — pages read into the store and written again, with no translation.
//
// Every page goes the whole way a site's page goes: its bytes in a file, read in the encoding the
// page declares or shows, stored (basic matrix, logic rows, the original language's level) and
// written by the plain writer into a file in that encoding. Small pages are compared byte for byte
// with the markup they must come back as. Every sample page of tests/data/pages must come back
// showing what it showed: the same text as a browser shows it (blanks collapsed as HTML collapses
// them, kept exactly inside `pre`, `textarea` and the raw-text elements), the same tags with the
// same attributes, the same comments, code and script bodies. And writing is stable: a written
// page read and written again gives the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "attribute_code.h"
#include "attribute_list.h"
#include "byte_stream.h"
#include "front_end.h"
#include "html_error.h"
#include "multilevel_store.h"
#include "page_encoding.h"
#include "plain_writer.h"
#include "support/parse_page.h"
#include "support/sample_pages.h"
#include "support/tree_fixture.h"
#include "testsupport/scratch_folder.h"

namespace multilevel_sym_ns {
namespace {

namespace fs = std::filesystem;
using namespace markupstore_testing;
using namespace std::string_literals;
using parser_html_ns::T_PageEncoding;
using parser_sym_ns::DATABASE_ASP;
using parser_sym_ns::DATABASE_HTML;
using parser_sym_ns::DATABASE_JAVASCRIPT;
using parser_sym_ns::DATABASE_JSP;
using parser_sym_ns::DATABASE_LASSO;
using parser_sym_ns::DATABASE_PERL;
using parser_sym_ns::DATABASE_PHP;
using parser_sym_ns::DATABASE_WAP;

// ---------------------------------------------------------------------------------------------
// What a browser shows of a page, and what else the page holds
// ---------------------------------------------------------------------------------------------

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

// Elements that begin and end a line of their own, or are not shown in the text at all: white
// space next to them is not seen. (This test's own list, of HTML and WML.)
bool IsBlock(const std::string& name) {
  if (name.size() == 2 && name[0] == 'h' && name[1] >= '0' && name[1] <= '9') return true;
  return IsOneOf(name, {"html", "head", "body", "title", "meta", "link", "base", "p", "div", "table", "tr", "td",
                        "th", "tbody", "thead", "tfoot", "caption", "col", "colgroup", "ul", "ol", "li", "dl", "dt",
                        "dd", "hr", "br", "pre", "xmp", "listing", "plaintext", "blockquote", "center", "address",
                        "form", "fieldset", "legend", "frameset", "frame", "noframes", "option", "optgroup", "section",
                        "article", "aside", "header", "footer", "nav", "main", "figure", "figcaption", "details",
                        "summary", "dialog", "menu", "dir", "wml", "card", "template", "do", "onevent"});
}

// Elements that show something of their own within a line.
bool IsObject(const std::string& name) {
  return IsOneOf(name, {"img", "input", "select", "textarea", "button", "object", "embed", "iframe", "applet",
                        "video", "audio", "canvas", "svg"});
}

bool KeepsWhiteSpace(const std::string& name) { return IsOneOf(name, {"pre", "textarea"}); }
bool IsRawText(const std::string& name) { return IsOneOf(name, {"xmp", "listing", "plaintext"}); }

// Marks in the stream of shown text.
constexpr char kLine = '\x1E';    // a line begins or ends: white space next to it is not seen
constexpr char kObject = '\x1F';  // something shown that is no text (an image, a form field)
constexpr char kCode = '\x1D';    // server code, whose output is not known, around its code
constexpr char kKept = '\x02';    // the next character is shown as it stands (pre, textarea)

// Collects a page's events into the text a browser shows and a list of everything else.
class ShownSink final : public parser_html_ns::T_HtmlSink {
 public:
  void Release() override {}
  void PutChar(char c) override { Text(std::string(1, c)); }
  void PutText(const char* text) override { body_ = text != nullptr ? text : ""; }
  void StartTag(OwnedObject* attributes, const char* name) override { Open(attributes, name, false); }
  void EndTag(const char* name) override { Close(name); }
  void BeginRawElement(OwnedObject* attributes, const char* name) override {
    Open(attributes, name, true);
    body_.clear();
  }
  void EndRawElement(const char* name) override {
    EndOfRaw();
    Close(name);
  }
  void EndScriptText() override { EndOfRaw(); }
  void BeginStyle(OwnedObject* attributes) override { BeginRawElement(attributes, "style"); }
  void EndStyle() override { EndRawElement("style"); }
  void BeginComment() override { body_.clear(); }
  void EndComment() override { other.push_back("<!--" + body_ + "-->"); }
  void BeginBangBlock() override { body_.clear(); }
  void EndBangBlock() override { other.push_back("<!" + body_ + ">"); }
  void BeginQuestionBlock(OwnedObject* attributes, const char* name) override {
    Drop(attributes);
    codeName_ = std::string("?") + (name != nullptr ? name : "");
    body_.clear();
  }
  void EndQuestionBlock() override { Code(); }
  void BeginPercentBlock(OwnedObject* attributes, const char* name) override {
    Drop(attributes);
    codeName_ = std::string("%") + (name != nullptr ? name : "");
    body_.clear();
  }
  void EndPercentBlock() override { Code(); }
  void BeginBracketBlock() override {
    codeName_ = "[";
    body_.clear();
  }
  void EndBracketBlock() override { Code(); }

  /// The shown text: white space collapsed to one blank, none next to a line's beginning or end,
  /// none next to a no-break space (the store drops those on purpose), none at either end.
  std::string Shown() const {
    std::string out;
    auto last = [&]() { return out.empty() ? kLine : out.back(); };
    for (size_t i = 0; i < stream_.size(); ++i) {
      char c = stream_[i];
      if (c == kKept) {
        out.push_back(kKept);
        out.push_back(stream_[++i]);
        continue;
      }
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
        if (last() != ' ' && last() != kLine && last() != '\xA0') out.push_back(' ');
        continue;
      }
      if (c == kLine || c == '\xA0') {
        if (!out.empty() && out.back() == ' ') out.pop_back();
        if (c == kLine && last() == kLine) continue;
      }
      out.push_back(c);
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == kLine)) out.pop_back();
    return out;
  }

  std::vector<std::string> other;  // tags with their attributes, comments, "<!" blocks, code, bodies

 private:
  void Text(const std::string& text) {
    for (char c : text) {
      if (keep_ > 0) stream_.push_back(kKept);
      stream_.push_back(c);
    }
  }
  void Open(OwnedObject* attributes, const char* name, bool raw) {
    const std::string n = name != nullptr ? name : "";
    std::string tag = "<" + n;
    const parser_html_ns::T_Attributes* list = attributes != nullptr ? attributes->get() : nullptr;
    const bool closed = list != nullptr && list->IsClosed();
    for (int32_t i = 0; list != nullptr && i < list->Count(); ++i) {
      // Code among the attributes is marked by its position, which is not part of the page.
      const char* attribute = parser_html_ns::IsAttributeCode(list->Name(i)) ? "(code)" : list->Name(i);
      tag += std::string(" ") + attribute;
      if (list->Value(i) != nullptr) tag += std::string("=") + list->Value(i) + (list->IsPlain(i) ? "" : "*");
    }
    other.push_back(tag + (closed ? "/>" : ">"));
    Drop(attributes);
    if (IsBlock(n)) stream_.push_back(kLine);
    if (IsObject(n)) stream_.push_back(kObject);
    if (!closed && KeepsWhiteSpace(n)) ++keep_;
    rawName_ = raw ? n : std::string();
  }
  void Close(const char* name) {
    const std::string n = name != nullptr ? name : "";
    other.push_back("</" + n + ">");
    if (IsBlock(n)) stream_.push_back(kLine);
    if (KeepsWhiteSpace(n) && keep_ > 0) --keep_;
  }
  void EndOfRaw() {
    other.push_back("raw:" + body_);
    if (IsRawText(rawName_)) {
      ++keep_;
      Text(body_);
      --keep_;
    }
    body_.clear();
    rawName_.clear();
  }
  void Code() {
    other.push_back("<" + codeName_ + "|" + body_ + ">");
    stream_.push_back(kCode);
    stream_ += body_;
    stream_.push_back(kCode);
  }

  std::string stream_;
  std::string body_;
  std::string codeName_;
  std::string rawName_;
  int32_t keep_ = 0;
};

struct Seen {
  std::string shown;
  std::vector<std::string> other;
};

Seen SeenIn(int32_t kind, const fs::path& file) {
  ShownSink sink;
  parser_html_ns::ParsePage(kind, parser_html_ns::OpenFileInput(file.string().c_str()), &sink);
  return {sink.Shown(), sink.other};
}

// Names the first difference of two lists, so a failure stays readable.
void ExpectSameList(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                    const std::string& what) {
  const size_t n = std::min(expected.size(), actual.size());
  for (size_t i = 0; i < n; ++i) {
    if (expected[i] != actual[i]) {
      ADD_FAILURE() << what << ": item " << i << " differs\n  read:    " << expected[i] << "\n  written: " << actual[i];
      return;
    }
  }
  EXPECT_EQ(expected.size(), actual.size()) << what << ": item count";
}

// Where two texts part, with some context.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const size_t from = i > 40 ? i - 40 : 0;
  return "at " + std::to_string(i) + "\n  read:    ..." + a.substr(from, 80) + "\n  written: ..." + b.substr(from, 80);
}

// ---------------------------------------------------------------------------------------------
// The way of a page through the store
// ---------------------------------------------------------------------------------------------

class RoundTripTest : public TreeFixture {
 public:
  /// The page read from a file holding `bytes` as a page of `kind`, stored, and written by the
  /// plain writer in its original language. Throws what reading the page throws.
  std::string Written(int32_t kind, const std::string& bytes) {
    const fs::path in = scratch_.Host("in.page");
    const fs::path out = scratch_.Host("out.page");
    WriteBytes(in, bytes);
    fs::remove(out);
    const std::string node = "page" + std::to_string(++pages_);
    MorunaIterator* database = Moruna_AllocMakeDir_tpsi(root, nullptr, node.c_str(), 1);
    EXPECT_NE(database, nullptr);
    if (database == nullptr) return std::string();
    try {
      T_PageEncoding encoding;
      Owned<T_MultiLevelStore> store =
          T_MultiLevelStore::CreateStore(kind, database, parser_html_ns::OpenFileInput(in.string().c_str(), &encoding));
      EXPECT_TRUE(WriteStoredEncoding(database, encoding));
      store->MakeLanguage(1);
      Owned<T_PlainWriter> writer = store->AllocPlainWriter();
      writer->SetLanguage(1, 0);
      writer->SetLanguage(1, 1);
      writer->SetFileName(out.string().c_str());
      writer->Run();
    } catch (...) {
      Moruna_Free_t(database);
      throw;
    }
    Moruna_Free_t(database);
    return ReadBytes(out);
  }

 protected:
  vexa_testing::ScratchFolder scratch_{"vexa-round-trip"};
  int32_t pages_ = 0;
};

struct PageRow {
  const char* what;
  int32_t kind;
  std::string page;
  std::string written;
};

// Each page comes back as given, and that comes back unchanged.
void ExpectRows(RoundTripTest& test, const std::vector<PageRow>& rows) {
  for (const PageRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string once = test.Written(row.kind, row.page);
    EXPECT_EQ(once, row.written);
    EXPECT_EQ(test.Written(row.kind, once), once) << "(second round)";
  }
}

// ---------------------------------------------------------------------------------------------
// Encodings
// ---------------------------------------------------------------------------------------------

TEST_F(RoundTripTest, PagesComeBackInTheirOwnEncoding) {
  ExpectRows(*this, {
      {"EUC-KR", DATABASE_HTML, "<meta charset=\"euc-kr\"><p>\xC7\xD1\xB1\xB9\xBE\xEE</p>",
       "<meta charset=\"euc-kr\">\n<p>\xC7\xD1\xB1\xB9\xBE\xEE</p>"},
      {"ISO-8859-2 by its content type", DATABASE_HTML,
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">\n<p>\xB3\xF3" "d\xBC</p>",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">\n<p>\xB3&oacute;d\xBC</p>"},
      {"Windows-1251", DATABASE_HTML, "<meta charset=\"windows-1251\"><p>\xCF\xF0\xE8\xE2\xE5\xF2</p>",
       "<meta charset=\"windows-1251\">\n<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>"},
      {"Shift_JIS", DATABASE_HTML, "<meta charset=\"shift_jis\"><p>\x93\xFA\x96\x7B\x8C\xEA</p>",
       "<meta charset=\"shift_jis\">\n<p>\x93\xFA\x96\x7B\x8C\xEA</p>"},
      {"Shift_JIS by its alias, a backslash in a script", DATABASE_HTML,
       "<meta charset=x-sjis><script>a = 'C:\\\\x';</script><p>\x93\xFA</p>",
       "<meta charset=\"x-sjis\"><script>a = 'C:\\\\x';</script>\n<p>\x93\xFA</p>"},
      {"UTF-16LE with its byte-order mark", DATABASE_HTML,
       "\xFF\xFE<\0p\0>\0\x1F\xD5\xAD\xAD\xB4\xC5<\0/\0p\0>\0"s, "\xFF\xFE<\0p\0>\0\x1F\xD5\xAD\xAD\xB4\xC5<\0/\0p\0>\0"s},
      {"UTF-16BE with its byte-order mark", DATABASE_HTML, "\xFE\xFF\0<\0b\0>\0\xE4\x04\x1F\0<\0/\0b\0>"s,
       "\xFE\xFF\0<\0b\0>\0&\0a\0u\0m\0l\0;\x04\x1F\0<\0/\0b\0>"s},
      {"UTF-8 without a name", DATABASE_HTML, "<p>K\xC3\xA4se \xE2\x86\x92 5 \xE2\x82\xAC</p>",
       "<p>K&auml;se \xE2\x86\x92 5 &euro;</p>"},
      {"ASCII without a name keeps its references", DATABASE_HTML, "<p>Ant&mdash;the build tool&trade;</p>",
       "<p>Ant&mdash;the build tool&trade;</p>"},
      {"Windows-1252 without a name gets references for 128 to 159", DATABASE_HTML, "<p>Ant\x97the \x93tool\x94</p>",
       "<p>Ant&mdash;the &ldquo;tool&rdquo;</p>"},
      {"Windows-1252 by its name keeps its bytes", DATABASE_HTML,
       "<meta charset=windows-1252><p>Ant&mdash;the \x93tool\x94</p>",
       "<meta charset=\"windows-1252\">\n<p>Ant\x97the \x93tool\x94</p>"},
      {"names of HTML 4 without ';'", DATABASE_HTML, "<p>&copy2005 &reg1 &amp2</p>", "<p>&copy;2005 &reg;1 &amp;2</p>"},
  });
}

TEST_F(RoundTripTest, PagesThatCannotBeDecodedAreRefused) {
  for (const std::string& page : {"<meta charset=\"utf-8\"><p>K\xE4se</p>"s, "<meta charset=\"klingon-8\"><p>x</p>"s,
                                 "<meta charset=euc-kr><p>\xC7"s}) {
    bool refused = false;
    try {
      Written(DATABASE_HTML, page);
    } catch (parser_html_ns::html_error_type e) {
      refused = e == parser_html_ns::HTML_ERROR_ENCODING;
    }
    EXPECT_TRUE(refused) << page;
  }
}

// ---------------------------------------------------------------------------------------------
// Server code, JSP, preformatted text, words and lengths
// ---------------------------------------------------------------------------------------------

TEST_F(RoundTripTest, ServerCodeComesBackByteForByte) {
  ExpectRows(*this, {
      {"a JSP type as the first word", DATABASE_JSP, "<%String s = \"a\";%>", "<%String s = \"a\";%>"},
      {"a JSP call as the first word", DATABASE_JSP, "<p><%Integer.parseInt(\"1\");%></p>",
       "<p><%Integer.parseInt(\"1\");%>\n</p>"},
      {"tabs, also in string literals", DATABASE_JSP, "<%\tsep = \"a\tb\";\n\tx();%>", "<%\tsep = \"a\tb\";\n\tx();%>"},
      {"names keep their case and their blank", DATABASE_PHP, "<?PHP echo 1; ?><?php\n  $a = 1;\n?><?xml version=\"1.0\"?>",
       "<?PHP echo 1;?><?php\n  $a = 1;\n?><?xml version=\"1.0\"?>"},
      {"ASP with and without a blank", DATABASE_ASP, "<% If x Then %>a<%Else%>b<% End If %>",
       "<% If x Then%>a<%Else%>b<% End If%>"},
      {"output in a sentence", DATABASE_PHP, "<p>Hallo <?= $name ?>!</p>", "<p>Hallo <?= $name?>!</p>"},
      {"a blank behind output after a block tag", DATABASE_PHP, "<p><?= $name ?> ist da</p>",
       "<p><?= $name?> ist da</p>"},
      {"a lone blank in front of output", DATABASE_PHP, "<b>a</b> <?= $b ?>c", "<b>a</b> <?= $b?>c"},
      // Issue 38: an escaped opening in a value is text, in pages read and in pages written.
      {"an escaped opening in a JSP value", DATABASE_JSP, "<a title=\"a&lt;%b\">y</a>", "<a title=\"a&lt;%b\">y</a>"},
      {"an escaped opening in an ASP value", DATABASE_ASP, "<a title=a&lt;%b>y</a>", "<a title=\"a&lt;%b\">y</a>"},
  });
}

TEST_F(RoundTripTest, LassoReferencesStayReferences) {
  ExpectRows(*this, {
      {"quotes and brackets written as references", DATABASE_LASSO, "<p>&quot;[x]&quot; &#91;y] \"[z]\"</p>",
       "<p>&quot;[x]&quot; &#91;y] \"[z]\"</p>"},
  });
}

TEST_F(RoundTripTest, JspInXmlForm) {
  ExpectRows(*this, {
      {"names with dots", DATABASE_JSP, "<jsp:directive.page import=\"java.util.*\"/>",
       "<jsp:directive.page import=\"java.util.*\"/>"},
      {"code elements", DATABASE_JSP,
       "<jsp:scriptlet>\n  // x < y </p>\n  i++;\n</jsp:scriptlet><jsp:expression>a<b</jsp:expression>"
       "<jsp:declaration>int\ti;</jsp:declaration>",
       "<jsp:scriptlet>\n  // x < y </p>\n  i++;\n</jsp:scriptlet><jsp:expression>a<b</jsp:expression>"
       "<jsp:declaration>int\ti;</jsp:declaration>"},
      {"a CDATA section", DATABASE_JSP, "<jsp:text><![CDATA[ if (a > b) { x(); } ]]></jsp:text>",
       "<jsp:text><![CDATA[ if (a > b) { x(); } ]]></jsp:text>"},
      {"an expression with quotes in a value", DATABASE_JSP,
       "<input value=\"${fn:escapeXml(param[\"foo\"])}\" title='#{m[\"k\"]}'>",
       "<input value=\"${fn:escapeXml(param[\"foo\"])}\" title=\"#{m[\"k\"]}\">"},
  });
}

TEST_F(RoundTripTest, PreformattedTextKeepsEveryCharacter) {
  ExpectRows(*this, {
      {"pre and textarea", DATABASE_HTML, "<pre>\ta  b\n\tc</pre><textarea name=t>x\ty\n  z</textarea>",
       "<pre>\ta  b\n\tc</pre>\n<textarea name=\"t\">x\ty\n  z</textarea>"},
      {"raw-text elements", DATABASE_HTML, "<xmp> <b>&amp;</b>\t</xmp><listing>a\n  b</listing><plaintext>x <p> y\n",
       "<xmp> <b>&amp;</b>\t</xmp>\n<listing>a\n  b</listing>\n<plaintext>x <p> y\n"},
      {"no blank moves into pre", DATABASE_HTML, "<pre>one</pre>\n<pre>two</pre>", "<pre>one</pre>\n<pre>two</pre>"},
      {"none into a textarea", DATABASE_HTML, "<label>a</label> <textarea>b</textarea>",
       "<label>a</label> <textarea>b</textarea>"},
  });
}

TEST_F(RoundTripTest, NoWordsSplitOrJoined) {
  const std::string image = "data:image/png;base64," + std::string(20000, 'A');
  ExpectRows(*this, {
      {"a comment inside a word", DATABASE_HTML, "a<!-- c -->b", "a<!-- c -->b"},
      {"a comment between words", DATABASE_HTML, "<p>a <!-- c --> b</p>", "<p>a <!-- c --> b</p>"},
      {"a form field inside a line", DATABASE_HTML, "Menge:<input name=m>St\xFC" "ck",
       "Menge:<input name=\"m\">St&uuml;ck"},
      {"a form field between words", DATABASE_HTML, "<p>Menge: <input name=m> St\xFC" "ck</p>",
       "<p>Menge: <input name=\"m\"> St&uuml;ck</p>"},
      {"an image after a lone blank", DATABASE_HTML, "<b>a</b> <img src=x>", "<b>a</b> <img src=\"x\">"},
      {"lines of their own keep their line breaks", DATABASE_HTML, "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n<!-- end -->",
       "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n<!-- end -->"},
      {"an attribute value of 20,000 bytes", DATABASE_HTML, "<img src=\"" + image + "\">", "<img src=\"" + image + "\">"},
      {"an empty page stays empty", DATABASE_HTML, "", ""},
  });
}

TEST_F(RoundTripTest, ScriptFilesComeBackWhole) {
  ExpectRows(*this, {
      {"javascript", DATABASE_JAVASCRIPT, "var a = \"<b>&amp;</b>\";\n\tvar b = 'x';",
       "var a = \"<b>&amp;</b>\";\n\tvar b = 'x';"},
      {"perl", DATABASE_PERL, "print \"Gr\xFC\xDF Gott\\n\";\n", "print \"Gr\xFC\xDF Gott\\n\";\n"},
  });
}

TEST_F(RoundTripTest, ParseErrorsPassThroughTheFrontEnd) {
  // Only a quote that never closes leaves a value without end; the front end releases what it made.
  bool thrown = false;
  try {
    Written(DATABASE_HTML, "<p title=\"open>text");
  } catch (parser_html_ns::html_error_type e) {
    thrown = e == parser_html_ns::HTML_ERROR_OVERFLOW;
  }
  EXPECT_TRUE(thrown);
}

// ---------------------------------------------------------------------------------------------
// Sample pages
// ---------------------------------------------------------------------------------------------

TEST(RoundTripSamples, FolderHoldsTheSamplePages) { ASSERT_GE(SampleFiles().size(), 30u); }

// One sample page per case: ctest runs the pages side by side.
class RoundTripSample : public RoundTripTest, public testing::WithParamInterface<fs::path> {};

TEST_P(RoundTripSample, SamplePagesShowWhatTheyShowedAndWriteStably) {
  const fs::path& file = GetParam();
  const std::string name = file.filename().string();
  const int32_t kind = KindOf(file);
  const std::string original = ReadBytes(file);
  std::string once;
  try {
    once = Written(kind, original);
  } catch (parser_html_ns::html_error_type e) {
    // The broken sample pages may hold a value that never closes.
    EXPECT_EQ(e, parser_html_ns::HTML_ERROR_OVERFLOW);
    EXPECT_TRUE(IsMalformedSample(file)) << "a page that is not broken must be read";
    return;
  }
  const fs::path written = scratch_.Host("written.page");
  WriteBytes(written, once);
  const Seen read = SeenIn(kind, file);
  const Seen back = SeenIn(kind, written);
  EXPECT_TRUE(read.shown == back.shown) << "shown text " << FirstDifference(read.shown, back.shown);
  ExpectSameList(read.other, back.other, name);

  const std::string twice = Written(kind, once);
  EXPECT_TRUE(twice == once) << "second writing " << FirstDifference(once, twice);
}

INSTANTIATE_TEST_SUITE_P(SamplePages, RoundTripSample, testing::ValuesIn(SampleFiles()), CaseName);

}  // namespace
}  // namespace multilevel_sym_ns
