// block_handlers_test.cpp — the block handlers, seen through the events of whole small pages.
//
// Each row parses one small page the way the front end of its database kind does (reader,
// tokenizer of the kind, handlers in their fixed order) into a recording sink and compares the
// event lines. A string source ends every page with one line end, which text shows as a blank.
#include "block_handlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "base/charclass.h"
#include "byte_stream.h"
#include "support/parse_page.h"
#include "support/recording_sink.h"

namespace parser_html_ns {
namespace {

struct PageRow {
  int32_t kind;
  const char* page;
  const char* expected;  // RecordingSink::Joined()
};

std::string Events(int32_t kind, const char* page) {
  RecordingSink sink;
  ParsePage(kind, OpenStringInput(page), &sink);
  EXPECT_LE(sink.endOfInputCount, 1) << page;
  return sink.Joined();
}

void CheckRows(const PageRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(Events(rows[i].kind, rows[i].page), rows[i].expected)
        << "row " << i << ", kind " << rows[i].kind << ": " << rows[i].page;
  }
}

template <size_t N>
void CheckRows(const PageRow (&rows)[N]) {
  CheckRows(rows, N);
}

// --- which names each handler takes ---------------------------------------------------------------

struct MatchRow {
  Owned<T_TagHandler> (*factory)();
  const char* name;
  bool accepted;
};

TEST(BlockHandlerMatch, AcceptsExactlyItsNames) {
  const MatchRow rows[] = {
      {NewElementHandler, "p", true},
      {NewElementHandler, "P", true},
      {NewElementHandler, "jsp:useBean", true},
      {NewElementHandler, "\xC4rger", true},  // 0xC0 to 0xFF are letters ...
      {NewElementHandler, "\xFF", true},
      {NewElementHandler, "\xD7", false},  // ... but for the multiplication and division signs
      {NewElementHandler, "\xF7", false},
      {NewElementHandler, "1a", false},
      {NewElementHandler, "-", false},
      {NewElementHandler, "!", false},
      {NewElementHandler, "%", false},
      {NewElementHandler, ">", false},
      {NewElementHandler, "", false},
      {NewPercentBlockHandler, "%", true},
      {NewPercentBlockHandler, "%page", true},
      {NewPercentBlockHandler, "%%", false},
      {NewPercentBlockHandler, "?", false},
      {NewPercentBlockHandler, "", false},
      {NewQuestionBlockHandler, "?", true},
      {NewQuestionBlockHandler, "?php", true},
      {NewQuestionBlockHandler, "??", false},
      {NewQuestionBlockHandler, "%", false},
      {NewBracketBlockHandler, "[lasso]", true},
      {NewBracketBlockHandler, "[", false},
      {NewBracketBlockHandler, "[LASSO]", false},
      {NewScriptElementHandler, "script", true},
      {NewScriptElementHandler, "Script", false},  // the tokenizer lower-cases; no folding here
      {NewScriptElementHandler, "scripts", false},
      {NewScriptElementHandler, "scrip", false},
      {NewServerElementHandler, "server", true},
      {NewServerElementHandler, "script", false},
      {NewStyleElementHandler, "style", true},
      {NewStyleElementHandler, "styles", false},
      {NewCommentHandler, "-", true},
      {NewCommentHandler, "--", false},
      {NewCommentHandler, "!", false},
      {NewBangBlockHandler, "!", true},
      {NewBangBlockHandler, "-", false},
  };
  for (const MatchRow& row : rows) {
    Owned<T_TagHandler> handler = row.factory();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->Match(row.name), row.accepted) << RecordingSink::Quote(row.name);
    // The tokenizer offers a name only where its first character may be taken.
    if (row.accepted) {
      EXPECT_TRUE(handler->MayTake(row.name[0])) << RecordingSink::Quote(row.name);
    }
  }
}

// No handler is offered names it can never take, and none misses a name it takes.
TEST(BlockHandlerMatch, MayTakeOnlyTheFirstCharactersOfItsNames) {
  struct Row {
    Owned<T_TagHandler> (*factory)();
    const char* firsts;
  };
  const Row rows[] = {
      {NewPercentBlockHandler, "%"},      {NewQuestionBlockHandler, "?"}, {NewBracketBlockHandler, "["},
      {NewScriptElementHandler, "s"},     {NewServerElementHandler, "s"}, {NewStyleElementHandler, "s"},
      {NewJspCodeElementHandler, "j"},    {NewRawTextElementHandler, "xlp"}, {NewCommentHandler, "-"},
      {NewBangBlockHandler, "!"},
  };
  for (const Row& row : rows) {
    Owned<T_TagHandler> handler = row.factory();
    ASSERT_TRUE(handler);
    for (int32_t c = 0; c < 256; ++c) {
      const char first = static_cast<char>(c);
      const bool listed = first != '\0' && std::strchr(row.firsts, first) != nullptr;
      EXPECT_EQ(handler->MayTake(first), listed) << row.firsts << " " << c;
    }
  }
  Owned<T_TagHandler> element = NewElementHandler();
  ASSERT_TRUE(element);
  for (int32_t c = 0; c < 256; ++c) {
    EXPECT_EQ(element->MayTake(static_cast<char>(c)), Chr_IsAlpha(static_cast<unsigned char>(c))) << c;
  }
}

