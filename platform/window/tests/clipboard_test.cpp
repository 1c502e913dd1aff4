// clipboard_test.cpp — global memory blocks, the clipboard, and its text crossing to the desktop.
//
// The clipboard is driven the way the toolkit's accessors drive it: open with no owner, put a
// block of length + 1 bytes (GMEM_MOVEABLE | GMEM_DDESHARE) after emptying, read a block by its
// GlobalSize, close. The desktop's clipboard is the headless stand-in, which sees exactly what a
// screen back end's bridge would be handed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32/clipboard.h"
#include "win32/dialogs.h"
#include "win32/headless_shell.h"
#include "wm_test_support.h"

namespace {

class ClipboardTest : public wm_test::WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Headless_ResetShell();
  }
  void TearDown() override {
    Headless_ResetShell();
    WmTest::TearDown();
  }

  /// The toolkit's writer: open (no owner), a new block of the text and a zero, empty, set,
  /// close. Answers what SetClipboardData answered.
  static HANDLE Copy(const std::string& text, HWND owner = nullptr) {
    if (!OpenClipboard(owner)) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    GlobalUnlock(block);
    EmptyClipboard();
    HANDLE set = SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    return set;
  }

  /// The toolkit's reader: the whole CF_TEXT block up to its zero; "<none>" when there is none
  /// or the clipboard cannot be opened.
  static std::string Paste(UINT format = CF_TEXT) {
    if (!OpenClipboard(nullptr)) return "<closed>";
    HGLOBAL block = GetClipboardData(format);
    std::string text = "<none>";
    if (block != nullptr) {
      size_t size = GlobalSize(block);
      const char* p = static_cast<const char*>(GlobalLock(block));
      text.assign(p, strnlen(p, size));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
  }

  static std::string Desktop() {
    char buffer[256];
    int n = Headless_GetDesktopClipboard(buffer, sizeof buffer);
    return n < 0 ? "<none>" : std::string(buffer, size_t(n));
  }
};

// ---------------------------------------------------------------------------------------------
// Global memory
// ---------------------------------------------------------------------------------------------

TEST_F(ClipboardTest, GlobalBlockHasItsSizeAndCountsItsLocks) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 10);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 10u);
  void* first = GlobalLock(block);
  ASSERT_NE(first, nullptr);
  std::memset(first, 'a', 10);
  // A second lock answers the same address; the block stays locked until both are undone.
  EXPECT_EQ(GlobalLock(block), first);
  EXPECT_TRUE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block));  // not locked any more
  EXPECT_EQ(static_cast<char*>(GlobalLock(block))[9], 'a');
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  // A freed block's handle names nothing.
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block);
}

TEST_F(ClipboardTest, GlobalAllocFlagsAndEdges) {
  HGLOBAL zeroed = GlobalAlloc(GHND, 64);
  ASSERT_NE(zeroed, nullptr);
  const unsigned char* p = static_cast<const unsigned char*>(GlobalLock(zeroed));
  bool allZero = true;
  for (int i = 0; i < 64; ++i) allZero = allZero && p[i] == 0;
  EXPECT_TRUE(allZero);
  GlobalUnlock(zeroed);
  EXPECT_EQ(GlobalFree(zeroed), nullptr);

  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_EQ(GlobalLock(empty), nullptr);  // nothing to reach
  EXPECT_EQ(GlobalFree(empty), nullptr);

  EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr);  // a flag not offered
  HGLOBAL a = GlobalAlloc(GPTR, 4);
  HGLOBAL b = GlobalAlloc(GPTR, 4);
  EXPECT_NE(a, b);
  GlobalFree(a);
  GlobalFree(b);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
  EXPECT_FALSE(GlobalUnlock(nullptr));
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);  // a pointer that is no block
}

// ---------------------------------------------------------------------------------------------
// Opening, owning, reading
// ---------------------------------------------------------------------------------------------

