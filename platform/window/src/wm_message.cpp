// wm_message.cpp — sending, posting and retrieving messages, message loops, timers and the tick
// count.
//
// Retrieval follows Win32's priorities: posted messages first, then input, then WM_QUIT, then
// WM_PAINT for a window with something to paint, and WM_TIMER last, so a timer never starves
// input or painting. A timer that came due several times while the queue was busy makes one
// WM_TIMER. The loops are re-entrant: a window procedure may run a loop of its own (a modal wait)
// and return to the outer one. Whether a window takes input is decided again when the input is
// retrieved: a window disabled in between (under a modal window) never sees it.
#include "win32/user.h"

#include <algorithm>
#include <climits>

#include "wm_input.h"
#include "wm_state.h"

using namespace wm_ns;

namespace {

bool InRange(UINT msg, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return msg >= first && msg <= last;
}

// A filter window matches its own messages and those of its descendants.
bool MatchesWindow(HWND filter, HWND target) {
  if (filter == nullptr) return true;
  for (WindowRef w = Wm_Lookup(target); w != nullptr; w = w->parent) {
    if (w->handle == filter) return true;
  }
  return false;
}

bool TakeFrom(std::deque<Queued>& q, MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!InRange(it->msg.message, first, last)) continue;
    if (hwnd != nullptr && !MatchesWindow(hwnd, it->msg.hwnd)) continue;
    *msg = it->msg;
    if ((flags & PM_REMOVE) != 0) q.erase(it);
    return true;
  }
  return false;
}

// Input that a window takes only while it is enabled: mouse messages (the wheel too), key presses
// and characters. Key releases always arrive, so no key stays down in a window's key state.
bool NeedsEnabledWindow(UINT msg) {
  return (msg >= WM_MOUSEMOVE && msg <= kWmMouseWheel) || msg == WM_NCLBUTTONDOWN || msg == WM_KEYDOWN ||
         msg == WM_SYSKEYDOWN || msg == WM_CHAR || msg == WM_SYSCHAR;
}

bool IsButtonPress(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
         msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK || msg == WM_NCLBUTTONDOWN;
}

// Whether the window, or the top-level window it lies in, is disabled now. A window may have been
// disabled after its input was queued (a modal window appearing over it): that input must not
// reach it, or a click given before a busy window showed would start a second command under it.
bool IsBlocked(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return false;
  if ((w->style & WS_DISABLED) != 0) return true;
  WindowRef top = Wm_TopLevel(w);
  return top != nullptr && (top->style & WS_DISABLED) != 0;
}

// The keyboard as the loop sees it follows every key message it takes out of the queue.
void SyncKeys(const MSG& msg) {
  if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSKEYUP && msg.wParam < 256) {
    Wm().syncKeys[msg.wParam] = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  }
}

// TakeFrom for the input queue: input that its window can no longer take is dropped as it is met
// (a dropped button press beeps, as a click on a disabled window does when it happens).
bool TakeInput(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  std::deque<Queued>& q = Wm().input;
  for (auto it = q.begin(); it != q.end();) {
    if (!InRange(it->msg.message, first, last) || (hwnd != nullptr && !MatchesWindow(hwnd, it->msg.hwnd))) {
      ++it;
      continue;
    }
    if (NeedsEnabledWindow(it->msg.message) && IsBlocked(it->msg.hwnd)) {
      const MSG dropped = it->msg;
      it = q.erase(it);
      SyncKeys(dropped);
      if (IsButtonPress(dropped.message)) MessageBeep(0);
      continue;
    }
    *msg = it->msg;
    if ((flags & PM_REMOVE) != 0) {
      q.erase(it);
      // Characters are made from the keyboard as it was when the key message happened, not as it
      // is when the loop gets round to it.
      SyncKeys(*msg);
    }
    return true;
  }
  return false;
}

bool Due(DWORD now, DWORD due) { return int32_t(now - due) >= 0; }

void RefreshTimers() {
  WmState& s = Wm();
  if (s.timers.empty()) return;
  DWORD now = Wm_Backend()->Ticks();
  for (Timer& t : s.timers) {
    if (!t.ready && Due(now, t.due)) t.ready = true;
  }
}

bool Peek(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  WmState& s = Wm();
  if (TakeFrom(s.posted, msg, hwnd, first, last, flags)) return true;
  if (TakeInput(msg, hwnd, first, last, flags)) return true;
  if (s.quitPosted && InRange(WM_QUIT, first, last)) {
    *msg = MSG{nullptr, WM_QUIT, WPARAM(s.quitCode), 0, Wm_Backend()->Ticks(), s.cursorPos};
    if ((flags & PM_REMOVE) != 0) s.quitPosted = false;
    return true;
  }
  if (InRange(WM_PAINT, first, last)) {
    WindowRef p = Wm_FindPaintWindow();
    if (p != nullptr && (hwnd == nullptr || MatchesWindow(hwnd, p->handle))) {
      *msg = MSG{p->handle, WM_PAINT, 0, 0, Wm_Backend()->Ticks(), s.cursorPos};
      return true;
    }
  }
  if (InRange(WM_TIMER, first, last)) {
    RefreshTimers();
    for (Timer& t : s.timers) {
      if (!t.ready || (hwnd != nullptr && !MatchesWindow(hwnd, t.hwnd))) continue;
      DWORD now = Wm_Backend()->Ticks();
      *msg = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, s.cursorPos};
      if ((flags & PM_REMOVE) != 0) {
        t.ready = false;
        t.due = now + t.interval;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

namespace wm_ns {

LRESULT Wm_Send(const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (w == nullptr || !w->alive || w->proc == nullptr) return 0;
  WindowRef hold = w;  // the receiver may destroy the window; the object stays readable
  return hold->proc(hold->handle, msg, wParam, lParam);
}

void Wm_Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WmState& s = Wm();
  s.posted.push_back(Queued{MSG{hwnd, msg, wParam, lParam, Wm_Backend()->Ticks(), s.cursorPos}});
  s.activity++;
}

void Wm_PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WmState& s = Wm();
  s.input.push_back(Queued{MSG{hwnd, msg, wParam, lParam, Wm_Backend()->Ticks(), s.cursorPos}});
  s.activity++;
}

void Wm_ForgetWindow(HWND hwnd) {
  WmState& s = Wm();
  auto drop = [hwnd](std::deque<Queued>& q) {
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const Queued& e) { return e.msg.hwnd == hwnd; }),
            q.end());
  };
  drop(s.posted);
  drop(s.input);
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
}

