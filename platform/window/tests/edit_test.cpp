// edit_test.cpp — the edit control and the caret, driven by messages and scripted input.
//
// Every field here lives in a border-less parent at the screen's origin and is laid out in the
// fixed 7 x 13 metrics mode: a field 76 pixels wide has a 1-pixel border and 2-pixel margins,
// so exactly ten characters fit between the margins, and line n starts at client y 1 + 13 n.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/headless_shell.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

constexpr int kId = 1001;
constexpr int kTenChars = 76;      // border 1 + margin 2 + 70 + margin 2 + border 1
constexpr int kOneLine = 17;       // border 1 + top margin 1 + 13 + 1 + border 1
constexpr int kThreeLines = 42;    // border 1 + top margin 1 + 3 x 13 + border 1

// A key press for the scripts: a virtual key with Shift and/or Control held, or a character.
struct Stroke {
  int vk = 0;
  bool shift = false;
  bool ctrl = false;
  // A nonzero character decides the kind of stroke: Play then sends it as a character and ignores
  // vk, shift and ctrl. Zero therefore means a key press, and a zero byte cannot be typed this
  // way.
  char ch = 0;
};
Stroke Key(int vk) { return Stroke{vk, false, false, 0}; }
Stroke ShiftKey(int vk) { return Stroke{vk, true, false, 0}; }
Stroke CtrlKey(int vk) { return Stroke{vk, false, true, 0}; }
// Control characters are scripted here too, because Control with the nth letter of the alphabet
// arrives as character n: Ch(1) is Ctrl+A, Ch(3) Ctrl+C, Ch(22) Ctrl+V, Ch(24) Ctrl+X and Ch(26)
// Ctrl+Z. CtrlKey is for keys that give no character, such as the arrows.
Stroke Ch(char c) { return Stroke{0, false, false, c}; }

// Fixture of the field tests. A test makes fields with Edit, drives them with Play, Type or Click,
// and reads the outcome back through Text, Sel, Notes and Pixel. The input helpers pump the
// message queue themselves, except PointAt; code that calls Headless_ functions directly has to
// call Pump before it checks anything.
class EditTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // Switched on before a field exists, so that its first layout is already measured in 7 x 13
    // cells.
    Headless_SetFixedMetrics(TRUE);
    parent_ = Top(0, 0, 400, 300);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    // The mode belongs to no window, so destroying the windows would not end it; the fixture that
    // switched it on switches it off. A second FALSE after a test that left the mode early does no
    // harm.
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  // The given style is added to a visible, bordered child. Each field gets the same place and the
  // same id, so Notes tells fields apart by their handle, and the tests that use the mouse keep
  // one field alive at a time.
  HWND Edit(DWORD style, const char* text = "", int width = kTenChars, int height = kOneLine) {
    return CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10,
                           width, height, parent_, reinterpret_cast<HMENU>(uintptr_t(kId)),
                           nullptr, nullptr);
  }

  // The notification codes the parent received from edit, in order.
  std::vector<WORD> Notes(HWND edit) const {
    std::vector<WORD> out;
    // The whole log is searched, so a test that wants the effect of one step clears the recorder
    // just before it. Otherwise an earlier SetFocus, for example, adds its EN_SETFOCUS to the
    // result.
    for (const wm_test::Entry& e : wm_test::Recorder::Get().log) {
      // WM_COMMAND from a control carries the control's handle in lParam, its id in the low word
      // of wParam and the notification code in the high word.
      if (e.msg == WM_COMMAND && e.lParam == reinterpret_cast<LPARAM>(edit)) {
        EXPECT_EQ(LOWORD(e.wParam), kId);
        out.push_back(HIWORD(e.wParam));
      }
    }
    return out;
  }

  static std::string Text(HWND edit) {
    int n = GetWindowTextLengthA(edit);
    // GetWindowTextA counts the terminating zero in the buffer size, so the string is made one
    // longer than the text and then cut to the characters copied: "hello" takes 6 bytes and ends
    // with size 5.
    std::string s(size_t(n) + 1, '\0');
    s.resize(size_t(GetWindowTextA(edit, s.data(), n + 1)));
    return s;
  }
  // Reads the ends through the two pointers, since the packed return value has just 16 bits for
  // each. The pair is ordered, so it does not tell at which end the caret stands; a test that
  // cares extends the selection with a Shift key and looks at which end moved.
  static std::pair<int, int> Sel(HWND edit) {
    DWORD a = 0, b = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {int(a), int(b)};
  }
  static void SetSel(HWND edit, int anchor, int caret) {
    // EM_SETSEL takes the anchor in wParam and the caret in lParam, and the anchor may be the
    // larger one. The step through intptr_t keeps -1 a full-width -1 in the unsigned WPARAM.
    SendMessageA(edit, EM_SETSEL, WPARAM(intptr_t(anchor)), LPARAM(caret));
  }

  void Play(const std::vector<Stroke>& script) {
    for (const Stroke& s : script) {
      if (s.ch != 0) {
        Headless_Char(static_cast<unsigned char>(s.ch));
        Pump();
        continue;
      }
      if (s.shift) Headless_Key(VK_SHIFT, TRUE);
      if (s.ctrl) Headless_Key(VK_CONTROL, TRUE);
      Headless_Key(s.vk, TRUE);
      Headless_Key(s.vk, FALSE);
      // The key is dispatched while Shift and Control are still down. Released before this pump,
      // the modifiers could already be up when the field handles the key, and Shift+Left would be
      // a plain Left.
      Pump();
      if (s.ctrl) Headless_Key(VK_CONTROL, FALSE);
      if (s.shift) Headless_Key(VK_SHIFT, FALSE);
      Pump();
    }
  }
  void Type(const std::string& text) {
    // Each character is pumped on its own, so the field handles it and notifies before the next
    // one arrives. A '\r' in the text stands for the Return key.
    for (char c : text) Play({Ch(c)});
  }

  // Client point of edit to the screen, the pointer moved there.
  static void PointAt(HWND edit, int x, int y) {
    // The headless pointer moves in screen coordinates, so the client point is converted first.
    // The move is left in the queue for the caller to pump.
    POINT p{x, y};
    ClientToScreen(edit, &p);
    Headless_MouseMove(p.x, p.y);
  }
  void Click(HWND edit, int x, int y, bool shift = false) {
    PointAt(edit, x, y);
    // Shift goes down before the button and comes up after the pump, so the press is handled as a
    // Shift click.
    if (shift) Headless_Key(VK_SHIFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
    if (shift) Headless_Key(VK_SHIFT, FALSE);
    Pump();
  }
  // The colour of a client pixel of edit as last painted.
  static COLORREF Pixel(HWND edit, int x, int y) { return Headless_GetPixel(edit, x + 1, y + 1); }
  // Client pixels of a rectangle that differ from colour.
  static int CountNot(HWND edit, COLORREF colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += Pixel(edit, x, y) != colour ? 1 : 0;
    }
    return n;
  }

  // Holds the fields and receives their WM_COMMAND and WM_CTLCOLOR messages, which tests answer
  // through On.
  HWND parent_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

// --- creation and text -------------------------------------------------------------------------

TEST_F(EditTest, ClassIsRegisteredOnFirstUseAndKeepsTheCreationText) {
  HWND e = Edit(0, "hello");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Text(e), "hello");
  EXPECT_EQ(SendMessageA(e, WM_GETTEXTLENGTH, 0, 0), 5);
  // 0 stands for the system font: no WM_SETFONT was sent.
  EXPECT_EQ(SendMessageA(e, WM_GETFONT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 32767);
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE);
  // Creation itself tells the parent nothing.
  EXPECT_TRUE(Notes(e).empty());
}

