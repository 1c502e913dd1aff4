// ctl_tooltip.cpp — the tool-tip control "tooltips_class32".
//
// A tip window keeps its tools and where the pointer stands in a C++ object reached from its
// handle. What the pointer does reaches it as events (TTM_RELAYEVENT, or the messages of a
// subclassed tool window); events only change the state and start or stop the tip's timers.
// The timers do the rest: the delay timer shows the tip (asking the text first), the watch timer
// notices that the pointer left the tool by other ways than through a tool's messages (to a
// window nobody relays, or off the program) and ends a tip shown for too long. The tip never
// lies under the pointer, so it does not take the mouse from the tool it describes.
//
// Subclassing: one record per subclassed window, shared by every tip that watches it, holds the
// procedure it replaced. The record outlives a tip that cannot unhook itself because another
// subclass was installed over it later; it passes everything on until the window is destroyed.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ctl_classes.h"
#include "font_dc.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns {

namespace {

constexpr UINT kInitialDelay = 500;   // the pointer rests this long before a tip shows
constexpr UINT kReshowDelay = 100;    // from one shown tip to the next tool's
constexpr DWORD kAutoPop = 5000;      // a tip shows at most this long
constexpr UINT kWatchInterval = 100;  // how often a shown tip checks where the pointer is
constexpr UINT_PTR kDelayTimer = 1;
constexpr UINT_PTR kWatchTimer = 2;
constexpr int kPadX = 4;              // between the tip's frame and its text
constexpr int kPadY = 2;
constexpr int kBelowPointer = 20;     // the tip's top below the pointer (under the arrow's tail)

struct Tool {
  UINT flags = 0;
  HWND owner = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  bool callback = false;
  std::string text;
  LPARAM param = 0;

  bool Is(HWND h, UINT_PTR i) const { return owner == h && id == i; }
  /// The window whose mouse messages concern the tool.
  HWND Window() const {
    return (flags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(id) : owner;
  }
};

struct ToolKey {
  HWND owner;
  UINT_PTR id;
};

enum class Phase {
  Idle,     // the pointer is on no tool
  Waiting,  // on a tool, the delay timer runs
  Shown,    // the tip shows
  Done,     // on a tool whose tip ended (a button, time up, no text): quiet until it leaves
};

class ToolTip {
 public:
  explicit ToolTip(HWND h) : hwnd(h) {}

  HWND hwnd;
  bool alive = true;
  bool active = true;
  HFONT font = nullptr;
  std::vector<Tool> tools;
  std::optional<ToolKey> hover;
  Phase phase = Phase::Idle;
  POINT lastPoint{0, 0};
  DWORD shownAt = 0;
  std::string shownText;  // what the tip shows, read by painting

  DWORD Style() const { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }

  Tool* Find(HWND owner, UINT_PTR id) {
    for (Tool& t : tools) {
      if (t.Is(owner, id)) return &t;
    }
    return nullptr;
  }
  Tool* Hovered() { return hover ? Find(hover->owner, hover->id) : nullptr; }

  /// The tool under a point (screen) of a message of window w; null when none.
  Tool* HitTest(HWND w, POINT screen) {
    for (Tool& t : tools) {
      if ((t.flags & TTF_IDISHWND) != 0) {
        if (t.Window() == w) return &t;
      } else if (t.owner == w) {
        POINT p = screen;
        ScreenToClient(w, &p);
        if (PtInRect(&t.rect, p)) return &t;
      }
    }
    return nullptr;
  }
  /// Whether the pointer is still over the tool: on its window or a window inside it.
  bool PointerOn(const Tool& t) {
    POINT p{};
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    HWND w = t.Window();
    if (under == nullptr || !IsWindow(w)) return false;
    if (under != w && !IsChild(w, under)) return false;
    if ((t.flags & TTF_IDISHWND) != 0) return true;
    ScreenToClient(w, &p);
    return PtInRect(&t.rect, p) != FALSE;
  }

