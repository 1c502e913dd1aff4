// paint_record_test.cpp — the paint record in a toolkit window: keys through the input bindings
// (modifier changes before dispatch to every key listener, characters and keys after it until
// one takes them, one binding however often the focus comes), mouse events in canvas
// coordinates, press, drag, drop and cancel in their order, the drag that scrolls on the drag
// timer, hover tracking, focus events and the context menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/input.h"
#include "support/gadget_test_support.h"

namespace {

using gadget_test::GadgetTest;
using gadget_test::PaintWindow;
using gadget_test::Probe;

class PaintRecordTest : public GadgetTest {};

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

TEST_F(PaintRecordTest, FocusChainsAKeyHandlerThatFeedsTheCanvas) {
  std::vector<std::string> journal;
  Probe first(&journal, "first ");
  Probe second(&journal, "second ");
  PaintWindow w;
  IDC_PaintRecord& record = w.view.record();
  ogs_ns::RegistrationHolder r1 = gadget_test::RegisterKey(w.view.GetCanvas(), first);
  ogs_ns::RegistrationHolder r2 = gadget_test::RegisterKey(w.view.GetCanvas(), second);
  IDC_HandlerChain* chainD = w.window.windowData()->chainD;
  ASSERT_NE(chainD, nullptr);
  EXPECT_EQ(record.keyHandler, nullptr);

  SetFocus(w.hwnd());
  IDC_CallbackHandler* handler = record.keyHandler;
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->RefCount(), 1);
  EXPECT_EQ(handler->container(), chainD);
  EXPECT_EQ(handler->GetBinding(), nullptr);
  EXPECT_EQ(handler->GetPriority(), 0.0);
  EXPECT_EQ(handler->context(), &record);

  // Shift alone: one modifier event to every listener, before dispatch, even though the first
  // one asked takes it.
  Headless_Key(VK_SHIFT, TRUE);
  w.Pump();
  EXPECT_EQ(first.Codes(), (std::vector<int32_t>{ogs_ns::KEY_MODIFIERS}));
  EXPECT_EQ(second.Codes(), (std::vector<int32_t>{ogs_ns::KEY_MODIFIERS}));
  EXPECT_TRUE(first.keys.back().shift);
  Headless_Key(VK_SHIFT, FALSE);
  w.Pump();
  first.keys.clear();
  second.keys.clear();

  // A character goes to the listeners until one takes it, the later registered one first.
  w.Type("a");
  EXPECT_EQ(second.Codes(), (std::vector<int32_t>{'a'}));
  EXPECT_TRUE(first.keys.empty());

  // An arrow key goes through OnKeyDown, pressed and again released.
  second.keys.clear();
  w.Key(VK_LEFT);
  ASSERT_EQ(second.Codes(), (std::vector<int32_t>{ogs_ns::KEY_LEFT, ogs_ns::KEY_LEFT}));
  EXPECT_FALSE(second.keys[0].up);
  EXPECT_TRUE(second.keys[1].up);
  EXPECT_TRUE(first.keys.empty());

  // A listener that does not take a character leaves it for the next one.
  second.takeKey = false;
  second.keys.clear();
  w.Type("b");
  EXPECT_EQ(second.Codes(), (std::vector<int32_t>{'b'}));
  EXPECT_EQ(first.Codes(), (std::vector<int32_t>{'b'}));

  // Losing the focus takes the handler out of the window chain; the next focus makes a new one.
  const int32_t membersWithFocus = chainD->members().Count();
  SetFocus(w.window.GetHwnd());
  EXPECT_EQ(record.keyHandler, nullptr);
  EXPECT_EQ(chainD->members().Count(), membersWithFocus - 1);
  first.keys.clear();
  w.Type("c");
  EXPECT_TRUE(first.keys.empty());
  SetFocus(w.hwnd());
  EXPECT_NE(record.keyHandler, nullptr);
  EXPECT_EQ(chainD->members().Count(), membersWithFocus);

