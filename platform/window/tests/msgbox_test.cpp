// msgbox_test.cpp — MessageBoxA: buttons, answers, keys, modality, layout.
//
// A box is answered either from the headless script or by input that an idle hook injects once
// the box waits (the hook runs one step each time the box's loop would sleep), as a user would
// press keys and click buttons. The requesters' flag words (0x2010, 0x2024, 0x2023, 0x2020,
// 0x2021) are the ones the program passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/headless_gdi.h"
#include "win32/headless_shell.h"
#include "wm_test_support.h"

namespace {

/// Runs one step per idle call of the box's loop: step i on the i-th call; nothing afterwards.
struct Driver {
  // Steps mostly capture the test's locals by reference, so they may run only while the test's
  // frame is alive.
  std::vector<std::function<void(HWND box)>> steps;
  // Goes on counting past the last step. Equal to the number of steps, it shows that the box ended
  // on the input of the last one.
  size_t calls = 0;
  // Taken on the first call, when the box is the active window, and kept, so later steps get the
  // same handle even if the activation has moved.
  HWND box = nullptr;

  static void Hook(void* data) {
    auto* d = static_cast<Driver*>(data);
    // The counter goes up before the step runs, so a step that lets the hook run again gets the
    // next step and not itself.
    size_t i = d->calls++;
    if (i == 0) d->box = GetActiveWindow();
    if (i < d->steps.size()) d->steps[i](d->box);
  }
};

// Queues input and returns; the box sees it after the step is over. A step that checks the effect
// of a key must therefore come after the one that pressed it.
void Press(int vk) {
  Headless_Key(vk, TRUE);
  Headless_Key(vk, FALSE);
}

void With(int modifier, int vk) {
  Headless_Key(modifier, TRUE);
  Press(vk);
  Headless_Key(modifier, FALSE);
}

POINT CentreOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The move comes first because the button events carry no position and go to wherever the pointer
// is.
void Click(POINT screen) {
  Headless_MouseMove(screen.x, screen.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
}

std::string TextOf(HWND hwnd) {
  char buffer[512];
  int n = GetWindowTextA(hwnd, buffer, sizeof buffer);
  // GetWindowTextA returns the length without the terminator. Text longer than 511 characters
  // would be cut here.
  return std::string(buffer, size_t(n));
}

// The defaulted comparison lets whole button lists be compared in one check: ids, labels and
// order.
struct ButtonSeen {
  int id;
  std::string label;
  bool operator==(const ButtonSeen&) const = default;
};

/// The push buttons of the box in their order.
std::vector<ButtonSeen> ButtonsOf(HWND box) {
  std::vector<ButtonSeen> out;
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32];
    GetClassNameA(c, cls, sizeof cls);
    // Leaves out children of other classes, such as the control that holds the text.
    if (std::string(cls) == "BUTTON") out.push_back({GetDlgCtrlID(c), TextOf(c)});
  }
  // Children are listed topmost first, the order of creation reversed.
  return std::vector<ButtonSeen>(out.rbegin(), out.rend());
}

// Listed from the topmost window down, so comparing two lists also compares the stacking order.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    out.push_back(w);
  }
  return out;
}

class MsgBoxTest : public wm_test::WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // Drops scripted answers left from before; a waiting one would answer the first box of this
    // test.
    Headless_ResetShell();
    main = Top(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    // Hook, metrics and script outlast a single test, so they are put back before the base fixture
    // tears down.
    Headless_SetIdleHook(nullptr, nullptr);
    Headless_SetFixedMetrics(FALSE);
    Headless_ResetShell();
    WmTest::TearDown();
  }
  int Run(Driver& d, UINT type, const char* text = "Text", const char* caption = "Vexa - Meldung",
          HWND owner = reinterpret_cast<HWND>(1)) {
    // The hook keeps a pointer to d, so it is taken out again before this returns and d can go out
    // of scope.
    Headless_SetIdleHook(&Driver::Hook, &d);
    // The value 1 is a marker for the default owner, main. It can't be nullptr, since a test must
    // be able to ask for a box without an owner.
    int r = MessageBoxA(owner == reinterpret_cast<HWND>(1) ? main : owner, text, caption, type);
    Headless_SetIdleHook(nullptr, nullptr);
    return r;
  }

  HWND main = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Answers
