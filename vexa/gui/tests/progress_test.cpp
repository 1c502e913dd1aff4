// progress_test.cpp — the progress display: the fraction and its clamping, the caption with the
// percentage, the split between done and left, repaints skipped or paced, and the sizes.
//
// Displays live in real layout windows on the headless display, in the fixed-width metrics mode;
// a recording painter notes the caption each paint draws. The paced repaint runs on the window's
// own timer scheduler, driven by the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/layout.h"
#include "gui/progress.h"
#include "gui/timer.h"
#include "support/gui_test_support.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;
using gui_testing::RecordingPainter;

// Whether the display's window has anything left to paint.
bool NeedsPaint(IDC_Win32GuiInterface& gadget) { return GetUpdateRect(gadget.GetHwnd(), nullptr, FALSE) != 0; }

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }
};

}  // namespace

TEST_F(ProgressTest, ReadyMadeDisplayStartsEmptyWithItsFrameAndHints) {
  IDC_Progress progress;
  EXPECT_EQ(progress.frameKind, IDC_PROGRESS_FRAME_EDGE);
  EXPECT_EQ(progress.hints().minWidthChars, 4);
  EXPECT_EQ(progress.hints().minHeightLines, 1);
  EXPECT_EQ(progress.holder.painter, &IDC_DefaultPainter);
  EXPECT_EQ(progress.fraction(), 0.0);
  EXPECT_EQ(progress.flags, 0u);
  EXPECT_EQ(progress.holder.Text(), nullptr);
  EXPECT_DOUBLE_EQ(progress.pacer()->interval, 0.0625);
}

TEST_F(ProgressTest, FractionIsClampedToZeroToOne) {
  struct Row {
    double given;
    double stored;
  };
  const Row rows[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.3, 0.3}, {1.0, 1.0}, {0.0, 0.0},
                      {std::numeric_limits<double>::quiet_NaN(), 0.0}};
  for (const Row& row : rows) {
    IDC_Progress progress;
    progress.SetFraction(0.5, false);
    progress.SetFraction(row.given, true);
    EXPECT_EQ(progress.fraction(), row.stored) << row.given;
  }
  IDC_Progress progress;
  EXPECT_TRUE(progress.SetValue(2.0f));
  EXPECT_EQ(progress.fraction(), 1.0);
}

TEST_F(ProgressTest, CaptionShowsThePercentageAsTheFlagsSay) {
  struct Row {
    uint32_t flags;
    const char* text;
    const char* drawn;
  };
  const Row rows[] = {
      {IDC_PROGRESS_PERCENT, "Lade", "Lade 46 %"},
      {IDC_PROGRESS_PERCENT, nullptr, "46 %"},
      {IDC_PROGRESS_FORMAT, "Fertig: %d%%", "Fertig: 46%"},
      {IDC_PROGRESS_FORMAT, "%03d", "046"},
      {IDC_PROGRESS_FORMAT | IDC_PROGRESS_PERCENT, "Lade", "Lade 46 %"},
      {0, "Nur Text", "Nur Text"},
      {0, nullptr, "(null)"},
      {IDC_PROGRESS_FORMAT, nullptr, "(null)"},
      // A text that is no format for one number is shown as it is.
      {IDC_PROGRESS_FORMAT, "%s und %d", "%s und %d"},
      {IDC_PROGRESS_FORMAT, "%d von %d", "%d von %d"},
      {IDC_PROGRESS_FORMAT, "%*d", "%*d"},
  };
  for (const Row& row : rows) {
    RecordingPainter painter;
    IDC_LayoutWindow window;
    IDC_Progress progress(&window, row.text);
    progress.holder.painter = &painter;
    progress.flags = row.flags;
    progress.SetValue(0.4567f);
    ASSERT_TRUE(window.Open());
    UpdateWindow(window.GetHwnd());
    ASSERT_FALSE(painter.drawn.empty()) << row.drawn;
    EXPECT_EQ(painter.drawn.back(), row.drawn) << row.flags;
    // The caption covers the whole client area, centred over the bar.
    RECT client{};
    GetClientRect(progress.GetHwnd(), &client);
    EXPECT_EQ(painter.rects.back(), (IDC_Rect{0, 0, client.right - 1, client.bottom - 1}));
    window.Close();
  }
}

