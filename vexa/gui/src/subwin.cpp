// subwin.cpp — the scrollable sub-window: window class, window procedure and scrolling model.
//
// The scroll state lives in the gadget (origin, content, view) and the window's scroll bars and
// pixels follow it: UpdateScrollBars decides which bars show, ClampOrigin keeps the origin
// inside what the content allows, and Scroll moves the pixels that already show the content
// instead of repainting them. The window procedure handles the bars itself, passes the
// messages of controls inside the sub-window on to the parent (where the toolkit's top-level
// window reflects them to their gadgets), and hands everything else to the gadget's own message
// handler, which derived classes override for painting, mouse and keys.
#include "gui/subwin.h"

#include <algorithm>

#include "gui/draw.h"
#include "gui/menu.h"
#include "gui/window.h"
#include "platform/module.h"
#include "subwin_state.h"
#include "win32/user.h"

namespace {

// Class registration and window creation both take the instance from here. Windows looks up a
// class by its name together with its instance, so the two must agree or the class is not found.
HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

constexpr int kCustomControlId = 999;

// Registers the class with no extra window bytes, since the gadget pointer is kept in
// GWL_USERDATA. The style starts at 0, so double clicks are delivered only after CreateNative adds
// CS_DBLCLKS. The result is false when Windows refuses the class.
bool RegisterSubWinClass() {
  WNDCLASSA wc{};
  wc.style = 0;
  wc.lpfnWndProc = &IDC_Win32SubWinGuiInterface::WindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = ProgramInstance();
  wc.hIcon = nullptr;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour serves as a class brush when its index plus one is cast to a brush handle; no
  // brush has to be created or freed.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = IDC_SUBWIN_CLASS;
  return RegisterClassA(&wc) != 0;
}

// Keep this in step with IDC_FrameSize: the kinds that get an extended style here are the ones
// that get a non-zero size there, and the view size is worked out by subtracting that size.
DWORD ExtendedStyleOfFrame(int32_t frameKind) {
  if (frameKind == IDC_FRAME_DIALOG) return WS_EX_DLGMODALFRAME;
  if (frameKind == IDC_FRAME_SUNKEN) return WS_EX_CLIENTEDGE;
  return 0;
}

}  // namespace

// The size counts both opposite edges together: callers subtract it once from the whole outer
// width or height. A window 204 wide with a sunken frame therefore has a view of 200.
IDC_Size IDC_FrameSize(int32_t frameKind) {
  if (frameKind == IDC_FRAME_DIALOG || frameKind == IDC_FRAME_SUNKEN) return IDC_Size{4, 4};
  return IDC_Size{0, 0};
}

IDC_Win32SubWinGuiInterface::IDC_Win32SubWinGuiInterface() = default;

IDC_Win32SubWinGuiInterface::~IDC_Win32SubWinGuiInterface() {
  // The messages of the window's destruction must not reach a gadget that is half gone.
  if (HWND hwnd = window(); hwnd != nullptr) SetWindowLongA(hwnd, GWL_USERDATA, 0);
}

// The point is shared by all sub-windows, not kept per gadget. It is in client coordinates of the
// window that last received WM_CONTEXTMENU, and TrackMenuAt uses it as the menu's offset.
IDC_Point IDC_Win32SubWinGuiInterface::LastContextPoint() { return gui_detail::SubWin_State().lastContextPoint; }

// ---------------------------------------------------------------------------------------------
// Window class and window procedure
// ---------------------------------------------------------------------------------------------