TEST_F(ClipboardTest, OneHolderAtATime) {
  HWND a = Top(0, 0, 50, 50);
  HWND b = Top(60, 0, 50, 50);
  EXPECT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(a));  // the holder again
  EXPECT_TRUE(CloseClipboard());  // one close closes it
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(b));
  EXPECT_TRUE(CloseClipboard());
  DestroyWindow(b);
  EXPECT_FALSE(OpenClipboard(b));  // no window any more
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpen) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 2);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  // Refused data stays the caller's to free.
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(ClipboardTest, TextRoundTripWithTheToolkitsSizes) {
  const std::string text = "Gr\xFC\xDF" "e\r\nZeile 2";
  HANDLE set = Copy(text);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL block = GetClipboardData(CF_TEXT);
  EXPECT_EQ(block, set);
  // The size includes the terminating zero: a text of length L gives L + 1.
  EXPECT_EQ(GlobalSize(block), text.size() + 1);
  // CF_OEMTEXT is the same bytes.
  EXPECT_EQ(GetClipboardData(CF_OEMTEXT), block);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  // The clipboard owns the block: the program cannot free it.
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(Paste(), text);
  EXPECT_EQ(Paste(CF_OEMTEXT), text);
}

TEST_F(ClipboardTest, EmptyTextIsAOneByteBlockHoldingAZero) {
  ASSERT_NE(Copy(""), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL block = GetClipboardData(CF_TEXT);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 1u);
  EXPECT_EQ(static_cast<char*>(GlobalLock(block))[0], '\0');
  GlobalUnlock(block);
  CloseClipboard();
}

TEST_F(ClipboardTest, NewDataFreesTheOldAndEmptyingFreesAll) {
  HANDLE first = Copy("one");
  HANDLE second = Copy("two");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GlobalSize(first), 0u);  // freed by the clipboard
  EXPECT_EQ(Paste(), "two");
  // Data set under CF_OEMTEXT is the text too, and replaces it.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL oem = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(oem), "oem", 4);
  GlobalUnlock(oem);
  EXPECT_EQ(SetClipboardData(CF_OEMTEXT, oem), oem);
  EXPECT_EQ(GlobalSize(second), 0u);
  EXPECT_EQ(SetClipboardData(2, oem), nullptr);  // a picture's number: no such data here
  CloseClipboard();
  EXPECT_EQ(Paste(), "oem");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalSize(oem), 0u);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
  EXPECT_EQ(Paste(), "<none>");
}

TEST_F(ClipboardTest, BlockWithoutAZeroIsReadToItsEnd) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(block), "abc", 3);
  GlobalUnlock(block);
  ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(GlobalSize(GetClipboardData(CF_TEXT)), 3u);
  CloseClipboard();
  Headless_SimulateDesktopClipboard(TRUE);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(again), "xyz", 3);
  GlobalUnlock(again);
  SetClipboardData(CF_TEXT, again);
  CloseClipboard();
  EXPECT_EQ(Desktop(), "xyz");
}

TEST_F(ClipboardTest, ResetEmptiesAndClosesTheClipboard) {
  Copy("kept?");
  ASSERT_TRUE(OpenClipboard(nullptr));
  Headless_ResetShell();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
}

// ---------------------------------------------------------------------------------------------
// The desktop's clipboard
// ---------------------------------------------------------------------------------------------

struct CrossingRow {
  const char* ours;     // Windows-1252, CR LF
  const char* desktop;  // UTF-8, LF
};