  // Focus gained twice without a loss in between: one binding.
  IDC_CallbackHandler* bound = record.keyHandler;
  SendMessageA(w.hwnd(), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(record.keyHandler, bound);
  EXPECT_EQ(bound->RefCount(), 1);
  EXPECT_EQ(chainD->members().Count(), membersWithFocus);
}

TEST_F(PaintRecordTest, ReturnIsACharacterAndBackspaceComesOnce) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  PaintWindow w;
  ogs_ns::RegistrationHolder r = gadget_test::RegisterKey(w.view.GetCanvas(), probe);
  SetFocus(w.hwnd());
  w.Pump();
  auto presses = [&] {
    std::vector<int32_t> codes;
    for (const Probe::Key& k : probe.keys)
      if (!k.up) codes.push_back(k.code);
    probe.keys.clear();
    return codes;
  };
  w.Key(VK_RETURN);
  EXPECT_EQ(presses(), (std::vector<int32_t>{13}));
  w.Key(VK_BACK);
  EXPECT_EQ(presses(), (std::vector<int32_t>{ogs_ns::KEY_BACKSPACE}));
  w.Key(VK_DELETE);
  EXPECT_EQ(presses(), (std::vector<int32_t>{ogs_ns::KEY_DELETE}));
  w.Key(VK_INSERT);
  EXPECT_EQ(presses(), (std::vector<int32_t>{}));
  w.Key(VK_F5);
  EXPECT_EQ(presses(), (std::vector<int32_t>{ogs_ns::KEY_F1 + 4}));
  // Held down: the repeated press carries the repeat flag.
  Headless_Key(VK_RIGHT, TRUE);
  Headless_Key(VK_RIGHT, TRUE);
  Headless_Key(VK_RIGHT, FALSE);
  w.Pump();
  ASSERT_EQ(probe.keys.size(), 3u);
  EXPECT_FALSE(probe.keys[0].repeat);
  EXPECT_TRUE(probe.keys[1].repeat);
  EXPECT_TRUE(probe.keys[2].up);
}

