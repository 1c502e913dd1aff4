// entity_encoder_test.cpp — the entity-encoding output filter over a string sink.
#include "entity_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parser_html_ns {
namespace {

std::string Text(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

// The cases around the buffer's hand-over point are placed relative to it.
constexpr int kAt = T_EntityEncoder::kHandOverAt;
// A run longer than the whole buffer.
const std::string kLongerThanBuffer(static_cast<size_t>(kAt) + 46, 'g');

struct Fixture {
  PString out;
  Owned<T_PageOutput> encoder;
  Fixture() {
    Owned<T_ByteSink> sink = OpenStringOutput(&out);
    encoder = T_EntityEncoder::Create(std::move(sink));
    EXPECT_FALSE(sink);
  }
  std::string Done() {
    encoder.Reset();
    return Text(out);
  }
};

TEST(T_EntityEncoder, EncodingTable) {
  const struct {
    std::string in;
    std::string encoded;
  } rows[] = {
      {"K\xE4se, Gr\xFC\xDF" "e", "K&auml;se, Gr&uuml;&szlig;e"},
      {"\xC4\xD6\xDC\xE4\xF6\xFC", "&Auml;&Ouml;&Uuml;&auml;&ouml;&uuml;"},
      {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d'"},
      {"\xA0\xA9\xB4\xFF", "&nbsp;&copy;&acute;&yuml;"},
      {"\x01\t\r", "&#1;\t&#13;"},  // a tab is kept like a line feed (pre, textarea)
      {"a\nb", "a\nb"},  // line breaks of pre and textarea stay line breaks
      {"\x7F\x80\x85\x9F", "\x7F\x80\x85\x9F"},
      {"\x81U2192\x8D", "\x81U2192\x8D"},  // protected pieces pass
  };
  for (const auto& row : rows) {
    Fixture on;
    EXPECT_FALSE(on.encoder->SetEncode(true));
    EXPECT_TRUE(on.encoder->SetEncode(true));
    on.encoder->Write(row.in.c_str(), 0xFFFFFFFFu);
    EXPECT_EQ(on.Done(), row.encoded) << row.in;

    Fixture off;
    for (char c : row.in) off.encoder->PutChar(c);
    EXPECT_EQ(off.Done(), row.in);
  }
}

TEST(T_EntityEncoder, PendingRequests) {
  {
    Fixture f;
    f.encoder->RequestSpace();
    f.encoder->RequestLineBreak();
    f.encoder->PutChar('x');
    EXPECT_EQ(f.Done(), "\nx");
  }
  {
    Fixture f;
    f.encoder->RequestLineBreak();
    f.encoder->Write("", 0xFFFFFFFFu);
    f.encoder->Write("abc", 0);
    f.encoder->Flush();
    EXPECT_EQ(Text(f.out), "");
    f.encoder->PutChar('y');
    EXPECT_EQ(f.Done(), "\ny");
  }
  {
    Fixture f;
    f.encoder->PutChar('a');
    f.encoder->RequestSpace();
    f.encoder->RequestSpace();
    f.encoder->SetEncode(true);
    f.encoder->Write("<b", 1);
    f.encoder->RequestSpace();
    EXPECT_EQ(f.Done(), "a &lt;");  // a request with nothing after it writes nothing
  }
}

TEST(T_EntityEncoder, BuffersUntilFlushOrRelease) {
  std::string text;
  for (int i = 0; i < 3 * kAt; ++i) text.push_back(static_cast<char>('a' + i % 26));
  Fixture f;
  f.encoder->Write(text.c_str(), 0xFFFFFFFFu);
  size_t before = Text(f.out).size();
  EXPECT_LT(before, text.size());
  EXPECT_EQ(Text(f.out), text.substr(0, before));
  f.encoder->Flush();
  EXPECT_EQ(Text(f.out), text);

  // Entities that straddle the buffer's end arrive whole and in order.
  Fixture g;
  g.encoder->SetEncode(true);
  std::string expected;
  for (int i = 0; i < kAt; ++i) {
    g.encoder->PutChar(i % 3 == 0 ? '\xE4' : 'x');
    expected += i % 3 == 0 ? "&auml;" : "x";
  }
  EXPECT_EQ(g.Done(), expected);
}

// Write hands runs of plain characters over in one piece: references, the Windows characters of an
// undeclared page and the buffer's end may fall anywhere within or between the runs.
TEST(T_EntityEncoder, WrittenTextEqualsItsCharactersPutOneByOne) {
  std::string text;
  const std::string special = "\xE4<\x97\x01";
  for (int i = 0; i < 2 * kAt; ++i) {
    const int step = (i * 7) % 23;
    text.push_back(step % 6 == 0 ? special[static_cast<size_t>(step / 6)] : static_cast<char>('a' + i % 26));
  }
  for (bool windows : {false, true}) {
    for (bool encode : {false, true}) {
      auto run = [&](bool whole) {
        PString out;
        Owned<T_ByteSink> sink = OpenStringOutput(&out);
        Owned<T_PageOutput> encoder = T_EntityEncoder::Create(std::move(sink), windows);
        encoder->SetEncode(encode);
        if (whole) {
          encoder->Write(text.c_str(), 0xFFFFFFFFu);
        } else {
          for (char c : text) encoder->PutChar(c);
        }
        encoder.Reset();
        return Text(out);
      };
      const std::string written = run(true);
      EXPECT_EQ(written, run(false)) << windows << encode;
      if (encode) {
        EXPECT_NE(written.find("&auml;"), std::string::npos);
        EXPECT_NE(written.find("&lt;"), std::string::npos);
        EXPECT_EQ(written.find("\xE4"), std::string::npos);
        EXPECT_EQ(written.find("&mdash;") != std::string::npos, windows);
        EXPECT_NE(written.find("&#1;"), std::string::npos);
      } else {
        EXPECT_EQ(written, text);
      }
    }
  }
}

// A pending line feed or blank, and the '&' of a reference, are stored past the point where the
// buffer is handed over: a run written next must still go out whole and after them.
TEST(T_EntityEncoder, RunsAfterABufferFilledPastItsHandOverPoint) {
  struct Case {
    int fill;
    bool lineBreak;
    bool reference;
  };
  const Case cases[] = {{kAt - 2, true, false}, {kAt - 1, true, false}, {kAt, true, false},     {kAt - 1, false, false},
                        {kAt, false, false},    {kAt - 2, false, true}, {kAt - 1, false, true}, {kAt, false, true}};
  for (const Case& c : cases) {
    auto run = [&](bool whole) {
      PString out;
      Owned<T_ByteSink> sink = OpenStringOutput(&out);
      Owned<T_PageOutput> encoder = T_EntityEncoder::Create(std::move(sink));
      auto write = [&](const std::string& text) {
        if (whole) {
          encoder->Write(text.c_str(), 0xFFFFFFFFu);
        } else {
          for (char ch : text) encoder->PutChar(ch);
        }
      };
      write(std::string(static_cast<size_t>(c.fill), 'f'));
      if (c.reference) {
        encoder->SetEncode(true);
        write("\xE4");
      } else if (c.lineBreak) {
        encoder->RequestLineBreak();
      } else {
        encoder->RequestSpace();
      }
      encoder->SetEncode(false);
      write("run of plain characters");
      write(kLongerThanBuffer);
      encoder.Reset();
      return Text(out);
    };
    const std::string expected = std::string(static_cast<size_t>(c.fill), 'f') +
                                 (c.reference ? "&auml;" : c.lineBreak ? "\n" : " ") + "run of plain characters" +
                                 kLongerThanBuffer;
    EXPECT_EQ(run(true), expected) << c.fill << c.lineBreak << c.reference;
    EXPECT_EQ(run(false), expected) << c.fill << c.lineBreak << c.reference;
  }
}

// WriteRun copies into the buffer itself while a copy is all a write would do: around the buffer's
// hand-over point, after requests, with encoding on and after a flush it must write what Write writes.
TEST(T_EntityEncoder, RunsWrittenWithoutACallEqualWrites) {
  struct Case {
    const char* what;
    int fill;
    int request;  // 0 none, 1 a blank, 2 a line break
    bool encode;
    bool flush;
    std::string run;
  };
  const Case cases[] = {
      {"into an empty buffer", 0, 0, false, false, "<p>"},
      {"up to the hand-over point", kAt - 4, 0, false, false, "abcd"},
      {"one past the hand-over point", kAt - 4, 0, false, false, "abcde"},
      {"at the hand-over point", kAt, 0, false, false, "x"},
      {"longer than the buffer", 10, 0, false, false, std::string(2 * static_cast<size_t>(kAt) + 92, 'r')},
      {"after a blank asked for", 100, 1, false, false, "name=\""},
      {"after a line break asked for", 100, 2, false, false, "<div>"},
      {"after a line break asked for, up to the hand-over point", kAt - 5, 2, false, false, "abcd"},
      {"after a blank asked for, one past the hand-over point", kAt - 4, 1, false, false, "abcd"},
      {"after a blank asked for, longer than the buffer", 3, 1, false, false, kLongerThanBuffer},
      {"with encoding on", 100, 0, true, false, "a<b & \xE4"},
      {"after a flush", 200, 0, false, true, "</td>"},
      {"nothing", 120, 1, false, false, ""},
  };
  for (const Case& c : cases) {
    auto run = [&](bool direct) {
      PString out;
      Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(&out));
      encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
      if (c.flush) encoder->Flush();
      if (c.request == 1) encoder->RequestSpace();
      if (c.request == 2) encoder->RequestLineBreak();
      // Switched to and fro, so that the room is decided afresh with the request pending.
      encoder->SetEncode(!c.encode);
      encoder->SetEncode(c.encode);
      if (direct) {
        encoder->WriteRun(c.run.data(), c.run.size());
      } else {
        encoder->Write(c.run.c_str(), 0xFFFFFFFFu);
      }
      // What follows must land behind the run, whichever way the run went.
      encoder->SetEncode(false);
      encoder->WriteRun("|", 1);
      encoder->Write("end", 0xFFFFFFFFu);
      encoder.Reset();
      return Text(out);
    };
    const std::string written = run(false);
    EXPECT_EQ(run(true), written) << c.what;
    // A request waits for the next character, which an empty run does not bring.
    const std::string pending = c.request == 1 ? " " : c.request == 2 ? "\n" : "";
    const std::string expectedRun = c.encode ? "a&lt;b &amp; &auml;" : c.run;
    EXPECT_EQ(written, std::string(static_cast<size_t>(c.fill), 'f') + pending + expectedRun + "|end") << c.what;
  }
}

// A run behind a blank asked for: copied with its blank only where both certainly go out as they
// would through RequestSpace and Write.
TEST(T_EntityEncoder, SpacedRunsEqualARequestedBlankAndAWrite) {
  struct Case {
    const char* what;
    int fill;
    int request;  // pending before: 0 none, 1 a blank, 2 a line break
    bool encode;
    std::string run;
  };
  const Case cases[] = {
      {"into an empty buffer", 0, 0, false, "href"},
      {"up to the hand-over point", kAt - 5, 0, false, "abcd"},
      {"one past the hand-over point", kAt - 4, 0, false, "abcd"},
      {"after a line break asked for", 40, 2, false, "class"},
      {"after a blank asked for", 40, 1, false, "id"},
      {"after a line break asked for, up to the hand-over point", kAt - 5, 2, false, "abcd"},
      {"after a blank asked for, one past the hand-over point", kAt - 4, 1, false, "abcd"},
      {"after a line break asked for, with encoding on", 40, 2, true, "a<b"},
      {"with encoding on", 40, 0, true, "a<b"},
      {"nothing", 40, 0, false, ""},
      {"nothing after a line break asked for", 40, 2, false, ""},
  };
  for (const Case& c : cases) {
    auto run = [&](bool direct) {
      PString out;
      Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(&out));
      encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
      if (c.request == 1) encoder->RequestSpace();
      if (c.request == 2) encoder->RequestLineBreak();
      encoder->SetEncode(c.encode);
      if (direct) {
        encoder->WriteSpacedRun(c.run.data(), c.run.size());
      } else {
        encoder->RequestSpace();
        encoder->Write(c.run.c_str(), 0xFFFFFFFFu);
      }
      // A blank still pending gives way to this line break; one written does not.
      encoder->SetEncode(false);
      encoder->RequestLineBreak();
      encoder->Write("end", 0xFFFFFFFFu);
      encoder.Reset();
      return Text(out);
    };
    const std::string written = run(false);
    EXPECT_EQ(run(true), written) << c.what;
    // A line break asked for takes the blank's place.
    const std::string gap = c.request == 2 ? "\n" : " ";
    const std::string expectedRun = c.encode ? "a&lt;b" : c.run;
    EXPECT_EQ(written, std::string(static_cast<size_t>(c.fill), 'f') + (c.run.empty() ? "" : gap + expectedRun) +
                           "\nend")
        << c.what;
  }
}

// An attribute copied at once: only where it fits the room of a plain copy and its value needs no
// reference; what it writes then is what the pieces written one by one give.
TEST(T_EntityEncoder, QuotedAttributesEqualTheirPiecesWritten) {
  struct Case {
    const char* what;
    int fill;
    int request;  // pending before: 0 none, 1 a blank, 2 a line break
    bool encode;
    std::string name;
    std::string value;
    bool copied;
  };
  const Case cases[] = {
      {"into an empty buffer", 0, 0, false, "href", "a.html", true},
      {"an empty value", 10, 0, false, "alt", "", true},
      {"up to the hand-over point", kAt - 14, 0, false, "href", "a.html", true},
      {"one past the hand-over point", kAt - 13, 0, false, "href", "a.html", false},
      {"a value with a double quote", 10, 0, false, "title", "say \"hi\"", false},
      {"a value with an umlaut", 10, 0, false, "title", "K\xE4se", false},
      {"a value with an ampersand", 10, 0, false, "href", "a?b=1&c=2", false},
      {"after a blank asked for", 10, 1, false, "id", "x", false},
      {"after a line break asked for", 10, 2, false, "id", "x", false},
      {"with encoding on", 10, 0, true, "id", "x", false},
      {"no name", 10, 0, false, "", "x", false},
      {"a long value", 10, 0, false, "href", "http://example.org/a/b/c.html", true},
      {"a long value up to the hand-over point", kAt - 37, 0, false, "href", "http://example.org/a/b/c.html", true},
      {"a long value one past it", kAt - 36, 0, false, "href", "http://example.org/a/b/c.html", false},
      {"a long value with an ampersand", 10, 0, false, "href", "http://example.org/a?b=1&c=2&d=3", false},
      {"a long value with an umlaut at its end", 10, 0, false, "title", "Kaffee und Kuchen f\xFCr", false},
  };
  for (const Case& c : cases) {
    PString direct;
    PString pieces;
    bool copied = false;
    for (PString* out : {&direct, &pieces}) {
      Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(out));
      encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
      if (c.request == 1) encoder->RequestSpace();
      if (c.request == 2) encoder->RequestLineBreak();
      encoder->SetEncode(c.encode);
      if (out == &direct) {
        copied = encoder->WriteQuotedAttribute(c.name, c.value);
        if (!copied) {
          encoder->SetEncode(false);
          encoder->Write("-", 0xFFFFFFFFu);
        }
      } else if (c.copied) {
        encoder->SetEncode(false);
        encoder->RequestSpace();
        encoder->Write((c.name + "=\"").c_str(), 0xFFFFFFFFu);
        encoder->SetEncode(true);
        encoder->Write(c.value.c_str(), 0xFFFFFFFFu);
        encoder->SetEncode(false);
        encoder->Write("\"", 0xFFFFFFFFu);
      } else {
        // Nothing written: a request still pending goes out before the next character.
        encoder->SetEncode(false);
        encoder->Write("-", 0xFFFFFFFFu);
      }
      encoder->Write(kLongerThanBuffer.c_str(), 0xFFFFFFFFu);
      encoder.Reset();
    }
    EXPECT_EQ(copied, c.copied) << c.what;
    EXPECT_EQ(Text(direct), Text(pieces)) << c.what;
  }
}

