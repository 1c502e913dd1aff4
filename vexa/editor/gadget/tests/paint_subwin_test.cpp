// paint_subwin_test.cpp — the painted sub-window: a scrollable sub-window of the toolkit, its
// tick timer, shown state, placement and scrolling, flushing, background colour and the
// program's cursor.
#include <gtest/gtest.h>

#include "ogs/element.h"
#include "ogs/shapes.h"
#include "platform/module.h"
#include "support/gadget_test_support.h"
#include "support/ogs_test_support.h"

namespace {

using gadget_test::GadgetTest;
using gadget_test::PaintWindow;
using gadget_test::Probe;

class PaintSubWinTest : public GadgetTest {};

TEST_F(PaintSubWinTest, PaintSubWinIsAScrollableSubWindow) {
  IDC_PaintSubWin paint;
  IDC_Win32SubWinGuiInterface* base = &paint;
  // Scrolling erases what it uncovers, and the sizes come from the hints.
  EXPECT_EQ(base->flags & (IDC_SUBWIN_ERASE | IDC_SUBWIN_SCROLLED), IDC_SUBWIN_ERASE | IDC_SUBWIN_SCROLLED);
  base->clientContentSize = IDC_Size{40, 30};
  EXPECT_EQ(base->GetContentSize(), (IDC_Size{40, 30}));
  EXPECT_EQ(base->origin, (IDC_Point{0, 0}));
  // The record is the canvas's host, and starts at the origin with nothing visible.
  IDC_PaintRecord& r = paint.record();
  EXPECT_EQ(r.owner, &paint);
  EXPECT_EQ(paint.GetCanvas()->host(), &r);
  EXPECT_EQ(r.GetOrigin()->GetX(), 0);
  EXPECT_EQ(r.GetVisibleRect()->GetRight(), 0);
  EXPECT_EQ(r.GetVisibleRect()->GetBottom(), 0);
  EXPECT_EQ(r.cursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(r.shown);
  // Without a window: no window, no context, and Flush does nothing.
  EXPECT_EQ(r.GetWindow(), nullptr);
  EXPECT_EQ(r.GetDC(), nullptr);
  paint.Flush();
  paint.SyncCanvas(true);
}

TEST_F(PaintSubWinTest, TickIntervalStartsAndReleasesTheTimer) {
  PaintWindow w;
  IDC_PaintRecord& r = w.view.record();
  IDC_TimerQueue* ticks = w.window.GetTimerList()->Queue(1);
  w.view.SetTickInterval(0.001);
  EXPECT_EQ(r.tickTimer.get(), nullptr);
  w.view.SetTickInterval(0.002);
  ASSERT_NE(r.tickTimer.get(), nullptr);
  ASSERT_EQ(ticks->entries.Count(), 1);
  EXPECT_EQ(ticks->entries.Value(ticks->entries.Begin()).interval, 2);
  // A second start keeps the first interval.
  IDC_TimerItem* item = r.tickTimer.get();
  w.view.SetTickInterval(0.5);
  EXPECT_EQ(r.tickTimer.get(), item);
  EXPECT_EQ(ticks->entries.Value(ticks->entries.Begin()).interval, 2);
  EXPECT_DOUBLE_EQ(r.tickInterval, 0.5);
  w.view.SetTickInterval(0.0);
  EXPECT_EQ(r.tickTimer.get(), nullptr);
  EXPECT_EQ(ticks->entries.Count(), 0);
}

TEST_F(PaintSubWinTest, WhileTheTickTimerRunsTheTickFlushes) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  probe.hoverTarget = true;
  PaintWindow w(120, 80);
  ogs_ns::Win32Canvas* canvas = w.view.GetCanvas();
  w.view.SetTickInterval(0.1);
  // A box that comes while the mouse moves is drawn at the next tick, not by the mouse message.
  ogs_ns::EntryHolder box;
  probe.onHover = [&] {
    box = ogs_test::Show(*canvas, ogs_test::MakeColouredBox(canvas, 10, 10, 29, 29, ogs_test::kRedRGBA));
  };
  ogs_ns::RegistrationHolder r = gadget_test::RegisterMouse(canvas, probe);
  w.MoveTo(50, 50);
  EXPECT_NE(Headless_GetPixel(w.hwnd(), 15, 15), ogs_test::kRed);
  Headless_AdvanceClock(100);
  w.Pump();
  EXPECT_EQ(Headless_GetPixel(w.hwnd(), 15, 15), ogs_test::kRed);
  // Without the tick timer the mouse message flushes itself.
  w.view.SetTickInterval(0.0);
  probe.onHover = [&] { canvas->InvalidateBackground(canvas->GetVisibleRect(), canvas->GetOrigin()); };
  w.view.SetBackgroundColour(ogs_ns::MakeColour(ogs_test::kBlueRGBA));
  w.MoveTo(51, 50);
  EXPECT_EQ(Headless_GetPixel(w.hwnd(), 5, 5), ogs_test::kBlue);
}

TEST_F(PaintSubWinTest, ShownStateGoesToTheCanvasOnlyWhenItChanges) {
  PaintWindow w;
  ogs_ns::Win32Canvas* canvas = w.view.GetCanvas();
  w.view.SetVisible(false);
  EXPECT_FALSE(canvas->updatesEnabled());
  EXPECT_FALSE(w.view.record().shown);
  canvas->SetUpdatesEnabled(true);
  w.view.SetVisible(false);  // the same value: the canvas is not told
  EXPECT_TRUE(canvas->updatesEnabled());
  w.view.SetVisible(true);
  EXPECT_TRUE(canvas->updatesEnabled());
  EXPECT_TRUE(w.view.record().shown);
}

TEST_F(PaintSubWinTest, PlacementAndScrollingMoveTheVisibleRectangle) {
  std::vector<std::string> journal;
  Probe probe(&journal);
  PaintWindow w(200, 150);
  ogs_ns::RegistrationHolder reg = gadget_test::RegisterFocus(w.view.GetCanvas(), probe);
  IDC_PaintRecord& r = w.view.record();
  w.view.flags |= IDC_SUBWIN_VSCROLL | IDC_SUBWIN_HSCROLL;
  r.SetContentSize(*ogs_ns::MakePoint(1000, 1000));
  w.view.ScrollTo(IDC_Point{30, 40});
  EXPECT_EQ(r.GetOrigin()->GetX(), -30);
  EXPECT_EQ(r.GetOrigin()->GetY(), -40);
  EXPECT_EQ(r.GetVisibleRect()->GetLeft(), 30);
  EXPECT_EQ(r.GetVisibleRect()->GetTop(), 40);
  // The size stays the view size less the bars.
  EXPECT_EQ(r.GetVisibleRect()->GetWidth(), w.view.GetViewSize().width);
  EXPECT_EQ(r.GetVisibleRect()->GetHeight(), w.view.GetViewSize().height);
  // While the content size is being set, a placement sends no view event.
  journal.clear();
  r.inResize = true;
  w.view.SetRect(IDC_Rect{0, 0, 149, 99});
  EXPECT_TRUE(journal.empty());
  r.inResize = false;
  w.view.SetRect(IDC_Rect{0, 0, 159, 99});
  EXPECT_EQ(journal, (std::vector<std::string>{"FocusChanged 71000"}));
  // Asked to show a rectangle: the least scroll that does.
  w.view.GetCanvas()->MakeVisible(*ogs_ns::MakeRect(5, 300, 10, 310));
  EXPECT_EQ(w.view.origin.x, 5);
  EXPECT_EQ(r.GetVisibleRect()->GetTop() <= 300 && r.GetVisibleRect()->GetBottom() >= 310, true);
  const IDC_Point before = w.view.origin;
  w.view.GetCanvas()->MakeVisible(*ogs_ns::MakeRect(6, 301, 8, 305));
  EXPECT_EQ(w.view.origin, before);
}

TEST_F(PaintSubWinTest, BackgroundColourOrTheCanvasBackgroundOnErase) {
  PaintWindow w(80, 60);
  ogs_ns::Win32Canvas* canvas = w.view.GetCanvas();
  ogs_ns::EntryHolder band =
      ogs_test::Show(*canvas, ogs_test::MakeColouredBox(canvas, 0, 0, 79, 59, ogs_test::kGreenRGBA), true);
  w.view.SyncCanvas(true);
  w.view.Flush();
  EXPECT_EQ(Headless_GetPixel(w.hwnd(), 40, 30), ogs_test::kGreen);
  w.view.SetBackgroundColour(ogs_ns::MakeColour(ogs_test::kRedRGBA));
  w.view.SyncCanvas(true);
  w.view.Flush();
  EXPECT_EQ(Headless_GetPixel(w.hwnd(), 40, 30), ogs_test::kRed);
}

TEST_F(PaintSubWinTest, TheProgramsHandCursor) {
  PaintWindow w;
  Owned<ogs_ns::Cursor> hand = w.view.MakeCursor(1);
  ASSERT_TRUE(hand);
  HCURSOR handle = static_cast<ogs_ns::Win32Cursor*>(hand.get())->handle();
  EXPECT_EQ(handle, LoadCursorA(InstanceFromModule(Plat_ProgramModule()), MAKEINTRESOURCEA(1)));
  EXPECT_NE(handle, LoadCursorA(nullptr, IDC_ARROW));
  // Shown through the canvas, it becomes the window's cursor.
  hand->Apply();
  EXPECT_EQ(w.view.record().cursor, handle);
  EXPECT_EQ(GetCursor(), handle);
  EXPECT_FALSE(w.view.MakeCursor(999));
  // A null cursor stands for the arrow.
  w.view.record().SetWindowCursor(nullptr);
  EXPECT_EQ(w.view.record().cursor, LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace
