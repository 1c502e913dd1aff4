// dlg_msgbox.cpp — MessageBoxA: a modal box of our own built from STATIC and BUTTON controls.
//
// The box is a window of its own class, registered on first use (a headless reset unregisters
// every class). Its text is a STATIC control sized from the same line breaking the control
// draws with, so what was measured is what is shown; its buttons are push buttons whose clicks
// end the box. The box runs its own loop, and takes the keys a dialog takes (Return, Escape,
// Tab, arrows, mnemonics) before they are dispatched, as a dialog's loop does, so the buttons
// only ever see Space and the mouse. The windows it disables are remembered and exactly those
// are enabled again, so a box shown over a window the program had disabled leaves it disabled.
#include "dlg_msgbox.h"

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "ctl_label.h"
#include "font_dc.h"
#include "platform/charclass.h"
#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_shell.h"
#include "win32/user.h"
#include "wm_state.h"

namespace wm_ns {

namespace {

constexpr char kBoxClass[] = "VexaMessageBox";
constexpr char kDefaultCaption[] = "Fehler";
constexpr int kTextId = 0xFFFF;
// Layout in pixels: the classic box's proportions for an 8-point font.
constexpr int kMargin = 11;
constexpr int kIconSize = 32;
constexpr int kIconGap = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kRowGap = 14;
constexpr int kMaxTextWidth = 420;
constexpr int kCaptionExtra = 48;  // the close box and some air beside the caption text
// Without a display, timers alone would keep a box waiting for ever.
constexpr int kHeadlessIdleWaits = 1000;

struct BoxButton {
  int id = 0;
  const char* label = "";
  HWND hwnd = nullptr;
};

struct Box {
  HWND hwnd = nullptr;
  std::vector<BoxButton> buttons;
  int escapeAnswer = 0;  // 0: Escape and closing do nothing
  HICON icon = nullptr;
  RECT iconRect{};
  HWND focus = nullptr;  // the button to focus when the box is activated
  bool done = false;
  int answer = 0;
  bool scripted = false;
  int scriptAnswer = 0;
};

std::deque<int>& Script() {
  static std::deque<int> script;
  return script;
}

void End(Box& box, int answer) {
  box.answer = answer;
  box.done = true;
}

Box* BoxOf(HWND hwnd) { return reinterpret_cast<Box*>(GetWindowLongA(hwnd, GWL_USERDATA)); }

LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Box* box = BoxOf(hwnd);
  if (box == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      box->hwnd = nullptr;
      SetWindowLongA(hwnd, GWL_USERDATA, 0);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        for (const BoxButton& b : box->buttons) {
          if (b.id == LOWORD(wParam) && b.hwnd == reinterpret_cast<HWND>(lParam)) End(*box, b.id);
        }
      }
      return 0;
    case WM_CLOSE:
      // Never destroyed by the default: closing is an answer, or nothing.
      if (box->escapeAnswer != 0) End(*box, box->escapeAnswer);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && box->focus != nullptr && IsWindow(box->focus)) {
        SetFocus(box->focus);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc != nullptr && box->icon != nullptr) {
        DrawIconEx(dc, box->iconRect.left, box->iconRect.top, box->icon, kIconSize, kIconSize, 0,
                   nullptr, DI_NORMAL);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool EnsureClass() {
  if (Wm_FindClass(kBoxClass) != nullptr) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = BoxProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  wc.lpszClassName = kBoxClass;
  return RegisterClassA(&wc) != 0;
}

// The buttons of a button set, in their order on the box; false for a set not offered.
bool ButtonsOf(UINT type, Box& box) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      box.buttons = {{IDOK, "OK"}};
      box.escapeAnswer = IDOK;
      return true;
    case MB_OKCANCEL:
      box.buttons = {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
      box.escapeAnswer = IDCANCEL;
      return true;
    case MB_YESNOCANCEL:
      box.buttons = {{IDYES, "&Ja"}, {IDNO, "&Nein"}, {IDCANCEL, "Abbrechen"}};
      box.escapeAnswer = IDCANCEL;
      return true;
    case MB_YESNO:
      box.buttons = {{IDYES, "&Ja"}, {IDNO, "&Nein"}};
      box.escapeAnswer = 0;
      return true;
  }
  return false;
}

HICON IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION:
      return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION:
      return LoadIconA(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK:
      return LoadIconA(nullptr, IDI_ASTERISK);
  }
  return nullptr;
}