// Texts that cross both ways unchanged in meaning.
const CrossingRow kBothWays[] = {
    {"", ""},
    {"plain", "plain"},
    {"Gr\xFC\xDF" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
    {"\xC4pfel \x80 5", "\xC3\x84pfel \xE2\x82\xAC 5"},
    {"Zeile 1\r\nZeile 2\r\n", "Zeile 1\nZeile 2\n"},
    {"\r\n\r\n", "\n\n"},
    {"\x93quoted\x94 \x85", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6"},
    {"\xA0nbsp\xFF", "\xC2\xA0nbsp\xC3\xBF"},
};

TEST_F(ClipboardTest, CopiedTextReachesTheDesktopAsUtf8WithLf) {
  Headless_SimulateDesktopClipboard(TRUE);
  for (const CrossingRow& row : kBothWays) {
    SCOPED_TRACE(row.desktop);
    Headless_SetDesktopClipboard("before");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(row.ours) + 1);
    std::memcpy(GlobalLock(block), row.ours, std::strlen(row.ours) + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    // Other programs see the text once the clipboard is closed.
    EXPECT_EQ(Desktop(), "before");
    CloseClipboard();
    EXPECT_EQ(Desktop(), row.desktop);
    // Reading it back gives our own bytes.
    EXPECT_EQ(Paste(), row.ours);
  }
}

TEST_F(ClipboardTest, DesktopTextArrivesAsWindows1252WithCrLf) {
  Headless_SimulateDesktopClipboard(TRUE);
  for (const CrossingRow& row : kBothWays) {
    SCOPED_TRACE(row.desktop);
    Headless_SetDesktopClipboard(row.desktop);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), std::strlen(row.ours) + 1);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), row.ours);
    GlobalUnlock(block);
    CloseClipboard();
    // Reading did not write: the desktop keeps its text.
    EXPECT_EQ(Desktop(), row.desktop);
  }
}

struct OneWayRow {
  const char* desktop;
  const char* ours;
};

TEST_F(ClipboardTest, DesktopLineBreaksAreNeverDoubled) {
  const OneWayRow rows[] = {
      {"a\r\nb", "a\r\nb"},   // already CR LF
      {"a\rb", "a\rb"},       // a lone CR stays
      {"a\n\r\nb", "a\r\n\r\nb"},
      {"\n", "\r\n"},
  };
  Headless_SimulateDesktopClipboard(TRUE);
  for (const OneWayRow& row : rows) {
    SCOPED_TRACE(row.ours);
    Headless_SetDesktopClipboard(row.desktop);
    EXPECT_EQ(Paste(), row.ours);
  }
}

TEST_F(ClipboardTest, DesktopTextNotValidIsRefusedWithABeep) {
  const char* refused[] = {
      "bad \xFF utf-8",  // not UTF-8
      "cut \xC3",        // a cut sequence
      "\xED\xA0\x80",    // a surrogate written as UTF-8
  };
  Headless_SimulateDesktopClipboard(TRUE);
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    Copy("ours");
    Headless_SetDesktopClipboard(text);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Nothing to paste, so nothing to offer, and no silent replacement either.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    const int beeps = Headless_BeepCount();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(Headless_BeepCount(), beeps + 1);
    CloseClipboard();
    // The other program's text is left alone.
    EXPECT_EQ(Desktop(), text);
  }
  // Once the desktop holds usable text again it comes in.
  Headless_SetDesktopClipboard("fine");
  EXPECT_EQ(Paste(), "fine");
}

// ---------------------------------------------------------------------------------------------
// UTF-16 text
// ---------------------------------------------------------------------------------------------

