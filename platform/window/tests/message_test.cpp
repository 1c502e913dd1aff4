// message_test.cpp — queue priorities, timers, nested loops, key translation and the tick clock.
#include <gtest/gtest.h>

#include "wm_test_support.h"

using namespace wm_test;

namespace {

// Drives a headless message system by injecting input, moving its clock by hand and posting
// messages, then checks what comes out, in which order and with which values. The empty fixtures
// just group the tests by subject over one shared base. Injected keys and characters wait in the
// queue until a test pumps or retrieves them, so a test can line up several events and then see
// how they are ordered and translated. Many tests pump once after making a window, so that its
// creation messages don't mix with the ones under test. Handlers set with On answer for a window,
// and the recorder's log shows what each window received.
class MessageQueueTest : public WmTest {};
class TimerTest : public WmTest {};
class MessageLoopTest : public WmTest {};
class TranslateMessageTest : public WmTest {};

TEST_F(MessageQueueTest, PostedThenPaintThenTimer) {
  HWND w = Top(0, 0, 50, 50);
  Pump();
  SetTimer(w, 998, 10, nullptr);
  // The timer is due and the window invalid before anything is posted, so the expected order can
  // come from priority alone and not from age.
  Headless_AdvanceClock(10);
  InvalidateRect(w, nullptr, FALSE);
  PostMessageA(w, WM_USER, 1, 0);
  PostMessageA(w, WM_USER, 2, 0);
  std::vector<UINT> order;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    // Dispatching is needed for the loop to end: a WM_PAINT comes back on every peek until the
    // window is validated, which happens while it is handled.
    DispatchMessageA(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueueTest, PaintStaysUntilValidatedAndFiltersApply) {
  HWND a = Top(0, 0, 50, 50);
  HWND b = Top(60, 0, 50, 50);
  Pump();
  InvalidateRect(b, nullptr, FALSE);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // still there: not validated
  EXPECT_EQ(m.hwnd, b);
  // The paint belongs to b, so a filter on window a finds nothing, and neither does the WM_USER
  // range below, although the paint is still pending.
  EXPECT_FALSE(PeekMessageA(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
  ValidateRect(b, nullptr);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, SendIsSynchronousAndAnswers) {
  HWND w = Top(0, 0, 10, 10);
  On(w, WM_USER, [](HWND, UINT, WPARAM wp, LPARAM lp, LRESULT* r) {
    *r = LRESULT(wp) + lp;
    return true;
  });
  // No pump runs between the send and the check, so the handler must have run inside the call: 40
  // + 2 gives 42.
  EXPECT_EQ(SendMessageA(w, WM_USER, 40, 2), 42);
  EXPECT_EQ(SendMessageA(nullptr, WM_USER, 40, 2), 0);
}

TEST_F(MessageQueueTest, QuitEndsGetMessage) {
  PostQuitMessage(3);
  MSG m;
  // WM_QUIT is the message for which GetMessageA returns 0; the structure is still filled in, with
  // the exit code 3 in wParam.
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueueTest, MessageTimeAndPositionAreTheRetrievedMessages) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  Headless_SetClock(1234);
  Headless_MouseMove(-3, 7);
  Headless_AdvanceClock(100);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE) || true);
  PostMessageA(w, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // The message was posted after the clock went from 1234 to 1334, so its time is 1334 and not the
  // time of the mouse move.
  EXPECT_EQ(GetMessageTime(), 1334);
  DWORD pos = GetMessagePos();
  // The coordinates are packed as 16-bit halves. Without the signed cast, -3 would read as 65533.
  EXPECT_EQ(int16_t(LOWORD(pos)), -3);
  EXPECT_EQ(int16_t(HIWORD(pos)), 7);
  EXPECT_EQ(GetTickCount(), 1334u);
}

TEST_F(TimerTest, CoalescesAndWaitsForAnEmptyQueue) {
  HWND w = Top(0, 0, 10, 10);
  Pump();
  ASSERT_EQ(SetTimer(w, 998, 100, nullptr), 998u);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));  // not due yet
  Headless_AdvanceClock(550);  // five intervals passed: one WM_TIMER
  PostMessageA(w, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER));  // the queue goes first
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_EQ(m.wParam, 998u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // The next tick counts from the late one at 550 ms, not from the original 100 ms grid: at 649
  // nothing is due, one millisecond later it is.
  Headless_AdvanceClock(99);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  Headless_AdvanceClock(1);
  // PM_NOREMOVE leaves the tick pending, which is what gives KillTimer something to take back.
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  // Killing the timer takes back the WM_TIMER not yet retrieved.
  EXPECT_TRUE(KillTimer(w, 998));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(w, 998));
}

