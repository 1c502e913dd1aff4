// char_reader_test.cpp — line ends, blanks, reference decoding, pushback and typed reads.
#include "char_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace parser_html_ns {
namespace {

Owned<T_CharInput> ReaderOver(const char* text, int32_t flags = 0) {
  Owned<T_ByteSource> source = OpenStringInput(text);
  Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
  EXPECT_FALSE(source);
  reader->SetFlags(flags);
  return reader;
}

// Every character Get gives up to the first 0.
std::string Drain(T_CharInput& reader) {
  std::string out;
  for (int i = 0; i < 50000000; ++i) {
    char c = reader.Get();
    if (c == 0) return out;
    out.push_back(c);
  }
  ADD_FAILURE() << "no end";
  return out;
}

struct GetRow {
  const char* in;
  int32_t flags;
  std::string out;
};

constexpr int32_t kDecode = CHAR_DECODE_ENTITIES;
constexpr int32_t kText = CHAR_DECODE_ENTITIES | CHAR_NEWLINE_AS_BLANK;

TEST(T_CharReader, GetTable) {
  const GetRow rows[] = {
      {"ab", 0, "ab\n"},
      {"ab\n", 0, "ab\n\n"},
      {"a\r\nb", 0, "a\nb\n"},
      {"a\n\rb", 0, "a\nb\n"},
      {"a\r\rb", 0, "a\n\nb\n"},
      {"a\nb", CHAR_NEWLINE_AS_BLANK, "a b "},
      {"a \t b", 0, "a   b\n"},
      {"a \t b", CHAR_SKIP_BLANKS, "ab\n"},
      {"a \t b", CHAR_KEEP_TABS, "a \t b\n"},
      {"a \t b", CHAR_KEEP_TABS | CHAR_SKIP_BLANKS, "ab\n"},
      {"&#9;", CHAR_KEEP_TABS | kDecode, "\t\n"},
      {"&amp;", 0, "&amp;\n"},
      // References, with hexadecimal references and digits in names.
      {"&amp;x", kDecode, "&x\n"},
      {"&amp x", kDecode, "& x\n"},
      {"&AMP;", kDecode, "\x81RAMP\x8D\n"},  // unknown well-formed name: kept as a piece
      {"&#65;&#065;", kDecode, "AA\n"},
      {"&#x41;&#X4a;", kDecode, "AJ\n"},
      {"&#;x", kDecode, "&#;x\n"},  // no digits: text
      {"&#1234567;", kDecode, "&#1234567;\n"},
      {"&#xg", kDecode, "&#xg\n"},
      {"&sup2;&frac12;", kDecode, "\xB2\xBD\n"},
      {"&nbsp;", kDecode, "\xA0\n"},
      {"&euro;&#8364;&#x20AC;&#8217;&mdash;&hellip;", kDecode, "\x80\x80\x80\x92\x97\x85\n"},
      {"&#128;&#129;", kDecode, "\x80\x81R#129\x8D\n"},
      {"&#8594;", kDecode, "\x81R#8594\x8D\n"},
      {"&#x2192;", kDecode, "\x81R#x2192\x8D\n"},
      {"&rarr;x", kDecode, "\x81Rrarr\x8Dx\n"},
      {"&rarr x", kDecode, "&rarr x\n"},
      {"&copy=2", kDecode, "\xA9=2\n"},
      // Names of HTML 4 need no ';', and the longest one the letters begin with counts.
      {"&copy2005 &reg1 &amp2", kDecode, "\xA9" "2005 \xAE" "1 &2\n"},
      {"&notin &frac123 &ampx", kDecode, "\xACin \xBD" "3 &x\n"},
      {"&copyright", kDecode, "\xA9right\n"},
      // Other names need their ';'.
      {"&euro5 &euro;", kDecode, "&euro5 \x80\n"},
      {"&abc2", kDecode, "&abc2\n"},
      {"&averyveryverylongname;x", kDecode, "&averyveryverylongname;x\n"},
      {"&#9;&#10;", kDecode, " \n\n"},
      {"&#10;", kText, "  "},
      {"a&", kDecode, "a&\n\n"},  // the reference read the source's final line end twice
      {"", 0, "\n"},
  };
  for (const GetRow& row : rows) {
    Owned<T_CharInput> reader = ReaderOver(row.in, row.flags);
    EXPECT_EQ(Drain(*reader), row.out) << row.in;
  }
}

TEST(T_CharReader, EndAndLines) {
  Owned<T_CharInput> reader = ReaderOver("ab");
  EXPECT_EQ(reader->Get(), 'a');
  EXPECT_EQ(reader->Get(), 'b');
  EXPECT_FALSE(reader->IsEnd());
  EXPECT_EQ(reader->Get(), '\n');
  EXPECT_TRUE(reader->IsEnd());
  EXPECT_EQ(reader->Get(), 0);
  EXPECT_EQ(reader->Get(), 0);

  reader = ReaderOver("a\r\nb");
  EXPECT_EQ(reader->Get(), 'a');
  EXPECT_EQ(reader->Column(), 2);
  EXPECT_EQ(reader->Get(), '\n');
  EXPECT_EQ(reader->Get(), 'b');
  EXPECT_EQ(reader->Line(), 2);
  reader->Unget('b');
  EXPECT_EQ(reader->Column(), 1);
}

// A source that hands its text over in blocks of a given size, so that line ends, names and
// values fall across the ends of blocks.
class T_BlockSource final : public T_ByteSource {
 public:
  T_BlockSource(std::string text, size_t block) : text_(std::move(text)), block_(block) {}
  void Release() override { delete this; }
  char Get() override {
    if (at_ < text_.size()) return text_[at_++];
    end_ = true;
    return '\n';
  }
  bool IsEnd() override { return end_; }
  size_t GetBlock(const char** data) override {
    const size_t n = std::min(block_, text_.size() - at_);
    *data = text_.data() + at_;
    at_ += n;
    if (n == 0) end_ = true;
    return n;
  }