TEST_F(ProgressTest, NothingIsDrawnWithoutAPainter) {
  IDC_LayoutWindow window;
  IDC_Progress progress(&window, "Lade");
  progress.holder.painter = nullptr;
  progress.frameKind = IDC_PROGRESS_FRAME_NONE;
  progress.SetValue(0.5f);
  ASSERT_TRUE(window.Open());
  UpdateWindow(window.GetHwnd());
  // Not even the bar: the half that is done would be in the highlight-text colour.
  RECT client{};
  GetClientRect(progress.GetHwnd(), &client);
  ASSERT_GT(client.right, 4);
  for (int x = 0; x < client.right; ++x) {
    EXPECT_NE(Headless_GetPixel(progress.GetHwnd(), x, client.bottom / 2), GetSysColor(COLOR_HIGHLIGHTTEXT)) << x;
  }
  window.Close();
}

TEST_F(ProgressTest, BarSplitsTheAreaAtTheFraction) {
  struct Row {
    uint32_t flags;
    double fraction;
    // Probes as fractions of the client width and height, and the colour expected there.
    double fx;
    double fy;
    int color;
  };
  const Row rows[] = {
      {0, 0.25, 0.05, 0.5, COLOR_HIGHLIGHTTEXT},
      {0, 0.25, 0.30, 0.5, COLOR_BTNFACE},
      {0, 0.25, 0.95, 0.5, COLOR_BTNFACE},
      {IDC_PROGRESS_REVERSED, 0.25, 0.05, 0.5, COLOR_BTNFACE},
      {IDC_PROGRESS_REVERSED, 0.25, 0.70, 0.5, COLOR_BTNFACE},
      {IDC_PROGRESS_REVERSED, 0.25, 0.80, 0.5, COLOR_HIGHLIGHTTEXT},
      {IDC_PROGRESS_REVERSED, 0.25, 0.99, 0.5, COLOR_HIGHLIGHTTEXT},
      {IDC_PROGRESS_VERTICAL, 0.5, 0.5, 0.1, COLOR_HIGHLIGHTTEXT},
      {IDC_PROGRESS_VERTICAL, 0.5, 0.5, 0.9, COLOR_BTNFACE},
      {0, 1.0, 0.99, 0.5, COLOR_HIGHLIGHTTEXT},
      {0, 0.0, 0.01, 0.5, COLOR_BTNFACE},
  };
  ASSERT_NE(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_BTNFACE));
  for (const Row& row : rows) {
    IDC_LayoutWindow window;
    IDC_Progress progress(&window);  // no caption: nothing is written over the bar
    progress.frameKind = IDC_PROGRESS_FRAME_NONE;
    progress.flags = row.flags;
    progress.SetFraction(row.fraction, false);
    ASSERT_TRUE(window.Open());
    window.SetSize(IDC_Size{240, 160});
    Pump();
    UpdateWindow(window.GetHwnd());
    RECT client{};
    GetClientRect(progress.GetHwnd(), &client);
    ASSERT_GT(client.right, 20);
    const int x = static_cast<int>(client.right * row.fx);
    const int y = static_cast<int>(client.bottom * row.fy);
    EXPECT_EQ(Headless_GetPixel(progress.GetHwnd(), x, y), GetSysColor(row.color))
        << "flags " << row.flags << " fraction " << row.fraction << " at " << x << "," << y;
    window.Close();
  }
}

TEST_F(ProgressTest, ChangeThatKeepsThePercentageDoesNotRepaint) {
  struct Row {
    uint32_t flags;
    bool repaints;
  };
  const Row rows[] = {{IDC_PROGRESS_PERCENT, false}, {IDC_PROGRESS_FORMAT, false}, {0, true}};
  for (const Row& row : rows) {
    IDC_LayoutWindow window;
    IDC_Progress progress(&window, "Lade");
    progress.flags = row.flags;
    ASSERT_TRUE(window.Open());
    progress.SetValue(0.4561f);
    UpdateWindow(window.GetHwnd());
    ASSERT_FALSE(NeedsPaint(progress));
    progress.SetValue(0.4564f);
    EXPECT_NEAR(progress.fraction(), 0.4564, 1e-6) << row.flags;
    EXPECT_EQ(NeedsPaint(progress), row.repaints) << row.flags;
    // A change the percentage shows repaints in every case.
    UpdateWindow(window.GetHwnd());
    progress.SetValue(0.47f);
    EXPECT_TRUE(NeedsPaint(progress)) << row.flags;
    // And setting the same value again does nothing.
    UpdateWindow(window.GetHwnd());
    progress.SetValue(0.47f);
    EXPECT_FALSE(NeedsPaint(progress)) << row.flags;
    window.Close();
  }
}

