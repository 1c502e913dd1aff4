// bar_test.cpp — the bar gadget: sizes, the etched lines and titles it paints, and the splitter
// drag that moves the boundary between its neighbours through the layout passes.
//
// Bars live in real layout windows on the headless display, in the fixed-width metrics mode
// (7 x 13 per character); drags are made with the injected mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/bar.h"
#include "gui/layout.h"
#include "support/gui_test_support.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;
using gui_testing::RecordingPainter;

// IDC_Rect counts its right column as part of the rectangle, hence the + 1: left 10 and right 89
// are 80 columns. The RECT values used elsewhere here exclude their right side and need no such
// correction.
int Width(const IDC_Rect& r) { return r.right - r.left + 1; }

IDC_Rect RectOf(IDC_GuiInterface& gadget) {
  IDC_Rect r;
  gadget.GetRect(r);
  return r;
}

// A row or column that records the passes its children run and may refuse the first.
class PassRecorder : public IDC_GroupGuiInterface {
 public:
  PassRecorder(IDC_GuiInterface* parent, bool column) : IDC_GroupGuiInterface(parent, column) {}
  // Writes the pass and its entry down before deciding anything, so a refused pass is still in the
  // lists. All other passes go on to the real group, which is what moves the neighbours.
  bool LayoutPass(IDC_LayoutEntry* entry, int32_t pass, intptr_t argument) override {
    passes.push_back(pass);
    entries.push_back(entry);
    // The argument points to an IDC_Point only in this pass, so the cast has to stay behind the
    // check. The point is copied, which lets a test read it after the drag is over.
    if (pass == IDC_PASS_MOVE_SPLIT) moves.push_back(*reinterpret_cast<const IDC_Point*>(argument));
    // Answering false here, without asking the base class, is how a row turns a drag down. The bar
    // must then neither capture the mouse nor run further passes.
    if (pass == IDC_PASS_REMEMBER && refuse) return false;
    return IDC_GroupGuiInterface::LayoutPass(entry, pass, argument);
  }
  std::vector<int32_t> passes;
  std::vector<IDC_LayoutEntry*> entries;
  std::vector<IDC_Point> moves;
  bool refuse = false;
};