// The start of a run copied as it is, and the rest written with encoding on: what a write of the
// whole run with encoding on gives, wherever the first reference and the hand-over point lie.
TEST(T_EntityEncoder, UnreferencedStartsAndTheRestEqualEncodedWrites) {
  struct Case {
    const char* what;
    int fill;
    int request;  // pending before: 0 none, 1 a blank, 2 a line break
    std::string run;
    size_t copied;
  };
  const Case cases[] = {
      {"no reference", 10, 0, "plain", 5},
      {"a reference inside", 10, 0, "K\xE4se", 1},
      {"a reference first", 10, 0, "<b", 0},
      {"a control inside", 10, 0, std::string("ab\x01" "c"), 2},
      {"up to the room", kAt - 4, 0, "abcd&e", 4},
      {"beyond the room", kAt - 4, 0, "abcdef&g", 4},
      {"at the hand-over point", kAt, 0, "abc", 0},
      {"after a blank asked for", 10, 1, "ab&c", 0},
      {"after a line break asked for", 10, 2, "ab&c", 0},
      {"nothing", 10, 0, "", 0},
      {"a long run without a reference", 10, 0, "abcdefghijklmnopqrstuvwxyz0123456789", 36},
      {"sixteen without a reference", 10, 0, "abcdefghijklmnop", 16},
      {"a long run, a reference in its first sixteen", 10, 0, "abcde<fghijklmnopqrstuvwxyz", 5},
      {"a long run, a reference in a later sixteen", 10, 0, "abcdefghijklmnopqrs&tuvwxyz0123456789", 19},
      {"a long run, a reference in its last characters", 10, 0, "abcdefghijklmnopqrstuv\xE4w", 22},
      {"a long run, a byte kept as it is", 10, 0, "abcdefghij\x85klmnopqrstuvwxyz", 27},
      {"a long run up to the room", kAt - 20, 0, "abcdefghijklmnopqrstuvwxyz", 20},
      {"a long run, a reference within the room", kAt - 20, 0, "abcdefghijklmnopq&rstuvwxyz", 17},
  };
  for (const Case& c : cases) {
    auto run = [&](bool direct) {
      PString out;
      Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(&out));
      encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
      if (c.request == 1) encoder->RequestSpace();
      if (c.request == 2) encoder->RequestLineBreak();
      size_t copied = 0;
      if (direct) {
        copied = encoder->WriteUnreferencedStart(c.run.data(), c.run.size());
        EXPECT_EQ(copied, c.copied) << c.what;
      }
      encoder->SetEncode(true);
      encoder->Write(c.run.data() + copied, static_cast<uint32_t>(c.run.size() - copied));
      encoder->SetEncode(false);
      encoder->WriteRun("|", 1);
      encoder->Write(kLongerThanBuffer.c_str(), 0xFFFFFFFFu);
      encoder.Reset();
      return Text(out);
    };
    EXPECT_EQ(run(true), run(false)) << c.what;
  }
}

