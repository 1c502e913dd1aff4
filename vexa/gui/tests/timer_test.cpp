// timer_test.cpp — the timer scheduler on the headless tick clock and on a clock of the test's own,
// and the scheduler of a timer window driven by its message loop.
//
// Times are set on the clock, never read from the machine. Targets record when they were called
// (the clock at that moment) so that a test sees both how often and in which order they ran.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/layout.h"
#include "gui/timer.h"
#include "gui/window.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// A target that logs its calls as "name@ms".
class LogTarget : public IDC_TimerTarget {
 public:
  LogTarget(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
  bool OnTimer(IDC_TimerCall& call) override {
    EXPECT_EQ(call.target, this);
    log_->push_back(name_ + "@" + std::to_string(GetTickCount()));
    if (onTimer) onTimer();
    return true;
  }
  std::function<void()> onTimer;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

int64_t FrontDue(IDC_TimerScheduler& t, int32_t q) {
  auto& list = t.Queue(q)->entries;
  return list.IsEmpty() ? -1 : list.Value(list.Begin()).due;
}

std::vector<int64_t> Dues(IDC_TimerScheduler& t, int32_t q) {
  std::vector<int64_t> out;
  auto& list = t.Queue(q)->entries;
  for (ListNode* p = list.Begin(); !list.IsEnd(p); p = p->succ) out.push_back(list.Value(p).due);
  return out;
}

class TimerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_SetClock(0);
  }
  std::vector<std::string> log_;
};

struct GridRow {
  int32_t queue;
  DWORD runAt;        // ms; the entry is due at 10000 with an interval of 100 ms
  int64_t nextDue;    // -1: not run
  size_t calls;
};

TEST_F(TimerTest, RepeatingEntriesAreRetimedOnTheirGrid) {
  const GridRow rows[] = {
      {1, 10350, 10400, 1},  // missed ticks are skipped, not fired
      {1, 10100, 10200, 1},  // exactly on the grid: one interval later
      {1, 10000, 10100, 1},
      {1, 10199, 10200, 1},
      {1, 9999, 10000, 0},   // not yet due
      {2, 10350, 10400, 1},
      {0, 10350, 10450, 1},  // the idle queue counts from now
      {0, 10100, 10200, 1},
  };
  for (const GridRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "queue " << row.queue << " at " << row.runAt);
    log_.clear();
    IDC_Timer<> timer;
    LogTarget target(&log_, "t");
    Headless_SetClock(9900);
    IDC_TimerItemRef item = timer.Schedule({0.1, &target, row.queue, false});
    ASSERT_NE(item.get(), nullptr);
    EXPECT_EQ(FrontDue(timer, row.queue), 10000);
    Headless_SetClock(row.runAt);
    timer.RunQueue(row.queue);
    EXPECT_EQ(log_.size(), row.calls);
    EXPECT_EQ(FrontDue(timer, row.queue), row.nextDue);
    EXPECT_TRUE(item->IsScheduled());
  }
}

// A clock of the test's own, in seconds.
struct ManualClock {
  static double Now() { return now; }
  static inline double now = 0.0;
};

TEST_F(TimerTest, SchedulerRunsOnAnInjectedClock) {
  IDC_Timer<ManualClock> timer;
  int calls = 0;
  IDC_CallbackTimerTarget target({[](void* context, const IDC_Event*) {
                                    ++*static_cast<int*>(context);
                                    return true;
                                  },
                                  &calls});
  ManualClock::now = 9.9;
  IDC_TimerItemRef item = timer.Schedule({0.1, &target, 1, false});
  EXPECT_EQ(FrontDue(timer, 1), 10000);
  ManualClock::now = 10.35;
  EXPECT_DOUBLE_EQ(timer.GetTime(), 10.35);
  timer.RunQueue(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FrontDue(timer, 1), 10400);
  ManualClock::now = 10.4;
  timer.RunQueue(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(FrontDue(timer, 1), 10500);
}

TEST_F(TimerTest, WindowSchedulerReadsTheTickClockInSeconds) {
  IDC_Timer<> timer;
  Headless_SetClock(12345);
  EXPECT_DOUBLE_EQ(timer.GetTime(), 12.345);
}

TEST_F(TimerTest, OnceEntryRunsOnceAndIsRemoved) {
  IDC_Timer<> timer;
  LogTarget target(&log_, "once");
  Headless_SetClock(1000);
  IDC_TimerItemRef item = timer.Schedule({0.5, &target, 1, true});
  Headless_SetClock(1499);
  EXPECT_FALSE(timer.RunQueue(1));
  EXPECT_TRUE(log_.empty());
  Headless_SetClock(1500);
  timer.RunQueue(1);
  Headless_SetClock(5000);
  timer.RunQueue(1);
  EXPECT_EQ(log_, std::vector<std::string>{"once@1500"});
  EXPECT_FALSE(item->IsScheduled());
  EXPECT_TRUE(timer.Queue(1)->entries.IsEmpty());
}

TEST_F(TimerTest, EqualDueTimesRunInSchedulingOrder) {
  IDC_Timer<> timer;
  LogTarget a(&log_, "a"), b(&log_, "b"), c(&log_, "c");
  Headless_SetClock(100);
  IDC_TimerItemRef ia = timer.Schedule({0.05, &a, 1, false});
  IDC_TimerItemRef ib = timer.Schedule({0.05, &b, 1, false});
  Headless_SetClock(90);  // c is scheduled earlier on the clock but due later
  IDC_TimerItemRef ic = timer.Schedule({0.07, &c, 1, false});
  IDC_TimerItemRef id = timer.Schedule({0.06, &c, 1, false});
  EXPECT_EQ(Dues(timer, 1), (std::vector<int64_t>{150, 150, 150, 160}));
  Headless_SetClock(150);
  timer.RunQueue(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"a@150", "b@150", "c@150"}));
  // Re-timed to the same point, they keep their order behind each other.
  log_.clear();
  Headless_SetClock(220);
  timer.RunQueue(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"c@220", "a@220", "b@220", "c@220"}));
}

TEST_F(TimerTest, InactiveItemIsRetimedButNotCalled) {
  IDC_Timer<> timer;
  LogTarget target(&log_, "t");
  IDC_TimerItemRef item = timer.Schedule({0.1, &target, 1, false});
  EXPECT_TRUE(item->SetActive(false));
  EXPECT_FALSE(item->SetActive(false));
  Headless_SetClock(100);
  timer.RunQueue(1);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(FrontDue(timer, 1), 200);
  Headless_SetClock(250);
  timer.RunQueue(1);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(FrontDue(timer, 1), 300);
  EXPECT_FALSE(item->SetActive(true));
  Headless_SetClock(300);
  timer.RunQueue(1);
  EXPECT_EQ(log_, std::vector<std::string>{"t@300"});
}

TEST_F(TimerTest, SuspendedQueueDoesNotRunAndCatchesUpOnItsGrid) {
  IDC_Timer<> timer;
  LogTarget one(&log_, "q1"), two(&log_, "q2");
  IDC_TimerItemRef i1 = timer.Schedule({0.1, &one, 1, false});
  IDC_TimerItemRef i2 = timer.Schedule({0.1, &two, 2, false});
  EXPECT_TRUE(timer.Suspend({1, IDC_TIMER_SUSPEND}));
  EXPECT_EQ(timer.SuspendCount(1), 1);
  Headless_SetClock(350);
  EXPECT_FALSE(timer.RunQueue(1));
  timer.RunQueue(2);
  EXPECT_EQ(log_, std::vector<std::string>{"q2@350"});
  // Resuming queue 1 waits for the next run; that run skips the missed ticks.
  EXPECT_TRUE(timer.Suspend({1, IDC_TIMER_RESUME}));
  EXPECT_EQ(log_.size(), 1u);
  timer.RunQueue(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"q2@350", "q1@350"}));
  EXPECT_EQ(FrontDue(timer, 1), 400);
}

