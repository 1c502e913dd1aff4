// editor_services.cpp — the paint sub-window's key handler, its paint record and the drawing
// layer's key events, listeners and canvas.
//
// The key handler exists only while the sub-window has the keyboard focus: made and chained on
// WM_SETFOCUS, released on WM_KILLFOCUS, whose release destroys it and so takes it out of the
// window chain. The callback splits the work by phase: modifier changes go to every listener
// before the window procedure runs, characters and key codes only after it answered 0, so a
// control that handles a key itself keeps it from the canvas.
#include "gui/editor_services.h"

#include <cassert>

#include "base/allocator.h"
#include "gui/window.h"
#include "win32/user.h"

// ---------------------------------------------------------------------------------------------
// Drawing-layer key events, listeners and canvas
// ---------------------------------------------------------------------------------------------

namespace ogs_ns {

KeyEvent::KeyEvent(int32_t code, bool shift, bool control, bool repeat, bool released)
    : code_(code), shift_(shift), control_(control), repeat_(repeat), released_(released) {}

void KeyEvent::Release() {
  if (--count_ == 0) {
    this->~KeyEvent();
    DefaultAllocator->FreeSized(this);
  }
}

ListenerIterator::ListenerIterator(Canvas* canvas) : canvas_(canvas), position_(canvas->listeners().Begin()) {}

void ListenerIterator::Release() {
  if (--count_ == 0) {
    this->~ListenerIterator();
    DefaultAllocator->FreeSized(this);
  }
}

KeyListener* ListenerIterator::Next() {
  if (position_ == nullptr || PList<KeyListener*>::IsEnd(position_)) return nullptr;
  KeyListener* listener = PList<KeyListener*>::Value(position_);
  position_ = position_->succ;
  return listener;
}

void Canvas::AddKeyListener(KeyListener* listener) {
  if (listener != nullptr) listeners_.Insert(listeners_.End(), static_cast<KeyListener*>(listener));
}

void Canvas::RemoveKeyListener(KeyListener* listener) { listeners_.RemoveValue(listener); }

ListenerIterator* Canvas::KeyListeners() {
  void* block = DefaultAllocator->AllocSized(sizeof(ListenerIterator));
  return ::new (block) ListenerIterator(this);
}

bool OfferEvent(ListenerIterator* listeners, KeyEvent* event, bool offerAll) {
  if (listeners == nullptr) return false;
  bool taken = false;
  if (event != nullptr) {
    while (KeyListener* listener = listeners->Next()) {
      if (listener->Event(event)) {
        taken = true;
        if (!offerAll) break;
      }
    }
  }
  listeners->Release();
  return taken;
}

}  // namespace ogs_ns

// ---------------------------------------------------------------------------------------------
// Paint record
// ---------------------------------------------------------------------------------------------

IDC_PaintRecord::~IDC_PaintRecord() { IDC_ReleaseRef(keyHandler); }

ogs_ns::KeyEvent* IDC_PaintRecord::MakeKeyEvent(int32_t code, IDC_KeyState* state) {
  uint32_t modifiers = state != nullptr ? state->GetModifiers() : 0;
  void* block = DefaultAllocator->AllocSized(sizeof(ogs_ns::KeyEvent));
  return ::new (block) ogs_ns::KeyEvent(code, (modifiers & IDC_MOD_SHIFT) != 0, (modifiers & IDC_MOD_CONTROL) != 0,
                                        (modifiers & IDC_MOD_REPEAT) != 0, (modifiers & IDC_MOD_RELEASED) != 0);
}

namespace {

// The drawing layer's code of a toolkit key code; 0 for the keys it does not take.
int32_t DrawingKeyCode(int32_t code) {
  if (code >= IDC_KEY_F1 && code <= IDC_KEY_F12) return ogs_ns::KEY_F1 + (code - IDC_KEY_F1);
  switch (code) {
    case IDC_KEY_LEFT:
      return ogs_ns::KEY_LEFT;
    case IDC_KEY_RIGHT:
      return ogs_ns::KEY_RIGHT;
    case IDC_KEY_UP:
      return ogs_ns::KEY_UP;
    case IDC_KEY_DOWN:
      return ogs_ns::KEY_DOWN;
    case IDC_KEY_HOME:
      return ogs_ns::KEY_HOME;
    case IDC_KEY_END:
      return ogs_ns::KEY_END;
    case IDC_KEY_PAGEDOWN:
      return ogs_ns::KEY_PAGEDOWN;
    case IDC_KEY_PAGEUP:
      return ogs_ns::KEY_PAGEUP;
    case IDC_KEY_DELETE:
      return ogs_ns::KEY_DELETE;
    case IDC_KEY_BACK:
      return ogs_ns::KEY_BACKSPACE;
    default:
      return 0;
  }
}

// Offers a new key event of the code to the canvas's listeners and lets it go again.
bool OfferKey(IDC_PaintRecord* record, int32_t code, IDC_KeyState* state, bool offerAll) {
  if (record->canvas == nullptr) return false;
  ogs_ns::KeyEvent* event = record->MakeKeyEvent(code, state);
  bool taken = ogs_ns::OfferEvent(record->canvas->KeyListeners(), event, offerAll);
  event->Release();
  return taken;
}

}  // namespace

bool IDC_PaintRecord::OnKeyDown(IDC_KeyState* state) {
  if (state == nullptr) return false;
  int32_t code = DrawingKeyCode(state->GetKey());
  if (code == 0) return false;
  return OfferKey(this, code, state, false);
}

// ---------------------------------------------------------------------------------------------
// Paint sub-window
// ---------------------------------------------------------------------------------------------

namespace {

constexpr const char* kPaintSubWinClass = "IDC_PaintSubWin.class";
constexpr int kCustomControlId = 999;

LRESULT PaintSubWinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA));
  if (gadget != nullptr && gadget->HandleParentMessage(hwnd, message, wParam, lParam)) return 0;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

IDC_PaintSubWin::IDC_PaintSubWin(IDC_GuiInterface* parent, ogs_ns::Canvas* canvas) : record_(this, canvas) {
  if (parent != nullptr) parent->AddChild(this);
}

IDC_PaintSubWin::~IDC_PaintSubWin() { IDC_ReleaseRef(record_.keyHandler); }

HWND IDC_PaintSubWin::CreateNative(HWND parent) {
  // Registered whenever creating fails, so that a class that went with a reset of the window
  // system comes back; registering an existing class only fails.
  HWND hwnd = nullptr;
  for (int attempt = 0; attempt < 2 && hwnd == nullptr; ++attempt) {
    if (attempt > 0) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &PaintSubWinProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
      wc.lpszClassName = kPaintSubWinClass;
      RegisterClassA(&wc);
    }
    hwnd = CreateWindowExA(0, kPaintSubWinClass, nullptr, WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kCustomControlId)), nullptr, nullptr);
  }
  if (hwnd != nullptr) SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return hwnd;
}

bool IDC_PaintSubWin::HandleParentMessage(HWND, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_SETFOCUS:
      if (record_.keyHandler == nullptr) {
        IDC_CallbackHandler* handler = MakeKeyHandler(this, &record_);
        IDC_WindowServices* services = GetWindowServices();
        if (handler != nullptr && services != nullptr) {
          record_.keyHandler = IDC_AddRef(handler);
          services->AddToWindowChain(handler);
        } else if (handler != nullptr) {
          handler->Destroy();
        }
      }
      return false;
    case WM_KILLFOCUS:
      IDC_ReleaseRef(record_.keyHandler);
      return false;
    default:
      return false;
  }
}

IDC_CallbackHandler* IDC_PaintSubWin::MakeKeyHandler(IDC_GuiInterface* gadget, void* context) {
  if (gadget == nullptr) return nullptr;
  IDC_WindowServices* services = gadget->GetWindowServices();
  if (services == nullptr) return nullptr;
  IDC_CallbackHandler* handler = services->MakeCallbackHandler();
  if (handler != nullptr) handler->SetCallback(&IDC_PaintSubWin::KeyCallback, context);
  return handler;
}

bool IDC_PaintSubWin::KeyCallback(IDC_KeyEvent* event) {
  if (event == nullptr) return false;
  auto* record = static_cast<IDC_PaintRecord*>(event->GetContext());
  IDC_KeyState* state = event->GetState();
  if (record == nullptr || state == nullptr) return false;

  if (state->IsPreDispatch()) {
    if (state->IsChar() || state->IsKey()) return false;
    return OfferKey(record, ogs_ns::KEY_MODIFIERS, state, true);
  }
  if (state->IsChar()) {
    int32_t character = state->GetChar();
    if (character == 8) return false;
    return OfferKey(record, character, state, false);
  }
  if (state->IsKey()) return record->OnKeyDown(state);
  return false;
}
