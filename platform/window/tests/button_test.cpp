// button_test.cpp — the BUTTON and STATIC controls: clicks and what they report, check states,
// owner-drawn buttons and statics, the colours asked of the parent, and layout to the pixel.
//
// Controls sit in a borderless parent at 0,0 whose procedure records everything it hears. Pixel
// tests use the fixed 7 x 13 metrics, and the parent answers WM_CTLCOLORSTATIC with a blue text
// background: in OPAQUE mode each drawn line then shows as a blue box of 7 pixels per character
// and 13 rows, so a label's place can be read exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::Entry;
using wm_test::WmTest;

constexpr COLORREF kBlue = RGB(0, 0, 0xFF);
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The greys of a button's face and its shadow lines. Tests compare pixels with them exactly.
constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kShadow = RGB(0x80, 0x80, 0x80);

// A WM_DRAWITEM as the parent saw it.
struct Drawn {
  // Values are copied out of the DRAWITEMSTRUCT because its pointer is good only while the message
  // is handled. For the same reason the device context is kept as a mere yes or no.
  UINT ctlType, ctlId, action, state;
  HWND item;
  RECT rect;
  bool hasDc;
};

// The fixture for both controls: it makes the parent, stores each WM_DRAWITEM in drawn, and offers
// helpers for input, for reading WM_COMMANDs and for measuring pixels. Recorded messages and
// drawings pile up, so a test clears them before the step it wants to examine.
class ControlTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // At 0,0 and without a border, the parent's client coordinates are also screen coordinates, so
    // the points given to Press and Release need no conversion.
    parent = Top(0, 0, 300, 200);
    On(parent, WM_DRAWITEM, [this](HWND, UINT, WPARAM, LPARAM lp, LRESULT* r) {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      drawn.push_back(Drawn{d->CtlType, d->CtlID, d->itemAction, d->itemState, d->hwndItem,
                            d->rcItem, d->hDC != nullptr});
      *r = TRUE;
      return true;
    });
  }
  void TearDown() override {
    // The fixed metrics are a global switch that single tests turn on; it is put back here so the
    // next test starts with it off.
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }
  // The id travels in the menu argument, which CreateWindowExA stores as the id of a child window.
  HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 101) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }
  // The notification codes of the WM_COMMANDs the parent got from hwnd, in order; each also
  // checks that it carried the id and the control's handle.
  std::vector<WORD> Commands(HWND hwnd, int id = 101) const {
    std::vector<WORD> codes;
    for (const Entry& e : wm_test::Recorder::Get().log) {
      // Messages to other windows are passed over, but a WM_COMMAND from another control of the
      // same parent fails the id and handle checks instead of being skipped.
      if (e.hwnd != parent || e.msg != WM_COMMAND) continue;
      EXPECT_EQ(LOWORD(e.wParam), id);
      EXPECT_EQ(e.lParam, reinterpret_cast<LPARAM>(hwnd));
      codes.push_back(HIWORD(e.wParam));
    }
    return codes;
  }
  // A press and release of the left button at a point of the parent's client area, each
  // followed by running the queue.
  void Press(int x, int y) {
    // The pointer moves before the button changes, so the press lands at the new point. Release
    // works the same way, which lets a test press inside a control and let go outside it.
    Headless_MouseMove(x, y);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Pump();
  }
  void Release(int x, int y) {
    Headless_MouseMove(x, y);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
  }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  void Key(int vk, bool down) {
    // Goes in as keyboard input, not as a message sent to one control, so the focus decides who
    // hears it.
    Headless_Key(vk, down ? TRUE : FALSE);
    Pump();
  }
  // The parent answers WM_CTLCOLORSTATIC with an opaque blue text background on brush.
  void BlueTextOn(HBRUSH brush) {
    // The lambda keeps a copy of the brush handle, not the brush, so the caller must keep the
    // brush until the last paint is over. A brush that is not blue lets Box find the text cells
    // alone.
    On(parent, WM_CTLCOLORSTATIC, [brush](HWND, UINT, WPARAM wp, LPARAM, LRESULT* r) {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetBkColor(dc, kBlue);
      SetBkMode(dc, OPAQUE);
      SetTextColor(dc, kWhite);
      *r = reinterpret_cast<LRESULT>(brush);
      return true;
    });
  }
  // The box (right and bottom outside) of the pixels of colour c in a window's rectangle.
  static RECT Box(HWND hwnd, COLORREF c, int width, int height) {
    // Starts inside out so the first match sets all four sides. Matches in columns 16 to 36 give
    // left 16 and right 37.
    RECT r{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Headless_GetPixel(hwnd, x, y) == c) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    // A match makes right at least 1, so 0 means that none was found; the inside-out start value
    // is then replaced by an empty rectangle.
    if (r.right == 0) r = RECT{0, 0, 0, 0};
    return r;
  }
  // The right and bottom edges of the rectangle are not counted, so {3, 3, 57, 4} covers 54 pixels
  // of one row.
  static int Count(HWND hwnd, COLORREF c, const RECT& in) {
    int n = 0;
    for (int y = in.top; y < in.bottom; ++y)
      for (int x = in.left; x < in.right; ++x) n += Headless_GetPixel(hwnd, x, y) == c;
    return n;
  }

  HWND parent = nullptr;
  // Filled by the WM_DRAWITEM handler from SetUp, in the order of drawing.
  std::vector<Drawn> drawn;
};

::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
  // Compares the four sides and, on a mismatch, prints both rectangles, which a bare EqualRect
  // check would not show.
  if (EqualRect(&a, &b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << a.left << "," << a.top << "," << a.right << ","
                                       << a.bottom << "} != {" << b.left << "," << b.top << ","
                                       << b.right << "," << b.bottom << "}";
}

// ---------------------------------------------------------------------------------------------
// BUTTON: clicks and check states
// ---------------------------------------------------------------------------------------------

using ButtonTest = ControlTest;

TEST_F(ButtonTest, SystemClassIsThereWithoutRegistering) {
  // The class name is given in small letters and read back as BUTTON: the lookup ignores case, and
  // the window reports the registered spelling.
  HWND b = Make("button", "OK", BS_PUSHBUTTON, 10, 10, 60, 20);
  ASSERT_NE(b, nullptr);
  char name[16] = {};
  GetClassNameA(b, name, sizeof name);
  EXPECT_STREQ(name, "BUTTON");
  EXPECT_EQ(GetDlgCtrlID(b), 101);
}

// One button kind and the check it should hold after a single click that started unchecked.
struct ClickRow {
  const char* what;
  DWORD style;
  WPARAM checkedAfter;
};

TEST_F(ButtonTest, ClickReportsOnceAndOnlyAutomaticKindsChangeTheirCheck) {
  const ClickRow rows[] = {
      {"push button", BS_PUSHBUTTON, BST_UNCHECKED},
      {"default push button", BS_DEFPUSHBUTTON, BST_UNCHECKED},
      {"check box: the program decides", BS_CHECKBOX, BST_UNCHECKED},
      {"automatic check box", BS_AUTOCHECKBOX, BST_CHECKED},
      {"radio button: the program decides", BS_RADIOBUTTON, BST_UNCHECKED},
      {"automatic radio button", BS_AUTORADIOBUTTON, BST_CHECKED},
      {"owner-drawn", BS_OWNERDRAW, BST_UNCHECKED},
      {"owner-drawn check box of the toolkit", BS_OWNERDRAW | BS_CHECKBOX, BST_UNCHECKED},
  };
  // The press point 20,15 lies 10,5 inside the button. Adding BS_CHECKBOX (2) to BS_OWNERDRAW
  // (0x0B) sets no new bit, so the last row is a plain owner-drawn button to the control.
  for (const ClickRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND b = Make("BUTTON", "Go", row.style, 10, 10, 60, 20);
    Rec().Clear();
    Press(20, 15);
    // The press takes the capture and the focus and shows the button down, but the report waits
    // for the release.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_TRUE(Commands(b).empty()) << "nothing before the release";
    Release(20, 15);
    EXPECT_EQ(Commands(b), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), LRESULT(row.checkedAfter));
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u);
    EXPECT_EQ(GetCapture(), nullptr);
    // Frees the spot for the next row. DestroyWindow also forgets a last click in this window, so
    // the next press is not paired with it.
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, ReleaseOutsideIsNoClickAndThePressedLookFollowsThePointer) {
  HWND b = Make("BUTTON", "Go", BS_AUTOCHECKBOX, 10, 10, 60, 20);
  Rec().Clear();
  Press(20, 15);
  // 150,100 is outside the button, which spans 10 to 70 across and 10 to 30 down. The button holds
  // the capture, so it still hears the move and can show itself raised.
  Headless_MouseMove(150, 100);
  Pump();
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u);
  Headless_MouseMove(30, 20);
  Pump();
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  // Let go outside: the capture ends, but there is no report and the automatic check box stays
  // unchecked.
  Release(150, 100);
  EXPECT_TRUE(Commands(b).empty());
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, LostCaptureGivesThePressUp) {
  HWND b = Make("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 60, 20);
  Rec().Clear();
  Press(20, 15);
  // SetCapture sends WM_CAPTURECHANGED to the button at once, so the pressed state can be read
  // without running the queue.
  SetCapture(parent);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u);
  // The capture is given back first, so the following release goes to the button under the pointer
  // and shows that it ignores a release without a press.
  ReleaseCapture();
  Release(20, 15);
  EXPECT_TRUE(Commands(b).empty());
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndKeysAnswerZero) {
  HWND b = Make("BUTTON", "Go", BS_AUTOCHECKBOX, 10, 10, 60, 20);
  SetFocus(b);
  Rec().Clear();
  // The space bar works like the mouse: down shows pressed, up clicks. That the check box ends up
  // checked proves the click took the same automatic path.
  Key(VK_SPACE, true);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_TRUE(Commands(b).empty());
  Key(VK_SPACE, false);
  EXPECT_EQ(Commands(b), std::vector<WORD>{BN_CLICKED});
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  // The toolkit's loop acts on keys only when the control answered 0.
  EXPECT_EQ(SendMessageA(b, WM_KEYDOWN, VK_RETURN, 1), 0);
  EXPECT_EQ(SendMessageA(b, WM_CHAR, 'a', 1), 0);
  // This pair of sent messages can press and click the button again. The reports and the check
  // were examined before it, so nothing above is disturbed.
  EXPECT_EQ(SendMessageA(b, WM_KEYDOWN, VK_SPACE, 1), 0);
  EXPECT_EQ(SendMessageA(b, WM_KEYUP, VK_SPACE, 1), 0);
}

TEST_F(ButtonTest, FocusLostWhileSpaceIsDownIsNoClick) {
  HWND b = Make("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 60, 20);
  HWND other = Make("BUTTON", "Other", BS_PUSHBUTTON, 10, 40, 60, 20, 102);
  SetFocus(b);
  Rec().Clear();
  Key(VK_SPACE, true);
  SetFocus(other);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u);
  // Sent straight to b, because a real key release would now go to the other button, which has the
  // focus. It shows that b has forgotten the key press.
  SendMessageA(b, WM_KEYUP, VK_SPACE, 1);
  EXPECT_TRUE(Commands(b).empty());
}

// The value given to BM_SETCHECK and the one BM_GETCHECK should return; they differ for kinds that
// hold no check.
struct SetCheckRow {
  const char* what;
  DWORD style;
  WPARAM set;
  LRESULT got;
};