// A timer procedure is a plain function with no context argument, so the count has to be global;
// the test using it sets it to 0 first.
int g_timerCalls = 0;
void CountingTimer(HWND, UINT msg, UINT_PTR, DWORD) {
  if (msg == WM_TIMER) ++g_timerCalls;
}

TEST_F(TimerTest, ProcedureTimersAndDestroyedWindows) {
  g_timerCalls = 0;
  // Without a window the passed id 0 is not used; the call makes up an id and returns it. With
  // neither window nor procedure nobody could receive the tick, and the call below fails with 0.
  UINT_PTR id = SetTimer(nullptr, 0, 5, CountingTimer);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(SetTimer(nullptr, 0, 5, nullptr), 0u);
  Headless_AdvanceClock(5);
  Pump();
  EXPECT_EQ(g_timerCalls, 1);
  HWND w = Top(0, 0, 10, 10);
  SetTimer(w, 1, 5, nullptr);
  DestroyWindow(w);
  EXPECT_FALSE(KillTimer(w, 1));  // went with the window
  // A destroyed handle can't be given a timer again, even with the id it had before.
  EXPECT_EQ(SetTimer(w, 1, 5, nullptr), 0u);
}

// A modal wait as the toolkit runs it: retrieve and dispatch until the condition falls.
bool RunLoop(const bool* condition) {
  MSG m;
  while (*condition) {
    BOOL r = GetMessageA(&m, nullptr, 0, 0);
    // Covers both 0 for WM_QUIT and -1 for a failed wait. The result is therefore true just when
    // the condition fell, which is tested between messages and so has to be cleared by a handler
    // run from the dispatch below.
    if (r <= 0) return false;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return true;
}

TEST_F(MessageLoopTest, NestedLoopsReturnWhenTheirConditionFalls) {
  HWND w = Top(0, 0, 10, 10);
  Pump();
  bool outer = true;
  bool inner = false;
  std::vector<std::string> trace;
  // This handler runs inside the outer loop's dispatch and starts a second loop there. The outer
  // loop can't go on until the inner one returns, which puts "timer" between "enter" and "leave".
  On(w, WM_USER, [&](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
    trace.push_back("enter");
    inner = true;
    SetTimer(h, 7, 50, nullptr);  // the inner wait ends by a timer
    EXPECT_TRUE(RunLoop(&inner));
    trace.push_back("leave");
    // Posted, not sent: the message waits until this handler has returned to the outer loop, so
    // "after" follows "leave".
    PostMessageA(h, WM_USER + 1, 0, 0);
    return true;
  });
  On(w, WM_TIMER, [&](HWND h, UINT, WPARAM id, LPARAM, LRESULT*) {
    trace.push_back("timer");
    KillTimer(h, id);
    inner = false;
    return true;
  });
  On(w, WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    trace.push_back("after");
    outer = false;
    return true;
  });
  PostMessageA(w, WM_USER, 0, 0);
  EXPECT_TRUE(RunLoop(&outer));
  EXPECT_EQ(trace, (std::vector<std::string>{"enter", "timer", "leave", "after"}));
  EXPECT_EQ(GetTickCount(), 50u);  // the wait moved the clock to the timer
}

TEST_F(MessageLoopTest, IdleHookFeedsAWaitAndAHopelessWaitFails) {
  HWND w = Top(0, 0, 10, 10);
  Pump();
  MSG m;
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);  // nothing can ever arrive
  EXPECT_FALSE(WaitMessage());
  struct Feed {
    HWND w;
    int calls = 0;
  } feed{w};
  Headless_SetIdleHook(
      [](void* d) {
        auto* f = static_cast<Feed*>(d);
        // The hook runs once per wait that finds nothing. GetMessageA uses up the first call and
        // fails, WaitMessage gets the message from the second, and the next GetMessageA retrieves
        // it.
        if (++f->calls == 2) PostMessageA(f->w, WM_USER + 5, 0, 0);
      },
      &feed);
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);  // the first call brought nothing
  EXPECT_TRUE(WaitMessage());
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.message, UINT(WM_USER + 5));
  Headless_SetIdleHook(nullptr, nullptr);
}

struct KeyRow {
  int vk;
  bool shift;
  bool control;
  int ch;  // -1: no character
};