  void Hide() {
    KillTimer(hwnd, kDelayTimer);
    if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
  }
  void Leave() {
    Hide();
    KillTimer(hwnd, kWatchTimer);
    hover.reset();
    phase = Phase::Idle;
  }
  void Quiet() {
    Hide();
    phase = Phase::Done;
    SetTimer(hwnd, kWatchTimer, kWatchInterval, nullptr);
  }

  void Event(HWND w, UINT msg, POINT screen);
  void DelayElapsed();
  void Watch();
  std::string AskText(const Tool& t);
  void Show(const Tool& t);
  void Paint();
  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
};

using TipRef = std::shared_ptr<ToolTip>;

// The tips by window; entries go at WM_NCDESTROY.
std::map<HWND, TipRef>& Tips() {
  static std::map<HWND, TipRef> tips;
  return tips;
}

TipRef FindTip(HWND hwnd) {
  auto it = Tips().find(hwnd);
  return it == Tips().end() ? nullptr : it->second;
}

// Subclassed tool windows: the procedure replaced and the tips that watch the window.
struct Subclass {
  WNDPROC previous = nullptr;
  std::vector<HWND> tips;
};

std::map<HWND, Subclass>& Subclasses() {
  static std::map<HWND, Subclass> subclasses;
  return subclasses;
}

bool IsMouseMessage(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return true;
  }
  return false;
}

LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& subclasses = Subclasses();
  auto it = subclasses.find(hwnd);
  if (it == subclasses.end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const WNDPROC previous = it->second.previous;
  if (msg == WM_NCDESTROY) {
    const std::vector<HWND> watchers = it->second.tips;
    subclasses.erase(it);
    for (HWND tipWindow : watchers) {
      TipRef tip = FindTip(tipWindow);
      Tool* t = tip != nullptr ? tip->Hovered() : nullptr;
      if (t != nullptr && t->Window() == hwnd) tip->Leave();
    }
  } else if (IsMouseMessage(msg)) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &p);
    // A copy: a tip may go away while the others are told.
    const std::vector<HWND> watchers = it->second.tips;
    for (HWND tipWindow : watchers) {
      if (TipRef tip = FindTip(tipWindow)) tip->Event(hwnd, msg, p);
    }
  }
  return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
}

bool Hook(HWND window, HWND tip) {
  if (!IsWindow(window)) return false;
  auto& subclasses = Subclasses();
  auto it = subclasses.find(window);
  if (it == subclasses.end()) {
    Subclass s;
    s.tips.push_back(tip);
    it = subclasses.emplace(window, std::move(s)).first;
    it->second.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    return true;
  }
  if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
    it->second.tips.push_back(tip);
  return true;
}

void Unhook(HWND window, HWND tip) {
  auto& subclasses = Subclasses();
  auto it = subclasses.find(window);
  if (it == subclasses.end()) return;
  auto& tips = it->second.tips;
  tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
  if (!tips.empty()) return;
  // Only while ours is the window's procedure can it be taken out; otherwise the record stays
  // and passes everything on.
  if (reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC)) == &SubclassProc) {
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    subclasses.erase(it);
  }
}

// Whether another tool of the tip still needs the window subclassed.
bool StillHooked(const ToolTip& tip, HWND window) {
  for (const Tool& t : tip.tools) {
    if ((t.flags & TTF_SUBCLASS) != 0 && t.Window() == window) return true;
  }
  return false;
}