// --- tags ----------------------------------------------------------------------------------------

TEST(T_ElementHandler, ReportsStartAndEndTags) {
  const PageRow rows[] = {
      {PAGE_HTML, "<p class=x>a</P>", "StartTag p [class=x] | PutChar \"a\" | EndTag p | PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<br/><br />", "StartTag br [/] | StartTag br [/] | PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<option selected>x",
       "StartTag option [selected] | PutChar \"x \" | EndOfInput"},
      // Bare values run to the blank; a reference followed by '=' in a value is not one.
      {PAGE_HTML, "<a href=list.php?a=1&copy=2 target=_blank>L</a>",
       "StartTag a [href=list.php?a=1&copy=2 target=_blank] | PutChar \"L\" | EndTag a | PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<img src=\"a b.png\" alt='x'>",
       "StartTag img [src=a b.png alt=x] | PutChar \" \" | EndOfInput"},
      // Names keep their case after a ':'; attribute names keep theirs.
      {PAGE_JSP, "<jsp:useBean id=\"cart\" class=\"shop.Cart\"/>",
       "StartTag jsp:useBean [id=cart class=shop.Cart /] | PutChar \" \" | EndOfInput"},
      {PAGE_JSP, "<c:forEach varStatus=s styleClass=\"row\">x</c:forEach>",
       "StartTag c:forEach [varStatus=s styleClass=row] | PutChar \"x\" | EndTag c:forEach | PutChar \" \" | "
       "EndOfInput"},
      // A server block in an attribute value marks the value.
      {PAGE_PHP, "<a href=\"<?php echo $u; ?>\">x</a>",
       "StartTag a [href=<?php echo $u; ?>*] | PutChar \"x\" | EndTag a | PutChar \" \" | EndOfInput"},
      // A WAP page uses the same element handler.
      {PAGE_WAP, "<card id=\"c1\"><p>Hi</p></card>",
       "StartTag card [id=c1] | StartTag p [] | PutChar \"Hi\" | EndTag p | EndTag card | PutChar \" \" | EndOfInput"},
  };
  CheckRows(rows);
}

TEST(T_ElementHandler, PreAndTextareaKeepLineFeeds) {
  const PageRow rows[] = {
      {PAGE_HTML, "<pre>a\n  b</pre>\nc",
       "StartTag pre [] | PutChar \"a\\n  b\" | EndTag pre | PutChar \" c \" | EndOfInput"},
      {PAGE_HTML, "<textarea name=t>1\n2</textarea>",
       "StartTag textarea [name=t] | PutChar \"1\\n2\" | EndTag textarea | PutChar \" \" | EndOfInput"},
      // Outside them a line end is a blank.
      {PAGE_HTML, "<p>a\nb</p>", "StartTag p [] | PutChar \"a b\" | EndTag p | PutChar \" \" | EndOfInput"},
  };
  CheckRows(rows);
}

// --- raw-text elements and the code elements of JSP pages ---------------------------------------

TEST(T_RawTextElementHandler, TakesTheContentAsItStands) {
  const PageRow rows[] = {
      {PAGE_HTML, "<xmp>a <b>&amp;\n\tc  </xmp>d",
       "BeginRawElement xmp [] | BeginRawBody | PutText \"a <b>&amp;\\n\\tc  \" | EndRawBody | EndRawElement xmp | "
       "PutChar \"d \" | EndOfInput"},
      {PAGE_HTML, "<LISTING> x </Listing >", "BeginRawElement listing [] | BeginRawBody | PutText \" x \" | "
       "EndRawBody | EndRawElement listing | PutChar \" \" | EndOfInput"},
      // The content ends at the element's own end tag only.
      {PAGE_PHP, "<xmp></p></xmpx></xmp>", "BeginRawElement xmp [] | BeginRawBody | PutText \"</p></xmpx>\" | "
       "EndRawBody | EndRawElement xmp | PutChar \" \" | EndOfInput"},
      // `plaintext` has no end tag: everything after it is its content.
      {PAGE_HTML, "<plaintext>a</plaintext><p>\n", "BeginRawElement plaintext [] | BeginRawBody | "
       "PutText \"a</plaintext><p>\\n\" | EndRawBody | EndScriptText | EndOfInput"},
  };
  CheckRows(rows);
}

TEST(T_JspCodeElementHandler, TakesTheCodeUpToItsOwnEndTag) {
  const PageRow rows[] = {
      {PAGE_JSP, "<jsp:scriptlet>\n  int i = 0; // a comment </jsp:scriptlet>\n  i++;\n</jsp:scriptlet>x",
       "BeginRawElement jsp:scriptlet [] | BeginRawBody | "
       "PutText \"\\n  int i = 0; // a comment </jsp:scriptlet>\\n  i++;\\n\" | "
       "EndRawBody | EndRawElement jsp:scriptlet | PutChar \"x \" | EndOfInput"},
      {PAGE_JSP, "<jsp:expression>a < \"</b>\"</jsp:expression>",
       "BeginRawElement jsp:expression [] | BeginRawBody | PutText \"a < \\\"</b>\\\"\" | EndRawBody | "
       "EndRawElement jsp:expression | PutChar \" \" | EndOfInput"},
      {PAGE_ASP, "<jsp:declaration>int\tj;</jsp:declaration>",
       "BeginRawElement jsp:declaration [] | BeginRawBody | PutText \"int\\tj;\" | EndRawBody | "
       "EndRawElement jsp:declaration | PutChar \" \" | EndOfInput"},
      // Other pages read such an element as any other.
      {PAGE_HTML, "<jsp:scriptlet>a // b</jsp:scriptlet>",
       "StartTag jsp:scriptlet [] | PutChar \"a // b\" | EndTag jsp:scriptlet | PutChar \" \" | EndOfInput"},
  };
  CheckRows(rows);
}

// --- comments and "<!" blocks ----------------------------------------------------------------------

TEST(T_CommentHandler, ReportsTheBodyBetweenTheMarkers) {
  const PageRow rows[] = {
      {PAGE_HTML, "<!-- note -->x", "BeginComment | PutText \" note \" | EndComment | PutChar \"x \" | EndOfInput"},
      {PAGE_HTML, "<!-- a -- b -->", "BeginComment | PutText \" a -- b \" | EndComment | PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<!--a\nb-->", "BeginComment | PutText \"a\\nb\" | EndComment | PutChar \" \" | EndOfInput"},
      // Empty comments end where they stand and do not swallow the rest of the page.
      {PAGE_HTML, "<!---->x<p>", "BeginComment | PutText (none) | EndComment | PutChar \"x\" | StartTag p [] | "
                                 "PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<!--->x<p>", "BeginComment | PutText (none) | EndComment | PutChar \"x\" | StartTag p [] | "
                                "PutChar \" \" | EndOfInput"},
      // References are not decoded in a comment.
      {PAGE_HTML, "<!--&amp;-->", "BeginComment | PutText \"&amp;\" | EndComment | PutChar \" \" | EndOfInput"},
      // A comment left open takes the rest of the page, its final line end included.
      {PAGE_HTML, "a<!-- open", "PutChar \"a\" | BeginComment | PutText \" open\\n\" | EndComment | EndOfInput"},
      {PAGE_WAP, "<!--w-->", "BeginComment | PutText \"w\" | EndComment | PutChar \" \" | EndOfInput"},
  };
  CheckRows(rows);
}

TEST(T_BangBlockHandler, ReportsTheBodyUpToTheNextGreaterThan) {
  const PageRow rows[] = {
      {PAGE_HTML, "<!DOCTYPE html>", "BeginBangBlock | PutText \"DOCTYPE html\" | EndBangBlock | PutChar \" \" | "
                                     "EndOfInput"},
      {PAGE_HTML, "<!doctype html>x", "BeginBangBlock | PutText \"doctype html\" | EndBangBlock | PutChar \"x \" | "
                                      "EndOfInput"},
      {PAGE_HTML, "<!!x>", "BeginBangBlock | PutText \"!x\" | EndBangBlock | PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<!!!x>", "BeginBangBlock | PutText \"!x\" | EndBangBlock | PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<![CDATA[x]]>", "BeginBangBlock | PutText \"[CDATA[x]]\" | EndBangBlock | PutChar \" \" | "
                                   "EndOfInput"},
      // Quotes do not protect a '>'.
      {PAGE_HTML, "<!x \"a>b\">", "BeginBangBlock | PutText \"x \\\"a\" | EndBangBlock | PutChar \"b\\\"> \" | "
                                  "EndOfInput"},
      {PAGE_HTML, "<!>x", "BeginBangBlock | PutText (none) | EndBangBlock | PutChar \"x \" | EndOfInput"},
  };
  CheckRows(rows);
}

// --- script, style and server elements -------------------------------------------------------------

TEST(T_ScriptElementHandler, TakesTheCodeUpToItsEndTag) {
  const PageRow rows[] = {
      {PAGE_HTML, "<script type=text/javascript>var s = \"</b>\";</script>x",
       "BeginRawElement script [type=text/javascript] | BeginRawBody | PutText \"var s = \\\"</b>\\\";\" | "
       "EndRawBody | EndRawElement script | PutChar \"x \" | EndOfInput"},
      // Line feeds stay in the code, blanks around it go; markup and references are not read.
      {PAGE_HTML, "<SCRIPT>  \nif (a < b && c) { d('&amp;'); }\n  </SCRIPT>",
       "BeginRawElement script [] | BeginRawBody | PutText \"\\nif (a < b && c) { d('&amp;'); }\\n\" | EndRawBody | "
       "EndRawElement script | PutChar \" \" | EndOfInput"},
      // As in a browser, a comment or a string of the script hides no end tag: the first ends the
      // code, and the later ones end nothing.
      {PAGE_HTML, "<script>// </script>\nf('</script>');</script>",
       "BeginRawElement script [] | BeginRawBody | PutText \"//\" | EndRawBody | EndRawElement script | "
       "PutChar \" f('\" | EndRawBody | EndRawElement script | PutChar \"');\" | EndRawBody | EndRawElement script | "
       "PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<script></script>",
       "BeginRawElement script [] | BeginRawBody | PutText \"\" | EndRawBody | EndRawElement script | PutChar \" \" | "
       "EndOfInput"},
      // An end tag without a start tag raises only EndRawBody and the end event.
      {PAGE_HTML, "</script>x", "EndRawBody | EndRawElement script | PutChar \"x \" | EndOfInput"},
      // "</scripts>" is no end tag of the script.
      {PAGE_HTML, "<script>a</scripts>b</script>",
       "BeginRawElement script [] | BeginRawBody | PutText \"a</scripts>b\" | EndRawBody | EndRawElement script | "
       "PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<script>a</SCRIPT\n>", "BeginRawElement script [] | BeginRawBody | PutText \"a\" | EndRawBody | "
                                           "EndRawElement script | PutChar \" \" | EndOfInput"},
      // A script left open at the end of the page keeps its code and stays open: the code is the
      // page's last script text, so that no end tag is written back that the page never had.
      {PAGE_HTML, "<script>a(1);",
       "BeginRawElement script [] | BeginRawBody | PutText \"a(1);\" | EndRawBody | EndScriptText | EndOfInput"},
      // ... also when it opens a comment that never ends, in which an end tag would not count. The
      // line end the source adds after the page is not part of the code; the page's own stays.
      {PAGE_HTML, "<script>a(1);\n", "BeginRawElement script [] | BeginRawBody | PutText \"a(1);\\n\" | EndRawBody | "
       "EndScriptText | EndOfInput"},
      {PAGE_HTML, "<script>x();\n<!-- y",
       "BeginRawElement script [] | BeginRawBody | PutText \"x();\\n<!-- y\" | EndRawBody | EndScriptText | "
       "EndOfInput"},
      {PAGE_WAP, "<script>w()</script>",
       "BeginRawElement script [] | BeginRawBody | PutText \"w()\" | EndRawBody | EndRawElement script | "
       "PutChar \" \" | EndOfInput"},
  };
  CheckRows(rows);
}

TEST(T_StyleElementHandler, TakesTheContentUpToItsOwnEndTag) {
  const PageRow rows[] = {
      {PAGE_HTML, "<style type=\"text/css\"> p { color: red } </style>",
       "BeginStyle [type=text/css] | BeginRawBody | PutText \"p { color: red }\" | EndRawBody | EndStyle | "
       "PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<style><!-- a</style> --></style>",
       "BeginStyle [] | BeginRawBody | PutText \"<!-- a</style> -->\" | EndRawBody | EndStyle | PutChar \" \" | "
       "EndOfInput"},
      // Other end tags are part of the sheet, as browsers read it ("</p>" in a comment of the
      // sheet does not end it).
      {PAGE_HTML, "<style>a</b>c /* </p> */</style>",
       "BeginStyle [] | BeginRawBody | PutText \"a</b>c /* </p> */\" | EndRawBody | EndStyle | PutChar \" \" | "
       "EndOfInput"},
      {PAGE_HTML, "<style>a</STYLE >", "BeginStyle [] | BeginRawBody | PutText \"a\" | EndRawBody | EndStyle | "
       "PutChar \" \" | EndOfInput"},
      // "</ style" is no end tag: the sheet runs on, here to the end of the page.
      {PAGE_HTML, "<style>a</ style>",
       "BeginStyle [] | BeginRawBody | PutText \"a</ style>\" | EndRawBody | EndScriptText | EndOfInput"},
      {PAGE_HTML, "<style>a {}",
       "BeginStyle [] | BeginRawBody | PutText \"a {}\" | EndRawBody | EndScriptText | EndOfInput"},
  };
  CheckRows(rows);
}