// A run written with encoding on: copied without a call only where the encoding replaces none of
// its characters and the copy lands where the write would put it; the setting in force stays.
TEST(T_EntityEncoder, UnreferencedRunsEqualEncodedWrites) {
  struct Case {
    const char* what;
    bool windows;
    int fill;
    int request;  // pending before: 0 none, 1 a blank, 2 a line break
    bool encode;  // the setting in force around the run
    std::string run;
    bool copied;  // whether the run is copied without a call
  };
  const Case cases[] = {
      {"plain text, encoding off", false, 0, 0, false, "Hello world", true},
      {"plain text, encoding on", false, 30, 0, true, "Hello world", true},
      {"up to the hand-over point", false, kAt - 4, 0, false, "abcd", true},
      {"one past the hand-over point", false, kAt - 4, 0, false, "abcde", false},
      {"at the hand-over point", false, kAt, 0, true, "x", false},
      {"longer than the buffer", false, 10, 0, false, std::string(2 * static_cast<size_t>(kAt) + 92, 'r'), false},
      {"after a blank asked for", false, 100, 1, false, "text", false},
      {"after a line break asked for", false, 100, 2, true, "text", false},
      {"a character with a reference", false, 20, 0, false, "a<b", false},
      {"a control character", false, 20, 0, false, std::string("a\x01" "b"), false},
      {"a NUL ends the write", false, 20, 0, false, std::string("ab\0cd", 5), false},
      {"line feed and tab stay", false, 20, 0, false, "a\tb\nc", true},
      {"a Windows character without its references", false, 20, 0, false, "\x97", true},
      {"a Windows character with its references", true, 20, 0, false, "\x97", false},
      {"nothing", false, 20, 1, false, "", false},
  };
  for (const Case& c : cases) {
    auto run = [&](bool direct) {
      PString out;
      Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(&out), c.windows);
      encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
      if (c.request == 1) encoder->RequestSpace();
      if (c.request == 2) encoder->RequestLineBreak();
      encoder->SetEncode(c.encode);
      bool copied = false;
      if (direct) {
        copied = encoder->WriteUnreferencedRun(c.run.data(), c.run.size());
        EXPECT_EQ(copied, c.copied) << c.what;
      }
      if (!copied) {
        const bool old = encoder->SetEncode(true);
        encoder->Write(c.run.data(), static_cast<uint32_t>(c.run.size()));
        encoder->SetEncode(old);
      }
      // What follows must land behind the run, with the setting that was in force before it.
      encoder->WriteRun("|", 1);
      encoder->Write("<", 0xFFFFFFFFu);
      encoder->SetEncode(false);
      encoder->WriteRun("|", 1);
      encoder.Reset();
      return Text(out);
    };
    const std::string written = run(false);
    EXPECT_EQ(run(true), written) << c.what;
    EXPECT_EQ(written.substr(0, static_cast<size_t>(c.fill)), std::string(static_cast<size_t>(c.fill), 'f')) << c.what;
    const std::string tail = c.encode ? "|&lt;|" : "|<|";
    ASSERT_GE(written.size(), tail.size()) << c.what;
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail) << c.what;
  }
}

