// pattern_scanner_test.cpp — the pattern scanner: script-element and element-end searches, whole
// script files, chunk boundaries, and scanners set up by hand.
//
// Most rows run through a plain text input so that the scanner is seen alone; a few go through
// the real reader and file source, as the script-file front end uses them.
#include "pattern_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "byte_stream.h"
#include "char_reader.h"

namespace parser_html_ns {
namespace {

// An input that delivers a text as the reader's Get does at its simplest: the characters as they
// are, then the source's final line feed, then 0; with a pushback stack of the reader's size. It
// keeps the scanner's tests apart from line-end folding and entity decoding.
class TextInput final : public T_CharInput {
 public:
  explicit TextInput(std::string text) : text_(std::move(text)) {}

  void Release() override {}
  char Get() override {
    if (!pushed_.empty()) {
      char c = pushed_.back();
      pushed_.pop_back();
      return c;
    }
    if (pos_ < text_.size()) return text_[pos_++];
    if (!finalGiven_) {
      finalGiven_ = true;
      return '\n';
    }
    return '\0';
  }
  void Unget(char c) override {
    EXPECT_LT(pushed_.size(), static_cast<size_t>(CHAR_PUSHBACK_SIZE)) << "pushback stack overflow";
    pushed_.push_back(c);
  }
  bool IsEnd() override { return pushed_.empty() && finalGiven_; }
  bool Read(char*, int32_t, int32_t) override {
    ADD_FAILURE() << "the scanner reads no names or values";
    return false;
  }
  bool ReadText(std::string&, int32_t) override {
    ADD_FAILURE() << "the scanner reads no names or values";
    return false;
  }
  void SkipTag() override { ADD_FAILURE() << "the scanner skips no tags"; }
  void SkipSpace() override { ADD_FAILURE() << "the scanner skips no space"; }
  int32_t Column() override { return 0; }
  int32_t Line() override { return 0; }
  bool SetNewlineAsBlank(bool) override { return false; }
  bool SetSkipBlanks(bool) override { return false; }
  bool SetDecodeEntities(bool on) override {
    bool old = decode_;
    decode_ = on;
    return old;
  }
  int32_t GetFlags() override { return decode_ ? CHAR_DECODE_ENTITIES : 0; }
  void SetFlags(const int32_t& flags) override { decode_ = (flags & CHAR_DECODE_ENTITIES) != 0; }

  bool decode() const { return decode_; }
  /// Everything the input still holds, final line feed included.
  std::string Rest() {
    std::string rest;
    while (!IsEnd()) rest += Get();
    return rest;
  }