TEST(T_ServerElementHandler, EndsAtItsOwnEndTagInLassoPages) {
  const PageRow rows[] = {
      {PAGE_LASSO, "<server>x = '</server>'; </script></server><script>y</script>",
       "BeginRawElement server [] | BeginRawBody | PutText \"x = '</server>'; </script>\" | EndRawBody | "
       "EndRawElement server | "
       "BeginRawElement script [] | BeginRawBody | PutText \"y\" | EndRawBody | EndRawElement script | PutChar \" \" | "
       "EndOfInput"},
      // A longer name behind "</server" is another tag: the element ends before it.
      {PAGE_LASSO, "<server>s</server-x>",
       "BeginRawElement server [] | BeginRawBody | PutText \"s\" | EndRawBody | EndRawElement server | "
       "EndTag server-x | PutChar \" \" | EndOfInput"},
      {PAGE_LASSO, "<server>s = 1;",
       "BeginRawElement server [] | BeginRawBody | PutText \"s = 1;\" | EndRawBody | EndScriptText | EndOfInput"},
      // An end tag cut off by the end of the page still ends the element.
      {PAGE_LASSO, "<server>s</server",
       "BeginRawElement server [] | BeginRawBody | PutText \"s\" | EndRawBody | EndRawElement server | EndOfInput"},
      // Only Lasso pages know the server element.
      {PAGE_HTML, "<server>x</server>",
       "StartTag server [] | PutChar \"x\" | EndTag server | PutChar \" \" | EndOfInput"},
  };
  CheckRows(rows);
}

// --- server blocks and bracket blocks --------------------------------------------------------------

TEST(T_QuestionBlockHandler, TakesTheCodeUpToItsEnd) {
  const PageRow rows[] = {
      {PAGE_PHP, "<?php echo \"?>\"; ?>after",
       "BeginQuestionBlock \"php\" | BeginRawBody | PutText \" echo \\\"?>\\\";\" | EndRawBody | EndQuestionBlock | "
       "PutChar \"after \" | EndOfInput"},
      // A line comment ends at its line end or at "?>", whichever comes first; a string and a
      // block comment hide "?>".
      {PAGE_PHP, "<?PHP\n// a comment\n$a = '?>'; /* ?> */ ?>.",
       "BeginQuestionBlock \"PHP\" | BeginRawBody | PutText \"\\n// a comment\\n$a = '?>'; /* ?> */\" | "
       "EndRawBody | EndQuestionBlock | PutChar \". \" | EndOfInput"},
      {PAGE_PHP, "<?PHP\n// ?> in a comment\n",
       "BeginQuestionBlock \"PHP\" | BeginRawBody | PutText \"\\n//\" | EndRawBody | EndQuestionBlock | "
       "PutChar \" in a comment  \" | EndOfInput"},
      {PAGE_PHP, "<?php echo \"\"; ?>x",
       "BeginQuestionBlock \"php\" | BeginRawBody | PutText \" echo \\\"\\\";\" | EndRawBody | EndQuestionBlock | "
       "PutChar \"x \" | EndOfInput"},
      {PAGE_HTML, "<? x ?>",
       "BeginQuestionBlock \"\" | BeginRawBody | PutText \" x\" | EndRawBody | EndQuestionBlock | PutChar \" \" | "
       "EndOfInput"},
      {PAGE_WAP, "<?xml version=\"1.0\"?><wml/>",
       "BeginQuestionBlock \"xml\" | BeginRawBody | PutText \" version=\\\"1.0\\\"\" | EndRawBody | EndQuestionBlock | "
       "StartTag wml [/] | PutChar \" \" | EndOfInput"},
      // A block never closed takes the rest of the page, without the line end the input adds.
      {PAGE_PHP, "<?php echo 1; <p>x</p>",
       "BeginQuestionBlock \"php\" | BeginRawBody | PutText \" echo 1; <p>x</p>\" | EndRawBody | EndQuestionBlock | "
       "EndOfInput"},
  };
  CheckRows(rows);
}