// The sink's side of an encoder: each chunk handed over, and each flush, in order.
class T_ChunkSink final : public T_ByteSink {
 public:
  explicit T_ChunkSink(std::vector<std::string>* chunks) : chunks_(chunks) {}
  void Release() override { delete this; }
  void PutChar(char c) override { chunks_->push_back(std::string(1, c)); }
  void Write(const char* s, uint32_t m) override {
    if (s != nullptr) chunks_->push_back(std::string(s, strnlen(s, m)));
  }
  void Flush() override { chunks_->push_back("<flush>"); }
  void Close() override {}

 private:
  std::vector<std::string>* chunks_;
};

// The sink's side of a close: which call each chunk arrives by, and its characters.
class T_CallSink final : public T_ByteSink {
 public:
  explicit T_CallSink(std::vector<std::string>* calls) : calls_(calls) {}
  void Release() override { delete this; }
  void PutChar(char c) override { calls_->push_back("put:" + std::string(1, c)); }
  void Write(const char* s, uint32_t m) override { calls_->push_back("write:" + std::string(s, strnlen(s, m))); }
  void WriteCounted(const char* s, size_t n) override { calls_->push_back("counted:" + std::string(s, n)); }
  void Flush() override { calls_->push_back("flush"); }
  void Close() override { calls_->push_back("close"); }
  void CloseWith(const char* s, size_t n) override { calls_->push_back("close with:" + std::string(s, n)); }