 private:
  std::string text_;
  size_t block_;
  size_t at_ = 0;
  bool end_ = false;
};

// What a reader gives for text in blocks of the size: each character with the line and column
// after it; a character of `giveBack` is given back once and read again.
std::string Trace(const std::string& text, size_t block, int32_t flags, char giveBack) {
  Owned<T_CharInput> reader = T_CharReader::Create(Owned<T_ByteSource>(new T_BlockSource(text, block)));
  reader->SetFlags(flags);
  std::string out;
  bool gaveBack = false;
  for (int i = 0; i < 10000; ++i) {
    const char c = reader->Get();
    out += std::to_string(static_cast<unsigned char>(c)) + "@" + std::to_string(reader->Line()) + ":" +
           std::to_string(reader->Column()) + " ";
    if (c == 0) return out;
    if (c == giveBack && !gaveBack) {
      reader->Unget(c);
      out += "back:" + std::to_string(reader->Column()) + " ";
    }
    gaveBack = c == giveBack && !gaveBack;
  }
  ADD_FAILURE() << "no end";
  return out;
}

TEST(T_CharReader, LineEndsReadAlikeWhateverTheBlocks) {
  const char* texts[] = {"a\nb", "a\r\nb", "a\n\rb", "a\r\rb", "a\n\nb", "\r\n\r\n", "\n\r\r\n\n",
                         "x\ry\n", "a\n", "a\r", "&amp;\r\n&lt;\n\r", "a \n \t\r b"};
  const int32_t flagSets[] = {0, CHAR_NEWLINE_AS_BLANK, CHAR_SKIP_BLANKS | CHAR_NEWLINE_AS_BLANK, kDecode, kText};
  for (const char* text : texts) {
    for (int32_t flags : flagSets) {
      for (char giveBack : {'\0', 'b', 'y', '\n', ' '}) {
        // Blocks of one byte leave no second byte at hand: every line end is read byte by byte.
        const std::string expected = Trace(text, 1, flags, giveBack);
        for (size_t block : {2, 3, 1000}) {
          EXPECT_EQ(Trace(text, block, flags, giveBack), expected) << text << " flags " << flags << " block " << block;
        }
      }
    }
  }
}

// What typed reads of the kind give for text in blocks of the size, into buffers of the size
// (0: a growing text): each read's text, result or overflow, the position after it, the character
// that follows.
std::string TraceReads(const std::string& text, size_t block, int32_t kind, int32_t size, int32_t flags) {
  Owned<T_CharInput> reader = T_CharReader::Create(Owned<T_ByteSource>(new T_BlockSource(text, block)));
  reader->SetFlags(flags);
  std::string out;
  for (int i = 0; i < 100 && !reader->IsEnd(); ++i) {
    std::string got;
    bool result = false;
    try {
      if (size == 0) {
        result = reader->ReadText(got, kind);
      } else {
        std::string buffer(static_cast<size_t>(size), '\0');
        result = reader->Read(buffer.data(), size, kind);
        got = buffer.c_str();
      }
    } catch (html_error_type e) {
      out += "error" + std::to_string(e) + " ";
    }
    out += "[" + got + "]" + (result ? "+" : "") + std::to_string(reader->Line()) + ":" +
           std::to_string(reader->Column()) + " flags " + std::to_string(reader->GetFlags()) + " ";
    out += std::to_string(static_cast<unsigned char>(reader->Get())) + " ";
  }
  return out;
}

TEST(T_CharReader, TypedReadsAlikeWhateverTheBlocks) {
  const char* texts[] = {"name=value other = 'x y' third\t=\"a&amp;b\"\n", "  Data-X_y.z:q=1>rest",
                         "a\r\nb\n\rc d", "ABC\tDEF \n GHI", "x=\"<?php echo 1 ?>\" y=[v] z='<%= a %>'",
                         "v=\"${f(\"q\")}\" w=#ff00aa u=&copy=2;t", "n\xC9\xE9=\x80\x81 &x;", "e=\"open",
                         "\"abcdefgh\"'d\"e'\"f&amp;g\"\"\"'[x]'\"a\tb\"\"a\nb\"'long value here'\"x"};
  for (const char* text : texts) {
    for (int32_t kind : {READ_NAME, READ_LOWER_NAME, READ_VALUE, READ_VALUE_LASSO, READ_VALUE_PHP, READ_VALUE_ASP}) {
      for (int32_t size : {0, 1, 2, 4, 64}) {
        for (int32_t flags : {0, kDecode, kText | CHAR_SKIP_BLANKS}) {
          const std::string expected = TraceReads(text, 1, kind, size, flags);
          for (size_t block : {2, 3, 5, 1000}) {
            EXPECT_EQ(TraceReads(text, block, kind, size, flags), expected)
                << text << " kind " << kind << " size " << size << " block " << block;
          }
        }
      }
    }
  }
}

TEST(T_CharReader, RunsGiveWhatGetGives) {
  const std::string texts[] = {"plain text here", "a  b\tc\t\td", " \t x\r\ny\n\rz", "a&amp;b & c&lt;",
                               "x<y>z", std::string("nul\0byte", 8), "\xE9\x80\x81 \xFF\t&",
                               "long run of words that goes on past one buffer of runs and more"};
  std::array<uint8_t, 256> noStops{};
  std::array<uint8_t, 256> tagStops{};
  tagStops['<'] = 1;
  tagStops['\t'] = 1;
  for (const std::string& text : texts) {
    for (int32_t flags : {int32_t{0}, int32_t{CHAR_SKIP_BLANKS}, int32_t{CHAR_KEEP_TABS}, kDecode, kText,
                          int32_t{CHAR_KEEP_TABS | CHAR_SKIP_BLANKS}}) {
      for (const uint8_t* stops : {noStops.data(), tagStops.data()}) {
        for (size_t block : {1, 3, 1000}) {
          Owned<T_CharInput> byGet = T_CharReader::Create(Owned<T_ByteSource>(new T_BlockSource(text, block)));
          byGet->SetFlags(flags);
          Owned<T_CharInput> byRun = T_CharReader::Create(Owned<T_ByteSource>(new T_BlockSource(text, block)));
          byRun->SetFlags(flags);
          for (int step = 0; step < 1000; ++step) {
            char run[7];
            const int32_t n = byRun->ReadRun(run, sizeof run, stops);
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 7);
            for (int32_t k = 0; k < n; ++k) {
              ASSERT_EQ(stops[static_cast<unsigned char>(run[k])], 0) << text;
              ASSERT_EQ(run[k], byGet->Get()) << text << " flags " << flags << " block " << block;
            }
            const char c = n > 0 ? byGet->Get() : '\x01';
            const char d = n > 0 ? byRun->Get() : '\x01';
            ASSERT_EQ(c, d) << text << " flags " << flags << " block " << block;
            if (n == 0) {
              ASSERT_EQ(byRun->Get(), byGet->Get()) << text << " flags " << flags << " block " << block;
            }
            ASSERT_EQ(byRun->Line(), byGet->Line());
            ASSERT_EQ(byRun->Column(), byGet->Column()) << text << " flags " << flags << " block " << block;
            if (byGet->IsEnd() && byRun->IsEnd()) break;
          }
          EXPECT_TRUE(byRun->IsEnd()) << text;
        }
      }
    }
  }
}

