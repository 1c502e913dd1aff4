// clipboard_text_test.cpp — text to and from the clipboard through the toolkit's objects, and the
// editor's protected pieces in the clipboard's two forms, with the desktop's clipboard stood in
// for by the headless display.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "editor/clipboard_text.h"
#include "support/gadget_test_support.h"
#include "win32/clipboard.h"

namespace {

using gadget_test::GadgetTest;
using sym_test::Piece;

class ClipboardTextTest : public GadgetTest {
 protected:
  void SetUp() override {
    GadgetTest::SetUp();
    IDC_Clipboard::Create(&clipboard);
    ASSERT_NE(clipboard, nullptr);
  }
  void TearDown() override {
    clipboard->Release();
    GadgetTest::TearDown();
  }
  std::string Get() {
    PString text = ogs_ns::GetClipboardText(clipboard);
    return text.text() != nullptr ? text.text() : "";
  }
  std::string GetWithPieces() {
    PString text = ogs_ns::GetClipboardTextWithPieces(clipboard);
    return text.text() != nullptr ? text.text() : "";
  }
  static std::string Desktop() {
    char probe[1];
    const int n = Headless_GetDesktopClipboard(probe, 1);
    if (n < 0) return "<none>";
    std::string buffer(size_t(n) + 1, '\0');
    Headless_GetDesktopClipboard(buffer.data(), n + 1);
    return buffer.substr(0, size_t(n));
  }

