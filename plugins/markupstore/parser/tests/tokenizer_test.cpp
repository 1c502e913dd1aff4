// tokenizer_test.cpp — the tokenizer's event streams for small pages.
//
// Pages run through a tokenizer with a small handler set of the tests' own (element, comment,
// "<!" block, "<?"/"<%" blocks, Lasso bracket block), each reporting to a recording sink, so a
// row states the page and the events it must give, as one line. A probe handler registered first
// notes every name offered to Match, which shows the offering order.
#include "tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/charclass.h"
#include "byte_stream.h"
#include "char_reader.h"
#include "support/recording_sink.h"

namespace parser_html_ns {
namespace {

using Log = std::vector<std::string>;

// Shared body of the tests' handlers: Attach keeps what the real handlers keep.
class TestHandler : public T_TagHandler {
 public:
  explicit TestHandler(Log* releases = nullptr, const char* tag = "") : releases_(releases), tag_(tag) {}
  void Release() override {
    if (releases_ != nullptr) releases_->push_back(std::string("release ") + tag_);
    delete this;
  }
  void Attach(T_Tokenizer* tokenizer) override {
    tokenizer_ = tokenizer;
    input_ = tokenizer->GetInput();
    sink_ = tokenizer->GetSink();
  }

 protected:
  T_Tokenizer* tokenizer_ = nullptr;
  T_CharInput* input_ = nullptr;
  T_HtmlSink* sink_ = nullptr;
  Log* releases_;
  const char* tag_;
};

// Notes every offered name and accepts none.
class ProbeHandler final : public TestHandler {
 public:
  explicit ProbeHandler(Log* offers) : offers_(offers) {}
  bool Match(const char* name) override {
    offers_->push_back(name);
    return false;
  }
  void Handle(const char*, bool) override { ADD_FAILURE() << "the probe accepts nothing"; }

 private:
  Log* offers_;
};

class ElementHandler final : public TestHandler {
 public:
  using TestHandler::TestHandler;
  bool Match(const char* name) override { return Chr_IsAlpha(static_cast<unsigned char>(name[0])); }
  void Handle(const char* name, bool open) override {
    if (!open) {
      sink_->EndTag(name);
      return;
    }
    Owned<T_Attributes> list = tokenizer_->ReadAttributes();
    sink_->StartTag(&list, name);
  }
};

// Collects a fed body ("-" comments or "!" blocks).
class CollectorHandler final : public TestHandler {
 public:
  explicit CollectorHandler(bool comment) : comment_(comment) {}
  bool Match(const char* name) override { return std::strcmp(name, comment_ ? "-" : "!") == 0; }
  void Handle(const char*, bool) override {
    body_.clear();
    if (comment_) {
      tokenizer_->SetCommentHandler(true);
      sink_->BeginComment();
    } else {
      tokenizer_->SetBangHandler(true);
      sink_->BeginBangBlock();
    }
  }
  void Feed(char c) override {
    if (c != 0) {
      body_.push_back(c);
      return;
    }
    if (comment_) {
      tokenizer_->SetCommentHandler(false);
    } else {
      tokenizer_->SetBangHandler(false);
    }
    sink_->PutText(body_.c_str());
    if (comment_) {
      sink_->EndComment();
    } else {
      sink_->EndBangBlock();
    }
  }

 private:
  bool comment_;
  std::string body_;
};

// A raw block up to its terminator: '?' blocks up to "?>", '%' blocks up to "%>", "[lasso]" up
// to "]". Refuses the doubled server character, as the real handlers do.
class RawBlockHandler final : public TestHandler {
 public:
  explicit RawBlockHandler(char kind) : kind_(kind) {}
  bool Match(const char* name) override {
    if (kind_ == '[') return std::strcmp(name, "[lasso]") == 0;
    return name[0] == kind_ && name[1] != kind_;
  }
  void Handle(const char* name, bool) override {
    if (kind_ == '?') sink_->BeginQuestionBlock(nullptr, name + 1);
    if (kind_ == '%') sink_->BeginPercentBlock(nullptr, name + 1);
    if (kind_ == '[') sink_->BeginBracketBlock();
    tokenizer_->SetRawHandler(0, true);
  }
  void Feed(char c) override {
    input_->Unget(c);
    std::string end = kind_ == '[' ? "]" : std::string(1, kind_) + ">";
    std::string body;
    while (!input_->IsEnd()) {
      char d = input_->Get();
      if (d == 0) continue;
      body.push_back(d);
      if (body.size() >= end.size() && body.compare(body.size() - end.size(), end.size(), end) == 0) {
        body.resize(body.size() - end.size());
        break;
      }
    }
    tokenizer_->SetRawHandler(0, false);
    sink_->PutText(body.c_str());
    if (kind_ == '?') sink_->EndQuestionBlock();
    if (kind_ == '%') sink_->EndPercentBlock();
    if (kind_ == '[') sink_->EndBracketBlock();
  }

 private:
  char kind_;
};

// Takes the tag "x" into raw mode and never gives it back: the tokenizer must end it.
class GreedyHandler final : public TestHandler {
 public:
  bool Match(const char* name) override { return std::strcmp(name, "x") == 0; }
  void Handle(const char*, bool) override { tokenizer_->SetRawHandler(7, true); }
  void Feed(char c) override { fed.push_back(c); }
  std::string fed;
};

class RecordingListener final : public T_ParseListener {
 public:
  explicit RecordingListener(Log* log) : log_(log) {}
  void Release() override {
    log_->push_back("release listener");
    delete this;
  }
  void Begin(T_Tokenizer*) override { log_->push_back("Begin"); }
  void Error(int32_t code) override { log_->push_back("Error " + std::to_string(code)); }
  void Unexpected(int32_t code, char c) override {
    log_->push_back("Unexpected " + std::to_string(code) + " " + RecordingSink::Quote(std::string(1, c).c_str()));
  }
  void Unhandled(int32_t code, const char* name) override {
    log_->push_back("Unhandled " + std::to_string(code) + " " + name);
  }