 private:
  std::vector<std::string>* calls_;
};

// The last chunk goes with the close, counted; a NUL that PutChar stored makes its chunk go by
// Write, which ends it there, as every chunk went before, and only that chunk.
TEST(T_EntityEncoder, CloseHandsTheLastCharactersOverWithTheClose) {
  const struct {
    const char* what;
    std::vector<std::string> puts;  // each one PutChar'd when of one character, else written
    std::vector<std::string> calls;
  } cases[] = {
      {"a page", {"<p>", "a", "</p>"}, {"close with:<p>a</p>"}},
      {"nothing written", {}, {"close"}},
      {"a NUL put", {"<p>", "a", std::string(1, '\0'), "b"}, {"write:<p>a", "close"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> calls;
    Owned<T_PageOutput> encoder = T_EntityEncoder::Create(Owned<T_ByteSink>(new T_CallSink(&calls)));
    for (const std::string& piece : c.puts) {
      if (piece.size() == 1) encoder->PutChar(piece[0]);
      else encoder->Write(piece.c_str(), 0xFFFFFFFFu);
    }
    encoder->Close();
    EXPECT_EQ(calls, c.calls) << c.what;
  }
  // Once the chunk with the NUL is handed over, the next chunks are counted again.
  std::vector<std::string> calls;
  Owned<T_PageOutput> encoder = T_EntityEncoder::Create(Owned<T_ByteSink>(new T_CallSink(&calls)));
  encoder->PutChar('\0');
  encoder->Write("x", 1);
  encoder->Flush();
  const std::string text(static_cast<size_t>(kAt) + 10, 'y');
  encoder->Write(text.c_str(), 0xFFFFFFFFu);
  encoder->Close();
  const std::vector<std::string> expected = {"write:", "flush", "counted:" + text.substr(0, static_cast<size_t>(kAt)),
                                             "close with:" + text.substr(static_cast<size_t>(kAt))};
  EXPECT_EQ(calls, expected);
}

TEST(T_EntityEncoder, AClosedStringOutputEndsAtAPutNul) {
  for (bool encode : {false, true}) {
    PString out;
    Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(&out));
    encoder->SetEncode(encode);
    encoder->Write("a<", 2);
    encoder->PutChar('\0');
    encoder->Write("b", 1);
    encoder->Close();
    EXPECT_EQ(Text(out), encode ? "a&lt;" : "a<") << encode;
    encoder.Reset();
  }
  PString out;
  Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(&out));
  encoder->Write("a<b", 3);
  encoder->Close();
  EXPECT_EQ(Text(out), "a<b");
}

