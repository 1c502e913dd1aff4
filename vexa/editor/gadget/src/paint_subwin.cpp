// paint_subwin.cpp — the painted sub-window: its messages, its key handler, placement and
// scrolling, flushing, cursors and popup menus.
#include <utility>

#include "base/allocator.h"
#include "editor/paint_subwin.h"
#include "gui/menu.h"
#include "gui/window.h"
#include "platform/module.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

// The words are read as signed, since positions left of or above the window are negative: 0xFFD8
// gives -40, not 65496.
int32_t LowWord(LPARAM value) { return int16_t(LOWORD(WPARAM(value))); }
int32_t HighWord(LPARAM value) { return int16_t(HIWORD(WPARAM(value))); }

}  // namespace

IDC_PaintSubWin::IDC_PaintSubWin() : record_(DefaultAllocator->New<IDC_PaintRecord>(this)) {
  flags |= IDC_SUBWIN_ERASE | IDC_SUBWIN_SCROLLED;
}

IDC_PaintSubWin::~IDC_PaintSubWin() { record_.Reset(); }

IDC_PaintView::IDC_PaintView(IDC_GuiInterface* parent) {
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_PaintSubWin::SetVisible(bool visible) {
  IDC_PaintRecord& r = *record_;
  if (r.canvas && visible != r.shown) r.canvas->SetUpdatesEnabled(visible);
  // IDC_TextEditor::SetContent reads shown to decide whether canvas updates go back on, so it is
  // kept even while there is no canvas.
  r.shown = visible;
  return IDC_Win32SubWinGuiInterface::SetVisible(visible);
}

bool IDC_PaintSubWin::SetRect(const IDC_Rect& rect) {
  // The base goes first so that GetViewSize below reports the new size. While inResize is set,
  // only the visible size follows; the event and the flush are left out.
  const bool changed = IDC_Win32SubWinGuiInterface::SetRect(rect);
  IDC_PaintRecord& r = *record_;
  const IDC_Size view = GetViewSize();
  r.visibleRect->SetSize(view.width, view.height);
  if (!r.inResize) {
    // A listener may destroy this window during the event, so the token is taken before it and the
    // record is touched afterwards only if the token still lives.
    const std::weak_ptr<int> alive = r.Life();
    r.SendFocusEvent(ogs_ns::EVENT_VIEW_RESIZED);
    if (!alive.expired()) r.FlushCanvas();
  }
  return changed;
}

void IDC_PaintSubWin::OnScrolled() {
  IDC_PaintRecord& r = *record_;
  // The canvas origin is the scroll position negated. Scrolled down by 30, the origin is -30,
  // content at y 100 appears at client y 70, and the visible rectangle starts at 30.
  r.origin->Set(-origin.x, -origin.y);
  r.visibleRect->MoveTo(origin.x, origin.y);
}

// The fallback is the client area's corner; IDC_TextEditor answers with the caret's place instead.
// The result is in client coordinates.
void IDC_PaintSubWin::KeyboardMenuPoint(POINT* client) {
  client->x = 0;
  client->y = 0;
}

// True means the message is dealt with, false leaves it to the default handling. Callbacks run
// from here can destroy the window, so where work follows one, the life token is checked before
// the record or the window is used again.
bool IDC_PaintSubWin::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  IDC_PaintRecord& r = *record_;
  const std::weak_ptr<int> alive = r.Life();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // Set only after BeginPaint, which may itself send WM_ERASEBKGND; that branch can leave
      // paintDc null.
      r.paintDc = dc;
      r.canvas->PaintForeground();
      r.paintDc = nullptr;
      EndPaint(hwnd, &ps);
      return true;
    }
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // A set colour replaces the canvas's own background painting. The brush is made for each
      // erase and must be deleted, or a GDI object leaks every time.
      if (r.backgroundColour) {
        RECT all;
        GetClientRect(hwnd, &all);
        HBRUSH brush = CreateSolidBrush(ogs_ns::ToColorRef(r.backgroundColour->Get()));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
      } else {
        r.paintDc = dc;
        r.canvas->PaintBackground();
        r.paintDc = nullptr;
      }
      // A nonzero result tells Windows that the background is erased; with zero the window stays
      // marked for erasing.
      IDC_MessageResult = 1;
      return true;
    }
    case WM_SETFOCUS:
      if (r.keyHandler == nullptr) {
        IDC_CallbackHandler* handler = MakeKeyHandler(this, &r);
        IDC_WindowServices* services = GetWindowServices();
        if (handler != nullptr && services != nullptr) {
          // The record takes a hold of its own beside the chain's use of the handler, and gives it
          // up at WM_KILLFOCUS.
          r.keyHandler = IDC_AddRef(handler);
          services->AddToWindowChain(handler);
        } else if (handler != nullptr) {
          handler->Destroy();
        }
      }
      r.SendFocusEvent(ogs_ns::EVENT_FOCUS_GAINED);
      return false;
    case WM_KILLFOCUS:
      r.SendFocusEvent(ogs_ns::EVENT_FOCUS_LOST);
      if (!alive.expired()) IDC_ReleaseRef(r.keyHandler);
      return false;
    case WM_SETCURSOR:
      // The low word is the hit-test code. Outside the client area, as over borders and scroll
      // bars, the default picks the cursor.
      if (LowWord(lParam) != HTCLIENT) return false;
      SetCursor(r.cursor);
      IDC_MessageResult = TRUE;
      return true;
    case WM_CONTEXTMENU: {
      POINT p{LowWord(lParam), HighWord(lParam)};
      // The keyboard sends -1 in both words, which matches only because the words are
      // sign-extended. Real pointer positions arrive in screen coordinates and need converting.
      if (p.x == -1 && p.y == -1) {
        // From the keyboard (Shift+F10, the menu key): where the user is typing.
        KeyboardMenuPoint(&p);
      } else {
        ScreenToClient(hwnd, &p);
      }
      ::SetFocus(hwnd);
      // SetFocus delivers WM_SETFOCUS before it returns, so a focus listener may already have
      // closed the window.
      if (alive.expired()) return true;
      r.OnContextMenu(p.x, p.y);
      return true;
    }
    case WM_MOUSEMOVE:
      r.OnMouseMove(LowWord(lParam), HighWord(lParam));
      if (!alive.expired()) r.FlushAfterMouse();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ::SetFocus(hwnd);
      if (alive.expired()) return true;
      // A second quick press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, so it has to
      // do the same focus and capture work.
      const bool taken = message == WM_LBUTTONDOWN ? r.OnMouseDown(LowWord(lParam), HighWord(lParam))
                                                   : r.OnDoubleClick(LowWord(lParam), HighWord(lParam));
      if (alive.expired()) return true;
      if (taken) {
        // Windows sends no WM_SETCURSOR while the mouse is captured, so the press shows its cursor
        // directly. The capture keeps moves and the release coming when a drag leaves the window.
        SetCursor(r.cursor);
        SetCapture(hwnd);
      }
      r.FlushAfterMouse();
      return true;
    }
    case WM_LBUTTONUP:
      r.OnMouseUp(LowWord(lParam), HighWord(lParam));
      if (alive.expired()) return true;
      // Capture is released only if this window holds it, so another window's capture is left
      // alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      r.FlushAfterMouse();
      return true;
    case WM_RBUTTONDOWN:
      // A right press abandons what the left button began: a text drag falls back to the caret its
      // press set, and a marker drag restores the earlier selection.
      r.OnCancelPress(LowWord(lParam), HighWord(lParam));
      if (alive.expired()) return true;
      if (GetCapture() == hwnd) ReleaseCapture();
      r.FlushAfterMouse();
      return true;
    case WM_UNICHAR:
      if (wParam == UNICODE_NOCHAR) {
        // Yes: characters without a Windows-1252 byte are taken here.
        IDC_MessageResult = TRUE;
        return true;
      }
      // Not taken (read-only, no text): the default beeps.
      return r.OnCodePoint(uint32_t(wParam));
    default:
      return false;
  }
}