TEST_F(EditTest, GetTextCutsToTheBufferAndAlwaysEndsWithZero) {
  HWND e = Edit(0, "abcdef");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // The size counts the terminating zero, so a buffer of 4 takes 3 characters and the zero. With
  // size 0 there is no room even for the zero, and the answer is 0.
  EXPECT_EQ(SendMessageA(e, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(SendMessageA(e, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
}

TEST_F(EditTest, SetTextNotifiesUpdateThenChangeInASingleLineFieldOnly) {
  struct Row {
    DWORD style;
    std::vector<WORD> expected;
  };
  const Row rows[] = {
      {0, {EN_UPDATE, EN_CHANGE}},
      {ES_AUTOHSCROLL, {EN_UPDATE, EN_CHANGE}},
      {ES_MULTILINE, {}},
      {ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, {}},
  };
  for (const Row& row : rows) {
    HWND e = Edit(row.style, "old", kTenChars, kThreeLines);
    // Cleared after creation, so that the expected codes can come from SetWindowTextA alone.
    Rec().Clear();
    EXPECT_TRUE(SetWindowTextA(e, "new text"));
    EXPECT_EQ(Notes(e), row.expected) << "style " << row.style;
    EXPECT_EQ(Text(e), "new text");
    // Text set by the program does not count as a modification by the user, even where it notifies
    // the parent.
    EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE);
    DestroyWindow(e);
  }
}

TEST_F(EditTest, SetTextIsNotCutByTheLimitAndMovesTheCaretHome) {
  HWND e = Edit(ES_AUTOHSCROLL, "abc");
  // The limit of 2 is already below the 3 characters present. It binds what is typed or pasted,
  // not the text the program sets, so neither the old text nor the longer new one is cut.
  SendMessageA(e, EM_SETLIMITTEXT, 2, 0);
  // The caret is moved away from 0 first; otherwise the (0, 0) at the end would hold even if
  // setting the text left the caret alone.
  SetSel(e, 3, 3);
  SetWindowTextA(e, "longer than two");
  EXPECT_EQ(Text(e), "longer than two");
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
}

// --- typing and notifications ------------------------------------------------------------------

TEST_F(EditTest, TypingNotifiesUpdateBeforeChangeWithTheNewTextReadable) {
  HWND e = Edit(ES_AUTOHSCROLL);
  SetFocus(e);
  std::vector<std::string> seenAtUpdate;
  // Reads the text back from inside the notification. EN_UPDATE comes when the new character is
  // already stored, so the first reading is "a" and not the empty text before it.
  On(parent_, WM_COMMAND, [&](HWND, UINT, WPARAM wParam, LPARAM, LRESULT* r) {
    if (HIWORD(wParam) == EN_UPDATE) seenAtUpdate.push_back(Text(e));
    *r = 0;
    return true;
  });
  Rec().Clear();
  Type("ab");
  EXPECT_EQ(Text(e), "ab");
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(seenAtUpdate, (std::vector<std::string>{"a", "ab"}));
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, KeysAndCharactersAnswerZeroThroughTheLoop) {
  HWND e = Edit(0, "x");
  SetFocus(e);
  Headless_Key(VK_RETURN, TRUE);
  Headless_Key(VK_RETURN, FALSE);
  MSG m;
  std::vector<std::pair<UINT, LRESULT>> results;
  // The loop is written out instead of calling Pump because the result of each DispatchMessageA is
  // what is tested. TranslateMessage makes the WM_CHAR out of the key press, so the key-down is
  // answered first and the character second; key-up messages and other windows are filtered out.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    LRESULT r = DispatchMessageA(&m);
    if (m.hwnd == e && (m.message == WM_KEYDOWN || m.message == WM_CHAR)) {
      results.push_back({m.message, r});
    }
  }
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], std::make_pair(WM_KEYDOWN, LRESULT(0)));
  EXPECT_EQ(results[1], std::make_pair(WM_CHAR, LRESULT(0)));
  // Return is no character of a single-line field.
  EXPECT_EQ(Text(e), "x");
  EXPECT_EQ(SendMessageA(e, WM_CHAR, 'y', 0), 0);
  EXPECT_EQ(SendMessageA(e, WM_KEYDOWN, VK_LEFT, 0), 0);
}

TEST_F(EditTest, FocusNotifiesAndOwnsTheCaretWhileFocused) {
  HWND e = Edit(0, "abc");
  // Somewhere for the focus to go, so that the field loses it while both windows still exist.
  HWND other = Child(parent_, 5, 200, 10, 20, 20);
  Rec().Clear();
  SetFocus(e);
  POINT p{};
  ASSERT_TRUE(GetCaretPos(&p));
  // Position 0 of the first line: 2 pixels of left margin and 1 pixel of top margin, in client
  // coordinates.
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 1);
  SetFocus(other);
  // Losing the focus destroys the caret rather than hiding it, so there is no position left to ask
  // for.
  EXPECT_FALSE(GetCaretPos(&p));
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
}

// --- keyboard editing, one table ------------------------------------------------------------

struct KeyRow {
  const char* name;
  DWORD style;
  const char* text;
  int anchor;
  int caret;
  std::vector<Stroke> script;
  // In the keyboard table a null pointer means that the text must stay as it was. The undo table
  // compares this field directly, so its rows have to name the text.
  const char* expected;
  int selFrom;
  int selTo;
};

TEST_F(EditTest, KeyboardEditsAndMovesAsTheTableSays) {
  const DWORD kMulti = ES_MULTILINE | ES_AUTOVSCROLL;
  // Positions are byte offsets in which CR LF counts as two. For the wanted column,
  // "abc\r\nd\r\nefg" starts its lines at 0, 5 and 8: from column 3, Down stops at 6, the end of
  // "d", and the next Down returns to column 3, which is 8 + 3 = 11. A caret that forgot the
  // column would end at 9.
  const KeyRow rows[] = {
      {"backspace", ES_AUTOHSCROLL, "hello", 5, 5, {Ch(8)}, "hell", 4, 4},
      {"backspace at start", ES_AUTOHSCROLL, "hello", 0, 0, {Ch(8)}, "hello", 0, 0},
      {"delete", ES_AUTOHSCROLL, "hello", 0, 0, {Key(VK_DELETE)}, "ello", 0, 0},
      {"delete selection", ES_AUTOHSCROLL, "hello", 1, 4, {Key(VK_DELETE)}, "ho", 1, 1},
      {"typing replaces selection", ES_AUTOHSCROLL, "hello", 4, 1, {Ch('X')}, "hXo", 2, 2},
      {"left", ES_AUTOHSCROLL, "hello", 3, 3, {Key(VK_LEFT)}, "hello", 2, 2},
      {"left collapses selection", ES_AUTOHSCROLL, "hello", 1, 4, {Key(VK_LEFT)}, "hello", 1, 1},
      {"right collapses selection", ES_AUTOHSCROLL, "hello", 4, 1, {Key(VK_RIGHT)}, "hello", 4,
       4},
      {"shift left extends", ES_AUTOHSCROLL, "hello", 3, 3, {ShiftKey(VK_LEFT), ShiftKey(VK_LEFT)},
       "hello", 1, 3},
      {"shift home", ES_AUTOHSCROLL, "hello", 5, 5, {ShiftKey(VK_HOME)}, "hello", 0, 5},
      {"end", ES_AUTOHSCROLL, "hello", 0, 0, {Key(VK_END)}, "hello", 5, 5},
      {"ctrl right", ES_AUTOHSCROLL, "one two three", 0, 0, {CtrlKey(VK_RIGHT)}, nullptr, 4, 4},
      {"ctrl right twice", ES_AUTOHSCROLL, "one two three", 0, 0,
       {CtrlKey(VK_RIGHT), CtrlKey(VK_RIGHT)}, nullptr, 8, 8},
      {"ctrl left", ES_AUTOHSCROLL, "one two three", 13, 13, {CtrlKey(VK_LEFT)}, nullptr, 8, 8},
      {"ctrl left from inside", ES_AUTOHSCROLL, "one two", 6, 6, {CtrlKey(VK_LEFT)}, nullptr, 4,
       4},
      {"ctrl a", ES_AUTOHSCROLL, "hello", 2, 2, {Ch(1)}, "hello", 0, 5},
      {"return ignored single", ES_AUTOHSCROLL, "ab", 1, 1, {Ch('\r')}, "ab", 1, 1},
      {"control characters ignored", ES_AUTOHSCROLL, "ab", 1, 1, {Ch(27), Ch(26)}, "ab", 1, 1},
      {"umlaut typed", ES_AUTOHSCROLL, "", 0, 0, {Ch('\xE4')}, "\xE4", 1, 1},
      // Multi-line fields: CR LF is one step and one deletion.
      {"return inserts CR LF", kMulti, "ab", 1, 1, {Ch('\r')}, "a\r\nb", 3, 3},
      {"backspace joins lines", kMulti, "ab\r\ncd", 4, 4, {Ch(8)}, "abcd", 2, 2},
      {"delete joins lines", kMulti, "ab\r\ncd", 2, 2, {Key(VK_DELETE)}, "abcd", 2, 2},
      {"right steps over CR LF", kMulti, "ab\r\ncd", 2, 2, {Key(VK_RIGHT)}, nullptr, 4, 4},
      {"left steps over CR LF", kMulti, "ab\r\ncd", 4, 4, {Key(VK_LEFT)}, nullptr, 2, 2},
      {"down keeps the column", kMulti, "abc\r\ndef", 2, 2, {Key(VK_DOWN)}, nullptr, 7, 7},
      {"down to a shorter line", kMulti, "abc\r\nd", 3, 3, {Key(VK_DOWN)}, nullptr, 6, 6},
      {"up and down keep the wanted column", kMulti, "abc\r\nd\r\nefg", 3, 3,
       {Key(VK_DOWN), Key(VK_DOWN)}, nullptr, 11, 11},
      {"up on the first line stays", kMulti, "abc\r\ndef", 1, 1, {Key(VK_UP)}, nullptr, 1, 1},
      {"home of the line", kMulti, "abc\r\ndef", 7, 7, {Key(VK_HOME)}, nullptr, 5, 5},
      {"end of the line", kMulti, "abc\r\ndef", 0, 0, {Key(VK_END)}, nullptr, 3, 3},
      {"ctrl end", kMulti, "abc\r\ndef", 0, 0, {CtrlKey(VK_END)}, nullptr, 8, 8},
      {"ctrl home", kMulti, "abc\r\ndef", 7, 7, {CtrlKey(VK_HOME)}, nullptr, 0, 0},
      {"shift down selects", kMulti, "abc\r\ndef", 1, 1, {ShiftKey(VK_DOWN)}, nullptr, 1, 6},
      {"tab typed multi", kMulti, "ab", 1, 1, {Ch('\t')}, "a\tb", 2, 2},
      {"tab ignored single", ES_AUTOHSCROLL, "ab", 1, 1, {Ch('\t')}, "ab", 1, 1},
      {"ctrl right over a line break", kMulti, "ab\r\n  cd", 2, 2, {CtrlKey(VK_RIGHT)}, nullptr,
       6, 6},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    HWND e = Edit(row.style, row.text, kTenChars, kThreeLines);
    ASSERT_NE(e, nullptr);
    // Keys go to the window with the focus, so the field takes it before the script is played.
    SetFocus(e);
    SetSel(e, row.anchor, row.caret);
    Play(row.script);
    EXPECT_EQ(Text(e), row.expected != nullptr ? row.expected : row.text);
    EXPECT_EQ(Sel(e), std::make_pair(row.selFrom, row.selTo));
    DestroyWindow(e);
  }
}