TEST_F(TimerTest, ResumingQueueTwoRunsItAtOnceWhenItsCountReachesZero) {
  IDC_Timer<> timer;
  LogTarget two(&log_, "q2");
  IDC_TimerItemRef item = timer.Schedule({0.1, &two, 2, false});
  timer.Suspend({2, IDC_TIMER_SUSPEND});
  timer.Suspend({2, IDC_TIMER_SUSPEND});
  Headless_SetClock(120);
  EXPECT_FALSE(timer.RunQueue(2));
  timer.Suspend({2, IDC_TIMER_RESUME});  // 2 -> 1: still suspended
  EXPECT_TRUE(log_.empty());
  timer.Suspend({2, IDC_TIMER_RESUME});  // 1 -> 0: runs now
  EXPECT_EQ(log_, std::vector<std::string>{"q2@120"});
  // A resume without a matching suspend, and unknown operations and queues, change nothing.
  EXPECT_TRUE(timer.Suspend({2, IDC_TIMER_RESUME}));
  EXPECT_EQ(timer.SuspendCount(2), 0);
  EXPECT_TRUE(timer.Suspend({1, 3}));
  EXPECT_TRUE(timer.Suspend({7, IDC_TIMER_SUSPEND}));
  EXPECT_EQ(timer.SuspendCount(1), 0);
}

TEST_F(TimerTest, IdleQueueRunsOneEntryPerCall) {
  IDC_Timer<> timer;
  LogTarget a(&log_, "a"), b(&log_, "b"), c(&log_, "c");
  IDC_TimerItemRef ia = timer.Schedule({0.1, &a, 0, false});
  IDC_TimerItemRef ib = timer.Schedule({0.1, &b, 0, false});
  IDC_TimerItemRef ic = timer.Schedule({0.3, &c, 0, false});
  Headless_SetClock(150);
  EXPECT_TRUE(timer.RunQueue(0));   // b is due as well
  EXPECT_FALSE(timer.RunQueue(0));  // c is not
  EXPECT_FALSE(timer.RunQueue(0));
  EXPECT_EQ(log_, (std::vector<std::string>{"a@150", "b@150"}));
}

TEST_F(TimerTest, IntervalOfZeroOrLessIsOneTick) {
  IDC_Timer<> timer;
  LogTarget target(&log_, "t");
  Headless_SetClock(1000);
  IDC_TimerItemRef zero = timer.Schedule({0.0, &target, 1, false});
  IDC_TimerItemRef negative = timer.Schedule({-2.0, &target, 1, false});
  EXPECT_EQ(Dues(timer, 1), (std::vector<int64_t>{1001, 1001}));
  Headless_SetClock(1001);
  timer.RunQueue(1);
  EXPECT_EQ(log_.size(), 2u);
  EXPECT_EQ(Dues(timer, 1), (std::vector<int64_t>{1002, 1002}));
}

TEST_F(TimerTest, BadScheduleArgumentsGiveNoItem) {
  IDC_Timer<> timer;
  LogTarget target(&log_, "t");
  EXPECT_EQ(timer.Schedule({0.1, nullptr, 1, false}).get(), nullptr);
  EXPECT_EQ(timer.Schedule({0.1, &target, 3, false}).get(), nullptr);
  EXPECT_EQ(timer.Schedule({0.1, &target, -1, false}).get(), nullptr);
  EXPECT_FALSE(timer.RunQueue(3));
}

TEST_F(TimerTest, ReleasingTheLastReferenceUnschedules) {
  IDC_Timer<> timer;
  LogTarget target(&log_, "t");
  IDC_TimerItemRef item = timer.Schedule({0.1, &target, 1, false});
  IDC_TimerItemRef second = item;
  EXPECT_EQ(item->refs, 2u);
  item.Reset();
  EXPECT_EQ(Dues(timer, 1).size(), 1u);  // still held
  second.Reset();
  EXPECT_TRUE(Dues(timer, 1).empty());
  Headless_SetClock(500);
  timer.RunQueue(1);
  EXPECT_TRUE(log_.empty());
}

