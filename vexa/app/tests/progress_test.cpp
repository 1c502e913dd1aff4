// progress_test.cpp — the progress panel and the progress object on the test clock.
#include "app/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "app/busy_window.h"
#include "app/progress_panel.h"
#include "support/app_fixture.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

class ProgressTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
    Headless_SetClock(50000);
  }
  void TearDown() override {
    Headless_SetIdleHook(nullptr, nullptr);
    app_.Reset();
    AppTest::TearDown();
  }
  static std::string Text(const IDC_Label& label) {
    return label.holder.Text() != nullptr ? label.holder.Text() : "";
  }
  static T_BusyWindow* Busy(const T_Progress& progress) { return static_cast<T_BusyWindow*>(progress.window()); }
  static T_ProgressPanel* Panel(const T_Progress& progress) {
    return static_cast<T_ProgressPanel*>(progress.window()->GetView());
  }

  Owned<T_Application> app_;
};

TEST_F(ProgressTest, PanelShowsTheLastTextOfAPeriodAndTextsAtOnceWhileHidden) {
  T_Progress progress(app_.get(), nullptr, "Arbeit", false);
  T_ProgressPanel* panel = Panel(progress);
  ASSERT_NE(panel, nullptr);
  // Hidden: at once, no timer.
  progress.SetText("eins %d", 1);
  EXPECT_EQ(Text(panel->label()), "eins 1");
  EXPECT_FALSE(panel->timerRunning());
  progress.Refresh();
  EXPECT_TRUE(panel->timerRunning());
  // Shown: only the last of several texts, at the next tick.
  progress.SetText("zwei");
  progress.SetText("drei");
  progress.SetText("vier");
  EXPECT_EQ(Text(panel->label()), "eins 1");
  EXPECT_TRUE(panel->textPending());
  Headless_AdvanceClock(100);
  progress.window()->Wait();
  EXPECT_EQ(Text(panel->label()), "vier");
  EXPECT_FALSE(panel->textPending());
  // Hidden again, the timer stops.
  progress.window()->Close();
  EXPECT_FALSE(panel->timerRunning());
  panel->SetText("fuenf", 0);
  EXPECT_EQ(Text(panel->label()), "fuenf");
  panel->SetText("ignored", 1);
  EXPECT_EQ(Text(panel->label()), "fuenf");
}

TEST_F(ProgressTest, BarThreshold) {
  Owned<T_View> view = app_->CreateProgressPanel();
  auto* panel = static_cast<T_ProgressPanel*>(view.get());
  EXPECT_FALSE(panel->barShown());
  struct Row {
    double fraction;
    bool shown;
  };
  const Row rows[] = {{-0.02, false}, {-0.01, true}, {-0.02, false}, {0.5, true}, {1.5, true}, {-1.0, false}};
  for (const Row& r : rows) {
    view->SetProgress(r.fraction);
    EXPECT_EQ(panel->barShown(), r.shown) << r.fraction;
  }
  view->SetProgress(0.25);
  EXPECT_FLOAT_EQ(float(panel->bar().fraction()), 0.25f);
}

TEST_F(ProgressTest, TimeLineTexts) {
  struct Row {
    double remaining;
    double total;
    const char* want;
  };
  const Row rows[] = {
      {4.9, 30, ""},
      {5.0, 30, "noch 5 Sekunden"},
      {59.4, 59.9, "noch 59 Sekunden"},
      {60.0, 60.0, "noch 1.0 Minuten"},
      {90.0, 120.0, "noch 1.5 Minuten   (Gesamt 2.0 Minuten)"},
      {3.0, 61.0, "   (Gesamt 1.0 Minuten)"},
  };
  for (const Row& r : rows) EXPECT_STREQ(Progress_TimeLine(r.remaining, r.total).text(), r.want) << r.remaining;
}