TEST_F(EditTest, ReadOnlyRefusesTypingWithABeepButSelects) {
  HWND e = Edit(ES_AUTOHSCROLL | ES_READONLY, "fixed");
  SetFocus(e);
  Rec().Clear();
  Play({Ch('x'), Ch(8), Key(VK_DELETE), ShiftKey(VK_LEFT)});
  EXPECT_EQ(Text(e), "fixed");
  // The character, the backspace and the delete beep once each; Shift+Left changes no text and is
  // silent. The count is compared as a total, so it relies on starting the test at zero.
  EXPECT_EQ(Headless_BeepCount(), 3);
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  // At position 0 the earlier Shift+Left had nowhere to go. From the end, at 5, it selects the
  // last letter, which shows that selecting works in a read-only field.
  Play({Key(VK_END), ShiftKey(VK_LEFT)});
  EXPECT_EQ(Sel(e), std::make_pair(4, 5));
  EXPECT_EQ(Notes(e), std::vector<WORD>{});
  // The program may still replace the selection, and may lift the protection.
  SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("ED"));
  EXPECT_EQ(Text(e), "fixeED");
  // The answer is nonzero for success, not the previous state. Lifting the protection also clears
  // ES_READONLY in the window style, and typing works from then on.
  EXPECT_EQ(SendMessageA(e, EM_SETREADONLY, FALSE, 0), TRUE);
  EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & LONG_PTR(ES_READONLY), 0);
  Type("!");
  EXPECT_EQ(Text(e), "fixeED!");
}

// --- selection messages ------------------------------------------------------------------------

TEST_F(EditTest, SetSelClampsOrdersAndNeverNotifies) {
  struct Row {
    int start;
    int end;
    int from;
    int to;
  };
  // The text has 6 characters. An end of -1 means the end of the text, positions beyond 6 are cut
  // to 6, and a reversed pair is put in order. A start of -1 drops the selection where the caret
  // stands, whatever the end says.
  const Row rows[] = {
      {2, 4, 2, 4},   {4, 2, 2, 4},     {0, -1, 0, 6},   {3, 100, 3, 6},
      {100, 200, 6, 6}, {-1, 3, 1, 1},  {5, 5, 5, 5},
  };
  HWND e = Edit(ES_AUTOHSCROLL, "abcdef");
  Rec().Clear();
  for (const Row& row : rows) {
    // A known state before each row. It gives the row with start -1 its answer: the caret stands
    // at 1, so the result is (1, 1).
    SetSel(e, 1, 1);
    SetSel(e, row.start, row.end);
    EXPECT_EQ(Sel(e), std::make_pair(row.from, row.to)) << row.start << "," << row.end;
  }
  EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), LRESULT(MAKELONG(5, 5)));
  EXPECT_TRUE(Notes(e).empty());
}

TEST_F(EditTest, SetSelPutsTheCaretAtItsSecondPosition) {
  HWND e = Edit(ES_AUTOHSCROLL, "abcdef");
  SetFocus(e);
  SetSel(e, 5, 1);
  // Tells the two ends apart. With the anchor at 5 and the caret at 1, Shift+Right moves the caret
  // to 2 and gives (2, 5); with the roles swapped it would give (1, 6).
  Play({ShiftKey(VK_RIGHT)});
  EXPECT_EQ(Sel(e), std::make_pair(2, 5));
}

TEST_F(EditTest, ReplaceSelNotifiesAndLeavesTheCaretAfterTheNewText) {
  HWND e = Edit(ES_AUTOHSCROLL, "abcdef");
  SetSel(e, 1, 3);
  Rec().Clear();
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XYZ"));
  EXPECT_EQ(Text(e), "aXYZdef");
  // The caret stands behind the inserted text, at 1 + 3 = 4, and nothing is selected.
  EXPECT_EQ(Sel(e), std::make_pair(4, 4));
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);
  SendMessageA(e, EM_SETMODIFY, FALSE, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE);
  // Replacing nothing by nothing is no change.
  Rec().Clear();
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
  EXPECT_TRUE(Notes(e).empty());
}

// --- limits and fitting ------------------------------------------------------------------------

