// resource_test.cpp — scroll bars, ScrollWindowEx, cursors, and icons and bitmaps from the
// resource tables of the program and of a library.
//
// The program's resources are this test binary's own (platform/window/CMakeLists.txt names
// them); winres_icons.so carries one icon more. The images were drawn for these tests: an icon
// in 16 (red), 32 (green) and 48 px (blue), each with a transparent top-left quadrant and a
// half-covering bottom-right one; a 32 px pointing-hand cursor with its hot spot at 11,5; an
// 8 x 2 bitmap of red, green, blue and white pairs over a black row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gdi_test_support.h"
#include "platform/module.h"
#include "platform/resource.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using gdi_test::Canvas;
using gdi_test::kWhite;
using wm_test::WmTest;

// Exercises scrolling, cursors, icons and bitmaps through Win32-style calls and judges them by
// returned values, recorded messages and pixels. The scrolling tests fill a window with colours
// that encode position, clear its pending paints and then scroll, so a pixel tells where it came
// from. The image tests load by number, draw on an off-screen canvas and look at chosen points;
// these three colours tell which size of the program's icon was picked. Several tests run through
// tables of rows, with the row named in the failure text. Passing Program() as the instance
// selects the test binary's own resources, while a null instance selects the system's.
constexpr COLORREF kIconRed = RGB(255, 0, 0);
constexpr COLORREF kIconGreen = RGB(0, 160, 0);
constexpr COLORREF kIconBlue = RGB(0, 0, 255);

// Turns the running program's module into the instance handle that the Load functions expect.
HINSTANCE Program() { return InstanceFromModule(Plat_ProgramModule()); }

// Compares the red, green and blue bytes separately and allows a difference of 1 in each, which
// absorbs rounding in blends: 127 and 128 match, 127 and 129 do not. The top byte is ignored.
bool Near(COLORREF a, COLORREF b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  }
  return true;
}

// Builds a request with cbSize filled in, since a wrong size is refused. The mask decides which
// values count, so a call may leave the others at their zero defaults. With a mask alone it serves
// as the buffer for GetScrollInfo.
SCROLLINFO Info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = mask;
  si.nMin = min;
  si.nMax = max;
  si.nPage = page;
  si.nPos = pos;
  return si;
}

// ---------------------------------------------------------------------------------------------
// Scroll bars
// ---------------------------------------------------------------------------------------------

class ScrollBarTest : public WmTest {};

// One window's history and the state expected after the last call; shown stands for the WS_VSCROLL
// style bit.
struct ScrollRow {
  const char* what;
  std::vector<SCROLLINFO> calls;  // applied in order to SB_VERT
  int min, max;
  UINT page;
  int pos;
  bool shown;
};

// The page is cut to max - min + 1, and the position may go no further than max - (page - 1), or
// max when the page is 0. For 0..200 with page 50 the end is 200 - 49 = 151; after shrinking to
// 0..40 with page 10 it is 40 - 9 = 31. A page of 500 on 0..100 becomes 101, which leaves no room
// to move, so the bar goes away.
TEST_F(ScrollBarTest, SetScrollInfoKeepsValuesWithinRangeAndShowsBarWhenItCanScroll) {
  const ScrollRow rows[] = {
      {"range, page and position", {Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 200, 50, 30)}, 0, 200, 50, 30, true},
      {"position past the end stops where the page fits", {Info(SIF_ALL, 0, 200, 50, 500)}, 0, 200, 50, 151, true},
      {"position below the minimum", {Info(SIF_ALL, 10, 20, 0, -4)}, 10, 20, 0, 10, true},
      {"page larger than the range is cut", {Info(SIF_ALL, 0, 9, 30, 5)}, 0, 9, 10, 0, false},
      {"page equal to the range cannot scroll", {Info(SIF_ALL, 0, 99, 100, 0)}, 0, 99, 100, 0, false},
      {"page one less than the range can", {Info(SIF_ALL, 0, 99, 99, 7)}, 0, 99, 99, 1, true},
      {"maximum below minimum collapses", {Info(SIF_RANGE, 50, 10)}, 50, 50, 0, 50, false},
      {"only the position keeps the rest",
       {Info(SIF_RANGE | SIF_PAGE, 0, 100, 10), Info(SIF_POS, 0, 0, 0, 42)}, 0, 100, 10, 42, true},
      {"a shrinking range pulls the position back",
       {Info(SIF_ALL, 0, 100, 10, 80), Info(SIF_RANGE, 0, 40)}, 0, 40, 10, 31, true},
      {"hidden again when no longer needed",
       {Info(SIF_ALL, 0, 100, 10, 0), Info(SIF_PAGE, 0, 0, 500)}, 0, 100, 101, 0, false},
  };
  for (const ScrollRow& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh window for each row, so no range or style carries over.
    HWND w = Top(10, 10, 200, 100);
    int answered = 0;
    // The call answers with the position after limiting, not the one asked for; the answer to the
    // last call is the one compared.
    for (const SCROLLINFO& si : row.calls) answered = SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_EQ(answered, row.pos);
    SCROLLINFO got = Info(SIF_ALL);
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
    EXPECT_EQ(got.nMin, row.min);
    EXPECT_EQ(got.nMax, row.max);
    EXPECT_EQ(got.nPage, row.page);
    EXPECT_EQ(got.nPos, row.pos);
    // No thumb is being dragged, so the tracking position equals the settled one.
    EXPECT_EQ(got.nTrackPos, row.pos);
    EXPECT_EQ((GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL) != 0, row.shown);
    DestroyWindow(w);
  }
}