TEST(T_PercentBlockHandler, TakesTheCodeUpToItsEnd) {
  const PageRow rows[] = {
      {PAGE_ASP, "<%= x %>", "BeginPercentBlock \"\" | BeginRawBody | PutText \"= x\" | EndRawBody | EndPercentBlock | "
                             "PutChar \" \" | EndOfInput"},
      {PAGE_JSP, "<%@ page import=\"a.%>\" %>b",
       "BeginPercentBlock \"\" | BeginRawBody | PutText \"@ page import=\\\"a.%>\\\"\" | EndRawBody | "
       "EndPercentBlock | PutChar \"b \" | EndOfInput"},
      // After "<%" everything is code, its first word and its case included.
      {PAGE_ASP, "<%If x Then%>y",
       "BeginPercentBlock \"\" | BeginRawBody | PutText \"If x Then\" | EndRawBody | EndPercentBlock | "
       "PutChar \"y \" | EndOfInput"},
      {PAGE_JSP, "<%Integer.parseInt(\"1\");%>",
       "BeginPercentBlock \"\" | BeginRawBody | PutText \"Integer.parseInt(\\\"1\\\");\" | EndRawBody | "
       "EndPercentBlock | PutChar \" \" | EndOfInput"},
      // Blanks between the opening and the code leave one blank; a tab or a line end there is code.
      {PAGE_JSP, "<%   x %>", "BeginPercentBlock \"\" | BeginRawBody | PutText \" x\" | EndRawBody | EndPercentBlock | "
                              "PutChar \" \" | EndOfInput"},
      {PAGE_JSP, "<%\tsep = \"a\tb\";\n%>",
       "BeginPercentBlock \"\" | BeginRawBody | PutText \"\\tsep = \\\"a\\tb\\\";\\n\" | EndRawBody | "
       "EndPercentBlock | PutChar \" \" | EndOfInput"},
      {PAGE_JSP, "<% %><%%>",
       "BeginPercentBlock \"\" | BeginRawBody | PutText \" \" | EndRawBody | EndPercentBlock | "
       "BeginPercentBlock \"\" | BeginRawBody | EndRawBody | EndPercentBlock | PutChar \" \" | EndOfInput"},
      {PAGE_HTML, "<%= x %>", "BeginPercentBlock \"\" | BeginRawBody | PutText \"= x\" | EndRawBody | "
       "EndPercentBlock | PutChar \" \" | EndOfInput"},
      // WAP pages have no percent-block handler: the block is skipped up to its '>'.
      {PAGE_WAP, "<%= x %>y", "PutChar \"y \" | EndOfInput"},
      {PAGE_JSP, "a<% open",
       "PutChar \"a\" | BeginPercentBlock \"\" | BeginRawBody | PutText \" open\" | EndRawBody | EndPercentBlock | "
       "EndOfInput"},
  };
  CheckRows(rows);
}

// The code of a "<?" or "<%" block as its server reads it, and what the block says of the bytes
// behind it: a line end that its server takes with it, and a cut by the page's end.
class CodeEndSink final : public RecordingSink {
 public:
  void LineEndAfterCode() override { marks += "line end;"; }
  void CodeCutByEnd() override { marks += "cut;"; }
  std::string marks;
};