TEST_F(EditTest, TheLimitCutsTypingAndPastingAndSaysSo) {
  HWND e = Edit(ES_AUTOHSCROLL);
  SendMessageA(e, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 3);
  SetFocus(e);
  Rec().Clear();
  Type("abcd");
  EXPECT_EQ(Text(e), "abc");
  std::vector<WORD> notes = Notes(e);
  // The fourth character is refused with one EN_MAXTEXT and no EN_UPDATE or EN_CHANGE after it, so
  // that code is also the last one.
  EXPECT_EQ(std::count(notes.begin(), notes.end(), EN_MAXTEXT), 1);
  EXPECT_EQ(notes.back(), EN_MAXTEXT);
  SetSel(e, 1, 2);
  Rec().Clear();
  // The replaced character makes room first: 3 characters less the selected one leave 2, so under
  // the limit of 3 just "X" of "XYZ" fits. The cut is reported before the change is.
  SendMessageA(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZ"));
  EXPECT_EQ(Text(e), "aXc");
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
  // 0 lifts the limit as far as it goes.
  SendMessageA(e, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  HWND m = Edit(ES_MULTILINE);
  SendMessageA(m, EM_LIMITTEXT, 0, 0);
  // A multi-line field has a higher top limit, with all 32 bits set. The cast to DWORD keeps the
  // comparison free of how LRESULT extends that value.
  EXPECT_EQ(DWORD(SendMessageA(m, EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu);
}

TEST_F(EditTest, AFieldThatMayNotScrollRefusesTextThatDoesNotFit) {
  HWND fixed = Edit(0);
  SetFocus(fixed);
  Rec().Clear();
  // Without ES_AUTOHSCROLL the text has to fit between the margins: ten characters take all 70
  // pixels, so the "X" is refused as if a limit had been reached.
  Type("0123456789X");
  EXPECT_EQ(Text(fixed), "0123456789");
  std::vector<WORD> notes = Notes(fixed);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), EN_MAXTEXT);

  HWND scrolling = Edit(ES_AUTOHSCROLL);
  SetFocus(scrolling);
  // Thirteen characters need 91 pixels where 70 are visible, so the text has to scroll. For a
  // single-line field EM_GETFIRSTVISIBLELINE answers with the first visible character, not with a
  // line.
  Type("0123456789XYZ");
  EXPECT_EQ(Text(scrolling), "0123456789XYZ");
  // The caret stays in view: the text scrolled to the left.
  EXPECT_GT(SendMessageA(scrolling, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  POINT p{};
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_GE(p.x, 2);
  EXPECT_LE(p.x, 2 + 70);

  // Three lines fit into a multi-line field without vertical scrolling; a fourth does not.
  HWND lines = Edit(ES_MULTILINE, "", kTenChars, kThreeLines);
  SetFocus(lines);
  Rec().Clear();
  // The third Return would open a fourth line and is refused with EN_MAXTEXT. The "d" still fits
  // on the third line, so it lands directly behind the "c".
  Type("a\rb\rc\rd");
  EXPECT_EQ(Text(lines), "a\r\nb\r\ncd");
  notes = Notes(lines);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), EN_MAXTEXT), 1);
}

// --- lines -----------------------------------------------------------------------------------

TEST_F(EditTest, LinesWrapAtBlanksAndBreaks) {
  struct Row {
    const char* text;
    DWORD style;
    // Position of the first character of each line as shown; the number of entries is the expected
    // line count.
    std::vector<int> starts;
  };
  // Ten characters fit on a line, and blanks stay at the end of the line they follow. In "aaaa
  // bbbbb cc" the first two words fill the ten cells and the blank hangs over the edge, so the
  // next line starts at 11. A word longer than the line is split at 10. A final CR LF opens an
  // empty last line, a lone LF breaks too, and ES_AUTOHSCROLL turns wrapping off.
  const Row rows[] = {
      {"", ES_MULTILINE, {0}},
      {"aaaa bbbb cccc", ES_MULTILINE, {0, 10}},
      {"aaaa bbbbb cc", ES_MULTILINE, {0, 11}},
      {"aaaaaa bbbbbb cccccc", ES_MULTILINE, {0, 7, 14}},
      {"abcdefghijklmnop", ES_MULTILINE, {0, 10}},
      {"abcd   efgh", ES_MULTILINE, {0, 7}},
      {"a\r\nb\r\n", ES_MULTILINE, {0, 3, 6}},
      {"one\ntwo", ES_MULTILINE, {0, 4}},
      {"aaaa bbbb cccc dddd", ES_MULTILINE | ES_AUTOHSCROLL, {0}},
      {"aaaa bbbb cccc\r\nx", ES_MULTILINE | ES_AUTOHSCROLL, {0, 16}},
      {"aaaa bbbb cccc", 0, {0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    HWND e = Edit(row.style | ES_AUTOVSCROLL, row.text, kTenChars, kThreeLines);
    ASSERT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), LRESULT(row.starts.size()));
    for (size_t i = 0; i < row.starts.size(); ++i) {
      EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, i, 0), row.starts[i]) << "line " << i;
      EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, WPARAM(row.starts[i]), 0), LRESULT(i));
    }
    // The index one past the last line has no start, which is answered with -1.
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, row.starts.size(), 0), -1);
    DestroyWindow(e);
  }
}

TEST_F(EditTest, LineMessagesAnswerForTheLineAsShown) {
  HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "first\r\nsecond line", kTenChars, kThreeLines);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 2, 0), 5);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 8, 0), 7);  // "second " before the wrap
  char buffer[16] = {};
  // EM_GETLINE finds the size of the buffer in its first WORD, which the text then overwrites. It
  // promises no terminating zero, so the string is built from the returned length.
  WORD size = sizeof(buffer);
  std::memcpy(buffer, &size, sizeof(size));
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 7);
  EXPECT_EQ(std::string(buffer, 7), "second ");
  SetSel(e, 9, 9);
  // -1 asks for the line that holds the caret. Position 9 lies in "second ", which starts at 7
  // behind "first" and its CR LF.
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, WPARAM(-1), 0), 7);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);
  LRESULT pos = SendMessageA(e, EM_POSFROMCHAR, 9, 0);
  EXPECT_EQ(int16_t(LOWORD(pos)), 2 + 2 * 7);
  EXPECT_EQ(int16_t(HIWORD(pos)), 1 + 13);
  // Two pixels into the fourth cell of the third line. That is the left part of the cell, so the
  // nearest position is in front of the character: 14, where "line" starts, plus 3. The low word
  // is the character, the high word the line.
  LRESULT hit = SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(2 + 3 * 7 + 2, 1 + 13 * 2 + 5));
  EXPECT_EQ(LOWORD(hit), 14 + 3);
  EXPECT_EQ(HIWORD(hit), 2);
}

TEST_F(EditTest, AlignmentMovesTheTextButNotThePositions) {
  struct Row {
    DWORD style;
    int x;  // client x of the first character of "abcd" in a ten-character field
  };
  // "abcd" is 28 pixels wide and leaves 42 of the 70 free: none of it goes in front for left, half
  // (21) for centred and all 42 for right alignment, each after the 2-pixel margin.
  const Row rows[] = {{ES_LEFT, 2}, {ES_CENTER, 2 + 21}, {ES_RIGHT, 2 + 42}};
  for (const Row& row : rows) {
    HWND e = Edit(row.style, "abcd");
    EXPECT_EQ(int16_t(LOWORD(SendMessageA(e, EM_POSFROMCHAR, 0, 0))), row.x) << row.style;
    DestroyWindow(e);
  }
}

TEST_F(EditTest, MarginsMoveTheText) {
  HWND e = Edit(ES_AUTOHSCROLL, "abc");
  EXPECT_EQ(SendMessageA(e, EM_GETMARGINS, 0, 0), LRESULT(MAKELONG(2, 2)));
  SendMessageA(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 1));
  EXPECT_EQ(SendMessageA(e, EM_GETMARGINS, 0, 0), LRESULT(MAKELONG(5, 1)));
  EXPECT_EQ(int16_t(LOWORD(SendMessageA(e, EM_POSFROMCHAR, 1, 0))), 5 + 7);
  RECT r{};
  SendMessageA(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 5);
  // The client area is 74 pixels wide, 76 less the two borders, and the new right margin takes 1.
  EXPECT_EQ(r.right, 74 - 1);
  SendMessageA(e, EM_SETMARGINS, EC_USEFONTINFO, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETMARGINS, 0, 0), LRESULT(MAKELONG(2, 2)));
}

TEST_F(EditTest, InTheProportionalFontHitTestingFindsEveryMeasuredPosition) {
  // Leaves the fixed mode so that each character has its own width. The text mixes wide and narrow
  // letters, blanks and a byte above 127.
  Headless_SetFixedMetrics(FALSE);
  const char* text = "Wil lii \xC4rger mmm";
  HWND e = Edit(ES_AUTOHSCROLL, text, 300, 24);
  int n = int(std::strlen(text));
  int previous = -1;
  // Runs up to and including n, the position behind the last character. Each position has to lie
  // right of the one before, and a hit test at exactly that x has to give the same position back.
  for (int i = 0; i <= n; ++i) {
    LRESULT at = SendMessageA(e, EM_POSFROMCHAR, WPARAM(i), 0);
    int x = int16_t(LOWORD(at));
    EXPECT_GT(x, previous) << i;
    previous = x;
    LRESULT hit = SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(WORD(x), 5));
    EXPECT_EQ(LOWORD(hit), i);
  }
}

// --- scrolling ---------------------------------------------------------------------------------