// A page of 50 on the 11 units of 0..10 cannot scroll, which would normally hide the bar;
// SIF_DISABLENOSCROLL keeps it. The vertical bar must not appear as a side effect.
TEST_F(ScrollBarTest, DisableNoScrollKeepsTheBar) {
  HWND w = Top(10, 10, 200, 100);
  SCROLLINFO si = Info(SIF_ALL | SIF_DISABLENOSCROLL, 0, 10, 50, 0);
  SetScrollInfo(w, SB_HORZ, &si, TRUE);
  EXPECT_NE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL, 0);
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ScrollBarTest, ShowingBarsShrinksTheClientAreaAndSendsSize) {
  HWND w = Top(10, 10, 200, 100);
  // Drops the messages from creating the window, so the WM_SIZE counted below comes from the bar.
  Rec().Clear();
  ASSERT_TRUE(ShowScrollBar(w, SB_VERT, TRUE));
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(c.bottom, 100);
  // Has to be fatal: with no WM_SIZE in the log, the pointer searched for next would stay null and
  // be dereferenced.
  ASSERT_EQ(Rec().Count(w, WM_SIZE), 1);
  const wm_test::Entry* size = nullptr;
  for (const auto& e : Rec().log) {
    if (e.msg == WM_SIZE) size = &e;
  }
  // The low word of WM_SIZE's lParam is the new client width.
  EXPECT_EQ(LOWORD(WPARAM(size->lParam)), 200 - GetSystemMetrics(SM_CXVSCROLL));

  // Already shown: nothing happens.
  Rec().Clear();
  ASSERT_TRUE(ShowScrollBar(w, SB_VERT, TRUE));
  EXPECT_EQ(Rec().Count(w, WM_SIZE), 0);

  ASSERT_TRUE(ShowScrollBar(w, SB_BOTH, TRUE));
  GetClientRect(w, &c);
  // The vertical bar was already there, so this call adds the horizontal one and takes its height
  // from the client area.
  EXPECT_EQ(c.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));
  ASSERT_TRUE(ShowScrollBar(w, SB_BOTH, FALSE));
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 200);
  EXPECT_EQ(c.bottom, 100);
}

TEST_F(ScrollBarTest, RefusesBadArguments) {
  HWND w = Top(10, 10, 200, 100);
  // Valid values with position 5: had one of the calls below been accepted, it would have answered
  // 5 and not 0.
  SCROLLINFO si = Info(SIF_ALL, 0, 10, 1, 5);
  EXPECT_FALSE(ShowScrollBar(nullptr, SB_VERT, TRUE));
  EXPECT_FALSE(ShowScrollBar(w, SB_CTL, TRUE));
  EXPECT_EQ(SetScrollInfo(w, SB_CTL, &si, TRUE), 0);
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, nullptr, TRUE), 0);
  SCROLLINFO small = si;
  // Four bytes short of the full structure; the size is checked before the values are used.
  small.cbSize = sizeof si - 4;
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &small, TRUE), 0);
  // A bar never shown nor given values has nothing to report.
  SCROLLINFO got = Info(SIF_ALL);
  // Fails although the structure itself is valid, since this window has no horizontal bar yet.
  EXPECT_FALSE(GetScrollInfo(w, SB_HORZ, &got));
  // Shown by style alone, it reports the default range.
  ShowScrollBar(w, SB_HORZ, TRUE);
  ASSERT_TRUE(GetScrollInfo(w, SB_HORZ, &got));
  EXPECT_EQ(got.nMin, 0);
  EXPECT_EQ(got.nMax, 100);
}

// ---------------------------------------------------------------------------------------------
// ScrollWindowEx
// ---------------------------------------------------------------------------------------------

class ScrollWindowTest : public WmTest {
 protected:
  // A frameless 100 x 60 window whose row y is painted RGB(y, 0, 0), with column x of row 0
  // marked RGB(0, x, 0) so that horizontal moves show too.
  HWND Striped(DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND w = Top(0, 0, 100, 60, style);
    // Pending paints must be finished before the stripes go on; a later erase would wipe them.
    Validate(w);
    HDC dc = GetDC(w);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 100; ++x) {
        // Rows run to 59 and columns to 99, so both fit a colour byte and can be read back
        // exactly.
        HBRUSH b = CreateSolidBrush(y == 0 ? RGB(0, x, 0) : RGB(y, 0, 0));
        RECT r{x, y, x + 1, y + 1};
        FillRect(dc, &r, b);
        DeleteObject(b);
      }
    }
    ReleaseDC(w, dc);
    return w;
  }
  // Leaves the window with nothing to paint and the message record empty. The record is cleared
  // last because the update and the pump add messages of their own.
  void Validate(HWND w) {
    UpdateWindow(w);
    Pump();
    ValidateRect(w, nullptr);
    Rec().Clear();
  }
  // Returns the bounding box of what is pending, in client coordinates, or a zero rectangle when
  // nothing is. It passes FALSE so that looking does not trigger an erase.
  RECT UpdateBox(HWND w) {
    RECT r{};
    GetUpdateRect(w, &r, FALSE);
    return r;
  }
};