TEST(ServerCode, EndsWhereItsServerEndsIt) {
  const struct {
    int32_t kind;
    const char* page;
    const char* code;   // the PutText of the first block
    const char* after;  // the text after the block
    const char* marks;
  } rows[] = {
      // PHP ends a line comment at "?>"; a block comment and a closed string hide it.
      {PAGE_PHP, "<p>a</p>\n<?php // note ?>\n<p>b</p>\n", " // note", "b", "line end;"},
      {PAGE_PHP, "<?php # note ?> x", " # note", " x ", ""},
      {PAGE_PHP, "<?php } // endif ?>\n<p>two</p>", " } // endif", "two", "line end;"},
      {PAGE_PHP, "<?php /* ?> */ ?> x", " /* ?> */", " x ", ""},
      {PAGE_PHP, "<?php echo '?>'; ?> x", " echo '?>';", " x ", ""},
      {PAGE_PHP, "<?php echo \"a\\\"?>\"; ?> x", " echo \"a\\\"?>\";", " x ", ""},
      // A string that does not close on the delimiter's line ends at the delimiter.
      {PAGE_PHP, "<?php echo 'a; ?>\n<p>b</p>", " echo 'a;", "b", "line end;"},
      {PAGE_PHP, "<?php echo 'a ?> b'; ?> x", " echo 'a ?> b';", " x ", ""},
      // A comment's line end gives the code back its strings.
      {PAGE_PHP, "<?php // it's\n$a = '?>'; ?> x", " // it's\n$a = '?>';", " x ", ""},
      // ASP ends a block at the first "%>" outside a string, also in a comment.
      {PAGE_ASP, "<% x = 1 ' done %>\n<p>x</p>\n", " x = 1 ' done", "x", "line end;"},
      {PAGE_ASP, "<% s = \"%>\" %> x", " s = \"%>\"", " x ", ""},
      {PAGE_ASP, "<% ' it's %> x", " ' it's", " x ", ""},
      {PAGE_JSP, "<% /* a %> b */ %> x", " /* a", " b */ %> x ", ""},
      // A JSP comment ends only at "--%>".
      {PAGE_JSP, "<%-- <% old code %> --%>\n<p>x</p>", "-- <% old code %> --", "x", "line end;"},
      {PAGE_JSP, "<%-- a - b -- %> --%> x", "-- a - b -- %> --", " x ", ""},
      {PAGE_JSP, "<%-x %> y", "-x", " y ", ""},
      // The line end behind the page's last byte is the input's, not the page's.
      {PAGE_PHP, "<?php x ?>", " x", " ", ""},
      {PAGE_PHP, "<?php x ?>\n", " x", "", "line end;"},
      // Cut off by the page's end: the code as the page has it, and no closing delimiter.
      {PAGE_PHP, "a\n<?php echo 1;\n", " echo 1;\n", "", "cut;"},
      {PAGE_PHP, "a\n<?php echo \"ab", " echo \"ab", "", "cut;"},
      {PAGE_PHP, "a\n<?php x ?", " x ?", "", "cut;"},
      {PAGE_ASP, "a\n<% x = 1", " x = 1", "", "cut;"},
      {PAGE_JSP, "a\n<%-- x", "-- x", "", "cut;"},
  };
  for (const auto& row : rows) {
    CodeEndSink sink;
    ParsePage(row.kind, OpenStringInput(row.page), &sink);
    const std::string events = sink.Joined();
    const std::string put = "PutText " + RecordingSink::Quote(row.code) + " | EndRawBody";
    EXPECT_NE(events.find(put), std::string::npos) << row.page << "\n" << events;
    if (row.after[0] != '\0') {
      EXPECT_NE(events.find(RecordingSink::Quote(row.after)), std::string::npos) << row.page << "\n" << events;
    }
    EXPECT_EQ(sink.marks, row.marks) << row.page;
  }
}

TEST(T_BracketBlockHandler, TakesLassoCodeUpToTheBracket) {
  const PageRow rows[] = {
      {PAGE_LASSO, "[var:x]", "BeginBracketBlock | BeginRawBody | PutText \"var:x\" | EndRawBody | EndBracketBlock | "
                              "PutChar \" \" | EndOfInput"},
      {PAGE_LASSO, "a[output:'x]y']b",
       "PutChar \"a\" | BeginBracketBlock | BeginRawBody | PutText \"output:'x]y'\" | EndRawBody | EndBracketBlock | "
       "PutChar \"b \" | EndOfInput"},
      // Lasso server blocks of the other kinds still work.
      {PAGE_LASSO, "<?lassoscript x ?>",
       "BeginQuestionBlock \"lassoscript\" | BeginRawBody | PutText \" x\" | EndRawBody | EndQuestionBlock | "
       "PutChar \" \" | EndOfInput"},
      {PAGE_LASSO, "[if: a", "BeginBracketBlock | BeginRawBody | PutText \"if: a\\n\" | EndRawBody | EndBracketBlock | "
                             "EndOfInput"},
      // Other kinds read '[' as text.
      {PAGE_HTML, "[var:x]", "PutChar \"[var:x] \" | EndOfInput"},
  };
  CheckRows(rows);
}

// --- script kinds ----------------------------------------------------------------------------------

TEST(ParsePage, ScriptKindsAreOneText) {
  const PageRow rows[] = {
      {PAGE_JAVASCRIPT, "a = '<p>&amp;';", "PutText \"a = '<p>&amp;';\\n\" | EndScriptText"},
      {PAGE_PERL, "print \"x\";\nexit;", "PutText \"print \\\"x\\\";\\nexit;\\n\" | EndScriptText"},
      {PAGE_WMLSCRIPT, "", "PutText \"\\n\" | EndScriptText"},
      {PAGE_JAVA, "<%= x %>", "PutText \"<%= x %>\\n\" | EndScriptText"},
      // A script file keeps its tabs.
      {PAGE_JAVASCRIPT, "\tif (a)\tb();", "PutText \"\\tif (a)\\tb();\\n\" | EndScriptText"},
  };
  CheckRows(rows);
}

// --- pages read from files ---------------------------------------------------------------------------

struct FileRow {
  const char* file;
  T_PageEncoding encoding;
  const char* expected;
};