// A request made in line leaves the encoder as the request through the call does: the same room
// behind the pending character (a run that just fits, and one character more, around the
// hand-over point), the same characters and the same chunks handed over.
TEST(T_EntityEncoder, RequestsInLineEqualTheirCalls) {
  struct Case {
    int fill;
    int before;  // pending already: 0 none, 1 a blank, 2 a line break
    bool encode;
  };
  std::vector<Case> cases;
  for (const int fill : {0, 1, 100, kAt - 3, kAt - 2, kAt - 1, kAt}) {
    for (const int before : {0, 1, 2}) {
      for (const bool encode : {false, true}) cases.push_back(Case{fill, before, encode});
    }
  }
  for (const Case& c : cases) {
    for (const int request : {1, 2}) {
      // Runs measured from the fill: one that fits behind the pending character before the
      // hand-over point, one that reaches it, one beyond it.
      const size_t fits = c.fill < kAt - 1 ? static_cast<size_t>(kAt - 1 - c.fill) : 1;
      for (const size_t length : {size_t{1}, fits, fits + 1, fits + 2}) {
        auto run = [&](bool inLine) {
          std::vector<std::string> chunks;
          Owned<T_PageOutput> encoder = T_EntityEncoder::Create(Owned<T_ByteSink>(new T_ChunkSink(&chunks)));
          encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
          encoder->SetEncode(c.encode);
          if (c.before == 1) encoder->RequestSpace();
          if (c.before == 2) encoder->RequestLineBreak();
          if (inLine) {
            if (request == 1) encoder->RequestSpaceInLine();
            else encoder->RequestLineBreakInLine();
          } else {
            if (request == 1) encoder->RequestSpace();
            else encoder->RequestLineBreak();
          }
          // Written through the room the request left: no call in between decides it afresh.
          const std::string text(length, c.encode ? '<' : 'r');
          if (!encoder->WriteUnreferencedRun(text.data(), text.size())) encoder->WriteRun(text.data(), text.size());
          encoder->WriteRun("|", 1);
          encoder->Write("end", 0xFFFFFFFFu);
          encoder.Reset();
          return chunks;
        };
        const std::vector<std::string> called = run(false);
        EXPECT_EQ(run(true), called) << c.fill << " " << c.before << " " << c.encode << " " << request << " " << length;
        std::string all;
        for (const std::string& chunk : called) all += chunk;
        const char pending = c.before == 2 || request == 2 ? '\n' : ' ';
        const std::string text = c.encode ? std::string() : std::string(length, 'r');
        EXPECT_EQ(all.substr(static_cast<size_t>(c.fill), 1), std::string(1, pending)) << c.fill << " " << request;
        if (!c.encode) {
          EXPECT_EQ(all.substr(static_cast<size_t>(c.fill) + 1), text + "|end") << c.fill;
        }
      }
    }
  }
}

