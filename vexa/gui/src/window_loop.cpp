// window_loop.cpp — the message loop of a top-level window and the routing of key messages
// through the window's handler chains.
//
// Every key message is offered to the window's main chain before its window procedure sees it
// and, when the procedure answered 0, again afterwards; within each phase once with the message's
// window and once with no window. The key state is worked out once per message, so every phase
// and pass sees the same state.
#include "gui/window.h"

#include "gui/input.h"
#include "gui/timer.h"
#include "window_internal.h"
#include "win32/shellapi.h"
#include "win32/user.h"

int32_t IDC_KeyCodeOf(int virtualKey) {
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return IDC_KEY_F1 + (virtualKey - VK_F1);
  switch (virtualKey) {
    case VK_LEFT:
      return IDC_KEY_LEFT;
    case VK_RIGHT:
      return IDC_KEY_RIGHT;
    case VK_UP:
      return IDC_KEY_UP;
    case VK_DOWN:
      return IDC_KEY_DOWN;
    case VK_HOME:
      return IDC_KEY_HOME;
    case VK_END:
      return IDC_KEY_END;
    case VK_NEXT:
      return IDC_KEY_PAGEDOWN;
    case VK_PRIOR:
      return IDC_KEY_PAGEUP;
    case VK_INSERT:
      return IDC_KEY_INSERT;
    case VK_DELETE:
      return IDC_KEY_DELETE;
    case VK_RETURN:
      return IDC_KEY_RETURN;
    case VK_ESCAPE:
      return IDC_KEY_ESCAPE;
    case VK_BACK:
      return IDC_KEY_BACK;
    case VK_TAB:
      return IDC_KEY_TAB;
    default:
      return IDC_KEY_NONE;
  }
}

void IDC_Win32WindowGuiInterface::RunLoop(IDC_LoopControl& control) {
  if (!control.wait) {
    if (HWND hwnd = GetHwnd(); hwnd != nullptr) UpdateWindow(hwnd);
  }
  bool timersRan = false;
  for (;;) {
    if (control.keepRunning != nullptr && !*control.keepRunning) return;
    MSG message{};
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ProcessLoopMessage(message, &timersRan);
      continue;
    }
    if (!control.wait) return;
    if (timersRan) {
      IDC_Timer<>* timers = data_->timers;
      if (timers != nullptr && timers->RunQueue(0)) continue;
      timersRan = false;
    }
    // A queue that can never receive another message (the headless display without input left)
    // would keep the loop waiting for ever.
    if (!WaitMessage()) return;
  }
}

void IDC_Win32WindowGuiInterface::ProcessLoopMessage(const MSG& message, bool* timersRan) {
  IDC_WindowData& data = *data_;
  if (message.message == WM_TIMER && data.timers != nullptr && !data.minimised) {
    data.timers->RunQueue(2);
    data.timers->RunQueue(1);
    *timersRan = true;
  }
  if (message.message == WM_DROPFILES) {
    if (IDC_Win32GuiInterface* gadget = IDC_GadgetOfWindow(message.hwnd); gadget != nullptr) {
      gadget->HandleParentMessage(message.hwnd, message.message, message.wParam, message.lParam);
    }
    DragFinish(reinterpret_cast<HDROP>(message.wParam));
    return;
  }
  TranslateMessage(&message);
  IDC_KeyState* state = data.keyState;
  bool routable = state != nullptr && data.keyEvent != nullptr && data.chainA != nullptr &&
                  IDC_GadgetOfWindow(message.hwnd) != nullptr;
  if (!routable) {
    DispatchMessageA(&message);
    return;
  }
  bool isKey = message.message == WM_KEYDOWN || message.message == WM_KEYUP;
  if (isKey) {
    ComputeKeyStep(int(message.wParam), message.lParam, message.message == WM_KEYDOWN);
  }
  state->SetPreDispatch();
  state->SetWindow(message.hwnd);
  bool handled = RouteKeyMessage(message);
  if (!handled) {
    state->SetWindow(nullptr);
    handled = RouteKeyMessage(message);
  }
  if (!handled && DispatchMessageA(&message) == 0) {
    // The window procedure may have closed the window or released its bindings.
    if (data.keyState == state) {
      state->SetPostDispatch();
      state->SetWindow(message.hwnd);
      if (!RouteKeyMessage(message)) {
        state->SetWindow(nullptr);
        RouteKeyMessage(message);
      }
    }
  }
  // A modifier change is offered with the previous modifiers of before the message in every phase
  // and pass; only then do they become the previous ones.
  if (isKey && keyStep_.modifierChange && data.keyState == state) {
    state->SetPrevModifiers(state->GetModifiers());
  }
  keyStep_ = KeyStepState{};
}

void IDC_Win32WindowGuiInterface::ComputeKeyStep(int virtualKey, LPARAM lParam, bool down) {
  IDC_WindowData& data = *data_;
  uint32_t word = uint32_t(data.keyWord);
  word &= ~IDC_MOD_CONTROL;
  if (GetAsyncKeyState(VK_CONTROL) != 0) word |= IDC_MOD_CONTROL;
  if (virtualKey == VK_SHIFT) {
    if (down) {
      word |= IDC_MOD_SHIFT;
    } else {
      word &= ~IDC_MOD_SHIFT;
    }
  }
  word &= ~(IDC_MOD_REPEAT | IDC_MOD_RELEASED);
  if (down && (lParam & KF_REPEAT_BIT) != 0) word |= IDC_MOD_REPEAT;
  if (!down) word |= IDC_MOD_RELEASED;
  data.keyWord = int32_t(word);

  KeyStepState step;
  step.keyWord = word;
  step.previous = data.keyState->GetModifiers();
  step.code = IDC_KeyCodeOf(virtualKey);
  uint32_t changed = word ^ step.previous;
  if ((changed & (IDC_MOD_SHIFT | IDC_MOD_CONTROL)) != 0) {
    step.modifierChange = true;
  } else if ((changed & (IDC_MOD_RELEASED | IDC_MOD_REPEAT)) != 0) {
    step.flagChange = true;
  }
  keyStep_ = step;
}

bool IDC_Win32WindowGuiInterface::RouteKeyMessage(const MSG& message) {
  IDC_WindowData& data = *data_;
  IDC_KeyState* state = data.keyState;
  IDC_KeyEvent* event = data.keyEvent;
  IDC_HandlerChain* chain = data.chainA;
  if (state == nullptr || event == nullptr || chain == nullptr) return false;
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      bool result = false;
      if (keyStep_.modifierChange) {
        state->SetModifiers(keyStep_.keyWord);
        state->SetChar(0);
        state->SetKey(0);
        result = chain->Handle(event);
      } else if (keyStep_.flagChange) {
        state->SetModifiers(keyStep_.keyWord);
        state->SetPrevModifiers(keyStep_.previous);
      }
      if (keyStep_.code != IDC_KEY_NONE) {
        state->SetKey(keyStep_.code);
        result = chain->Handle(event);
      }
      return result;
    }
    case WM_CHAR: {
      unsigned char character = static_cast<unsigned char>(message.wParam & 0xFF);
      // Backspace arrives as its key code.
      if (character == 8) return false;
      state->SetChar(character);
      return chain->Handle(event);
    }
    default:
      return false;
  }
}