// The callback alone, with hand-made key states: which phase offers what, and the key codes.
TEST_F(PaintRecordTest, KeyCallbackByPhaseAndKeyCode) {
  std::vector<std::string> journal;
  Probe taker(&journal);
  Probe other(&journal);
  other.takeKey = false;
  IDC_PaintView view;
  IDC_PaintRecord& record = view.record();
  ogs_ns::RegistrationHolder r1 = gadget_test::RegisterKey(view.GetCanvas(), taker);
  ogs_ns::RegistrationHolder r2 = gadget_test::RegisterKey(view.GetCanvas(), other);  // asked first
  IDC_KeyEvent* event = IDC_AddRef(IDC_MakeKeyEvent());
  IDC_KeyState* state = IDC_AddRef(IDC_MakeKeyState());
  IDC_KeyState* handed = IDC_AddRef(state);
  event->SetState(&handed);
  event->SetContext(&record);

  struct Row {
    const char* name;
    bool pre;
    int32_t character;
    int32_t key;
    bool expected;
    int32_t code;  // offered code, 0: nothing offered
  };
  const Row rows[] = {
      {"modifier change before dispatch", true, 0, 0, true, ogs_ns::KEY_MODIFIERS},
      {"character before dispatch", true, 'a', 0, false, 0},
      {"key before dispatch", true, 0, IDC_KEY_LEFT, false, 0},
      {"character after dispatch", false, 'a', 0, true, 'a'},
      {"Return as its character", false, 13, 0, true, 13},
      {"backspace character", false, 8, 0, false, 0},
      {"F1", false, 0, IDC_KEY_F1, true, 67000},
      {"F12", false, 0, IDC_KEY_F12, true, 67011},
      {"Left", false, 0, IDC_KEY_LEFT, true, 68004},
      {"Right", false, 0, IDC_KEY_RIGHT, true, 68005},
      {"Up", false, 0, IDC_KEY_UP, true, 68006},
      {"Down", false, 0, IDC_KEY_DOWN, true, 68007},
      {"Home", false, 0, IDC_KEY_HOME, true, 68002},
      {"End", false, 0, IDC_KEY_END, true, 68003},
      {"Page Down", false, 0, IDC_KEY_PAGEDOWN, true, 68001},
      {"Page Up", false, 0, IDC_KEY_PAGEUP, true, 68000},
      {"Delete", false, 0, IDC_KEY_DELETE, true, 127},
      {"Backspace key", false, 0, IDC_KEY_BACK, true, 8},
      {"Insert", false, 0, IDC_KEY_INSERT, false, 0},
      {"Return key", false, 0, IDC_KEY_RETURN, false, 0},
      {"Escape key", false, 0, IDC_KEY_ESCAPE, false, 0},
      {"Tab key", false, 0, IDC_KEY_TAB, false, 0},
      {"nothing after dispatch", false, 0, 0, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    taker.keys.clear();
    other.keys.clear();
    if (row.pre) {
      state->SetPreDispatch();
    } else {
      state->SetPostDispatch();
    }
    state->SetChar(0);
    if (row.character != 0) state->SetChar(row.character);
    if (row.key != 0) state->SetKey(row.key);
    EXPECT_EQ(IDC_PaintSubWin::KeyCallback(event), row.expected);
    if (row.code == 0) {
      EXPECT_TRUE(taker.keys.empty());
      EXPECT_TRUE(other.keys.empty());
    } else {
      EXPECT_EQ(taker.Codes(), (std::vector<int32_t>{row.code}));
      EXPECT_EQ(other.Codes(), (std::vector<int32_t>{row.code}));
    }
  }

  // Offer-to-all: every listener sees a modifier change even after one took it; one at a time
  // stops at the taker.
  r2.Reset();
  r2 = gadget_test::RegisterKey(view.GetCanvas(), other);
  other.takeKey = true;
  taker.keys.clear();
  other.keys.clear();
  state->SetPreDispatch();
  state->SetChar(0);
  EXPECT_TRUE(IDC_PaintSubWin::KeyCallback(event));
  EXPECT_EQ(taker.keys.size(), 1u);
  EXPECT_EQ(other.keys.size(), 1u);
  state->SetPostDispatch();
  state->SetChar('x');
  EXPECT_TRUE(IDC_PaintSubWin::KeyCallback(event));
  EXPECT_EQ(other.keys.size(), 2u);
  EXPECT_EQ(taker.keys.size(), 1u);

  IDC_ReleaseRef(state);
  IDC_ReleaseRef(event);
}

TEST_F(PaintRecordTest, KeyEventsCarryTheModifierFlags) {
  IDC_PaintView view;
  IDC_PaintRecord& record = view.record();
  IDC_KeyState* state = IDC_AddRef(IDC_MakeKeyState());
  state->SetModifiers(IDC_MOD_SHIFT | IDC_MOD_REPEAT);
  Owned<ogs_ns::Event> event = record.MakeKeyEvent(97, state);
  EXPECT_EQ(event->GetCode(), 97);
  EXPECT_TRUE(event->GetModifiers()->IsShift());
  EXPECT_FALSE(event->GetModifiers()->IsControl());
  EXPECT_TRUE(event->GetModifiers()->IsRepeat());
  EXPECT_FALSE(event->GetModifiers()->IsKeyUp());
  EXPECT_EQ(event->GetPosition(), nullptr);
  state->SetModifiers(IDC_MOD_CONTROL | IDC_MOD_RELEASED);
  event = record.MakeKeyEvent(1, state);
  EXPECT_FALSE(event->GetModifiers()->IsShift());
  EXPECT_TRUE(event->GetModifiers()->IsControl());
  EXPECT_FALSE(event->GetModifiers()->IsRepeat());
  EXPECT_TRUE(event->GetModifiers()->IsKeyUp());
  // No listener: nothing takes a key.
  state->SetKey(IDC_KEY_LEFT);
  EXPECT_FALSE(record.OnKeyDown(state));
  IDC_ReleaseRef(state);
}

TEST_F(PaintRecordTest, CodePointsBeyondTheBasicPlaneComeAsTwoHalves) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  PaintWindow w;
  ogs_ns::RegistrationHolder r = gadget_test::RegisterKey(w.view.GetCanvas(), probe);
  SetFocus(w.hwnd());
  for (UINT cp : {0x142u, 0x1F600u}) Headless_UniChar(cp);
  w.Pump();
  EXPECT_EQ(probe.Codes(), (std::vector<int32_t>{0x142, 0xD83D, 0xDE00}));
  // The window says it takes them; one not taken is heard.
  EXPECT_EQ(SendMessageA(w.hwnd(), WM_UNICHAR, UNICODE_NOCHAR, 0), TRUE);
  probe.takeKey = false;
  const int beeps = Headless_BeepCount();
  Headless_UniChar(0x2192);
  w.Pump();
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
}

// ---------------------------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------------------------