// The UTF-16 block of the clipboard as code units, up to its zero unit; u"<none>" without one.
std::u16string PasteWide() {
  if (!OpenClipboard(nullptr)) return u"<closed>";
  HGLOBAL block = GetClipboardData(CF_UNICODETEXT);
  std::u16string text = u"<none>";
  if (block != nullptr) {
    text.clear();
    const size_t size = GlobalSize(block);
    const unsigned char* p = static_cast<const unsigned char*>(GlobalLock(block));
    for (size_t i = 0; i + 1 < size; i += 2) {
      const char16_t unit = char16_t(p[i] | (p[i + 1] << 8));
      if (unit == 0) break;
      text.push_back(unit);
    }
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

// Puts text as CF_UNICODETEXT (and cp1252, when given, as CF_TEXT beside it).
HANDLE CopyWide(std::u16string_view text, const char* cp1252 = nullptr) {
  if (!OpenClipboard(nullptr)) return nullptr;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
  unsigned char* p = static_cast<unsigned char*>(GlobalLock(block));
  for (size_t i = 0; i <= text.size(); ++i) {
    const char16_t unit = i < text.size() ? text[i] : u'\0';
    p[2 * i] = static_cast<unsigned char>(unit & 0xFF);
    p[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
  }
  GlobalUnlock(block);
  HANDLE set = SetClipboardData(CF_UNICODETEXT, block);
  if (cp1252 != nullptr) {
    HGLOBAL narrow = GlobalAlloc(GMEM_MOVEABLE, std::strlen(cp1252) + 1);
    std::memcpy(GlobalLock(narrow), cp1252, std::strlen(cp1252) + 1);
    GlobalUnlock(narrow);
    SetClipboardData(CF_TEXT, narrow);
  }
  CloseClipboard();
  return set;
}

TEST_F(ClipboardTest, DesktopTextComesInAsUtf16AndAsWindows1252OnlyWhenItFits) {
  struct Row {
    const char* desktop;
    std::u16string_view wide;
    const char* ours;  // null: not offered as CF_TEXT
  };
  const Row rows[] = {
      {"a\xE2\x86\x92" "b \xC5\x82", u"a\u2192b \u0142", nullptr},
      {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587", nullptr},
      {"ok \xF0\x9F\x98\x80", u"ok \xD83D\xDE00", nullptr},
      {"Gr\xC3\xBC\xC3\x9F" "e\nzwei", u"Gr\u00FC\u00DFe\r\nzwei", "Gr\xFC\xDF" "e\r\nzwei"},
      {"\xE2\x82\xAC\r\n", u"\u20AC\r\n", "\x80\r\n"},
      {"", u"", ""},
  };
  Headless_SimulateDesktopClipboard(TRUE);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.desktop);
    Headless_SetDesktopClipboard(row.desktop);
    EXPECT_EQ(PasteWide(), row.wide);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT) != FALSE, row.ours != nullptr);
    CloseClipboard();
    if (row.ours != nullptr) {
      EXPECT_EQ(Paste(), row.ours);
    } else {
      // Asking for the narrow form refuses with a beep instead of changing a character.
      const int beeps = Headless_BeepCount();
      EXPECT_EQ(Paste(), "<none>");
      EXPECT_EQ(Headless_BeepCount(), beeps + 1);
    }
    EXPECT_EQ(Desktop(), row.desktop);
  }
}

TEST_F(ClipboardTest, Utf16TextGoesToTheDesktopAsUtf8) {
  Headless_SimulateDesktopClipboard(TRUE);
  Headless_SetDesktopClipboard("before");
  ASSERT_NE(CopyWide(u"a\u2192b\r\n\u0142 \xD83D\xDE00"), nullptr);
  EXPECT_EQ(Desktop(), "a\xE2\x86\x92" "b\n\xC5\x82 \xF0\x9F\x98\x80");
  // Ours stays ours: the same units come back, and no narrow form was made up.
  EXPECT_EQ(PasteWide(), u"a\u2192b\r\n\u0142 \xD83D\xDE00");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
  // Both forms set: the UTF-16 one is the richer and goes out.
  ASSERT_NE(CopyWide(u"a\u2192b", "a?b"), nullptr);
  EXPECT_EQ(Desktop(), "a\xE2\x86\x92" "b");
  EXPECT_EQ(Paste(), "a?b");
  EXPECT_EQ(PasteWide(), u"a\u2192b");
  // Half a surrogate pair cannot go out: the desktop keeps what it had, ours stays ours.
  Headless_SetDesktopClipboard("older desktop text");
  ASSERT_NE(CopyWide(u"x\xD800y"), nullptr);
  EXPECT_EQ(Desktop(), "older desktop text");
  EXPECT_EQ(PasteWide(), u"x\xD800y");
}

TEST_F(ClipboardTest, DesktopWithoutTextEmptiesOurs) {
  Headless_SimulateDesktopClipboard(TRUE);
  Copy("ours");
  EXPECT_EQ(Desktop(), "ours");
  Headless_SetDesktopClipboard(nullptr);  // another program copied a picture
  const int beeps = Headless_BeepCount();
  EXPECT_EQ(Paste(), "<none>");
  EXPECT_EQ(Headless_BeepCount(), beeps);  // nothing was refused: there is no text
}