// The setting switched in line leaves the encoder as SetEncode does: the same room for what
// follows (runs that fit, reach and pass the hand-over point, behind a pending character or not,
// after a reference stored past that point), the same characters and the same chunks.
TEST(T_EntityEncoder, SettingsInLineEqualTheirCalls) {
  struct Case {
    int fill;
    bool reference;  // a reference written last, encoded
    int before;      // pending: 0 none, 1 a blank, 2 a line break
    bool from;       // the setting before the switch
  };
  std::vector<Case> cases;
  for (const int fill : {0, 1, 100, kAt - 3, kAt - 2, kAt - 1, kAt}) {
    for (const bool reference : {false, true}) {
      for (const int before : {0, 1, 2}) {
        for (const bool from : {false, true}) cases.push_back(Case{fill, reference, before, from});
      }
    }
  }
  for (const Case& c : cases) {
    for (const bool to : {false, true}) {
      const int used = c.fill + (c.reference ? 6 : 0);
      const size_t fits = used < kAt - 1 ? static_cast<size_t>(kAt - 1 - used) : 1;
      for (const size_t length : {size_t{1}, fits, fits + 1, fits + 2}) {
        auto run = [&](bool inLine) {
          std::vector<std::string> chunks;
          Owned<T_PageOutput> encoder = T_EntityEncoder::Create(Owned<T_ByteSink>(new T_ChunkSink(&chunks)));
          encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
          if (c.reference) {
            encoder->SetEncode(true);
            encoder->Write("\xE4", 0xFFFFFFFFu);
          }
          encoder->SetEncode(c.from);
          if (c.before == 1) encoder->RequestSpace();
          if (c.before == 2) encoder->RequestLineBreak();
          if (inLine) {
            encoder->SetEncodeInLine(to);
          } else {
            encoder->SetEncode(to);
          }
          // Written through the room the switch left, then with the setting it made; the run ends
          // in a character that only encoding changes.
          const std::string text = std::string(length - 1, 'r') + "<";
          if (!encoder->WriteUnreferencedRun(text.data(), text.size())) encoder->WriteRun(text.data(), text.size());
          encoder->WriteRun("|", 1);
          encoder->Write("<", 0xFFFFFFFFu);
          encoder.Reset();
          return chunks;
        };
        const std::vector<std::string> called = run(false);
        EXPECT_EQ(run(true), called) << c.fill << " " << c.reference << " " << c.before << " " << c.from << " " << to
                                     << " " << length;
        std::string all;
        for (const std::string& chunk : called) all += chunk;
        const std::string pending = c.before == 1 ? " " : c.before == 2 ? "\n" : "";
        const std::string less = to ? "&lt;" : "<";
        EXPECT_EQ(all, std::string(static_cast<size_t>(c.fill), 'f') + (c.reference ? "&auml;" : "") + pending +
                           std::string(length - 1, 'r') + less + "|" + less);
      }
    }
  }
}

// A counted write writes what Write of the same count writes: up to the first NUL, nothing at all
// (a pending character included) for a first NUL, with either setting and around the hand-over point.
TEST(T_EntityEncoder, CountedWritesEqualWrites) {
  struct Case {
    const char* what;
    int fill;
    bool pending;
    bool encode;
    std::string run;
  };
  const Case cases[] = {
      {"markup", 10, false, false, "<p class=x>"},
      {"text", 10, false, true, "a<b & \xE4" "c"},
      {"a NUL in markup", 10, true, false, std::string("ab\0<cd", 6)},
      {"a NUL in text", 10, true, true, std::string("a<b\0<cd", 7)},
      {"a NUL right after a reference", 10, false, true, std::string("a<\0<", 4)},
      {"a NUL first", 10, true, true, std::string("\0<a", 3)},
      {"a NUL first in markup", 10, true, false, std::string("\0ab", 3)},
      {"nothing", 10, true, false, ""},
      {"across the hand-over point", kAt - 3, true, true, "x<y>z\xFC"},
      {"longer than the buffer", 5, false, false, kLongerThanBuffer},
      {"longer than the buffer, encoded", 5, true, true, kLongerThanBuffer + "<"},
  };
  for (const Case& c : cases) {
    auto run = [&](bool counted) {
      std::vector<std::string> chunks;
      Owned<T_PageOutput> encoder = T_EntityEncoder::Create(Owned<T_ByteSink>(new T_ChunkSink(&chunks)));
      encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
      encoder->SetEncode(c.encode);
      if (c.pending) encoder->RequestLineBreak();
      if (counted) {
        encoder->WriteCounted(c.run.data(), c.run.size());
      } else {
        encoder->Write(c.run.data(), static_cast<uint32_t>(c.run.size()));
      }
      // A blank asked for now gives way to a line break still pending, not to one written.
      encoder->RequestSpace();
      encoder->SetEncode(false);
      encoder->WriteRun("|", 1);
      encoder.Reset();
      return chunks;
    };
    const std::vector<std::string> written = run(false);
    EXPECT_EQ(run(true), written) << c.what;
    std::string all;
    for (const std::string& chunk : written) all += chunk;
    EXPECT_EQ(all.back(), '|') << c.what;
  }
}