TEST_F(ScrollWindowTest, PixelsMoveAndTheUncoveredAreaIsInvalidated) {
  HWND w = Striped();
  RECT box{};
  // The region must exist before the call, which replaces its contents; an empty one is enough.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  // Moving up by 10 leaves the bottom ten rows, 50..60, without a source. The same strip is
  // expected from all three places that report it: the box, the region and the window's update
  // region.
  EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, update, &box, SW_INVALIDATE | SW_ERASE),
            SIMPLEREGION);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{0, 50, 100, 60}));
  RECT rgnBox{};
  EXPECT_EQ(GetRgnBox(update, &rgnBox), SIMPLEREGION);
  EXPECT_TRUE(gdi_test::SameRect(rgnBox, box));
  DeleteObject(update);
  // Row 5 shows what row 15 showed; the last kept row what row 59 showed.
  EXPECT_EQ(Headless_GetPixel(w, 40, 5), RGB(15, 0, 0));
  EXPECT_EQ(Headless_GetPixel(w, 40, 49), RGB(59, 0, 0));
  EXPECT_TRUE(gdi_test::SameRect(UpdateBox(w), RECT{0, 50, 100, 60}));
  UpdateWindow(w);
  // WM_PAINT is recorded first because the erase is sent from inside its handling.
  EXPECT_EQ(Rec().Messages(w, true, {WM_ERASEBKGND, WM_PAINT}),
            (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(ScrollWindowTest, WithoutEraseThePaintComesAlone) {
  HWND w = Striped();
  // A move down by 10 uncovers the top instead: row 25 now shows old row 15, and rows 0..10 become
  // invalid without an erase request.
  ScrollWindowEx(w, 0, 10, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  EXPECT_EQ(Headless_GetPixel(w, 40, 25), RGB(15, 0, 0));
  EXPECT_TRUE(gdi_test::SameRect(UpdateBox(w), RECT{0, 0, 100, 10}));
  UpdateWindow(w);
  EXPECT_EQ(Rec().Count(w, WM_ERASEBKGND), 0);
  EXPECT_EQ(Rec().Count(w, WM_PAINT), 1);
}

TEST_F(ScrollWindowTest, WithoutInvalidateOnlyTheRegionIsAnswered) {
  HWND w = Striped();
  RECT box{};
  EXPECT_EQ(ScrollWindowEx(w, 7, 0, nullptr, nullptr, nullptr, &box, 0), SIMPLEREGION);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{0, 0, 7, 60}));
  // The strip is reported to the caller but not added to the window's own update region.
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  // Read in row 0, where the green value holds the column: 17 - 7 = 10.
  EXPECT_EQ(Headless_GetPixel(w, 17, 0), RGB(0, 10, 0));
}

// One scroll and its expected result. The two flags decide whether a rectangle or null is passed,
// since null means the whole client area and differs from an empty rectangle. The uncovered field
// is a bounding box; kind tells whether the region behind it is empty, one rectangle or several.
struct AreaRow {
  const char* what;
  int dx, dy;
  bool hasScroll;
  RECT scroll;
  bool hasClip;
  RECT clip;
  RECT uncovered;
  int kind;
};

// Uncovered means inside the area but without a source inside it. With rows 20..30 as the clip and
// a move up by 5, rows 25..30 would need rows 30..35, which lie outside the clip, so they count as
// uncovered although the scroll rectangle reaches further. The diagonal move leaves a top and a
// left strip of 10 pixels each; their bounding box is the whole window, and COMPLEXREGION is what
// shows the L.
TEST_F(ScrollWindowTest, ScrollAndClipRectanglesLimitWhatMovesAndWhatIsUncovered) {
  const AreaRow rows[] = {
      {"scroll rectangle only", 0, -5, true, {10, 10, 50, 40}, false, {}, {10, 35, 50, 40}, SIMPLEREGION},
      {"clip narrower than scroll", 0, -5, true, {0, 0, 100, 60}, true, {0, 20, 100, 30}, {0, 25, 100, 30}, SIMPLEREGION},
      {"diagonal move uncovers an L", 10, 10, false, {}, false, {}, {0, 0, 100, 60}, COMPLEXREGION},
      {"no move uncovers nothing", 0, 0, false, {}, false, {}, {0, 0, 0, 0}, NULLREGION},
      {"a move past the area uncovers all of it", 0, 80, true, {0, 0, 100, 30}, false, {}, {0, 0, 100, 30}, SIMPLEREGION},
  };
  for (const AreaRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND w = Striped();
    RECT box{};
    int kind = ScrollWindowEx(w, row.dx, row.dy, row.hasScroll ? &row.scroll : nullptr,
                              row.hasClip ? &row.clip : nullptr, nullptr, &box, SW_INVALIDATE);
    EXPECT_EQ(kind, row.kind);
    EXPECT_TRUE(gdi_test::SameRect(box, row.uncovered))
        << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    // The next row paints its own stripes on a new window in the same place.
    DestroyWindow(w);
  }
  // Inside the clip the pixels moved; outside it nothing changed.
  HWND w = Striped();
  RECT clip{0, 20, 100, 30};
  ScrollWindowEx(w, 0, -5, nullptr, &clip, nullptr, nullptr, 0);
  // Row 20 took its pixels from row 25. Rows 19 and 30 are the nearest ones outside the half-open
  // clip 20..30 and must be untouched.
  EXPECT_EQ(Headless_GetPixel(w, 3, 20), RGB(25, 0, 0));
  EXPECT_EQ(Headless_GetPixel(w, 3, 19), RGB(19, 0, 0));
  EXPECT_EQ(Headless_GetPixel(w, 3, 30), RGB(30, 0, 0));
}

TEST_F(ScrollWindowTest, PendingUpdateMovesWithThePixels) {
  HWND w = Striped();
  RECT dirty{0, 40, 10, 50};
  InvalidateRect(w, &dirty, FALSE);
  // No flags are given, so the strip uncovered at the bottom is not added. What remains is the old
  // dirty rectangle, moved from rows 40..50 to 30..40.
  ScrollWindowEx(w, 0, -10, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_TRUE(gdi_test::SameRect(UpdateBox(w), RECT{0, 30, 10, 40}));
}

TEST_F(ScrollWindowTest, ChildrenMoveAlongWithTheirPixels) {
  HWND w = Striped(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND child = Child(w, 5, 20, 20, 30, 20);
  HWND other = Child(w, 6, 60, 40, 10, 10);
  // All three windows are brought to rest before the scroll; the last of these calls also empties
  // the record, so the WM_MOVE counted later comes from scrolling.
  Validate(w);
  Validate(child);
  Validate(other);
  HDC dc = GetDC(child);
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 200));
  RECT all{0, 0, 30, 20};
  // The child is coloured through its own device context, which gives its pixels a value that
  // neither the stripes nor an erase would produce.
  FillRect(dc, &all, b);
  DeleteObject(b);
  ReleaseDC(child, dc);

  RECT scroll{0, 0, 100, 35};  // meets the first child only
  // The first child spans rows 20..40 and so meets the rectangle's 0..35; the second starts at row
  // 40 and stays. A child that is met moves as a whole, including the part below row 35.
  ScrollWindowEx(w, 0, -10, &scroll, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE);
  RECT r;
  GetWindowRect(child, &r);
  // The parent is frameless and sits at 0,0, so these screen coordinates equal positions inside
  // it.
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.left, 20);
  GetWindowRect(other, &r);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(Rec().Count(child, WM_MOVE), 1);
  // The child's pixels came along, so it has nothing to paint.
  EXPECT_EQ(Headless_GetPixel(child, 5, 5), RGB(0, 0, 200));
  // The same blue seen through the parent: the child now starts at 20,10, so 25,12 is its pixel
  // 5,2.
  EXPECT_EQ(Headless_GetPixel(w, 25, 12), RGB(0, 0, 200));
  EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
}