TEST_F(EditTest, VerticalScrollRequestsMoveTheFirstVisibleLine) {
  std::string text = "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9";
  // The extra 16 pixels leave room for the vertical scroll bar, so the text keeps its ten columns.
  HWND e = Edit(ES_MULTILINE | WS_VSCROLL, text.c_str(), kTenChars + 16, kThreeLines);
  struct Row {
    WORD code;
    WORD pos;
    int first;
  };
  // The rows build on one another, each starting where the last one ended. Ten lines with three
  // shown give 7 as the last first line, a page is 3 lines (1 to 4, then 7 back to 4), and
  // requests beyond either end stop there: a thumb position of 60 gives 7.
  const Row rows[] = {
      {SB_LINEDOWN, 0, 1}, {SB_LINEDOWN, 0, 2}, {SB_LINEUP, 0, 1},    {SB_PAGEDOWN, 0, 4},
      {SB_BOTTOM, 0, 7},   {SB_LINEDOWN, 0, 7}, {SB_PAGEUP, 0, 4},    {SB_THUMBTRACK, 5, 5},
      {SB_THUMBPOSITION, 2, 2}, {SB_TOP, 0, 0}, {SB_LINEUP, 0, 0},    {SB_THUMBTRACK, 60, 7},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SendMessageA(e, WM_VSCROLL, MAKEWPARAM(row.code, row.pos), 0), 0);
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), row.first) << row.code;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
    EXPECT_EQ(si.nPos, row.first);
    // The range is given in lines, 0 to 9, with a page of 3. A scroll bar's highest position is
    // nMax - nPage + 1, here 9 - 3 + 1 = 7, the same end the field stops at.
    EXPECT_EQ(si.nMax, 9);
    EXPECT_EQ(si.nPage, 3u);
  }
  // The caret's line comes into view when asked, and typing keeps it there.
  SetSel(e, 0, 0);
  SendMessageA(e, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SetFocus(e);
  Play({CtrlKey(VK_END)});
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 7);
  // Scrolls relative to the present line, 7 - 3 = 4, and away from the caret's line, which stays
  // at the end of the text.
  EXPECT_EQ(SendMessageA(e, EM_LINESCROLL, 0, -3), TRUE);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
  EXPECT_EQ(SendMessageA(e, EM_SCROLL, SB_LINEDOWN, 0), LRESULT(MAKELONG(1, TRUE)));
}

// --- mouse -------------------------------------------------------------------------------------

TEST_F(EditTest, ClickPlacesTheCaretAtTheNearestCharacterAndTakesTheFocus) {
  HWND e = Edit(ES_AUTOHSCROLL, "abcdef");
  Rec().Clear();
  Click(e, 2 + 2 * 7 + 2, 5);  // left part of "c"
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), std::make_pair(2, 2));
  Headless_AdvanceClock(1000);  // no double click
  Click(e, 2 + 2 * 7 + 5, 5);  // right part of "c"
  EXPECT_EQ(Sel(e), std::make_pair(3, 3));
  Headless_AdvanceClock(1000);  // no double click
  // The text ends at x 2 + 6 * 7 = 44, so a click at 60 counts as its end, position 6. The anchor
  // is still 3 from the click before.
  Click(e, 60, 5, true);         // Shift extends from the anchor
  EXPECT_EQ(Sel(e), std::make_pair(3, 6));
  EXPECT_EQ(Notes(e), std::vector<WORD>{EN_SETFOCUS});
}

TEST_F(EditTest, DraggingSelectsWithCaptureAndDoubleClickSelectsAWord) {
  HWND e = Edit(ES_AUTOHSCROLL, "one two");
  PointAt(e, 2 + 1, 5);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  // The field captures the mouse while the button is down, so that a drag goes on when the pointer
  // leaves it, and lets go when the button comes up.
  EXPECT_EQ(GetCapture(), e);
  PointAt(e, 2 + 5 * 7 + 1, 5);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(0, 5));
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  Headless_AdvanceClock(1000);
  PointAt(e, 2 + 5 * 7 + 1, 5);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(0, 5));  // moving without the button selects nothing

  struct Row {
    const char* text;
    int pos;
    int from;
    int to;
  };
  // A double click takes the run under the pointer: a word without the blank behind it, or the
  // blanks themselves, 3 to 5 in "one  two". Behind the end of the text it takes the last word.
  const Row rows[] = {
      {"one two", 1, 0, 3}, {"one two", 5, 4, 7}, {"one  two", 3, 3, 5}, {"one two", 7, 4, 7},
  };
  for (const Row& row : rows) {
    SetWindowTextA(e, row.text);
    // Moves the clock on so that the first press of this row cannot pair with the last one of the
    // row before. The two presses that follow have no clock step between them and so form a double
    // click.
    Headless_AdvanceClock(1000);
    PointAt(e, 2 + row.pos * 7 + 1, 5);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
    EXPECT_EQ(Sel(e), std::make_pair(row.from, row.to)) << row.text << " at " << row.pos;
  }
}

// --- clipboard ---------------------------------------------------------------------------------

TEST_F(EditTest, CopyCutAndPasteGoThroughTheClipboard) {
  HWND a = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "x\xE4y\r\nz", kTenChars, kThreeLines);
  HWND b = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "", kTenChars, kThreeLines);
  SetFocus(a);
  Play({Ch(1), Ch(3)});  // Ctrl+A, Ctrl+C
  SetFocus(b);
  Play({Ch(22)});  // Ctrl+V
  EXPECT_EQ(Text(b), "x\xE4y\r\nz");
  // x, the umlaut, y, CR, LF and z are 6 bytes, and the caret stands behind them.
  EXPECT_EQ(Sel(b), std::make_pair(6, 6));

  // A single-line field takes the clipboard up to its first line break.
  HWND single = Edit(ES_AUTOHSCROLL, "");
  SetFocus(single);
  Play({Ch(22)});
  EXPECT_EQ(Text(single), "x\xE4y");

  // Cut copies and deletes; Shift+Delete and Shift+Insert do the same as Ctrl+X and Ctrl+V.
  SetSel(single, 1, 3);
  Play({Ch(24)});
  EXPECT_EQ(Text(single), "x");
  Play({ShiftKey(VK_INSERT)});
  EXPECT_EQ(Text(single), "x\xE4y");
  SetSel(single, 0, 1);
  // Cuts the "x", which replaces the clipboard's content; the Shift+Insert after it therefore puts
  // back that one letter and restores the text.
  Play({ShiftKey(VK_DELETE)});
  EXPECT_EQ(Text(single), "\xE4y");
  SetSel(single, 0, 0);
  Play({ShiftKey(VK_INSERT)});
  EXPECT_EQ(Text(single), "x\xE4y");

  // Messages do what the keys do.
  SetSel(single, 0, 3);
  SendMessageA(single, WM_COPY, 0, 0);
  // WM_CLEAR deletes without touching the clipboard, so the paste brings back what WM_COPY put
  // there.
  SendMessageA(single, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(single), "");
  SendMessageA(single, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(single), "x\xE4y");
}

