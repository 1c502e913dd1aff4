// translated_page_test.cpp — pages read, translated part by part and written in the new language.
//
// A translator who translates every text part and keeps its markers where they were read must get
// a page whose markup is the page's own: the same tags with the same attributes in the same order,
// only the texts changed. Every page here goes the whole way: read from a file into the store, a
// second language made, every text part read as a line in the original language, its texts
// replaced by a pseudo-translation ("one" becomes "«öné»") with every marker, break and protected
// piece left as read, written into the new language and marked as worked on, and the page written
// in the new language with the original as fallback. Its tags are compared with those of the page
// written untranslated. And every text of the page is offered: no text with letters or digits
// comes back outside a pseudo-translation, except in scripts, styles, comments and server code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "front_end.h"
#include "html_error.h"
#include "multilevel_store.h"
#include "page_encoding.h"
#include "part_accessor.h"
#include "plain_writer.h"
#include "support/pseudo_translation.h"
#include "support/sample_pages.h"
#include "support/tree_fixture.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "testsupport/scratch_folder.h"

namespace multilevel_sym_ns {
namespace {

namespace fs = std::filesystem;
using namespace markupstore_testing;
using parser_sym_ns::DATABASE_ASP;
using parser_sym_ns::DATABASE_HTML;
using parser_sym_ns::DATABASE_JSP;
using parser_sym_ns::DATABASE_LASSO;
using parser_sym_ns::DATABASE_PHP;
using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockPtr;
using parser_sym_ns::T_Symbol;
using parser_sym_ns::T_SymText;

// ---------------------------------------------------------------------------------------------
// The pseudo-translation
// ---------------------------------------------------------------------------------------------

// The line with every text symbol pseudo-translated; every other symbol as it was.
T_SymBlockPtr Translated(const parser_sym_ns::T_SymBlockBase& line) {
  T_SymBlockPtr out = T_SymBlock::Create();
  for (int32_t i = 0; i < line.Count(); ++i) {
    const T_Symbol* symbol = line.At(i);
    if (symbol->Type() == parser_sym_ns::SYM_TYPE_TEXT) {
      const PString text = T_SymText::ToString(symbol);
      const std::string translated = Pseudo(text.text() != nullptr ? text.text() : "");
      out->Append(parser_sym_ns::NewTextSymbol(translated.c_str(), parser_sym_ns::SYM_NO_LIMIT));
    } else {
      out->Append(symbol->Clone());
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The way of a page through translation
// ---------------------------------------------------------------------------------------------

class TranslatedPageTest : public TreeFixture {
 public:
  struct Written {
    fs::path untranslated;
    fs::path translated;
    int32_t parts = 0;
  };

  /// The page of `kind` read from a file holding `bytes`, written untranslated and translated.
  /// Throws what reading the page throws.
  Written Translate(int32_t kind, const std::string& bytes,
                    const std::function<T_SymBlockPtr(const parser_sym_ns::T_SymBlockBase&)>& translate = Translated) {
    const fs::path in = scratch_.Host("in.page");
    WriteBytes(in, bytes);
    Written written{scratch_.Host("untranslated.page"), scratch_.Host("translated.page"), 0};
    const std::string node = "page" + std::to_string(++pages_);
    MorunaIterator* database = Moruna_AllocMakeDir_tpsi(root, nullptr, node.c_str(), 1);
    EXPECT_NE(database, nullptr);
    if (database == nullptr) return written;
    try {
      parser_html_ns::T_PageEncoding encoding;
      Owned<T_MultiLevelStore> store =
          T_MultiLevelStore::CreateStore(kind, database, parser_html_ns::OpenFileInput(in.string().c_str(), &encoding));
      EXPECT_TRUE(WriteStoredEncoding(database, encoding));
      store->MakeLanguage(1);
      store->MakeLanguage(2);
      {
        T_AccessorPtr original = GetAccessor(*store, 1, 1);
        T_AccessorPtr target = GetAccessor(*store, 2, 1);
        written.parts = original->NumOf();
        for (int32_t i = 0; i < written.parts; ++i) {
          T_SymBlockPtr line = original->AllocLine(i);
          T_SymBlockPtr translated = translate(*line);
          target->WriteLine(i, *translated);
          target->SetCondition(i, 2);
        }
      }
      WritePage(*store, 1, written.untranslated);
      WritePage(*store, 2, written.translated);
    } catch (...) {
      Moruna_Free_t(database);
      throw;
    }
    Moruna_Free_t(database);
    return written;
  }

  /// Every tag of the translated page is the untranslated page's, and every text is offered.
  void ExpectTranslatedIntact(int32_t kind, const std::string& bytes) {
    const Written written = Translate(kind, bytes);
    ExpectSameTags(TagsOf(kind, written.untranslated), TagsOf(kind, written.translated));
    const std::vector<std::string> left = UntranslatedTexts(kind, written.translated);
    EXPECT_TRUE(left.empty()) << left.size() << " texts not offered, the first: \"" << left.front() << "\"";
  }

  /// The bytes of the page written in language 2 after every part was translated.
  std::string TranslatedBytes(int32_t kind, const std::string& bytes) {
    return ReadBytes(Translate(kind, bytes).translated);
  }

 private:
  static void WritePage(T_MultiLevelStore& store, int32_t language, const fs::path& file) {
    Owned<T_PlainWriter> writer = store.AllocPlainWriter();
    writer->SetLanguage(language, 0);
    writer->SetLanguage(1, 1);
    writer->SetFileName(file.string().c_str());
    writer->Run();
  }

  vexa_testing::ScratchFolder scratch_{"vexa-translated"};
  int32_t pages_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Small pages
// ---------------------------------------------------------------------------------------------

struct SmallPage {
  const char* what;
  int32_t kind;
  const char* page;
};

TEST_F(TranslatedPageTest, SmallPagesKeepEveryTag) {
  const std::vector<SmallPage> pages = {
      {"a closing tag before a break", DATABASE_HTML, "<p>x <em>one</em><br>y</p>"},
      {"one tag on both sides of a break", DATABASE_HTML, "<p><em>one</em><br/><em>two</em></p>"},
      {"a tag across a break", DATABASE_HTML, "<p><em>one<br>two</em> three</p>"},
      {"two neighbours with one tag", DATABASE_HTML, "<p>x <b>a</b> <b>b</b> y</p>"},
      {"two code neighbours", DATABASE_HTML, "<p>a <code>x</code> <code>s_r</code> b</p>"},
      {"a nested element of the same tag", DATABASE_HTML, "<p><em>one <em>two</em>. three</em></p>"},
      {"tags closed in the wrong order", DATABASE_HTML, "<p>a <b><i>x</b>y</i> z</p>"},
      {"an empty anchor", DATABASE_HTML, "<p>See <a name=\"top\"></a>here and <b></b>there</p>"},
      {"a form at a part's end", DATABASE_HTML,
       "<p>Enter it here:\n<form action=\"x\"><input name=\"q\"></form></p>"},
      {"a self-closing custom tag at the end", DATABASE_JSP, "<p>Hello <my:tag a=\"1\"/></p>"},
      {"a self-closing custom tag in the middle", DATABASE_JSP, "<p>Hello <my:tag a=\"1\"/> world</p>"},
      {"a tag that is never closed", DATABASE_HTML, "<p>Hello <spacer type=\"block\"> world</p>"},
      {"server code at a part's end inside an element", DATABASE_PHP, "<p><b>Hello <?php echo $n; ?></b></p>"},
      {"server code in the middle of an element", DATABASE_PHP, "<p><b>Hello <?php echo $n; ?> world</b> end</p>"},
      {"a break with attributes", DATABASE_HTML, "<p>a<br clear=\"all\">b</p>"},
      {"an end tag of an element opened before", DATABASE_HTML, "<p><i>x <!-- c --> y</i> z</p>"},
      {"a stray end tag", DATABASE_HTML, "<p>a </b> b</p>"},
      {"a link around an image and text", DATABASE_HTML, "<p>Go <a href=\"a.html\"><img src=\"i.png\" alt=\"Pic\"> there</a> now</p>"},
      {"two links", DATABASE_HTML, "<p><a href=\"i.html\">Imprint</a> &middot; <a href=\"m.wml\">Mobile page</a></p>"},
      {"a form action of server code", DATABASE_JSP,
       "<p>Search:\n<form action='<%= request.getContextPath() %>/find'><input name=\"q\"></form></p>"},
      {"text after a script holding CDATA", DATABASE_HTML,
       "<script>//<![CDATA[\nvar a=1;\n//]]></script><p>two</p>"},
  };
  for (const SmallPage& page : pages) {
    SCOPED_TRACE(page.what);
    ExpectTranslatedIntact(page.kind, page.page);
  }
}

// A page of a kind and the bytes it must be written as in the new language.
struct WrittenPage {
  const char* what;
  int32_t kind;
  const char* page;
  const char* written;
};

// The written bytes of a few of those pages, with the pseudo-translation's brackets as "[" and "]".
TEST_F(TranslatedPageTest, SmallPagesComeBackTranslated) {
  const WrittenPage rows[] = {
      {"a closing tag before a break", DATABASE_HTML, "<p>x <em>one</em><br>y</p>",
       "<p>[x ]<em>[&ouml;n&eacute;]</em>\n<br>[y]</p>"},
      {"two neighbours with one tag", DATABASE_HTML, "<p>x <b>a</b> <b>b</b> y</p>",
       "<p>[x ]<b>[&agrave;]</b><b>[ b]</b>[ y]</p>"},
      {"a nested element of the same tag", DATABASE_HTML, "<p><em>one <em>two</em>. three</em></p>",
       "<p><em>[&ouml;n&eacute; ]<em>[tw&ouml;]</em>[. thr&eacute;&eacute;]</em></p>"},
      {"a form at a part's end", DATABASE_HTML, "<p>Enter it here:\n<form action=\"x\"><input name=\"q\"></form></p>",
       "<p>[&Eacute;nt&eacute;r &iuml;t h&eacute;r&eacute;:]\n<form action=\"x\">\n<input name=\"q\"></form>\n</p>"},
      {"a self-closing custom tag", DATABASE_JSP, "<p>Hello <my:tag a=\"1\"/> world</p>",
       "<p>[H&eacute;ll&ouml; ]<my:tag a=\"1\"/>[ w&ouml;rld]</p>"},
      {"server code at a part's end inside an element", DATABASE_PHP, "<p><b>Hello <?php echo $n; ?></b></p>",
       "<p><b>[H&eacute;ll&ouml; ]<?php echo $n;?></b></p>"},
      {"a break with attributes", DATABASE_HTML, "<p>a<br clear=\"all\">b</p>",
       "<p>[&agrave;]\n<br clear=\"all\">[b]</p>"},
      {"text after a script holding CDATA", DATABASE_HTML, "<script>//<![CDATA[\nvar a=1;\n//]]></script><p>two</p>",
       "<script>//<![CDATA[\nvar a=1;\n//]]></script>\n<p>[tw&ouml;]</p>"},
  };
  for (const WrittenPage& row : rows) {
    std::string written = TranslatedBytes(row.kind, row.page);
    for (const char* bracket : {"&curren;&laquo;", "&raquo;&curren;"}) {
      for (size_t at = written.find(bracket); at != std::string::npos; at = written.find(bracket)) {
        written.replace(at, std::strlen(bracket), bracket[1] == 'c' ? "[" : "]");
      }
    }
    EXPECT_EQ(written, row.written) << row.what;
  }
}

// A translator's '[' in the text of a Lasso page is text: written where the page's server would
// read it as the start of code, it goes out as a reference.
TEST_F(TranslatedPageTest, BracketsOfALassoTranslationStayText) {
  const std::string page = "<p>Price \"[x]\" here</p>\n<p>[Field: 'name'] two</p>";
  const Written written = Translate(DATABASE_LASSO, page, [](const parser_sym_ns::T_SymBlockBase& line) {
    T_SymBlockPtr out = T_SymBlock::Create();
    for (int32_t i = 0; i < line.Count(); ++i) {
      const T_Symbol* symbol = line.At(i);
      if (symbol->Type() != parser_sym_ns::SYM_TYPE_TEXT) {
        out->Append(symbol->Clone());
        continue;
      }
      const PString text = T_SymText::ToString(symbol);
      // The quoted stretch stays as read; the rest gets brackets of its own.
      const std::string translated = "[1] " + std::string(text.text() != nullptr ? text.text() : "") + " [2]";
      out->Append(parser_sym_ns::NewTextSymbol(translated.c_str(), parser_sym_ns::SYM_NO_LIMIT));
    }
    return out;
  });
  EXPECT_EQ(ReadBytes(written.translated),
            "<p>&#91;1] Price \"[x]\" here &#91;2]</p>\n<p>\n[Field: 'name']&#91;1]  two &#91;2]</p>");
  ExpectSameTags(TagsOf(DATABASE_LASSO, written.untranslated), TagsOf(DATABASE_LASSO, written.translated));
}

// A string of a script is the script's: a translation goes into it with the script's escapes,
// and no page reference, while what a server block writes out is page text.
TEST_F(TranslatedPageTest, StringsOfScriptsAndServerCodeTakeTheirOwnEscapes) {
  const auto translate = [](const parser_sym_ns::T_SymBlockBase& line) {
    T_SymBlockPtr out = T_SymBlock::Create();
    for (int32_t i = 0; i < line.Count(); ++i) {
      const T_Symbol* symbol = line.At(i);
      const PString text = T_SymText::ToString(symbol);
      const bool marked = symbol->Type() == parser_sym_ns::SYM_TYPE_TEXT && text.text() != nullptr &&
                          std::string(text.text()) == "Hallo";
      out->Append(marked ? parser_sym_ns::NewTextSymbol("H\xE9llo & <b> \"q\" \\", parser_sym_ns::SYM_NO_LIMIT)
                         : symbol->Clone());
    }
    return out;
  };
  const WrittenPage rows[] = {
      {"a script element of a page", DATABASE_HTML,
       "<script>\n// +++vexa-on+++\nvar a = \"Hallo\";\n// +++vexa-off+++\n</script>",
       "<script>\n// +++vexa-on+++\nvar a = \"H\xE9llo & <b> \\\"q\\\" \\\\\";\n// +++vexa-off+++\n</script>"},
      {"a server block writing page text", DATABASE_PHP, "<?php /* +++vexa-on+++ */ echo \"Hallo\"; ?>",
       "<?php /* +++vexa-on+++ */ echo \"H&eacute;llo &amp; &lt;b&gt; &quot;q&quot; \\\";?>"},
  };
  for (const WrittenPage& row : rows) {
    EXPECT_EQ(ReadBytes(Translate(row.kind, row.page, translate).translated), row.written) << row.what;
  }
}

// ---------------------------------------------------------------------------------------------
// Sample pages
// ---------------------------------------------------------------------------------------------

class TranslatedSample : public TranslatedPageTest, public testing::WithParamInterface<fs::path> {};

TEST_P(TranslatedSample, SamplePagesKeepEveryTagTranslated) {
  const fs::path& file = GetParam();
  try {
    ExpectTranslatedIntact(KindOf(file), ReadBytes(file));
  } catch (parser_html_ns::html_error_type e) {
    EXPECT_EQ(e, parser_html_ns::HTML_ERROR_OVERFLOW);
    EXPECT_TRUE(IsMalformedSample(file)) << "a page that is not broken must be read";
  }
}

INSTANTIATE_TEST_SUITE_P(SamplePages, TranslatedSample, testing::ValuesIn(SampleFiles()), CaseName);

}  // namespace
}  // namespace multilevel_sym_ns