TEST_F(ScrollWindowTest, RefusesBadHandles) {
  HWND w = Striped();
  EXPECT_EQ(ScrollWindowEx(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
  HRGN gone = CreateRectRgn(0, 0, 1, 1);
  // Deleting it at once leaves a handle that no longer names a region.
  DeleteObject(gone);
  EXPECT_EQ(ScrollWindowEx(w, 0, 1, nullptr, nullptr, gone, nullptr, SW_INVALIDATE), ERROR);
  // Row 5 still has its own colour, so the refusal came before pixels were moved.
  EXPECT_EQ(Headless_GetPixel(w, 3, 5), RGB(5, 0, 0));
}

TEST_F(ScrollWindowTest, OverlappingMovesInEveryDirectionCarryEveryPixel) {
  // Every pixel of the window its own colour, and a child in the middle that the window's own
  // pixels flow around (WS_CLIPCHILDREN): the moved area is several spans, and each span
  // overlaps its source and its neighbours' sources.
  const RECT hole{40, 20, 60, 40};
  // The largest values are 99 * 2 = 198 and 59 * 4 = 236; both fit a byte, so no two pixels share
  // a colour.
  auto colourAt = [](int x, int y) { return RGB(x * 2, y * 4, 100); };
  auto inHole = [&](int x, int y) {
    return x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom;
  };
  // The nine combinations cover both directions on each axis as well as no move at all. Copying in
  // the wrong order would overwrite source pixels before they are read, and which order is wrong
  // depends on the signs.
  for (int dy : {-3, 0, 2}) {
    for (int dx : {-2, 0, 3}) {
      SCOPED_TRACE(testing::Message() << "dx " << dx << " dy " << dy);
      HWND w = Top(0, 0, 100, 60, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
      HWND child = Child(w, 5, hole.left, hole.top, hole.right - hole.left, hole.bottom - hole.top);
      Validate(w);
      Validate(child);
      HDC dc = GetDC(w);
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
          HBRUSH b = CreateSolidBrush(colourAt(x, y));
          RECT r{x, y, x + 1, y + 1};
          FillRect(dc, &r, b);
          DeleteObject(b);
        }
      }
      ReleaseDC(w, dc);
      // Read beforehand because the test does not paint the child itself; what matters is that the
      // value stays the same.
      const COLORREF childBefore = Headless_GetPixel(child, 3, 3);
      ScrollWindowEx(w, dx, dy, nullptr, nullptr, nullptr, nullptr, 0);
      int wrong = 0;
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
          // The pixel that should have arrived here: with dx 3 and dy 2, pixel 10,10 must show the
          // colour of 7,8, which is RGB(14, 32, 100).
          const int sx = x - dx, sy = y - dy;
          // Skips pixels under the child and pixels whose source lay outside the window or under
          // the child, since no moved colour is defined for them.
          if (inHole(x, y) || sx < 0 || sy < 0 || sx >= 100 || sy >= 60 || inHole(sx, sy)) continue;
          // Counts each wrong pixel but describes just the first four, so that a broken copy does
          // not flood the output.
          if (Headless_GetPixel(w, x, y) != colourAt(sx, sy) && ++wrong < 5) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                          << Headless_GetPixel(w, x, y);
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(Headless_GetPixel(child, 3, 3), childBefore) << "the child's pixels stay";
      // Removed before the next combination creates a window at the same position.
      DestroyWindow(w);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------------------------

class CursorTest : public WmTest {};

TEST_F(CursorTest, SystemCursorsAreSharedAndDistinct) {
  const LPCSTR ids[] = {IDC_ARROW, IDC_IBEAM,  IDC_WAIT, IDC_CROSS, IDC_SIZENWSE,    IDC_SIZENESW,
                        IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_APPSTARTING, IDC_HELP};
  std::vector<HCURSOR> seen;
  for (LPCSTR id : ids) {
    HCURSOR c = LoadCursorA(nullptr, id);
    ASSERT_NE(c, nullptr) << reinterpret_cast<uintptr_t>(id);
    // Loading the same number again gives the same handle, while the loop below checks that
    // different numbers never share one.
    EXPECT_EQ(LoadCursorA(nullptr, id), c);
    for (HCURSOR s : seen) EXPECT_NE(s, c);
    seen.push_back(c);
    // Shared: destroying is refused quietly and the handle stays good.
    EXPECT_TRUE(DestroyIcon(c));
    EXPECT_EQ(LoadCursorA(nullptr, id), c);
  }
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32000)), nullptr);
  // Number 1 exists in the program's table; with a null instance it must not be found there.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  // A real string, not a number packed in a pointer, so it is looked up as a name and fails.
  EXPECT_EQ(LoadCursorA(nullptr, "IDC_ARROW"), nullptr);
}

TEST_F(CursorTest, ProgramCursorResource) {
  HCURSOR hand = LoadCursorA(Program(), MAKEINTRESOURCEA(1));
  ASSERT_NE(hand, nullptr);
  // Cursors from the program are shared in the same way as the system's.
  EXPECT_EQ(LoadCursorA(Program(), MAKEINTRESOURCEA(1)), hand);
  EXPECT_NE(hand, LoadCursorA(nullptr, IDC_ARROW));
  // A cursor is one image: three in a row are refused, as is a number the program lacks.
  EXPECT_EQ(LoadCursorA(Program(), MAKEINTRESOURCEA(2)), nullptr);
  EXPECT_EQ(LoadCursorA(Program(), MAKEINTRESOURCEA(99)), nullptr);
  // Drawn at its own 32 px: the finger's outline and its white inside at the hot spot.
  Canvas canvas(40, 40);
  // DrawIcon accepts a cursor handle too. The image is placed by its top-left corner, not by its
  // hot spot, so the hot spot ends up at 11,5 on the canvas.
  ASSERT_TRUE(DrawIcon(canvas.Dc(), 0, 0, hand));
  EXPECT_EQ(canvas.At(11, 5), kWhite);
  EXPECT_EQ(canvas.At(9, 5), RGB(0, 0, 0));
  // The bounds of the pixels that are not white. The white inside does not count, but the black
  // outline encloses it.
  EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{7, 3, 23, 28}));
  // A system cursor has no pixels of its own to draw.
  EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, LoadCursorA(nullptr, IDC_ARROW)));
}