TEST(T_CharReader, PushbackIsLastInFirstOutAndBounded) {
  Owned<T_CharInput> reader = ReaderOver("z");
  reader->Unget('1');
  reader->Unget('2');
  EXPECT_EQ(reader->Get(), '2');
  EXPECT_EQ(reader->Get(), '1');
  EXPECT_EQ(reader->Get(), 'z');
  for (int i = 0; i < CHAR_PUSHBACK_SIZE; ++i) reader->Unget('x');
  try {
    reader->Unget('y');
    FAIL() << "no overflow";
  } catch (html_error_type e) {
    EXPECT_EQ(e, HTML_ERROR_OVERFLOW);
  }
  EXPECT_EQ(reader->Get(), 'x');  // the stack is intact
}

TEST(T_CharReader, FlagsWord) {
  Owned<T_CharInput> reader = ReaderOver("");
  EXPECT_EQ(reader->GetFlags(), 0);
  reader->SetFlags(0xFF);
  EXPECT_EQ(reader->GetFlags(), 27);
  EXPECT_TRUE(reader->SetSkipBlanks(false));
  EXPECT_EQ(reader->GetFlags(), 25);
  EXPECT_FALSE(reader->SetSkipBlanks(true));
}

struct ReadRow {
  const char* in;
  int32_t kind;
  int32_t flags;
  std::string value;
  bool result;
  std::string rest;  // what Get gives next (up to the end)
};

