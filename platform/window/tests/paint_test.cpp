// paint_test.cpp — update regions, synchronous UpdateWindow, erase before paint, WM_SETREDRAW,
// class-brush erasing on pixels, and a window written as PNG.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "win32/gdi.h"
#include "wm_test_support.h"

using namespace wm_test;

namespace {

// Checks which messages a window gets when parts of it become invalid, in what order, and what
// ends up in its pixels. A test first pumps away the paints left from creating the window, then
// invalidates, then triggers painting with UpdateWindow or Pump and compares the outcome with an
// expected list. Painting installs handlers that append to a vector owned by the test, so the
// vector must outlive any message that reaches them. Tests that don't need the inner steps read
// the fixture's message record instead, and the last ones read pixels back from the headless
// surface.
class PaintTest : public WmTest {
 protected:
  // A window procedure that paints through BeginPaint/EndPaint and notes each step.
  void Painting(HWND w, std::vector<std::string>* trace, PAINTSTRUCT* last = nullptr) {
    On(w, WM_PAINT, [trace, last](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
      trace->push_back("paint");
      PAINTSTRUCT ps;
      // BeginPaint sends a pending WM_ERASEBKGND itself, so "erase" falls between "paint" and "dc"
      // in the trace.
      HDC dc = BeginPaint(h, &ps);
      trace->push_back(dc != nullptr ? "dc" : "no dc");
      // Copied after BeginPaint has filled the structure; before that call its fields are
      // indeterminate.
      if (last != nullptr) *last = ps;
      EndPaint(h, &ps);
      trace->push_back("end");
      return true;
    });
    // The default procedure's answer is passed on in *r because BeginPaint derives fErase from it:
    // nonzero means the background is done.
    On(w, WM_ERASEBKGND, [trace](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
      trace->push_back("erase");
      *r = DefWindowProcA(h, m, wp, lp);
      return true;
    });
  }
};

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndEraseComesFirst) {
  HWND w = Top(0, 0, 100, 100);
  // Drained before the handlers go in, so the trace starts out empty.
  Pump();
  std::vector<std::string> trace;
  PAINTSTRUCT ps{};
  Painting(w, &trace, &ps);
  InvalidateRect(w, nullptr, TRUE);
  EXPECT_TRUE(trace.empty());  // invalidation only collects
  UpdateWindow(w);
  EXPECT_EQ(trace, (std::vector<std::string>{"paint", "erase", "dc", "end"}));
  EXPECT_FALSE(ps.fErase);  // the class brush erased
  trace.clear();
  UpdateWindow(w);  // nothing pending: nothing sent
  EXPECT_TRUE(trace.empty());
  RECT r{10, 10, 20, 20};
  InvalidateRect(w, &r, FALSE);
  UpdateWindow(w);
  // This invalidation asked for no erase and the earlier request was used up, so "erase" is
  // absent.
  EXPECT_EQ(trace, (std::vector<std::string>{"paint", "dc", "end"}));
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.bottom, 20);
}

// The erase request belongs to the update region as a whole: the TRUE given with the first
// rectangle still holds after the second one is added with FALSE.
TEST_F(PaintTest, EraseFlagSurvivesALaterInvalidationWithoutErase) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  std::vector<std::string> trace;
  Painting(w, &trace);
  RECT a{0, 0, 10, 10};
  RECT b{50, 50, 60, 60};
  InvalidateRect(w, &a, TRUE);
  InvalidateRect(w, &b, FALSE);
  RECT box;
  // The answer is the bounding box of both rectangles: 0..10 and 50..60 give 0..60 on each axis.
  EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 60);
  EXPECT_EQ(box.bottom, 60);
  Pump();
  EXPECT_EQ(trace, (std::vector<std::string>{"paint", "erase", "dc", "end"}));
  EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
  // With nothing pending the rectangle is zeroed, so the old 60 must be gone.
  EXPECT_EQ(box.right, 0);
}

TEST_F(PaintTest, InvalidationIsClippedToTheClientAreaAndIgnoredWhenHidden) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_BORDER | WS_VISIBLE);
  Pump();
  RECT outside{200, 200, 300, 300};
  InvalidateRect(w, &outside, TRUE);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  RECT part{90, 90, 150, 150};
  InvalidateRect(w, &part, FALSE);
  RECT box;
  GetUpdateRect(w, &box, FALSE);
  // The one-pixel border on each side leaves a client area of 100 - 2 = 98, which cuts the
  // requested right edge of 150.
  EXPECT_EQ(box.right, 98);
  // Clears the pending part first; otherwise the last check could not tell whether the hidden
  // window ignored its invalidation.
  ValidateRect(w, nullptr);
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, FALSE);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(PaintTest, ChildrenShareTheParentsInvalidationUnlessClipped) {
  HWND top = Top(0, 0, 100, 100);
  HWND c = Child(top, 1, 10, 10, 20, 20);
  Pump();
  RECT r{0, 0, 15, 15};
  InvalidateRect(top, &r, FALSE);
  RECT box;
  ASSERT_TRUE(GetUpdateRect(c, &box, FALSE));
  // The child starts at 10 in its parent, so the parent's 0..15 covers the child's 0..5.
  EXPECT_EQ(box.right, 5);  // child coordinates
  Pump();
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | WS_CLIPCHILDREN);
  // Empties the update regions after the style change, so that the next check sees just the new
  // invalidation.
  Pump();
  InvalidateRect(top, &r, FALSE);
  EXPECT_FALSE(GetUpdateRect(c, nullptr, FALSE));
  // RDW_ALLCHILDREN reaches the child although WS_CLIPCHILDREN is set.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(c, nullptr, FALSE));
  Rec().Clear();
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The parent is painted before its child.
  EXPECT_EQ(Rec().Only({WM_PAINT}),
            (std::vector<std::pair<HWND, UINT>>{{top, WM_PAINT}, {c, WM_PAINT}}));
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE);
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