TEST_F(TimerTest, TargetReleasingItsOwnItemWhileRunning) {
  IDC_Timer<> timer;
  LogTarget a(&log_, "a"), b(&log_, "b");
  IDC_TimerItemRef ia = timer.Schedule({0.1, &a, 1, false});
  IDC_TimerItemRef ib = timer.Schedule({0.1, &b, 1, false});
  a.onTimer = [&ia] { ia.Reset(); };
  Headless_SetClock(100);
  timer.RunQueue(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"a@100", "b@100"}));
  EXPECT_EQ(Dues(timer, 1), std::vector<int64_t>{200});
}

TEST_F(TimerTest, NestedRunOfTheSameQueueDoesNotRerunTheRunningEntry) {
  IDC_Timer<> timer;
  LogTarget a(&log_, "a"), b(&log_, "b");
  IDC_TimerItemRef ia = timer.Schedule({0.1, &a, 1, false});
  IDC_TimerItemRef ib = timer.Schedule({0.1, &b, 1, false});
  // a runs a nested loop, as a requester opened from a timer would.
  a.onTimer = [&timer] { timer.RunQueue(1); };
  Headless_SetClock(100);
  timer.RunQueue(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"a@100", "b@100"}));
  EXPECT_EQ(Dues(timer, 1), (std::vector<int64_t>{200, 200}));
}

TEST_F(TimerTest, ItemOutlivingItsSchedulerIsUnscheduled) {
  LogTarget target(&log_, "t");
  IDC_TimerItemRef item;
  {
    IDC_Timer<>* timer = IDC_CreateTimer();
    item = timer->Schedule({0.1, &target, 2, false});
    IDC_DestroyTimer(timer);
  }
  EXPECT_FALSE(item->IsScheduled());
  item.Reset();  // must not reach the queue that is gone
}

TEST_F(TimerTest, CallbackTargetRaisesItsCallback) {
  struct Seen {
    int calls = 0;
    IDC_Event event{};
  } seen;
  IDC_CallbackTimerTarget target({[](void* context, const IDC_Event* event) {
                                    auto* s = static_cast<Seen*>(context);
                                    ++s->calls;
                                    s->event = *event;
                                    return true;
                                  },
                                  &seen});
  IDC_TimerCall call{&target, false};
  EXPECT_TRUE(target.OnTimer(call));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.event.key, -1);
  EXPECT_EQ(static_cast<void*>(seen.event.source), static_cast<void*>(&target));
  EXPECT_EQ(seen.event.detail, 0);

  IDC_CallbackTimerTarget plain;
  EXPECT_FALSE(plain.OnTimer(call));
}

// A window with a timer: its loop runs queues 2 and 1 on every tick, and disabling the window
// suspends queue 1 (and the idle queue) but not queue 2.
TEST_F(TimerTest, TimerWindowSuspendsQueueOneWhileDisabled) {
  IDC_LayoutWindow win(50000u);  // 50 ms
  ASSERT_TRUE(win.Open());
  IDC_Timer<>* timer = win.GetTimerList();
  ASSERT_NE(timer, nullptr);
  LogTarget one(&log_, "q1"), two(&log_, "q2");
  IDC_TimerItemRef i1 = timer->Schedule({0.05, &one, 1, false});
  IDC_TimerItemRef i2 = timer->Schedule({0.05, &two, 2, false});
  IDC_LoopControl once{nullptr, false};

  Headless_AdvanceClock(50);
  win.RunLoop(once);
  EXPECT_EQ(log_, (std::vector<std::string>{"q2@50", "q1@50"}));

  log_.clear();
  EnableWindow(win.GetHwnd(), FALSE);
  EXPECT_EQ(timer->SuspendCount(1), 1);
  EXPECT_EQ(timer->SuspendCount(0), 1);
  Headless_AdvanceClock(50);
  win.RunLoop(once);
  EXPECT_EQ(log_, std::vector<std::string>{"q2@100"});

  log_.clear();
  EnableWindow(win.GetHwnd(), TRUE);
  EXPECT_EQ(timer->SuspendCount(1), 0);
  EXPECT_TRUE(log_.empty());  // queue 1 waits for the next tick
  Headless_AdvanceClock(50);
  win.RunLoop(once);
  EXPECT_EQ(log_, (std::vector<std::string>{"q2@150", "q1@150"}));
  i1.Reset();
  i2.Reset();
}

}  // namespace