TEST_F(ProgressTest, EstimateWaitsForFifteenSecondsAndMovesEveryFourAtMost) {
  for (DWORD start : {DWORD(50000), DWORD(0)}) {  // also from clock 0
    Headless_SetClock(start);
    T_Progress progress(app_.get(), nullptr, nullptr, false);
    T_BusyWindow* busy = Busy(progress);
    auto line = [&] { return Text(busy->statusLabel()); };
    progress.UpdateCount(0, 0);  // nothing, not even the bar
    EXPECT_FALSE(progress.estimateRunning());
    EXPECT_FALSE(Panel(progress)->barShown());
    progress.Update(0.0);
    EXPECT_TRUE(progress.estimateRunning());
    Headless_AdvanceClock(10000);
    progress.Update(0.005);  // below 0.01: no estimate
    EXPECT_EQ(line(), "");
    progress.Update(0.2);  // 10 s since the start: an estimate, but no line before 15 s
    EXPECT_EQ(line(), "");
    Headless_AdvanceClock(3000);
    progress.Update(0.3);  // 3 s after the last estimate: only the bar
    EXPECT_EQ(line(), "");
    Headless_AdvanceClock(2000);
    progress.Update(0.2);  // 5 s, but no move since the last estimate
    EXPECT_EQ(line(), "");
    progress.Update(0.2 + 0.00005);  // not more than 0.0001
    EXPECT_EQ(line(), "");
    progress.Update(0.4);  // 15 s since the start: the first line
    const std::string first = line();
    EXPECT_EQ(first.rfind("noch ", 0), 0u) << first;
    // Restarted by a fraction below -0.1: the line goes.
    progress.Update(-0.5);
    EXPECT_EQ(line(), "");
    EXPECT_FALSE(progress.estimateRunning());
    EXPECT_FALSE(Panel(progress)->barShown());
  }
}

TEST_F(ProgressTest, EstimateOfASteadyJob) {
  // 1 % every second: 100 seconds in all.
  T_Progress progress(app_.get(), nullptr, nullptr, false);
  T_BusyWindow* busy = Busy(progress);
  progress.Update(0.0);
  for (int second = 1; second <= 20; ++second) {
    Headless_AdvanceClock(1000);
    progress.UpdateCount(second, 100);
  }
  // After 20 s: total 100 s, remaining 80 s.
  EXPECT_EQ(Text(busy->statusLabel()), "noch 1.3 Minuten   (Gesamt 1.7 Minuten)");
  for (int second = 21; second <= 97; ++second) {
    Headless_AdvanceClock(1000);
    progress.UpdateCount(second, 100);
  }
  // The last seconds say nothing but the total.
  EXPECT_EQ(Text(busy->statusLabel()), "   (Gesamt 1.7 Minuten)");
}

TEST_F(ProgressTest, PauseKeepsTheWindowForItsSeconds) {
  T_Progress progress(app_.get(), nullptr, "Ersetzen", false);
  const DWORD before = GetTickCount();
  progress.Pause(2.0);
  const DWORD waited = GetTickCount() - before;
  EXPECT_GT(waited, 2000u);
  EXPECT_LT(waited, 2200u);
  EXPECT_TRUE(Busy(progress)->shown());
  // Escape ends a pause early.
  struct Escape {
    static void Press(void*) {
      Headless_Key(VK_ESCAPE, TRUE);
      Headless_Key(VK_ESCAPE, FALSE);
      Headless_SetIdleHook(nullptr, nullptr);
    }
  };
  Headless_SetIdleHook(&Escape::Press, nullptr);
  const DWORD again = GetTickCount();
  progress.Pause(2.0);
  EXPECT_LT(GetTickCount() - again, 2000u);
  EXPECT_TRUE(progress.window()->Wait());
}

// A total that shows "OK" is over when the user answers it: Return ends the pause at once, and
// the answer is no cancel.
TEST_F(ProgressTest, ReturnOnTheOkButtonEndsAPause) {
  T_Progress progress(app_.get(), nullptr, "Ersetzen", false);
  progress.SetButtonText("OK");
  struct Enter {
    static void Press(void*) {
      Headless_Key(VK_RETURN, TRUE);
      Headless_Key(VK_RETURN, FALSE);
      Headless_SetIdleHook(nullptr, nullptr);
    }
  };
  Headless_SetIdleHook(&Enter::Press, nullptr);
  const DWORD before = GetTickCount();
  progress.Pause(2.0);
  EXPECT_LT(GetTickCount() - before, 2000u);
  EXPECT_FALSE(progress.window()->Wait());
  EXPECT_TRUE(progress.window()->WaitOk());
}

TEST_F(ProgressTest, ButtonTextAndTitle) {
  T_Progress progress(app_.get(), nullptr, "Kopieren", true);
  T_BusyWindow* busy = Busy(progress);
  ASSERT_TRUE(busy->shown());
  char title[32] = {};
  GetWindowTextA(busy->GetHwnd(), title, int(sizeof title));
  EXPECT_STREQ(title, "Kopieren");
  EXPECT_NE(busy->cancelButton().GetHwnd(), nullptr);
  EXPECT_EQ(busy->okButton().GetHwnd(), nullptr);
  progress.SetButtonText("Alle");
  ASSERT_NE(busy->okButton().GetHwnd(), nullptr);
  char caption[16] = {};
  GetWindowTextA(busy->okButton().GetHwnd(), caption, int(sizeof caption));
  EXPECT_STREQ(caption, "Alle");
  progress.SetButtonText(nullptr);
  EXPECT_EQ(busy->okButton().GetHwnd(), nullptr);
}

}  // namespace