TEST_F(PaintTest, SetRedrawIsAFlagNotACount) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  SendMessageA(w, WM_SETREDRAW, FALSE, 0);
  SendMessageA(w, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(w, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));  // dropped while redraw is off
  EXPECT_TRUE(IsWindowVisible(w));                 // still visible: only painting is off
  SendMessageA(w, WM_SETREDRAW, TRUE, 0);          // one TRUE ends both FALSEs
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));  // nothing was kept meanwhile
  // Asks for no erase: a WM_ERASEBKGND in the record would show that the TRUE of the dropped
  // invalidation had been remembered.
  InvalidateRect(w, nullptr, FALSE);
  Rec().Clear();
  Pump();
  EXPECT_EQ(Rec().Only({WM_PAINT, WM_ERASEBKGND}),
            (std::vector<std::pair<HWND, UINT>>{{w, WM_PAINT}}));
}

TEST_F(PaintTest, ClassBrushErasesThePixels) {
  HWND top = Top(10, 10, 60, 40, WS_POPUP | WS_BORDER | WS_VISIBLE);
  HWND c = Child(top, 1, 5, 5, 20, 10);
  Pump();
  EXPECT_EQ(Headless_GetPixel(top, 0, 0), RGB(0, 0, 0));           // thin border
  EXPECT_EQ(Headless_GetPixel(top, 1, 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Headless_GetPixel(c, 0, 0), GetSysColor(COLOR_BTNFACE));
  // The window is 60 wide, so x = 60 is the first column outside it and reads as the no-pixel
  // value.
  EXPECT_EQ(Headless_GetPixel(top, 60, 0), 0xFFFFFFFFu);
  // A child painting red shows on its top-level window's pixels, clipped to the child.
  On(c, WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Far larger than the 20 x 10 child on each side, so that the clipping is what limits the red.
    RECT all{-50, -50, 500, 500};
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(h, &ps);
    return true;
  });
  InvalidateRect(c, nullptr, FALSE);
  UpdateWindow(c);
  EXPECT_EQ(Headless_GetPixel(c, 19, 9), RGB(255, 0, 0));
  // Pixels of the top-level window count from its outer corner: border 1, child offset 5 and child
  // width 20 give 26, the first column right of the child.
  EXPECT_EQ(Headless_GetPixel(top, 1 + 5 + 20, 1 + 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Headless_GetPixel(top, 1 + 5, 1 + 5), RGB(255, 0, 0));
  // GetDC works outside WM_PAINT too.
  HDC dc = GetDC(c);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ReleaseDC(c, dc), 1);
}

TEST_F(PaintTest, WindowIsWrittenAsPng) {
  HWND top = Top(0, 0, 80, 50, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Child(top, 1, 10, 10, 30, 20, WS_CHILD | WS_VISIBLE | WS_BORDER);
  Pump();
  std::string path = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/wm_window.png";
  ASSERT_TRUE(Headless_WritePng(top, path.c_str()));
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 0);
  // Right of the title "top" the band shows its plain colour.
  EXPECT_EQ(Headless_GetPixel(top, 60, 10), GetSysColor(COLOR_ACTIVECAPTION));
}

}  // namespace

// The caption band shows the title, and loses it with the title.
TEST_F(PaintTest, CaptionShowsTheTitle) {
  HWND w = Top(10, 10, 200, 80, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(w, nullptr);
  // An active caption is drawn in COLOR_ACTIVECAPTION, the colour the counting below compares
  // with.
  SetActiveWindow(w);
  // Counts the pixels in the left half of the caption that differ from the plain band. It updates
  // the window first so that a title change is already drawn, and stays one pixel inside the frame
  // and the band's edges.
  auto titlePixels = [&] {
    UpdateWindow(w);
    RECT r;
    GetWindowRect(w, &r);
    const int top = GetSystemMetrics(SM_CYSIZEFRAME);
    const COLORREF band = GetSysColor(COLOR_ACTIVECAPTION);
    int count = 0;
    for (int y = top + 1; y < top + GetSystemMetrics(SM_CYCAPTION) - 1; ++y) {
      for (int x = GetSystemMetrics(SM_CXSIZEFRAME) + 1; x < (r.right - r.left) / 2; ++x) {
        if (Headless_GetPixel(w, x, y) != band) ++count;
      }
    }
    return count;
  };
  SetWindowTextA(w, "");
  // The empty caption may already hold differing pixels, so later counts are compared with this
  // one and not with zero.
  const int bare = titlePixels();
  SetWindowTextA(w, "MMMM");
  EXPECT_GT(titlePixels(), bare + 10);
  SetWindowTextA(w, "");
  // An exact match shows that the old letters were wiped completely.
  EXPECT_EQ(titlePixels(), bare);
}