TEST_F(EditTest, APasswordFieldShowsStarsAndNeverGivesItsText) {
  // Put on the clipboard first as a marker. If a copy or cut from the password field went through,
  // the paste further down would give "secret" instead of "public".
  HWND source = Edit(ES_AUTOHSCROLL, "public");
  SendMessageA(source, EM_SETSEL, 0, -1);
  SendMessageA(source, WM_COPY, 0, 0);
  HWND pw = Edit(ES_AUTOHSCROLL | ES_PASSWORD, "secret");
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
  // The stars concern the display and the clipboard. Asking for the window text still gives the
  // real characters, which a program needs to read the field.
  EXPECT_EQ(Text(pw), "secret");
  SendMessageA(pw, EM_SETSEL, 0, -1);
  SendMessageA(pw, WM_COPY, 0, 0);
  SendMessageA(pw, WM_CUT, 0, 0);
  EXPECT_EQ(Text(pw), "secret");
  HWND target = Edit(ES_AUTOHSCROLL, "");
  SendMessageA(target, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(target), "public");
  // Ctrl+Left treats the hidden text as one word.
  SetFocus(pw);
  SetSel(pw, 6, 6);
  Play({CtrlKey(VK_LEFT)});
  EXPECT_EQ(Sel(pw), std::make_pair(0, 0));
  // Taking the password character away also clears ES_PASSWORD in the window style, so the two
  // agree.
  SendMessageA(pw, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_EQ(GetWindowLongA(pw, GWL_STYLE) & LONG_PTR(ES_PASSWORD), 0);
}

// --- painting ----------------------------------------------------------------------------------

TEST_F(EditTest, PaintsTextSelectionAndCaretWhereTheLayoutSays) {
  HWND e = Edit(ES_AUTOHSCROLL, "W    W");
  Pump();
  // Background white, glyphs in character cells 0 and 5, cells 1-4 blank.
  EXPECT_EQ(Pixel(e, 1, 7), kWhite);
  EXPECT_GT(CountNot(e, kWhite, 2, 1, 2 + 7, 14), 0);
  EXPECT_EQ(CountNot(e, kWhite, 2 + 7, 1, 2 + 35, 14), 0);
  EXPECT_GT(CountNot(e, kWhite, 2 + 35, 1, 2 + 42, 14), 0);
  // A selection is shown only while the field has the focus.
  SetSel(e, 1, 3);
  Pump();
  EXPECT_EQ(CountNot(e, kWhite, 2 + 7, 1, 2 + 35, 14), 0);
  SetFocus(e);
  Pump();
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // Characters 1 and 2 are selected, which covers x 9 to 22 on all 13 rows of the line. The checks
  // take its left column, its right column on the bottom row, and a pixel outside on either side.
  EXPECT_EQ(Pixel(e, 2 + 7, 7), highlight);
  EXPECT_EQ(Pixel(e, 2 + 21 - 1, 13), highlight);
  EXPECT_EQ(Pixel(e, 2 + 21 + 3, 7), kWhite);
  EXPECT_EQ(Pixel(e, 2 + 7 - 1, 7), kWhite);
  // The caret inverts a 1-pixel column at the caret's position.
  EXPECT_EQ(Pixel(e, 2 + 21, 7), RGB(0, 0, 0));
  SetSel(e, 2, 2);
  Pump();
  EXPECT_EQ(CountNot(e, kWhite, 2 + 7, 1, 2 + 14, 14), 0);
  EXPECT_EQ(Pixel(e, 2 + 14, 7), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(e, 2 + 14, 1), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(e, 2 + 14, 13), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(e, 2 + 15, 7), kWhite);
  // The caret's former column behind position 3 has its old colour back, so moving the caret left
  // no trace.
  EXPECT_EQ(Pixel(e, 2 + 21, 7), kWhite);
  SetFocus(parent_);
  Pump();
  EXPECT_EQ(Pixel(e, 2 + 14, 7), kWhite);
}

TEST_F(EditTest, AsksTheParentForItsColours) {
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  HWND e = Edit(ES_AUTOHSCROLL, "");
  // Made without WS_BORDER, so its client area starts at the window's corner and its pixel is read
  // below without the shift that Pixel adds.
  HWND ro = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_READONLY, 100, 10, 40, 17,
                            parent_, reinterpret_cast<HMENU>(uintptr_t(7)), nullptr, nullptr);
  std::vector<std::pair<UINT, HWND>> asked;
  // An editable field asks with WM_CTLCOLOREDIT and a read-only one with WM_CTLCOLORSTATIC, with
  // its device context in wParam and its own handle in lParam. The first gets the yellow brush;
  // the second gets 0, which leaves the field to its default colours.
  auto answer = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    asked.push_back({msg, reinterpret_cast<HWND>(lParam)});
    EXPECT_NE(wParam, 0u);
    *r = msg == WM_CTLCOLOREDIT ? reinterpret_cast<LRESULT>(yellow) : 0;
    return true;
  };
  On(parent_, WM_CTLCOLOREDIT, answer);
  On(parent_, WM_CTLCOLORSTATIC, answer);
  InvalidateRect(parent_, nullptr, TRUE);
  Pump();
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(WM_CTLCOLOREDIT, e)),
            asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(WM_CTLCOLORSTATIC, ro)),
            asked.end());
  EXPECT_EQ(Pixel(e, 10, 7), RGB(255, 255, 0));
  // Unanswered, a read-only field has the button face colour.
  EXPECT_EQ(Headless_GetPixel(ro, 10, 7), GetSysColor(COLOR_BTNFACE));
  // The field goes before the brush, since it may ask for the brush and fill with it as long as it
  // lives.
  DestroyWindow(e);
  DeleteObject(yellow);
}

TEST_F(EditTest, AScrolledFieldShowsTheLinesBelow) {
  HWND e = Edit(ES_MULTILINE | WS_VSCROLL, "W\r\n\r\nW\r\n\r\nW\r\nW", kTenChars + 16,
                kThreeLines);
  Pump();
  auto inked = [&](int row) { return CountNot(e, kWhite, 2, 1 + 13 * row, 9, 14 + 13 * row) > 0; };
  EXPECT_TRUE(inked(0));
  EXPECT_FALSE(inked(1));
  EXPECT_TRUE(inked(2));
  SendMessageA(e, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  Pump();
  EXPECT_FALSE(inked(0));
  EXPECT_TRUE(inked(1));
  EXPECT_FALSE(inked(2));
}

// --- survival ---------------------------------------------------------------------------------

TEST_F(EditTest, AParentThatDestroysTheFieldInANotificationIsSurvived) {
  HWND e = Edit(ES_AUTOHSCROLL, "abc");
  SetFocus(e);
  On(parent_, WM_COMMAND, [&](HWND, UINT, WPARAM wParam, LPARAM, LRESULT* r) {
    if (HIWORD(wParam) == EN_UPDATE) DestroyWindow(e);
    *r = 0;
    return true;
  });
  // The parent destroys the field from inside EN_UPDATE, while the field is still handling the
  // character. When the notification returns, the field must not touch its own state again or go
  // on to send EN_CHANGE.
  Type("d");
  EXPECT_FALSE(IsWindow(e));
  // The next field starts with a fresh state of its own.
  HWND next = Edit(ES_AUTOHSCROLL, "new");
  EXPECT_EQ(Text(next), "new");
  EXPECT_EQ(Sel(next), std::make_pair(0, 0));
}

TEST_F(EditTest, AFontChangesTheLineHeight) {
  LOGFONTA lf{};
  lf.lfHeight = -20;
  HFONT big = CreateFontIndirectA(&lf);
  HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "a\r\nb", kTenChars, 60);
  // Position 3 is the "b", first on the second line, so its y is the top margin plus one line
  // height.
  EXPECT_EQ(int16_t(HIWORD(SendMessageA(e, EM_POSFROMCHAR, 3, 0))), 1 + 13);
  SendMessageA(e, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_EQ(SendMessageA(e, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(big));
  // The fixed metrics mode gives every font 13-pixel lines; what matters is that the field
  // asks the font it was given.
  TEXTMETRICA tm{};
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, big);
  GetTextMetricsA(dc, &tm);
  // Deleting the device context ends its hold on the font. The field uses the font as well, so the
  // font is deleted last, after the window.
  DeleteDC(dc);
  EXPECT_EQ(int16_t(HIWORD(SendMessageA(e, EM_POSFROMCHAR, 3, 0))), 1 + int(tm.tmHeight));
  DestroyWindow(e);
  DeleteObject(big);
}

// --- the caret ---------------------------------------------------------------------------------

class CaretTest : public WmTest {};

TEST_F(CaretTest, ShowAndHideCountAndOnlyTheOwnerMayDoEither) {
  HWND top = Top(0, 0, 100, 100);
  HWND other = Top(200, 0, 100, 100);
  // No caret exists yet, so there is nothing to show or to move.
  EXPECT_FALSE(ShowCaret(top));
  EXPECT_FALSE(SetCaretPos(1, 1));
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 10));
  EXPECT_FALSE(ShowCaret(other));
  EXPECT_TRUE(ShowCaret(top));   // a new caret starts hidden once
  EXPECT_FALSE(ShowCaret(top));  // not hidden any more
  // A null window stands for whichever window owns the caret. Hiding is counted: the two hides
  // here need the two shows that follow before the caret is visible again.
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(HideCaret(top));
  EXPECT_TRUE(ShowCaret(nullptr));
  EXPECT_TRUE(ShowCaret(top));
  EXPECT_FALSE(HideCaret(other));
  EXPECT_TRUE(SetCaretPos(5, 6));
  POINT p{};
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(GetCaretPos(&p));
  EXPECT_FALSE(CreateCaret(nullptr, nullptr, 1, 1));
}

