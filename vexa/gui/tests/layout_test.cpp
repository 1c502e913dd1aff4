// layout_test.cpp — layout groups, the layout window and the layout algorithm, on the headless
// window system.
//
// The children are boxes of the test's own: gadgets with a native child window and size hints set
// by the test, which count the container's calls. Expected rectangles are worked out by hand from
// the layout rules (stack, springs, distribute, align, the splitter passes), and the boxes'
// native windows are checked to sit where their gadget rectangles say. A frame window is at least
// 104 pixels wide inside, so the windows here are made wider than that.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/layout.h"
#include "gui/timer.h"
#include "gui/window.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

constexpr char kBoxClass[] = "layout.test.box";
constexpr int32_t U = IDC_UNBOUNDED;

void RegisterBoxClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = kBoxClass;
  // Already registered by an earlier test: fine.
  RegisterClassA(&wc);
}

// A gadget with a native child window and fixed size hints.
class Box : public IDC_Win32GuiInterface {
 public:
  Box(IDC_GuiInterface* parent, IDC_Size pref, IDC_Size min = {0, 0}, IDC_Size max = {U, U})
      : min_(min), pref_(pref), max_(max) {
    if (parent != nullptr) parent->AddChild(this);
  }

  HWND CreateNative(HWND parent) override {
    HWND hwnd = CreateWindowExA(0, kBoxClass, "", WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    if (hwnd != nullptr) SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return hwnd;
  }
  bool GetMinSize(IDC_Size& out) override { return Answer(min_, out); }
  bool GetPreferredSize(IDC_Size& out) override { return Answer(pref_, out); }
  bool GetMaxSize(IDC_Size& out) override { return Answer(max_, out); }
  bool SetRect(const IDC_Rect& r) override {
    ++setRects;
    return IDC_Win32GuiInterface::SetRect(r);
  }
  bool Realize() override {
    ++realizes;
    return IDC_Win32GuiInterface::Realize();
  }
  bool Unrealize() override {
    ++unrealizes;
    return IDC_Win32GuiInterface::Unrealize();
  }
  void SetShown(bool shown) override { shownNotices.push_back(shown); }
  bool WantsFill() override { return wantsFill; }
  IDC_Rect Rect() {
    IDC_Rect r;
    GetRect(r);
    return r;
  }
  void SetPreferred(IDC_Size pref) { pref_ = pref; }
  HWND Hwnd() { return GetHwnd(); }

  int sizeQueries = 0;
  int setRects = 0;
  int realizes = 0;
  int unrealizes = 0;
  bool failSizes = false;
  bool wantsFill = false;
  std::vector<bool> shownNotices;

 private:
  bool Answer(const IDC_Size& s, IDC_Size& out) {
    ++sizeQueries;
    if (failSizes) return false;
    out = s;
    return true;
  }
  IDC_Size min_, pref_, max_;
};

IDC_Rect R(int32_t l, int32_t t, int32_t r, int32_t b) { return IDC_Rect{l, t, r, b}; }

// The native rectangle of a box in its parent's client coordinates, inclusive.
IDC_Rect NativeRect(Box& box) {
  RECT wr{};
  GetWindowRect(box.Hwnd(), &wr);
  POINT pts[2] = {{wr.left, wr.top}, {wr.right, wr.bottom}};
  MapWindowPoints(nullptr, GetParent(box.Hwnd()), pts, 2);
  return IDC_Rect{pts[0].x, pts[0].y, pts[1].x - 1, pts[1].y - 1};
}

IDC_Size ClientSize(IDC_Win32WindowGuiInterface& win) {
  RECT cr{};
  GetClientRect(win.GetHwnd(), &cr);
  return IDC_Size{cr.right - cr.left, cr.bottom - cr.top};
}

// Gives the window a new client size through its frame, as a user's drag would.
void ResizeClient(IDC_Win32WindowGuiInterface& win, int32_t width, int32_t height) {
  RECT wr{}, cr{};
  GetWindowRect(win.GetHwnd(), &wr);
  GetClientRect(win.GetHwnd(), &cr);
  const int32_t frameW = (wr.right - wr.left) - (cr.right - cr.left);
  const int32_t frameH = (wr.bottom - wr.top) - (cr.bottom - cr.top);
  SetWindowPos(win.GetHwnd(), nullptr, 0, 0, width + frameW, height + frameH, SWP_NOMOVE | SWP_NOZORDER);
}

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_SetFixedMetrics(TRUE);
    RegisterBoxClass();
  }
  void TearDown() override { Headless_SetFixedMetrics(FALSE); }

  // Checks gadget rectangles and that every realized box's window sits on its rectangle.
  static void ExpectRects(const std::vector<Box*>& boxes, const std::vector<IDC_Rect>& expected) {
    ASSERT_EQ(boxes.size(), expected.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "child " << i);
      const IDC_Rect r = boxes[i]->Rect();
      EXPECT_EQ(r.left, expected[i].left);
      EXPECT_EQ(r.top, expected[i].top);
      EXPECT_EQ(r.right, expected[i].right);
      EXPECT_EQ(r.bottom, expected[i].bottom);
      if (boxes[i]->Hwnd() != nullptr) {
        const IDC_Rect n = NativeRect(*boxes[i]);
        EXPECT_EQ(n.left, expected[i].left);
        EXPECT_EQ(n.top, expected[i].top);
        EXPECT_EQ(n.right, expected[i].right);
        EXPECT_EQ(n.bottom, expected[i].bottom);
      }
    }
  }
};