// The text as the STATIC control shows it: '&' is a mnemonic mark there, a message shows it.
std::string EscapeMarks(const char* text) {
  std::string out;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (*p == '&') out.push_back('&');
    out.push_back(*p);
  }
  return out;
}

unsigned char MnemonicOf(const char* label) {
  for (const char* p = label; *p != '\0'; ++p) {
    if (*p == '&' && p[1] != '\0' && p[1] != '&') return Latin1_FoldUpper[static_cast<unsigned char>(p[1])];
  }
  return 0;
}

int FocusedIndex(const Box& box) {
  HWND f = GetFocus();
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    if (box.buttons[i].hwnd == f) return int(i);
  }
  return -1;
}

// Moves the default look to button i and, with setFocus, the focus, as a dialog's focus moves.
// Before the box is shown only the look moves; its activation then focuses the button.
void FocusButton(Box& box, int i, bool setFocus = true) {
  for (size_t k = 0; k < box.buttons.size(); ++k) {
    HWND b = box.buttons[k].hwnd;
    LONG_PTR style = GetWindowLongA(b, GWL_STYLE);
    LONG_PTR wanted = (style & ~LONG_PTR(BS_TYPEMASK)) |
                      LONG_PTR(int(k) == i ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (wanted != style) {
      SetWindowLongA(b, GWL_STYLE, wanted);
      InvalidateRect(b, nullptr, TRUE);
    }
  }
  box.focus = box.buttons[size_t(i)].hwnd;
  if (setFocus) SetFocus(box.focus);
}

bool IsInput(UINT msg) {
  return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) ||
         (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK);
}

// The keys a dialog's loop takes before dispatching. True when the message was used up.
bool BoxKey(Box& box, const MSG& m) {
  if (m.hwnd != box.hwnd && !IsChild(box.hwnd, m.hwnd)) return false;
  const int n = int(box.buttons.size());
  switch (m.message) {
    case WM_KEYDOWN: {
      const int focused = FocusedIndex(box);
      switch (int(m.wParam)) {
        case VK_RETURN: {
          const HWND target = focused >= 0 ? box.buttons[size_t(focused)].hwnd : box.focus;
          for (const BoxButton& b : box.buttons) {
            if (b.hwnd == target) End(box, b.id);
          }
          return true;
        }
        case VK_ESCAPE:
          if (box.escapeAnswer != 0) End(box, box.escapeAnswer);
          return true;
        case VK_TAB: {
          // Shift as it was when the key was pressed, not as it is now.
          const bool back = Wm().syncKeys[VK_SHIFT];
          const int from = focused >= 0 ? focused : 0;
          FocusButton(box, (from + (back ? n - 1 : 1)) % n);
          return true;
        }
        case VK_LEFT:
        case VK_UP:
          FocusButton(box, ((focused >= 0 ? focused : 0) + n - 1) % n);
          return true;
        case VK_RIGHT:
        case VK_DOWN:
          FocusButton(box, ((focused >= 0 ? focused : 0) + 1) % n);
          return true;
      }
      return false;
    }
    case WM_SYSKEYDOWN:
      if (m.wParam == WPARAM(VK_F4)) {
        if (box.escapeAnswer != 0) End(box, box.escapeAnswer);
        return true;
      }
      return false;
    case WM_CHAR:
    case WM_SYSCHAR: {
      const unsigned char c = Latin1_FoldUpper[static_cast<unsigned char>(m.wParam & 0xFF)];
      for (const BoxButton& b : box.buttons) {
        if (c != 0 && MnemonicOf(b.label) == c) {
          End(box, b.id);
          return true;
        }
      }
      // Alt with a letter no button marks is swallowed, not offered to a menu.
      return m.message == WM_SYSCHAR;
    }
  }
  return false;
}