TEST_F(CursorTest, SetCursorIsRememberedAndTheClassCursorFollowsThePointer) {
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // SetCursor answers with the cursor it replaces; none had been set yet in this test.
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);

  WNDCLASSA wc{};
  wc.lpfnWndProc = wm_test::RecordingProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_SIZENS);
  wc.lpszClassName = "SizeNsClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = Top(100, 100, 50, 50, WS_POPUP | WS_VISIBLE, "SizeNsClass");
  ASSERT_NE(w, nullptr);
  // The point lies inside the window's 100..150 square, so its class cursor takes the place of the
  // wait cursor set above.
  Headless_MouseMove(110, 110);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENS));
}

// ---------------------------------------------------------------------------------------------
// Icons and bitmaps
// ---------------------------------------------------------------------------------------------

class IconTest : public WmTest {};

// A requested size and the colour of the image that should serve it.
struct PickRow {
  int size;
  COLORREF colour;  // of the opaque top-right quadrant
};

// An exact size wins, then the smallest larger image, then the largest there is. A request for 24
// therefore takes the 32 px image and one for 8 takes the 16 px image.
TEST_F(IconTest, DrawingPicksTheImageBySize) {
  HICON icon = LoadIconA(Program(), MAKEINTRESOURCEA(1));
  ASSERT_NE(icon, nullptr);
  const PickRow rows[] = {
      {16, kIconRed},    // exact
      {32, kIconGreen},  // exact
      {48, kIconBlue},   // exact
      {24, kIconGreen},  // the smallest larger one, scaled down
      {8, kIconRed},
      {64, kIconBlue},   // none larger: the largest, scaled up
  };
  for (const PickRow& row : rows) {
    SCOPED_TRACE(row.size);
    // Holds the largest row with its offset: 3 + 64 = 67 pixels.
    Canvas canvas(70, 70);
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 2, 3, icon, row.size, row.size, 0, nullptr, DI_NORMAL));
    // A quarter of the size, so q and 3 * q hit the middles of the quadrants. For size 16, q is 4
    // and the top-right sample lies at 2 + 12, 3 + 4.
    const int q = row.size / 4;
    EXPECT_EQ(canvas.At(2 + 3 * q, 3 + q), row.colour);
    EXPECT_EQ(canvas.At(2 + q, 3 + 3 * q), row.colour);
    EXPECT_EQ(canvas.At(2 + q, 3 + q), kWhite);  // transparent quadrant
    // The offsets 2 and 3 differ, so swapped axes would show here. Three quadrants leave ink,
    // which is enough for the box to span the full size despite the transparent one.
    EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{2, 3, 2 + row.size, 3 + row.size}));
  }
}

TEST_F(IconTest, TransparencyBlendsMaskAndImageModes) {
  HICON icon = LoadIconA(Program(), MAKEINTRESOURCEA(1));
  ASSERT_NE(icon, nullptr);
  Canvas canvas(16, 16);
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
  // Half-covering red over white.
  EXPECT_TRUE(Near(canvas.At(12, 12), RGB(255, 127, 127))) << std::hex << canvas.At(12, 12);
  canvas.Clear(kWhite);
  // DI_IMAGE ignores what lies beneath: the transparent part comes out black, and half-covering
  // red becomes about half of 255.
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_IMAGE));
  EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0));
  EXPECT_TRUE(Near(canvas.At(12, 12), RGB(128, 0, 0)));
  canvas.Clear(RGB(9, 9, 9));
  // DI_MASK replaces the grey set just before: white where the icon is transparent, black where it
  // covers, and a half-covered pixel counts as covered.
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_MASK));
  EXPECT_EQ(canvas.At(2, 2), kWhite);
  EXPECT_EQ(canvas.At(12, 2), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(12, 12), RGB(0, 0, 0));
  // A brush fills the area first, so the transparent part shows it.
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  // The mask picture is still on the canvas; yellow in the transparent quadrant shows that the
  // brush covered it before the image was drawn.
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, 16, 16, 0, yellow, DI_NORMAL));
  DeleteObject(yellow);
  EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 0));
  EXPECT_EQ(canvas.At(12, 2), kIconRed);
}