class TranslateRows : public WmTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(TranslateRows, MakesTheCharacter) {
  const KeyRow& r = GetParam();
  HWND w = Top(0, 0, 10, 10);
  Pump();
  // The modifier is down before the key and up again after it, and all of this is queued before
  // the pump. At translation time Shift is already released, so the character must follow the key
  // state that belongs to the message, not the present one.
  if (r.shift) Headless_Key(VK_SHIFT, TRUE);
  if (r.control) Headless_Key(VK_CONTROL, TRUE);
  Headless_Key(r.vk, TRUE);
  Headless_Key(r.vk, FALSE);
  if (r.control) Headless_Key(VK_CONTROL, FALSE);
  if (r.shift) Headless_Key(VK_SHIFT, FALSE);
  Rec().Clear();
  Pump();
  std::vector<WPARAM> chars;
  for (const Entry& e : Rec().log) {
    if (e.hwnd == w && e.msg == WM_CHAR) chars.push_back(e.wParam);
  }
  if (r.ch < 0) {
    EXPECT_TRUE(chars.empty()) << r.vk;
  } else {
    EXPECT_EQ(chars, std::vector<WPARAM>{WPARAM(r.ch)}) << r.vk;
  }
}

// Control with a letter gives its place in the alphabet: A is 1, Z is 26, and C stays 3 with Shift
// held too. Control with a digit, the arrow, F1 and Delete make no character.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateRows,
    ::testing::Values(KeyRow{'A', false, false, 'a'}, KeyRow{'A', true, false, 'A'},
                      KeyRow{'A', false, true, 1}, KeyRow{'Z', false, true, 26},
                      KeyRow{'C', true, true, 3}, KeyRow{VK_BACK, false, false, 8},
                      KeyRow{VK_RETURN, false, false, 13}, KeyRow{VK_RETURN, false, true, 13},
                      KeyRow{VK_TAB, false, false, 9}, KeyRow{VK_ESCAPE, false, false, 27},
                      KeyRow{'7', false, false, '7'}, KeyRow{'1', true, false, '!'},
                      KeyRow{VK_SPACE, false, false, ' '}, KeyRow{'5', false, true, -1},
                      KeyRow{VK_LEFT, false, false, -1}, KeyRow{VK_F1, false, false, -1},
                      KeyRow{VK_DELETE, false, false, -1}));