// Places the text, the icon and the buttons, and sizes and centres the box.
void Layout(Box& box, HWND text, const std::string& shown, const char* caption, HWND owner) {
  // A memory DC measures as the screen draws; the box has no pixels before it is shown.
  int textWidth = 0;
  int textHeight = 0;
  SIZE captionSize{0, 0};
  if (FontDC measure(nullptr, reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), DcSource::Memory);
      measure.get() != nullptr) {
    HDC dc = measure.get();
    TEXTMETRICA tm{};
    measure.Metrics(tm);
    std::vector<std::string_view> lines = Ctl_LabelLines(dc, shown, true, kMaxTextWidth);
    for (std::string_view line : lines) textWidth = std::max(textWidth, Ctl_LabelWidth(dc, line));
    textHeight = int(lines.size()) * int(tm.tmHeight);
    GetTextExtentPointA(dc, caption, int(std::string_view(caption).size()), &captionSize);
  }

  const int textLeft = kMargin + (box.icon != nullptr ? kIconSize + kIconGap : 0);
  const int bodyHeight = std::max(textHeight, box.icon != nullptr ? kIconSize : 0);
  const int textTop = kMargin + (bodyHeight - textHeight) / 2;
  box.iconRect = RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  const int n = int(box.buttons.size());
  const int rowWidth = n * kButtonWidth + (n - 1) * kButtonGap;
  const int clientWidth = std::max({textLeft + textWidth + kMargin, rowWidth + 2 * kMargin,
                                    int(captionSize.cx) + kCaptionExtra});
  const int rowTop = kMargin + bodyHeight + kRowGap;
  const int clientHeight = rowTop + kButtonHeight + kMargin;
  MoveWindow(text, textLeft, textTop, textWidth, textHeight, FALSE);
  int x = (clientWidth - rowWidth) / 2;
  for (const BoxButton& b : box.buttons) {
    MoveWindow(b.hwnd, x, rowTop, kButtonWidth, kButtonHeight, FALSE);
    x += kButtonWidth + kButtonGap;
  }

  const DWORD style = DWORD(GetWindowLongA(box.hwnd, GWL_STYLE));
  const DWORD exStyle = DWORD(GetWindowLongA(box.hwnd, GWL_EXSTYLE));
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT over;
  if (owner == nullptr || !GetWindowRect(owner, &over)) GetWindowRect(GetDesktopWindow(), &over);
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  int left = over.left + (over.right - over.left - width) / 2;
  int top = over.top + (over.bottom - over.top - height) / 2;
  left = std::max(int(screen.left), std::min(left, int(screen.right) - width));
  top = std::max(int(screen.top), std::min(top, int(screen.bottom) - height));
  MoveWindow(box.hwnd, left, top, width, height, FALSE);
}

HWND TopLevelOf(HWND w) {
  while (w != nullptr && (GetWindowLongA(w, GWL_STYLE) & LONG_PTR(WS_CHILD)) != 0) w = GetParent(w);
  return w;
}

// Disables the windows the box keeps from input; answers those it disabled.
std::vector<HWND> DisableOthers(HWND owner, bool taskModal) {
  std::vector<HWND> disabled;
  std::vector<HWND> candidates;
  if (taskModal) {
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      candidates.push_back(w);
    }
  } else if (owner != nullptr) {
    candidates.push_back(owner);
  }
  for (HWND w : candidates) {
    if (IsWindow(w) && IsWindowEnabled(w)) {
      disabled.push_back(w);
      EnableWindow(w, FALSE);
    }
  }
  return disabled;
}

int RunLoop(Box& box) {
  const bool headless = Headless_Active() != FALSE;
  int waits = 0;
  while (!box.done) {
    if (box.hwnd == nullptr || !IsWindow(box.hwnd)) break;
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(int(m.wParam));  // the loop that waits for it still gets it
        break;
      }
      if (IsInput(m.message)) waits = 0;
      if (BoxKey(box, m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
      continue;
    }
    if (box.scripted) {
      box.scripted = false;
      bool offered = false;
      for (const BoxButton& b : box.buttons) offered = offered || b.id == box.scriptAnswer;
      End(box, offered ? box.scriptAnswer : 0);
      continue;
    }
    // A screen back end sleeps here; a headless queue that can never get input again ends the
    // box instead of waiting for ever.
    if (headless && ++waits > kHeadlessIdleWaits) break;
    if (!WaitMessage()) break;
  }
  return box.done ? box.answer : 0;
}

}  // namespace