TEST(T_CharReader, ReadTable) {
  const ReadRow rows[] = {
      {"  HREF = x", READ_LOWER_NAME, 0, "href", false, "= x\n"},
      {"xml:Lang", READ_NAME, 0, "xml", false, ":Lang\n"},
      {"\xC4rger>", READ_LOWER_NAME, 0, "\xE4rger", false, ">\n"},
      {"#ff00FFx", READ_VALUE, kDecode, "#ff00FF", false, "x\n"},
      {"#top", READ_VALUE, kDecode, "#", false, "top\n"},
      {"a;b", READ_VALUE, kDecode, "a", false, "b\n"},
      {"a>", READ_VALUE, kDecode, "a", false, ">\n"},
      {"a b", READ_VALUE, kDecode, "a", false, "b\n"},
      {"\"a&quot;b\" c", READ_VALUE, kDecode, "a\"b", false, " c\n"},
      {"\"a&quot;b\"", READ_VALUE, 0, "a&quot;b", false, "\n"},
      {"'x\ny'", READ_VALUE, kDecode, "x\ny", false, "\n"},
      {"\"list.php?a=1&copy=2&amp;b\"", READ_VALUE, kDecode, "list.php?a=1&copy=2&b", false, "\n"},
      {"\"&copy;&copy \"", READ_VALUE, kDecode, "\xA9\xA9 ", false, "\n"},
      // A reference to 0 would cut the value short: it stays the reference.
      {"\"&#0;x\"", READ_VALUE, kDecode, "\x81R#0\x8Dx", false, "\n"},
      {"\"&#8594;\"", READ_VALUE, kDecode, "\x81R#8594\x8D", false, "\n"},
      {"\"&copy2005 &copy \"", READ_VALUE, kDecode, "&copy2005 \xA9 ", false, "\n"},
      // A server block written with a reference is text: "&lt;%" opens nothing.
      {"\"a&lt;%b\" c", READ_VALUE_ASP, kDecode, "a<%b", false, " c\n"},
      {"\"&lt;?x\"", READ_VALUE_PHP, kDecode, "<?x", false, "\n"},
      {"\"&#91;x]\"", READ_VALUE_LASSO, kDecode, "[x]", false, "\n"},
      // A value that holds server code is kept as the page has it, references too: the writer
      // puts it back as it stands.
      {"\"&lt;<%=x%>\"", READ_VALUE_ASP, kDecode, "&lt;<%=x%>", true, "\n"},
      {"\"&lt;<%=x%>\"", READ_VALUE, kDecode, "&lt;<%=x%>", true, "\n"},
      // An expression of a server page keeps its quotes, braces and references.
      {"\"${p[\"a\"]}&amp;\"", READ_VALUE_ASP, kDecode, "${p[\"a\"]}&amp;", true, "\n"},
      {"'#{m['}'] + \"&amp;\"}'", READ_VALUE_ASP, kDecode, "#{m['}'] + \"&amp;\"}", true, "\n"},
      {"\"${x}\"", READ_VALUE, kDecode, "${x}", false, "\n"},
      // A quoted value keeps its tabs, in its code and out of it; a bare value ends at one.
      {"\"a\t<%\tx%>\"", READ_VALUE_ASP, kDecode, "a\t<%\tx%>", true, "\n"},
      {"'a\tb'", READ_VALUE, kDecode, "a\tb", false, "\n"},
      {"a\tb", READ_VALUE, kDecode, "a", false, "b\n"},
      // Names of custom elements hold '.' and '_'.
      {"jsp:directive.page x", READ_NAME, 0, "jsp", false, ":directive.page x\n"},
      {"Data-A_b.c=1", READ_LOWER_NAME, 0, "data-a_b.c", false, "=1\n"},
      {"\"<?php echo \"a\"; ?>&amp;\"", READ_VALUE_PHP, kDecode, "<?php echo \"a\"; ?>&amp;", true, "\n"},
      // A single-quoted value is written between double quotes: its own double quotes become
      // references, those of its code stay.
      {"'\"<?= \"a\" ?>'", READ_VALUE_PHP, kDecode, "&quot;<?= \"a\" ?>", true, "\n"},
      {"<%=x%> y", READ_VALUE_ASP, kDecode, "<%=x%>", true, "y\n"},
      {"[a b]c>", READ_VALUE_LASSO, kDecode, "[a b]c", true, ">\n"},
      {"x\ny>", READ_VALUE, kDecode, "x\ny", false, ">\n"},
      // Every page keeps "<?" and "<%" blocks in its text, and so in its values too.
      {"\"a <?= $x ?>\" b", READ_VALUE, kDecode, "a <?= $x ?>", true, " b\n"},
      {"'<% q %>'", READ_VALUE, kDecode, "<% q %>", true, "\n"},
      // An opening whose close the page does not hold takes no page along: the value ends at its
      // quote and is kept as written.
      {"\"<?x\"", READ_VALUE, kDecode, "<?x", true, "\n"},
      {"\"<?php \"", READ_VALUE_PHP, kDecode, "<?php ", true, "\n"},
      {"\"a<%&amp;\" b", READ_VALUE_ASP, kDecode, "a<%&amp;", true, " b\n"},
      {"q", 9, kDecode, "", false, "q\n"},
  };
  for (const ReadRow& row : rows) {
    Owned<T_CharInput> reader = ReaderOver(row.in, row.flags);
    char buffer[64] = {};
    EXPECT_EQ(reader->Read(buffer, sizeof buffer, row.kind), row.result) << row.in;
    EXPECT_EQ(std::string(buffer), row.value) << row.in;
    EXPECT_EQ(reader->GetFlags(), row.flags) << row.in;
    reader->SetFlags(0);
    EXPECT_EQ(Drain(*reader), row.rest) << row.in;
  }
}