// ---------------------------------------------------------------------------------------------

struct ScriptRow {
  UINT type;
  int script;
  int expected;
};

TEST_F(MsgBoxTest, ScriptedAnswerEndsTheBoxWhenItHasThatButton) {
  const ScriptRow rows[] = {
      {MB_OK, IDOK, IDOK},
      {MB_OKCANCEL, IDCANCEL, IDCANCEL},
      {MB_OKCANCEL, IDOK, IDOK},
      {MB_YESNO, IDYES, IDYES},
      {MB_YESNO, IDNO, IDNO},
      {MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
      {MB_YESNO, IDCANCEL, 0},  // no such button: as a failed box
      {MB_OK, IDYES, 0},
      {MB_OK, 0, 0},
  };
  for (const ScriptRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "type " << row.type << " script " << row.script);
    Headless_ScriptMessageBox(row.script);
    EXPECT_EQ(MessageBoxA(main, "Frage?", "Vexa - Meldung", row.type | MB_TASKMODAL), row.expected);
    // The answer is used up even when the box has no such button: MB_YESNO with IDCANCEL returns 0
    // and still leaves none waiting.
    EXPECT_EQ(Headless_PendingMessageBoxAnswers(), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
  }
}

TEST_F(MsgBoxTest, ScriptIsFirstInFirstOut) {
  Headless_ScriptMessageBox(IDNO);
  Headless_ScriptMessageBox(IDYES);
  EXPECT_EQ(Headless_PendingMessageBoxAnswers(), 2);
  EXPECT_EQ(MessageBoxA(main, "1", nullptr, MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(main, "2", nullptr, MB_YESNO), IDYES);
  Headless_ScriptMessageBox(IDOK);
  // One answer is still waiting here, and the reset throws it away.
  Headless_ResetShell();
  EXPECT_EQ(Headless_PendingMessageBoxAnswers(), 0);
}

struct FlagsRow {
  UINT flags;
  std::vector<ButtonSeen> buttons;
};

TEST_F(MsgBoxTest, RequesterFlagsShowTheirButtonsAndAClickAnswers) {
  const FlagsRow rows[] = {
      {0x2010, {{IDOK, "OK"}}},
      {0x2024, {{IDYES, "&Ja"}, {IDNO, "&Nein"}}},
      {0x2023, {{IDYES, "&Ja"}, {IDNO, "&Nein"}, {IDCANCEL, "Abbrechen"}}},
      {0x2020, {{IDOK, "OK"}}},
      {0x2021, {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}}},
  };
  for (const FlagsRow& row : rows) {
    SCOPED_TRACE(row.flags);
    std::vector<ButtonSeen> seen;
    Driver d;
    d.steps = {[&](HWND box) {
      // Collected before the click, since the click ends the box and its buttons go with it.
      seen = ButtonsOf(box);
      // Every button in turn could answer; the last one does.
      Click(CentreOf(GetDlgItem(box, row.buttons.back().id)));
    }};
    EXPECT_EQ(Run(d, row.flags), row.buttons.back().id);
    EXPECT_EQ(seen, row.buttons);
  }
}

TEST_F(MsgBoxTest, CaptionTextAndMarks) {
  struct Row {
    const char* text;
    const char* caption;
    // The raw text of the control, in which a single & is doubled so that it shows as a character
    // and does not mark a mnemonic. The caption keeps its text as given.
    const char* shownText;
    const char* shownCaption;
  };
  const Row rows[] = {
      {"Datei & Ordner", "Vexa - Meldung", "Datei && Ordner", "Vexa - Meldung"},
      {nullptr, "Vexa - Meldung", "", "Vexa - Meldung"},
      {"Projekt wurde ver\xE4ndert,\n Zuvor speichern ?", nullptr,
       "Projekt wurde ver\xE4ndert,\n Zuvor speichern ?", "Fehler"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shownText);
    std::string text, caption;
    Driver d;
    d.steps = {[&](HWND box) {
      caption = TextOf(box);
      text = TextOf(GetDlgItem(box, 0xFFFF));
      Press(VK_RETURN);
    }};
    EXPECT_EQ(Run(d, MB_OK, row.text, row.caption), IDOK);
    EXPECT_EQ(text, row.shownText);
    EXPECT_EQ(caption, row.shownCaption);
  }
}

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

enum class Key { Return, Escape, Tab, ShiftTab, Left, Right, AltJ, AltN, AltF4, LetterN, Space };

void Do(Key k) {
  switch (k) {
    case Key::Return: Press(VK_RETURN); return;
    case Key::Escape: Press(VK_ESCAPE); return;
    case Key::Tab: Press(VK_TAB); return;
    case Key::ShiftTab: With(VK_SHIFT, VK_TAB); return;
    case Key::Left: Press(VK_LEFT); return;
    case Key::Right: Press(VK_RIGHT); return;
    case Key::AltJ: With(VK_MENU, 'J'); return;
    case Key::AltN: With(VK_MENU, 'N'); return;
    case Key::AltF4: With(VK_MENU, VK_F4); return;
    case Key::LetterN: Press('N'); return;
    case Key::Space: Press(VK_SPACE); return;
  }
}

struct KeyRow {
  const char* what;
  UINT type;
  // One key for each time the box waits, so every key is fully handled before the next is pressed.
  std::vector<Key> keys;
  int expected;
};

TEST_F(MsgBoxTest, KeysAnswerAsADialogTakesThem) {
  const KeyRow rows[] = {
      {"Return on the first button", MB_YESNO, {Key::Return}, IDYES},
      {"Return on the second default", MB_YESNO | MB_DEFBUTTON2, {Key::Return}, IDNO},
      {"a default past the last is the first", MB_OKCANCEL | MB_DEFBUTTON3, {Key::Return}, IDOK},
      {"Escape cancels", MB_OKCANCEL, {Key::Escape}, IDCANCEL},
      {"Escape on OK alone", MB_OK, {Key::Escape}, IDOK},
      {"Escape does nothing without Cancel", MB_YESNO, {Key::Escape, Key::LetterN}, IDNO},
      {"Tab moves the focus", MB_YESNOCANCEL, {Key::Tab, Key::Return}, IDNO},
      {"Shift+Tab goes round backwards", MB_YESNOCANCEL, {Key::ShiftTab, Key::Return}, IDCANCEL},
      {"arrows move the focus", MB_YESNOCANCEL, {Key::Right, Key::Right, Key::Return}, IDCANCEL},
      {"left from the third", MB_YESNOCANCEL | MB_DEFBUTTON3, {Key::Left, Key::Return}, IDNO},
      {"Alt and a mnemonic", MB_YESNO, {Key::AltJ}, IDYES},
      {"Alt+N", MB_YESNOCANCEL, {Key::AltN}, IDNO},
      {"a mnemonic alone", MB_YESNO | MB_DEFBUTTON2, {Key::LetterN}, IDNO},
      {"Space presses the focused button", MB_YESNO | MB_DEFBUTTON2, {Key::Space}, IDNO},
      {"Alt+F4 is closing: cancel", MB_OKCANCEL, {Key::AltF4}, IDCANCEL},
      {"Alt+F4 without Cancel does nothing", MB_YESNO, {Key::AltF4, Key::Return}, IDYES},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.what);
    Driver d;
    // The key is captured by value because the loop variable is gone by the time the step runs.
    for (Key k : row.keys) d.steps.push_back([k](HWND) { Do(k); });
    EXPECT_EQ(Run(d, row.type | MB_TASKMODAL), row.expected);
    // This proves the "does nothing" rows. For Escape followed by N on a Yes/No box, an Escape
    // that ended the box would give 1 call, not 2.
    EXPECT_EQ(d.calls, row.keys.size()) << "the box ended only at the last key";
    Pump();  // the key-up messages that arrived after the box ended
  }
}