HWND IDC_Win32SubWinGuiInterface::CreateNative(HWND parent) {
  // A failed registration leaves the flag false, so the next window created tries again.
  if (!gui_detail::SubWin_State().classRegistered) gui_detail::SubWin_State().classRegistered = RegisterSubWinClass();
  // The window starts hidden, with no size and at the parent's corner; MoveNative gives it its
  // place later.
  auto create = [&] {
    return CreateWindowExA(ExtendedStyleOfFrame(frameKind), IDC_SUBWIN_CLASS, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0,
                           0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kCustomControlId)),
                           ProgramInstance(), nullptr);
  };
  HWND hwnd = create();
  // A reset window system forgot the class: register it once more and try again.
  if (hwnd == nullptr && RegisterSubWinClass()) hwnd = create();
  if (hwnd == nullptr) return nullptr;
  // The pointer is converted to IDC_Win32GuiInterface before it is stored because WindowProc reads
  // it back as exactly that type. Storing plain this could give a different address under multiple
  // inheritance. Messages sent during CreateWindowExA arrive before this line and so get the
  // default handling.
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  if ((flags & IDC_SUBWIN_DBLCLKS) != 0) {
    // The class style is shared: every later sub-window gets double clicks too.
    SetClassLongA(hwnd, GCL_STYLE, GetClassLongA(hwnd, GCL_STYLE) | static_cast<LONG_PTR>(CS_DBLCLKS));
  }
  return hwnd;
}

// Routes a message in three stages: control messages go to the parent, the window's own scroll
// bars are handled here, and the rest is offered to HandleParentMessage before the default
// procedure sees it.
LRESULT IDC_Win32SubWinGuiInterface::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* base = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA));
  // The cast gives null both for a window without a stored gadget and for a gadget of another
  // kind, so one test below covers both.
  auto* gadget = dynamic_cast<IDC_Win32SubWinGuiInterface*>(base);
  if (gadget == nullptr || gadget->GetHwnd() == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);

  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      // Controls inside the sub-window reach their gadgets through the top-level window.
      return SendMessageA(GetParent(hwnd), message, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The window's own bars send no control handle; a scroll-bar control placed inside the
      // sub-window belongs to its gadget, which the parent finds.
      if (lParam == 0 && hwnd == gadget->GetHwnd()) {
        if (message == WM_HSCROLL) gadget->HandleHScroll(wParam);
        else gadget->HandleVScroll(wParam);
      } else {
        SendMessageA(GetParent(hwnd), message, wParam, lParam);
      }
      return 0;
    // The message carries screen coordinates. The point is converted and stored before the handler
    // runs, so a handler that calls ShowContextMenu in answer to this message gets the present
    // click and not an earlier one.
    case WM_CONTEXTMENU: {
      POINT point{static_cast<LONG>(LOWORD(static_cast<uintptr_t>(lParam))),
                  static_cast<LONG>(HIWORD(static_cast<uintptr_t>(lParam)))};
      ScreenToClient(hwnd, &point);
      gui_detail::SubWin_State().lastContextPoint = IDC_Point{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
      break;
    }
    default:
      break;
  }
  // The handler reports "handled" by its return value and leaves the window procedure's result in
  // this global. Clearing it first keeps the result of an earlier message from being returned for
  // this one.
  IDC_MessageResult = 0;
  if (gadget->HandleParentMessage(hwnd, message, wParam, lParam)) return IDC_MessageResult;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Declines every message, so a sub-window without an override falls through to DefWindowProcA.
bool IDC_Win32SubWinGuiInterface::HandleParentMessage(HWND, UINT, WPARAM, LPARAM) { return false; }

// ---------------------------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------------------------

IDC_Size IDC_Win32SubWinGuiInterface::GetContentSize() { return clientContentSize; }

// Called by Scroll after the pixels have moved and scrolledOrigin equals origin, so an override
// sees the new position.
void IDC_Win32SubWinGuiInterface::OnScrolled() {}

// Takes the thickness of each shown bar off viewSize, which is the area inside the frame. A bar
// counts as shown only when both its bits are set: the SCROLL bit permits it and the NEEDED bit
// says the content overflows. The result thus changes with the flags and must be asked for again
// after they change.
IDC_Size IDC_Win32SubWinGuiInterface::GetViewSize() {
  IDC_Size view = viewSize;
  constexpr uint32_t kHShown = IDC_SUBWIN_HSCROLL | IDC_SUBWIN_HNEEDED;
  constexpr uint32_t kVShown = IDC_SUBWIN_VSCROLL | IDC_SUBWIN_VNEEDED;
  if ((flags & kVShown) == kVShown) view.width -= GetSystemMetrics(SM_CYVTHUMB);
  if ((flags & kHShown) == kHShown) view.height -= GetSystemMetrics(SM_CXHTHUMB);
  return view;
}

// Works out the NEEDED bits from contentSize and the view, then shows, hides and sets the native
// bars. MeasureContent must have run first. Without a window only the flags are updated.
void IDC_Win32SubWinGuiInterface::UpdateScrollBars() {
  // Clearing both bits lets the first pass measure against the full view; otherwise a bar from the
  // last layout could keep itself alive by narrowing the view.
  flags &= ~(IDC_SUBWIN_HNEEDED | IDC_SUBWIN_VNEEDED);
  // Two passes: a bar that the first pass adds narrows the view and may make the other needed.
  for (int pass = 0; pass < 2; ++pass) {
    // With both bars permitted and 16 pixels thick, take a view of 100 by 100 and content of 90 by
    // 150. The first pass finds only the height too large; the second sees a width of 84, less
    // than 90, and adds the horizontal bar.
    IDC_Size view = GetViewSize();
    uint32_t needed = 0;
    if (contentSize.width > view.width) needed |= IDC_SUBWIN_HNEEDED;
    if (contentSize.height > view.height) needed |= IDC_SUBWIN_VNEEDED;
    flags = (flags & ~(IDC_SUBWIN_HNEEDED | IDC_SUBWIN_VNEEDED)) | needed;
  }
  HWND hwnd = window();
  if (hwnd == nullptr) return;
  IDC_Size view = GetViewSize();
  struct Bar {
    int bar;
    uint32_t shown;
    int32_t content;
    int32_t page;
    int32_t position;
  };
  const Bar bars[] = {
      {SB_HORZ, IDC_SUBWIN_HSCROLL | IDC_SUBWIN_HNEEDED, contentSize.width, view.width, origin.x},
      {SB_VERT, IDC_SUBWIN_VSCROLL | IDC_SUBWIN_VNEEDED, contentSize.height, view.height, origin.y},
  };
  for (const Bar& bar : bars) {
    bool show = (flags & bar.shown) == bar.shown;
    ShowScrollBar(hwnd, bar.bar, show ? TRUE : FALSE);
    if (!show) continue;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = bar.content;
    info.nPage = static_cast<UINT>(std::max(bar.page, 0));
    info.nPos = bar.position;
    SetScrollInfo(hwnd, bar.bar, &info, TRUE);
  }
}

// Computes both axes before writing out, so in and out may be the same object, as in Relayout.
void IDC_Win32SubWinGuiInterface::ClampOrigin(const IDC_Point& in, IDC_Point& out) {
  IDC_Size view = GetViewSize();
  struct Axis {
    int32_t in;
    int32_t slack;
    bool needed;
    bool nearEdge;
    bool farEdge;
  };
  auto clamp = [](const Axis& axis) -> int32_t {
    // Slack is content minus view. With content 300 and view 100 the slack is 200, so an origin of
    // 250 becomes 200 and one of -5 becomes 0. The alignment flags play no part here.
    if (axis.slack >= 0) return std::max(std::min(axis.in, axis.slack), 0);
    // Content smaller than the view: a negative origin shifts it right or down.
    if (axis.needed || axis.nearEdge) return 0;
    if (axis.farEdge) return axis.slack;
    // Centres the content: 60 in a view of 100 has a slack of -40, giving an origin of -20, which
    // draws the content 20 pixels in. The far edge would use the whole -40.
    return axis.slack / 2;
  };
  int32_t x = clamp(Axis{in.x, contentSize.width - view.width, (flags & IDC_SUBWIN_HNEEDED) != 0,
                         (flags & IDC_SUBWIN_LEFT) != 0, (flags & IDC_SUBWIN_RIGHT) != 0});
  int32_t y = clamp(Axis{in.y, contentSize.height - view.height, (flags & IDC_SUBWIN_VNEEDED) != 0,
                         (flags & IDC_SUBWIN_TOP) != 0, (flags & IDC_SUBWIN_BOTTOM) != 0});
  out = IDC_Point{x, y};
}

// Sets contentSize from the content size in scrolled mode, or from the preferred and maximum sizes
// otherwise. The sizes are handled with the frame included until the last step removes it, so the
// result can be compared with the view.
IDC_Size IDC_Win32SubWinGuiInterface::MeasureContent() {
  IDC_Size size;
  IDC_Size limit;
  // The size queries up to the matching reset run with this flag true.
  measuring = true;
  if ((flags & IDC_SUBWIN_SCROLLED) != 0) {
    size = GetContentSize();
    limit = size;
  } else {
    GetPreferredSize(size);
    GetMaxSize(limit);
  }
  measuring = false;
  IDC_Size frame = GetFrameSize();
  // Filling stretches content to the view, but the limit applied afterwards wins. Unscrolled, with
  // a preferred width of 120, a frame of 4 and a view of 200, the width becomes 204 and
  // contentSize 200; a maximum of 150 would cut that to 146.
  if ((flags & IDC_SUBWIN_FILL_WIDTH) != 0) size.width = std::max(size.width, frame.width + viewSize.width);
  if ((flags & IDC_SUBWIN_FILL_HEIGHT) != 0) size.height = std::max(size.height, frame.height + viewSize.height);
  size.width = std::min(size.width, limit.width);
  size.height = std::min(size.height, limit.height);
  contentSize = IDC_Size{size.width - frame.width, size.height - frame.height};
  return contentSize;
}

// Brings the window's pixels from scrolledOrigin, the position they show, to origin, the position
// wanted. Callers change origin first. Without a window scrolledOrigin stays as it was, so the
// difference is kept for a later call.
void IDC_Win32SubWinGuiInterface::Scroll() {
  HWND hwnd = window();
  if (hwnd == nullptr || origin == scrolledOrigin) return;
  RECT client{0, 0, 0, 0};
  GetClientRect(hwnd, &client);
  UINT how = SW_SCROLLCHILDREN | SW_INVALIDATE;
  if ((flags & IDC_SUBWIN_ERASE) != 0) how |= SW_ERASE;
  // The shift is old minus new: going from 10 to 30 moves the pixels by -20, up or left. Child
  // windows move along, and the strip uncovered is invalidated for painting.
  ScrollWindowEx(hwnd, scrolledOrigin.x - origin.x, scrolledOrigin.y - origin.y, nullptr, &client, nullptr, nullptr,
                 how);
  scrolledOrigin = origin;
  OnScrolled();
}

void IDC_Win32SubWinGuiInterface::HandleScroll(WPARAM wParam, bool vertical) {
  // A reference into origin, so the assignment further down is what Scroll later compares with
  // scrolledOrigin.
  int32_t& position = vertical ? origin.y : origin.x;
  int32_t content = vertical ? contentSize.height : contentSize.width;
  IDC_Size view = GetViewSize();
  int32_t page = vertical ? view.height : view.width;
  // The origin is negative when small content is centred or set at the far edge; scrolling counts
  // from 0 in that case.
  int32_t old = std::max(position, 0);
  int32_t moved = old;
  switch (LOWORD(wParam)) {
    // The vertical codes, such as SB_LINEUP and SB_PAGEDOWN, have the same values as these
    // horizontal ones, so one switch serves both bars.
    case SB_LINELEFT:
      moved = old - 1;
      break;
    case SB_LINERIGHT:
      moved = old + 1;
      break;
    case SB_PAGELEFT:
      moved = old - page;
      break;
    case SB_PAGERIGHT:
      moved = old + page;
      break;
    case SB_THUMBTRACK:
      moved = static_cast<int32_t>(HIWORD(wParam));
      break;
    default:
      // SB_THUMBPOSITION, the ends and SB_ENDSCROLL: the tracking messages already moved it.
      break;
  }
  moved = std::max(moved, 0);
  // With content 300 and a page of 100, paging on from 150 gives 250, which is held at 200 so that
  // the last page stays full.
  moved = std::min(moved, content - page);
  if (moved == old) return;
  position = moved;
  // Windows does not move the thumb by itself after a scroll message; the new position has to be
  // set here.
  if (HWND hwnd = window(); hwnd != nullptr) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = moved;
    SetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &info, TRUE);
  }
  Scroll();
}

void IDC_Win32SubWinGuiInterface::HandleHScroll(WPARAM wParam) { HandleScroll(wParam, false); }
void IDC_Win32SubWinGuiInterface::HandleVScroll(WPARAM wParam) { HandleScroll(wParam, true); }

// Scrolls to a content position, held between 0 and the last full view. Content smaller than the
// view gives 0 here, whatever the alignment flags say.
void IDC_Win32SubWinGuiInterface::ScrollTo(const IDC_Point& point) {
  IDC_Size view = GetViewSize();
  // The inner maximum keeps the upper bound from falling below 0, since std::clamp is undefined
  // when its bounds are reversed.
  IDC_Point clamped{std::clamp(point.x, 0, std::max(0, contentSize.width - view.width)),
                    std::clamp(point.y, 0, std::max(0, contentSize.height - view.height))};
  if (clamped == origin) return;
  origin = clamped;
  Scroll();
  UpdateScrollBars();
}

// The size is stored even before the window exists; Relayout then does nothing, and the next
// PlaceScrolled picks the size up through GetContentSize in scrolled mode.
void IDC_Win32SubWinGuiInterface::SetContentSize(const IDC_Size& size) {
  clientContentSize = size;
  Relayout();
}

// The order matters: the bars depend on contentSize, the clamping depends on the view the bars
// leave, and Scroll needs the final origin.
void IDC_Win32SubWinGuiInterface::Relayout() {
  if (window() == nullptr) return;
  MeasureContent();
  UpdateScrollBars();
  ClampOrigin(origin, origin);
  Scroll();
}