TEST_F(PaintRecordTest, PressDragDropAndCancelInTheirOrder) {
  std::vector<std::string> journal;
  Probe source(&journal, "source ");
  Probe target(&journal, "target ");
  source.pressTarget = true;
  target.dropTarget = true;
  PaintWindow w;
  ogs_ns::RegistrationHolder r1 = gadget_test::RegisterMouse(w.view.GetCanvas(), source);
  ogs_ns::RegistrationHolder r2 = gadget_test::RegisterMouse(w.view.GetCanvas(), target);
  w.MoveTo(10, 20);
  journal.clear();
  w.Button(HEADLESS_LEFT, true);
  EXPECT_EQ(GetCapture(), w.hwnd());
  w.MoveTo(30, 40);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"source Pressed 70000 10,20", "source Dragged 70004 30,40",
                                               "target DragEntered 70004 30,40", "target Dropped 70000 30,40",
                                               "target DragExited 70000 30,40", "source Released 70000 30,40"}));
  // A right press during a drag: drag exited, then the press cancelled; a later release does
  // nothing.
  journal.clear();
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo(35, 40);
  w.Button(HEADLESS_RIGHT, true);
  EXPECT_EQ(GetCapture(), nullptr);
  w.Button(HEADLESS_LEFT, false);
  w.Button(HEADLESS_RIGHT, false);
  EXPECT_EQ(journal, (std::vector<std::string>{"source Pressed 70000 30,40", "source Dragged 70004 35,40",
                                               "target DragEntered 70004 35,40", "target DragExited 70000 35,40",
                                               "source PressCancelled 70000 35,40"}));
  // A right press without a press does nothing.
  EXPECT_EQ(w.view.record().pressSet.get(), nullptr);
  // Without a drop target a release only releases.
  target.dropTarget = false;
  journal.clear();
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo(36, 41);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_EQ(journal, (std::vector<std::string>{"source Pressed 70000 35,40", "source Dragged 70004 36,41",
                                               "source Released 70000 36,41"}));
}

TEST_F(PaintRecordTest, APressNobodyWantsCapturesNothing) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  PaintWindow w;
  ogs_ns::RegistrationHolder r = gadget_test::RegisterMouse(w.view.GetCanvas(), probe);
  w.MoveTo(5, 5);
  w.Button(HEADLESS_LEFT, true);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(w.view.record().pressSet.get(), nullptr);
  // The press still took the focus and noted where it began.
  EXPECT_EQ(GetFocus(), w.hwnd());
  ASSERT_TRUE(w.view.record().pressPosition);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_TRUE(journal.empty());
}

TEST_F(PaintRecordTest, PositionsAreCanvasCoordinatesAfterScrolling) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  probe.pressTarget = true;
  PaintWindow w(200, 100);
  ogs_ns::RegistrationHolder r = gadget_test::RegisterMouse(w.view.GetCanvas(), probe);
  w.view.flags |= IDC_SUBWIN_VSCROLL;
  w.view.record().SetContentSize(*ogs_ns::MakePoint(150, 100000));
  w.view.ScrollTo(IDC_Point{0, 100});
  EXPECT_EQ(w.view.record().GetOrigin()->GetY(), -100);
  EXPECT_EQ(w.view.record().GetVisibleRect()->GetTop(), 100);
  w.Click(10, 10);
  EXPECT_EQ(journal.front(), "Pressed 70000 10,110");
  // Far down a long text the canvas position is beyond what a message's 16 bits hold.
  w.view.ScrollTo(IDC_Point{0, 40000});
  journal.clear();
  w.Click(10, 10);
  EXPECT_EQ(journal.front(), "Pressed 70000 10,40010");
  // A drag outside the window's top-left corner reports negative client coordinates.
  journal.clear();
  w.view.ScrollTo(IDC_Point{0, 0});
  w.MoveTo(20, 20);
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo(-15, -25);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_EQ(journal[1].substr(0, 15), "Dragged 70004 -");
  EXPECT_NE(journal[1].find("-15,"), std::string::npos);
}