// An empty group that can take any width: the neighbours of a splitter.
class Pane : public IDC_GroupGuiInterface {
 public:
  explicit Pane(IDC_GuiInterface* parent) : IDC_GroupGuiInterface(parent, true) {
    // Without a bounded maximum a pane can take whatever width or height the layout has to give,
    // so moving the splitter can grow one pane and shrink the other.
    set_sizeFlags(IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  }
};

class BarTest : public ::testing::Test {
 protected:
  // The reset comes first so that no window of an earlier test is left, then the fixed metrics are
  // switched on. The expected sizes are computed from 7 x 13 characters and hold only in that
  // mode.
  void SetUp() override {
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  // Switches the metrics mode back off as well, because it is a setting of the display and not of
  // this fixture.
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }
};

// A window 300 wide holding a row [pane | draggable bar | pane].
struct SplitWindow {
  // Members are built in the order of their declaration, whatever this list says. AddBar runs as
  // part of building `right`, when `left` is already in the row and `bar` already exists, so the
  // children end up as left, bar, right.
  SplitWindow() : row(&window, false), left(&row), right(AddBar()) {
    bar.draggable = 1;
    bar.look = IDC_BAR_LOOK_ETCHED;
  }
  bool Open() {
    if (!window.Open()) return false;
    // Moves the window away from the screen's origin, so screen and client coordinates differ.
    // Tests that aim the mouse must take their points from window rectangles, as BarCentre does.
    window.SetPosition(IDC_Point{100, 100});
    window.SetSize(IDC_Size{300, 120});
    // Lets the messages caused by the new size be handled before the caller reads any rectangle.
    Pump();
    return true;
  }
  // The bar joins the row between the panes.
  IDC_GuiInterface* AddBar() {
    row.AddChild(&bar);
    return &row;
  }
  // The screen point in the middle of the bar.
  POINT BarCentre() {
    RECT r{};
    // Gives screen coordinates, the kind the injected mouse is moved by. The result is only
    // meaningful after Open, when the bar has a window and its place.
    GetWindowRect(bar.GetHwnd(), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The order of these members is part of the setup: `bar` has to stand between the panes, since
  // the initializer of `right` adds it to the row. Destruction runs the other way round, so
  // children go before the row and the row before the window.
  IDC_LayoutWindow window;
  PassRecorder row;
  Pane left;
  IDC_Win32BarGuiInterface bar;
  Pane right;
};

// Pumps after the move, so the gadget has reacted by the time the caller looks at rectangles,
// cursor or capture.
void MoveTo(POINT p) {
  Headless_MouseMove(p.x, p.y);
  Pump();
}

// Presses or releases one button at the current mouse position and handles the resulting messages
// before returning. The position must therefore be set with MoveTo first.
void Button(int button, bool down) {
  Headless_MouseButton(button, down ? TRUE : FALSE);
  Pump();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------------------------

TEST_F(BarTest, UntitledBarIsTenPixelsPlusTwicePadding) {
  struct Row {
    int32_t padWidth;
    int32_t padHeight;
    IDC_Size expected;
  };
  // Padding counts on both sides: with 3 and 2 the size is 10 + 2 * 3 = 16 by 10 + 2 * 2 = 14.
  const Row rows[] = {{0, 0, {10, 10}}, {3, 2, {16, 14}}, {5, 0, {20, 10}}};
  for (const Row& row : rows) {
    // The bar has neither parent nor window, so all three sizes must be computable without one.
    // They are equal, which means a bar on its own asks for no room to grow.
    IDC_Bar bar;
    bar.extraWidth = row.padWidth;
    bar.extraHeight = row.padHeight;
    IDC_Size min;
    IDC_Size pref;
    IDC_Size max;
    ASSERT_TRUE(bar.GetMinSize(min));
    ASSERT_TRUE(bar.GetPreferredSize(pref));
    ASSERT_TRUE(bar.GetMaxSize(max));
    EXPECT_EQ(min, row.expected) << row.padWidth;
    EXPECT_EQ(pref, row.expected) << row.padWidth;
    EXPECT_EQ(max, row.expected) << row.padWidth;
  }
}

TEST_F(BarTest, TitleAndHintsAddToTheSize) {
  IDC_LayoutWindow window;
  IDC_Bar titled(&window, "Titel");
  IDC_Bar hinted(&window);
  // The hint replaces the missing title's width and the frame of 10 is added on top, giving 110.
  // The single pixel of extra height counts twice, giving 2 + 10 = 12.
  hinted.hints().minWidthPixels = 100;
  hinted.extraHeight = 1;
  ASSERT_TRUE(window.Open());
  IDC_Size size;
  ASSERT_TRUE(titled.GetPreferredSize(size));
  // Five characters of 7 pixels plus 10 make 45, and one line of 13 plus 10 makes 23.
  EXPECT_EQ(size, (IDC_Size{5 * 7 + 10, 13 + 10}));
  ASSERT_TRUE(hinted.GetMinSize(size));
  EXPECT_EQ(size, (IDC_Size{100 + 10, 2 + 10}));
  window.Close();
}

TEST_F(BarTest, BarStretchesAcrossItsCell) {
  IDC_LayoutWindow window;
  IDC_Bar bar(&window);
  Pane below(&window);  // lets the window grow beyond the bar's own maximum
  EXPECT_TRUE(bar.WantsFill());
  ASSERT_TRUE(window.Open());
  window.SetSize(IDC_Size{250, 80});
  Pump();
  RECT client{};
  GetClientRect(window.GetHwnd(), &client);
  // The bar's maximum width is only 10, so spanning the whole client area comes from WantsFill and
  // not from its sizes.
  EXPECT_EQ(Width(RectOf(bar)), client.right - client.left);
  EXPECT_EQ(GetDlgCtrlID(bar.GetHwnd()), 999);
  window.Close();
}

TEST_F(BarTest, SetTextCopiesOrFreesTheTitle) {
  IDC_Bar bar(nullptr, "Erst");
  // A bar built with a title gets the default painter at once, while the bar without one at the
  // end of this test has none.
  EXPECT_EQ(bar.holder.painter, &IDC_DefaultPainter);
  EXPECT_EQ(bar.look, IDC_BAR_LOOK_SEPARATOR);
  EXPECT_EQ(bar.draggable, 0);
  char text[] = "Dann";
  EXPECT_TRUE(bar.SetText(text));
  // Changing the caller's buffer after the call must not show in the bar, which proves that
  // SetText keeps its own copy.
  text[0] = 'X';
  EXPECT_STREQ(bar.holder.Text(), "Dann");
  EXPECT_TRUE(bar.SetText(nullptr));
  EXPECT_EQ(bar.holder.Text(), nullptr);
  IDC_Bar plain;
  EXPECT_EQ(plain.holder.painter, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

namespace {

// Opens the window, paints it and answers the bar's client size.
SIZE PaintBar(IDC_LayoutWindow& window, IDC_Win32BarGuiInterface& bar) {
  window.SetSize(IDC_Size{200, 120});
  Pump();
  UpdateWindow(window.GetHwnd());
  RECT client{};
  GetClientRect(bar.GetHwnd(), &client);
  return SIZE{client.right, client.bottom};
}

// One expected pixel, in client coordinates of the window it is checked in. Keeping the colour as
// an index lets the comparison ask the system for the actual value.
struct Probe {
  int x;
  int y;
  int color;  // a COLOR_* index
};

void ExpectPixels(HWND hwnd, const std::vector<Probe>& probes, const char* what) {
  for (const Probe& p : probes) {
    EXPECT_EQ(Headless_GetPixel(hwnd, p.x, p.y), GetSysColor(p.color)) << what << " at " << p.x << "," << p.y;
  }
}

}  // namespace

TEST_F(BarTest, LookZeroPaintsOnlyTheButtonFace) {
  IDC_LayoutWindow window;
  IDC_Win32BarGuiInterface bar;
  window.AddChild(&bar);
  ASSERT_TRUE(window.Open());
  SIZE size = PaintBar(window, bar);
  // With a width of zero the loop below would look at no pixel and the test would pass without
  // having checked anything.
  ASSERT_GT(size.cx, 0);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  int other = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) other += Headless_GetPixel(bar.GetHwnd(), x, y) != face ? 1 : 0;
  EXPECT_EQ(other, 0);
  window.Close();
}

TEST_F(BarTest, HorizontalSeparatorIsAShadowAndAHighlightLineAcrossTheMiddle) {
  IDC_LayoutWindow window;  // a column: the bar lies across it
  IDC_Bar bar(&window);
  ASSERT_TRUE(window.Open());
  SIZE size = PaintBar(window, bar);
  // The shadow row lies just above the middle and the highlight row follows it. At a height of 10
  // that is row 4 and row 5, with rows 3 and 6 left in the face colour.
  const int y = size.cy / 2 - 1;
  const int x = size.cx / 2;
  ExpectPixels(bar.GetHwnd(),
               {{x, y - 1, COLOR_BTNFACE}, {x, y, COLOR_BTNSHADOW}, {x, y + 1, COLOR_BTNHIGHLIGHT},
                {x, y + 2, COLOR_BTNFACE}, {0, y, COLOR_BTNSHADOW}, {size.cx - 2, y + 1, COLOR_BTNHIGHLIGHT}},
               "separator");
  window.Close();
}

TEST_F(BarTest, VerticalSeparatorAndItsEdgeLines) {
  struct Row {
    uint32_t edges;
    // The probes depend on the size the layout gives the bar, so each row holds a function that is
    // called after painting. The lambdas capture nothing, as the conversion to a plain function
    // pointer requires.
    std::vector<Probe> (*probes)(SIZE size);
  };
  const Row rows[] = {
      {0,
       [](SIZE s) {
         // The upright form of the same rule: at a width of 10 the shadow is in column 4 and the
         // highlight in column 5.
         const int x = s.cx / 2 - 1;
         return std::vector<Probe>{{x - 1, 5, COLOR_BTNFACE},
                                   {x, 5, COLOR_BTNSHADOW},
                                   {x + 1, 5, COLOR_BTNHIGHLIGHT},
                                   {x + 2, 5, COLOR_BTNFACE}};
       }},
      {IDC_BAR_EDGE_TOP,
       [](SIZE s) {
         // With an edge flag the upright line is no longer in the middle but in columns 0 and 1,
         // and a second double line runs along the top in rows 0 and 1.
         return std::vector<Probe>{{0, 5, COLOR_BTNSHADOW},
                                   {1, 5, COLOR_BTNHIGHLIGHT},
                                   {s.cx - 2, 0, COLOR_BTNSHADOW},
                                   {s.cx - 2, 1, COLOR_BTNHIGHLIGHT},
                                   {s.cx - 2, 2, COLOR_BTNFACE}};
       }},
      {IDC_BAR_EDGE_BOTTOM,
       [](SIZE s) {
         // The bottom moved up by one: the shadow edge on the row above it, the highlight on it.
         const int bottom = s.cy - 1;
         // At a height of 30 the last row is 29, so the shadow is in row 28 and the highlight in
         // row 29. Row 0 stays plain because only the bottom edge was asked for.
         return std::vector<Probe>{{0, 5, COLOR_BTNSHADOW},
                                   {s.cx - 2, bottom - 1, COLOR_BTNSHADOW},
                                   {s.cx - 2, bottom, COLOR_BTNHIGHLIGHT},
                                   {s.cx - 2, 0, COLOR_BTNFACE}};
       }},
  };
  for (const Row& row : rows) {
    IDC_LayoutWindow window;
    // The inner group is a row, and that is what makes the bar stand upright. Added to the
    // window's column directly, it would lie across.
    IDC_GroupGuiInterface across(&window, false);
    IDC_Bar bar(&across);
    bar.edgeFlags = row.edges;
    ASSERT_TRUE(window.Open());
    SIZE size = PaintBar(window, bar);
    ExpectPixels(bar.GetHwnd(), row.probes(size), row.edges == 0 ? "plain" : "edges");
    window.Close();
  }
}

TEST_F(BarTest, EtchedLookDrawsTwoDoubleLinesInsetByThree) {
  IDC_LayoutWindow window;
  IDC_Win32BarGuiInterface bar;
  bar.look = IDC_BAR_LOOK_ETCHED;
  window.AddChild(&bar);
  ASSERT_TRUE(window.Open());
  SIZE size = PaintBar(window, bar);
  const int x = size.cx / 2;
  // The lower pair ends three rows above the client height: at a height of 40 the highlight is in
  // row 36, the shadow in row 37, and row 38 is plain again. The colours come in the opposite
  // order to the separator's.
  const int bottom = size.cy - 3;
  ExpectPixels(bar.GetHwnd(),
               {{x, 2, COLOR_BTNFACE}, {x, 3, COLOR_BTNHIGHLIGHT}, {x, 4, COLOR_BTNSHADOW},
                {x, bottom - 1, COLOR_BTNHIGHLIGHT}, {x, bottom, COLOR_BTNSHADOW}, {x, bottom + 1, COLOR_BTNFACE},
                {2, 3, COLOR_BTNFACE}, {3, 3, COLOR_BTNHIGHLIGHT}},
               "etched");
  window.Close();
}

TEST_F(BarTest, TitleIsPlacedOnTheLineByItsEdgeFlag) {
  struct Row {
    uint32_t edges;
    // For a width of 200 and a title of 67 the left columns are 66 when centred, 5 when left, and
    // 129 when right. In the last case the title's final column is 129 + 66 = 195, which is the
    // width less 5.
    int (*left)(int width, int titleWidth);
  };
  const Row rows[] = {
      {0, [](int w, int t) { return (w - t) / 2; }},
      {IDC_BAR_TITLE_LEFT, [](int, int) { return 5; }},
      {IDC_BAR_TITLE_RIGHT, [](int w, int t) { return w - 5 - t + 1; }},
  };
  for (const Row& row : rows) {
    // Declared before the window and the bar, so it is still there when they are destroyed, since
    // the bar keeps a pointer to it.
    RecordingPainter painter;
    IDC_LayoutWindow window;
    IDC_Bar bar(&window);
    bar.holder.painter = &painter;
    bar.SetText("Abschnitt");
    bar.edgeFlags = row.edges;
    ASSERT_TRUE(window.Open());
    // Drops what opening the window may have drawn. The invalidation then guarantees a fresh
    // paint, so the last record belongs to the final size.
    painter.drawn.clear();
    painter.rects.clear();
    InvalidateRect(bar.GetHwnd(), nullptr, TRUE);
    SIZE size = PaintBar(window, bar);
    ASSERT_FALSE(painter.drawn.empty()) << row.edges;
    EXPECT_EQ(painter.drawn.back(), "Abschnitt");
    const int titleWidth = 9 * 7 + 4;  // the text and the 4-pixel padding
    const IDC_Rect r = painter.rects.back();
    EXPECT_EQ(r.left, row.left(size.cx, titleWidth)) << row.edges;
    EXPECT_EQ(Width(r), titleWidth) << row.edges;
    // The title's box begins on the separator's shadow row, not at the top of the bar, and reaches
    // to the last row of the client area.
    EXPECT_EQ(r.top, size.cy / 2 - 1) << row.edges;
    EXPECT_EQ(r.bottom, size.cy - 1) << row.edges;
    EXPECT_EQ(painter.textKinds.back(), IDC_COLOR_WINDOW);
    EXPECT_EQ(painter.backgroundKinds.back(), IDC_COLOR_BTNFACE);
    window.Close();
  }
}

// ---------------------------------------------------------------------------------------------
// Splitter drag
// ---------------------------------------------------------------------------------------------

TEST_F(BarTest, DraggingMovesTheBoundaryAndReleasingKeepsIt) {
  SplitWindow split;
  ASSERT_TRUE(split.Open());
  const IDC_Rect left0 = RectOf(split.left);
  const IDC_Rect right0 = RectOf(split.right);
  const IDC_Rect bar0 = RectOf(split.bar);
  // Both panes start with equal shares. One pixel of difference is allowed because the width left
  // beside the bar may be odd.
  ASSERT_LE(std::abs(Width(left0) - Width(right0)), 1);
  IDC_LayoutEntry* own = split.row.GetChildEntry(&split.bar);

  const POINT start = split.BarCentre();
  MoveTo(start);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  Button(HEADLESS_LEFT, true);
  // The press runs one pass only, for the bar's own entry. That entry is how the row knows which
  // boundary is being dragged.
  EXPECT_EQ(split.row.passes, (std::vector<int32_t>{IDC_PASS_REMEMBER}));
  EXPECT_EQ(split.row.entries.back(), own);
  EXPECT_EQ(GetCapture(), split.bar.GetHwnd());
  EXPECT_TRUE(split.bar.IsDragging());
  EXPECT_EQ(split.bar.pressOrigin, (IDC_Point{bar0.left, bar0.top}));

  // The move reports its distance from the press point, including the 7 pixels downwards. In a row
  // only the 30 sideways have an effect: one pane gains them, the other loses them, and the bar
  // travels along.
  MoveTo(POINT{start.x + 30, start.y + 7});
  ASSERT_FALSE(split.row.moves.empty());
  EXPECT_EQ(split.row.moves.back(), (IDC_Point{30, 7}));
  EXPECT_EQ(Width(RectOf(split.left)), Width(left0) + 30);
  EXPECT_EQ(Width(RectOf(split.right)), Width(right0) - 30);
  EXPECT_EQ(RectOf(split.bar).left, bar0.left + 30);

  Button(HEADLESS_LEFT, false);
  // The release turns the dragged widths into the row's new weights. Without this pass the layout
  // requested below would go back to the even split.
  EXPECT_EQ(split.row.passes.back(), IDC_PASS_REWEIGH);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(split.bar.IsDragging());

  // The next layout keeps the new proportions.
  split.window.RequestLayout(false);
  EXPECT_LE(std::abs(Width(RectOf(split.left)) - (Width(left0) + 30)), 1);
  EXPECT_LE(std::abs(Width(RectOf(split.right)) - (Width(right0) - 30)), 1);

  // Idle again: moves report nothing.
  const size_t passes = split.row.passes.size();
  MoveTo(POINT{start.x + 40, start.y});
  EXPECT_EQ(split.row.passes.size(), passes);
  split.window.Close();
}

TEST_F(BarTest, RightButtonDuringADragPutsTheCellsBack) {
  SplitWindow split;
  ASSERT_TRUE(split.Open());
  const IDC_Rect left0 = RectOf(split.left);
  const POINT start = split.BarCentre();
  MoveTo(start);
  Button(HEADLESS_LEFT, true);
  MoveTo(POINT{start.x - 25, start.y});
  EXPECT_EQ(Width(RectOf(split.left)), Width(left0) - 25);
  Button(HEADLESS_RIGHT, true);
  // Cancelling ends with the apply pass instead of the reweigh pass, so the remembered cells
  // return and the weights stay as they were.
  EXPECT_EQ(split.row.passes.back(), IDC_PASS_APPLY);
  EXPECT_EQ(RectOf(split.left), left0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(split.bar.IsDragging());
  // The left button's release after the cancel reports nothing more.
  const size_t passes = split.row.passes.size();
  Button(HEADLESS_RIGHT, false);
  Button(HEADLESS_LEFT, false);
  EXPECT_EQ(split.row.passes.size(), passes);
  split.window.Close();
}

TEST_F(BarTest, RefusedDragCapturesNothingAndRunsNoPasses) {
  SplitWindow split;
  split.row.refuse = true;
  ASSERT_TRUE(split.Open());
  const IDC_Rect left0 = RectOf(split.left);
  const POINT start = split.BarCentre();
  MoveTo(start);
  Button(HEADLESS_LEFT, true);
  // The one recorded pass is the question that was refused. The later move and release must not
  // add to it.
  EXPECT_EQ(split.row.passes, (std::vector<int32_t>{IDC_PASS_REMEMBER}));
  EXPECT_NE(GetCapture(), split.bar.GetHwnd());
  EXPECT_FALSE(split.bar.IsDragging());
  MoveTo(POINT{start.x + 20, start.y});
  Button(HEADLESS_LEFT, false);
  EXPECT_EQ(split.row.passes.size(), 1u);
  // Sent straight to the bar, so it gets a release without a drag in progress wherever the pointer
  // is. It has to accept that quietly and leave the panes alone.
  EXPECT_EQ(SendMessageA(split.bar.GetHwnd(), WM_LBUTTONUP, 0, 0), 0);
  EXPECT_EQ(RectOf(split.left), left0);
  split.window.Close();
}

TEST_F(BarTest, SilentDragCapturesButReportsNothing) {
  SplitWindow split;
  // In this mode the bar still captures the mouse and counts as dragging, but the row hears
  // nothing, not even the first question, so no pane changes its width.
  split.bar.dragProtocol = IDC_BAR_DRAG_SILENT;
  ASSERT_TRUE(split.Open());
  const IDC_Rect left0 = RectOf(split.left);
  const POINT start = split.BarCentre();
  MoveTo(start);
  Button(HEADLESS_LEFT, true);
  EXPECT_EQ(GetCapture(), split.bar.GetHwnd());
  EXPECT_TRUE(split.bar.IsDragging());
  MoveTo(POINT{start.x + 20, start.y});
  Button(HEADLESS_LEFT, false);
  EXPECT_TRUE(split.row.passes.empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(RectOf(split.left), left0);
  split.window.Close();
}

TEST_F(BarTest, BarThatIsNotDraggableIgnoresTheMouse) {
  SplitWindow split;
  split.bar.draggable = 0;
  ASSERT_TRUE(split.Open());
  const POINT start = split.BarCentre();
  MoveTo(start);
  // The sizing cursor belongs to a draggable bar only, so a fixed bar must not promise a drag that
  // will not happen.
  EXPECT_NE(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  Button(HEADLESS_LEFT, true);
  MoveTo(POINT{start.x + 20, start.y});
  Button(HEADLESS_LEFT, false);
  EXPECT_TRUE(split.row.passes.empty());
  EXPECT_NE(GetCapture(), split.bar.GetHwnd());
  split.window.Close();
}

TEST_F(BarTest, DraggableBarInAColumnShowsTheVerticalSizeCursor) {
  IDC_LayoutWindow window;
  Pane top(&window);
  IDC_Win32BarGuiInterface bar;
  bar.draggable = 1;
  // The bar has no parent of its own at first and is added here, between the two panes, because
  // the order of adding is the order in the column.
  window.AddChild(&bar);
  Pane bottom(&window);
  ASSERT_TRUE(window.Open());
  window.SetSize(IDC_Size{200, 150});
  Pump();
  RECT r{};
  GetWindowRect(bar.GetHwnd(), &r);
  MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  // The cursor follows the parent's direction: in a column the boundary moves up and down, in a
  // row left and right.
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENS));
  window.Close();
}