TEST(ParsePage, ReadsUtf8AndWindows1252PagesFromFiles) {
  const FileRow rows[] = {
      // The byte-order mark is not text; umlauts and the euro sign become their Windows-1252 bytes,
      // the arrow a protected character, the reference a protected reference.
      {"utf8_page.html", T_PageEncoding::Utf8Bom(),
       "StartTag html [] | StartTag head [] | StartTag title [] | PutChar \"Gr\\xFC\\xDF" "e\" | EndTag title | "
       "EndTag head | PutChar \" \" | StartTag body [] | StartTag p [] | "
       "PutChar \"K\\xE4se kostet 5 \\x80 \\x81U2192\\x8D jetzt \\x81R#8594\\x8D bestellen\" | EndTag p | "
       "EndTag body | EndTag html | PutChar \"  \" | EndOfInput"},
      {"windows1252_page.html", T_PageEncoding().WithDeclared(true),
       "StartTag html [] | StartTag head [] | "
       "StartTag meta [http-equiv=Content-Type content=text/html; charset=windows-1252] | StartTag title [] | "
       "PutChar \"Gr\\xFC\\xDF" "e\" | EndTag title | EndTag head | PutChar \" \" | StartTag body [] | StartTag p [] | "
       "PutChar \"K\\xE4se kostet 5 \\x80 \\x81R#8594\\x8D jetzt bestellen\" | EndTag p | EndTag body | "
       "EndTag html | PutChar \"  \" | EndOfInput"},
  };
  for (const FileRow& row : rows) {
    const std::string path = std::string(MARKUPSTORE_TEST_DATA) + "/" + row.file;
    T_PageEncoding encoding = T_PageEncoding::Utf8();
    Owned<T_ByteSource> source = OpenFileInput(path.c_str(), &encoding);
    ASSERT_TRUE(source) << row.file;
    EXPECT_EQ(encoding, row.encoding) << row.file;
    RecordingSink sink;
    ParsePage(PAGE_HTML, std::move(source), &sink);
    EXPECT_EQ(sink.Joined(), row.expected) << row.file;
  }
}

// --- malformed and large input -----------------------------------------------------------------------

TEST(ParsePage, MalformedPagesEndWithOneEndOfInput) {
  const char* pages[] = {
      "<", "<!", "<!-", "<?", "<%", "[", "</", "<script", "<style x=", "<p a='b", "&", "<!--", "<?php '",
      "<%--", "<![", "<a <b <c>", "\x81\x8D\xFF\x01<\x80>", "<!DOCTYPE", "]]>", "?>%>",
  };
  const int32_t kinds[] = {PAGE_HTML, PAGE_PHP, PAGE_WAP, PAGE_JSP, PAGE_LASSO, PAGE_ASP};
  for (int32_t kind : kinds) {
    for (const char* page : pages) {
      RecordingSink sink;
      try {
        ParsePage(kind, OpenStringInput(page), &sink);
        EXPECT_EQ(sink.endOfInputCount, 1) << "kind " << kind << ": " << page;
      } catch (html_error_type error) {
        // An unterminated value at the end of the input is the reader's documented overflow.
        EXPECT_EQ(error, HTML_ERROR_OVERFLOW) << "kind " << kind << ": " << page;
      }
    }
  }
}

TEST(ParsePage, LongBodiesAreTakenWhole) {
  const std::string code(1 << 18, 'x');
  const struct {
    int32_t kind;
    std::string open, close, begin, end;
  } rows[] = {
      {PAGE_HTML, "<!--", "-->", "BeginComment", "EndComment"},
      {PAGE_HTML, "<!", ">", "BeginBangBlock", "EndBangBlock"},
      {PAGE_HTML, "<script>", "</script>", "BeginRawElement script [] | BeginRawBody",
       "EndRawBody | EndRawElement script"},
      {PAGE_PHP, "<?php\t", "?>", "BeginQuestionBlock \"php\" | BeginRawBody", "EndRawBody | EndQuestionBlock"},
      {PAGE_LASSO, "[", "]", "BeginBracketBlock | BeginRawBody", "EndRawBody | EndBracketBlock"},
  };
  for (const auto& row : rows) {
    const std::string page = row.open + code + row.close;
    RecordingSink sink;
    ParsePage(row.kind, OpenStringInput(page.c_str()), &sink);
    // The tab behind "<?php" is the code's own.
    const std::string body = row.open == "<?php\t" ? "\\t" + code : code;
    // Compared as a flag: a failure would otherwise print the whole megabyte twice.
    const std::string expected = row.begin + " | PutText \"" + body + "\" | " + row.end + " | PutChar \" \" | "
       "EndOfInput";
    const std::string actual = sink.Joined();
    EXPECT_TRUE(actual == expected) << row.open << ": " << actual.substr(0, 80) << " ... "
                                    << actual.substr(actual.size() > 80 ? actual.size() - 80 : 0);
  }
}

}  // namespace
}  // namespace parser_html_ns
