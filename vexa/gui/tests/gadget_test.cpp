// gadget_test.cpp — the gadget root, gadgets with a native window, fonts and control ids.
//
// Gadgets are driven through their interface on the headless display; the native state of their
// windows (style bits, position, messages received) is read back from the window system.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/gadget.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// Messages that the test control windows received, by kind.
std::vector<WPARAM> redrawMessages;

// Records the redraw flag and still hands the message to DefWindowProcA, so the window keeps its
// default behaviour while the tests count what arrived.
LRESULT TestControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETREDRAW) redrawMessages.push_back(wParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Both HostGadget and TestControl name this class when creating their windows, so it has to be
// registered before either of them is realized.
void RegisterTestClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TestControlProc;
  wc.lpszClassName = "gadget.test";
  RegisterClassA(&wc);
}

// A top-level host window standing in for a toolkit window: it hosts the control's window.
class HostGadget : public IDC_Win32GuiInterface {
 public:
  // Ignores the parent handle it is given and makes a top-level window, so the host can be
  // realized without a gadget above it.
  HWND CreateNative(HWND) override {
    return CreateWindowExA(0, "gadget.test", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
  }
  // Answering itself ends the upward search: a gadget parented here gets the host as its window.
  IDC_GuiInterface* GetWindow() override { return this; }
  bool RequestLayout(bool resize) override {
    requests.push_back(resize);
    return true;
  }
  // Clears the child's parent link as well as recording the call. The recorded pointer may belong
  // to a gadget in the middle of its destruction, so tests should count the entries and not
  // dereference them.
  bool RemoveChild(IDC_GuiInterface* child) override {
    removed.push_back(child);
    child->set_parent(nullptr);
    return true;
  }
  std::vector<bool> requests;
  std::vector<IDC_GuiInterface*> removed;
};

// A native control as the controls of the toolkit make theirs.
class TestControl : public IDC_Win32ControlGuiInterface {
 public:
  // Counts the attempt before looking at the parent, so a refused creation is counted too. Without
  // a parent handle it returns null, which makes Realize fail.
  HWND CreateNative(HWND parent) override {
    ++creates;
    if (parent == nullptr) return nullptr;
    HWND hwnd = CreateWindowExA(0, "gadget.test", "", WS_CHILD, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(uintptr_t(IDC_NextControlId())), nullptr,
                                nullptr);
    if (hwnd != nullptr) {
      // The pointer is stored as IDC_Win32GuiInterface*, and whoever reads it back must cast to
      // that same type, because a base subobject may have another address than the derived object.
      SetWindowLongA(hwnd, GWL_USERDATA,
                     reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
    }
    return hwnd;
  }
  int creates = 0;
};

// A container without a window that hands out its children, for the root's broadcasts.
class TestContainer : public IDC_GuiInterface {
 public:
  bool GetRect(IDC_Rect&) override { return true; }
  bool SetRect(const IDC_Rect&) override { return true; }
  bool GetMinSize(IDC_Size&) override { return true; }
  bool GetPreferredSize(IDC_Size&) override { return true; }
  bool GetMaxSize(IDC_Size&) override { return true; }
  // A position is the child's index plus one, disguised as a pointer, so that null can mean both
  // "start" and "no more". With three children, null gives 1, 1 gives 2, 2 gives 3, and 3 fails
  // the bounds test and gives null.
  IDC_ChildPosition NextChild(IDC_ChildPosition position) override {
    size_t next = position == nullptr ? 0 : reinterpret_cast<size_t>(position);
    return next < children.size() ? reinterpret_cast<IDC_ChildPosition>(next + 1) : nullptr;
  }
  // Takes off the one that NextChild added. The position must be a non-null one from NextChild,
  // since null would index before the first element.
  IDC_GuiInterface* ChildAt(IDC_ChildPosition position) override {
    return children[reinterpret_cast<size_t>(position) - 1];
  }
  std::vector<IDC_GuiInterface*> children;
};

// A leaf that records the broadcasts it receives and answers a chosen value.
class RecordingLeaf : public IDC_GuiInterface {
 public:
  explicit RecordingLeaf(bool answer) : answer(answer) {}
  bool GetRect(IDC_Rect&) override { return true; }
  bool SetRect(const IDC_Rect&) override { return true; }
  bool GetMinSize(IDC_Size&) override { return true; }
  bool GetPreferredSize(IDC_Size&) override { return true; }
  bool GetMaxSize(IDC_Size&) override { return true; }
  void SetShown(bool shown) override { this->shown.push_back(shown); }
  // Keeps the pointer and not the font specification, then gives the chosen answer; false makes
  // the leaf the refusing child of a broadcast.
  bool SetTextAttribute(const IDC_FontSpec* font) override {
    fonts.push_back(font);
    return answer;
  }
  bool Invalidate(bool flag) override {
    invalidations.push_back(flag);
    return answer;
  }
  bool answer;
  std::vector<bool> shown;
  std::vector<const IDC_FontSpec*> fonts;
  std::vector<bool> invalidations;
};

class GadgetTest : public testing::Test {
 protected:
  // The host's window must exist before a test realizes the control, which takes it as the parent
  // handle. The control itself is left unrealized, so each test decides what happens before its
  // window exists.
  void SetUp() override {
    Headless_Reset();
    RegisterTestClass();
    redrawMessages.clear();
    ASSERT_TRUE(host.Realize());
    control.set_parent(&host);
  }
  // Detaches the control first, so its destructor finds no parent to leave.
  void TearDown() override {
    control.set_parent(nullptr);
  }