 private:
  Log* log_;
};

// The string source reads the page in place: it must outlive the tokenizer.
Owned<T_Tokenizer> MakeTokenizer(const char* page, int32_t mode) {
  Owned<T_CharInput> reader = T_CharReader::Create(OpenStringInput(page));
  switch (mode) {
    case SERVER_LASSO:
      return NewLassoTokenizer(std::move(reader));
    case SERVER_PHP:
      return NewPhpTokenizer(std::move(reader));
    case SERVER_ASP:
      return NewAspTokenizer(std::move(reader));
    default:
      return NewPlainTokenizer(std::move(reader));
  }
}

// The handler set of the tests, in the order the front ends use.
void AddHandlers(T_Tokenizer* tokenizer, int32_t mode) {
  tokenizer->AddHandler(Owned<T_TagHandler>(new CollectorHandler(true)));
  tokenizer->AddHandler(Owned<T_TagHandler>(new CollectorHandler(false)));
  if (mode == SERVER_LASSO) tokenizer->AddHandler(Owned<T_TagHandler>(new RawBlockHandler('[')));
  tokenizer->AddHandler(Owned<T_TagHandler>(new RawBlockHandler('?')));
  tokenizer->AddHandler(Owned<T_TagHandler>(new RawBlockHandler('%')));
  tokenizer->AddHandler(Owned<T_TagHandler>(new ElementHandler()));
}

// Steps until the end; a step count far above the page's length means the driver hangs.
void RunToEnd(T_Tokenizer* tokenizer, size_t pageLength) {
  size_t limit = 4 * pageLength + 100;
  size_t steps = 0;
  while (tokenizer->HasMore()) {
    ASSERT_LT(steps++, limit) << "the tokenizer does not come to an end";
    tokenizer->Step();
  }
}

// The page's events joined by " | ", with the full handler set.
std::string Events(const std::string& page, int32_t mode = SERVER_NONE, Log* offers = nullptr,
                   Log* listenerLog = nullptr) {
  RecordingSink sink;
  Owned<T_Tokenizer> tokenizer = MakeTokenizer(page.c_str(), mode);
  EXPECT_TRUE(tokenizer);
  if (!tokenizer) return "";
  tokenizer->SetSink(&sink);
  if (offers != nullptr) tokenizer->AddHandler(Owned<T_TagHandler>(new ProbeHandler(offers)));
  AddHandlers(tokenizer.get(), mode);
  if (listenerLog != nullptr) tokenizer->SetListener(Owned<T_ParseListener>(new RecordingListener(listenerLog)));
  RunToEnd(tokenizer.get(), page.size());
  EXPECT_EQ(sink.endOfInputCount, 1);
  return sink.Joined();
}

struct EventRow {
  int32_t mode;
  const char* page;
  const char* events;
};

void CheckRows(const std::vector<EventRow>& rows) {
  for (const EventRow& row : rows) {
    EXPECT_EQ(Events(row.page, row.mode), row.events) << "page: " << RecordingSink::Quote(row.page);
  }
}

// Every page ends with the source's final line end, which reaches the sink as a blank.
TEST(TokenizerTest, TextAndReferences) {
  CheckRows({
      {SERVER_NONE, "a&lt;b", "PutChar \"a<b \" | EndOfInput"},
      {SERVER_NONE, "a&b", "PutChar \"a&b \" | EndOfInput"},
      {SERVER_NONE, "x < y", "PutChar \"x < y \" | EndOfInput"},
      {SERVER_NONE, "a\nb\r\nc", "PutChar \"a b c \" | EndOfInput"},
      {SERVER_NONE, "&copy;&euro;", "PutChar \"\\xA9\\x80 \" | EndOfInput"},
      {SERVER_NONE, "&#8594;", "PutChar \"\\x81R#8594\\x8D \" | EndOfInput"},
      {SERVER_NONE, "a<", "PutChar \"a< \" | EndOfInput"},
      {SERVER_NONE, "<&amp;", "PutChar \"<& \" | EndOfInput"},
      {SERVER_NONE, "<<p>", "PutChar \"<\" | StartTag p [] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "a\tb", "PutChar \"a b \" | EndOfInput"},
      {SERVER_LASSO, "a\nb", "PutChar \"a b \" | EndOfInput"},
      {SERVER_PHP, "a\nb&gt;", "PutChar \"a b> \" | EndOfInput"},
      {SERVER_ASP, "a\nb", "PutChar \"a b \" | EndOfInput"},
  });
}

TEST(TokenizerTest, Tags) {
  CheckRows({
      {SERVER_NONE, "<P CLASS=a>", "StartTag p [CLASS=a] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "</ p >x", "EndTag p | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "</>x>y", "PutChar \"y \" | EndOfInput"},
      // An end tag whose name is no name never reaches the comment or server-block handlers.
      {SERVER_NONE, "</->x<!--c-->", "PutChar \"x\" | BeginComment | PutText \"c\" | EndComment | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "</?x>y</%>z", "PutChar \"yz \" | EndOfInput"},
      {SERVER_NONE, "<br/>", "StartTag br [/] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<br />", "StartTag br [/] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<img src=\"a.gif\"/>", "StartTag img [src=a.gif /] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<option selected>", "StartTag option [selected] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<p\nclass=x\n>t</p\n>", "StartTag p [class=x] | PutChar \"t\" | EndTag p | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<JSP:useBean id=b></JSP:useBean>",
       "StartTag jsp:useBean [id=b] | EndTag jsp:useBean | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a:>x", "StartTag a: [] | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "<p x y>", "StartTag p [x y] | PutChar \" \" | EndOfInput"},
      // A handler that returns before the '>' leaves the rest of the tag to be skipped.
      {SERVER_NONE, "</p junk>z", "EndTag p | PutChar \"z \" | EndOfInput"},
      // A tag the page never closes takes the rest of the page as its attributes.
      {SERVER_NONE, "<p class", "StartTag p [class] | EndOfInput"},
  });
}

TEST(TokenizerTest, AttributeValues) {
  CheckRows({
      {SERVER_NONE, "<a href=#top>", "StartTag a [href=#top] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<td align=center\nvalign=top>", "StartTag td [align=center valign=top] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<td align=center\tvalign = top >", "StartTag td [align=center valign=top] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<meta content=text/html;charset=iso-8859-1>",
       "StartTag meta [content=text/html;charset=iso-8859-1] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a href=list.php?a=1&copy=2>", "StartTag a [href=list.php?a=1&copy=2] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a href=\"list.php?a=1&copy=2\">",
       "StartTag a [href=list.php?a=1&copy=2] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a title=&copy;x&lt;>", "StartTag a [title=\xA9x<] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a title=a&b>", "StartTag a [title=a&b] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a title=&#0;c>", "StartTag a [title= c] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a title='x y' alt=\"a&quot;b\">", "StartTag a [title=x y alt=a\"b] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a href=>x", "StartTag a [href=] | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "<a styleClass=x varStatus=\"s\">", "StartTag a [styleClass=x varStatus=s] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<html xml:Lang=de>", "StartTag html [xml:Lang=de] | PutChar \" \" | EndOfInput"},
      // Every page keeps "<?" and "<%" blocks in its text and its values; an opening whose close
      // the page does not hold ends with the value, which is kept as written.
      {SERVER_NONE, "<a href=<?x>", "StartTag a [href=<?x*] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a href=<?=$u?>/x.html b=<%=v%>>", "StartTag a [href=<?=$u?>/x.html* b=<%=v%>*] | PutChar \" \" | EndOfInput"},
      {SERVER_PHP, "<a href=\"<?php echo \"x\"; ?>\">",
       "StartTag a [href=<?php echo \"x\"; ?>*] | PutChar \" \" | EndOfInput"},
      {SERVER_PHP, "<a href=<?php echo $u ?>>x", "StartTag a [href=<?php echo $u ?>*] | PutChar \"x \" | EndOfInput"},
      {SERVER_PHP, "<a href=u.php>", "StartTag a [href=u.php] | PutChar \" \" | EndOfInput"},
      {SERVER_ASP, "<a href=<%= u %>/x.asp b=1>", "StartTag a [href=<%= u %>/x.asp* b=1] | PutChar \" \" | EndOfInput"},
      {SERVER_LASSO, "<a href=[var:x] b=\"[y]\">", "StartTag a [href=[var:x]* b=[y]*] | PutChar \" \" | EndOfInput"},
      // A server block never closed ends with the page (the line end the input adds is not the
      // page's).
      {SERVER_PHP, "<a href=<?x", "StartTag a [href=<?x*] | EndOfInput"},
      // Names given twice are kept twice, in their order: browsers take the first.
      {SERVER_NONE, "<p class=\"a\" class=b CLASS c c>", "StartTag p [class=a class=b CLASS c c] | PutChar \" \" | EndOfInput"},
      // An opening written with a reference is text, in every server page and both value forms.
      {SERVER_ASP, "<a title=\"a&lt;%b\">y</a>", "StartTag a [title=a<%b] | PutChar \"y\" | EndTag a | PutChar \" \" | EndOfInput"},
      {SERVER_ASP, "<a title=a&lt;%b>", "StartTag a [title=a<%b] | PutChar \" \" | EndOfInput"},
      {SERVER_PHP, "<a title=\"&lt;?x\">", "StartTag a [title=<?x] | PutChar \" \" | EndOfInput"},
      {SERVER_LASSO, "<a title=\"&#91;x]\">", "StartTag a [title=[x]] | PutChar \" \" | EndOfInput"},
      // An expression of a server page may hold quotes: the value ends after it.
      {SERVER_ASP, "<c:out value=\"${fn:escapeXml(param[\"foo\"])}\" default='x'/>",
       "StartTag c:out [value=${fn:escapeXml(param[\"foo\"])}* default=x /] | PutChar \" \" | EndOfInput"},
      {SERVER_ASP, "<h:input value=\"#{bean.map['k'].v}\"/>",
       "StartTag h:input [value=#{bean.map['k'].v}* /] | PutChar \" \" | EndOfInput"},
      {SERVER_PHP, "<a onclick=\"f(`${a + {b: '}'}.b}`)\">", "StartTag a [onclick=f(`${a + {b: '}'}.b}`)*] | PutChar \" \" | EndOfInput"},
      // In a page without server code the expression is text like any other.
      {SERVER_NONE, "<a title=\"${x}\">", "StartTag a [title=${x}] | PutChar \" \" | EndOfInput"},
      // References without ';': whole names of HTML 4 only, and not before a letter, digit or '='.
      {SERVER_NONE, "<a title=\"&copy2005\" href=\"?a&reg=1&copy;\">",
       "StartTag a [title=&copy2005 href=?a&reg=1\xA9] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<a title=&amp2 alt=&copy x>", "StartTag a [title=&amp2 alt=\xA9 x] | PutChar \" \" | EndOfInput"},
      // Names of custom elements and attributes hold '.' and '_'.
      {SERVER_NONE, "<x-a v-on:click.prevent=\"f\" data-a_b=1>",
       "StartTag x-a [v-on:click.prevent=f data-a_b=1] | PutChar \" \" | EndOfInput"},
  });
}

TEST(TokenizerTest, PreAndTextareaKeepLineEnds) {
  CheckRows({
      {SERVER_NONE, "<pre>a\n b</pre>c\nd", "StartTag pre [] | PutChar \"a\\n b\" | EndTag pre | PutChar \"c d \" | EndOfInput"},
      {SERVER_NONE, "<TEXTAREA>a\r\nb</textarea>c\n",
       "StartTag textarea [] | PutChar \"a\\nb\" | EndTag textarea | PutChar \"c  \" | EndOfInput"},
      {SERVER_NONE, "<pre><b>x\n</b>\n</pre>\n",
       "StartTag pre [] | StartTag b [] | PutChar \"x\\n\" | EndTag b | PutChar \"\\n\" | EndTag pre | PutChar \"  \" | "
       "EndOfInput"},
      {SERVER_NONE, "</pre>a\nb", "EndTag pre | PutChar \"a b \" | EndOfInput"},
      {SERVER_LASSO, "<pre>a\nb</pre>c\n", "StartTag pre [] | PutChar \"a\\nb\" | EndTag pre | PutChar \"c  \" | EndOfInput"},
      // Tabs are content there too (a textarea's form value), and a blank elsewhere.
      {SERVER_NONE, "<textarea>a\tb &#9;</textarea>\tc", "StartTag textarea [] | PutChar \"a\\tb \\t\" | EndTag textarea | PutChar \" c \" | EndOfInput"},
      {SERVER_NONE, "<pre>\tx</pre>", "StartTag pre [] | PutChar \"\\tx\" | EndTag pre | PutChar \" \" | EndOfInput"},
  });
}

TEST(TokenizerTest, Comments) {
  CheckRows({
      {SERVER_NONE, "<!-- a -- b -->x", "BeginComment | PutText \" a -- b \" | EndComment | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "<!-- a\nb --->", "BeginComment | PutText \" a\\nb -\" | EndComment | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<!---->x-->y", "BeginComment | PutText \"\" | EndComment | PutChar \"x-->y \" | EndOfInput"},
      {SERVER_NONE, "<!--->x", "BeginComment | PutText \"\" | EndComment | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "<!-->x", "BeginComment | PutText \"\" | EndComment | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "<!------a-->", "BeginComment | PutText \"a\" | EndComment | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<!-- &amp; <b> -->", "BeginComment | PutText \" &amp; <b> \" | EndComment | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<!-- open", "BeginComment | PutText \" open\\n\" | EndComment | EndOfInput"},
      {SERVER_NONE, "<!--\ta\t-->", "BeginComment | PutText \"\\ta\\t\" | EndComment | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "a<!--1--><!--2-->&lt;",
       "PutChar \"a\" | BeginComment | PutText \"1\" | EndComment | BeginComment | PutText \"2\" | EndComment | "
       "PutChar \"< \" | EndOfInput"},
  });
}

TEST(TokenizerTest, BangBlocks) {
  CheckRows({
      {SERVER_NONE, "<!DOCTYPE html>", "BeginBangBlock | PutText \"DOCTYPE html\" | EndBangBlock | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<!!x>", "BeginBangBlock | PutText \"!x\" | EndBangBlock | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<!!!x>", "BeginBangBlock | PutText \"!x\" | EndBangBlock | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<![CDATA[x]]>", "BeginBangBlock | PutText \"[CDATA[x]]\" | EndBangBlock | PutChar \" \" | EndOfInput"},
      // A CDATA section ends at "]]>", not at its first '>'.
      {SERVER_NONE, "<![CDATA[ if (a > b) x = c[d]; ]]>y",
       "BeginBangBlock | PutText \"[CDATA[ if (a > b) x = c[d]; ]]\" | EndBangBlock | PutChar \"y \" | EndOfInput"},
      {SERVER_NONE, "<![if !IE]>x", "BeginBangBlock | PutText \"[if !IE]\" | EndBangBlock | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "<!\tx\t>", "BeginBangBlock | PutText \"\\tx\\t\" | EndBangBlock | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<!x \"a>b\">", "BeginBangBlock | PutText \"x \\\"a\" | EndBangBlock | PutChar \"b\\\"> \" | EndOfInput"},
      {SERVER_NONE, "<!doctype", "BeginBangBlock | PutText \"doctype\\n\" | EndBangBlock | EndOfInput"},
  });
}

// Server code between a tag's attributes, outside any value, is one entry whose name is a mark
// (a blank and the entry's position) and whose value is the code as written, with one blank in
// front when blanks stood there.
TEST(TokenizerTest, CodeAmongAttributes) {
  CheckRows({
      {SERVER_PHP, "<option value=\"1\" <?php echo $sel; ?>>x",
       "StartTag option [value=1  1= <?php echo $sel; ?>*] | PutChar \"x \" | EndOfInput"},
      {SERVER_PHP, "<input<?php if ($c) echo ' checked'; ?>>",
       "StartTag input [ 0=<?php if ($c) echo ' checked'; ?>*] | PutChar \" \" | EndOfInput"},
      // The closing delimiter inside a string does not end the code; line ends are kept.
      {SERVER_PHP, "<p\n  <?php echo \"?>\";\n?> class=a>",
       "StartTag p [ 0= <?php echo \"?>\";\n?>* class=a] | PutChar \" \" | EndOfInput"},
      // The same code twice is two entries.
      {SERVER_PHP, "<p <?= $a ?> <?= $a ?>>", "StartTag p [ 0= <?= $a ?>*  1= <?= $a ?>*] | PutChar \" \" | EndOfInput"},
      {SERVER_ASP, "<td <%= cls %> align=left>", "StartTag td [ 0= <%= cls %>* align=left] | PutChar \" \" | EndOfInput"},
      {SERVER_ASP, "<br <% x %>/>", "StartTag br [ 0= <% x %>* /] | PutChar \" \" | EndOfInput"},
      // Every mode knows "<?" and "<%" blocks; only Lasso pages know brackets.
      {SERVER_NONE, "<p <?= $a ?>>", "StartTag p [ 0= <?= $a ?>*] | PutChar \" \" | EndOfInput"},
      {SERVER_LASSO, "<option value=\"a\"[if: $x == 'a]'] selected[/if]>",
       "StartTag option [value=a  1=[if: $x == 'a]']* selected  3=[/if]*] | PutChar \" \" | EndOfInput"},
      // A '<' that opens no code is read as before.
      {SERVER_PHP, "<p <b>", "StartTag p [<b] | PutChar \" \" | EndOfInput"},
      // Code cut off by the end of the page keeps what was read and is closed once, so that the
      // tag's '>' written behind it does not join it.
      {SERVER_PHP, "<p <?php echo 1", "StartTag p [ 0= <?php echo 1?>*] | EndOfInput"},
      {SERVER_LASSO, "<p [if: a", "StartTag p [ 0= [if: a]*] | EndOfInput"},
      // The code ends where its server ends it.
      {SERVER_PHP, "<p <?php // c ?> id=x>", "StartTag p [ 0= <?php // c ?>* id=x] | PutChar \" \" | EndOfInput"},
      {SERVER_NONE, "<p <% ' c %> id=x>", "StartTag p [ 0= <% ' c %>* id=x] | PutChar \" \" | EndOfInput"},
  });
}

// The name of a "<?" block keeps its case and is followed by the code as it stands, blanks, tabs
// and line ends included; after "<%" everything is code.
TEST(TokenizerTest, ServerBlocks) {
  CheckRows({
      {SERVER_NONE, "<?php echo 1; ?>x", "BeginQuestionBlock \"php\" | PutText \" echo 1; \" | EndQuestionBlock | PutChar \"x \" | EndOfInput"},
      {SERVER_NONE, "<? x ?>", "BeginQuestionBlock \"\" | PutText \" x \" | EndQuestionBlock | PutChar \" \" | EndOfInput"},
      {SERVER_ASP, "<%= x %>&amp;", "BeginPercentBlock \"\" | PutText \"= x \" | EndPercentBlock | PutChar \"& \" | EndOfInput"},
      {SERVER_PHP, "<?PHP\necho 1?>", "BeginQuestionBlock \"PHP\" | PutText \"\\necho 1\" | EndQuestionBlock | PutChar \" \" | EndOfInput"},
      {SERVER_PHP, "<?php x", "BeginQuestionBlock \"php\" | PutText \" x\\n\" | EndQuestionBlock | EndOfInput"},
      {SERVER_ASP, "<%String s = \"a\tb\";%>",
       "BeginPercentBlock \"\" | PutText \"String s = \\\"a\\tb\\\";\" | EndPercentBlock | PutChar \" \" | EndOfInput"},
      {SERVER_ASP, "<%\tInteger.parseInt(\"1\");%>",
       "BeginPercentBlock \"\" | PutText \"\\tInteger.parseInt(\\\"1\\\");\" | EndPercentBlock | PutChar \" \" | EndOfInput"},
      {SERVER_PHP, "<?xml version=\"1.0\"?>",
       "BeginQuestionBlock \"xml\" | PutText \" version=\\\"1.0\\\"\" | EndQuestionBlock | PutChar \" \" | EndOfInput"},
  });
}

TEST(TokenizerTest, LassoBrackets) {
  CheckRows({
      {SERVER_LASSO, "a \"[b]\" [c] d",
       "PutChar \"a \\\"[b]\\\" \" | BeginBracketBlock | PutText \"c\" | EndBracketBlock | PutChar \" d \" | EndOfInput"},
      {SERVER_LASSO, "\"x\n[y]", "PutChar \"\\\"x \" | BeginBracketBlock | PutText \"y\" | EndBracketBlock | PutChar \" \" | EndOfInput"},
      {SERVER_LASSO, "<a title=\"x\">[y]",
       "StartTag a [title=x] | BeginBracketBlock | PutText \"y\" | EndBracketBlock | PutChar \" \" | EndOfInput"},
      // A quote written as a reference does not open a quoted stretch, and stays a reference (the
      // protected piece of "&quot;"), so that writing the page back cannot make it a quote.
      {SERVER_LASSO, "&quot;[y]",
       "PutChar \"\\x81Rquot\\x8D\" | BeginBracketBlock | PutText \"y\" | EndBracketBlock | PutChar \" \" | EndOfInput"},
      {SERVER_LASSO, "&#34;[y]",
       "PutChar \"\\x81Rquot\\x8D\" | BeginBracketBlock | PutText \"y\" | EndBracketBlock | PutChar \" \" | EndOfInput"},
      {SERVER_LASSO, "&amp;[y]", "PutChar \"&\" | BeginBracketBlock | PutText \"y\" | EndBracketBlock | PutChar \" \" | EndOfInput"},
      // A bracket written as a reference opens no code, and stays a reference.
      {SERVER_LASSO, "&#91;y] &#x5B;", "PutChar \"\\x81R#91\\x8Dy] \\x81R#91\\x8D \" | EndOfInput"},
      // Outside Lasso pages the reference is the character, as everywhere else.
      {SERVER_NONE, "&quot;[y]", "PutChar \"\\\"[y] \" | EndOfInput"},
      // Outside Lasso pages a '[' is text.
      {SERVER_NONE, "[y]", "PutChar \"[y] \" | EndOfInput"},
  });
}

TEST(TokenizerTest, OffersNamesInOrder) {
  struct Row {
    int32_t mode;
    const char* page;
    Log offers;
  };
  const std::vector<Row> rows = {
      {SERVER_NONE, "<P>", {"p"}},
      {SERVER_NONE, "</Td>", {"td"}},
      {SERVER_NONE, "<!-- x -->", {"-"}},
      {SERVER_NONE, "<!x>", {"!"}},
      {SERVER_NONE, "<?php ?>", {"??", "?php"}},
      {SERVER_NONE, "<%@ page %>", {"%%", "%"}},
      {SERVER_NONE, "<%Name x%>", {"%%", "%"}},
      {SERVER_NONE, "<?Php x?>", {"??", "?Php"}},
      {SERVER_NONE, "<jsp:directive.page import=\"x\"/>", {"jsp:directive.page"}},
      {SERVER_NONE, "<my_elem.x>", {"my_elem.x"}},
      {SERVER_LASSO, "[x]", {"[lasso]"}},
      {SERVER_LASSO, "\"[x]\"", {}},
  };
  for (const Row& row : rows) {
    Log offers;
    Events(row.page, row.mode, &offers);
    EXPECT_EQ(offers, row.offers) << "page: " << row.page;
  }
}

// Notes the names offered to it; it may take only names beginning with one of `firsts` (all
// names when firsts is null) and accepts none.
class FirstCharProbe final : public TestHandler {
 public:
  FirstCharProbe(Log* offers, const char* firsts) : offers_(offers), firsts_(firsts) {}
  bool Match(const char* name) override {
    offers_->push_back(name);
    return false;
  }
  bool MayTake(char first) const override {
    return firsts_ == nullptr || (first != '\0' && std::strchr(firsts_, first) != nullptr);
  }
  void Handle(const char*, bool) override { ADD_FAILURE() << "the probe accepts nothing"; }