TEST_F(IconTest, DefaultSizesAndClipping) {
  HICON icon = LoadIconA(Program(), MAKEINTRESOURCEA(1));
  Canvas canvas(60, 60);
  // Its own size is the image for the system's icon size: 32 px, green.
  ASSERT_TRUE(DrawIcon(canvas.Dc(), 0, 0, icon));
  EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{0, 0, 32, 32}));
  EXPECT_EQ(canvas.At(24, 8), kIconGreen);
  // Only a 32 px image: drawn at 16 it is scaled down.
  canvas.Clear(kWhite);
  HICON only32 = LoadIconA(Program(), MAKEINTRESOURCEA(2));
  ASSERT_NE(only32, nullptr);
  // An explicit size wins over DI_DEFAULTSIZE, which takes effect when width and height are 0, as
  // in the second call below.
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, only32, 16, 16, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE));
  EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{0, 0, 16, 16}));
  EXPECT_EQ(canvas.At(12, 4), kIconGreen);
  EXPECT_EQ(canvas.At(4, 4), kWhite);
  canvas.Clear(kWhite);
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, only32, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE));
  EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{0, 0, 32, 32}));
  // Drawing past the edge of the surface is cut there: only the left half shows, its top
  // 8 rows the transparent quadrant.
  canvas.Clear(kWhite);
  // The icon covers columns 44..76 and rows -8..24, and the 60 px canvas cuts it at column 60. The
  // transparent quadrant occupies the first 16 icon rows, which end at canvas row 8, so the ink is
  // 44..60 by 8..24.
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 44, -8, icon, 32, 32, 0, nullptr, DI_NORMAL));
  EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{44, 8, 60, 24}));
  // Bad calls draw nothing.
  canvas.Clear(kWhite);
  // Flags of 0 name neither image nor mask, so there is nothing to draw.
  EXPECT_FALSE(DrawIconEx(canvas.Dc(), 0, 0, icon, 16, 16, 0, nullptr, 0));
  EXPECT_FALSE(DrawIconEx(canvas.Dc(), 0, 0, icon, -1, 16, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DrawIconEx(nullptr, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
  // A valid handle of another kind must be recognised as not being an icon.
  EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, reinterpret_cast<HICON>(canvas.Dc())));
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
}

TEST_F(IconTest, LoadingIsSharedAndMissingOrDamagedResourcesGiveNull) {
  HICON icon = LoadIconA(Program(), MAKEINTRESOURCEA(1));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(1)), icon);
  // The registry's icon of the same resource is the same handle.
  PlatIcon entry = Plat_LoadIcon(Plat_ProgramModule(), 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(LoadPlatIcon(entry), icon);
  // Answers success but leaves the shared icon alone, as the reload and the drawing below confirm.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(1)), icon);
  Canvas canvas(32, 32);
  EXPECT_TRUE(DrawIcon(canvas.Dc(), 0, 0, icon));

  EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(3)), nullptr);   // truncated
  EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(99)), nullptr);  // missing
  EXPECT_EQ(LoadIconA(Program(), "APPICON"), nullptr);             // names are not offered
  EXPECT_EQ(LoadPlatIcon(nullptr), nullptr);
  EXPECT_FALSE(DestroyIcon(nullptr));
  // The handle belongs to a device context, so unlike a shared icon it is refused with FALSE.
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(canvas.Dc())));
}

TEST_F(IconTest, ApplicationIcon) {
  HICON app = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), app);
  // IDI_APPLICATION and IDC_ARROW are both 32512, so a lookup by number alone would mix them up.
  EXPECT_NE(app, LoadCursorA(nullptr, IDC_ARROW));  // the same number, another kind
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32599)), nullptr);
  Canvas canvas(16, 16);
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, app, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
  // The expected colour is asked from the system and not written out, so the test follows whatever
  // caption colour is in force.
  EXPECT_EQ(canvas.At(5, 2), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(canvas.At(5, 10), kWhite);
}

TEST_F(IconTest, IconsOfAnotherLibrary) {
  std::string path = VEXA_WINRES_LIBRARY;
  // Turns the path into backslash form, so the library is loaded through a Windows-style path.
  for (char& c : path) c = c == '/' ? '\\' : c;
  PlatModule library = Plat_LoadLibrary(path.c_str());
  ASSERT_NE(library, nullptr) << Plat_LoadErrorText();
  HICON icon = LoadIconA(InstanceFromModule(library), MAKEINTRESOURCEA(7));
  ASSERT_NE(icon, nullptr);
  // The handle is shared for libraries as well, whichever of the two paths asks for it.
  EXPECT_EQ(LoadPlatIcon(Plat_LoadIcon(library, 7)), icon);
  // Each module answers for its own table only.
  EXPECT_EQ(LoadIconA(InstanceFromModule(library), MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(7)), nullptr);
  Canvas canvas(48, 48);
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.At(12, 4), RGB(255, 200, 0));
  // Drawn over the 16 px picture. The different colour shows that the larger size came from a
  // separate image and was not scaled up.
  ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, 48, 48, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.At(40, 4), RGB(128, 0, 128));
  // Freed last, after the final use of the library's icon.
  Plat_FreeLibrary(library);
}