// -----------------------------------------------------------------------------------------------
// Keys
// -----------------------------------------------------------------------------------------------

IDC_CallbackHandler* IDC_PaintSubWin::MakeKeyHandler(IDC_GuiInterface* gadget, void* context) {
  if (gadget == nullptr) return nullptr;
  IDC_WindowServices* services = gadget->GetWindowServices();
  if (services == nullptr) return nullptr;
  IDC_CallbackHandler* handler = services->MakeCallbackHandler();
  // KeyCallback casts this context back to IDC_PaintRecord without a check, so callers must pass a
  // record that outlives the handler's use.
  if (handler != nullptr) handler->SetCallback(&IDC_PaintSubWin::KeyCallback, context);
  return handler;
}

bool IDC_PaintSubWin::KeyCallback(IDC_KeyEvent* event) {
  if (event == nullptr) return false;
  auto* record = static_cast<IDC_PaintRecord*>(event->GetContext());
  IDC_KeyState* state = event->GetState();
  if (record == nullptr || state == nullptr) return false;
  if (state->IsPreDispatch()) {
    // Only a change of Shift or Control, and to every listener: each one shows its own state.
    if (state->IsChar() || state->IsKey()) return false;
    Owned<ogs_ns::Event> e = record->MakeKeyEvent(ogs_ns::KEY_MODIFIERS, state);
    Owned<ogs_ns::Iterator> listeners = record->canvas->KeyListeners();
    return e && ogs_ns::OfferEvent(listeners, e.get(), true);
  }
  if (state->IsChar()) {
    const int32_t character = state->GetChar();
    // Backspace comes as its key: its character would delete twice.
    if (character == 8) return false;
    return record->OnCharacter(character, state);
  }
  if (state->IsKey()) return record->OnKeyDown(state);
  return false;
}