TEST_F(PaintRecordTest, ADragHeldOutsideScrollsInQuarterSteps) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  probe.pressTarget = true;
  PaintWindow w(200, 100);
  w.view.flags |= IDC_SUBWIN_VSCROLL;
  IDC_PaintRecord& record = w.view.record();
  // The listener wants to see where the pointer is, as the editor's drag trackers do.
  probe.onDrag = [&](ogs_ns::Event* e) {
    const ogs_ns::Point* p = e->GetPosition();
    w.view.GetCanvas()->MakeVisible(*ogs_ns::MakeRect(p->GetX(), p->GetY(), p->GetX() + 1, p->GetY() + 1));
  };
  ogs_ns::RegistrationHolder r = gadget_test::RegisterMouse(w.view.GetCanvas(), probe);
  record.SetContentSize(*ogs_ns::MakePoint(150, 10000));
  w.MoveTo(20, 50);
  w.Button(HEADLESS_LEFT, true);
  // Held 50 pixels below the view: the first step goes the whole distance.
  const int32_t distance = 151 - record.GetVisibleRect()->GetBottom();
  ASSERT_GT(distance, 40);
  w.MoveTo(20, 150);
  EXPECT_EQ(w.view.origin.y, distance);
  ASSERT_NE(record.dragTimer.get(), nullptr);
  // From then on the drag timer repeats the move every 0.05 s, and each step goes a quarter.
  std::vector<int32_t> steps;
  for (int i = 0; i < 3; ++i) {
    const int32_t before = w.view.origin.y;
    Headless_AdvanceClock(50);
    w.Pump();
    steps.push_back(w.view.origin.y - before);
  }
  EXPECT_EQ(steps, (std::vector<int32_t>(3, distance / 4)));
  EXPECT_EQ(journal.back().substr(0, 13), "Dragged 70004");
  // Less than 0.05 s: no step.
  const int32_t before = w.view.origin.y;
  Headless_AdvanceClock(20);
  w.Pump();
  EXPECT_EQ(w.view.origin.y, before);
  // Button up ends the drag timer; the clock moves no more.
  w.Button(HEADLESS_LEFT, false);
  EXPECT_EQ(record.dragTimer.get(), nullptr);
  Headless_AdvanceClock(200);
  w.Pump();
  EXPECT_EQ(w.view.origin.y, before);
}

TEST_F(PaintRecordTest, HoverStartsWithAMoveAndEndsWithAPress) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  probe.hoverTarget = true;
  PaintWindow w;
  ogs_ns::RegistrationHolder r = gadget_test::RegisterMouse(w.view.GetCanvas(), probe);
  w.MoveTo(5, 6);
  w.MoveTo(7, 8);
  EXPECT_EQ(journal, (std::vector<std::string>{"HoverEntered 70004 5,6", "HoverMoved 70004 7,8"}));
  journal.clear();
  w.Button(HEADLESS_LEFT, true);
  EXPECT_EQ(journal, (std::vector<std::string>{"HoverExited 70000 7,8"}));
  EXPECT_FALSE(w.view.record().hoverSet);
  w.Button(HEADLESS_LEFT, false);
}

TEST_F(PaintRecordTest, FocusAndViewEventsGoToTheFocusListeners) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  PaintWindow w(120, 80);
  ogs_ns::RegistrationHolder r = gadget_test::RegisterFocus(w.view.GetCanvas(), probe);
  SetFocus(w.hwnd());
  SetFocus(w.window.GetHwnd());
  EXPECT_EQ(journal, (std::vector<std::string>{"FocusChanged 71001", "FocusChanged 71002"}));
  journal.clear();
  w.view.SetRect(IDC_Rect{0, 0, 99, 59});
  EXPECT_EQ(journal, (std::vector<std::string>{"FocusChanged 71000"}));
  EXPECT_EQ(w.view.record().GetVisibleRect()->GetWidth(), 100);
  EXPECT_EQ(w.view.record().GetVisibleRect()->GetHeight(), 60);
  // A content size that does not change the view size sends nothing; one that shows a scroll
  // bar narrows the view and says so once.
  journal.clear();
  w.view.flags |= IDC_SUBWIN_VSCROLL;
  w.view.record().SetContentSize(*ogs_ns::MakePoint(50, 40));
  EXPECT_TRUE(journal.empty());
  w.view.record().SetContentSize(*ogs_ns::MakePoint(50, 400));
  EXPECT_EQ(journal, (std::vector<std::string>{"FocusChanged 71000"}));
  EXPECT_EQ(w.view.record().GetVisibleRect()->GetWidth(), 100 - GetSystemMetrics(SM_CYVTHUMB));
}

TEST_F(PaintRecordTest, ContextMenuInClientAndCanvasCoordinates) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  probe.contextTarget = true;
  PaintWindow w;
  ogs_ns::RegistrationHolder r = gadget_test::RegisterMouse(w.view.GetCanvas(), probe);
  w.Click(40, 30, HEADLESS_RIGHT);
  EXPECT_EQ(journal, (std::vector<std::string>{"ContextMenu 71003 40,30"}));
  EXPECT_EQ(GetFocus(), w.hwnd());
  // From the keyboard: Shift+F10 opens it at the view's own point (the top-left for a plain
  // view).
  journal.clear();
  w.Chord({VK_SHIFT, VK_F10});
  EXPECT_EQ(journal, (std::vector<std::string>{"ContextMenu 71003 0,0"}));
}

}  // namespace