TEST_F(CaretTest, InvertsItsRectangleWhileShownAndFollowsItsPosition) {
  HWND top = Top(0, 0, 50, 50);
  // Paints the client area in the window colour, so that the pixels inverted by the caret can be
  // told from the background.
  Rec().handlers[{top, WM_ERASEBKGND}] = [](HWND hwnd, UINT, WPARAM wParam, LPARAM,
                                            LRESULT* r) {
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(reinterpret_cast<HDC>(wParam), &c, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1)));
    *r = 1;
    return true;
  };
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  ASSERT_EQ(Headless_GetPixel(top, 10, 10), kWhite);
  // 3 wide and 4 high at (10, 10) covers x 10 to 12 and y 10 to 13. The checks below take the last
  // pixel inside, (12, 13), and the first ones outside, x 13 and y 14.
  ASSERT_TRUE(CreateCaret(top, nullptr, 3, 4));
  SetCaretPos(10, 10);
  EXPECT_EQ(Headless_GetPixel(top, 10, 10), kWhite);  // still hidden
  ShowCaret(top);
  EXPECT_EQ(Headless_GetPixel(top, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(Headless_GetPixel(top, 12, 13), RGB(0, 0, 0));
  EXPECT_EQ(Headless_GetPixel(top, 13, 10), kWhite);
  EXPECT_EQ(Headless_GetPixel(top, 10, 14), kWhite);
  // Moving a visible caret inverts the old place back before it inverts the new one.
  SetCaretPos(20, 20);
  EXPECT_EQ(Headless_GetPixel(top, 10, 10), kWhite);
  EXPECT_EQ(Headless_GetPixel(top, 20, 20), RGB(0, 0, 0));
  HideCaret(top);
  EXPECT_EQ(Headless_GetPixel(top, 20, 20), kWhite);
  ShowCaret(top);
  // Destroyed while visible, the caret has to give its pixels back first; nothing repaints the
  // window here.
  DestroyCaret();
  EXPECT_EQ(Headless_GetPixel(top, 20, 20), kWhite);
  // A caret whose window is gone is gone too.
  CreateCaret(top, nullptr, 1, 1);
  DestroyWindow(top);
  POINT p;
  EXPECT_FALSE(GetCaretPos(&p));
}

// --- the clipboard of the window system -------------------------------------------------------

TEST_F(EditTest, ClipboardRoundTripThroughTheDesktopKeepsUmlautsAndLineBreaks) {
  Headless_SimulateDesktopClipboard(TRUE);
  // The literal is split because a hex escape takes in each hex digit that follows: "\xDF" and "e"
  // in one piece would be read as a single, too large number.
  HWND a = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "Gr\xFC\xDF" "e\r\n\xC4rger \x80", kTenChars,
                kThreeLines);
  SetFocus(a);
  Play({Ch(1), Ch(3)});  // Ctrl+A, Ctrl+C
  char desktop[64] = {};
  ASSERT_GT(Headless_GetDesktopClipboard(desktop, int(sizeof desktop)), 0);
  // The desktop gets UTF-8 with plain line feeds: the umlauts become two bytes, byte 0x80, the
  // euro sign in Windows-1252, becomes three, and CR LF becomes one LF.
  EXPECT_STREQ(desktop, "Gr\xC3\xBC\xC3\x9F" "e\n\xC3\x84rger \xE2\x82\xAC");

  // Another program copies text with line feeds; it arrives with CR LF and Windows-1252 bytes.
  Headless_SetDesktopClipboard("Stra\xC3\x9F" "e\n\xC3\xB6" "de\n");
  HWND b = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "", kTenChars, kThreeLines);
  SetFocus(b);
  Play({Ch(22)});  // Ctrl+V
  EXPECT_EQ(Text(b), "Stra\xDF" "e\r\n\xF6" "de\r\n");
  // ... and goes out again as it came.
  Play({Ch(1), Ch(24)});  // Ctrl+A, Ctrl+X
  EXPECT_EQ(Text(b), "");
  ASSERT_GT(Headless_GetDesktopClipboard(desktop, int(sizeof desktop)), 0);
  EXPECT_STREQ(desktop, "Stra\xC3\x9F" "e\n\xC3\xB6" "de\n");
  // A single-line field takes the first line only.
  HWND single = Edit(ES_AUTOHSCROLL, "");
  SetFocus(single);
  Play({Ch(22)});
  EXPECT_EQ(Text(single), "Stra\xDF" "e");
}

TEST_F(EditTest, PastingDesktopTextWithoutWindows1252CharactersBeepsAndChangesNothing) {
  Headless_SimulateDesktopClipboard(TRUE);
  HWND e = Edit(ES_AUTOHSCROLL, "abc");
  SetFocus(e);
  // The whole text is selected, so a refused paste that had already deleted the selection would
  // show as lost text.
  SetSel(e, 0, 3);
  Pump();
  Headless_SetDesktopClipboard("a \xE2\x86\x92 b");  // an arrow has no Windows-1252 byte
  Rec().Clear();
  const int beeps = Headless_BeepCount();
  Play({Ch(22)});
  EXPECT_EQ(Text(e), "abc");
  EXPECT_EQ(Sel(e), std::make_pair(0, 3));
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_TRUE(Notes(e).empty());
  // Once the desktop holds text the system can take, pasting works again.
  Headless_SetDesktopClipboard("xyz");
  // The refused paste left all three characters selected, so this one replaces them.
  Play({Ch(22)});
  EXPECT_EQ(Text(e), "xyz");
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
}

TEST_F(EditTest, EveryTestStartsWithAnEmptyClipboard) {
  // Headless_Reset empties the clipboard: nothing a test before this one copied is pasted.
  HWND source = Edit(ES_AUTOHSCROLL, "left over");
  SetSel(source, 0, -1);
  SendMessageA(source, WM_COPY, 0, 0);
  Headless_Reset();
  // Made as a window of its own, without a parent, so the check does not depend on parent_ still
  // existing after the reset.
  HWND target = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 76,
                                17, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  SendMessageA(target, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(target), "");
}

// --- the mouse wheel ---------------------------------------------------------------------------

struct WheelRow {
  const char* name;
  std::vector<int> turns;  // WM_MOUSEWHEEL deltas, in order
  int firstLine;           // the first visible line afterwards
};

// A notch is 120 units and scrolls 3 lines, so a line costs 40. What is left over is kept for the
// next turn in the same direction: three turns of 20 make 60 and scroll one line, two of 60 make a
// full notch, and 39 alone scroll nothing.
TEST_F(EditTest, TheWheelScrollsAMultiLineFieldThreeLinesPerNotch) {
  // Ten lines in a field that shows three: the first visible line runs from 0 to 7.
  const WheelRow rows[] = {
      {"one notch towards the user", {-120}, 3},
      {"two notches", {-120, -120}, 6},
      {"three notches stop at the end", {-120, -120, -120}, 7},
      {"away from the user at the top", {120}, 0},
      {"down and back", {-120, 120}, 0},
      {"a third of a notch is a line", {-40}, 1},
      {"parts of a notch add up", {-60, -60}, 3},
      {"small parts add up", {-20, -20, -20}, 1},
      {"less than a line does nothing", {-39}, 0},
      {"a turn back forgets the part kept", {-60, 60, -20}, 0},
  };
  for (const WheelRow& row : rows) {
    SCOPED_TRACE(row.name);
    HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9",
                  kTenChars, kThreeLines);
    for (int turn : row.turns) {
      // The signed delta travels in the high word of wParam, so a negative turn goes through
      // int16_t to keep its 16-bit pattern. A multi-line field answers 0 even when nothing
      // scrolled.
      EXPECT_EQ(SendMessageA(e, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(turn))), 0), 0);
    }
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), row.firstLine);
    DestroyWindow(e);
  }
}

