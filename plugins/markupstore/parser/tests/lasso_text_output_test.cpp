// lasso_text_output_test.cpp — the output of Lasso pages: quotes of text pass, the rest is encoded.
#include "lasso_text_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace parser_html_ns {
namespace {

struct Row {
  const char* what;
  std::function<void(T_PageOutput*)> calls;
  const char* expected;
};

// Runs the calls on a Lasso output over an entity encoder over a string, and gives the string
// after the output has been released.
std::string Output(const std::function<void(T_PageOutput*)>& calls) {
  PString out;
  {
    Owned<T_PageOutput> output = T_LassoTextOutput::Create(T_EntityEncoder::Create(OpenStringOutput(&out)));
    EXPECT_TRUE(output);
    if (!output) return "";
    calls(output.get());
  }
  return out.text() != nullptr ? out.text() : "";
}

constexpr uint32_t kAll = 0xFFFFFFFFu;

TEST(T_LassoTextOutput, QuotesOfEncodedTextPassEverythingElseAsTheEncoder) {
  const Row rows[] = {
      {"encoded text", [](T_PageOutput* o) { o->SetEncode(true); o->Write("a\"[b]\" & <c> \xE4", kAll); },
       "a\"[b]\" &amp; &lt;c&gt; &auml;"},
      {"a run of quotes", [](T_PageOutput* o) { o->SetEncode(true); o->Write("\"\"x\"", kAll); }, "\"\"x\""},
      {"raw output", [](T_PageOutput* o) { o->Write("\"&<", kAll); }, "\"&<"},
      {"single characters", [](T_PageOutput* o) { o->SetEncode(true); o->PutChar('"'); o->PutChar('&'); },
       "\"&amp;"},
      // The encoding stays on behind a quote, and off when switched off.
      {"switching", [](T_PageOutput* o) {
         o->SetEncode(true);
         o->Write("\"<", kAll);
         o->SetEncode(false);
         o->Write("\"<", kAll);
       },
       "\"&lt;\"<"},
      {"the maximum counts the quotes", [](T_PageOutput* o) { o->SetEncode(true); o->Write("ab\"cd", 3); }, "ab\""},
      // Requests come before the first character, also when that is a quote.
      {"a line break before a quote", [](T_PageOutput* o) {
         o->Write("x", kAll);
         o->RequestSpace();
         o->RequestLineBreak();
         o->SetEncode(true);
         o->Write("\"y", kAll);
       },
       "x\n\"y"},
      {"an empty write keeps a request", [](T_PageOutput* o) {
         o->RequestSpace();
         o->SetEncode(true);
         o->Write("", kAll);
         o->Write("\"", 0);
         o->PutChar('"');
       },
       " \""},
  };
  for (const Row& row : rows) EXPECT_EQ(Output(row.calls), row.expected) << row.what;
}

// A '[' of text opens code where the page's reader meets it outside a stretch that the quotes of
// its line open: written there, it goes out as a reference, so that text never becomes code.
TEST(T_LassoTextOutput, BracketsOfTextNeverOpenCode) {
  const Row rows[] = {
      {"outside and inside quotes", [](T_PageOutput* o) { o->SetEncode(true); o->Write("a [b] \"[c]\" [d]", kAll); },
       "a &#91;b] \"[c]\" &#91;d]"},
      {"one character at a time", [](T_PageOutput* o) {
         o->SetEncode(true);
         o->PutChar('[');
         o->PutChar('"');
         o->PutChar('[');
       },
       "&#91;\"["},
      {"a line end forgets the quotes", [](T_PageOutput* o) { o->SetEncode(true); o->Write("\"x\n[y]", kAll); },
       "\"x\n&#91;y]"},
      {"so does a line break asked for", [](T_PageOutput* o) {
         o->SetEncode(true);
         o->Write("\"x", kAll);
         o->RequestLineBreak();
         o->Write("[y]", kAll);
       },
       "\"x\n&#91;y]"},
      // Quotes of markup are no quotes of text, and markup is written as it comes.
      {"markup counts no quotes", [](T_PageOutput* o) {
         o->Write("<a title=\"x\">[code]", kAll);
         o->SetEncode(true);
         o->Write("[y]", kAll);
       },
       "<a title=\"x\">[code]&#91;y]"},
      {"quotes of text go on across markup", [](T_PageOutput* o) {
         o->SetEncode(true);
         o->Write("\"x ", kAll);
         o->SetEncode(false);
         o->Write("<b>", kAll);
         o->SetEncode(true);
         o->Write("[y]\" [z]", kAll);
       },
       "\"x <b>[y]\" &#91;z]"},
  };
  for (const Row& row : rows) EXPECT_EQ(Output(row.calls), row.expected) << row.what;
}

TEST(T_LassoTextOutput, SetEncodeAnswersThePreviousSetting) {
  Output([](T_PageOutput* o) {
    EXPECT_FALSE(o->SetEncode(true));
    EXPECT_TRUE(o->SetEncode(false));
    EXPECT_FALSE(o->SetEncode(false));
  });
}

TEST(T_LassoTextOutput, FlushHandsTheTextOver) {
  PString out;
  Owned<T_PageOutput> output = T_LassoTextOutput::Create(T_EntityEncoder::Create(OpenStringOutput(&out)));
  ASSERT_TRUE(output);
  output->SetEncode(true);
  output->Write("\"a\"", kAll);
  output->Flush();
  EXPECT_STREQ(out.text(), "\"a\"");
}

TEST(T_LassoTextOutput, WithoutAnOutputThereIsNone) {
  EXPECT_FALSE(T_LassoTextOutput::Create(Owned<T_PageOutput>()));
}

}  // namespace
}  // namespace parser_html_ns
