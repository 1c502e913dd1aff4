// bar.cpp — the bar gadget: its window class, painting, sizes and the splitter drag.
//
// The bar's window procedure dispatches the mouse messages that matter for a drag through three
// member-function hooks. While idle they do nothing; a permitted left click swaps in the drag
// hooks and captures the mouse, and the release (or a right button) swaps the idle hooks back.
// The layout does the real work: the bar only reports how far the mouse moved from where it was
// pressed, in the parent window's client coordinates, through its parent's numbered passes.
#include "gui/bar.h"

#include "custom_window.h"
#include "bar_state.h"
#include "gui/layout.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

// The painter is handed the addresses of these two colours, not copies, so they live at namespace
// scope, where the pointers stay valid after a paint returns.
constexpr IDC_Color kButtonFace{IDC_COLOR_BTNFACE};
constexpr IDC_Color kWindowColor{IDC_COLOR_WINDOW};
// All bars share this one id, so it cannot tell two bars of the same parent apart.
constexpr uintptr_t kBarControlId = 999;


// LineTo leaves out the end point, so a line from x 3 to x 7 covers pixels 3 to 6. The pen stays
// selected afterwards; Paint puts the old one back.
void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// The hooks start on IdleHook rather than null because WindowProc calls through them without a
// check.
IDC_Win32BarGuiInterface::IDC_Win32BarGuiInterface()
    : mouseMoveHook_(&IDC_Win32BarGuiInterface::IdleHook),
      leftUpHook_(&IDC_Win32BarGuiInterface::IdleHook),
      rightHook_(&IDC_Win32BarGuiInterface::IdleHook) {}

IDC_Win32BarGuiInterface::~IDC_Win32BarGuiInterface() {
  // A bar destroyed in the middle of a drag must not leave the mouse captured by a window whose
  // gadget is gone.
  if (IsDragging()) EndDrag();
}

// ---------------------------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------------------------

bool IDC_Win32BarGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  // Adds the fixed and the configurable margin on both sides of the label: a label 40 wide with
  // extraWidth 3 gives 40 + 6 + 10 = 56.
  out = IDC_MeasureLabel(GetHwnd(), holder, hints(), mode, 0);
  out.width += 2 * extraWidth + 10;
  out.height += 2 * extraHeight + 10;
  return true;
}

bool IDC_Win32BarGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32BarGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_PREFERRED, out); }
bool IDC_Win32BarGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

bool IDC_Win32BarGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  holder.SetAttribute(font != nullptr ? font->font : nullptr);
  return true;
}

bool IDC_Win32BarGuiInterface::WantsFill() { return true; }

// Decides the orientation for both painting and the cursor: in a column the bar is a horizontal
// line dragged up and down, otherwise a vertical one dragged sideways. A bar without a parent
// counts as being in a column.
bool IDC_Win32BarGuiInterface::InColumn() { return parent() == nullptr || parent()->IsColumn(); }

// ---------------------------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------------------------

HWND IDC_Win32BarGuiInterface::CreateNative(HWND parentWindow) {
  // WS_CHILD without WS_VISIBLE creates the window hidden; showing it is a separate step.
  HWND hwnd = IDC_CreateCustomWindow(gui_detail::Bar_State().windowClass, 0, WS_CHILD, parentWindow, kBarControlId);
  if (hwnd == nullptr) return nullptr;
  IDC_AdoptWindow(hwnd, this, holder.attribute);
  return hwnd;
}