void ToolTip::Event(HWND w, UINT msg, POINT screen) {
  if (!active) return;
  Tool* t = HitTest(w, screen);
  if (msg != WM_MOUSEMOVE) {
    // Any button ends the tip; it comes back only after the pointer left the tool.
    if (t == nullptr) {
      Leave();
      return;
    }
    hover = ToolKey{t->owner, t->id};
    Quiet();
    return;
  }
  if (t == nullptr) {
    Leave();
    return;
  }
  if (hover && t->Is(hover->owner, hover->id)) {
    // Still on the same tool: the delay counts from the last movement.
    if (phase == Phase::Waiting && (screen.x != lastPoint.x || screen.y != lastPoint.y)) {
      SetTimer(hwnd, kDelayTimer, kInitialDelay, nullptr);
    }
    lastPoint = screen;
    return;
  }
  const bool fromShown = phase == Phase::Shown;
  Hide();
  KillTimer(hwnd, kWatchTimer);
  hover = ToolKey{t->owner, t->id};
  phase = Phase::Waiting;
  lastPoint = screen;
  SetTimer(hwnd, kDelayTimer, fromShown ? kReshowDelay : kInitialDelay, nullptr);
}

std::string ToolTip::AskText(const Tool& t) {
  if (!t.callback) return t.text;
  NMTTDISPINFOA info{};
  info.hdr = NMHDR{hwnd, t.id, TTN_NEEDTEXTA};
  info.lpszText = info.szText;
  info.hinst = t.hinst;
  info.uFlags = t.flags;
  info.lParam = t.param;
  const HWND owner = t.owner;
  SendMessageA(owner, WM_NOTIFY, WPARAM(t.id), reinterpret_cast<LPARAM>(&info));
  const char* text = info.lpszText;
  if (text == info.szText) {
    // Our own buffer: read no further than it reaches, whatever was written into it.
    return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
  }
  if (text == nullptr || text == LPSTR_TEXTCALLBACKA || IS_INTRESOURCE(text)) return {};
  return text;
}

// The text as shown: without TTS_NOPREFIX an '&' goes, and "&&" leaves one.
std::string WithoutPrefixes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

void ToolTip::Show(const Tool& t) {
  const UINT_PTR id = t.id;
  const HWND owner = t.owner;
  std::string text = AskText(t);
  if (!alive) return;
  // The receiver may have removed the tool or moved on.
  Tool* still = Find(owner, id);
  if (still == nullptr || !hover || !still->Is(hover->owner, hover->id)) return;
  if ((Style() & TTS_NOPREFIX) == 0) text = WithoutPrefixes(text);
  if (text.empty()) {
    Quiet();
    return;
  }
  shownText = std::move(text);
  SIZE extent{0, 13};
  if (FontDC measure(hwnd, font, DcSource::WindowOnly); measure.get() != nullptr) {
    GetTextExtentPointA(measure.get(), shownText.data(), int(shownText.size()), &extent);
  }
  const int width = extent.cx + 2 * kPadX + 2, height = extent.cy + 2 * kPadY + 2;
  POINT p{};
  GetCursorPos(&p);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int x = std::max(0, std::min(int(p.x), screenWidth - width));
  int y = p.y + kBelowPointer;
  // Near the bottom edge the tip goes above the pointer instead, still clear of it.
  if (y + height > screenHeight) y = p.y - height;
  SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);
  if (!alive) return;
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  phase = Phase::Shown;
  shownAt = GetTickCount();
  SetTimer(hwnd, kWatchTimer, kWatchInterval, nullptr);
}

void ToolTip::DelayElapsed() {
  KillTimer(hwnd, kDelayTimer);
  Tool* t = Hovered();
  if (phase != Phase::Waiting || t == nullptr) return;
  if (!PointerOn(*t)) {
    Leave();
    return;
  }
  if ((Style() & TTS_ALWAYSTIP) == 0) {
    HWND top = t->Window();
    while (GetParent(top) != nullptr && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD) != 0)
      top = GetParent(top);
    if (GetActiveWindow() != top) {
      Quiet();
      return;
    }
  }
  Show(*t);
}

void ToolTip::Watch() {
  Tool* t = Hovered();
  if (t == nullptr || !PointerOn(*t)) {
    Leave();
    return;
  }
  if (phase == Phase::Shown && GetTickCount() - shownAt >= kAutoPop) Quiet();
}