TEST_F(MsgBoxTest, FocusMoveMovesTheDefaultLook) {
  DWORD yesStyle = 0, noStyle = 0;
  Driver d;
  d.steps = {[](HWND) { Press(VK_TAB); },
             [&](HWND box) {
               // The styles are read in the second step because the Tab of the first is handled in
               // between. The mask leaves just the button type, so other style bits don't disturb
               // the comparison.
               yesStyle = DWORD(GetWindowLongA(GetDlgItem(box, IDYES), GWL_STYLE)) & BS_TYPEMASK;
               noStyle = DWORD(GetWindowLongA(GetDlgItem(box, IDNO), GWL_STYLE)) & BS_TYPEMASK;
               EXPECT_EQ(GetFocus(), GetDlgItem(box, IDNO));
               // Escape has no effect in a box without Cancel; it is J that answers Yes.
               Press(VK_ESCAPE);
               Press('J');
             }};
  EXPECT_EQ(Run(d, MB_YESNO), IDYES);
  EXPECT_EQ(yesStyle, BS_PUSHBUTTON);
  EXPECT_EQ(noStyle, BS_DEFPUSHBUTTON);
}

// ---------------------------------------------------------------------------------------------
// Modality
// ---------------------------------------------------------------------------------------------

TEST_F(MsgBoxTest, TaskModalDisablesEveryTopLevelWindowAndEnablesExactlyThoseAgain) {
  HWND other = Top(600, 100, 100, 100);
  HWND disabledBefore = Top(600, 300, 100, 100);
  // Disabled before the box opens, to check that the box enables again what it disabled itself and
  // nothing more.
  EnableWindow(disabledBefore, FALSE);
  // The flags start at the opposite of what is expected, so the test also fails if the step never
  // runs.
  bool mainEnabled = true, otherEnabled = true, boxEnabled = false;
  HWND owner = nullptr;
  HWND active = nullptr;
  // Cleared after the EnableWindow above, whose own WM_ENABLE would otherwise be counted.
  Rec().Clear();
  Driver d;
  d.steps = {[&](HWND box) {
    mainEnabled = IsWindowEnabled(main) != FALSE;
    otherEnabled = IsWindowEnabled(other) != FALSE;
    boxEnabled = IsWindowEnabled(box) != FALSE;
    owner = GetWindow(box, GW_OWNER);
    active = GetActiveWindow();
    EXPECT_EQ(active, box);
    Press(VK_RETURN);
  }};
  EXPECT_EQ(Run(d, 0x2010), IDOK);
  EXPECT_FALSE(mainEnabled);
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(boxEnabled);
  EXPECT_EQ(owner, main);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_TRUE(IsWindowEnabled(other));
  EXPECT_FALSE(IsWindowEnabled(disabledBefore));
  // Each window it disabled heard WM_ENABLE twice: off, then on; the other one nothing.
  std::vector<WPARAM> mainEnable;
  for (const wm_test::Entry& e : Rec().log) {
    if (e.hwnd == main && e.msg == WM_ENABLE) mainEnable.push_back(e.wParam);
  }
  EXPECT_EQ(mainEnable, (std::vector<WPARAM>{FALSE, TRUE}));
  EXPECT_EQ(Rec().Count(other, WM_ENABLE), 2);
  EXPECT_EQ(Rec().Count(disabledBefore, WM_ENABLE), 0);
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(MsgBoxTest, WithoutTaskModalOnlyTheOwnerIsDisabled) {
  HWND other = Top(600, 100, 100, 100);
  // Both start at the opposite of the expected value, so a step that did not run shows up as a
  // failure.
  bool mainEnabled = true, otherEnabled = false;
  Driver d;
  d.steps = {[&](HWND) {
    mainEnabled = IsWindowEnabled(main) != FALSE;
    otherEnabled = IsWindowEnabled(other) != FALSE;
    Press(VK_RETURN);
  }};
  EXPECT_EQ(Run(d, MB_OK), IDOK);
  EXPECT_FALSE(mainEnabled);
  EXPECT_TRUE(otherEnabled);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(MsgBoxTest, OwnerChildStandsForItsTopLevelWindow) {
  // The box gets a child as its owner, but the window it names as owner must be the top-level one
  // above it.
  HWND child = Child(main, 5, 10, 10, 50, 50);
  HWND owner = nullptr;
  Driver d;
  d.steps = {[&](HWND box) {
    owner = GetWindow(box, GW_OWNER);
    Press(VK_RETURN);
  }};
  EXPECT_EQ(Run(d, MB_OK, "x", "y", child), IDOK);
  EXPECT_EQ(owner, main);
}

TEST_F(MsgBoxTest, ClickOnTheDisabledOwnerBeepsAndReachesNothing) {
  int beepsBefore = 0, beepsAfter = 0;
  Driver d;
  d.steps = {[&](HWND box) {
    Rec().Clear();
    beepsBefore = Headless_BeepCount();
    // A corner of the owner: the box covers its middle.
    RECT r;
    GetWindowRect(main, &r);
    // The owner spans 100 to 500 across and 100 to 400 down, so this is the point (120, 380).
    Click(POINT{r.left + 20, r.bottom - 20});
    // Read in the same step, before the box's loop goes on, so the beep must come from the
    // injection of the click itself.
    beepsAfter = Headless_BeepCount();
    Click(CentreOf(GetDlgItem(box, IDCANCEL)));
  }};
  EXPECT_EQ(Run(d, 0x2021), IDCANCEL);
  EXPECT_EQ(beepsAfter, beepsBefore + 1);
  EXPECT_EQ(Rec().Count(main, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Rec().Count(main, WM_LBUTTONUP), 0);
}

TEST_F(MsgBoxTest, FocusGoesBackWhereItWas) {
  HWND field = Child(main, 7, 10, 10, 100, 20);
  SetActiveWindow(main);
  SetFocus(field);
  ASSERT_EQ(GetFocus(), field);
  HWND focusInBox = nullptr;
  Driver d;
  d.steps = {[&](HWND) {
    focusInBox = GetFocus();
    Press(VK_RETURN);
  }};
  // The second button is the default, so Return gives IDCANCEL, which also shows that the focus in
  // the box was on its own button.
  EXPECT_EQ(Run(d, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_NE(focusInBox, field);
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(MsgBoxTest, BoxOverABoxHandsActivationBackToIt) {
  int inner = -1;
  bool outerDisabledMeanwhile = false, outerEnabledAfter = false;
  HWND activeAfter = nullptr, outer = nullptr;
  Driver d;
  d.steps = {[&](HWND box) {
    outer = box;
    Driver innerDriver;
    innerDriver.steps = {[&](HWND) {
      outerDisabledMeanwhile = IsWindowEnabled(outer) == FALSE;
      Press(VK_RETURN);
    }};
    // There is one hook slot. The inner box needs its own driver in it while it waits, and the
    // outer driver must be back before the outer loop waits again.
    Headless_SetIdleHook(&Driver::Hook, &innerDriver);
    // Runs inside the outer box's idle call, so the outer loop stands still until the inner box is
    // answered.
    inner = MessageBoxA(main, "innen", "Vexa - Meldung", 0x2010);
    Headless_SetIdleHook(&Driver::Hook, &d);
    outerEnabledAfter = IsWindowEnabled(box) != FALSE;
    activeAfter = GetActiveWindow();
    Press(VK_ESCAPE);
  }};
  EXPECT_EQ(Run(d, 0x2021), IDCANCEL);
  EXPECT_EQ(inner, IDOK);
  EXPECT_TRUE(outerDisabledMeanwhile);
  EXPECT_TRUE(outerEnabledAfter);
  EXPECT_EQ(activeAfter, outer);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(MsgBoxTest, BoxWithoutOwnerDisablesNothingUnlessTaskModal) {
  bool mainEnabled = false;
  Driver d;
  d.steps = {[&](HWND box) {
    mainEnabled = IsWindowEnabled(main) != FALSE;
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    Press(VK_RETURN);
  }};
  // nullptr is passed on as it is; Run replaces just its marker value by main.
  EXPECT_EQ(Run(d, MB_OK, "x", "y", nullptr), IDOK);
  EXPECT_TRUE(mainEnabled);
}

// ---------------------------------------------------------------------------------------------
// Ends without an answer
// ---------------------------------------------------------------------------------------------

TEST_F(MsgBoxTest, NoInputEverEndsTheBoxWithZero) {
  std::vector<HWND> before = TopLevelWindows();
  // Neither script nor hook supplies an answer, so the wait can't end by input; the box gives up
  // and returns 0, its value for failure.
  EXPECT_EQ(MessageBoxA(main, "niemand antwortet", "Vexa - Meldung", 0x2024), 0);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(TopLevelWindows(), before);  // the box is gone
}

TEST_F(MsgBoxTest, RunningTimerDoesNotKeepTheBoxForEver) {
  // A periodic timer always has a next message, so waiting for an empty, hopeless queue would not
  // be enough to end the box.
  ASSERT_NE(SetTimer(main, 998, 100, nullptr), 0u);
  Rec().Clear();
  EXPECT_EQ(MessageBoxA(main, "x", "y", MB_OK), 0);
  // The program's timers kept running meanwhile.
  EXPECT_GT(Rec().Count(main, WM_TIMER), 0);
  KillTimer(main, 998);
}

TEST_F(MsgBoxTest, QuitEndsTheBoxAndStaysForTheOuterLoop) {
  Driver d;
  d.steps = {[](HWND) { PostQuitMessage(3); }};
  EXPECT_EQ(Run(d, MB_OK), 0);
  EXPECT_TRUE(IsWindowEnabled(main));
  MSG m;
  // The box's loop met the quit, yet it must still be there for the caller with its code 3, or the
  // program's main loop would go on running.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MsgBoxTest, BoxDestroyedFromOutsideEndsWithZero) {
  Driver d;
  // The box's handle is invalid once this step returns; its loop has to notice that and still
  // enable the owner.
  d.steps = {[](HWND box) { DestroyWindow(box); }};
  EXPECT_EQ(Run(d, 0x2021), 0);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(MsgBoxTest, BadOwnerOrButtonSetMakesNoBox) {
  std::vector<HWND> before = TopLevelWindows();
  HWND gone = Top(0, 0, 10, 10);
  DestroyWindow(gone);
  // Serves as a probe: any box that opened would use it up, so one answer left at the end shows
  // that none of the three calls made one.
  Headless_ScriptMessageBox(IDOK);
  EXPECT_EQ(MessageBoxA(gone, "x", "y", MB_OK), 0);
  EXPECT_EQ(MessageBoxA(main, "x", "y", 0x0002), 0);  // abort, retry, ignore: not offered
  EXPECT_EQ(MessageBoxA(main, "x", "y", 0x0005), 0);  // retry, cancel: not offered
  EXPECT_EQ(Headless_PendingMessageBoxAnswers(), 1);  // no box took the answer
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(TopLevelWindows(), before);
}

// ---------------------------------------------------------------------------------------------
// Look and layout
// ---------------------------------------------------------------------------------------------

struct Placed {
  RECT box{};
  RECT client{};
  // The client area's top left corner on the screen.
  POINT clientOrigin{};
  RECT text{};  // client coordinates of the box
  std::vector<RECT> buttons;
};

RECT InClient(HWND box, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  // Maps both corners in one call, from the screen (nullptr) to the client area of the box.
  MapWindowPoints(nullptr, box, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

Placed Measure(HWND box) {
  Placed p;
  GetWindowRect(box, &p.box);
  GetClientRect(box, &p.client);
  p.clientOrigin = POINT{0, 0};
  ClientToScreen(box, &p.clientOrigin);
  p.text = InClient(box, GetDlgItem(box, 0xFFFF));
  // Goes by creation order, which the expected button lists rely on.
  for (const ButtonSeen& b : ButtonsOf(box)) p.buttons.push_back(InClient(box, GetDlgItem(box, b.id)));
  return p;
}

// Found by the code in this namespace but not by the test library's templates, which look for it
// where RECT is declared. That is why rectangles are compared inside EXPECT_TRUE and not with
// EXPECT_EQ.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(MsgBoxTest, LayoutInFixedMetrics) {
  Headless_SetFixedMetrics(TRUE);
  struct Row {
    UINT type;
    RECT text;
    // A single button starts at (146 - 75) / 2 = 35. Its top is 24 + 14 = 38 below the text alone,
    // or 43 + 14 = 57 below the icon, which ends at 11 + 32 = 43.
    std::vector<RECT> buttons;
    // 98 + 48 = 146 from the caption. Three buttons need 3 * 75 + 2 * 6 = 237, with a margin of 11
    // on both sides 259, which is more and wins.
    int clientWidth;
    // Button top + 23 + the margin of 11: 38 gives 72, and 57 gives 91 with the icon.
    int clientHeight;
  };
  // "Hallo" is 35 x 13. Without an icon the text sits at the margin (11); with one it follows
  // the 32-pixel icon and a 14-pixel gap, centred on the icon's height. The buttons (75 x 23,
  // 6 apart) are centred 14 below the body; the caption "Vexa - Meldung" (98) + 48 sets the
  // width unless the buttons need more.
  const Row rows[] = {
      {MB_OK, {11, 11, 46, 24}, {{35, 38, 110, 61}}, 146, 72},
      {MB_ICONHAND | MB_OK, {57, 20, 92, 33}, {{35, 57, 110, 80}}, 146, 91},
      {MB_YESNOCANCEL, {11, 11, 46, 24}, {{11, 38, 86, 61}, {92, 38, 167, 61}, {173, 38, 248, 61}},
       259, 72},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    Placed p;
    Driver d;
    d.steps = {[&](HWND box) {
      p = Measure(box);
      Press(VK_ESCAPE);
      Press(VK_RETURN);
    }};
    Run(d, row.type, "Hallo");
    EXPECT_TRUE(p.text == row.text);
    // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(p.buttons.size(), row.buttons.size());
    for (size_t i = 0; i < row.buttons.size(); ++i) EXPECT_TRUE(p.buttons[i] == row.buttons[i]) << i;
    EXPECT_EQ(p.client.right, row.clientWidth);
    EXPECT_EQ(p.client.bottom, row.clientHeight);
    // Centred over the owner.
    RECT owner;
    GetWindowRect(main, &owner);
    // Compares the sums of the edges, twice the centres, so the allowed 1 is half a pixel, as an
    // odd difference in size leaves.
    EXPECT_LE(std::abs((p.box.left + p.box.right) - (owner.left + owner.right)), 1);
    EXPECT_LE(std::abs((p.box.top + p.box.bottom) - (owner.top + owner.bottom)), 1);
  }
}

TEST_F(MsgBoxTest, LongTextWrapsWithinTheBox) {
  Headless_SetFixedMetrics(TRUE);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Wort" + std::to_string(i) + " ";
  Placed p;
  Driver d;
  d.steps = {[&](HWND box) {
    p = Measure(box);
    Press(VK_RETURN);
  }};
  EXPECT_EQ(Run(d, MB_OK, text.c_str()), IDOK);
  EXPECT_LE(p.text.right - p.text.left, 420);
  EXPECT_GT(p.text.right - p.text.left, 300);
  // A line is 13 high in the fixed metrics, so the height must be a whole number of lines, and at
  // least three of them.
  EXPECT_EQ((p.text.bottom - p.text.top) % 13, 0);
  EXPECT_GE(p.text.bottom - p.text.top, 3 * 13);
  // The buttons stay below the text.
  EXPECT_GE(p.buttons[0].top, p.text.bottom);
}

// The limits leave room for shaded edges but shut out greys, whose three parts are about equal.
bool IsRed(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; }

TEST_F(MsgBoxTest, StopIconIsDrawnAndTheBoxBeeps) {
  int redWithIcon = 0, redWithout = 0;
  for (UINT type : {UINT(MB_ICONHAND), UINT(0)}) {
    int red = 0;
    Driver d;
    d.steps = {[&](HWND box) {
      RECT outer;
      GetWindowRect(box, &outer);
      POINT origin{0, 0};
      ClientToScreen(box, &origin);
      // The pixels are read in coordinates of the whole window, so the client area's offset within
      // it, the frame and caption, is added to each point.
      const int ox = origin.x - outer.left;
      const int oy = origin.y - outer.top;
      // The 32 by 32 square at the margin of 11 where the icon sits, 1024 pixels in all.
      for (int y = 11; y < 43; ++y) {
        for (int x = 11; x < 43; ++x) red += IsRed(Headless_GetPixel(box, ox + x, oy + y)) ? 1 : 0;
      }
      if (type == MB_ICONHAND) {
        std::string png = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/msgbox_stop.png";
        // Written before the key is pressed, while the box still exists.
        EXPECT_TRUE(Headless_WritePng(box, png.c_str()));
      }
      Press(VK_RETURN);
    }};
    const int beeps = Headless_BeepCount();
    EXPECT_EQ(Run(d, type | MB_TASKMODAL, "Die Datei kann nicht gelesen werden."), IDOK);
    // One beep for either type: the box sounds without an icon too.
    EXPECT_EQ(Headless_BeepCount(), beeps + 1);
    (type == MB_ICONHAND ? redWithIcon : redWithout) = red;
  }
  EXPECT_GT(redWithIcon, 100);
  EXPECT_EQ(redWithout, 0);
}

bool IsYellow(COLORREF c) { return GetRValue(c) > 220 && GetGValue(c) > 170 && GetBValue(c) < 60; }
bool IsBlue(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 60 && GetGValue(c) < 120; }

TEST_F(MsgBoxTest, WarningAndInformationIconsAreDrawn) {
  struct Row {
    UINT type;
    const char* png;  // null: none written
    bool yellow;      // the warning sign's triangle
    bool blue;        // the information sign's disc
  };
  // The last two icon names are second names for the same values as the first two, so they must
  // give the same signs and need no picture of their own.
  const Row rows[] = {
      {MB_ICONWARNING, "msgbox_warning.png", true, false},
      {MB_ICONINFORMATION, "msgbox_information.png", false, true},
      {MB_ICONEXCLAMATION, nullptr, true, false},
      {MB_ICONASTERISK, nullptr, false, true},
      {0, nullptr, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    int yellow = 0, blue = 0;
    Driver d;
    d.steps = {[&](HWND box) {
      RECT outer;
      GetWindowRect(box, &outer);
      POINT origin{0, 0};
      ClientToScreen(box, &origin);
      const int ox = origin.x - outer.left;
      const int oy = origin.y - outer.top;
      // The same icon square as in the stop icon test, 11 to 42 both ways.
      for (int y = 11; y < 43; ++y) {
        for (int x = 11; x < 43; ++x) {
          const COLORREF c = Headless_GetPixel(box, ox + x, oy + y);
          yellow += IsYellow(c) ? 1 : 0;
          blue += IsBlue(c) ? 1 : 0;
        }
      }
      if (row.png != nullptr) {
        std::string png = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/" + row.png;
        EXPECT_TRUE(Headless_WritePng(box, png.c_str()));
      }
      Press(VK_RETURN);
    }};
    EXPECT_EQ(Run(d, row.type | MB_OK, "Die Seite wurde gespeichert."), IDOK);
    if (row.yellow) {
      EXPECT_GT(yellow, 100);
    } else {
      // Zero and not merely few: the information sign must show no yellow, the warning sign no
      // blue, and the box without an icon neither.
      EXPECT_EQ(yellow, 0);
    }
    if (row.blue) {
      EXPECT_GT(blue, 100);
    } else {
      EXPECT_EQ(blue, 0);
    }
  }
}

}  // namespace