  // Reads the style bits of the control's own window, so the control must be realized. WS_VISIBLE
  // in the style tells the control's own state even while its host is hidden, which
  // IsWindowVisible would not.
  DWORD ControlStyle() { return DWORD(GetWindowLongA(control.GetHwnd(), GWL_STYLE)); }

  // Members are destroyed in reverse order, so the control goes before the host whose window
  // contains its own.
  HostGadget host;
  TestControl control;
};

TEST_F(GadgetTest, RealizeCreatesTheWindowUnderTheHostAndStoresTheGadget) {
  EXPECT_EQ(control.GetParentHwnd(), host.GetHwnd());
  ASSERT_TRUE(control.Realize());
  HWND hwnd = control.GetHwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetParent(hwnd), host.GetHwnd());
  EXPECT_EQ(reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA)),
            &control);
  // A second Realize keeps the window.
  EXPECT_TRUE(control.Realize());
  EXPECT_EQ(control.GetHwnd(), hwnd);
  EXPECT_EQ(control.creates, 1);
}

TEST_F(GadgetTest, RealizeFailsWhenTheWindowCannotBeMade) {
  TestControl orphan;  // reaches no host: no parent window
  EXPECT_EQ(orphan.GetParentHwnd(), nullptr);
  EXPECT_FALSE(orphan.Realize());
  EXPECT_EQ(orphan.GetHwnd(), nullptr);
}

TEST_F(GadgetTest, UnrealizeDestroysTheWindowAndClearsTheVisibleWish) {
  ASSERT_TRUE(control.Realize());
  control.SetVisible(true);
  control.SetRect(IDC_Rect{1, 2, 10, 20});
  HWND hwnd = control.GetHwnd();
  EXPECT_TRUE(control.Unrealize());
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(control.GetHwnd(), nullptr);
  EXPECT_FALSE(control.IsVisible());
  // The rectangle set above must not survive Unrealize: the stored copy goes back to zeros
  // together with the window.
  IDC_Rect rect;
  control.GetRect(rect);
  EXPECT_EQ(rect, (IDC_Rect{0, 0, 0, 0}));
  // It can be realized again.
  EXPECT_TRUE(control.Realize());
  EXPECT_NE(control.GetHwnd(), nullptr);
}

TEST_F(GadgetTest, SetRectMovesTheWindowOnlyWhenTheRectangleChanges) {
  ASSERT_TRUE(control.Realize());
  HWND hwnd = control.GetHwnd();
  // Both edges belong to the rectangle, so the height is 39 - 20 + 1 = 20.
  EXPECT_TRUE(control.SetRect(IDC_Rect{10, 20, 59, 39}));
  RECT r{};
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 50);  // inclusive rectangle: 59 - 10 + 1
  EXPECT_EQ(r.bottom, 20);
  POINT origin{0, 0};
  // Mapping the control's client origin into the host's client area yields the control's position
  // within the host, which GetClientRect cannot tell because its origin is always zero.
  MapWindowPoints(hwnd, host.GetHwnd(), &origin, 1);
  EXPECT_EQ(origin.x, 10);
  EXPECT_EQ(origin.y, 20);
  // Moved behind the gadget's back, the same rectangle again does not move it.
  MoveWindow(hwnd, 0, 0, 5, 5, FALSE);
  EXPECT_TRUE(control.SetRect(IDC_Rect{10, 20, 59, 39}));
  GetClientRect(hwnd, &r);
  // The width is still 5 because SetRect compares with the rectangle the gadget stored, not with
  // where the window really is.
  EXPECT_EQ(r.right, 5);
}