 private:
  Log* offers_;
  const char* firsts_;
};

TEST(TokenizerTest, OffersNamesOnlyToHandlersThatMayTakeThem) {
  // A handler is not offered names its first characters rule out; the others keep their order, and
  // the element handler behind them still takes every tag.
  {
    Log offers;
    RecordingSink sink;
    Owned<T_Tokenizer> tokenizer = MakeTokenizer("<a><b></a><!-- c --><?x?>", SERVER_NONE);
    tokenizer->SetSink(&sink);
    tokenizer->AddHandler(Owned<T_TagHandler>(new FirstCharProbe(&offers, "b-")));
    tokenizer->AddHandler(Owned<T_TagHandler>(new FirstCharProbe(&offers, nullptr)));
    AddHandlers(tokenizer.get(), SERVER_NONE);
    RunToEnd(tokenizer.get(), 30);
    EXPECT_EQ(offers, (Log{"a", "b", "b", "a", "-", "-", "??", "?x"}));
    EXPECT_NE(sink.Joined().find("StartTag b"), std::string::npos) << sink.Joined();
  }
  // More handlers than the offer index holds: every one is still offered in order.
  {
    Log offers;
    RecordingSink sink;
    Owned<T_Tokenizer> tokenizer = MakeTokenizer("<a>", SERVER_NONE);
    tokenizer->SetSink(&sink);
    for (int32_t i = 0; i < 20; ++i) tokenizer->AddHandler(Owned<T_TagHandler>(new FirstCharProbe(&offers, "a")));
    AddHandlers(tokenizer.get(), SERVER_NONE);
    RunToEnd(tokenizer.get(), 3);
    EXPECT_EQ(offers, Log(20, "a"));
    EXPECT_NE(sink.Joined().find("StartTag a"), std::string::npos) << sink.Joined();
  }
  // A handler added between steps is offered the names that follow.
  {
    Log offers;
    RecordingSink sink;
    Owned<T_Tokenizer> tokenizer = MakeTokenizer("<a>x<b>", SERVER_NONE);
    tokenizer->SetSink(&sink);
    tokenizer->AddHandler(Owned<T_TagHandler>(new FirstCharProbe(&offers, "ab")));
    while (tokenizer->HasMore() && offers.empty()) tokenizer->Step();
    // Handlers are attached at the first step: this one is attached by hand.
    Owned<T_TagHandler> late(new ElementHandler());
    late->Attach(tokenizer.get());
    tokenizer->AddHandler(std::move(late));
    RunToEnd(tokenizer.get(), 7);
    EXPECT_EQ(offers, (Log{"a", "b"}));
    EXPECT_EQ(sink.Joined().find("StartTag a"), std::string::npos) << sink.Joined();
    EXPECT_NE(sink.Joined().find("StartTag b"), std::string::npos) << sink.Joined();
  }
}

TEST(TokenizerTest, RefusedConstructsAreSkipped) {
  // Only an element handler: everything else is refused and skipped up to its '>'.
  struct Row {
    int32_t mode;
    const char* page;
    const char* events;
  };
  const std::vector<Row> rows = {
      {SERVER_NONE, "a<?x y?>b", "PutChar \"ab \" | EndOfInput"},
      {SERVER_NONE, "a<%= x %>b", "PutChar \"ab \" | EndOfInput"},
      {SERVER_NONE, "a<!-- x -->b", "PutChar \"ab \" | EndOfInput"},
      {SERVER_NONE, "a<!x>b", "PutChar \"ab \" | EndOfInput"},
      {SERVER_NONE, "a<!-->b", "PutChar \"ab \" | EndOfInput"},
      // A refused Lasso block keeps its '[' as text.
      {SERVER_LASSO, "a[b]", "PutChar \"a[b] \" | EndOfInput"},
  };
  for (const Row& row : rows) {
    RecordingSink sink;
    Owned<T_Tokenizer> tokenizer = MakeTokenizer(row.page, row.mode);
    tokenizer->SetSink(&sink);
    tokenizer->AddHandler(Owned<T_TagHandler>(new ElementHandler()));
    RunToEnd(tokenizer.get(), std::strlen(row.page));
    EXPECT_EQ(sink.Joined(), row.events) << "page: " << row.page;
  }
}

TEST(TokenizerTest, ListenerReports) {
  struct Row {
    int32_t mode;
    const char* page;
    const char* events;
    Log reports;
  };
  const std::vector<Row> rows = {
      {SERVER_NONE, "x < y", "PutChar \"x < y \" | EndOfInput", {"Begin", "Unexpected 6 \" \""}},
      // Nothing is skipped with a listener: the rest of the construct is text.
      {SERVER_NONE, "<foo>", "PutChar \"> \" | EndOfInput", {"Begin", "Unhandled 7 foo"}},
      {SERVER_NONE, "</p x>", "EndTag p | PutChar \"> \" | EndOfInput", {"Begin", "Unexpected 6 \"x\""}},
      {SERVER_NONE, "<!x>", "PutChar \"> \" | EndOfInput", {"Begin", "Unexpected 6 \"x\""}},
      {SERVER_LASSO, "[b]", "PutChar \"[b] \" | EndOfInput", {"Begin", "Error 7"}},
  };
  for (const Row& row : rows) {
    RecordingSink sink;
    Log reports;
    Owned<T_Tokenizer> tokenizer = MakeTokenizer(row.page, row.mode);
    tokenizer->SetSink(&sink);
    tokenizer->SetListener(Owned<T_ParseListener>(new RecordingListener(&reports)));
    if (std::strcmp(row.page, "</p x>") == 0) tokenizer->AddHandler(Owned<T_TagHandler>(new ElementHandler()));
    RunToEnd(tokenizer.get(), std::strlen(row.page));
    EXPECT_EQ(sink.Joined(), row.events) << "page: " << row.page;
    reports.erase(std::remove(reports.begin(), reports.end(), "release listener"), reports.end());
    EXPECT_EQ(reports, row.reports) << "page: " << row.page;
  }
}

TEST(TokenizerTest, EmptyPageTakesThreeSteps) {
  RecordingSink sink;
  Owned<T_Tokenizer> tokenizer = MakeTokenizer("", SERVER_NONE);
  tokenizer->SetSink(&sink);
  Log offers;
  tokenizer->AddHandler(Owned<T_TagHandler>(new ProbeHandler(&offers)));
  tokenizer->Step();  // attaches the handlers
  EXPECT_TRUE(tokenizer->HasMore());
  EXPECT_TRUE(sink.Lines().empty());
  tokenizer->Step();  // the source's final line end
  EXPECT_EQ(sink.Joined(), "PutChar \" \"");
  EXPECT_TRUE(tokenizer->HasMore());
  tokenizer->Step();
  EXPECT_FALSE(tokenizer->HasMore());
  EXPECT_EQ(sink.endOfInputCount, 1);
  tokenizer->Step();  // a step too many changes nothing
  EXPECT_EQ(sink.endOfInputCount, 1);
}

TEST(TokenizerTest, AttachGivesInputAndSink) {
  struct Spy final : TestHandler {
    bool Match(const char*) override { return false; }
    void Handle(const char*, bool) override {}
    T_Tokenizer* tokenizer() const { return tokenizer_; }
    T_CharInput* input() const { return input_; }
    T_HtmlSink* sink() const { return sink_; }
  };
  RecordingSink sink;
  Owned<T_Tokenizer> tokenizer = MakeTokenizer("x", SERVER_NONE);
  tokenizer->SetSink(&sink);
  auto* spy = new Spy();
  tokenizer->AddHandler(Owned<T_TagHandler>(spy));
  EXPECT_EQ(tokenizer->GetSink(), &sink);
  tokenizer->Step();
  EXPECT_EQ(spy->tokenizer(), tokenizer.get());
  EXPECT_EQ(spy->input(), tokenizer->GetInput());
  EXPECT_EQ(spy->sink(), &sink);
}

TEST(TokenizerTest, RawModeEndsAtTheEndOfInput) {
  RecordingSink sink;
  Owned<T_Tokenizer> tokenizer = MakeTokenizer("<x>ab", SERVER_NONE);
  tokenizer->SetSink(&sink);
  auto* greedy = new GreedyHandler();
  tokenizer->AddHandler(Owned<T_TagHandler>(greedy));
  RunToEnd(tokenizer.get(), 5);
  EXPECT_FALSE(tokenizer->HasMore());
  // Raw mode reads with every flag off: the line end comes as a line feed, then the end's 0.
  EXPECT_EQ(greedy->fed, std::string("ab\n") + '\0');
  EXPECT_EQ(sink.Joined(), "EndOfInput");
}

// Raw content is read with every reader flag off but the one that keeps tabs; afterwards the text
// state reads as before (line ends as blanks), not with the flags of the raw body.
TEST(TokenizerTest, RawModeRestoresTheReaderFlags) {
  struct FlagSpy final : TestHandler {
    bool Match(const char* name) override { return std::strcmp(name, "x") == 0; }
    void Handle(const char*, bool open) override {
      if (open) tokenizer_->SetRawHandler(0, true);
    }
    void Feed(char c) override {
      flagsInBody = input_->GetFlags();
      input_->Unget(c);
      tokenizer_->SetRawHandler(0, false);
    }
    int32_t flagsInBody = -1;
  };
  RecordingSink sink;
  Owned<T_Tokenizer> tokenizer = MakeTokenizer("<x>a\nb", SERVER_NONE);
  tokenizer->SetSink(&sink);
  auto* spy = new FlagSpy();
  tokenizer->AddHandler(Owned<T_TagHandler>(spy));
  RunToEnd(tokenizer.get(), 8);
  EXPECT_EQ(spy->flagsInBody, CHAR_KEEP_TABS);
  EXPECT_EQ(sink.Joined(), "PutChar \"a b \" | EndOfInput");
}

TEST(TokenizerTest, ReleaseOrder) {
  Log log;
  {
    Owned<T_Tokenizer> tokenizer = MakeTokenizer("x", SERVER_NONE);
    tokenizer->AddHandler(Owned<T_TagHandler>(new ElementHandler(&log, "first")));
    tokenizer->AddHandler(Owned<T_TagHandler>(new ElementHandler(&log, "second")));
    tokenizer->SetListener(Owned<T_ParseListener>(new RecordingListener(&log)));
    // A new listener releases the old one; the same one handed in again is kept.
    Owned<T_ParseListener> again(new RecordingListener(&log));
    T_ParseListener* raw = again.get();
    tokenizer->SetListener(std::move(again));
    EXPECT_FALSE(again);
    EXPECT_EQ(log, Log{"release listener"});
    log.clear();
    tokenizer->SetListener(Owned<T_ParseListener>(raw));
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (Log{"release first", "release second", "release listener"}));
}

TEST(TokenizerTest, FactoriesTakeTheReader) {
  using Factory = Owned<T_Tokenizer> (*)(Owned<T_CharInput>&&);
  for (Factory factory : {&NewPlainTokenizer, &NewLassoTokenizer, &NewPhpTokenizer, &NewAspTokenizer}) {
    Owned<T_CharInput> reader = T_CharReader::Create(OpenStringInput("x"));
    T_CharInput* raw = reader.get();
    Owned<T_Tokenizer> tokenizer = factory(std::move(reader));
    ASSERT_TRUE(tokenizer);
    EXPECT_FALSE(reader);
    EXPECT_EQ(tokenizer->GetInput(), raw);
    EXPECT_TRUE(tokenizer->HasMore());
  }
}

TEST(TokenizerTest, NoLengthMakesAPageUnreadable) {
  auto parses = [](const std::string& page) {
    try {
      Events(page);
      return true;
    } catch (html_error_type error) {
      EXPECT_EQ(error, HTML_ERROR_OVERFLOW);
      return false;
    }
  };
  // Names and values of any length are read whole: an inline image of 200 KB is one value.
  const std::string name(1000, 'a');
  EXPECT_EQ(Events("<" + name + ">"), "StartTag " + name + " [] | PutChar \" \" | EndOfInput");
  EXPECT_EQ(Events("<p " + name + "=1>"), "StartTag p [" + name + "=1] | PutChar \" \" | EndOfInput");
  const std::string image = "data:image/png;base64," + std::string(200000, 'Q');
  EXPECT_EQ(Events("<img src=\"" + image + "\">"), "StartTag img [src=" + image + "] | PutChar \" \" | EndOfInput");
  EXPECT_EQ(Events("<img src=" + image + ">"), "StartTag img [src=" + image + "] | PutChar \" \" | EndOfInput");
  EXPECT_EQ(Events("<?" + name + " x?>", SERVER_PHP),
            "BeginQuestionBlock \"" + name + "\" | PutText \" x\" | EndQuestionBlock | PutChar \" \" | EndOfInput");
  // Only a quote that never closes leaves a value without end.
  EXPECT_FALSE(parses("<p a=\"x>text"));
  // References in a bare value do not run over the pushback stack.
  std::string refs;
  for (int i = 0; i < 200; ++i) refs += "&amp;&rarr;&copy=";
  EXPECT_TRUE(parses("<p a=" + refs + ">"));
}

TEST(TokenizerTest, LongInputEnds) {
  std::string line(2 * 1000 * 1000, 'x');
  for (size_t i = 0; i < line.size(); i += 97) line[i] = ' ';
  RecordingSink sink;
  Owned<T_Tokenizer> tokenizer = MakeTokenizer(line.c_str(), SERVER_NONE);
  tokenizer->SetSink(&sink);
  AddHandlers(tokenizer.get(), SERVER_NONE);
  RunToEnd(tokenizer.get(), line.size());
  Log lines = sink.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), line.size() + 1 + 2 + 8);  // "PutChar ", quotes, final blank
  std::string longComment = "<!--" + std::string(100000, '-') + "x" + std::string(100000, '-');
  EXPECT_EQ(Events(longComment).substr(0, 12), "BeginComment");
}

// Pseudo-random junk built from the characters that matter to the tokenizer: every page ends,
// with EndOfInput exactly once, or with the documented overflow error.
TEST(TokenizerTest, JunkNeverHangs) {
  const char alphabet[] = "<>/!-?%[]\"'=&;#x a\n\t\x81\xA9\xFF:0";
  uint32_t seed = 12345;
  for (int page = 0; page < 400; ++page) {
    std::string text;
    int length = 1 + page % 120;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      text.push_back(alphabet[(seed >> 16) % (sizeof(alphabet) - 1)]);
    }
    for (int32_t mode = SERVER_NONE; mode <= SERVER_ASP; ++mode) {
      try {
        Events(text, mode);
      } catch (html_error_type error) {
        EXPECT_EQ(error, HTML_ERROR_OVERFLOW) << RecordingSink::Quote(text.c_str());
      }
    }
  }
}

}  // namespace
}  // namespace parser_html_ns