void ToolTip::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
  FillRect(dc, &client, back);
  DeleteObject(back);
  HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_INFOTEXT));
  HGDIOBJ oldPen = SelectObject(dc, frame);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, client.left, client.top, client.right, client.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(frame);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT text{1 + kPadX, 1 + kPadY, client.right - 1 - kPadX, client.bottom - 1 - kPadY};
  DrawTextA(dc, shownText.data(), int(shownText.size()), &text, DT_SINGLELINE | DT_NOPREFIX);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT ToolTip::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case TTM_ACTIVATE:
      active = wParam != 0;
      if (!active) Leave();
      return 0;
    case TTM_ADDTOOLA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (info == nullptr || info->cbSize < TTTOOLINFOA_V1_SIZE) return FALSE;
      Tool tool;
      tool.flags = info->uFlags;
      tool.owner = info->hwnd;
      tool.id = info->uId;
      tool.rect = info->rect;
      tool.hinst = info->hinst;
      tool.callback = info->lpszText == LPSTR_TEXTCALLBACKA;
      if (!tool.callback && info->lpszText != nullptr && !IS_INTRESOURCE(info->lpszText))
        tool.text = info->lpszText;
      if (info->cbSize >= offsetof(TOOLINFOA, lParam) + sizeof(LPARAM)) tool.param = info->lParam;
      if ((tool.flags & TTF_SUBCLASS) != 0 && !Hook(tool.Window(), hwnd)) return FALSE;
      if (Tool* same = Find(tool.owner, tool.id)) {
        const HWND oldWindow = same->Window();
        *same = std::move(tool);
        if (!StillHooked(*this, oldWindow)) Unhook(oldWindow, hwnd);
      } else {
        tools.push_back(std::move(tool));
      }
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (info == nullptr || info->cbSize < TTTOOLINFOA_V1_SIZE) return 0;
      Tool* t = Find(info->hwnd, info->uId);
      if (t == nullptr) return 0;
      if (hover && t->Is(hover->owner, hover->id)) Leave();
      const HWND window = t->Window();
      tools.erase(tools.begin() + (t - tools.data()));
      if (!StillHooked(*this, window)) Unhook(window, hwnd);
      return 0;
    }
    case TTM_RELAYEVENT: {
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      if (m == nullptr || !IsMouseMessage(m->message) || !IsWindow(m->hwnd)) return 0;
      POINT p{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
      ClientToScreen(m->hwnd, &p);
      Event(m->hwnd, m->message, p);
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return LRESULT(tools.size());
  }
  *handled = false;
  return 0;
}

LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    try {
      Tips()[hwnd] = std::make_shared<ToolTip>(hwnd);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  TipRef self = FindTip(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ToolTip& tip = *self;
  try {
    bool handled = false;
    const LRESULT r = tip.Message(msg, wParam, lParam, &handled);
    if (handled) return r;
  } catch (const std::bad_alloc&) {
    return msg == TTM_ADDTOOLA ? FALSE : 0;
  }
  switch (msg) {
    case WM_NCDESTROY:
      tip.alive = false;
      for (const Tool& t : tip.tools) {
        if ((t.flags & TTF_SUBCLASS) != 0) Unhook(t.Window(), hwnd);
      }
      Tips().erase(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_TIMER:
      if (wParam == kDelayTimer) tip.DelayElapsed();
      if (wParam == kWatchTimer) tip.Watch();
      return 0;
    case WM_SETFONT:
      tip.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(WPARAM(lParam)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(tip.font);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_PAINT:
      tip.Paint();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
  }
  if (IsMouseMessage(msg)) {
    // The pointer reached the tip itself: it has done its work.
    tip.Quiet();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlToolTip_Register() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = TipProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = TOOLTIPS_CLASSA;
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns
