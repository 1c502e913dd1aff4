// ogs_test_support.h — a window host over a headless window, recording listeners and the fixture
// of the drawing layer's tests.
//
// The test host plays the paint record's part: its window's erase message fills the client area
// white and paints the canvas's background list, its paint message paints the foreground list,
// each with the message's context as the paint context. It records what the canvas asked of it.
// Recording listeners write what they are told into one journal and answer as a test tells them;
// they count their holds, so a test sees every Release.
#ifndef VEXA_EDITOR_OGS_TESTS_SUPPORT_OGS_TEST_SUPPORT_H
#define VEXA_EDITOR_OGS_TESTS_SUPPORT_OGS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "ogs/attributes.h"
#include "ogs/device.h"
#include "ogs/element.h"
#include "ogs/event.h"
#include "ogs/geometry.h"
#include "ogs/handles.h"
#include "ogs/listener.h"
#include "ogs/shapes.h"
#include "ogs/win32_canvas.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace ogs_test {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

/// A window host over a visible borderless top-level window (client = window coordinates).
class TestHost final : public ogs_ns::WindowHost {
 public:
  static constexpr char kClass[] = "OgsTestHost";

  /// Registers the host's window class (Headless_Reset forgets classes).
  static void RegisterClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
  }

  TestHost(int width, int height)
      : origin_(ogs_ns::MakePoint(0, 0)), visible_(ogs_ns::MakeRect(0, 0, width - 1, height - 1)) {
    hwnd_ = CreateWindowExA(0, kClass, "canvas", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                            nullptr, nullptr);
    SetWindowLongA(hwnd_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The window's first paint is the system's, not the test's.
    UpdateWindow(hwnd_);
  }
  ~TestHost() {
    if (hwnd_ != nullptr) {
      SetWindowLongA(hwnd_, GWL_USERDATA, 0);
      DestroyWindow(hwnd_);
    }
  }
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  void Attach(ogs_ns::Canvas* canvas) { canvas_ = canvas; }
  /// Scrolls the view: the origin becomes (-x, -y) and the visible rectangle moves to (x, y).
  void ScrollTo(int32_t x, int32_t y) {
    origin_->Set(-x, -y);
    visible_->MoveTo(x, y);
  }
  /// Forgets the window, as a host whose window is gone.
  void DropWindow() {
    SetWindowLongA(hwnd_, GWL_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }

  HWND GetWindow() override { return hwnd_; }
  HDC GetDC() override {
    if (paintDc_ != nullptr) return paintDc_;
    ++freshContexts;
    return hwnd_ != nullptr ? ::GetDC(hwnd_) : nullptr;
  }
  void ReleaseDC(HDC dc) override {
    if (dc != paintDc_) ::ReleaseDC(hwnd_, dc);
  }
  ogs_ns::Point* GetOrigin() override { return origin_.get(); }
  ogs_ns::Rect* GetVisibleRect() override { return visible_.get(); }
  void SetContentSize(const ogs_ns::Point& size) override {
    contentWidth = size.GetX();
    contentHeight = size.GetY();
  }
  void MakeVisible(const ogs_ns::Rect& rect) override {
    madeVisible.push_back({rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()});
  }
  void SetWindowCursor(HCURSOR cursor) override {
    cursorCalls.push_back(cursor);
    SetCursor(cursor != nullptr ? cursor : LoadCursorA(nullptr, IDC_ARROW));
  }

  COLORREF Pixel(int x, int y) const { return Headless_GetPixel(hwnd_, x, y); }
  /// Pixels of the window rectangle (right and bottom outside) that are not `colour`.
  int CountNot(COLORREF colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += Pixel(x, y) != colour;
    return n;
  }

  /// The smallest box (right and bottom outside) of the window's pixels of `colour` (or, with
  /// `other`, of any other colour) within the area (right and bottom outside); all zero when
  /// there are none.
  RECT FindIn(COLORREF colour, const RECT& area, bool other = false) const {
    RECT r{area.right, area.bottom, 0, 0};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        if ((Pixel(x, y) == colour) == other) continue;
        if (x < r.left) r.left = x;
        if (y < r.top) r.top = y;
        if (x + 1 > r.right) r.right = x + 1;
        if (y + 1 > r.bottom) r.bottom = y + 1;
      }
    if (r.right == 0) r = RECT{0, 0, 0, 0};
    return r;
  }
  /// FindIn over the first width x height pixels.
  RECT Find(COLORREF colour, int width, int height, bool other = false) const {
    return FindIn(colour, RECT{0, 0, width, height}, other);
  }

  // What the canvas asked of the host, and what its window painted.
  int paints = 0;
  int erases = 0;
  int freshContexts = 0;
  std::vector<RECT> paintRects;  ///< the canvas's paint rectangle at each paint message
  int32_t contentWidth = -1;
  int32_t contentHeight = -1;
  std::vector<RECT> madeVisible;
  std::vector<HCURSOR> cursorCalls;
  /// Runs inside each paint message, after the canvas painted.
  std::function<void()> onPaint;

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<TestHost*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (host == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (msg == WM_ERASEBKGND) {
      ++host->erases;
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT all;
      GetClientRect(hwnd, &all);
      HBRUSH white = CreateSolidBrush(kWhite);
      FillRect(dc, &all, white);
      DeleteObject(white);
      if (host->canvas_ != nullptr) {
        host->paintDc_ = dc;
        host->canvas_->PaintBackground();
        host->paintDc_ = nullptr;
      }
      return 1;
    }
    if (msg == WM_PAINT) {
      ++host->paints;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (host->canvas_ != nullptr) {
        const ogs_ns::Rect* p = host->canvas_->GetPaintRect();
        host->paintRects.push_back({p->GetLeft(), p->GetTop(), p->GetRight(), p->GetBottom()});
        host->paintDc_ = dc;
        host->canvas_->PaintForeground();
        host->paintDc_ = nullptr;
      }
      if (host->onPaint) host->onPaint();
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
  HDC paintDc_ = nullptr;
  ogs_ns::Canvas* canvas_ = nullptr;
  Owned<ogs_ns::Point> origin_;
  Owned<ogs_ns::Rect> visible_;
};

/// What recording listeners were told, in order, as "name:operation" lines.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& who, const char* what) { lines.push_back(who + ":" + what); }
  void Clear() { lines.clear(); }
};

/// A listener that records every operation and answers as told. It counts its holds (Clone adds
/// one, Release takes one) and is never deleted by a Release: the test owns it.
class RecordingListener final : public ogs_ns::InputListener {
 public:
  RecordingListener(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}

  /// A holder of one more hold.
  Owned<InputListener> Hold() {
    ++holds;
    return Owned<InputListener>(this);
  }

  // Answers of the queries (a target answer names this listener) and of the yes/no operations.
  bool targetPress = false, targetHover = false, targetDrop = false, targetContext = false;
  bool acceptPress = true, acceptHover = true, acceptDrag = true;
  bool takeKey = false, takeFocus = false, takeContext = false, takeDouble = false;
  int holds = 0;
  int releases = 0;
  std::vector<int32_t> codes;  ///< the codes of the events it was offered

  Owned<InputListener> PressTarget(ogs_ns::Event*) override {
    Log("PressTarget");
    return targetPress ? Hold() : Owned<InputListener>();
  }
  bool Pressed(ogs_ns::Event*) override { return Log("Pressed"), acceptPress; }
  void Released(ogs_ns::Event*) override { Log("Released"); }
  void PressCancelled(ogs_ns::Event*) override { Log("PressCancelled"); }
  void Dragged(ogs_ns::Event*) override { Log("Dragged"); }
  Owned<InputListener> HoverTarget(ogs_ns::Event*) override {
    Log("HoverTarget");
    return targetHover ? Hold() : Owned<InputListener>();
  }
  bool HoverEntered(ogs_ns::Event*) override { return Log("HoverEntered"), acceptHover; }
  void HoverExited(ogs_ns::Event*) override { Log("HoverExited"); }
  void HoverMoved(ogs_ns::Event*) override { Log("HoverMoved"); }
  Owned<InputListener> DropTargetAt(ogs_ns::Event*) override {
    Log("DropTargetAt");
    return targetDrop ? Hold() : Owned<InputListener>();
  }
  bool DragEntered(ogs_ns::Event*, ogs_ns::ListenerSet*) override { return Log("DragEntered"), acceptDrag; }
  void DragExited(ogs_ns::Event*) override { Log("DragExited"); }
  void DragOver(ogs_ns::Event*) override { Log("DragOver"); }
  void Dropped(ogs_ns::Event*, ogs_ns::ListenerSet*) override { Log("Dropped"); }
  Owned<InputListener> ContextTarget(ogs_ns::Event*) override {
    Log("ContextTarget");
    return targetContext ? Hold() : Owned<InputListener>();
  }
  bool ContextMenu(ogs_ns::Event* e) override { return Code(e), Log("ContextMenu"), takeContext; }
  bool KeyPressed(ogs_ns::Event* e) override { return Code(e), Log("KeyPressed"), takeKey; }
  bool FocusChanged(ogs_ns::Event* e) override { return Code(e), Log("FocusChanged"), takeFocus; }
  bool DoubleClicked(ogs_ns::Event* e) override { return Code(e), Log("DoubleClicked"), takeDouble; }

  void Release() override {
    --holds;
    ++releases;
  }
  Owned<InputListener> Clone() const override { return const_cast<RecordingListener*>(this)->Hold(); }

  const std::string& name() const { return name_; }

 private:
  void Log(const char* what) {
    if (journal_ != nullptr) journal_->Add(name_, what);
  }
  void Code(ogs_ns::Event* e) { codes.push_back(e != nullptr ? e->GetCode() : -1); }

  std::string name_;
  Journal* journal_;
};

/// Colours of the pictures.
inline constexpr ogs_ns::ColourRGBA kRedRGBA{255, 0, 0, 255};
inline constexpr ogs_ns::ColourRGBA kGreenRGBA{0, 160, 0, 255};
inline constexpr ogs_ns::ColourRGBA kBlueRGBA{0, 0, 255, 255};
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 160, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

/// A box element with bounds (inclusive) and a foreground colour.
inline Owned<ogs_ns::Element> MakeColouredBox(ogs_ns::Win32Device* device, int32_t left, int32_t top, int32_t right,
                                             int32_t bottom, const ogs_ns::ColourRGBA& colour) {
  Owned<ogs_ns::Element> box = ogs_ns::MakeBox(device);
  box->SetBounds(ogs_ns::MakeRect(left, top, right, bottom));
  box->SetForeground(ogs_ns::MakeColour(colour));
  return box;
}

/// Puts the element into a new visible entry of the canvas (foreground or background list).
inline ogs_ns::EntryHolder Show(ogs_ns::Canvas& canvas, Owned<ogs_ns::Element> element, bool background = false) {
  ogs_ns::EntryHolder entry = background ? canvas.AddBackgroundEntry() : canvas.AddEntry();
  entry->SetElement(std::move(element));
  entry->SetVisible(true);
  return entry;
}

/// A canvas over a test host, attached to it. The host outlives the canvas.
struct Scene {
  Scene(int width, int height) : host(width, height), canvas(ogs_ns::MakeCanvas(&host)) { host.Attach(canvas.get()); }
  /// Flushes and forgets what the host recorded so far.
  void Settle() {
    canvas->Flush();
    host.paints = host.erases = host.freshContexts = 0;
    host.paintRects.clear();
  }
  TestHost host;
  Owned<ogs_ns::Win32Canvas> canvas;
};

/// A clean headless window system with the fixed-width metrics on (every character 7 x 13) and
/// the host's class registered.
class OgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
    TestHost::RegisterClass();
  }
  void TearDown() override {
    Headless_Reset();
    Headless_SetFixedMetrics(FALSE);
  }
};

/// While it lives, the default small-object allocator is a fresh one of its own, so that a test
/// can make its allocations fail through the heap countdown. Everything made from it must be
/// released before the guard goes away.
class FreshSmallAllocator {
 public:
  FreshSmallAllocator() : saved_(DefaultSmallAllocator), fresh_(SmallAlloc_Create(SMALLALLOC_GLOBAL_BLOCK_BYTES)) {
    EXPECT_NE(fresh_.small_alloc(), nullptr);
    DefaultSmallAllocator = &fresh_;
  }
  FreshSmallAllocator(const FreshSmallAllocator&) = delete;
  FreshSmallAllocator& operator=(const FreshSmallAllocator&) = delete;
  ~FreshSmallAllocator() {
    Heap_SetFailCountdown(0);
    DefaultSmallAllocator = saved_;
    SmallAlloc_Delete(fresh_.small_alloc());
  }

 private:
  SmallAllocator* saved_;
  SmallAllocator fresh_;
};

}  // namespace ogs_test

#endif  // VEXA_EDITOR_OGS_TESTS_SUPPORT_OGS_TEST_SUPPORT_H