// ---------------------------------------------------------------------------------------------
// The layout window
// ---------------------------------------------------------------------------------------------

TEST_F(LayoutTest, WindowOpensAtPreferredSizeAndStacksItsColumn) {
  IDC_LayoutWindow win;
  Box a(&win, {120, 10});
  Box b(&win, {130, 15});
  win.layout().spacing = 4;
  ASSERT_TRUE(win.Open());
  const IDC_Size client = ClientSize(win);
  EXPECT_EQ(client.width, 130);
  EXPECT_EQ(client.height, 29);
  ExpectRects({&a, &b}, {R(0, 0, 129, 9), R(0, 14, 129, 28)});
  EXPECT_TRUE(IsWindowVisible(a.Hwnd()));
  EXPECT_EQ(a.parent(), static_cast<IDC_GuiInterface*>(&win));
}

TEST_F(LayoutTest, ThreeEqualWeightsShareHundredPixelsAs33_33_34) {
  IDC_LayoutWindow win;
  Box a(&win, {120, 10});
  Box b(&win, {120, 10});
  Box c(&win, {120, 10});
  ASSERT_TRUE(win.Open());
  ResizeClient(win, 150, 130);
  ExpectRects({&a, &b, &c}, {R(0, 0, 149, 42), R(0, 43, 149, 85), R(0, 86, 149, 129)});
}

TEST_F(LayoutTest, ChildAtItsMaximumStopsAndTheOthersTakeTheRest) {
  IDC_LayoutWindow win;
  Box a(&win, {120, 10});
  Box b(&win, {120, 10}, {0, 0}, {U, 20});
  Box c(&win, {120, 10});
  ASSERT_TRUE(win.Open());
  ResizeClient(win, 150, 130);
  // 33/33/34 first; b stops at 20, the rest goes to a and c in further rounds (7/8, then 4/4).
  ExpectRects({&a, &b, &c}, {R(0, 0, 149, 53), R(0, 54, 149, 73), R(0, 74, 149, 129)});
}