TEST_F(IconTest, ProgramBitmap) {
  HBITMAP bitmap = LoadBitmapA(Program(), MAKEINTRESOURCEA(1));
  ASSERT_NE(bitmap, nullptr);
  HBITMAP second = LoadBitmapA(Program(), MAKEINTRESOURCEA(1));
  // Unlike icons and cursors, bitmaps are not shared: the caller owns each one and deletes it, and
  // deleting this copy must leave the first usable.
  EXPECT_NE(second, bitmap) << "each load is a new bitmap";
  EXPECT_TRUE(DeleteObject(second));
  BITMAP info{};
  // GetObjectA answers with the number of bytes it stored, which must be the whole structure.
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF top[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  for (int x = 0; x < 8; ++x) {
    // Each colour is two pixels wide, so x / 2 picks it: x = 5 gives index 2, blue.
    EXPECT_EQ(Headless_GetDCPixel(dc, x, 0), top[x / 2]) << x;
    EXPECT_EQ(Headless_GetDCPixel(dc, x, 1), RGB(0, 0, 0)) << x;
  }
  // The bitmap is taken out of the device context first, because a selected bitmap should not be
  // deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(LoadBitmapA(Program(), MAKEINTRESOURCEA(2)), nullptr);  // damaged
  EXPECT_EQ(LoadBitmapA(Program(), MAKEINTRESOURCEA(9)), nullptr);  // missing
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(1)), nullptr);    // no system bitmaps
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The system's message icons
// ---------------------------------------------------------------------------------------------

// What a pixel of a drawn icon is: the disc's colour, the white mark, the background showing
// through, or anything else (an edge blended with its neighbour).
enum class Ink { Red, Blue, White, Yellow, Black, Background, Other };

// The exact background match comes first, so that a background falling into one of the colour
// ranges is still reported as background. The ranges after it do not overlap and leave slack for
// slight blending; a stronger blend such as RGB(255, 127, 127) fits none of them and gives Other.
Ink Classify(COLORREF c, COLORREF background) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (c == background) return Ink::Background;
  if (r > 240 && g > 240 && b > 240) return Ink::White;
  if (r > 150 && g < 40 && b < 40) return Ink::Red;
  if (b > 150 && r < 60 && g < 120) return Ink::Blue;
  if (r > 220 && g > 170 && b < 60) return Ink::Yellow;
  if (r < 50 && g < 50 && b < 50) return Ink::Black;
  return Ink::Other;
}

// One sample point and what should be seen there. Positions are fractions, so that a feature can
// be named in the same terms at 16, 32 and 48 pixels.
struct InkRow {
  LPCSTR icon;
  int size;
  double x, y;  // in parts of the size
  Ink ink;
};

TEST_F(IconTest, SystemMessageIconsAreSharedAndNamedAsOnWin32) {
  HICON hand = LoadIconA(nullptr, IDI_HAND);
  HICON question = LoadIconA(nullptr, IDI_QUESTION);
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(question, nullptr);
  // Two names for one number, so they have to give the same handle.
  EXPECT_EQ(LoadIconA(nullptr, IDI_ERROR), hand);
  EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), hand);
  EXPECT_NE(hand, question);
  EXPECT_NE(hand, LoadIconA(nullptr, IDI_APPLICATION));
  EXPECT_NE(hand, LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)));  // IDC_IBEAM: another kind
  // Shared: destroying leaves them usable.
  EXPECT_TRUE(DestroyIcon(hand));
  Canvas canvas(16, 16);
  // Drawing after the destroy call is the proof that the shared image still exists.
  EXPECT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, hand, 16, 16, 0, nullptr, DI_NORMAL));
  // Numbers of icons not drawn here, and numbers of a module's own, answer null.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32517)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

TEST_F(IconTest, SystemMessageIconsAreDrawnAtEachSize) {
  const InkRow rows[] = {
      // the hand: a red disc with a white cross through its centre; transparent corners
      {IDI_HAND, 16, 0.47, 0.47, Ink::White},   {IDI_HAND, 16, 0.5, 0.2, Ink::Red},
      {IDI_HAND, 16, 0.2, 0.5, Ink::Red},       {IDI_HAND, 16, 0.0, 0.0, Ink::Background},
      {IDI_HAND, 32, 0.49, 0.49, Ink::White},   {IDI_HAND, 32, 0.35, 0.35, Ink::White},
      {IDI_HAND, 32, 0.5, 0.15, Ink::Red},      {IDI_HAND, 32, 0.97, 0.03, Ink::Background},
      {IDI_HAND, 48, 0.49, 0.49, Ink::White},   {IDI_HAND, 48, 0.85, 0.5, Ink::Red},
      {IDI_HAND, 48, 0.02, 0.98, Ink::Background},
      // the question mark: a blue disc, white hook, stem and dot
      {IDI_QUESTION, 32, 0.25, 0.5, Ink::Blue}, {IDI_QUESTION, 32, 0.5, 0.78, Ink::White},
      {IDI_QUESTION, 32, 0.5, 0.6, Ink::White}, {IDI_QUESTION, 32, 0.5, 0.23, Ink::White},
      {IDI_QUESTION, 32, 0.5, 0.9, Ink::Blue},  {IDI_QUESTION, 32, 0.0, 0.0, Ink::Background},
      {IDI_QUESTION, 48, 0.5, 0.78, Ink::White}, {IDI_QUESTION, 48, 0.75, 0.7, Ink::Blue},
      {IDI_QUESTION, 16, 0.2, 0.5, Ink::Blue},  {IDI_QUESTION, 16, 0.0, 15.0 / 16, Ink::Background},
  };
  // Pure green matches none of the icon colours that Classify knows, so a transparent pixel cannot
  // be mistaken for part of a sign.
  const COLORREF background = RGB(0, 255, 0);
  for (const InkRow& row : rows) {
    // Names the icon, size and point, since one failing row among many would be hard to find by
    // colour alone.
    SCOPED_TRACE(testing::Message() << (row.icon == IDI_HAND ? "hand" : "question") << " "
                                    << row.size << " at " << row.x << "," << row.y);
    HICON icon = LoadIconA(nullptr, row.icon);
    ASSERT_NE(icon, nullptr);
    // Leaves a margin of 2 pixels on each side of the icon, which is drawn at 2,2.
    Canvas canvas(row.size + 4, row.size + 4);
    canvas.Clear(background);
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 2, 2, icon, row.size, row.size, 0, nullptr, DI_NORMAL));
    // The fraction is cut down to a whole pixel and then shifted by the margin: 0.97 of 32 is
    // 31.04, so pixel 31, the last column, at canvas position 33.
    const int x = 2 + int(row.x * row.size);
    const int y = 2 + int(row.y * row.size);
    EXPECT_EQ(Classify(canvas.At(x, y), background), row.ink) << std::hex << canvas.At(x, y);
  }
}