// An encoded write looks at its characters in one pass, sixteen at a time and then what is left as
// the last sixteen, and writes the references it meets in line where they fit before the hand-over
// point: a character the table marks (or one that only may need a reference, or a NUL, which ends
// the write) at every place of runs of every length up to a few blocks, alone or with another one
// next to it or a few places on, and runs that meet the hand-over point at every place, must hand
// the sink the chunks their characters put one by one hand it.
TEST(T_EntityEncoder, EncodedWritesEqualTheirCharactersPutOneByOne) {
  const char marks[] = {'<', '"', '&', '\xE4', '\x01', '\x97', '\x81', '\0'};
  struct Case {
    int fill;
    std::string run;
  };
  std::vector<Case> cases;
  for (const char mark : marks) {
    for (size_t length = 1; length <= 40; ++length) {
      for (size_t place = 0; place < length; ++place) {
        for (const size_t second : {size_t{0}, size_t{1}, size_t{5}}) {
          std::string run(length, 'a');
          for (size_t i = 0; i < length; ++i) run[i] = static_cast<char>('a' + i % 26);
          run[place] = mark;
          if (second != 0 && place + second < length) run[place + second] = '>';
          cases.push_back(Case{3, run});
        }
      }
    }
    // References before, at and after the hand-over point, one every third character.
    std::string spaced(40, 'b');
    for (size_t i = 1; i < spaced.size(); i += 3) spaced[i] = mark == '\0' ? '\xE4' : mark;
    for (int fill = kAt - 60; fill <= kAt; ++fill) cases.push_back(Case{fill, spaced});
  }
  for (const bool windows : {false, true}) {
    for (const Case& c : cases) {
      auto run = [&](int way) {
        std::vector<std::string> chunks;
        Owned<T_PageOutput> encoder =
            T_EntityEncoder::Create(Owned<T_ByteSink>(new T_ChunkSink(&chunks)), windows);
        encoder->Write(std::string(static_cast<size_t>(c.fill), 'f').c_str(), 0xFFFFFFFFu);
        encoder->SetEncode(true);
        encoder->RequestLineBreak();
        if (way == 0) {
          // Up to the first NUL, as a write ends there.
          for (const char ch : c.run) {
            if (ch == '\0') break;
            encoder->PutChar(ch);
          }
        } else if (way == 1) {
          encoder->Write(c.run.data(), static_cast<uint32_t>(c.run.size()));
        } else {
          encoder->WriteCounted(c.run.data(), c.run.size());
        }
        encoder->SetEncode(false);
        encoder->Write("|", 0xFFFFFFFFu);
        encoder.Reset();
        return chunks;
      };
      const std::vector<std::string> put = run(0);
      const std::string what = std::to_string(c.fill) + (windows ? " with" : " without") + " Windows references: " + c.run;
      EXPECT_EQ(run(1), put) << what;
      EXPECT_EQ(run(2), put) << what;
    }
  }
}

// Every byte value, in several places of a run (first, last, in between) of lengths a run is
// looked at in different ways (a few bytes, one look at a short run, blocks of sixteen and what
// is left of them): the run is copied as it is exactly when encoding leaves that character as it is.
TEST(T_EntityEncoder, UnreferencedRunsAreThoseEncodingLeavesAsTheyAre) {
  struct Shape {
    size_t length;
    std::vector<size_t> places;
  };
  const Shape shapes[] = {
      {1, {0}},         {3, {0, 1, 2}},           {4, {0, 1, 2, 3}},          {7, {0, 3, 4, 6}},
      {8, {0, 4, 7}},   {11, {0, 2, 3, 7, 8, 10}}, {15, {0, 7, 8, 14}},        {16, {0, 15}},
      {18, {0, 5, 7, 8, 15, 17}},                  {33, {0, 16, 17, 31, 32}},
  };
  for (const bool windows : {false, true}) {
    for (int u = 0; u < 256; ++u) {
      for (const Shape& shape : shapes) {
        for (const size_t place : shape.places) {
          std::string run(shape.length, 'a');
          run[place] = static_cast<char>(u);
          // The character on its own, encoded without looking at any run.
          PString encoded;
          Owned<T_PageOutput> encoder = T_EntityEncoder::Create(OpenStringOutput(&encoded), windows);
          encoder->SetEncode(true);
          encoder->PutChar(static_cast<char>(u));
          encoder.Reset();
          const bool unchanged = u != 0 && Text(encoded) == std::string(1, static_cast<char>(u));
          PString copied;
          encoder = T_EntityEncoder::Create(OpenStringOutput(&copied), windows);
          EXPECT_EQ(encoder->WriteUnreferencedRun(run.data(), run.size()), unchanged)
              << "byte " << u << " at " << place << " of " << shape.length << (windows ? " with" : " without")
              << " Windows references";
          encoder.Reset();
          if (unchanged) {
            EXPECT_EQ(Text(copied), run) << "byte " << u << " at " << place;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace parser_html_ns