void MsgBox_ResetScript() { Script().clear(); }

}  // namespace wm_ns

using namespace wm_ns;

namespace {

// Enables again exactly the windows the box disabled, also when the box ends by an exception.
class DisabledWindows {
 public:
  explicit DisabledWindows(std::vector<HWND> windows) : windows_(std::move(windows)) {}
  ~DisabledWindows() { Restore(); }
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;
  void Restore() {
    for (HWND w : windows_) {
      if (IsWindow(w)) EnableWindow(w, TRUE);
    }
    windows_.clear();
  }

 private:
  std::vector<HWND> windows_;
};

int ShowBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner != nullptr && !IsWindow(owner)) return 0;
  Box box;
  if (!ButtonsOf(type, box) || !EnsureClass()) return 0;
  owner = TopLevelOf(owner);
  box.icon = IconOf(type);
  if (caption == nullptr) caption = kDefaultCaption;
  const std::string shown = EscapeMarks(text);

  const HWND focusBefore = GetFocus();
  const HWND activeBefore = GetActiveWindow();
  DisabledWindows disabled(DisableOthers(owner, (type & MB_TASKMODAL) != 0));
  box.hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME, kBoxClass, caption,
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, 0, 0, owner,
                             nullptr, nullptr, &box);
  int answer = 0;
  if (box.hwnd != nullptr) {
    HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND textWindow = CreateWindowExA(0, "STATIC", shown.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT,
                                      0, 0, 0, 0, box.hwnd,
                                      reinterpret_cast<HMENU>(uintptr_t(kTextId)), nullptr, nullptr);
    bool made = textWindow != nullptr;
    for (BoxButton& b : box.buttons) {
      b.hwnd = made ? CreateWindowExA(0, "BUTTON", b.label,
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                                      0, box.hwnd, reinterpret_cast<HMENU>(uintptr_t(b.id)),
                                      nullptr, nullptr)
                    : nullptr;
      made = made && b.hwnd != nullptr;
    }
    if (made) {
      SendMessageA(textWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      for (const BoxButton& b : box.buttons) {
        SendMessageA(b.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      }
      Layout(box, textWindow, shown, caption, owner);
      size_t def = (type & MB_DEFMASK) >> 8;
      if (def >= box.buttons.size()) def = 0;
      FocusButton(box, int(def), false);
      if (Headless_Active() && !Script().empty()) {
        box.scripted = true;
        box.scriptAnswer = Script().front();
        Script().pop_front();
      }
      ShowWindow(box.hwnd, SW_SHOW);
      if (IsWindow(box.hwnd)) SetActiveWindow(box.hwnd);
      if (IsWindow(box.hwnd)) UpdateWindow(box.hwnd);
      MessageBeep(type & MB_ICONMASK);
      answer = RunLoop(box);
    }
  }
  // The windows are enabled before the box goes, so activation can return to the owner (or,
  // for a box over another box, to that one).
  disabled.Restore();
  if (box.hwnd != nullptr && IsWindow(box.hwnd)) DestroyWindow(box.hwnd);
  if (owner != nullptr && IsWindow(owner) && IsWindowEnabled(owner)) {
    SetActiveWindow(owner);
  } else if (activeBefore != nullptr && IsWindow(activeBefore) && IsWindowEnabled(activeBefore)) {
    SetActiveWindow(activeBefore);
  }
  if (focusBefore != nullptr && IsWindow(focusBefore) && IsWindowEnabled(focusBefore)) {
    SetFocus(focusBefore);
  }
  return answer;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (Wm_Backend() == nullptr) return 0;
  try {
    return ShowBox(owner, text, caption, type);
  } catch (const std::bad_alloc&) {
    return 0;  // as a box that could not be made
  }
}

void Headless_ScriptMessageBox(int answer) {
  if (Headless_Active()) Script().push_back(answer);
}

int Headless_PendingMessageBoxAnswers() { return Headless_Active() ? int(Script().size()) : 0; }