TEST_F(IconTest, WarningAndInformationIconsAreSharedAndNamedAsOnWin32) {
  HICON warning = LoadIconA(nullptr, IDI_WARNING);
  HICON information = LoadIconA(nullptr, IDI_INFORMATION);
  ASSERT_NE(warning, nullptr);
  ASSERT_NE(information, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, IDI_EXCLAMATION), warning);
  // The plain number must give the same handle as both names.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32515)), warning);
  EXPECT_EQ(LoadIconA(nullptr, IDI_ASTERISK), information);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32516)), information);
  EXPECT_NE(warning, information);
  // Compares with the other system icons too, so a lookup that falls back to one common picture
  // would fail.
  for (LPCSTR other : {IDI_HAND, IDI_QUESTION, IDI_APPLICATION}) {
    EXPECT_NE(warning, LoadIconA(nullptr, other));
    EXPECT_NE(information, LoadIconA(nullptr, other));
  }
  // Shared: destroying leaves them usable, and every size is there.
  EXPECT_TRUE(DestroyIcon(warning));
  // The warning icon is drawn after its destroy call and the information icon without one, at each
  // of the three sizes.
  for (int side : {16, 32, 48}) {
    Canvas canvas(side, side);
    EXPECT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, warning, side, side, 0, nullptr, DI_NORMAL));
    EXPECT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, information, side, side, 0, nullptr, DI_NORMAL));
  }
}

TEST_F(IconTest, WarningAndInformationIconsAreDrawnAtEachSize) {
  // Points near edges are avoided where the sign is small, since blended pixels would classify as
  // Other; the 16 px rows therefore sample broad areas, the stem, the dot and the corners.
  const InkRow rows[] = {
      // the warning sign: a yellow triangle, point up, with a black stem and dot on its centre
      // line; transparent beside the point and below the base
      {IDI_WARNING, 32, 0.5, 0.45, Ink::Black},      {IDI_WARNING, 32, 0.5, 0.76, Ink::Black},
      {IDI_WARNING, 32, 0.3, 0.8, Ink::Yellow},      {IDI_WARNING, 32, 0.7, 0.8, Ink::Yellow},
      {IDI_WARNING, 32, 0.5, 0.25, Ink::Yellow},     {IDI_WARNING, 32, 0.1, 0.2, Ink::Background},
      {IDI_WARNING, 32, 0.9, 0.2, Ink::Background},  {IDI_WARNING, 32, 0.5, 0.97, Ink::Background},
      {IDI_WARNING, 48, 0.5, 0.5, Ink::Black},       {IDI_WARNING, 48, 0.5, 0.67, Ink::Yellow},
      {IDI_WARNING, 48, 0.5, 0.76, Ink::Black},      {IDI_WARNING, 48, 0.2, 0.84, Ink::Yellow},
      {IDI_WARNING, 48, 0.0, 0.0, Ink::Background},  {IDI_WARNING, 16, 0.25, 0.8, Ink::Yellow},
      {IDI_WARNING, 16, 0.0, 0.0, Ink::Background},  {IDI_WARNING, 16, 15.0 / 16, 0.0, Ink::Background},
      // the information sign: a blue disc, a white dot above a white stem
      {IDI_INFORMATION, 32, 0.5, 0.27, Ink::White},  {IDI_INFORMATION, 32, 0.5, 0.6, Ink::White},
      {IDI_INFORMATION, 32, 0.5, 0.38, Ink::Blue},   {IDI_INFORMATION, 32, 0.25, 0.5, Ink::Blue},
      {IDI_INFORMATION, 32, 0.0, 0.0, Ink::Background},
      {IDI_INFORMATION, 48, 0.5, 0.7, Ink::White},   {IDI_INFORMATION, 48, 0.5, 0.38, Ink::Blue},
      {IDI_INFORMATION, 48, 0.75, 0.5, Ink::Blue},   {IDI_INFORMATION, 48, 0.02, 0.98, Ink::Background},
      {IDI_INFORMATION, 16, 0.5, 0.27, Ink::White},  {IDI_INFORMATION, 16, 0.5, 0.6, Ink::White},
      {IDI_INFORMATION, 16, 0.2, 0.5, Ink::Blue},    {IDI_INFORMATION, 16, 0.0, 0.0, Ink::Background},
  };
  // Green differs from the sign's yellow by its missing red, so the two cannot be confused.
  const COLORREF background = RGB(0, 255, 0);
  for (const InkRow& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.icon == IDI_WARNING ? "warning" : "information") << " "
                                    << row.size << " at " << row.x << "," << row.y);
    HICON icon = LoadIconA(nullptr, row.icon);
    ASSERT_NE(icon, nullptr);
    Canvas canvas(row.size + 4, row.size + 4);
    canvas.Clear(background);
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 2, 2, icon, row.size, row.size, 0, nullptr, DI_NORMAL));
    // Same conversion as for the other two signs: the warning's dot at 0.76 of 32 is 24.32, so
    // pixel 24, which is row 26 on the canvas.
    const int x = 2 + int(row.x * row.size);
    const int y = 2 + int(row.y * row.size);
    EXPECT_EQ(Classify(canvas.At(x, y), background), row.ink) << std::hex << canvas.At(x, y);
  }
}