TEST_F(GadgetTest, SetRectWithoutAWindowOnlyStoresTheRectangle) {
  EXPECT_TRUE(control.SetRect(IDC_Rect{3, 4, 5, 6}));
  IDC_Rect rect;
  EXPECT_TRUE(control.GetRect(rect));
  EXPECT_EQ(rect, (IDC_Rect{3, 4, 5, 6}));
}

TEST_F(GadgetTest, SizeHintsDefaultToWhatADontCareGadgetAnswers) {
  IDC_Size size;
  control.GetMinSize(size);
  EXPECT_EQ(size, (IDC_Size{0, 0}));
  // The same variable is reused, and each further expected value differs from the one before, so a
  // getter that left it untouched would fail here.
  control.GetPreferredSize(size);
  EXPECT_EQ(size, (IDC_Size{16, 16}));
  control.GetMaxSize(size);
  EXPECT_EQ(size, (IDC_Size{16000, 16000}));
  EXPECT_EQ(control.extraWidth, 0);
  EXPECT_EQ(control.hints().prefWidthChars, 0);
  EXPECT_EQ(control.hints().flags, 0u);
}

// Show carries the container's permission and SetVisible the gadget's own wish; the window is
// visible when both are true.
TEST_F(GadgetTest, VisibleWishIsKeptWhileTheContainerForbidsShowing) {
  ASSERT_TRUE(control.Realize());
  control.Show(false);
  control.SetVisible(true);
  EXPECT_EQ(ControlStyle() & WS_VISIBLE, 0u);
  EXPECT_FALSE(control.IsVisible());
  // No second SetVisible is needed: granting the permission applies the wish that was stored while
  // showing was forbidden.
  control.Show(true);
  EXPECT_NE(ControlStyle() & WS_VISIBLE, 0u);
  EXPECT_TRUE(control.IsVisible());
  control.SetVisible(false);
  EXPECT_EQ(ControlStyle() & WS_VISIBLE, 0u);
}

// Enable is the container's permission and SetEnabled the own wish. Wishing to be enabled leaves
// WS_DISABLED set until the permission returns.
TEST_F(GadgetTest, EnablePermissionOverridesTheOwnWish) {
  ASSERT_TRUE(control.Realize());
  control.Enable(false);
  EXPECT_NE(ControlStyle() & WS_DISABLED, 0u);
  EXPECT_FALSE(control.IsEnabled());
  control.SetEnabled(true);
  EXPECT_NE(ControlStyle() & WS_DISABLED, 0u);
  control.Enable(true);
  EXPECT_EQ(ControlStyle() & WS_DISABLED, 0u);
  EXPECT_TRUE(control.IsEnabled());
}

TEST_F(GadgetTest, StateSetBeforeRealizingIsApplied) {
  control.Enable(false);
  EXPECT_FALSE(control.IsEnabled());
  ASSERT_TRUE(control.Realize());
  // The permission applies to the window when it is next asked; SetEnabled applies both.
  control.SetEnabled(true);
  EXPECT_NE(ControlStyle() & WS_DISABLED, 0u);
}

// The calls are counted. The count going from 0 to 1 sends redraw off, and going from 1 to 0 sends
// redraw on; the steps through 2 and 3 send nothing.
TEST_F(GadgetTest, NestedBeginUpdateSendsOneRedrawOffAndOneRedrawOn) {
  ASSERT_TRUE(control.Realize());
  for (int i = 0; i < 3; ++i) control.BeginUpdate();
  for (int i = 0; i < 3; ++i) control.EndUpdate();
  ASSERT_EQ(redrawMessages.size(), 2u);
  EXPECT_EQ(redrawMessages[0], WPARAM(FALSE));
  EXPECT_EQ(redrawMessages[1], WPARAM(TRUE));
}

// The first call raises the count to 1 with no window to send to. After realizing, the count goes
// to 2 and back to 1 silently, and the last EndUpdate brings it to 0 and sends the single redraw
// on.
TEST_F(GadgetTest, BeginUpdateWithoutAWindowStillCounts) {
  control.BeginUpdate();
  ASSERT_TRUE(control.Realize());
  control.BeginUpdate();
  control.EndUpdate();
  EXPECT_TRUE(redrawMessages.empty());
  control.EndUpdate();  // the outermost: redraw on
  ASSERT_EQ(redrawMessages.size(), 1u);
  EXPECT_EQ(redrawMessages[0], WPARAM(TRUE));
}

// The control passes the request to its parent with false, whatever it was given, and returns the
// parent's answer. With no parent the request fails.
TEST_F(GadgetTest, RequestLayoutClimbsWithoutTheResizeWish) {
  EXPECT_TRUE(control.RequestLayout(true));
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_FALSE(host.requests[0]);
  TestControl orphan;
  EXPECT_FALSE(orphan.RequestLayout(true));
}

TEST_F(GadgetTest, UpwardOperationsEndAtTheTopWithoutAHost) {
  TestControl orphan;
  EXPECT_EQ(orphan.GetWindow(), nullptr);
  EXPECT_EQ(orphan.GetNativeWindow(), nullptr);
  EXPECT_EQ(orphan.GetTimerList(), nullptr);
  EXPECT_EQ(orphan.GetWindowServices(), nullptr);
  EXPECT_EQ(orphan.GetOwnEntry(), nullptr);
  EXPECT_EQ(control.GetWindow(), &host);
}

TEST_F(GadgetTest, GetSelectionAnswersTheSharedNoSelection) {
  const IDC_Selection* selection = control.GetSelection();
  // Compares addresses: the answer is the one shared object, not an equal copy, so callers can
  // recognise "no selection" by its pointer.
  EXPECT_EQ(selection, &IDC_NoSelection);
  EXPECT_EQ(selection->key, -1);
  EXPECT_EQ(selection->observer, nullptr);
  EXPECT_EQ(selection->keys, nullptr);
  EXPECT_EQ(selection->count, 0);
  EXPECT_FALSE(selection->state);
  EXPECT_FALSE(control.SetSelection(IDC_NoSelection));
}

