// button_test.cpp — push buttons, check boxes, owner-drawn hover edges, observers, tool tips and
// the check-box groups.
//
// The buttons live in a small host window that reflects WM_COMMAND and WM_DRAWITEM to their
// gadgets as a top-level window does, and whose window services record tool-tip registrations.
// Sizes are measured in the fixed-width metrics mode (7 x 13 per character).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/button.h"
#include "gui/draw.h"
#include "gui/layout.h"
#include "gui/window.h"
#include "support/gui_test_support.h"
#include "win32/buttons.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;

// Stands in for a real window's services and only writes the calls down, without passing them to
// the base class. Tests can therefore count registrations and see in which order the layout lock
// was taken and given back.
class RecordingServices : public IDC_WindowServices {
 public:
  RecordingServices() : IDC_WindowServices(nullptr) {}
  void AddToolTip(IDC_Win32GuiInterface* gadget) override { added.push_back(gadget); }
  void RemoveToolTip(IDC_Win32GuiInterface* gadget) override { removed.push_back(gadget); }
  void LockLayout(bool on) override { locks.push_back(on); }
  std::vector<IDC_Win32GuiInterface*> added;
  std::vector<IDC_Win32GuiInterface*> removed;
  std::vector<bool> locks;
};

// A top-level window hosting gadgets: children are realized when added.
class ButtonHost : public IDC_Win32GuiInterface {
 public:
  ButtonHost() {
    // Registered by each host anew, because resetting the headless display between tests may make
    // it forget the class.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "VexaButtonTestHost";
    // Window classes take a system colour as its index plus one, so that index 0 is not mistaken
    // for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t{COLOR_BTNFACE + 1});
    RegisterClassA(&wc);
    set_window(CreateWindowExA(0, "VexaButtonTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr));
  }
  IDC_GuiInterface* GetWindow() override { return this; }
  IDC_WindowServices* GetWindowServices() override { return &services; }
  bool AddChild(IDC_GuiInterface* child) override {
    // The parent has to be set before Realize, since the child makes its native window inside the
    // parent's and reaches the window services through it.
    child->set_parent(this);
    children.push_back(child);
    return child->Realize();
  }
  bool RemoveChild(IDC_GuiInterface* child) override {
    // The order is the reverse of AddChild: while the gadget gives up its window, for example to
    // remove its tool tip, it still needs the parent to find the services.
    child->Unrealize();
    child->set_parent(nullptr);
    for (auto it = children.begin(); it != children.end(); ++it)
      if (*it == child) {
        children.erase(it);
        break;
      }
    return true;
  }
  // Agrees without laying anything out, so gadgets keep the rectangles the tests give them.
  bool RequestLayout(bool) override { return true; }
  // Finds the control a notification is about and offers the message to its gadget. Only what no
  // gadget handles goes to the default procedure. A command from a menu carries no control handle
  // and so falls through as well.
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = nullptr;
    if (message == WM_COMMAND) control = reinterpret_cast<HWND>(lParam);
    if (message == WM_DRAWITEM) control = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    if (control != nullptr) {
      // The gadget's address is kept in the user data of its native window. A window without a
      // gadget has zero there, which the next line tests before using the pointer.
      auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(control, GWL_USERDATA));
      if (gadget != nullptr && gadget->HandleParentMessage(control, message, wParam, lParam)) return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  RecordingServices services;
  std::vector<IDC_GuiInterface*> children;
};

// Records every state it is told together with the stored state at that moment.
class RecordingObserver : public IDC_StateObserver {
 public:
  // Reading the button's own state at this moment shows the order of events: a stored value that
  // differs from the one told means the observer hears of a change before it is made.
  bool StateChanging(bool* state) override {
    told.push_back(*state);
    storedWhenTold.push_back(button != nullptr && button->IsChecked());
    return true;
  }
  IDC_Win32ButtonGuiInterface* button = nullptr;
  std::vector<bool> told;
  std::vector<bool> storedWhenTold;
};

struct ClickLog {
  std::vector<IDC_Event> events;
  bool answer = true;
  // The visibility of a watched gadget when the callback ran.
  IDC_Win32GuiInterface* watched = nullptr;
  std::vector<bool> watchedRealized;
};

// A callback for IDC_Callback whose context is the ClickLog. It copies the event, so tests can
// read it later, and notes whether the watched gadget still has a window at this very moment.
bool LogClick(void* context, const IDC_Event* event) {
  auto* log = static_cast<ClickLog*>(context);
  log->events.push_back(*event);
  if (log->watched != nullptr) log->watchedRealized.push_back(log->watched->GetHwnd() != nullptr);
  return log->answer;
}

// A click as the native control reports it to the host.
void Click(ButtonHost& host, IDC_Win32GuiInterface& button) {
  HWND hwnd = button.GetHwnd();
  SendMessageA(host.GetHwnd(), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), BN_CLICKED),
               reinterpret_cast<LPARAM>(hwnd));
}

class ButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tests inject input and read pixels, which only the headless display offers, so they stop
    // here without it.
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }
};

// ---------------------------------------------------------------------------------------------
// Clicks, callbacks and observers
// ---------------------------------------------------------------------------------------------

TEST_F(ButtonTest, PushButtonTellsTheObserverTrueOnEveryClick) {
  ButtonHost host;
  ClickLog log;
  RecordingObserver observer;
  IDC_TextButton button(&host, "OK", IDC_Callback{&LogClick, &log}, IDC_KeyPair{42, &observer});
  observer.button = &button;
  ASSERT_NE(button.GetHwnd(), nullptr);
  Click(host, button);
  Click(host, button);
  EXPECT_EQ(observer.told, (std::vector<bool>{true, true}));
  // A push button has no lasting state: the observer is told true each time, yet the stored state
  // is still false before and after. That is also why every click is reported and none is dropped
  // as unchanged.
  EXPECT_EQ(observer.storedWhenTold, (std::vector<bool>{false, false}));
  EXPECT_FALSE(button.IsChecked());
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0].key, 42);
  EXPECT_EQ(log.events[0].source, &button);
  EXPECT_EQ(log.events[0].detail, 0);
}

TEST_F(ButtonTest, RealMouseClickReachesTheCallback) {
  ButtonHost host;
  ClickLog log;
  IDC_TextButton button(&host, "Los", IDC_Callback{&LogClick, &log});
  // The host sits at 0,0 without a frame, so client and screen coordinates agree and the mouse at
  // 30,20 is inside this rectangle.
  ASSERT_TRUE(button.SetRect(IDC_Rect{10, 10, 89, 39}));
  // The mouse only finds visible windows, so the button has to be shown before the click.
  button.SetVisible(true);
  Headless_MouseMove(30, 20);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  ASSERT_EQ(log.events.size(), 1u);
  // A button made without a key reports -1.
  EXPECT_EQ(log.events[0].key, -1);
}

TEST_F(ButtonTest, CheckBoxTogglesItselfWhateverTheControlSays) {
  ButtonHost host;
  ClickLog log;
  RecordingObserver observer;
  IDC_CheckBox box(&host, "Option", IDC_Callback{&LogClick, &log}, IDC_KeyPair{7, &observer});
  observer.button = &box;
  HWND hwnd = box.GetHwnd();
  ASSERT_NE(hwnd, nullptr);
  // A plain check box: the control itself never changes its check.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK, BS_CHECKBOX);
  Click(host, box);
  EXPECT_TRUE(box.IsChecked());
  // The gadget decides on the new state and then writes it to the control, since this style leaves
  // the check mark to the program.
  EXPECT_EQ(SendMessageA(hwnd, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  Click(host, box);
  EXPECT_FALSE(box.IsChecked());
  EXPECT_EQ(SendMessageA(hwnd, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0].detail, 1);
  EXPECT_EQ(log.events[1].detail, 0);
  EXPECT_EQ(log.events[1].key, 7);
  EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
  // On each click the stored state is still the old one when the observer is told: false before
  // the first change, true before the second.
  EXPECT_EQ(observer.storedWhenTold, (std::vector<bool>{false, true}));
}

TEST_F(ButtonTest, CheckBoxWithoutToggleFollowsTheControl) {
  ButtonHost host;
  RecordingObserver observer;
  IDC_CheckBox box(&host, "Option", IDC_Callback{}, IDC_KeyPair{1, &observer});
  // Without the toggle flag the gadget takes its state from the control at each click instead of
  // inverting its own.
  box.styleFlags &= ~IDC_BUTTON_TOGGLE;
  // Sets the check mark by hand before the click, because the Click helper does not make the
  // control change itself.
  SendMessageA(box.GetHwnd(), BM_SETCHECK, BST_CHECKED, 0);
  Click(host, box);
  EXPECT_TRUE(box.IsChecked());
  // The control still says checked: no change, the observer is not told again.
  Click(host, box);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(observer.told, (std::vector<bool>{true}));
}

TEST_F(ButtonTest, CheckedStateSurvivesANewWindow) {
  ButtonHost host;
  IDC_CheckBox box(&host, "Option");
  box.SetChecked(true);
  EXPECT_EQ(SendMessageA(box.GetHwnd(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  // Destroys the native window but not the gadget. State and title are held in the gadget, and
  // Realize has to put both into the new window.
  box.Unrealize();
  EXPECT_TRUE(box.IsChecked());
  ASSERT_TRUE(box.Realize());
  EXPECT_EQ(SendMessageA(box.GetHwnd(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  char text[16] = {};
  GetWindowTextA(box.GetHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "Option");
}

TEST_F(ButtonTest, DisabledGadgetMakesADisabledWindow) {
  ButtonHost host;
  IDC_TextButton button;
  // Disabled before any window exists, so the flag has to be remembered and applied when AddChild
  // creates the window.
  button.SetEnabled(false);
  host.AddChild(&button);
  EXPECT_FALSE(IsWindowEnabled(button.GetHwnd()));
  host.RemoveChild(&button);
}

// ---------------------------------------------------------------------------------------------
// Selections and keys
// ---------------------------------------------------------------------------------------------

TEST_F(ButtonTest, SetSelectionAppliesOnlyToTheButtonsItNames) {
  RecordingObserver mine;
  RecordingObserver other;
  struct Row {
    const char* name;
    IDC_KeyPair button;
    IDC_KeyPair record;
    bool names;
  };
  // A record with key -1 and no observer means everyone. With a key, the keys must match. With key
  // -1 and an observer, the observers must match. A button without a key is reached only by the
  // record for everyone.
  const Row rows[] = {
      {"all applies to a keyed button", {5, &mine}, {-1, nullptr}, true},
      {"all applies to a button without key", {-1, nullptr}, {-1, nullptr}, true},
      {"a keyed record skips a button without key", {-1, nullptr}, {5, nullptr}, false},
      {"an observer record skips a button without key", {-1, nullptr}, {-1, &mine}, false},
      {"own key applies", {5, &mine}, {5, nullptr}, true},
      {"another key does not", {5, &mine}, {6, &mine}, false},
      {"key -1 with the same observer applies", {5, &mine}, {-1, &mine}, true},
      {"key -1 with another observer does not", {5, &mine}, {-1, &other}, false},
      {"key -1 with an observer skips a button without observer", {5, nullptr}, {-1, &mine}, false},
  };
  for (const Row& row : rows) {
    // Each row starts with a new, unchecked box, so being checked afterwards proves that the
    // record was applied. No window is needed for this.
    IDC_CheckBox box;
    box.SetKey(row.button);
    EXPECT_EQ(box.GetKey(), row.button);
    bool applied = box.SetSelection(IDC_Selection{row.record.key, row.record.observer, nullptr, 0, true});
    EXPECT_EQ(applied, row.names) << row.name;
    EXPECT_EQ(box.IsChecked(), row.names) << row.name;
  }
}

TEST_F(ButtonTest, GetSelectionReportsKeyObserverAndState) {
  RecordingObserver observer;
  IDC_CheckBox box(nullptr, "x", IDC_Callback{}, IDC_KeyPair{9, &observer});
  box.SetChecked(true);
  const IDC_Selection* selection = box.GetSelection();
  EXPECT_EQ(selection->key, 9);
  EXPECT_EQ(selection->observer, &observer);
  // A single button has one state and no list, so the list is null and its count zero.
  EXPECT_EQ(selection->keys, nullptr);
  EXPECT_EQ(selection->count, 0);
  EXPECT_TRUE(selection->state);
  // Setting the same state again tells nobody.
  box.SetChecked(true);
  // Setting the state from code tells the observer too, but only when the state changes: two calls
  // with true give one report.
  EXPECT_EQ(observer.told, (std::vector<bool>{true}));
}

// ---------------------------------------------------------------------------------------------
// Style words and sizes
// ---------------------------------------------------------------------------------------------

TEST_F(ButtonTest, StyleWordCombinesKindFlagsAndOwnerDraw) {
  struct Row {
    const char* name;
    int32_t kind;
    uint32_t flags;
    bool painter;
    DWORD expected;
  };
  // Right wins when right and centre are both asked for, and left is used when neither is. Bottom
  // counts for a frame but not for a check box. An unknown kind ignores the alignment and keeps
  // only the multi-line flag or owner drawing.
  const Row rows[] = {
      {"push left", IDC_BUTTON_PUSH, 0, false, BS_LEFT},
      {"push centred", IDC_BUTTON_PUSH, IDC_BUTTON_CENTER, false, BS_CENTER},
      {"right tested first", IDC_BUTTON_PUSH, IDC_BUTTON_RIGHT | IDC_BUTTON_CENTER, false, BS_RIGHT},
      {"check box", IDC_BUTTON_CHECK, IDC_BUTTON_TOGGLE, false, BS_CHECKBOX | BS_LEFT},
      {"check box text left", IDC_BUTTON_CHECK, IDC_BUTTON_LEFTTEXT, false, BS_CHECKBOX | BS_LEFTTEXT | BS_LEFT},
      {"radio", IDC_BUTTON_RADIO, IDC_BUTTON_LEFTTEXT, false, BS_RADIOBUTTON | BS_LEFTTEXT | BS_LEFT},
      {"frame at the bottom", IDC_BUTTON_FRAME, IDC_BUTTON_BOTTOM, false, BS_GROUPBOX | BS_BOTTOM | BS_LEFT},
      {"bottom ignored for a check box", IDC_BUTTON_CHECK, IDC_BUTTON_BOTTOM, false, BS_CHECKBOX | BS_LEFT},
      {"multi-line", IDC_BUTTON_PUSH, IDC_BUTTON_MULTILINE, false, BS_MULTILINE | BS_LEFT},
      {"owner-drawn push", IDC_BUTTON_PUSH, IDC_BUTTON_CENTER, true, BS_OWNERDRAW | BS_CENTER},
      {"owner-drawn check box", IDC_BUTTON_CHECK, 0, true, 0x0B | BS_LEFT},
      {"owner-drawn radio", IDC_BUTTON_RADIO, 0, true, 0x0F | BS_LEFT},
      {"other kind", 9, IDC_BUTTON_CENTER | IDC_BUTTON_MULTILINE, false, BS_MULTILINE},
      {"other kind owner-drawn", 9, 0, true, BS_OWNERDRAW},
  };
  for (const Row& row : rows) {
    IDC_TextButton button;
    button.kind = row.kind;
    button.styleFlags = row.flags;
    // A painter in the normal look is what makes a button owner-drawn. There is no separate flag
    // for it.
    if (row.painter) button.normalLook.painter = &IDC_DefaultPainter;
    EXPECT_EQ(button.StyleWord(), row.expected) << row.name;
  }
}

TEST_F(ButtonTest, UpdateStyleWritesTheNewTypeToTheWindow) {
  ButtonHost host;
  IDC_TextButton button(&host, "x");
  HWND hwnd = button.GetHwnd();
  // The button styles are in the lower 16 bits. A push button's type is zero there, so only the
  // centring of a text button remains.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & 0xFFFF, DWORD{BS_CENTER});
  button.normalLook.painter = &IDC_DefaultPainter;
  // Assigning the painter changes only the gadget. This call carries the new style to the window
  // that already exists.
  button.UpdateStyle(true);
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
  // The general window styles are in the upper bits and have to survive when the button bits are
  // rewritten.
  EXPECT_NE(style & WS_CHILD, 0u);
}

TEST_F(ButtonTest, SizesAddPaddingAndTheFrameOfTheKind) {
  const int frameX = GetSystemMetrics(SM_CXFRAME);
  const int frameY = GetSystemMetrics(SM_CYFRAME);
  const int check = GetSystemMetrics(SM_CXMENUCHECK);
  ASSERT_GT(frameX, 0);
  ASSERT_GT(check, 0);
  ButtonHost host;
  IDC_TextButton push(&host, "abc");
  IDC_CheckBox box(&host, "abcd");
  IDC_CheckBox drawn(&host, "ab");
  drawn.normalLook.painter = &IDC_DefaultPainter;
  push.extraWidth = 6;
  push.extraHeight = 2;
  IDC_Size size;
  ASSERT_TRUE(push.GetPreferredSize(size));
  // Three characters make 21, plus 6 of padding and a frame on each side. Unlike the bar's
  // padding, a button's extra width counts once.
  EXPECT_EQ(size, (IDC_Size{21 + 6 + 2 * frameX, 13 + 2 + 2 * frameY}));
  ASSERT_TRUE(box.GetPreferredSize(size));
  // A check box drawn by the system adds the width of its mark and one frame instead of two. The
  // height is the same as for a push button.
  EXPECT_EQ(size, (IDC_Size{28 + check + frameX, 13 + 2 * frameY}));
  ASSERT_TRUE(drawn.GetPreferredSize(size));
  // An owner-drawn check box has no system mark, so it is measured like a push button: 14 for the
  // text and two frames.
  EXPECT_EQ(size, (IDC_Size{14 + 2 * frameX, 13 + 2 * frameY}));
  push.hints().flags = IDC_HINT_MAX_WIDTH_UNBOUNDED;
  ASSERT_TRUE(push.GetMaxSize(size));
  // The unbounded hint puts 16000 in the place of the text width. Padding and frames are still
  // added to it.
  EXPECT_EQ(size.width, 16000 + 6 + 2 * frameX);
  // Assigned and not added, so the hint of the previous check is gone. The text width now counts
  // as zero and only padding and frames remain.
  push.hints().flags = IDC_HINT_MIN_WIDTH_ZERO;
  ASSERT_TRUE(push.GetMinSize(size));
  EXPECT_EQ(size.width, 6 + 2 * frameX);
}

// ---------------------------------------------------------------------------------------------
// Owner-drawn buttons: looks and hover edges
// ---------------------------------------------------------------------------------------------

class OwnerDrawnTest : public ButtonTest {
 protected:
  // To be called before the button gets its window, because the painter decides on the owner-drawn
  // style used at creation. Both looks need one, as a look without a painter draws nothing.
  void Prepare(IDC_Win32ButtonGuiInterface& button) {
    button.normalLook.painter = &IDC_DefaultPainter;
    button.checkedLook.painter = &IDC_DefaultPainter;
  }
  void Place(IDC_Win32ButtonGuiInterface& button, int left) {
    // The right and bottom values are part of the rectangle, so the button is 80 by 30 pixels.
    ASSERT_TRUE(button.SetRect(IDC_Rect{left, 10, left + 79, 39}));
    button.SetVisible(true);
    UpdateWindow(host_->GetHwnd());
  }
  // Reads the pixel at 0,0, which belongs to the edge: light means raised, shadow means sunken,
  // anything else means flat. The update before it makes sure that a pending repaint has been
  // done.
  COLORREF Corner(IDC_Win32ButtonGuiInterface& button) {
    UpdateWindow(host_->GetHwnd());
    return Headless_GetPixel(button.GetHwnd(), 0, 0);
  }
  // Made after the reset of SetUp, which destroys every window.
  void SetUp() override {
    ButtonTest::SetUp();
    host_ = std::make_unique<ButtonHost>();
  }
  void TearDown() override {
    // The host goes before the base class resets the display, so its gadget side is not left
    // holding a window that no longer exists.
    host_.reset();
    ButtonTest::TearDown();
  }
  std::unique_ptr<ButtonHost> host_;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
};

TEST_F(OwnerDrawnTest, HoverRaisesAndLeavingFlattens) {
  IDC_TextButton button;
  Prepare(button);
  host_->AddChild(&button);
  Place(button, 10);
  COLORREF flat = Corner(button);
  EXPECT_NE(flat, shadow);
  EXPECT_NE(flat, light);
  Headless_MouseMove(30, 20);
  Pump();
  EXPECT_EQ(button.state()->edge, 1);
  EXPECT_TRUE(button.state()->hovering);
  // Capturing the mouse while hovering is how the button learns that the pointer has left: the
  // next move outside is still sent to it.
  EXPECT_EQ(GetCapture(), button.GetHwnd());
  EXPECT_EQ(Corner(button), light);
  Headless_MouseMove(200, 150);
  Pump();
  EXPECT_EQ(button.state()->edge, 0);
  EXPECT_FALSE(button.state()->hovering);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Corner(button), flat);
  host_->RemoveChild(&button);
}

TEST_F(OwnerDrawnTest, CheckedButtonIsSunkenHoveredOrNot) {
  IDC_CheckBox box;
  Prepare(box);
  host_->AddChild(&box);
  Place(box, 10);
  box.SetChecked(true);
  EXPECT_EQ(Corner(box), shadow);
  Headless_MouseMove(30, 20);
  Pump();
  // Hovering does not raise a checked button. Its edge stays at -1 during the hover and after it,
  // so the corner never changes.
  EXPECT_EQ(box.state()->edge, -1);
  EXPECT_EQ(Corner(box), shadow);
  Headless_MouseMove(200, 150);
  Pump();
  EXPECT_EQ(box.state()->edge, -1);
  // The checked look has the window colour as its background.
  EXPECT_EQ(Headless_GetPixel(box.GetHwnd(), 5, 5), GetSysColor(COLOR_WINDOW));
  host_->RemoveChild(&box);
}

TEST_F(OwnerDrawnTest, DisabledHoveredButtonShowsNoEdge) {
  IDC_TextButton button;
  Prepare(button);
  host_->AddChild(&button);
  Place(button, 10);
  COLORREF flat = Corner(button);
  button.SetEnabled(false);
  // Input to a disabled window goes to its parent, so the move is handed to the button itself.
  SendMessageA(button.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  // The hover is noted even while disabled, but it gives no edge and takes no capture, so a
  // disabled button does not react visibly.
  EXPECT_TRUE(button.state()->hovering);
  EXPECT_EQ(button.state()->edge, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // Even an edge value left from before paints nothing while disabled, and is cleared.
  button.state()->edge = 1;
  InvalidateRect(button.GetHwnd(), nullptr, TRUE);
  EXPECT_EQ(Corner(button), flat);
  // Painting is what corrects the old value: it finds the button disabled, draws no edge and sets
  // the field back to 0.
  EXPECT_EQ(button.state()->edge, 0);
  host_->RemoveChild(&button);
}

TEST_F(OwnerDrawnTest, NoHoverWhileAnotherButtonIsPressed) {
  IDC_TextButton first;
  IDC_TextButton second;
  Prepare(first);
  Prepare(second);
  host_->AddChild(&first);
  host_->AddChild(&second);
  Place(first, 10);
  Place(second, 120);
  // The press is sent to the first button and not released yet, so the move that follows reaches
  // the second one while another button is held.
  SendMessageA(first.GetHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessageA(second.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(second.state()->edge, 0);
  EXPECT_FALSE(second.state()->hovering);
  SendMessageA(first.GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // Makes sure nobody holds the mouse before the second attempt, which must now succeed.
  ReleaseCapture();
  SendMessageA(second.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(second.state()->edge, 1);
  // The second button captured the mouse when it began to hover, and this gives it back before the
  // buttons are removed.
  ReleaseCapture();
  host_->RemoveChild(&first);
  host_->RemoveChild(&second);
}

TEST_F(OwnerDrawnTest, PressedToggleButtonPaintsTheStateItWillGet) {
  struct Row {
    const char* name;
    bool toggle;
    bool checked;
    bool pressed;
    int8_t edge;
    bool sunken;
    bool raised;
    bool checkedLook;
  };
  // A pressed toggle button shows the opposite of its stored state, since that is what the release
  // will bring. A plain one follows only the pressed flag, so it looks normal when released even
  // if checked. The edge value matters only when the button is not shown as sunken.
  const Row rows[] = {
      {"toggle unchecked pressed: checked look", true, false, true, 0, true, false, true},
      {"toggle checked pressed: normal look", true, true, true, 0, false, false, false},
      {"toggle checked released", true, true, false, 0, true, false, true},
      {"plain pressed", false, false, true, 0, true, false, true},
      {"plain checked released draws the pressed state", false, true, false, 1, false, true, false},
      {"hovered unchecked", true, false, false, 1, false, true, false},
      {"unhovered unchecked", true, false, false, 0, false, false, false},
  };
  for (const Row& row : rows) {
    IDC_CheckBox box;
    Prepare(box);
    if (!row.toggle) box.styleFlags &= ~IDC_BUTTON_TOGGLE;
    host_->AddChild(&box);
    Place(box, 10);
    box.SetChecked(row.checked);
    // Written after SetChecked, which may set the edge itself, so that each row really starts from
    // its own value.
    box.state()->edge = row.edge;
    HDC dc = GetDC(box.GetHwnd());
    RECT face{0, 0, 80, 30};
    // A marker colour that no look uses. Where it is still found after the call, nothing was
    // painted.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &face, brush);
    DeleteObject(brush);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_SELECT;
    item.itemState = row.pressed ? ODS_SELECTED : 0;
    item.hwndItem = box.GetHwnd();
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 80, 30};
    // Sent to the host, as the system does, and carrying this test's own device context, so the
    // pixels can be read back from it directly.
    SendMessageA(host_->GetHwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    COLORREF corner = Headless_GetDCPixel(dc, 0, 0);
    COLORREF content = Headless_GetDCPixel(dc, 3, 3);
    // The pixel at 1,1 lies between the edge line and the content and must keep the marker colour.
    COLORREF outside = Headless_GetDCPixel(dc, 1, 1);
    ReleaseDC(box.GetHwnd(), dc);
    // Sunken is tested before raised, and a row with neither expects the marker colour, because
    // then no edge is drawn at all.
    COLORREF expectedCorner = row.sunken ? shadow : row.raised ? light : RGB(1, 2, 3);
    EXPECT_EQ(corner, expectedCorner) << row.name;
    EXPECT_EQ(content, GetSysColor(row.checkedLook ? COLOR_WINDOW : COLOR_BTNFACE)) << row.name;
    EXPECT_EQ(outside, RGB(1, 2, 3)) << row.name;  // the content starts 2 pixels in
    host_->RemoveChild(&box);
  }
}

TEST_F(OwnerDrawnTest, LookWithoutPainterDrawsNothing) {
  IDC_CheckBox box;
  // Only the normal look gets a painter. That makes the button owner-drawn, while the checked look
  // used below has nothing to draw with.
  box.normalLook.painter = &IDC_DefaultPainter;
  host_->AddChild(&box);
  box.SetChecked(true);
  Place(box, 10);
  HDC dc = GetDC(box.GetHwnd());
  RECT face{0, 0, 80, 30};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(dc, &face, brush);
  DeleteObject(brush);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = box.GetHwnd();
  item.hDC = dc;
  item.rcItem = RECT{0, 0, 80, 30};
  // Called directly to see the answer: the message counts as handled although nothing is drawn,
  // and not even the edge appears.
  EXPECT_TRUE(box.HandleParentMessage(box.GetHwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(Headless_GetDCPixel(dc, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(Headless_GetDCPixel(dc, 5, 5), RGB(1, 2, 3));
  ReleaseDC(box.GetHwnd(), dc);
  host_->RemoveChild(&box);
}

// ---------------------------------------------------------------------------------------------
// Tool tips
// ---------------------------------------------------------------------------------------------

TEST_F(ButtonTest, ToolTipIsRegisteredOnceWhileTheWindowExists) {
  ButtonHost host;
  IDC_TextButton button;
  button.SetToolTip("Speichern");
  EXPECT_STREQ(button.GetToolTipText(), "Speichern");
  button.set_parent(&host);
  EXPECT_TRUE(host.services.added.empty());  // no window yet
  // The text was set before there was a window, so the registration has to be made up for when the
  // window is created.
  ASSERT_TRUE(button.Realize());
  EXPECT_EQ(host.services.added, (std::vector<IDC_Win32GuiInterface*>{&button}));
  EXPECT_TRUE(button.state()->toolTipRegistered);
  button.SetToolTip("Anders");
  // The registration names the gadget and not its text, so a new text needs no second one.
  EXPECT_EQ(host.services.added.size(), 1u);
  EXPECT_STREQ(button.GetToolTipText(), "Anders");
  button.SetToolTip("");
  EXPECT_EQ(button.GetToolTipText(), nullptr);
  EXPECT_EQ(host.services.removed, (std::vector<IDC_Win32GuiInterface*>{&button}));
  button.SetToolTip(nullptr);
  // Clearing a tip that is already cleared must not remove it from the services a second time.
  EXPECT_EQ(host.services.removed.size(), 1u);
  button.SetToolTip("Wieder");
  EXPECT_EQ(host.services.added.size(), 2u);
  button.Unrealize();
  // Losing the window ends the registration as well, even though the tip was not cleared.
  EXPECT_EQ(host.services.removed.size(), 2u);
  EXPECT_FALSE(button.state()->toolTipRegistered);
  // The parent was set by hand and the host's list does not know this button, so it is detached by
  // hand too.
  button.set_parent(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Check-box groups
// ---------------------------------------------------------------------------------------------

class Leaf : public IDC_Win32ControlGuiInterface {
 public:
  // A plain native child without content. Its window handle is enough to tell whether the gadget
  // around it is realized.
  HWND CreateNative(HWND parent) override {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
  }
};

TEST_F(ButtonTest, ShowGroupStartsCheckedAndHidesAfterTheCallback) {
  IDC_GroupGuiInterface root(true);
  ClickLog log;
  IDC_CheckBoxShowGroup group(&root, "Erweitert");
  group.click = IDC_Callback{&LogClick, &log};
  Leaf leaf;
  group.AddChild(&leaf);
  EXPECT_TRUE(group.IsChecked());
  // Gadgets added to the group land in its inner group, while the check box itself sits in the
  // outer one. The outer group is what the given parent holds, so hiding the inner one leaves the
  // check box in place.
  EXPECT_EQ(leaf.parent(), &group.inner());
  EXPECT_EQ(group.parent(), &group.outer());
  EXPECT_EQ(group.outer().parent(), &root);
  ASSERT_NE(group.inner().GetChildEntry(&leaf), nullptr);
  EXPECT_TRUE(group.inner().GetChildEntry(&leaf)->visible);
  EXPECT_STREQ(group.normalLook.Text(), "Erweitert");

  // Realized in a host, a click unchecks: the callback still sees the leaf, then it goes.
  ButtonHost host;
  // Adding the root realizes the whole tree below it, including the leaf, since the group starts
  // checked.
  host.AddChild(&root);
  ASSERT_NE(leaf.GetHwnd(), nullptr);
  log.watched = &leaf;
  Click(host, group);
  EXPECT_FALSE(group.IsChecked());
  // The callback runs after the state has changed but before the gadgets are hidden, so it can
  // still read from their windows.
  EXPECT_EQ(log.watchedRealized, (std::vector<bool>{true}));
  // Hiding takes the leaf's native window away and does not merely make it invisible. The next
  // click creates a new one, so a handle must not be kept across the change.
  EXPECT_EQ(leaf.GetHwnd(), nullptr);
  EXPECT_FALSE(group.inner().GetChildEntry(&leaf)->visible);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].detail, 0);
  Click(host, group);
  EXPECT_NE(leaf.GetHwnd(), nullptr);
  // The leaf is declared after the group and would be destroyed first, so it is taken out while
  // both still exist.
  group.RemoveChild(&leaf);
  EXPECT_EQ(leaf.parent(), nullptr);
  host.RemoveChild(&root);
}

TEST_F(ButtonTest, EnableGroupEnablesItsGadgetsWithTheCheck) {
  IDC_GroupGuiInterface root(true);
  IDC_CheckBoxEnableGroup group(&root, "Filter");
  Leaf leaf;
  group.AddChild(&leaf);
  EXPECT_TRUE(group.IsChecked());
  EXPECT_TRUE(group.inner().enableAllowed());
  group.SetChecked(false);
  EXPECT_FALSE(group.inner().enableAllowed());
  // The leaf's own flag was not changed. It counts as disabled because the group around it does
  // not allow it to be enabled.
  EXPECT_FALSE(leaf.IsEnabled());
  // A record for everyone reaches the check box as well, and has to switch the inner group just as
  // SetChecked does.
  group.SetSelection(IDC_Selection{-1, nullptr, nullptr, 0, true});
  EXPECT_TRUE(group.IsChecked());
  EXPECT_TRUE(leaf.IsEnabled());
  group.RemoveChild(&leaf);
}

TEST_F(ButtonTest, GroupSwitchKinds) {
  IDC_GroupSwitch none(true);
  Leaf leaf;
  none.AddChild(&leaf);
  none.SetState(false);
  EXPECT_FALSE(none.state());
  // Without a kind the switch only remembers its state: the gadgets stay both enabled and visible.
  EXPECT_TRUE(none.enableAllowed());
  EXPECT_TRUE(none.GetChildEntry(&leaf)->visible);
  none.set_kind(IDC_SWITCH_SHOW);
  // The state was already false before the kind was changed, yet the call has to hide the gadget
  // now. Showing and enabling stay independent, so enabling is still allowed.
  none.SetState(false);
  EXPECT_FALSE(none.GetChildEntry(&leaf)->visible);
  EXPECT_TRUE(none.enableAllowed());
  none.set_kind(IDC_SWITCH_ENABLE);
  none.SetState(false);
  EXPECT_FALSE(none.enableAllowed());
  none.RemoveChild(&leaf);
}

TEST_F(ButtonTest, ShowSwitchTakesTheWindowLayoutLockOnce) {
  ButtonHost host;
  IDC_GroupSwitch group(&host, true);
  group.set_kind(IDC_SWITCH_SHOW);
  Leaf a;
  Leaf b;
  group.AddChild(&a);
  group.AddChild(&b);
  // Drops whatever adding the gadgets has recorded, so only the locks taken by SetState are
  // compared.
  host.services.locks.clear();
  group.SetState(false);
  // One lock and one release for both gadgets together. A pair for each of them would give four
  // entries.
  EXPECT_EQ(host.services.locks, (std::vector<bool>{true, false}));
  EXPECT_FALSE(group.GetChildEntry(&a)->visible);
  EXPECT_FALSE(group.GetChildEntry(&b)->visible);
  // Both leaves are declared after the group and leave it here before any of the three is
  // destroyed.
  group.RemoveChild(&a);
  group.RemoveChild(&b);
  host.RemoveChild(&group);
}

}  // namespace