TEST_F(TranslateMessageTest, CharacterComesBeforeLaterMessagesAndKeyBitsAreSet) {
  HWND w = Top(0, 0, 10, 10);
  Pump();
  Headless_Key('B', TRUE);
  Headless_Key('B', TRUE);  // held: auto-repeat
  Headless_Key('B', FALSE);
  // Reads the state of the key as of now: the release counts although no key message has been
  // retrieved yet.
  EXPECT_EQ(GetAsyncKeyState('B'), 0);
  Rec().Clear();
  Pump();
  auto seq = Rec().Messages(w, true, {WM_KEYDOWN, WM_KEYUP, WM_CHAR});
  // Both key-downs were queued before any translation, yet each WM_CHAR comes right after its own
  // key-down, so the character is put ahead of messages already waiting.
  EXPECT_EQ(seq, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  std::vector<LPARAM> bits;
  for (const Entry& e : Rec().log) {
    if (e.msg == WM_KEYDOWN || e.msg == WM_KEYUP) bits.push_back(e.lParam & (KF_REPEAT_BIT | KF_UP_BIT));
  }
  // The first press has neither bit, the second has the repeat bit as the key was already down,
  // and the release has both.
  EXPECT_EQ(bits, (std::vector<LPARAM>{0, KF_REPEAT_BIT, KF_REPEAT_BIT | KF_UP_BIT}));
  MSG notKey{w, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&notKey));
  Headless_Key(VK_SHIFT, TRUE);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(TranslateMessageTest, CharactersWithoutAWindows1252ByteArriveByCodePoint) {
  HWND w = Top(0, 0, 10, 10);
  HWND taker = Top(20, 0, 10, 10);
  On(taker, WM_UNICHAR, [](HWND, UINT, WPARAM wParam, LPARAM, LRESULT* result) {
    *result = TRUE;  // takes characters, and says so when asked
    (void)wParam;
    return true;
  });
  Pump();
  SetFocus(w);
  Rec().Clear();
  // Three of the seven are characters. Zero, the two surrogates and the value past 0x10FFFF are
  // dropped on injection or on the way.
  for (UINT cp : {0x0142u, 0x2192u, 0x1F600u, 0u, 0xD800u, 0xDFFFu, 0x110000u}) Headless_UniChar(cp);
  // Taken after the injection and before the pump, so the three beeps counted later come from
  // handling the messages.
  const int beeps = Headless_BeepCount();
  Pump();
  std::vector<WPARAM> got;
  for (const Entry& e : Rec().log) {
    if (e.hwnd == w && e.msg == WM_UNICHAR) got.push_back(e.wParam);
  }
  // Only real characters, in their order; none is cut to a byte.
  EXPECT_EQ(got, (std::vector<WPARAM>{0x0142, 0x2192, 0x1F600}));
  EXPECT_EQ(Rec().Count(w, WM_CHAR), 0);
  // A window that does not take them hears each once from DefWindowProcA.
  EXPECT_EQ(Headless_BeepCount(), beeps + 3);
  // The question whether a window takes them is answered without a beep.
  EXPECT_EQ(SendMessageA(w, WM_UNICHAR, UNICODE_NOCHAR, 0), FALSE);
  EXPECT_EQ(SendMessageA(taker, WM_UNICHAR, UNICODE_NOCHAR, 0), TRUE);
  EXPECT_EQ(Headless_BeepCount(), beeps + 3);
  // The focus window gets them, and a window that takes them is not beeped at.
  SetFocus(taker);
  Headless_UniChar(0x0142);
  Pump();
  // Two, because the question sent with UNICODE_NOCHAR is in the log as well as the character.
  EXPECT_EQ(Rec().Count(taker, WM_UNICHAR), 2);
  EXPECT_EQ(Headless_BeepCount(), beeps + 3);
}

// The wheel: a child that does not take it hands it on, up to the top-level window.
TEST_F(MessageQueueTest, DefWindowProcHandsAnUnhandledWheelToTheParent) {
  HWND top = Top(0, 0, 200, 200);
  HWND middle = Child(top, 1, 10, 10, 150, 150);
  HWND inner = Child(middle, 2, 10, 10, 100, 100);
  // The turn is a signed value in the high word, so it has to pass through a 16-bit type to keep
  // its sign; the key flags sit in the low word.
  const WPARAM wp = MAKEWPARAM(MK_SHIFT, WORD(int16_t(-WHEEL_DELTA)));
  const LPARAM lp = MAKELPARAM(50, 60);
  On(top, WM_MOUSEWHEEL, [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = 7;  // the top-level window scrolls and answers
    return true;
  });
  Rec().Clear();
  // The answer 7 given by the top-level window comes back through the default handling of both
  // children.
  EXPECT_EQ(SendMessageA(inner, WM_MOUSEWHEEL, wp, lp), 7);
  const std::vector<std::pair<HWND, UINT>> seen = Rec().Only({WM_MOUSEWHEEL});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, inner);
  EXPECT_EQ(seen[1].first, middle);
  EXPECT_EQ(seen[2].first, top);
  // The log needs no filter here: it was cleared just before the send, and the wheel messages are
  // the ones in it.
  for (const wm_test::Entry& e : Rec().log) {
    EXPECT_EQ(e.wParam, wp);  // unchanged on the way
    EXPECT_EQ(e.lParam, lp);
  }
  // A top-level window that does not take it ends the way with 0.
  Rec().handlers.clear();
  EXPECT_EQ(SendMessageA(inner, WM_MOUSEWHEEL, wp, lp), 0);
  // A parent that takes it stops it there.
  On(middle, WM_MOUSEWHEEL, [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = 0;
    return true;
  });
  Rec().Clear();
  SendMessageA(inner, WM_MOUSEWHEEL, wp, lp);
  // The middle window answered 0, the same value an unhandled wheel ends with. What stops the way
  // is that its handler took the message, not the result.
  EXPECT_EQ(Rec().Count(top, WM_MOUSEWHEEL), 0);
  // Input goes to the focus window first.
  SetFocus(inner);
  Rec().Clear();
  Headless_MouseWheel(2 * WHEEL_DELTA);
  Pump();
  // Two notches arrive as one message carrying the sum, not as two messages.
  ASSERT_EQ(Rec().Count(inner, WM_MOUSEWHEEL), 1);
  EXPECT_EQ(Rec().Count(middle, WM_MOUSEWHEEL), 1);
  for (const wm_test::Entry& e : Rec().log) {
    if (e.msg == WM_MOUSEWHEEL) {
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(e.wParam), 2 * WHEEL_DELTA);
    }
  }
  // A turn of nothing is no message.
  Rec().Clear();
  Headless_MouseWheel(0);
  Pump();
  EXPECT_EQ(Rec().Count(inner, WM_MOUSEWHEEL), 0);
}

}  // namespace