TEST_F(ProgressTest, PacedRepaintWaitsForThePacersTick) {
  Headless_SetClock(1000);
  IDC_LayoutWindow window(10000);  // a window timer every 10 ms
  IDC_Progress progress(&window, "Lade");
  progress.flags = IDC_PROGRESS_PACED | IDC_PROGRESS_PERCENT;
  ASSERT_TRUE(window.Open());
  IDC_LoopControl control;
  control.wait = false;
  window.RunLoop(control);
  UpdateWindow(window.GetHwnd());

  // Before the window exists nothing is scheduled; now the first change schedules the pacer.
  progress.SetValue(0.25f);
  EXPECT_FALSE(NeedsPaint(progress));
  EXPECT_TRUE(progress.pacer()->pending);
  IDC_TimerItem* item = progress.pacer()->item.get();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->queue, window.GetTimerList()->Queue(2));
  // More changes before the tick share the one item.
  progress.SetValue(0.5f);
  EXPECT_EQ(progress.pacer()->item.get(), item);

  // The tick invalidates once and clears the flag; the item keeps ticking.
  Headless_AdvanceClock(70);
  window.RunLoop(control);
  EXPECT_FALSE(progress.pacer()->pending);
  EXPECT_TRUE(item->IsScheduled());
  UpdateWindow(window.GetHwnd());
  EXPECT_FALSE(NeedsPaint(progress));
  // Nothing pending: the next ticks leave the window alone.
  Headless_AdvanceClock(70);
  window.RunLoop(control);
  EXPECT_FALSE(NeedsPaint(progress));
  window.Close();
}

TEST_F(ProgressTest, DestroyedDisplayTakesItsPacerOutOfTheQueue) {
  IDC_LayoutWindow window(10000);
  auto* progress = new IDC_Progress(&window, "Lade");
  progress->flags = IDC_PROGRESS_PACED;
  ASSERT_TRUE(window.Open());
  progress->SetValue(0.3f);
  IDC_TimerQueue* queue = window.GetTimerList()->Queue(2);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->entries.Count(), 1u);
  delete progress;
  EXPECT_EQ(queue->entries.Count(), 0u);
  window.Close();
}

TEST_F(ProgressTest, PacedChangeWithoutWindowOnlyStoresTheFraction) {
  IDC_Progress progress;
  progress.flags = IDC_PROGRESS_PACED;
  progress.SetValue(0.6f);
  EXPECT_NEAR(progress.fraction(), 0.6, 1e-6);
  EXPECT_FALSE(progress.pacer()->pending);
  EXPECT_EQ(progress.pacer()->item.get(), nullptr);
}

TEST_F(ProgressTest, SizesAddPaddingAndFrameToTheCaption) {
  struct Row {
    int32_t frame;
    const char* text;
    int32_t padWidth;
    IDC_Size expectedMin;
    IDC_Size expectedPreferred;
  };
  // The minimum is the hints' (4 characters by a line); the preferred size is the caption's,
  // at least that.
  const Row rows[] = {
      {IDC_PROGRESS_FRAME_EDGE, nullptr, 0, {4 * 7 + 4, 13 + 4}, {4 * 7 + 4, 13 + 4}},
      {IDC_PROGRESS_FRAME_DIALOG, nullptr, 0, {4 * 7 + 4, 13 + 4}, {4 * 7 + 4, 13 + 4}},
      {IDC_PROGRESS_FRAME_NONE, nullptr, 6, {4 * 7 + 6, 13}, {4 * 7 + 6, 13}},
      {IDC_PROGRESS_FRAME_EDGE, "Zehn Zeich", 0, {4 * 7 + 4, 13 + 4}, {10 * 7 + 4, 13 + 4}},
      {IDC_PROGRESS_FRAME_NONE, "Zwei", 0, {4 * 7, 13}, {4 * 7, 13}},
  };
  for (const Row& row : rows) {
    IDC_LayoutWindow window;
    IDC_Progress progress(&window, row.text);
    progress.frameKind = row.frame;
    progress.extraWidth = row.padWidth;
    ASSERT_TRUE(window.Open());
    IDC_Size size;
    ASSERT_TRUE(progress.GetMinSize(size));
    EXPECT_EQ(size, row.expectedMin) << row.frame << " " << (row.text != nullptr ? row.text : "");
    ASSERT_TRUE(progress.GetPreferredSize(size));
    EXPECT_EQ(size, row.expectedPreferred) << row.frame << " " << (row.text != nullptr ? row.text : "");
    DWORD ex = DWORD(GetWindowLongA(progress.GetHwnd(), GWL_EXSTYLE));
    EXPECT_EQ((ex & WS_EX_CLIENTEDGE) != 0, row.frame == IDC_PROGRESS_FRAME_EDGE);
    EXPECT_EQ((ex & WS_EX_DLGMODALFRAME) != 0, row.frame == IDC_PROGRESS_FRAME_DIALOG);
    EXPECT_EQ(GetDlgCtrlID(progress.GetHwnd()), 999);
    window.Close();
  }
}