DWORD Wm_NextTimerDelay() {
  WmState& s = Wm();
  if (s.timers.empty()) return UINT32_MAX;
  DWORD now = Wm_Backend()->Ticks();
  DWORD best = UINT32_MAX;
  for (const Timer& t : s.timers) {
    if (t.ready || Due(now, t.due)) return 0;
    best = std::min(best, DWORD(t.due - now));
  }
  return best;
}

}  // namespace wm_ns

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Wm_Send(Wm_Lookup(hwnd), msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Wm_Backend() == nullptr) return FALSE;
  if (hwnd != nullptr && Wm_Lookup(hwnd) == nullptr) return FALSE;
  Wm_Post(hwnd, msg, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int code) {
  WmState& s = Wm();
  s.quitPosted = true;
  s.quitCode = code;
  s.activity++;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  if (msg == nullptr || Wm_Backend() == nullptr) return FALSE;
  if (hwnd != nullptr && Wm_Lookup(hwnd) == nullptr) return FALSE;
  if (!Peek(msg, hwnd, first, last, flags)) {
    Wm_Backend()->Poll();
    if (!Peek(msg, hwnd, first, last, flags)) return FALSE;
  }
  WmState& s = Wm();
  s.lastMessageTime = msg->time;
  s.lastMessagePos = msg->pt;
  return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last) {
  Backend* b = Wm_Backend();
  if (msg == nullptr || b == nullptr) return -1;
  for (;;) {
    if (hwnd != nullptr && Wm_Lookup(hwnd) == nullptr) return -1;
    if (PeekMessageA(msg, hwnd, first, last, PM_REMOVE)) return msg->message == WM_QUIT ? 0 : 1;
    if (!b->Wait(Wm_NextTimerDelay())) return -1;
  }
}

BOOL WaitMessage() {
  Backend* b = Wm_Backend();
  if (b == nullptr) return FALSE;
  for (;;) {
    MSG m;
    if (Peek(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    if (!b->Wait(Wm_NextTimerDelay())) return FALSE;
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  const WmState& s = Wm();
  int vk = int(msg->wParam);
  bool shift = s.syncKeys[VK_SHIFT];
  bool control = s.syncKeys[VK_CONTROL];
  int ch = -1;
  if (vk >= 'A' && vk <= 'Z') {
    if (control) {
      ch = vk - 'A' + 1;
    } else {
      ch = shift ? vk : vk - 'A' + 'a';
    }
  } else if (control) {
    // With Control held only letters make characters (besides the keys below).
  } else if (vk >= '0' && vk <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    ch = shift ? kShifted[vk - '0'] : vk;
  } else if (vk == VK_SPACE) {
    ch = ' ';
  }
  switch (vk) {
    case VK_BACK: ch = 8; break;
    case VK_TAB: ch = 9; break;
    case VK_RETURN: ch = 13; break;
    case VK_ESCAPE: ch = 27; break;
  }
  if (ch < 0) return TRUE;
  WmState& ws = Wm();
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The character is the next message the loop retrieves, ahead of anything posted before it.
  ws.posted.push_front(Queued{MSG{msg->hwnd, charMsg, WPARAM(ch), msg->lParam, msg->time, msg->pt}});
  ws.activity++;
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), msg->time);
    return 0;
  }
  WindowRef w = Wm_Lookup(msg->hwnd);
  if (w == nullptr) return 0;
  return Wm_Send(w, msg->message, msg->wParam, msg->lParam);
}

LONG GetMessageTime() { return LONG(Wm().lastMessageTime); }

DWORD GetMessagePos() {
  const POINT& p = Wm().lastMessagePos;
  return MAKELONG(WORD(int16_t(p.x)), WORD(int16_t(p.y)));
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT interval, TIMERPROC proc) {
  Backend* b = Wm_Backend();
  if (b == nullptr) return 0;
  WmState& s = Wm();
  if (hwnd != nullptr && Wm_Lookup(hwnd) == nullptr) return 0;
  if (hwnd == nullptr) {
    if (proc == nullptr) return 0;
    id = ++s.nextThreadTimerId;
  }
  if (interval == 0) interval = 1;
  DWORD now = b->Ticks();
  for (Timer& t : s.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      // Restarting a timer starts its interval anew and drops a WM_TIMER not yet retrieved.
      t.interval = interval;
      t.proc = proc;
      t.due = now + interval;
      t.ready = false;
      return id;
    }
  }
  s.timers.push_back(Timer{hwnd, id, interval, proc, now + interval, false});
  s.activity++;
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  WmState& s = Wm();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      s.timers.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

DWORD GetTickCount() {
  Backend* b = Wm_Backend();
  return b != nullptr ? b->Ticks() : 0;
}