LRESULT IDC_Win32BarGuiInterface::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA));
  // Until Realize has stored the handle (and once teardown has cleared it) the gadget is not to
  // be touched.
  if (gadget == nullptr || gadget->GetHwnd() == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  auto* bar = static_cast<IDC_Win32BarGuiInterface*>(gadget);
  switch (message) {
    // BeginPaint and EndPaint run even for a look that draws nothing, because they validate the
    // update region; without them Windows would keep sending WM_PAINT.
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      if (dc != nullptr) bar->Paint(dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Windows sends no WM_SETCURSOR while the mouse is captured, so the resize cursor is set on
      // each move, which also keeps it during a drag.
      if (bar->draggable != 0) SetCursor(LoadCursorA(nullptr, bar->InColumn() ? IDC_SIZENS : IDC_SIZEWE));
      return (bar->*bar->mouseMoveHook_)(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (bar->draggable != 0) bar->BeginDrag(bar->ToParent(lParam));
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
      return (bar->*bar->leftUpHook_)(hwnd, message, wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return (bar->*bar->rightHook_)(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

void IDC_Win32BarGuiInterface::Paint(HDC dc) {
  if (look != IDC_BAR_LOOK_ETCHED && look != IDC_BAR_LOOK_SEPARATOR) return;
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, highlight);
  if (look == IDC_BAR_LOOK_ETCHED) PaintEtched(dc, highlight, shadow, client);
  else PaintSeparator(dc, highlight, shadow, client);
  // A pen that is still selected into a device context cannot be deleted, so the old pen goes back
  // first.
  SelectObject(dc, oldPen);
  DeleteObject(highlight);
  DeleteObject(shadow);
}

// Draws two grooves, each a highlight line with a shadow line beside it, 3 pixels inside the
// client area. For a client 10 wide outside a column, left is 3 and right is 7: highlights at x 3
// and 6, shadows at 4 and 7.
void IDC_Win32BarGuiInterface::PaintEtched(HDC dc, HPEN highlight, HPEN shadow, const RECT& client) {
  const int left = client.left + 3;
  const int top = client.top + 3;
  const int right = client.right - 3;
  const int bottom = client.bottom - 3;
  if (!InColumn()) {
    Line(dc, highlight, left, top, left, bottom);
    Line(dc, highlight, right - 1, top, right - 1, bottom);
    Line(dc, shadow, left + 1, top, left + 1, bottom);
    Line(dc, shadow, right, top, right, bottom);
  } else {
    Line(dc, highlight, left, top, right, top);
    Line(dc, highlight, left, bottom - 1, right, bottom - 1);
    Line(dc, shadow, left, top + 1, right, top + 1);
    Line(dc, shadow, left, bottom, right, bottom);
  }
}

void IDC_Win32BarGuiInterface::PaintSeparator(HDC dc, HPEN highlight, HPEN shadow, const RECT& client) {
  const int left = client.left + extraWidth;
  const int top = client.top + extraHeight;
  const int right = client.right - extraWidth;
  int bottom = client.bottom - extraHeight;
  if (InColumn()) {
    const int y = top + (bottom - top) / 2 - 1;
    Line(dc, shadow, left, y, right, y);
    Line(dc, highlight, left, y + 1, right, y + 1);
    if (holder.painter == nullptr) return;
    // The painter may be the shared IDC_DefaultPainter, so its window, device context, padding and
    // colours are set again on every paint, before Measure and Draw use them.
    IDC_ItemPainter& painter = *holder.painter;
    painter.InitDraw();
    painter.window = GetHwnd();
    painter.dc = dc;
    painter.SetFromHolder(holder);
    painter.SetPadding(IDC_Size{4, 0});
    painter.layoutFlags = IDC_PAINT_CENTER;
    painter.backgroundColor = &kButtonFace;
    painter.textColor = holder.textColor != nullptr ? holder.textColor : &kWindowColor;
    IDC_Size size;
    painter.Measure(size);
    // With a client 200 wide, extraWidth 5 and a title 40 wide, left is 5, right 195 and margin 7.
    // The title then starts at x 12 on the left, 149 on the right or 80 centred. The rectangle's
    // right edge is inclusive, so the right-hand title ends at 188, which is right - margin.
    const int margin = (extraWidth + 10) / 2;
    int x;
    if ((edgeFlags & IDC_BAR_TITLE_LEFT) != 0) x = left + margin;
    else if ((edgeFlags & IDC_BAR_TITLE_RIGHT) != 0) x = right - margin - size.width + 1;
    else x = left + (right - left - size.width) / 2;
    painter.Draw(IDC_Rect{x, y, x + size.width - 1, bottom - 1});
    return;
  }
  const int x = edgeFlags == 0 ? left + (right - left) / 2 - 1 : left;
  // Makes room for the second line of the bottom edge: with bottom 20 the shadow is drawn at 18
  // and the highlight at 19, the last visible row.
  if ((edgeFlags & IDC_BAR_EDGE_BOTTOM) != 0) --bottom;
  Line(dc, shadow, x, top, x, bottom);
  Line(dc, highlight, x + 1, top, x + 1, bottom);
  if ((edgeFlags & IDC_BAR_EDGE_TOP) != 0) {
    Line(dc, shadow, x, top, right, top);
    Line(dc, highlight, x + 1, top + 1, right, top + 1);
  }
  if ((edgeFlags & IDC_BAR_EDGE_BOTTOM) != 0) {
    Line(dc, shadow, x, bottom - 1, right, bottom - 1);
    Line(dc, highlight, x + 1, bottom, right, bottom);
  }
}

// ---------------------------------------------------------------------------------------------
// Dragging
// ---------------------------------------------------------------------------------------------

IDC_Point IDC_Win32BarGuiInterface::ToParent(LPARAM lParam) {
  // The macros sign-extend the coordinates, which matters under capture: left of the bar x is
  // negative, and a low word of 0xFFFB must read as -5.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  HWND hwnd = GetHwnd();
  MapWindowPoints(hwnd, GetParent(hwnd), &point, 1);
  return IDC_Point{point.x, point.y};
}

bool IDC_Win32BarGuiInterface::Pass(int32_t pass, intptr_t argument) {
  IDC_GuiInterface* container = parent();
  if (container == nullptr) return false;
  return container->LayoutPass(container->GetChildEntry(this), pass, argument);
}

// Starts a drag only if the protocol is known and, for the reporting one, the parent accepts the
// remember pass; otherwise the idle hooks stay and nothing is captured. The silent protocol
// captures the mouse too, but sends the parent no passes.
void IDC_Win32BarGuiInterface::BeginDrag(const IDC_Point& point) {
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT origin{r.left, r.top};
  ScreenToClient(GetParent(hwnd), &origin);
  pressOrigin = IDC_Point{origin.x, origin.y};
  pressPoint = point;
  switch (dragProtocol) {
    case IDC_BAR_DRAG_REPORT:
      if (!Pass(IDC_PASS_REMEMBER, 0)) return;
      break;
    case IDC_BAR_DRAG_SILENT:
      break;
    default:
      return;
  }
  mouseMoveHook_ = &IDC_Win32BarGuiInterface::DragMove;
  leftUpHook_ = &IDC_Win32BarGuiInterface::DragLeftUp;
  rightHook_ = &IDC_Win32BarGuiInterface::DragRight;
  SetCapture(hwnd);
}

// The three hooks are always swapped together, so testing one is enough.
bool IDC_Win32BarGuiInterface::IsDragging() const { return mouseMoveHook_ != &IDC_Win32BarGuiInterface::IdleHook; }

// The idle hooks go in before ReleaseCapture, which sends WM_CAPTURECHANGED at once, so the bar no
// longer counts as dragging by then.
void IDC_Win32BarGuiInterface::EndDrag() {
  mouseMoveHook_ = &IDC_Win32BarGuiInterface::IdleHook;
  leftUpHook_ = &IDC_Win32BarGuiInterface::IdleHook;
  rightHook_ = &IDC_Win32BarGuiInterface::IdleHook;
  ReleaseCapture();
}

// Returning 0 keeps the message from DefWindowProc, so a right click on the bar produces no
// WM_CONTEXTMENU.
LRESULT IDC_Win32BarGuiInterface::IdleHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

LRESULT IDC_Win32BarGuiInterface::DragMove(HWND, UINT, WPARAM, LPARAM lParam) {
  if (dragProtocol == IDC_BAR_DRAG_REPORT) {
    const IDC_Point point = ToParent(lParam);
    // The offset is measured from the press point, not from the last move: pressed at x 100, moves
    // to 112 and 115 report 12 and then 15. Parent coordinates keep this correct while the bar
    // itself shifts under the mouse. The parent gets the address of a local, valid only during the
    // call.
    IDC_Point move{point.x - pressPoint.x, point.y - pressPoint.y};
    Pass(IDC_PASS_MOVE_SPLIT, reinterpret_cast<intptr_t>(&move));
  }
  return 0;
}

LRESULT IDC_Win32BarGuiInterface::DragLeftUp(HWND, UINT, WPARAM, LPARAM) {
  if (dragProtocol == IDC_BAR_DRAG_REPORT) Pass(IDC_PASS_REWEIGH, 0);
  EndDrag();
  return 0;
}

// Ends the drag with the apply pass instead of the reweigh pass. The right button's press already
// restores the idle hooks, so its release, and that of the left button, then do nothing.
LRESULT IDC_Win32BarGuiInterface::DragRight(HWND, UINT, WPARAM, LPARAM) {
  if (dragProtocol == IDC_BAR_DRAG_REPORT) Pass(IDC_PASS_APPLY, 0);
  EndDrag();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// IDC_Bar
// ---------------------------------------------------------------------------------------------

IDC_Bar::IDC_Bar() { look = IDC_BAR_LOOK_SEPARATOR; }

IDC_Bar::IDC_Bar(IDC_GuiInterface* parent) : IDC_Bar() {
  if (parent != nullptr) parent->AddChild(this);
}

// Setting the painter is what lets PaintSeparator draw a title. The bar joins its parent last,
// when painter and text are in place.
IDC_Bar::IDC_Bar(IDC_GuiInterface* parent, const char* text) : IDC_Bar() {
  holder.painter = &IDC_DefaultPainter;
  SetText(text);
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_Bar::SetText(const char* text) {
  if (text != nullptr) {
    holder.SetText(text);
  } else {
    // The pointer is cleared after the free so that the holder does not keep a dangling text.
    PStrBuf_Free(holder.allocator, holder.text);
    holder.text = nullptr;
  }
  // Paint does not fill the background, so the erase flag is needed to remove the old title's
  // pixels. Without a window there is nothing to repaint yet.
  if (GetHwnd() != nullptr) InvalidateRect(GetHwnd(), nullptr, TRUE);
  return true;
}