TEST_F(GadgetTest, DestructionLeavesTheParentAndDestroysTheWindow) {
  HWND hwnd = nullptr;
  {
    TestControl temporary;
    temporary.set_parent(&host);
    ASSERT_TRUE(temporary.Realize());
    hwnd = temporary.GetHwnd();
  }
  // Leaving the inner scope ran the destructor, which called RemoveChild on the host once and
  // destroyed the native window.
  ASSERT_EQ(host.removed.size(), 1u);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(GadgetTest, FocusGoesToTheWindowOnlyWhenAsked) {
  ASSERT_TRUE(control.Realize());
  ShowWindow(host.GetHwnd(), SW_SHOW);
  control.SetVisible(true);
  control.SetFocus(false);
  EXPECT_FALSE(control.HasFocus());
  control.SetFocus(true);
  EXPECT_TRUE(control.HasFocus());
}

TEST_F(GadgetTest, TextHeightIsZeroWithoutAWindow) {
  EXPECT_EQ(control.GetTextHeight(), 0);
  ASSERT_TRUE(control.Realize());
  EXPECT_GT(control.GetTextHeight(), 0);
}

TEST(GadgetBroadcast, BoolBroadcastsStopAtTheFirstRefusingChild) {
  TestContainer container;
  RecordingLeaf first(true);
  RecordingLeaf refusing(false);
  RecordingLeaf last(true);
  // The refusing leaf sits in the middle, so one broadcast shows both that earlier children are
  // reached and that later ones are not.
  container.children = {&first, &refusing, &last};
  IDC_FontSpec font;
  EXPECT_FALSE(container.SetTextAttribute(&font));
  EXPECT_EQ(first.fonts.size(), 1u);
  EXPECT_EQ(refusing.fonts.size(), 1u);
  EXPECT_TRUE(last.fonts.empty());
  EXPECT_FALSE(container.Invalidate(true));
  EXPECT_TRUE(last.invalidations.empty());
  // SetShown returns nothing, so no child can stop it and the leaf behind the refusing one is
  // reached as well.
  container.SetShown(true);
  for (RecordingLeaf* leaf : {&first, &refusing, &last}) {
    ASSERT_EQ(leaf->shown.size(), 1u);
    EXPECT_TRUE(leaf->shown[0]);
  }
  container.children = {&first, &last};
  EXPECT_TRUE(container.Invalidate(false));
  // The first leaf already holds true from the earlier broadcast, so a false at the back proves
  // that the second one arrived with its own flag.
  EXPECT_FALSE(first.invalidations.back());
}

TEST(GadgetCallback, DefaultCallbacksAnswerTheirFixedValue) {
  IDC_Callback callback;
  IDC_Event event{-1, nullptr, 0};
  EXPECT_FALSE(callback.Raise(&event));
  callback.function = &IDC_CallbackTrue;
  EXPECT_TRUE(callback.Raise(&event));
}

// ---------------------------------------------------------------------------------------------
// Control ids
// ---------------------------------------------------------------------------------------------

TEST(GadgetControlId, IdsRunThroughTheRangeAndWrapAfter4096) {
  Headless_Reset();
  // The range 1000 to 5095 holds 4096 ids. The run may begin anywhere in it, so the checks below
  // are relative to this first id.
  uint16_t first = IDC_NextControlId();
  ASSERT_GE(first, 1000);
  ASSERT_LE(first, 5095);
  int wraps = 0;
  uint16_t previous = first;
  for (int call = 2; call <= 4096; ++call) {
    uint16_t id = IDC_NextControlId();
    ASSERT_GE(id, 1000);
    ASSERT_LE(id, 5095);
    if (id == 1000) {
      ++wraps;
      EXPECT_EQ(previous, 5095);
    } else {
      EXPECT_EQ(id, previous + 1);
    }
    previous = id;
  }
  // Starting at 1200, the ids 1200 to 5095 take 3896 calls and 1000 to 1199 the other 200, with
  // one wrap between them. Starting at 1000, the run ends at 5095 without wrapping.
  EXPECT_EQ(wraps, first == 1000 ? 0 : 1);
  // The 4097th call gives the first id again.
  EXPECT_EQ(IDC_NextControlId(), first);
}

TEST_F(GadgetTest, WrappedIdsSkipIdsOfLiveControls) {
  ASSERT_TRUE(control.Realize());
  int liveId = GetDlgCtrlID(control.GetHwnd());
  ASSERT_GE(liveId, 1000);
  // These 4094 calls stop two short of the live id. If it is 1000, they give 1001 to 5094, the
  // next call gives 5095, and the one after would reach 1000 again.
  for (int call = 1; call < 4095; ++call) IDC_NextControlId();
  uint16_t beforeLive = IDC_NextControlId();
  // Offsets from 1000 are compared modulo 4096, so the check also holds when the live id is the
  // first of the range and its predecessor is 5095.
  EXPECT_EQ((beforeLive - 1000 + 1) % 4096, (liveId - 1000) % 4096);
  uint16_t next = IDC_NextControlId();
  EXPECT_NE(next, liveId);
  // The live id is passed over and its successor given: 1001 when the control holds 1000.
  EXPECT_EQ(next - 1000, (liveId - 1000 + 1) % 4096);
  // Once the control is gone, its id is given out again.
  control.Unrealize();
  // The last id given was the one after the freed id, so 4094 calls lead up to its predecessor and
  // the next call returns the freed id itself.
  for (int call = 1; call < 4095; ++call) IDC_NextControlId();
  EXPECT_EQ(IDC_NextControlId(), liveId);
}

// ---------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------

LOGFONTA DefaultGuiFont() {
  // Expected values are read from the stock font instead of being written down, so the tests don't
  // depend on its metrics. Stock objects need not be deleted.
  LOGFONTA font{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), int(sizeof(font)), &font);
  return font;
}

// Uses EXPECT because the ASSERT macros return without a value and can't be used in a function
// that returns one. For a null handle the failure is recorded and a zeroed description comes back.
LOGFONTA Described(const IDC_Font& font) {
  LOGFONTA described{};
  EXPECT_NE(font.font, nullptr);
  GetObjectA(font.font, int(sizeof(described)), &described);
  return described;
}