TEST_F(ClipboardTest, OurOwnTextKeepsItsExactBytes) {
  Headless_SimulateDesktopClipboard(TRUE);
  // A lone LF goes out as LF and would come back as CR LF; unchanged on the desktop it is ours.
  Copy("a\nb");
  EXPECT_EQ(Desktop(), "a\nb");
  EXPECT_EQ(Paste(), "a\nb");
  EXPECT_EQ(Paste(), "a\nb");
  // Once another program's text came in, the same text copied again is theirs: LF becomes CR LF.
  Headless_SetDesktopClipboard("other");
  EXPECT_EQ(Paste(), "other");
  Headless_SetDesktopClipboard("a\nb");
  EXPECT_EQ(Paste(), "a\r\nb");
}

TEST_F(ClipboardTest, TextWithAnUndefinedByteStaysInTheProcess) {
  Headless_SimulateDesktopClipboard(TRUE);
  Headless_SetDesktopClipboard("desktop");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "a\x81z", 4);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  // 0x81 is no character: nothing is made up for it, the desktop keeps its text.
  EXPECT_EQ(Desktop(), "desktop");
  // Our text stays the clipboard's text; the desktop's older text does not come back over it.
  EXPECT_EQ(Paste(), "a\x81z");
  EXPECT_EQ(Paste(), "a\x81z");
  // Until another program puts new text there.
  Headless_SetDesktopClipboard("newer");
  EXPECT_EQ(Paste(), "newer");
}

TEST_F(ClipboardTest, TextTheDesktopCannotTakeIsNotReplacedByItsOlderText) {
  Headless_SimulateDesktopClipboard(TRUE);
  Headless_SetDesktopClipboard("older desktop text");
  EXPECT_EQ(Paste(), "older desktop text");
  Copy("ours \x8D");
  EXPECT_EQ(Desktop(), "older desktop text");
  EXPECT_EQ(Paste(), "ours \x8D");
  // With no text on the desktop at all the same holds.
  Headless_SetDesktopClipboard(nullptr);
  EXPECT_EQ(Paste(), "<none>");
  Copy("\x90");
  EXPECT_EQ(Desktop(), "<none>");
  EXPECT_EQ(Paste(), "\x90");
}

TEST_F(ClipboardTest, EmptyingAloneClearsTheDesktopText) {
  Headless_SimulateDesktopClipboard(TRUE);
  Headless_SetDesktopClipboard("theirs");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(Desktop(), "");
  // Opening and closing without a change writes nothing.
  Headless_SetDesktopClipboard("later");
  ASSERT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
  EXPECT_EQ(Desktop(), "later");
}

TEST_F(ClipboardTest, StandInIsRefusedWhenOff) {
  Headless_SetDesktopClipboard("x");
  char buffer[4];
  EXPECT_EQ(Headless_GetDesktopClipboard(buffer, sizeof buffer), -1);
  Headless_SimulateDesktopClipboard(TRUE);
  Headless_SetDesktopClipboard("longer text");
  EXPECT_EQ(Headless_GetDesktopClipboard(buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "lon");
  EXPECT_EQ(Headless_GetDesktopClipboard(nullptr, 4), -1);
}

TEST_F(ClipboardTest, HeadlessResetAlsoResetsTheShellServices) {
  Headless_SimulateDesktopClipboard(TRUE);
  Copy("left over");
  ASSERT_EQ(Desktop(), "left over");
  ASSERT_TRUE(OpenClipboard(nullptr));
  Headless_ScriptMessageBox(IDOK);
  ASSERT_EQ(Headless_PendingMessageBoxAnswers(), 1);
  Headless_Reset();
  // The clipboard is empty and closed, the desktop stand-in gone, the script dropped.
  EXPECT_EQ(Paste(), "<none>");
  EXPECT_EQ(Desktop(), "<none>");
  Headless_SetDesktopClipboard("ignored");  // nothing without the stand-in
  EXPECT_EQ(Paste(), "<none>");
  EXPECT_EQ(Headless_PendingMessageBoxAnswers(), 0);
  EXPECT_EQ(Headless_ShellLaunchCount(), 0);
}

}  // namespace