 private:
  std::string text_;
  size_t pos_ = 0;
  bool finalGiven_ = false;
  std::vector<char> pushed_;
  bool decode_ = true;
};

using Search = PString (*)(T_CharInput*);

// One row: input, the expected result (no value: a string without text), what stays in the input.
struct Row {
  std::string input;
  std::optional<std::string> result;
  std::string rest;
};

std::optional<std::string> TextOf(const PString& s) {
  if (s.text() == nullptr) return std::nullopt;
  return std::string(s.text());
}

void CheckRow(Search search, const Row& row) {
  SCOPED_TRACE("input '" + row.input + "'");
  TextInput input(row.input);
  PString result = search(&input);
  EXPECT_EQ(TextOf(result), row.result);
  EXPECT_EQ(input.Rest(), row.rest);
}

TEST(FindScriptEndTest, EndsWhereABrowserEndsTheScript) {
  const Row rows[] = {
      // Comments and strings of the script hide no end tag: browsers do not read the script.
      {"a = 1; // x </script>\n</script>", "a = 1; // x", "</script>\n</script>\n"},
      {"x = \"</script>\"; </script>", "x = \"", "</script>\"; </script>\n"},
      {"a /* </script> */ b</script>", "a /*", "</script> */ b</script>\n"},
      {"//<![CDATA[\nvar a=1;\n//]]></script><p>two</p>", "//<![CDATA[\nvar a=1;\n//]]>", "</script><p>two</p>\n"},
      {"s = 'C:\\\\'; </script><p>x</p>", "s = 'C:\\\\';", "</script><p>x</p>\n"},
      // After "<!--" the end tag still ends the script, unless an escaped "<script" came first:
      // then one end tag ends that one.
      {"<!-- x </script> -->y</script>", "<!-- x", "</script> -->y</script>\n"},
      {"<!-- document.write('<script>a</script>'); -->y</script>",
       "<!-- document.write('<script>a</script>'); -->y", "</script>\n"},
      {"<!-- <script>a</script> b</script>", "<!-- <script>a</script> b", "</script>\n"},
      {"<!-- --> <script>a</script>b", "<!-- --> <script>a", "</script>b\n"},
      {"<!--> </script>", "<!-->", "</script>\n"},
      // Any case ends the element; only a blank, '/' or '>' may follow the name.
      {"a</SCRIPT>", "a", "</SCRIPT>\n"},
      {"a</ScRiPt >", "a", "</ScRiPt >\n"},
      {"a</scripts>b</script/>", "a</scripts>b", "</script/>\n"},
      {"a</scrip>b</script>", "a</scrip>b", "</script>\n"},
      {"   x = 1;   </script>", "x = 1;", "</script>\n"},
      // An empty element gives an empty text, a missing end tag everything to the end.
      {"</script>", "", "</script>\n"},
      {"abc", "abc\n", ""},
      // Long bodies pass whole.
      {std::string(500, 'q') + "</script>", std::string(500, 'q'), "</script>\n"},
  };
  for (const Row& row : rows) CheckRow(FindScriptEnd, row);
}

// Server code elements are read as code: comments and strings hide their end tag, also where
// the chunks of the scanner cut them.
TEST(FindScriptEndTest, ServerCodeHidesItsEndTagInCommentsAndStrings) {
  const std::string a13(13, 'a');
  const std::string a18(18, 'a');
  const std::string tail(30, 'z');
  const Row rows[] = {
      {"a = 1; // x </server>\n</server>", "a = 1; // x </server>\n", "</server>\n"},
      {"x = \"</server>\"; </server>", "x = \"</server>\";", "</server>\n"},
      {"s = \"a\\\"</server>\"; </server>", "s = \"a\\\"</server>\";", "</server>\n"},
      {"a /* </server> */ b</server>", "a /* </server> */ b", "</server>\n"},
      {"<!-- x </server> -->y</server>", "<!-- x </server> -->y", "</server>\n"},
      // An unclosed string ends at its line end when no quote follows in the same chunk.
      {"x='a\nb</server>" + tail + "'</server>", "x='a\nb", "</server>" + tail + "'</server>\n"},
      // A quote as the very first character opens no string: the start needs a character before.
      {"'a</server>'", "'a", "</server>'\n"},
      // The end tag begins 4 characters before the end of the first chunk.
      {a18 + "</server>", a18, "</server>\n"},
      // A line comment whose "//" straddles two chunks still hides the end tag.
      {std::string(21, 'b') + "// </server>\nc</server>", std::string(21, 'b') + "// </server>\nc", "</server>\n"},
      // The backslash of an escaped quote is kept with the chunk's tail, so the quote behind it
      // stays escaped in the next chunk.
      {"s='" + a13 + "\\'</server>'</server>", "s='" + a13 + "\\'</server>'", "</server>\n"},
  };
  for (const Row& row : rows) {
    CheckRow([](T_CharInput* in) { return FindScriptEndAt(in, "</server"); }, row);
  }
}

TEST(FindScriptEndTest, SwitchesEntityDecodingOffAndLeavesItOff) {
  TextInput input("a&amp;b</script>");
  ASSERT_TRUE(input.decode());
  PString body = FindScriptEnd(&input);
  EXPECT_FALSE(input.decode());
  EXPECT_EQ(TextOf(body), "a&amp;b");
}

TEST(FindScriptEndTest, OtherTerminatorForServerElements) {
  const Row rows[] = {
      {"x = '</server>'; </script></server>", "x = '</server>'; </script>", "</server>\n"},
      {"a</SERVER>", "a", "</SERVER>\n"},
  };
  for (const Row& row : rows) {
    CheckRow([](T_CharInput* in) { return FindScriptEndAt(in, "</server"); }, row);
  }
}

// A terminator longer than the carried-over tail is found wherever a chunk cuts it.
TEST(FindScriptEndTest, LongTerminatorsAtEveryPosition) {
  for (size_t before = 0; before < 50; ++before) {
    const std::string code(before, 'c');
    const Row row{code + "</jsp:declaration>", code, "</jsp:declaration>\n"};
    CheckRow([](T_CharInput* in) { return FindScriptEndAt(in, "</jsp:declaration"); }, row);
  }
}

TEST(FindElementEndTest, StopsAtTheNextEndTagOutsideHtmlComments) {
  const Row rows[] = {
      {"p { }<!-- </x> --></style>", "p { }<!-- </x> -->", "</style>\n"},
      {"  a { color: red }  </style>", "a { color: red }", "</style>\n"},
      // Any end tag ends the body; quotes and script comments protect nothing here.
      {"a '</b>' c</style>", "a '", "</b>' c</style>\n"},
      {"a /* </b> */</style>", "a /*", "</b> */</style>\n"},
      {"</style>", "", "</style>\n"},
      {"x", "x\n", ""},
  };
  for (const Row& row : rows) CheckRow(FindElementEnd, row);
}

TEST(FindElementEndTest, SwitchesEntityDecodingOff) {
  TextInput input("a</style>");
  PString body = FindElementEnd(&input);
  EXPECT_FALSE(input.decode());
  EXPECT_EQ(TextOf(body), "a");
}

TEST(ScanScriptStringsTest, TakesTheWholeInput) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('a' + i % 26);
  const Row rows[] = {
      {hundred, hundred + "\n", ""},
      // No terminator and no protected stretches: end tags, quotes and comments are text.
      {"x = '</script>'; // y\n</script>  ", "x = '</script>'; // y\n</script>  \n", ""},
      {"  lead and trail  ", "  lead and trail  \n", ""},
      {"", "\n", ""},
      // A NUL byte cannot live in the text; everything around it is kept.
      {std::string("a\0b", 3), "ab\n", ""},
  };
  for (const Row& row : rows) CheckRow(ScanScriptStrings, row);
}

TEST(ScanScriptStringsTest, LargeInputPassesWholeAndInOrder) {
  std::string big;
  for (int i = 0; i < 200000; ++i) big += static_cast<char>('0' + i % 10);
  TextInput input(big);
  PString text = ScanScriptStrings(&input);
  ASSERT_NE(text.text(), nullptr);
  EXPECT_EQ(std::string(text.text()), big + "\n");
}

TEST(ScanScriptStringsTest, NothingReadGivesNoText) {
  TextInput input("");
  EXPECT_EQ(input.Get(), '\n');  // the final line end is gone already
  PString text = ScanScriptStrings(&input);
  EXPECT_EQ(text.text(), nullptr);
}

// Scanners set up by hand, as the block handlers do.
struct CustomRow {
  const char* terminator;
  std::vector<std::pair<const char*, const char*>> pairs;
  std::string input;
  std::string result;
};

void CheckCustom(const CustomRow& row) {
  SCOPED_TRACE("input '" + row.input + "'");
  TextInput input(row.input);
  T_PatternScanner scanner(&input);
  scanner.SetTerminator(row.terminator);
  for (size_t i = 0; i < row.pairs.size(); ++i) {
    scanner.SetPair(static_cast<int32_t>(i), row.pairs[i].first, row.pairs[i].second);
  }
  scanner.Run();
  EXPECT_EQ(TextOf(scanner.TakeResult()), row.result);
}

TEST(PatternScannerTest, ListsAndPairsResolveInTheirOrder) {
  const CustomRow rows[] = {
      // The first alternative that matches anywhere wins, even when a later one matches earlier.
      {"b;a", {}, "xaxb", "xax"},
      {"a;b", {}, "xaxb", "x"},
      // Two pairs starting at the same place: the lower pair wins ("ab" up to "!").
      {"t", {{"ab", "!"}, {"a", "#"}}, "abt#t!t", "abt#t!"},
      {"t", {{"a", "#"}, {"ab", "!"}}, "abt#t!t", "abt#"},
      // A later pair wins only when it starts strictly earlier.
      {"t", {{"c", "!"}, {"b", "#"}}, "abcxt#t!t", "abcxt#"},
      // '?' in an end list matches any character, the blank in front of the chunk included.
      {"t", {{"a", "?"}}, "abt", "ab"},
      // A pair starting after the terminator does not count.
      {"t", {{"x", "!"}}, "atx!t", "a"},
      // A terminator at the very start stops at once.
      {"a", {{"a", "!"}}, "a!b", ""},
      // Without terminator the scan runs to the end, through protected stretches too.
      {nullptr, {{"(", ")"}}, "a(b)c", "a(b)c\n"},
      // A stretch that never ends runs to the end of the input.
      {"t", {{"(", ")"}}, "a(btt", "a(btt\n"},
      // Matching ignores case; classes and '?' work as in the matcher.
      {"END", {}, "abend", "ab"},
      {"[0-9]x", {}, "ab7x", "ab"},
      {"a?c", {}, "xxabcx", "xx"},
  };
  for (const CustomRow& row : rows) CheckCustom(row);
}

TEST(PatternScannerTest, TrimsOnlyBlanks) {
  TextInput input(" \t x \n</");
  T_PatternScanner scanner(&input);
  scanner.SetTerminator("</");
  scanner.SetTrim(true, true);
  scanner.Run();
  EXPECT_EQ(TextOf(scanner.TakeResult()), "\t x \n");
}

TEST(PatternScannerTest, TrimsEachEndOnlyWhenAsked) {
  const struct {
    bool leading, trailing;
    const char* result;
  } rows[] = {{false, false, "  x  "}, {true, false, "x  "}, {false, true, "  x"}, {true, true, "x"}};
  for (const auto& row : rows) {
    TextInput input("  x  </");
    T_PatternScanner scanner(&input);
    scanner.SetTerminator("</");
    scanner.SetTrim(row.leading, row.trailing);
    scanner.Run();
    EXPECT_EQ(TextOf(scanner.TakeResult()), row.result);
  }
}

// The same searches over the real reader and a string source: line ends and tabs as Get hands
// them out.
PString ThroughReader(Search search, const char* text, std::string* rest) {
  Owned<T_ByteSource> source = OpenStringInput(text);
  EXPECT_TRUE(source);
  Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
  EXPECT_TRUE(reader);
  PString result = search(reader.get());
  rest->clear();
  while (!reader->IsEnd()) *rest += reader->Get();
  return result;
}

TEST(FindScriptEndTest, OverTheCharacterReader) {
  std::string rest;
  PString body = ThroughReader(FindScriptEnd, "\tif (a)\r\n\t{ s = \"<\\/script>\"; }\r\n</script>", &rest);
  EXPECT_EQ(TextOf(body), "if (a)\n { s = \"<\\/script>\"; }\n");
  EXPECT_EQ(rest, "</script>\n");
}

TEST(ScanScriptStringsTest, OverTheCharacterReader) {
  std::string rest;
  PString text = ThroughReader(ScanScriptStrings, "a\r\n\tb", &rest);
  EXPECT_EQ(TextOf(text), "a\n b\n");
  EXPECT_EQ(rest, "");
}

// The script-file front end: a whole file of each script kind through the file source and the
// reader (all flags off, as a new reader has them), as one text.
TEST(ScanScriptStringsTest, ScriptFilesOfEachKind) {
  const struct {
    const char* file;
    std::string text;
  } rows[] = {
      // Windows-1252, CR LF line ends and a tab; the file's own last line end, then the final one.
      {"scan_sample.pl", "#!/usr/bin/perl\n# Gr\xFC\xDF" "e\nprint \"Hallo, Welt!\\n\"; # Gru\xDF\n\n"},
      // UTF-8: the umlaut and the sharp s become their Windows-1252 bytes; markup is text.
      {"scan_sample.js", "// Gr\xFC\xDF" "e\nvar s = \"</script>\";\nif (a < b && c) { s += 'x'; }\n\n"},
      // No line end at the end of the file; references are not decoded.
      {"scan_sample.wmls", "extern function hello() {\n WMLBrowser.setVar(\"x\", 'a&amp;b');\n}\n"},
      {"scan_sample.java", "class A {\n  /* <b>fett</b> */\n  String s = \"\\\"\";\n}\n\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    Owned<T_ByteSource> source = OpenFileInput((std::string(MARKUPSTORE_TEST_DATA) + "/" + row.file).c_str());
    ASSERT_TRUE(source);
    Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
    ASSERT_TRUE(reader);
    PString text = ScanScriptStrings(reader.get());
    EXPECT_EQ(TextOf(text), row.text);
    EXPECT_TRUE(reader->IsEnd());
  }
}

}  // namespace
}  // namespace parser_html_ns