TEST(GadgetFont, PlainSpecGivesTheDefaultGuiFont) {
  IDC_Font font;
  ASSERT_TRUE(font.Create());
  LOGFONTA expected = DefaultGuiFont();
  LOGFONTA made = Described(font);
  EXPECT_EQ(made.lfHeight, expected.lfHeight);
  EXPECT_STREQ(made.lfFaceName, expected.lfFaceName);
  EXPECT_EQ(made.lfWeight, expected.lfWeight);
  EXPECT_EQ(made.lfItalic, expected.lfItalic);
}

struct FontRow {
  float size;
  int8_t step;
  uint8_t style;
  // Computes the expected height from the default font's, which is known only at run time; rows
  // with a size of their own ignore the argument.
  int32_t (*height)(int32_t defaultHeight);
  LONG weight;  // 0: the default font's
  bool italic;
};

TEST(GadgetFont, SizeStepAndStyleChangeTheFont) {
  // A size of 0 means the default height, and each step adds or takes a sixteenth of the height.
  // At size 32, step 8 gives 32 + 8 * 32 / 16 = 48 and step -8 gives 16. The product is formed
  // before the integer division, so the remainder is dropped once, at the end.
  const FontRow rows[] = {
      {0.0f, 0, 0, [](int32_t h) { return h; }, 0, false},
      {20.9f, 0, 0, [](int32_t) { return 20; }, 0, false},  // truncated
      {0.0f, 4, 0, [](int32_t h) { return h + 4 * h / 16; }, 0, false},
      {0.0f, -4, 0, [](int32_t h) { return h - 4 * h / 16; }, 0, false},  // smaller
      {32.0f, 8, 0, [](int32_t) { return 48; }, 0, false},
      {32.0f, -8, 0, [](int32_t) { return 16; }, 0, false},
      {0.0f, 0, IDC_FONT_HEAVY, [](int32_t h) { return h; }, FW_HEAVY, false},
      {0.0f, 0, IDC_FONT_ITALIC, [](int32_t h) { return h; }, 0, true},
  };
  LOGFONTA base = DefaultGuiFont();
  for (const FontRow& row : rows) {
    IDC_Font font;
    font.size = row.size;
    font.step = row.step;
    font.style = row.style;
    ASSERT_TRUE(font.Create());
    LOGFONTA made = Described(font);
    // Adds the row's size and step to the failure messages of the checks below, which would
    // otherwise look alike for all rows.
    SCOPED_TRACE(testing::Message() << "size " << row.size << " step " << int(row.step));
    EXPECT_EQ(made.lfHeight, row.height(base.lfHeight));
    EXPECT_EQ(made.lfWeight, row.weight != 0 ? row.weight : base.lfWeight);
    EXPECT_EQ(made.lfItalic != 0, row.italic);
  }
}

TEST(GadgetFont, FaceNameIsCutTo31Characters) {
  IDC_Font font;
  const char* longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";  // 36 characters
  font.face = longName;
  ASSERT_TRUE(font.Create());
  LOGFONTA made = Described(font);
  // lfFaceName has room for 32 characters including the terminator, so a length of 31 shows that
  // the cut name is still terminated.
  EXPECT_EQ(std::strlen(made.lfFaceName), 31u);
  EXPECT_EQ(std::strncmp(made.lfFaceName, longName, 31), 0);
}

TEST(GadgetFont, CreatingAgainReplacesTheHandle) {
  IDC_Font font;
  ASSERT_TRUE(font.Create());
  // Keeps the raw handle, because the second Create overwrites the member and the old value is
  // needed to show that it was released.
  HFONT first = font.font;
  font.step = 2;
  ASSERT_TRUE(font.Create());
  EXPECT_NE(font.font, nullptr);
  LOGFONTA made = Described(font);
  // No size was set, so the two steps count from the default height: two sixteenths of it are
  // added.
  EXPECT_EQ(made.lfHeight, DefaultGuiFont().lfHeight + 2 * DefaultGuiFont().lfHeight / 16);
  LOGFONTA gone{};
  EXPECT_EQ(GetObjectA(first, int(sizeof(gone)), &gone), 0);  // the old handle was deleted
}

}  // namespace