// A NUL byte of a value would cut it short when it is stored: it is kept as the reference to 0,
// which reads as the same again; code drops it, as the code of a block does. Alike whatever the
// blocks the page arrives in.
TEST(T_CharReader, NulBytesOfValuesStayInTheirPlace) {
  using namespace std::string_literals;
  const struct {
    std::string in;
    int32_t kind;
    std::string value;
  } rows[] = {
      {"\"wind\0ows-1252\""s, READ_VALUE, "wind\x81R#0\x8Dows-1252"},
      {"\"wind&#0;ows-1252\"", READ_VALUE, "wind\x81R#0\x8Dows-1252"},
      {"'a\0'"s, READ_VALUE, "a\x81R#0\x8D"},
      {"\"data:\0x<?= $a\0 ?>\""s, READ_VALUE_PHP, "data:x<?= $a ?>"},
      {"\"${a\0}\""s, READ_VALUE_ASP, "${a}"},
  };
  for (const auto& row : rows) {
    for (size_t block : {1, 3, 1000}) {
      Owned<T_CharInput> reader = T_CharReader::Create(Owned<T_ByteSource>(new T_BlockSource(row.in, block)));
      reader->SetFlags(kDecode);
      std::string value;
      reader->ReadText(value, row.kind);
      EXPECT_EQ(value, row.value) << row.in.size() << " block " << block;
      EXPECT_EQ(reader->Get(), '\n');
      EXPECT_TRUE(reader->IsEnd());
    }
  }
}