// -----------------------------------------------------------------------------------------------
// Timers, the canvas, cursors, menus
// -----------------------------------------------------------------------------------------------

void IDC_PaintSubWin::SetTickInterval(double seconds) {
  IDC_PaintRecord& r = *record_;
  r.tickInterval = seconds;
  // An interval of 0.001 seconds or less, zero and negatives included, stops the timer.
  // IDC_TextEditor asks for 0.1, ten ticks a second.
  if (seconds > 0.001)
    r.StartTickTimer(seconds);
  else
    r.tickTimer.Reset();
}

void IDC_PaintSubWin::SyncCanvas(bool background) {
  ogs_ns::Win32Canvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  if (background)
    canvas->InvalidateBackground(canvas->GetVisibleRect(), canvas->GetOrigin());
  else
    canvas->Invalidate(canvas->GetVisibleRect(), canvas->GetOrigin());
}

void IDC_PaintSubWin::Flush() {
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return;
  // UpdateWindow paints at once, but only if the window has an invalid region, so the canvas's
  // pending changes must be flushed first.
  record_->FlushCanvas();
  UpdateWindow(hwnd);
}

Owned<ogs_ns::Cursor> IDC_PaintSubWin::MakeCursor(uint16_t id) {
  // The id names a cursor resource in the program's module, not a system cursor. LoadCursorA
  // returns a shared handle, which must not be destroyed; an unknown id gives an empty result.
  HCURSOR handle = LoadCursorA(InstanceFromModule(Plat_ProgramModule()), MAKEINTRESOURCEA(id));
  if (handle == nullptr || GetCanvas() == nullptr) return Owned<ogs_ns::Cursor>();
  return ogs_ns::MakeCursor(GetCanvas(), handle, false);
}

bool IDC_PaintSubWin::TrackPopupMenu(IDC_Menu* menu) {
  if (menu == nullptr) return false;
  IDC_NativeMenuBuild build;
  build.SetMenu(menu);
  // The menu opens at the last mouse position the record holds, not where the pointer is now.
  const IDC_Point at{record_->lastMouseX, record_->lastMouseY};
  return build.Track(this, &at);
}

void IDC_PaintSubWin::SetBackgroundColour(Owned<ogs_ns::Colour> colour) {
  // Nothing is repainted here: the colour shows at the next erase. An empty colour hands erasing
  // back to the canvas.
  record_->backgroundColour = std::move(colour);
}
