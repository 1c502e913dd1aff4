// edit_pieces_test.cpp — characters without a Windows-1252 byte in the edit control: typed ones
// taken as pieces by a field that asks for them, and every piece shown, measured, moved over,
// selected and deleted as one character.
//
// The fields lie in the fixed 7 x 13 metrics mode: every character is one 7-pixel cell, and the
// text starts 2 pixels right of the client area's left edge.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

constexpr int kId = 1002;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// "ł" as the system keeps it, and a page's reference to the same letter.
const std::string kL = "\x81U142\x8D";
const std::string kReference = "\x81R#322\x8D";

class EditPiecesTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Headless_SetFixedMetrics(TRUE);
    parent_ = Top(0, 0, 400, 300);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  HWND Edit(const std::string& text, DWORD style = ES_AUTOHSCROLL) {
    HWND e = CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 146, 17,
                             parent_, reinterpret_cast<HMENU>(uintptr_t(kId)), nullptr, nullptr);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static std::string Text(HWND edit) {
    int n = GetWindowTextLengthA(edit);
    std::string s(size_t(n) + 1, '\0');
    s.resize(size_t(GetWindowTextA(edit, s.data(), n + 1)));
    return s;
  }
  static std::pair<int, int> Sel(HWND edit) {
    DWORD a = 0, b = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {int(a), int(b)};
  }
  static void SetSel(HWND edit, int anchor, int caret) {
    SendMessageA(edit, EM_SETSEL, WPARAM(intptr_t(anchor)), LPARAM(caret));
  }
  void Press(int vk, bool shift = false) {
    if (shift) Headless_Key(VK_SHIFT, TRUE);
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
    Pump();
    if (shift) Headless_Key(VK_SHIFT, FALSE);
    Pump();
  }
  static int PosX(HWND edit, int pos) {
    return GET_X_LPARAM(SendMessageA(edit, EM_POSFROMCHAR, WPARAM(pos), 0));
  }
  static int CharAt(HWND edit, int x) { return LOWORD(SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x, 7))); }
  // Client pixels of a rectangle that differ from white.
  static int Inked(HWND edit, int left, int right) {
    int n = 0;
    for (int y = 1; y < 14; ++y) {
      for (int x = left; x < right; ++x) n += Headless_GetPixel(edit, x + 1, y + 1) != kWhite ? 1 : 0;
    }
    return n;
  }

  HWND parent_ = nullptr;
};

TEST_F(EditPiecesTest, ATypedLetterWithoutAWindows1252ByteLandsOnlyInAFieldThatTakesIt) {
  const struct {
    const char* name;
    bool takes;
    DWORD style;
    UINT codePoint;
    std::string expected;
    int beeps;
  } rows[] = {
      {"a field that takes it", true, ES_AUTOHSCROLL, 0x142, "ab" + kL, 0},
      {"beyond the first plane", true, ES_AUTOHSCROLL, 0x1F600, "ab\x81U1F600\x8D", 0},
      {"any other field beeps", false, ES_AUTOHSCROLL, 0x142, "ab", 1},
      {"a read-only field beeps", true, ES_AUTOHSCROLL | ES_READONLY, 0x142, "ab", 1},
      {"a letter of the code page is typed anywhere", false, ES_AUTOHSCROLL, 0xE9, "ab\xE9", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HWND e = Edit("ab", row.style);
    EXPECT_EQ(SendMessageA(e, EM_SETUNICHARS, row.takes ? TRUE : FALSE, 0), FALSE);
    EXPECT_EQ(SendMessageA(e, EM_SETUNICHARS, row.takes ? TRUE : FALSE, 0), row.takes ? TRUE : FALSE);
    // Whether the field takes such characters at all, as WM_UNICHAR asks it.
    EXPECT_EQ(SendMessageA(e, WM_UNICHAR, UNICODE_NOCHAR, 0), row.takes ? TRUE : FALSE);
    SetFocus(e);
    SetSel(e, 2, 2);
    const int beeps = Headless_BeepCount();
    Headless_UniChar(row.codePoint);
    Pump();
    EXPECT_EQ(Text(e), row.expected);
    EXPECT_EQ(Headless_BeepCount() - beeps, row.beeps);
    EXPECT_EQ(Sel(e).second, int(row.expected.size()));
    DestroyWindow(e);
  }
}

TEST_F(EditPiecesTest, APieceIsOneCharacterToEveryKeyAndSelection) {
  // "a", the letter (bytes 1 to 7), "b".
  const std::string text = "a" + kL + "b";
  const struct {
    const char* name;
    int anchor, caret;
    int vk;
    bool shift;
    std::string expected;
    int selFrom, selTo;
  } rows[] = {
      {"right steps over it", 1, 1, VK_RIGHT, false, text, 7, 7},
      {"left steps over it", 7, 7, VK_LEFT, false, text, 1, 1},
      {"shift right selects it", 1, 1, VK_RIGHT, true, text, 1, 7},
      {"backspace deletes it", 7, 7, VK_BACK, false, "ab", 1, 1},
      {"delete deletes it", 1, 1, VK_DELETE, false, "ab", 1, 1},
      {"a caret put inside stands in front", 3, 3, 0, false, text, 1, 1},
      {"a selection put inside takes it whole", 0, 4, 0, false, text, 0, 7},
      {"a selection from inside takes it whole", 8, 2, 0, false, text, 1, 8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HWND e = Edit(text);
    SetFocus(e);
    SetSel(e, row.anchor, row.caret);
    if (row.vk == VK_BACK) {
      Headless_Char(8);
      Pump();
    } else if (row.vk != 0) {
      Press(row.vk, row.shift);
    }
    EXPECT_EQ(Text(e), row.expected);
    EXPECT_EQ(Sel(e), std::make_pair(row.selFrom, row.selTo));
    DestroyWindow(e);
  }
}

TEST_F(EditPiecesTest, APieceIsShownAndMeasuredAsTheLetterItStandsFor) {
  // "a", then the letter in both forms: three cells wide, whatever the pieces' bytes.
  HWND e = Edit("a" + kL + kReference);
  Pump();
  const int end = 1 + int(kL.size()) + int(kReference.size());
  EXPECT_EQ(PosX(e, 1 + int(kL.size())), 2 + 14);
  EXPECT_EQ(PosX(e, end), 2 + 21);
  EXPECT_GT(Inked(e, 2 + 7, 2 + 14), 0);
  EXPECT_GT(Inked(e, 2 + 14, 2 + 21), 0);
  EXPECT_EQ(Inked(e, 2 + 21, 2 + 70), 0);
  // A click lands at either end of a piece, never inside it.
  EXPECT_EQ(CharAt(e, 2 + 7 + 2), 1);
  EXPECT_EQ(CharAt(e, 2 + 7 + 5), 1 + int(kL.size()));
  DestroyWindow(e);
}

TEST_F(EditPiecesTest, TheLimitRefusesAPieceWholeAndUndoTakesATypedOneBack) {
  HWND e = Edit("abc");
  SendMessageA(e, EM_SETUNICHARS, TRUE, 0);
  SetFocus(e);
  SetSel(e, 3, 3);
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  Headless_UniChar(0x142);
  Pump();
  EXPECT_EQ(Text(e), "abc");
  SendMessageA(e, EM_LIMITTEXT, 0, 0);
  Headless_UniChar(0x142);
  Pump();
  Headless_Char('d');
  Pump();
  EXPECT_EQ(Text(e), "abc" + kL + "d");
  Headless_Char(26);  // Ctrl+Z
  Pump();
  EXPECT_EQ(Text(e), "abc");
  DestroyWindow(e);
}

}  // namespace