TEST_F(ButtonTest, ProgramSetsTheCheckWithoutAnyReport) {
  const SetCheckRow rows[] = {
      {"check box", BS_CHECKBOX, BST_CHECKED, BST_CHECKED},
      {"automatic check box", BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},
      {"radio button", BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
      {"unchecked again", BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
      {"push buttons hold no check", BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
      {"owner-drawn buttons hold none", BS_OWNERDRAW, BST_CHECKED, BST_UNCHECKED},
      {"group boxes hold none", BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED},
  };
  for (const SetCheckRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND b = Make("BUTTON", "x", row.style, 10, 10, 60, 20);
    Pump();
    // Cleared after the first paint, so the reports looked for below can come from nothing but
    // BM_SETCHECK and the repaint it causes.
    Rec().Clear();
    EXPECT_EQ(SendMessageA(b, BM_SETCHECK, row.set, 0), 0);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), row.got);
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_CHECKED, WPARAM(row.got));
    Pump();
    EXPECT_TRUE(Commands(b).empty());
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, SetStateShowsPressedWithoutClicking) {
  HWND b = Make("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 60, 20);
  Pump();
  EXPECT_EQ(Headless_GetPixel(b, 0, 0), kWhite) << "raised: light top-left edge";
  // BM_SETSTATE changes the look alone. The corner pixel turns from the light edge to the shadow
  // frame and back, and no click is reported.
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  Pump();
  EXPECT_EQ(Headless_GetPixel(b, 0, 0), kShadow) << "pressed: a shadow frame";
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  Pump();
  EXPECT_EQ(Headless_GetPixel(b, 0, 0), kWhite);
  EXPECT_TRUE(Commands(b).empty());
}

TEST_F(ButtonTest, AutomaticRadioButtonUnchecksItsGroupOnly) {
  // Two groups, each started by WS_GROUP in creation order: r1 r2 r3 | r4, with a plain radio
  // button in the first group that the automatic ones leave alone.
  HWND r1 = Make("BUTTON", "1", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 60, 20, 1);
  HWND r2 = Make("BUTTON", "2", BS_AUTORADIOBUTTON, 10, 35, 60, 20, 2);
  HWND plain = Make("BUTTON", "p", BS_RADIOBUTTON, 10, 60, 60, 20, 3);
  HWND r3 = Make("BUTTON", "3", BS_AUTORADIOBUTTON, 10, 85, 60, 20, 4);
  HWND r4 = Make("BUTTON", "4", BS_AUTORADIOBUTTON | WS_GROUP, 10, 110, 60, 20, 5);
  // BM_SETCHECK does not clear the rest of a group, so r1 and r3 can both be checked here, and the
  // click has two buttons to clear.
  for (HWND h : {r1, r3, plain, r4}) SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
  // Row 45 falls in r2, which covers 35 to 55. Its click clears r1 before it and r3 behind it,
  // passing over the plain radio button, and stops at r4, whose WS_GROUP begins the next group.
  Click(20, 45);
  EXPECT_EQ(SendMessageA(r2, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  EXPECT_EQ(SendMessageA(r3, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessageA(r4, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED)) << "another group";
}

// A button kind and the codes it should report, in order, for two quick clicks on one spot.
struct DoubleRow {
  const char* what;
  DWORD style;
  std::vector<WORD> codes;
};

TEST_F(ButtonTest, DoubleClickIsReportedByRadioAndOwnerDrawnButtonsOnly) {
  const DoubleRow rows[] = {
      {"push button: two clicks", BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}},
      {"check box: two clicks", BS_AUTOCHECKBOX, {BN_CLICKED, BN_CLICKED}},
      {"radio button", BS_AUTORADIOBUTTON, {BN_CLICKED, BN_DOUBLECLICKED}},
      {"owner-drawn", BS_OWNERDRAW, {BN_CLICKED, BN_DOUBLECLICKED}},
  };
  for (const DoubleRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND b = Make("BUTTON", "Go", row.style, 10, 10, 60, 20);
    Rec().Clear();
    Click(20, 15);
    // 100 is short enough for the second press to count as a double click. Push buttons and check
    // boxes turn it into another BN_CLICKED; radio and owner-drawn buttons report BN_DOUBLECLICKED
    // instead.
    Headless_AdvanceClock(100);
    Click(20, 15);
    EXPECT_EQ(Commands(b), row.codes);
    Headless_AdvanceClock(1000);  // the next row starts a new pair
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, GroupBoxTakesNoPressAndNoFocus) {
  HWND g = Make("BUTTON", "Group", BS_GROUPBOX, 10, 10, 120, 80);
  Rec().Clear();
  // The point is well inside the frame, so the press does reach the group box's area; neither
  // focus nor capture may follow from it.
  Click(50, 50);
  EXPECT_NE(GetFocus(), g);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Commands(g).empty());
}

TEST_F(ButtonTest, DestroyedByItsOwnClickReportDoesNotCrash) {
  HWND b = Make("BUTTON", "Go", BS_AUTOCHECKBOX, 10, 10, 60, 20);
  // The parent destroys the button while the button is still handling the release that caused the
  // report. The control's code must therefore not touch its own data after the report returns
  // unless it checks first.
  On(parent, WM_COMMAND, [](HWND, UINT, WPARAM, LPARAM lp, LRESULT* r) {
    DestroyWindow(reinterpret_cast<HWND>(lp));
    *r = 0;
    return true;
  });
  Click(20, 15);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// BUTTON: owner-drawn
// ---------------------------------------------------------------------------------------------

TEST_F(ButtonTest, OwnerDrawnButtonIsDrawnByItsParentForEveryChange) {
  HWND b = Make("BUTTON", "Go", BS_OWNERDRAW, 10, 10, 60, 20, 7);
  Pump();
  // A button made visible is drawn once by the first run of the queue, as a whole and with no
  // state set.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].ctlType, ODT_BUTTON);
  EXPECT_EQ(drawn[0].ctlId, 7u);
  EXPECT_EQ(drawn[0].item, b);
  EXPECT_EQ(drawn[0].action, ODA_DRAWENTIRE);
  EXPECT_EQ(drawn[0].state, 0u);
  EXPECT_TRUE(SameRect(drawn[0].rect, RECT{0, 0, 60, 20}));
  EXPECT_TRUE(drawn[0].hasDc);

  // Both records are emptied, so the entries below begin with the press.
  drawn.clear();
  Rec().Clear();
  Press(20, 15);
  Release(20, 15);
  // The press takes the focus, then shows pressed; the release shows it up before the report.
  struct Step {
    UINT action, state;
  };
  const Step steps[] = {
      {ODA_FOCUS, ODS_FOCUS},
      {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
      {ODA_SELECT, ODS_FOCUS},
  };
  // At least three, because a later full repaint may add more; the first three are fixed in kind
  // and order.
  ASSERT_GE(drawn.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].action, steps[i].action);
    EXPECT_EQ(drawn[i].state, steps[i].state);
  }
  // Looks at drawings and reports together: entries 0 to 2 are the three drawings, so the
  // WM_COMMAND must be entry 3. A report sent before the button was shown up would come earlier.
  std::vector<UINT> order = Rec().Messages(parent, true, {WM_DRAWITEM, WM_COMMAND});
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[3], WM_COMMAND);
  EXPECT_EQ(Commands(b, 7), std::vector<WORD>{BN_CLICKED});

  drawn.clear();
  // Losing the focus draws at once, without running the queue. It also matters for the next step:
  // EnableWindow takes the focus from a window it disables, which would add a drawing of its own.
  SetFocus(parent);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].action, ODA_FOCUS);
  EXPECT_EQ(drawn[0].state, 0u);

  drawn.clear();
  // Disabling makes the button repaint as a whole, so the queue has to run before the drawing
  // arrives.
  EnableWindow(b, FALSE);
  Pump();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].action, ODA_DRAWENTIRE);
  EXPECT_EQ(drawn[0].state, UINT(ODS_DISABLED));
}