  IDC_Clipboard* clipboard = nullptr;
};

// Long texts compared with the place of their first difference (a diff of a megabyte would take
// minutes).
::testing::AssertionResult SameText(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const size_t from = at >= 20 ? at - 20 : 0;
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size()
                                       << ", first difference at " << at << ": got \""
                                       << got.substr(from, 40) << "\", want \"" << want.substr(from, 40)
                                       << "\"";
}

TEST_F(ClipboardTextTest, TextInAndOut) {
  EXPECT_EQ(Get(), "");  // an empty clipboard
  EXPECT_TRUE(ogs_ns::PutClipboardText(clipboard, "abcdef", 3));
  EXPECT_EQ(Get(), "abc");
  EXPECT_TRUE(ogs_ns::PutClipboardText(clipboard, nullptr, 10));
  EXPECT_EQ(Get(), "");
  EXPECT_TRUE(ogs_ns::PutClipboardText(clipboard, "Gr\xFC\xDF" "e\r\nzwei", UINT_MAX));
  EXPECT_EQ(Get(), "Gr\xFC\xDF" "e\r\nzwei");
  // While another holder has the clipboard open nothing is written and nothing read.
  ASSERT_TRUE(OpenClipboard(reinterpret_cast<HWND>(0)));
  CloseClipboard();
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(OpenClipboard(window.GetHwnd()));
  EXPECT_FALSE(ogs_ns::PutClipboardText(clipboard, "x", UINT_MAX));
  EXPECT_EQ(Get(), "");
  CloseClipboard();
  EXPECT_EQ(Get(), "Gr\xFC\xDF" "e\r\nzwei");
  window.Close();
}

TEST_F(ClipboardTextTest, ReaderAndWriterDirectly) {
  IDC_ClipboardWriter* writer = nullptr;
  clipboard->NewWriter(&writer);
  ASSERT_TRUE(writer->SetFormat(IDC_CLIP_TEXT));
  EXPECT_TRUE(ogs_ns::WriteText(writer, "hello", 100));
  writer->Release();
  IDC_ClipboardReader* reader = nullptr;
  clipboard->NewReader(&reader);
  ASSERT_TRUE(reader->SetFormat(IDC_CLIP_TEXT));
  PString text = ogs_ns::ReadAllText(reader);
  EXPECT_STREQ(text.text(), "hello");
  // Without a format nothing can be delivered.
  reader->SetFormat(7777);
  PString none = ogs_ns::ReadAllText(reader);
  EXPECT_TRUE(none.text() == nullptr || none.text()[0] == '\0');
  reader->Release();
}

TEST_F(ClipboardTextTest, PiecesAsCharactersAndBack) {
  struct Row {
    std::string ours;
    std::u16string wide;
  };
  const Row toWide[] = {
      {"a" + Piece("U2192") + "b", u"a\u2192b"},
      {Piece("R#8594") + Piece("R#x2192") + Piece("Rrarr"), u"\u2192\u2192\u2192"},
      {Piece("Rnosuchname"), u"&nosuchname;"},
      {"line\nnext\r\nlast", u"line\r\nnext\r\nlast"},
      {"\x80 \xE4\xFC", u"\u20AC \u00E4\u00FC"},
      {"a\x81z\x8D", u"az"},  // bytes that are no piece and no character
      {Piece("U1F600"), u"\xD83D\xDE00"},
  };
  for (const Row& row : toWide) {
    SCOPED_TRACE(row.ours);
    EXPECT_EQ(ogs_ns::PiecesToWide(row.ours), row.wide);
  }
  const Row fromWide[] = {
      {"a" + Piece("U2192") + "b " + Piece("U142"), u"a\u2192b \u0142"},
      {"\x80\xE4\r\n", u"\u20AC\u00E4\r\n"},
      {Piece("U1F600"), u"\xD83D\xDE00"},
      {"xy", u"x\xD800y"},  // half a pair is left out
      {"xy", u"x\xDC00y"},
      {Piece("U81") + Piece("U8D"), u"\u0081\u008D"},  // characters that are no byte either
      {"cut", std::u16string(u"cut\0more", 8)},
  };
  for (const Row& row : fromWide) {
    SCOPED_TRACE(row.ours);
    EXPECT_EQ(ogs_ns::WideToPieces(row.wide), row.ours);
  }
  EXPECT_TRUE(ogs_ns::HoldsPieces("x" + Piece("U142")));
  EXPECT_FALSE(ogs_ns::HoldsPieces("x\x81y"));
  EXPECT_FALSE(ogs_ns::HoldsPieces(""));
}

TEST_F(ClipboardTextTest, DesktopTextWithCharactersTheCodePageLacksPastesAsPieces) {
  Headless_SimulateDesktopClipboard(TRUE);
  Headless_SetDesktopClipboard("a\xE2\x86\x92" "b \xC5\x82");
  EXPECT_EQ(GetWithPieces(), "a" + Piece("U2192") + "b " + Piece("U142"));
  // Text that fits comes as Windows-1252, line feeds as CR LF.
  Headless_SetDesktopClipboard("eins\nzwei \xC3\xA4");
  EXPECT_EQ(GetWithPieces(), "eins\r\nzwei \xE4");
  // No text, and text that is not UTF-8: nothing (the latter with a beep).
  Headless_SetDesktopClipboard(nullptr);
  EXPECT_EQ(GetWithPieces(), "");
  Headless_SetDesktopClipboard("bad \xFF");
  const int beeps = Headless_BeepCount();
  EXPECT_EQ(GetWithPieces(), "");
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
}

TEST_F(ClipboardTextTest, TextWithPiecesReachesTheDesktopAsCharacters) {
  Headless_SimulateDesktopClipboard(TRUE);
  const std::string ours = "a" + Piece("U2192") + "b";
  EXPECT_TRUE(ogs_ns::PutClipboardTextWithPieces(clipboard, ours.c_str(), UINT_MAX));
  EXPECT_EQ(Desktop(), "a\xE2\x86\x92" "b");
  // Back in the program the pieces are there again.
  EXPECT_EQ(GetWithPieces(), ours);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CloseClipboard();
  // Text without pieces goes as Windows-1252 only.
  EXPECT_TRUE(ogs_ns::PutClipboardTextWithPieces(clipboard, "plain \xE4", UINT_MAX));
  EXPECT_EQ(Desktop(), "plain \xC3\xA4");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CloseClipboard();
}

TEST_F(ClipboardTextTest, AMegabyteCrossesWhole) {
  Headless_SimulateDesktopClipboard(TRUE);
  std::string ours, utf8, pieces;
  for (int i = 0; ours.size() < (1u << 20); ++i) {
    const std::string n = std::to_string(i);
    ours += "Zeile " + n + " \xE4" + Piece("U2192") + "\n";
    utf8 += "Zeile " + n + " \xC3\xA4\xE2\x86\x92\n";
    pieces += "Zeile " + n + " \xE4" + Piece("U2192") + "\r\n";
  }
  EXPECT_TRUE(ogs_ns::PutClipboardTextWithPieces(clipboard, ours.c_str(), UINT_MAX));
  EXPECT_TRUE(SameText(Desktop(), utf8));
  EXPECT_TRUE(SameText(GetWithPieces(), ours));
  // Such text from another program (a last line more, so that it is new text): every arrow a
  // piece again, line ends CR LF.
  Headless_SetDesktopClipboard((utf8 + "Ende").c_str());
  EXPECT_TRUE(SameText(GetWithPieces(), pieces + "Ende"));
}

}  // namespace