// ---------------------------------------------------------------------------------------------
// Placing and sizes
// ---------------------------------------------------------------------------------------------

IDC_Size IDC_Win32SubWinGuiInterface::GetFrameSize() { return IDC_FrameSize(frameKind); }

IDC_Size IDC_Win32SubWinGuiInterface::GetFrameAndPadding() {
  IDC_Size frame = GetFrameSize();
  return IDC_Size{frame.width + extraWidth, frame.height + extraHeight};
}

// IDC_Rect includes its right and bottom pixels, hence the added 1: left 10 and right 109 make a
// width of 100.
bool IDC_Win32SubWinGuiInterface::MoveNative(const IDC_Rect& rect) {
  HWND hwnd = window();
  if (hwnd == nullptr) return false;
  return SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1,
                      SWP_NOZORDER) != FALSE;
}

// Moves the window, lays the content out again and returns the content's rectangle in client
// coordinates, shifted by the scroll position and reduced by the padding.
IDC_Rect IDC_Win32SubWinGuiInterface::PlaceScrolled(const IDC_Rect& rect) {
  MoveNative(rect);
  set_rect(rect);
  IDC_Size frame = GetFrameSize();
  // Must be set before the calls below: MeasureContent fills up to it and UpdateScrollBars tests
  // the content against it.
  viewSize = IDC_Size{rect.right - rect.left + 1 - frame.width, rect.bottom - rect.top + 1 - frame.height};
  MeasureContent();
  UpdateScrollBars();
  // Starts from the position the pixels show, so the scroll position survives a resize as far as
  // the new sizes allow.
  ClampOrigin(scrolledOrigin, origin);
  Scroll();
  // The content rectangle: half of each padding before the content, the rest after it.
  IDC_Rect content{-origin.x, -origin.y, -origin.x + contentSize.width - 1, -origin.y + contentSize.height - 1};
  // The second half is taken as the remainder so that odd padding is not lost: 5 becomes 2 before
  // the content and 3 after it.
  content.left += extraWidth / 2;
  content.right -= extraWidth - extraWidth / 2;
  content.top += extraHeight / 2;
  content.bottom -= extraHeight - extraHeight / 2;
  return content;
}