// The toolkit subclasses its owner-drawn buttons to follow the mouse: it takes the capture
// while the pointer is over the button and no button is held, and lets it go when the pointer
// leaves. A click must still come through exactly once.
WNDPROC gButtonProc = nullptr;
// True from a button press until its release. In between, the subclass leaves the capture to the
// button's own code.
bool gHeld = false;
LRESULT HoverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) gHeld = true;
  if (msg == WM_MOUSEMOVE && !gHeld) {
    RECT r;
    GetClientRect(hwnd, &r);
    // With the capture held, moves outside the window arrive too, with coordinates that may be
    // negative; the GET_X and GET_Y macros keep their sign.
    if (PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
      if (GetCapture() != hwnd) SetCapture(hwnd);
    } else if (GetCapture() == hwnd) {
      ReleaseCapture();
    }
  }
  // Cleared before the message goes on, so a move handled while the button reports its click
  // already counts as hovering.
  if (msg == WM_LBUTTONUP) gHeld = false;
  return CallWindowProcA(gButtonProc, hwnd, msg, wParam, lParam);
}

TEST_F(ButtonTest, HoverSubclassWithItsOwnCaptureStillClicksOnce) {
  HWND b = Make("BUTTON", "Go", BS_OWNERDRAW, 10, 10, 60, 20);
  // The two globals outlive a test, so they are set anew here. No message is sent between
  // replacing the procedure and storing the old one, so HoverProc does not run without a procedure
  // to call.
  gHeld = false;
  gButtonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongA(b, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&HoverProc)));
  ASSERT_NE(gButtonProc, nullptr);
  Pump();
  Headless_MouseMove(20, 15);
  Pump();
  EXPECT_EQ(GetCapture(), b) << "hovering";
  // Cleared after hovering has taken the capture, so the records hold the click alone.
  Rec().Clear();
  drawn.clear();
  Press(20, 15);
  Release(20, 15);
  EXPECT_EQ(Commands(b), std::vector<WORD>{BN_CLICKED});
  Headless_MouseMove(200, 150);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  std::vector<UINT> selects;
  for (const Drawn& d : drawn) {
    // Keeps the pressed bit and drops the focus bit. The expected list, pressed and then not,
    // shows that the capture changes cause no extra flicker.
    if (d.action == ODA_SELECT) selects.push_back(d.state & ODS_SELECTED);
  }
  EXPECT_EQ(selects, (std::vector<UINT>{ODS_SELECTED, 0}));
}

// BS_OWNERDRAW is 0x0B; with BS_RADIOBUTTON (0x04) or BS_GROUPBOX (0x07) the bits join to 0x0F, so
// a control that compared the type with 0x0B alone would miss these.
TEST_F(ButtonTest, OwnerDrawnTypesIncludeTheRadioAndGroupCombination) {
  // An owner-drawn radio button or group box has type 0x0F: drawn by the parent as well.
  HWND b = Make("BUTTON", "", BS_OWNERDRAW | BS_RADIOBUTTON, 10, 10, 60, 20);
  Pump();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].item, b);
  EXPECT_EQ(drawn[0].ctlType, ODT_BUTTON);
}

TEST_F(ButtonTest, NoMeasureItemIsAskedForButtonsOrStatics) {
  Make("BUTTON", "Go", BS_OWNERDRAW, 10, 10, 60, 20);
  Make("STATIC", "Go", SS_OWNERDRAW, 10, 40, 60, 20, 999);
  Pump();
  // The sizes come from CreateWindowExA, and the two drawings show that both controls did paint
  // while no measuring was asked for.
  EXPECT_EQ(Rec().Count(parent, WM_MEASUREITEM), 0);
  EXPECT_EQ(drawn.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// BUTTON: colours and pixels
// ---------------------------------------------------------------------------------------------

struct ColourRow {
  // A button kind and the colour message it should send to its parent.
  const char* what;
  DWORD style;
  UINT question;
};

TEST_F(ButtonTest, ColoursAreAskedOfTheParentWithTheDcAndTheControl) {
  const ColourRow rows[] = {
      {"push button", BS_PUSHBUTTON, WM_CTLCOLORBTN},
      {"owner-drawn", BS_OWNERDRAW, WM_CTLCOLORBTN},
      {"check box", BS_CHECKBOX, WM_CTLCOLORSTATIC},
      {"radio button", BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC},
      {"group box", BS_GROUPBOX, WM_CTLCOLORSTATIC},
  };
  for (const ColourRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND b = Make("BUTTON", "Go", row.style, 10, 10, 60, 20);
    // Cleared between creation and the first paint, because the question belongs to painting.
    Rec().Clear();
    Pump();
    std::vector<const Entry*> asked;
    for (const Entry& e : Rec().log) {
      // The pointers lead into the log and hold until it grows, so they are used before
      // DestroyWindow can cause further entries.
      if (e.hwnd == parent && (e.msg == WM_CTLCOLORBTN || e.msg == WM_CTLCOLORSTATIC)) asked.push_back(&e);
    }
    // One paint asks once. The message must carry a device context in wParam and the control in
    // lParam, so the parent can set colours and tell its controls apart.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->msg, row.question);
    EXPECT_NE(asked[0]->wParam, 0u);
    EXPECT_EQ(asked[0]->lParam, reinterpret_cast<LPARAM>(b));
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, CheckBoxBackgroundIsTheParentsBrushOrTheFace) {
  HWND b = Make("BUTTON", "", BS_CHECKBOX, 10, 10, 60, 21);
  Pump();
  // Column 40 is right of the 13-pixel box, and the label is empty, so this pixel shows the
  // background alone.
  EXPECT_EQ(Headless_GetPixel(b, 40, 2), kFace) << "unanswered: the button face";
  HBRUSH red = CreateSolidBrush(kRed);
  On(parent, WM_CTLCOLORSTATIC, [red](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = reinterpret_cast<LRESULT>(red);
    return true;
  });
  // The parent is asked during painting, so a new answer has no effect until the control is
  // invalidated.
  InvalidateRect(b, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Headless_GetPixel(b, 40, 2), kRed);
  // The control goes first, since the handler would hand out a deleted brush if it were painted
  // again.
  DestroyWindow(b);
  DeleteObject(red);
}

// A style, a label and a size with the expected places, measured from the control's own top-left
// corner.
struct LayoutRow {
  const char* what;
  DWORD style;
  const char* text;
  int width, height;
  RECT text_box;  // the blue cells of the text
  int boxLeft;    // the check box's left edge (its shadow-coloured top-left corner)
};

TEST_F(ButtonTest, CheckBoxPlacesBoxAndTextToThePixel) {
  // The numbers follow from 7 x 13 cells. "Abc" is 21 wide, so from 16 it ends at 37, and in a
  // height of 21 it starts at (21 - 13) / 2 = 4. Centred, it has 16 to 99 as its room: 16 + (83 -
  // 21) / 2 = 47. With BS_LEFTTEXT the box moves to 100 - 13 = 87.
  Headless_SetFixedMetrics(TRUE);
  HBRUSH white = CreateSolidBrush(kWhite);
  BlueTextOn(white);
  // The box is SM_CXMENUCHECK (13) wide and centred; the text starts 3 pixels after it, so the
  // toolkit's width (text + SM_CXMENUCHECK + SM_CXFRAME) leaves a pixel for the focus frame.
  const LayoutRow rows[] = {
      {"left text start", BS_CHECKBOX, "Abc", 100, 21, {16, 4, 37, 17}, 0},
      {"exactly the toolkit's width", BS_AUTOCHECKBOX, "Abcd", 28 + 17, 13 + 8, {16, 4, 44, 17}, 0},
      {"text left of the box", BS_CHECKBOX | BS_LEFTTEXT, "Abc", 100, 21, {1, 4, 22, 17}, 87},
      {"right aligned", BS_CHECKBOX | BS_RIGHT, "Abc", 100, 21, {78, 4, 99, 17}, 0},
      {"centred", BS_CHECKBOX | BS_CENTER, "Abc", 100, 21, {47, 4, 68, 17}, 0},
      {"top", BS_CHECKBOX | BS_TOP, "Abc", 100, 31, {16, 0, 37, 13}, 0},
      {"bottom", BS_CHECKBOX | BS_BOTTOM, "Abc", 100, 31, {16, 18, 37, 31}, 0},
      {"one line without BS_MULTILINE", BS_CHECKBOX, "aa bb cc", 53, 30, {16, 8, 52, 21}, 0},
      {"wrapped at a space with BS_MULTILINE", BS_CHECKBOX | BS_MULTILINE, "aa bb cc", 53, 30, {16, 2, 51, 28}, 0},
      {"broken at a line feed", BS_CHECKBOX | BS_MULTILINE, "a\nbbb", 100, 30, {16, 2, 37, 28}, 0},
  };
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND b = Make("BUTTON", row.text, row.style, 10, 10, row.width, row.height);
    Pump();
    // In the wrapped row, "aa bb cc" needs 56 pixels but has 36, from 16 to 52. Cut to one line it
    // fills them; with BS_MULTILINE "aa bb" takes 35 and "cc" goes below, two lines of 26 pixels
    // starting at (30 - 26) / 2 = 2.
    EXPECT_TRUE(SameRect(Box(b, kBlue, row.width, row.height), row.text_box));
    // BS_VCENTER is the top and bottom bits together, so it serves as the mask for the vertical
    // alignment; neither bit set also means centred. For height 31 with BS_BOTTOM the box starts
    // at 18.
    const int boxTop = (row.style & BS_VCENTER) == BS_TOP      ? 0
                       : (row.style & BS_VCENTER) == BS_BOTTOM ? row.height - 13
                                                               : (row.height - 13) / 2;
    EXPECT_EQ(Headless_GetPixel(b, row.boxLeft, boxTop), kShadow);
    EXPECT_EQ(Headless_GetPixel(b, row.boxLeft + 6, boxTop + 6), kWhite) << "the empty box";
    DestroyWindow(b);
  }
  DeleteObject(white);
}

TEST_F(ButtonTest, CheckMarkShowsTheStateAndGreysWhenDisabled) {
  HWND b = Make("BUTTON", "", BS_CHECKBOX, 10, 10, 60, 13);
  // The inside of the 13-pixel box without its edge. The control is 13 high as well, so the box
  // starts at its top.
  const RECT box{2, 2, 11, 11};
  Pump();
  EXPECT_EQ(Count(b, kBlack, box), 0);
  SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  EXPECT_EQ(Count(b, kBlack, box), 21) << "seven columns of three";
  EnableWindow(b, FALSE);
  Pump();
  EXPECT_EQ(Count(b, kBlack, box), 0);
  // The same number of pixels in the shadow colour shows that disabling changes the mark's colour
  // and keeps its shape.
  EXPECT_EQ(Count(b, kShadow, box), 21);
  EXPECT_EQ(Headless_GetPixel(b, 2, 2), kFace) << "a disabled box is face-coloured inside";
}

TEST_F(ButtonTest, PushButtonTextSitsInTheFaceByItsAlignment) {
  Headless_SetFixedMetrics(TRUE);
  // Between the 4-pixel frames 52 pixels are left. Centred text starts at 4 + (52 - 14) / 2 = 23,
  // and right-aligned text at 56 - 14 = 42.
  struct Row {
    const char* what;
    DWORD style;
    int left, right;  // the cells of "OK" (14 pixels) within the 4-pixel frame of a 60 x 21 button
  };
  const Row rows[] = {
      {"centred by default", BS_PUSHBUTTON, 23, 37},
      {"left", BS_PUSHBUTTON | BS_LEFT, 4, 18},
      {"right", BS_PUSHBUTTON | BS_RIGHT, 42, 56},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HWND b = Make("BUTTON", "OK", row.style, 10, 10, 60, 21);
    Pump();
    // Whatever is not face inside the two-pixel edge is text.
    RECT ink{60, 21, 0, 0};
    // Push buttons ask with WM_CTLCOLORBTN, which BlueTextOn does not answer, so the text has no
    // blue cells to measure and its ink is searched for instead.
    for (int y = 2; y < 19; ++y)
      for (int x = 2; x < 58; ++x)
        if (Headless_GetPixel(b, x, y) != kFace) {
          ink.left = std::min<LONG>(ink.left, x);
          ink.top = std::min<LONG>(ink.top, y);
          ink.right = std::max<LONG>(ink.right, x + 1);
          ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    // Without ink the rectangle stays inside out, with left 60 and right 0, and would pass the
    // four checks below. Those are bounds and not equalities because a letter need not fill its
    // cell.
    ASSERT_LT(ink.left, ink.right) << "no text drawn";
    EXPECT_GE(ink.left, row.left);
    EXPECT_LE(ink.right, row.right);
    EXPECT_GE(ink.top, 4);
    EXPECT_LE(ink.bottom, 17);
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, DefaultPushButtonHasABlackOutlineAndFocusADottedFrame) {
  HWND def = Make("BUTTON", "", BS_DEFPUSHBUTTON, 10, 10, 60, 21);
  HWND plain = Make("BUTTON", "", BS_PUSHBUTTON, 10, 40, 60, 21, 102);
  Pump();
  // The outline takes the outermost pixel, which moves the light edge of the raised button one
  // pixel inward.
  EXPECT_EQ(Headless_GetPixel(def, 0, 0), kBlack);
  EXPECT_EQ(Headless_GetPixel(def, 1, 1), kWhite);
  // A single row, 54 pixels long, on which the focus frame will lie. Before the focus comes it is
  // face-coloured throughout; afterwards some but not all of it may be.
  EXPECT_EQ(Count(plain, kFace, RECT{3, 3, 57, 4}), 54) << "no focus frame yet";
  SetFocus(plain);
  Pump();
  EXPECT_LT(Count(plain, kFace, RECT{3, 3, 57, 4}), 54) << "the focus frame at 3 pixels in";
  EXPECT_GT(Count(plain, kFace, RECT{3, 3, 57, 4}), 0) << "dotted, not solid";
}

TEST_F(ButtonTest, DisabledLabelIsEtched) {
  HWND b = Make("BUTTON", "Label", BS_CHECKBOX, 10, 10, 100, 21);
  // Starts at 16, past the 13-pixel box and its gap, so the box's own shadow and white pixels are
  // not counted as text.
  const RECT text{16, 0, 100, 21};
  Pump();
  EXPECT_GT(Count(b, kBlack, text), 0);
  EnableWindow(b, FALSE);
  Pump();
  // An etched label is drawn in shadow and white in place of black, so black vanishes and both
  // others appear.
  EXPECT_EQ(Count(b, kBlack, text), 0);
  EXPECT_GT(Count(b, kShadow, text), 0);
  EXPECT_GT(Count(b, kWhite, text), 0);
}

TEST_F(ButtonTest, NewTextAndNewFontRepaint) {
  HWND b = Make("BUTTON", "", BS_CHECKBOX, 10, 10, 100, 21);
  Pump();
  const RECT text{16, 0, 100, 21};
  EXPECT_EQ(Count(b, kBlack, text), 0);
  EXPECT_TRUE(SetWindowTextA(b, "Wide text"));
  // Read before the queue runs: the new text must have marked the control for painting already.
  EXPECT_TRUE(GetUpdateRect(b, nullptr, FALSE));
  Pump();
  EXPECT_GT(Count(b, kBlack, text), 0);
  HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The last argument says whether to redraw. The paint just before emptied the update region, so
  // an empty one here shows that FALSE was respected, and the same font with TRUE must fill it
  // again.
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(SendMessageA(b, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  EXPECT_FALSE(GetUpdateRect(b, nullptr, FALSE)) << "no redraw asked";
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_TRUE(GetUpdateRect(b, nullptr, FALSE));
}

TEST_F(ButtonTest, GroupBoxDrawsAnEtchedFrameUnderItsTitle) {
  Headless_SetFixedMetrics(TRUE);
  HBRUSH white = CreateSolidBrush(kWhite);
  BlueTextOn(white);
  HWND g = Make("BUTTON", "Grp", BS_GROUPBOX, 10, 10, 120, 80);
  Pump();
  // The frame's top line is at half the title's height (6); the title, 8 pixels in, covers it
  // on the parent's brush.
  EXPECT_EQ(Headless_GetPixel(g, 0, 6), kShadow);
  // The etched frame is a shadow line with a white one beside it, one pixel further right and
  // down. At the far corner of the 120 x 80 box the white line is therefore outermost, at 119,79,
  // and the shadow at 118,78.
  EXPECT_EQ(Headless_GetPixel(g, 1, 7), kWhite);
  EXPECT_EQ(Headless_GetPixel(g, 100, 6), kShadow);
  EXPECT_EQ(Headless_GetPixel(g, 119, 79), kWhite);
  EXPECT_EQ(Headless_GetPixel(g, 118, 78), kShadow);
  // Three characters make 21 pixels, from 8 to 29, on one line of 13.
  EXPECT_TRUE(SameRect(Box(g, kBlue, 120, 80), RECT{8, 0, 29, 13}));
  EXPECT_EQ(Headless_GetPixel(g, 7, 6), kWhite) << "the brush behind the title";
  DeleteObject(white);
}

TEST_F(ButtonTest, EachKindDrawsItsOwnShapeAndTheSetIsWrittenAsPng) {
  HWND push = Make("BUTTON", "Push", BS_PUSHBUTTON, 10, 10, 80, 23, 1);
  HWND def = Make("BUTTON", "Default", BS_DEFPUSHBUTTON, 100, 10, 80, 23, 2);
  HWND check = Make("BUTTON", "Check", BS_AUTOCHECKBOX, 10, 40, 80, 17, 3);
  HWND radio = Make("BUTTON", "Radio", BS_AUTORADIOBUTTON, 100, 40, 80, 17, 4);
  HWND group = Make("BUTTON", "Group", BS_GROUPBOX, 10, 65, 170, 60, 5);
  HWND off = Make("BUTTON", "Disabled", BS_CHECKBOX | WS_DISABLED, 20, 85, 90, 17, 6);
  HWND label = Make("STATIC", "Static text", SS_CENTER, 190, 40, 100, 17, 999);
  // Set by message, so checked looks can be drawn for the disabled box as well, which takes no
  // clicks.
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(off, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  EXPECT_EQ(Headless_GetPixel(push, 0, 0), kWhite);
  EXPECT_EQ(Headless_GetPixel(def, 0, 0), kBlack);
  // In a height of 17 the 13-pixel box starts at row 2, so this is its corner. At the same place
  // the radio button's circle leaves the face visible.
  EXPECT_EQ(Headless_GetPixel(check, 0, 2), kShadow) << "the square's corner";
  EXPECT_EQ(Headless_GetPixel(radio, 0, 2), kFace) << "a circle leaves the corner";
  EXPECT_EQ(Headless_GetPixel(radio, 5, 2), kShadow) << "its top";
  EXPECT_EQ(Headless_GetPixel(radio, 5, 8), kBlack) << "and the dot of a checked one";
  EXPECT_EQ(Headless_GetPixel(group, 0, 30), kShadow) << "its frame";
  EXPECT_NE(Headless_GetPixel(label, 0, 0), kBlack);
  std::string path = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/buttons.png";
  // The child controls draw on the parent's surface, so one picture holds the whole set. The test
  // asks no more of it than that writing succeeds.
  EXPECT_TRUE(Headless_WritePng(parent, path.c_str()));
}

// ---------------------------------------------------------------------------------------------
// STATIC
// ---------------------------------------------------------------------------------------------

using StaticTest = ControlTest;

// A style and a text with the blue box expected in a control of 100 x 40 pixels.
struct StaticRow {
  const char* what;
  DWORD style;
  const char* text;
  RECT text_box;
};

TEST_F(StaticTest, TextIsAlignedWrappedAndBrokenFromTheTop) {
  Headless_SetFixedMetrics(TRUE);
  HBRUSH white = CreateSolidBrush(kWhite);
  BlueTextOn(white);
  const StaticRow rows[] = {
      {"left", SS_LEFT, "Abcd", {0, 0, 28, 13}},
      {"centred", SS_CENTER, "Abcd", {36, 0, 64, 13}},
      {"right", SS_RIGHT, "Abcd", {72, 0, 100, 13}},
      {"three lines", SS_LEFT, "a\nbb\r\ncccc", {0, 0, 28, 39}},
      {"wrapped at spaces", SS_LEFT, "one two three four", {0, 0, 91, 26}},
      {"a word too long is cut", SS_LEFT, "abcdefghijklmnopq", {0, 0, 98, 26}},
      {"mnemonic marks take no room", SS_LEFT, "&Save", {0, 0, 28, 13}},
  };
  // Widths again count 7 per character. "Abcd" is 28 wide, so centred it starts at (100 - 28) / 2
  // = 36 and right-aligned at 72. "one two three" fits with 91 and "four" wraps. A 17-letter word
  // needs 119, so 14 letters (98) stay on the first line and the rest go below.
  for (const StaticRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND s = Make("STATIC", row.text, row.style, 10, 10, 100, 40, 999);
    Pump();
    // The box spans the widest line and the height of all lines. "a", "bb" and "cccc" give 28 x
    // 39, which also shows that a carriage return with a line feed breaks once.
    EXPECT_TRUE(SameRect(Box(s, kBlue, 100, 40), row.text_box));
    DestroyWindow(s);
  }
  DeleteObject(white);
}

TEST_F(StaticTest, NewTextRepaintsAndNothingIsReported) {
  Headless_SetFixedMetrics(TRUE);
  HBRUSH white = CreateSolidBrush(kWhite);
  BlueTextOn(white);
  HWND s = Make("STATIC", "ab", SS_LEFT, 10, 10, 100, 20, 999);
  Pump();
  Rec().Clear();
  EXPECT_TRUE(SetWindowTextA(s, "abcdef"));
  EXPECT_TRUE(GetUpdateRect(s, nullptr, FALSE));
  Pump();
  // Six characters give 42 pixels.
  EXPECT_TRUE(SameRect(Box(s, kBlue, 100, 20), RECT{0, 0, 42, 13}));
  char buffer[16];
  // The length leaves out the closing null, and the stored text is the new one. A static control
  // tells its parent nothing about the change.
  EXPECT_EQ(GetWindowTextA(s, buffer, sizeof buffer), 6);
  EXPECT_EQ(Rec().Count(parent, WM_COMMAND), 0);
  DeleteObject(white);
}

TEST_F(StaticTest, StyleChangedLiveTakesEffectWithTheNextPaint) {
  Headless_SetFixedMetrics(TRUE);
  HBRUSH white = CreateSolidBrush(kWhite);
  BlueTextOn(white);
  HWND s = Make("STATIC", "Abcd", SS_LEFT, 10, 10, 100, 20, 999);
  Pump();
  // The alignment is a number in the type bits, not a flag, so the old type is masked out before
  // the new one goes in.
  SetWindowLongA(s, GWL_STYLE, LONG((GetWindowLongA(s, GWL_STYLE) & ~LONG(SS_TYPEMASK)) | LONG(SS_RIGHT)));
  // SetWindowLongA marks a window for painting when its frame or visibility changes. A new
  // alignment changes neither, so the repaint has to be asked for.
  InvalidateRect(s, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(SameRect(Box(s, kBlue, 100, 20), RECT{72, 0, 100, 13}));
  DeleteObject(white);
}

TEST_F(StaticTest, BackgroundIsTheParentsBrushOrTheFace) {
  HWND s = Make("STATIC", "", SS_LEFT, 10, 10, 50, 20, 999);
  Rec().Clear();
  Pump();
  // Exactly one question for one paint, with the parent giving no answer of its own yet; the pixel
  // below is then the default background.
  ASSERT_EQ(Rec().Count(parent, WM_CTLCOLORSTATIC), 1);
  for (const Entry& e : Rec().log) {
    if (e.msg == WM_CTLCOLORSTATIC) {
      EXPECT_EQ(e.lParam, reinterpret_cast<LPARAM>(s));
    }
  }
  EXPECT_EQ(Headless_GetPixel(s, 25, 10), kFace);
  HBRUSH red = CreateSolidBrush(kRed);
  On(parent, WM_CTLCOLORSTATIC, [red](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = reinterpret_cast<LRESULT>(red);
    return true;
  });
  InvalidateRect(s, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Headless_GetPixel(s, 25, 10), kRed);
  // As long as the control exists, a paint could fetch the red brush from the handler, so the
  // brush is deleted after it.
  DestroyWindow(s);
  DeleteObject(red);
}

TEST_F(StaticTest, OwnerDrawnStaticIsDrawnByItsParent) {
  HWND s = Make("STATIC", "Title", SS_OWNERDRAW, 10, 10, 80, 30, 999);
  Pump();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].ctlType, ODT_STATIC);
  EXPECT_EQ(drawn[0].ctlId, 999u);
  EXPECT_EQ(drawn[0].item, s);
  EXPECT_EQ(drawn[0].action, ODA_DRAWENTIRE);
  EXPECT_EQ(drawn[0].state, 0u);
  EXPECT_TRUE(SameRect(drawn[0].rect, RECT{0, 0, 80, 30}));
  // The control has a text but leaves it undrawn, and the fixture's handler paints nothing, so no
  // black may appear.
  EXPECT_EQ(Count(s, kBlack, RECT{0, 0, 80, 30}), 0) << "the text is the parent's to draw";
  drawn.clear();
  EnableWindow(s, FALSE);
  // The whole control is asked to repaint, and however many requests came together before the
  // queue ran, one drawing must result, now with the disabled state.
  InvalidateRect(s, nullptr, TRUE);
  Pump();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].state, UINT(ODS_DISABLED));
}

TEST_F(StaticTest, DisabledTextIsEtched) {
  HWND s = Make("STATIC", "Label", SS_LEFT, 10, 10, 100, 20, 999);
  // Disabled before the first paint, so the label is etched from the start and no black can be
  // left over from an earlier drawing.
  EnableWindow(s, FALSE);
  Pump();
  const RECT all{0, 0, 100, 20};
  EXPECT_EQ(Count(s, kBlack, all), 0);
  EXPECT_GT(Count(s, kShadow, all), 0);
  EXPECT_GT(Count(s, kWhite, all), 0);
}

}  // namespace