// Whether a close follows is told from the whole rest of the page, however it arrives.
TEST(T_CharReader, HoldsAheadLooksThroughEveryBlock) {
  const std::string page = "<?x <b>y</b> ?> z";
  for (size_t block : {1, 2, 5, 1000}) {
    Owned<T_CharInput> reader = T_CharReader::Create(Owned<T_ByteSource>(new T_BlockSource(page, block)));
    EXPECT_EQ(reader->Get(), '<');
    EXPECT_TRUE(reader->HoldsAhead("?>")) << block;
    EXPECT_TRUE(reader->HoldsAhead(" z")) << block;
    EXPECT_FALSE(reader->HoldsAhead("%>")) << block;
    // Nothing was read: the page reads on as it stands, and characters go back as before.
    std::string rest;
    for (char c = reader->Get(); !reader->IsEnd(); c = reader->Get()) rest.push_back(c);
    EXPECT_EQ(rest, page.substr(1)) << block;
  }
}

TEST(T_CharReader, ReadOverflows) {
  const struct {
    const char* in;
    int32_t kind;
  } rows[] = {
      {"abcdefgh", READ_NAME},            // 8 characters do not fit 8 bytes
      {"\"abc", READ_VALUE},              // unterminated
      {"\"<?php ?>", READ_VALUE_PHP},     // a closed block in a value never closed
      {"abcdefgh", READ_VALUE},
      {"#0123456789", READ_VALUE},
  };
  for (const auto& row : rows) {
    Owned<T_CharInput> reader = ReaderOver(row.in, kDecode);
    char buffer[8];
    try {
      reader->Read(buffer, sizeof buffer, row.kind);
      ADD_FAILURE() << row.in;
    } catch (html_error_type e) {
      EXPECT_EQ(e, HTML_ERROR_OVERFLOW) << row.in;
    }
  }
  Owned<T_CharInput> reader = ReaderOver("abcdefg", 0);
  char buffer[8];
  reader->Read(buffer, sizeof buffer, READ_NAME);
  EXPECT_EQ(std::string(buffer), "abcdefg");
}

TEST(T_CharReader, ReadTextHasNoLimit) {
  const std::string long_value = "\"" + std::string(100000, 'v') + "\"";
  Owned<T_CharInput> reader = ReaderOver(long_value.c_str(), kDecode);
  std::string text;
  EXPECT_FALSE(reader->ReadText(text, READ_VALUE));
  EXPECT_EQ(text, std::string(100000, 'v'));
  const std::string long_name(5000, 'n');
  reader = ReaderOver(long_name.c_str(), 0);
  reader->ReadText(text, READ_NAME);
  EXPECT_EQ(text, long_name);
  // Only a quote that never closes leaves a value without end.
  reader = ReaderOver("\"open", kDecode);
  EXPECT_THROW(reader->ReadText(text, READ_VALUE), html_error_type);
  // The end of the input gives no name at all.
  reader = ReaderOver("", 0);
  EXPECT_EQ(reader->Get(), '\n');
  reader->ReadText(text, READ_NAME);
  EXPECT_EQ(text, "");
}

TEST(T_CharReader, SkipTagAndSpace) {
  Owned<T_CharInput> reader = ReaderOver("a=\"x\">rest");
  reader->SkipTag();
  EXPECT_EQ(Drain(*reader), "rest\n");
  reader = ReaderOver(" \t\n\xA0x");
  reader->SkipSpace();
  EXPECT_EQ(Drain(*reader), "x\n");
  reader = ReaderOver("no end");
  reader->SkipTag();
  EXPECT_TRUE(reader->IsEnd());
}

TEST(T_CharReader, BinaryJunkAndLongLinesEnd) {
  std::string junk;
  for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>(1 + (i * 37) % 255));
  for (int32_t flags : {0, kText, kDecode | CHAR_SKIP_BLANKS}) {
    Owned<T_CharInput> reader = ReaderOver(junk.c_str(), flags);
    std::string out = Drain(*reader);
    EXPECT_FALSE(out.empty());
    EXPECT_TRUE(reader->IsEnd());
  }
  std::string line(10 * 1024 * 1024, 'x');
  Owned<T_CharInput> reader = ReaderOver(line.c_str(), kText);
  EXPECT_EQ(Drain(*reader).size(), line.size() + 1);
}

}  // namespace
}  // namespace parser_html_ns