TEST_F(LayoutTest, SpaceNoChildCanTakeStaysAfterTheLastChild) {
  IDC_LayoutWindow win;
  Box a(&win, {120, 10}, {0, 0}, {U, 20});
  Box b(&win, {120, 10}, {0, 0}, {U, 20});
  Box c(&win, {120, 10}, {0, 0}, {U, 20});
  win.set_sizeFlags(IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  ASSERT_TRUE(win.Open());
  ResizeClient(win, 150, 130);
  ExpectRects({&a, &b, &c}, {R(0, 0, 149, 19), R(0, 20, 149, 39), R(0, 40, 149, 59)});
}

TEST_F(LayoutTest, SpringWeightsShareSpaceBetweenLeadGapsAndTrail) {
  IDC_LayoutWindow win;
  Box a(&win, {120, 10}, {0, 0}, {U, 20});
  Box b(&win, {120, 10}, {0, 0}, {U, 20});
  Box c(&win, {120, 10}, {0, 0}, {U, 20});
  IDC_Layout& layout = win.layout();
  layout.gapWeight = 1.0f;
  layout.leadWeight = 1.0f;
  layout.trailWeight = 1.0f;
  win.set_sizeFlags(IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  ASSERT_TRUE(win.Open());
  ResizeClient(win, 150, 130);
  // Springs give lead, gaps and trail 14 each with the children weighing 3; the children grow to
  // their maximum (+10 each), and the 14 pixels left go to lead (3), gaps (4, 3) and trail.
  ExpectRects({&a, &b, &c}, {R(0, 17, 149, 36), R(0, 54, 149, 73), R(0, 92, 149, 111)});
}

TEST_F(LayoutTest, EntryFlagsAlignChildrenAcrossAColumn) {
  IDC_LayoutWindow win;
  std::vector<Box*> boxes;
  const uint32_t flags[] = {IDC_ALIGN_LEFT, IDC_ALIGN_RIGHT, 0, IDC_ALIGN_LEFT | IDC_ALIGN_RIGHT,
                            IDC_ALIGN_FILL | IDC_ALIGN_LEFT};
  std::vector<std::unique_ptr<Box>> owned;
  win.set_sizeFlags(IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  for (uint32_t f : flags) {
    owned.push_back(std::make_unique<Box>(&win, IDC_Size{20, 10}, IDC_Size{0, 0}, IDC_Size{30, 10}));
    win.GetChildEntry(owned.back().get())->flags = f;
    boxes.push_back(owned.back().get());
  }
  ASSERT_TRUE(win.Open());
  ResizeClient(win, 200, 50);
  ExpectRects(boxes, {
                         R(0, 0, 19, 9),       // left at the preferred width
                         R(180, 10, 199, 19),  // right at the preferred width
                         R(90, 20, 109, 29),   // centred at the preferred width
                         R(85, 30, 114, 39),   // both: centred at the maximum width
                         R(0, 40, 199, 49),    // fill: the whole width beyond the maximum
                     });
}

TEST_F(LayoutTest, WantsFillAndLayoutFillSpanTheCrossExtent) {
  IDC_LayoutWindow win;
  Box a(&win, {20, 10}, {0, 0}, {30, 10});
  Box b(&win, {20, 10}, {0, 0}, {30, 10});
  a.wantsFill = true;
  win.set_sizeFlags(IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  ASSERT_TRUE(win.Open());
  ResizeClient(win, 200, 20);
  ExpectRects({&a, &b}, {R(0, 0, 199, 9), R(85, 10, 114, 19)});
  win.layout().fill = true;
  win.RequestLayout(false);
  ExpectRects({&a, &b}, {R(0, 0, 199, 9), R(0, 10, 199, 19)});
}

TEST_F(LayoutTest, MarginsAndSpacingKeepSpaceFree) {
  IDC_LayoutWindow win;
  Box a(&win, {20, 10}, {0, 0}, {20, 10});
  Box b(&win, {150, 10});
  IDC_Layout& layout = win.layout();
  layout.margins = {4, 6, 4, 6};
  layout.spacing = 7;
  IDC_LayoutEntry* ea = win.GetChildEntry(&a);
  ea->margins = {3, 2, 5, 4};
  ea->flags = IDC_ALIGN_TOP | IDC_ALIGN_LEFT;
  ASSERT_TRUE(win.Open());
  // Preferred: width max(20 + 8, 150) + 8, height (10 + 6) + 7 + 10 + 12.
  const IDC_Size client = ClientSize(win);
  EXPECT_EQ(client.width, 158);
  EXPECT_EQ(client.height, 45);
  ExpectRects({&a, &b}, {R(7, 8, 26, 17), R(4, 29, 153, 38)});
  // Wider and taller: a keeps its own size at the top left of its inner box (the margins do not
  // enlarge it); b takes all the extra height.
  ResizeClient(win, 200, 55);
  ExpectRects({&a, &b}, {R(7, 8, 26, 17), R(4, 29, 195, 48)});
}

TEST_F(LayoutTest, SetChildMarginsFollowTheMainAxis) {
  IDC_GroupGuiInterface column(true);
  IDC_GroupGuiInterface row(false);
  Box a(&column, {10, 10});
  Box b(&row, {10, 10});
  column.SetChildMargins(&a, 3, 5);
  row.SetChildMargins(&b, 3, 5);
  Box stranger(nullptr, {10, 10});
  column.SetChildMargins(&stranger, 1, 1);  // not a child: nothing happens
  const IDC_Margins& ma = column.GetChildEntry(&a)->margins;
  const IDC_Margins& mb = row.GetChildEntry(&b)->margins;
  EXPECT_EQ((std::vector<int32_t>{ma.left, ma.top, ma.right, ma.bottom}), (std::vector<int32_t>{0, 3, 0, 5}));
  EXPECT_EQ((std::vector<int32_t>{mb.left, mb.top, mb.right, mb.bottom}), (std::vector<int32_t>{3, 0, 5, 0}));
  IDC_Size pref;
  ASSERT_TRUE(column.GetPreferredSize(pref));
  EXPECT_EQ(pref.width, 10);
  EXPECT_EQ(pref.height, 18);
  ASSERT_TRUE(row.GetPreferredSize(pref));
  EXPECT_EQ(pref.width, 18);
  EXPECT_EQ(pref.height, 10);
}

TEST_F(LayoutTest, FillGivesEveryChildOfARowTheWidestPreferredWidth) {
  IDC_LayoutWindow win;
  IDC_GroupGuiInterface row(&win, false);
  row.layout().fill = true;
  Box a(&row, {40, 10});
  Box b(&row, {50, 10});
  Box c(&row, {45, 10});
  ASSERT_TRUE(win.Open());
  EXPECT_EQ(ClientSize(win).width, 150);
  ExpectRects({&a, &b, &c}, {R(0, 0, 49, 9), R(50, 0, 99, 9), R(100, 0, 149, 9)});
}

TEST_F(LayoutTest, NestedGroupsPlaceTheirChildrenInsideTheirCells) {
  IDC_LayoutWindow win;
  Box top(&win, {140, 10}, {0, 0}, {U, 10});
  IDC_GroupGuiInterface row(&win, false);
  row.layout().spacing = 2;
  Box left(&row, {10, 10});
  Box right(&row, {10, 10});
  row.GetChildEntry(&right)->weight = 3.0f;
  Box bottom(&win, {140, 10}, {0, 0}, {U, 10});
  ASSERT_TRUE(win.Open());
  EXPECT_EQ(ClientSize(win).width, 140);
  // The row's 118 spare pixels go 1 : 3 (29 and 89, the remainder carried forward).
  ExpectRects({&top, &left, &right, &bottom},
              {R(0, 0, 139, 9), R(0, 10, 38, 19), R(41, 10, 139, 19), R(0, 20, 139, 29)});
  // 178 spare pixels across give 44 and 134; the 20 more down all go to the row, since top and
  // bottom are at their maximum height.
  ResizeClient(win, 200, 50);
  ExpectRects({&top, &left, &right, &bottom},
              {R(0, 0, 199, 9), R(0, 10, 53, 39), R(56, 10, 199, 39), R(0, 40, 199, 49)});
  IDC_Rect rowRect;
  row.GetRect(rowRect);
  EXPECT_EQ(rowRect, R(0, 10, 199, 39));
}

TEST_F(LayoutTest, HiddenChildTakesNoSpaceAndShowingItRealizesAndRelaysOut) {
  IDC_LayoutWindow win;
  win.layout().spacing = 5;
  Box a(&win, {120, 10}, {0, 0}, {U, 10});
  Box b(&win, {120, 10}, {0, 0}, {U, 10});
  Box c(&win, {120, 10}, {0, 0}, {U, 10});
  ASSERT_TRUE(win.Open());
  ExpectRects({&a, &b, &c}, {R(0, 0, 119, 9), R(0, 15, 119, 24), R(0, 30, 119, 39)});
  b.shownNotices.clear();

  win.ShowChild(&b, false);
  EXPECT_EQ(b.unrealizes, 1);
  EXPECT_EQ(b.Hwnd(), nullptr);
  EXPECT_EQ(b.shownNotices, std::vector<bool>{false});
  ExpectRects({&a, &c}, {R(0, 0, 119, 9), R(0, 15, 119, 24)});
  win.ShowChild(&b, false);  // unchanged: nothing happens
  EXPECT_EQ(b.unrealizes, 1);

  // The window shrank to the two children's maximum (25 pixels) meanwhile.
  EXPECT_EQ(ClientSize(win).height, 25);

  const int realizesBefore = b.realizes;
  win.ShowChild(&b, true);
  EXPECT_EQ(b.realizes, realizesBefore + 1);
  ASSERT_NE(b.Hwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(b.Hwnd()));
  EXPECT_EQ(b.shownNotices, (std::vector<bool>{false, true}));
  // The client size stays within the new limits, so the three share 25 pixels: 15 are taken
  // from their preferred heights, 5 from each, down towards their minimum.
  EXPECT_EQ(ClientSize(win).height, 25);
  ExpectRects({&a, &b, &c}, {R(0, 0, 119, 4), R(0, 10, 119, 14), R(0, 20, 119, 24)});
}

TEST_F(LayoutTest, ChildHiddenBeforeOpeningGetsNoWindowUntilShown) {
  IDC_LayoutWindow win;
  Box a(&win, {120, 10});
  Box b(&win, {120, 10});
  win.ShowChild(&b, false);
  ASSERT_TRUE(win.Open());
  EXPECT_EQ(b.realizes, 0);
  EXPECT_EQ(b.Hwnd(), nullptr);
  EXPECT_EQ(ClientSize(win).height, 10);
  win.ShowChild(&b, true);
  ASSERT_NE(b.Hwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(b.Hwnd()));
}

TEST_F(LayoutTest, ShowChildrenLaysOutOnceAtTheEnd) {
  IDC_LayoutWindow win;
  Box keep(&win, {120, 10}, {120, 10});
  IDC_GroupGuiInterface group(&win, true);
  Box a(&group, {120, 10});
  Box b(&group, {120, 10});
  Box c(&group, {120, 10});
  ASSERT_TRUE(win.Open());
  EXPECT_EQ(ClientSize(win).height, 40);
  group.ShowChildren(false);
  EXPECT_EQ(a.Hwnd(), nullptr);
  EXPECT_EQ(c.Hwnd(), nullptr);
  EXPECT_EQ(win.layoutLock(), 0);
  const int before = a.setRects;
  group.ShowChildren(true);
  ASSERT_NE(b.Hwnd(), nullptr);
  // One layout for the whole switch: a was placed once more, not once per child.
  EXPECT_EQ(a.setRects, before + 1);
  ExpectRects({&keep, &a, &b, &c}, {R(0, 0, 119, 9), R(0, 10, 119, 19), R(0, 20, 119, 29), R(0, 30, 119, 39)});
}

TEST_F(LayoutTest, ChildAddedToAShownWindowIsRealizedShownAndPlaced) {
  IDC_LayoutWindow win;
  Box a(&win, {120, 10}, {120, 10});
  ASSERT_TRUE(win.Open());
  // The window grows to its new minimum (below it, the preferred size is taken).
  Box b(&win, {120, 10}, {120, 10});
  EXPECT_EQ(b.realizes, 1);
  ASSERT_NE(b.Hwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(b.Hwnd()));
  EXPECT_EQ(b.shownNotices, std::vector<bool>{true});
  ExpectRects({&a, &b}, {R(0, 0, 119, 9), R(0, 10, 119, 19)});

  ASSERT_TRUE(win.RemoveChild(&b));
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_EQ(b.Hwnd(), nullptr);
  EXPECT_EQ(b.shownNotices, (std::vector<bool>{true, false}));
  EXPECT_EQ(win.GetChildEntry(&b), nullptr);
}

TEST_F(LayoutTest, DisabledGroupKeepsItsChildrenDisabled) {
  IDC_LayoutWindow win;
  IDC_GroupGuiInterface group(&win, true);
  Box a(&group, {20, 10});
  ASSERT_TRUE(win.Open());
  EXPECT_TRUE(IsWindowEnabled(a.Hwnd()));
  group.Enable(false);
  EXPECT_FALSE(IsWindowEnabled(a.Hwnd()));
  group.SetEnabled(true);  // the permission still holds
  EXPECT_FALSE(IsWindowEnabled(a.Hwnd()));
  Box b(&group, {20, 10});  // a late child follows the group at once
  EXPECT_FALSE(IsWindowEnabled(b.Hwnd()));
  group.Enable(true);
  EXPECT_TRUE(IsWindowEnabled(a.Hwnd()));
  EXPECT_TRUE(IsWindowEnabled(b.Hwnd()));
}

TEST_F(LayoutTest, ResizeIsIgnoredWhileTheLayoutLockIsRaised) {
  IDC_LayoutWindow win;
  Box a(&win, {20, 10});
  ASSERT_TRUE(win.Open());
  win.RaiseLayoutLock();
  EXPECT_FALSE(win.OnResize({50, 50}));
  EXPECT_EQ(a.Rect(), R(0, 0, 19, 9));
  win.UnlockLayout();
  EXPECT_TRUE(win.OnResize({50, 50}));
  EXPECT_EQ(a.Rect(), R(0, 0, 49, 49));
}

TEST_F(LayoutTest, WindowWithTimerIntervalMakesItsScheduler) {
  IDC_LayoutWindow plain;
  EXPECT_EQ(plain.GetTimerList(), nullptr);
  IDC_LayoutWindow timed(100000u);
  EXPECT_NE(timed.GetTimerList(), nullptr);
  EXPECT_EQ(timed.windowData()->timerInterval, 100000u);
  Box a(&timed, {10, 10});
  EXPECT_EQ(a.GetTimerList(), timed.GetTimerList());
}

TEST_F(LayoutTest, WindowMadeForAnOwnerIsAnOwnedWindow) {
  IDC_LayoutWindow owner;
  IDC_GroupGuiInterface group(&owner, true);
  IDC_LayoutWindow dialog(static_cast<IDC_GuiInterface*>(&group));
  EXPECT_EQ(dialog.windowData()->owner, static_cast<IDC_WindowGuiInterface*>(&owner));
  EXPECT_EQ(dialog.windowData()->kind, 1);
}

// ---------------------------------------------------------------------------------------------
// Groups without a window: sizes, failures, sticky sizes, passes
// ---------------------------------------------------------------------------------------------

struct SizeRow {
  const char* what;
  bool column;
  int32_t spacing;
  IDC_Margins margins;
  bool limitCross;
  uint32_t sizeFlags;
  IDC_Size min, pref, max;
};

TEST_F(LayoutTest, GroupSizesSumTheMainAxisAndTakeTheLargestAcross) {
  const SizeRow rows[] = {
      {"column", true, 0, {}, false, 0, {15, 20}, {30, 40}, {50, 90}},
      {"row", false, 0, {}, false, 0, {30, 15}, {40, 30}, {90, 50}},
      {"spacing and margins", true, 3, {1, 2, 3, 4}, false, 0, {19, 29}, {34, 49}, {54, 99}},
      {"limit cross maximum", true, 0, {}, true, 0, {15, 20}, {30, 40}, {40, 90}},
      {"size flags", true, 0, {}, false, 0x100 | 0x200 | 0x400 | 0x800, {0, 0}, {30, 40}, {U, U}},
  };
  for (const SizeRow& row : rows) {
    SCOPED_TRACE(row.what);
    IDC_GroupGuiInterface g(row.column);
    g.layout().spacing = row.spacing;
    g.layout().margins = row.margins;
    g.layout().limitCrossMaximum = row.limitCross;
    g.set_sizeFlags(row.sizeFlags);
    // Both children stretch across; their maximum cross sizes are 40 and 50.
    Box a(&g, row.column ? IDC_Size{30, 20} : IDC_Size{20, 30}, row.column ? IDC_Size{15, 10} : IDC_Size{10, 15},
          {40, 40});
    Box b(&g, {20, 20}, row.column ? IDC_Size{10, 10} : IDC_Size{20, 10}, {50, 50});
    IDC_Size min, pref, max;
    ASSERT_TRUE(g.GetMinSize(min));
    ASSERT_TRUE(g.GetPreferredSize(pref));
    ASSERT_TRUE(g.GetMaxSize(max));
    EXPECT_EQ(min, row.min);
    EXPECT_EQ(pref, row.pref);
    EXPECT_EQ(max, row.max);
  }
}

TEST_F(LayoutTest, GroupWithUnboundedHeightFlagReportsIt) {
  IDC_GroupGuiInterface g(true);
  Box a(&g, {10, 10}, {0, 0}, {20, 20});
  IDC_Size max;
  ASSERT_TRUE(g.GetMaxSize(max));
  EXPECT_EQ(max.height, 20);
  g.set_sizeFlags(IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  ASSERT_TRUE(g.GetMaxSize(max));
  EXPECT_EQ(max.height, U);
  EXPECT_EQ(max.width, 20);
}

TEST_F(LayoutTest, StackOfUnboundedChildrenStaysUnbounded) {
  IDC_GroupGuiInterface g(true);
  Box a(&g, {10, 10});
  Box b(&g, {10, 10});
  IDC_Size max;
  ASSERT_TRUE(g.GetMaxSize(max));
  EXPECT_EQ(max, (IDC_Size{U, U}));
}

TEST_F(LayoutTest, MeasureQueriesEachChildOncePerLayoutPass) {
  IDC_GroupGuiInterface g(true);
  Box a(&g, {10, 10});
  IDC_Size s;
  ASSERT_TRUE(g.GetMinSize(s));
  ASSERT_TRUE(g.GetPreferredSize(s));
  ASSERT_TRUE(g.GetMaxSize(s));
  ASSERT_TRUE(g.SetRect(R(0, 0, 9, 9)));
  EXPECT_EQ(a.sizeQueries, 3);
  g.PrepareLayout();
  ASSERT_TRUE(g.GetPreferredSize(s));
  EXPECT_EQ(a.sizeQueries, 6);
}

TEST_F(LayoutTest, FailingChildMakesSizesAndPlacementFail) {
  IDC_GroupGuiInterface g(true);
  Box a(&g, {10, 10});
  Box b(&g, {10, 10});
  ASSERT_TRUE(g.SetRect(R(0, 0, 9, 19)));
  g.PrepareLayout();
  b.failSizes = true;
  IDC_Size s;
  EXPECT_FALSE(g.GetMinSize(s));
  EXPECT_FALSE(g.GetPreferredSize(s));
  EXPECT_FALSE(g.SetRect(R(0, 0, 99, 99)));
  IDC_Rect kept;
  g.GetRect(kept);
  EXPECT_EQ(kept, R(0, 0, 9, 19));
  EXPECT_EQ(a.Rect(), R(0, 0, 9, 9));
}

TEST_F(LayoutTest, StickySizeOnlyGrowsUntilPrepared) {
  IDC_GroupGuiInterface g(true);
  Box a(&g, {10, 10});
  IDC_StickySize sticky{0, 0, 2, 3};
  g.GetChildEntry(&a)->sticky = &sticky;
  g.PrepareLayout();
  EXPECT_TRUE(g.UpdateLayout());
  EXPECT_EQ(sticky.width, 10);
  EXPECT_FALSE(g.UpdateLayout());  // nothing grew
  IDC_Size pref;
  ASSERT_TRUE(g.GetPreferredSize(pref));
  EXPECT_EQ(pref, (IDC_Size{12, 13}));

  a.SetPreferred({6, 20});  // smaller width, larger height
  EXPECT_TRUE(g.UpdateLayout());
  EXPECT_EQ(sticky.width, 10);
  EXPECT_EQ(sticky.height, 20);
  ASSERT_TRUE(g.GetPreferredSize(pref));
  EXPECT_EQ(pref, (IDC_Size{12, 23}));

  g.PrepareLayout();
  EXPECT_EQ(sticky.width, 0);
  EXPECT_EQ(sticky.height, 0);
  EXPECT_TRUE(g.UpdateLayout());
  EXPECT_EQ(sticky.width, 6);
}

TEST_F(LayoutTest, NestedUpdateReportsAChildGroupsChange) {
  IDC_GroupGuiInterface outer(true);
  IDC_GroupGuiInterface inner(&outer, true);
  Box a(&inner, {10, 10});
  IDC_StickySize sticky;
  inner.GetChildEntry(&a)->sticky = &sticky;
  outer.PrepareLayout();
  EXPECT_TRUE(outer.UpdateLayout());
  EXPECT_FALSE(outer.UpdateLayout());
}

TEST_F(LayoutTest, ChildrenAreReachedThroughPositions) {
  IDC_GroupGuiInterface g(false);
  Box a(&g, {10, 10});
  Box b(&g, {10, 10});
  IDC_ChildPosition p = g.NextChild(nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(g.ChildAt(p), &a);
  p = g.NextChild(p);
  EXPECT_EQ(g.ChildAt(p), &b);
  EXPECT_EQ(g.NextChild(p), nullptr);
  EXPECT_EQ(a.GetOwnEntry(), g.GetChildEntry(&a));
  EXPECT_FALSE(g.IsColumn());
  EXPECT_EQ(g.GetChildEntry(&g), nullptr);
}

TEST_F(LayoutTest, ChildOutlivingItsGroupIsLetGo) {
  auto child = std::make_unique<Box>(nullptr, IDC_Size{10, 10});
  {
    IDC_GroupGuiInterface g(true);
    g.AddChild(child.get());
    EXPECT_EQ(child->parent(), static_cast<IDC_GuiInterface*>(&g));
  }
  EXPECT_EQ(child->parent(), nullptr);
  child.reset();  // must not reach the group that is gone
}

// A row A | bar | C in 104 pixels: A and C prefer 50 (minimum 10), the bar is 4 wide.
class SplitterTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    row_ = std::make_unique<IDC_GroupGuiInterface>(false);
    a_ = std::make_unique<Box>(row_.get(), IDC_Size{50, 10}, IDC_Size{10, 10});
    bar_ = std::make_unique<Box>(row_.get(), IDC_Size{4, 10}, IDC_Size{4, 10}, IDC_Size{4, U});
    c_ = std::make_unique<Box>(row_.get(), IDC_Size{50, 10}, IDC_Size{10, 10});
    ASSERT_TRUE(row_->SetRect(R(0, 0, 103, 9)));
    barEntry_ = row_->GetChildEntry(bar_.get());
  }
  void TearDown() override {
    c_.reset();
    bar_.reset();
    a_.reset();
    row_.reset();
    LayoutTest::TearDown();
  }
  IDC_Point Clamp(IDC_Point move) {
    EXPECT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_CLAMP_MOVE, reinterpret_cast<intptr_t>(&move)));
    return move;
  }

  std::unique_ptr<IDC_GroupGuiInterface> row_;
  std::unique_ptr<Box> a_, bar_, c_;
  IDC_LayoutEntry* barEntry_ = nullptr;
};

TEST_F(SplitterTest, ClampKeepsNeighboursBetweenMinimumAndMaximum) {
  ASSERT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_REMEMBER, 0));
  struct {
    IDC_Point move, expected;
  } rows[] = {
      {{100, 7}, {40, 0}},    // C can shrink by 40 only; the cross coordinate is dropped
      {{-100, 0}, {-40, 0}},  // A can shrink by 40 only
      {{25, 0}, {25, 0}},
      {{-5, 3}, {-5, 0}},
      {{0, 0}, {0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.move.x);
    EXPECT_EQ(Clamp(r.move), r.expected);
  }
}

TEST_F(SplitterTest, MovingTheSplitAndReweighingKeepsTheProportions) {
  ASSERT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_REMEMBER, 0));
  IDC_Point move{30, 0};
  ASSERT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_MOVE_SPLIT, reinterpret_cast<intptr_t>(&move)));
  ExpectRects({a_.get(), bar_.get(), c_.get()}, {R(0, 0, 79, 9), R(80, 0, 83, 9), R(84, 0, 103, 9)});
  // A drag beyond the room left stops at C's minimum.
  IDC_Point far{90, 0};
  ASSERT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_MOVE_SPLIT, reinterpret_cast<intptr_t>(&far)));
  ExpectRects({a_.get(), bar_.get(), c_.get()}, {R(0, 0, 89, 9), R(90, 0, 93, 9), R(94, 0, 103, 9)});
  ASSERT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_MOVE_SPLIT, reinterpret_cast<intptr_t>(&move)));

  // The placement becomes the proportions: above-minimum 70 and 10 of 80 extra pixels.
  ASSERT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_REWEIGH, 0));
  EXPECT_FLOAT_EQ(row_->GetChildEntry(a_.get())->weight, 8750.0f);
  EXPECT_FLOAT_EQ(barEntry_->weight, 1.0f);
  EXPECT_FLOAT_EQ(row_->GetChildEntry(c_.get())->weight, 1250.0f);
  ASSERT_TRUE(row_->LayoutPass(barEntry_, IDC_PASS_APPLY, 0));
  ExpectRects({a_.get(), bar_.get(), c_.get()}, {R(0, 0, 79, 9), R(80, 0, 83, 9), R(84, 0, 103, 9)});

  // A later, wider layout starts from the minimum sizes and keeps A : C at 7 : 1.
  ASSERT_TRUE(row_->SetRect(R(0, 0, 183, 9)));
  ExpectRects({a_.get(), bar_.get(), c_.get()}, {R(0, 0, 148, 9), R(149, 0, 152, 9), R(153, 0, 182, 9)});
}

TEST_F(SplitterTest, UnknownPassesAndMissingMovesFail) {
  EXPECT_FALSE(row_->LayoutPass(barEntry_, 5, 0));
  EXPECT_FALSE(row_->LayoutPass(barEntry_, -1, 0));
  EXPECT_FALSE(row_->LayoutPass(barEntry_, IDC_PASS_CLAMP_MOVE, 0));
  EXPECT_FALSE(row_->LayoutPass(barEntry_, IDC_PASS_MOVE_SPLIT, 0));
}

}  // namespace