bool IDC_Win32SubWinGuiInterface::SetRectScrolled(const IDC_Rect& rect) {
  PlaceScrolled(rect);
  return true;
}

// Only scrolled mode uses the scrolling layout; otherwise the base class places the control.
bool IDC_Win32SubWinGuiInterface::SetRect(const IDC_Rect& rect) {
  if ((flags & IDC_SUBWIN_SCROLLED) == 0) return IDC_Win32ControlGuiInterface::SetRect(rect);
  return SetRectScrolled(rect);
}

// In scrolled mode the window's size comes from its text hints plus padding, not from the content,
// so the window may be smaller than what it shows.
bool IDC_Win32SubWinGuiInterface::MeasureByHints(uint8_t mode, IDC_Size& out) {
  IDC_TextMeasure measure;
  measure.window = window();
  measure.SetHints(hints());
  measure.mode = mode;
  measure.Measure();
  out = IDC_Size{measure.size.width + extraWidth, measure.size.height + extraHeight};
  return true;
}

bool IDC_Win32SubWinGuiInterface::GetMinSize(IDC_Size& out) {
  if ((flags & IDC_SUBWIN_SCROLLED) == 0) return IDC_Win32ControlGuiInterface::GetMinSize(out);
  return MeasureByHints(IDC_MEASURE_MINIMUM, out);
}

bool IDC_Win32SubWinGuiInterface::GetPreferredSize(IDC_Size& out) {
  if ((flags & IDC_SUBWIN_SCROLLED) == 0) return IDC_Win32ControlGuiInterface::GetPreferredSize(out);
  return MeasureByHints(IDC_MEASURE_PREFERRED, out);
}

bool IDC_Win32SubWinGuiInterface::GetMaxSize(IDC_Size& out) {
  if ((flags & IDC_SUBWIN_SCROLLED) == 0) return IDC_Win32ControlGuiInterface::GetMaxSize(out);
  return MeasureByHints(IDC_MEASURE_MAXIMUM, out);
}

// ---------------------------------------------------------------------------------------------
// Invalidation and menus
// ---------------------------------------------------------------------------------------------

void IDC_Win32SubWinGuiInterface::InvalidateAll(bool erase) {
  if (HWND hwnd = window(); hwnd != nullptr) InvalidateRect(hwnd, nullptr, erase ? TRUE : FALSE);
}

// Takes an inclusive rectangle in content coordinates. Subtracting the origin gives client
// coordinates, and the added 1 suits RECT, whose right and bottom are exclusive. With origin.y at
// 30, rows 40 to 49 become top 10 and bottom 20.
void IDC_Win32SubWinGuiInterface::InvalidateContentRect(const IDC_Rect& rect, bool erase) {
  HWND hwnd = window();
  if (hwnd == nullptr) return;
  RECT r{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x + 1, rect.bottom - origin.y + 1};
  InvalidateRect(hwnd, &r, erase ? TRUE : FALSE);
}

bool IDC_Win32SubWinGuiInterface::ShowContextMenu() {
  if (contextMenu == nullptr) return false;
  return TrackMenuAt(contextMenu);
}

// Opens the menu at the last context click, so a WM_CONTEXTMENU should have come to this window
// first; the returned value is what Track reports.
bool IDC_Win32SubWinGuiInterface::TrackMenuAt(IDC_Menu* menu) {
  if (menu == nullptr) return false;
  IDC_NativeMenuBuild build;
  build.SetMenu(menu);
  IDC_Point offset = gui_detail::SubWin_State().lastContextPoint;
  return build.Track(this, &offset);
}