TEST_F(EditTest, TheWheelReachesTheFocusedFieldAndASingleLineFieldPassesItOn) {
  HWND multi = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "0\r\n1\r\n2\r\n3\r\n4\r\n5", kTenChars,
                    kThreeLines);
  SetFocus(multi);
  Pump();
  Rec().Clear();
  Headless_MouseWheel(-WHEEL_DELTA);
  Pump();
  // One notch scrolls 3 lines, which is also as far as six lines with three shown can go.
  EXPECT_EQ(SendMessageA(multi, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  EXPECT_EQ(Rec().Count(parent_, WM_MOUSEWHEEL), 0) << "the field took the wheel";
  // The text did not change and the caret did not move: no notification.
  EXPECT_TRUE(Notes(multi).empty());

  HWND single = Edit(ES_AUTOHSCROLL, "one line");
  SetFocus(single);
  Pump();
  Rec().Clear();
  // A single-line field has nothing to scroll vertically and leaves the message to the default
  // handling, which hands it to the parent once and with its delta unchanged.
  Headless_MouseWheel(-WHEEL_DELTA);
  Pump();
  ASSERT_EQ(Rec().Count(parent_, WM_MOUSEWHEEL), 1);
  for (const wm_test::Entry& entry : Rec().log) {
    if (entry.msg == WM_MOUSEWHEEL && entry.hwnd == parent_) {
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(entry.wParam), -WHEEL_DELTA);
    }
  }
}

// --- undo --------------------------------------------------------------------------------------

TEST_F(EditTest, CtrlZUndoesTheLastEditAndASecondCtrlZRedoesIt) {
  const DWORD kMulti = ES_MULTILINE | ES_AUTOVSCROLL;
  // There is one step to undo, and undoing it makes its reverse the next step, so Ctrl+Z goes back
  // and forth. Typing in a row joins into one step until the caret moves: "ab" gets c, Left puts
  // the caret at 2, d gives "abdc", and the undo takes away the d alone, leaving "abc" with the
  // caret at 2.
  const KeyRow rows[] = {
      {"a typed word is one step", ES_AUTOHSCROLL, "ab", 2, 2, {Ch('c'), Ch('d'), Ch(26)}, "ab", 2, 2},
      {"a second undo redoes", ES_AUTOHSCROLL, "ab", 2, 2, {Ch('c'), Ch('d'), Ch(26), Ch(26)}, "abcd", 4, 4},
      {"a third undo undoes again", ES_AUTOHSCROLL, "ab", 2, 2, {Ch('c'), Ch(26), Ch(26), Ch(26)}, "ab", 2, 2},
      {"text typed over a selection comes back selected", ES_AUTOHSCROLL, "hello", 0, 5,
       {Ch('x'), Ch('y'), Ch(26)}, "hello", 0, 5},
      {"a moved caret starts a new step", ES_AUTOHSCROLL, "ab", 2, 2,
       {Ch('c'), Key(VK_LEFT), Ch('d'), Ch(26)}, "abc", 2, 2},
      {"backspaces are one step", ES_AUTOHSCROLL, "abcd", 4, 4, {Ch(8), Ch(8), Ch(26)}, "abcd", 4, 4},
      {"deletions are one step", ES_AUTOHSCROLL, "abcd", 0, 0, {Key(VK_DELETE), Key(VK_DELETE), Ch(26)}, "abcd",
       0, 0},
      {"typing after deleting is a step of its own", ES_AUTOHSCROLL, "abcd", 4, 4, {Ch(8), Ch('x'), Ch(26)}, "abc",
       3, 3},
      {"a cut comes back", ES_AUTOHSCROLL, "hello", 1, 4, {Ch(24), Ch(26)}, "hello", 1, 4},
      {"a paste goes again", ES_AUTOHSCROLL, "ab", 0, 2, {Ch(3), Key(VK_END), Ch(22), Ch(26)}, "ab", 2, 2},
      {"a selection deleted comes back", ES_AUTOHSCROLL, "hello", 1, 4, {Key(VK_DELETE), Ch(26)}, "hello", 1, 4},
      {"a line break typed goes again", kMulti, "ab", 1, 1, {Ch('\r'), Ch(26)}, "ab", 1, 1},
      {"nothing edited, nothing undone", ES_AUTOHSCROLL, "ab", 1, 1, {Ch(26)}, "ab", 1, 1},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    HWND e = Edit(row.style, row.text, kTenChars, kThreeLines);
    ASSERT_NE(e, nullptr);
    SetFocus(e);
    SetSel(e, row.anchor, row.caret);
    Play(row.script);
    EXPECT_EQ(Text(e), row.expected);
    EXPECT_EQ(Sel(e), std::make_pair(row.selFrom, row.selTo));
    DestroyWindow(e);
  }
}

TEST_F(EditTest, AnUndoNotifiesAndTextSetByTheProgramLeavesNothingToUndo) {
  HWND e = Edit(ES_AUTOHSCROLL, "ab");
  SetFocus(e);
  SetSel(e, 2, 2);
  Type("c");
  Rec().Clear();
  Play({Ch(26)});
  EXPECT_EQ(Text(e), "ab");
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  // An undo is an edit like any other: it notifies, and the field stays marked as modified even
  // though the old text is back.
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);

  Type("c");
  // Replaces the text as a whole and drops the step for the "c", whose positions belong to the old
  // text.
  SetWindowTextA(e, "neu");
  Play({Ch(26)});
  EXPECT_EQ(Text(e), "neu");

  // A replacement the program marks as not undoable leaves no step either; one it marks as
  // undoable does.
  SetSel(e, 3, 3);
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("er"));
  Play({Ch(26)});
  EXPECT_EQ(Text(e), "neu");
  Type("x");
  // FALSE in wParam marks the replacement as not undoable. The earlier step for the "x" goes with
  // it, so the Ctrl+Z that follows changes nothing.
  SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("y"));
  Play({Ch(26)});
  EXPECT_EQ(Text(e), "neuxy");
}

// --- triple click ------------------------------------------------------------------------------

TEST_F(EditTest, ATripleClickSelectsTheLine) {
  struct Row {
    const char* name;
    DWORD style;
    const char* text;
    int pos;          // the character clicked
    int line;         // its line as shown
    DWORD lateBy;     // milliseconds before the third press
    int movedBy;      // pixels the pointer moved before the third press
    int selFrom, selTo;
  };
  const DWORD kMulti = ES_MULTILINE | ES_AUTOVSCROLL;
  // A third press selects the line if it comes soon and near enough: 100 ms and 1 pixel still
  // count, while 600 ms or 14 pixels make it a plain click. Moved by 14, the press at x 10 lands
  // at 24, nearest to position 3. The line is taken without its CR LF, 5 to 12 for "def ghi".
  const Row rows[] = {
      {"a single-line field: all of it", ES_AUTOHSCROLL, "c:\\Temp\\Vexa-Output", 3, 0, 0, 0, 0, 19},
      {"words apart", ES_AUTOHSCROLL, "one two", 5, 0, 100, 1, 0, 7},
      {"a multi-line field: the line", kMulti, "abc\r\ndef ghi\r\nx", 6, 1, 0, 0, 5, 12},
      {"too late: a plain click", ES_AUTOHSCROLL, "one two", 5, 0, 600, 0, 5, 5},
      {"too far: a plain click", ES_AUTOHSCROLL, "one two", 1, 0, 0, 14, 3, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // 200 pixels leave room for 27 characters, so none of the texts wraps and the lines shown are
    // the lines of the text.
    HWND e = Edit(row.style, row.text, 200, kThreeLines);
    ASSERT_NE(e, nullptr);
    Headless_AdvanceClock(1000);
    const int x = 2 + row.pos * 7 + 1;
    const int y = 1 + row.line * 13 + 5;
    PointAt(e, x, y);
    for (int press = 0; press < 3; ++press) {
      // The first two presses form the double click at the unchanged place and time; delay and
      // movement come in before the third one alone.
      if (press == 2) {
        Headless_AdvanceClock(row.lateBy);
        PointAt(e, x + row.movedBy, y);
      }
      Headless_MouseButton(HEADLESS_LEFT, TRUE);
      Headless_MouseButton(HEADLESS_LEFT, FALSE);
      Pump();
    }
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Sel(e), std::make_pair(row.selFrom, row.selTo));
    // What follows is typed over the selection.
    Type("Z");
    std::string expected = row.text;
    // After a plain click the selection is empty, so the same call inserts the "Z" at the caret
    // instead of replacing anything.
    expected.replace(size_t(row.selFrom), size_t(row.selTo - row.selFrom), "Z");
    EXPECT_EQ(Text(e), expected);
    DestroyWindow(e);
  }
}

}  // namespace
