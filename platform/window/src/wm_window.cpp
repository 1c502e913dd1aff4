// wm_window.cpp — creating and destroying windows, window longs and subclassing, show and
// enable, focus, activation, capture and window texts.
//
// Every step that sends a message checks afterwards that the window still exists: a window
// procedure may destroy its own window (or another) in any message.
#include "win32/user.h"

#include <algorithm>
#include <cstring>

#include "ctl_classes.h"
#include "wm_state.h"

using namespace wm_ns;

namespace {

// Where CW_USEDEFAULT puts a top-level window and how large it makes it.
constexpr int kDefaultX = 32;
constexpr int kDefaultY = 32;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Climbs from hwnd through the parent links, so the ancestor itself counts as inside and a null or
// dead handle gives false. Owner links are not followed: a dialog owned by the ancestor is not
// part of it.
bool Contains(const WindowRef& ancestor, HWND hwnd) {
  for (WindowRef w = Wm_Lookup(hwnd); w != nullptr; w = w->parent) {
    if (w == ancestor) return true;
  }
  return false;
}

// Tells a window its client size and then its client position. Either message may destroy the
// window, so callers look at alive afterwards.
void SendSizeAndMove(const WindowRef& w) {
  SIZE s = Wm_ClientSize(*w);
  // Minimised is tested first, so a window that carries both state bits reports SIZE_MINIMIZED.
  WPARAM kind = (w->style & WS_MINIMIZE) != 0   ? SIZE_MINIMIZED
                : (w->style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED
                                                : SIZE_RESTORED;
  Wm_Send(w, WM_SIZE, kind, MAKELPARAM(WORD(s.cx), WORD(s.cy)));
  if (!w->alive) return;
  // Read after WM_SIZE has returned, because its handler may have moved the window or changed its
  // frame. With rect.left 32 and a left inset of 4, WM_MOVE carries 36; a negative position such
  // as -5 travels as the 16-bit pattern 0xFFFB.
  RECT c = Wm_ClientInWindow(*w);
  Wm_Send(w, WM_MOVE, 0,
          MAKELPARAM(WORD(int16_t(w->rect.left + c.left)), WORD(int16_t(w->rect.top + c.top))));
}

// The next top-level window to activate when the active one goes away: its owner if that can
// take it, else the topmost visible enabled top-level window.
HWND NextActive(const WindowRef& leaving) {
  // An unowned window has a null owner handle, which the lookup turns into null, and the search
  // goes on to the list below.
  WindowRef owner = Wm_Lookup(leaving->owner);
  if (owner != nullptr && (owner->style & WS_VISIBLE) != 0 && (owner->style & WS_DISABLED) == 0) {
    return owner->handle;
  }
  // The desktop's children are kept topmost first, so the first match is the highest one in the
  // z-order.
  for (const WindowRef& t : Wm().desktop->children) {
    if (t != leaving && (t->style & WS_VISIBLE) != 0 && (t->style & WS_DISABLED) == 0) {
      return t->handle;
    }
  }
  return nullptr;
}

// Sends WM_DESTROY down the tree and collects the windows in the order in which DestroyWindow
// finishes them. For P with children A and B the messages go P, A, B while the list becomes A, B,
// P. Nothing is freed here.
void DestroyTree(const WindowRef& w, std::vector<WindowRef>& order) {
  // WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
  w->destroying = true;
  Wm_Send(w, WM_DESTROY, 0, 0);
  // A copy, because a handler that destroys a child erases it from w->children while this loop
  // runs. The test in the loop then skips children that are already gone or whose destruction is
  // under way further up the stack.
  std::vector<WindowRef> kids = w->children;
  for (const WindowRef& c : kids) {
    if (c->alive && !c->destroying) DestroyTree(c, order);
  }
  order.push_back(w);
}

}  // namespace

namespace wm_ns {

// Looks at the window and its whole parent chain, since a disabled parent blocks its children too.
// IsWindowEnabled, in contrast, reads the window's own flag alone.
bool Wm_IsEnabledChain(const Window& w) {
  for (const Window* p = &w; p != nullptr; p = p->parent.get()) {
    if ((p->style & WS_DISABLED) != 0) return false;
  }
  return true;
}

// Stores the style and marks what has to be painted; it sends no message. Callers that owe the
// window WM_STYLECHANGED or WM_SHOWWINDOW send it themselves.
void Wm_SetStyle(const WindowRef& w, DWORD style) {
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // Taken before the new style is stored, because the client rectangle follows from the frame bits
  // in it.
  RECT oldClient = Wm_ClientInWindow(*w);
  w->style = style;
  bool visible = (style & WS_VISIBLE) != 0;
  RECT client = Wm_ClientInWindow(*w);
  if (wasVisible != visible || std::memcmp(&oldClient, &client, sizeof(RECT)) != 0) {
    // A change of frame or visibility shows new pixels: the window and what lies under it.
    if (visible) Wm_Invalidate(w, nullptr, true, true, false);
    // The window's rect is already in its parent's client coordinates, so it serves as the
    // parent's region unchanged. Top-level windows are left out: they have a surface of their own,
    // and their parent is the desktop.
    if (w->parent != nullptr && w->parent != Wm().desktop) {
      gdi_ns::Region r(gdi_ns::Box{w->rect.left, w->rect.top, w->rect.right, w->rect.bottom});
      Wm_Invalidate(w->parent, &r, true, false, false);
    }
  }
}

void Wm_DestroyAll() {
  WmState& s = Wm();
  if (s.desktop == nullptr) return;
  // A copy, since DestroyWindow erases from the desktop's list. An owner takes its owned windows
  // along, so a later entry may be dead when its turn comes; hence the alive test.
  std::vector<WindowRef> tops = s.desktop->children;
  for (const WindowRef& t : tops) {
    if (t->alive) DestroyWindow(t->handle);
  }
}

}  // namespace wm_ns

// Creation runs in a fixed order: find the class, settle parent or owner, link the window into the
// tree, then send WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and show it last.
// The window has a live handle from the first message on, so its procedure may use or destroy it
// at each step.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
  if (Wm_Backend() == nullptr) return nullptr;
  std::shared_ptr<WindowClass> cls = Wm_FindClass(className);
  // A name that is not registered gets a second lookup once Ctl_EnsureSystemClass has accepted it,
  // so a program can create a BUTTON without registering that class.
  if (cls == nullptr && Ctl_EnsureSystemClass(className)) cls = Wm_FindClass(className);
  if (cls == nullptr) return nullptr;
  WmState& s = Wm();
  WindowRef parentWindow;
  HWND owner = nullptr;
  // The parent argument has two meanings. With WS_CHILD it is the real parent and must be alive;
  // otherwise the window goes under the desktop and the argument names its owner, which may be
  // null.
  if ((style & WS_CHILD) != 0) {
    parentWindow = Wm_Lookup(parent);
    if (parentWindow == nullptr) return nullptr;
  } else {
    parentWindow = s.desktop;
    if (parent != nullptr) {
      // Ownership is always by a top-level window, as Win32 has it.
      WindowRef o = Wm_Lookup(parent);
      if (o == nullptr) return nullptr;
      // An owner given as a child window is replaced by its top-level ancestor. The desktop has no
      // such ancestor, so naming it leaves the window unowned.
      WindowRef top = Wm_TopLevel(o);
      owner = top != nullptr ? top->handle : nullptr;
    }
  }
  bool topLevel = parentWindow == s.desktop;
  // The default in x replaces y as well, whatever y holds, and the default in width replaces
  // height in the same way. Child windows get 0 for these.
  if (x == CW_USEDEFAULT) {
    x = topLevel ? kDefaultX : 0;
    y = topLevel ? kDefaultY : 0;
  }
  if (width == CW_USEDEFAULT) {
    width = topLevel ? kDefaultWidth : 0;
    height = topLevel ? kDefaultHeight : 0;
  }
  // Runs after the defaults are resolved, because CW_USEDEFAULT is itself a negative int and would
  // be clamped to 0. It keeps right and bottom from falling below left and top.
  width = std::max(width, 0);
  height = std::max(height, 0);

  WindowRef w = Wm_NewWindow();
  w->cls = cls;
  // Counted down again in DestroyWindow's final loop, so a creation that fails later must go
  // through DestroyWindow to keep the count right.
  cls->windows++;
  w->parent = parentWindow;
  w->owner = owner;
  // The window is shown after creation, so WM_SHOWWINDOW and the first paint come in order.
  w->style = style & ~WS_VISIBLE;
  // Top-level windows always have a caption unless they are pop-ups, as on Win32.
  if (topLevel && (style & WS_POPUP) == 0) w->style |= WS_CAPTION;
  w->exStyle = exStyle;
  w->rect = RECT{x, y, x + width, y + height};
  // The place that SW_SHOWNORMAL and SW_RESTORE return to after the window was maximised.
  w->normalRect = w->rect;
  w->text = windowName != nullptr ? windowName : "";
  w->proc = cls->proc;
  w->instance = instance;
  // The menu argument is a menu bar for a top-level window and the control id for a child, which
  // GetDlgItem and WM_COMMAND then use.
  if (topLevel) {
    w->menu = menu;
  } else {
    w->id = reinterpret_cast<LONG_PTR>(menu);
  }
  // The front of the list is the top of the z-order, so a new window starts above its siblings.
  parentWindow->children.insert(parentWindow->children.begin(), w);
  HWND hwnd = w->handle;

  if (topLevel && (w->style & (WS_THICKFRAME | WS_CAPTION)) != 0) {
    MINMAXINFO info{};
    Wm_FillMinMax(*w, &info);
    Wm_Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!w->alive) return nullptr;
  }
  // The structure takes height before width and y before x. It shows the caller's style,
  // WS_VISIBLE included, although w->style has that bit held back until ShowWindow.
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName,
                   className, exStyle};
  // A WM_NCCREATE answer of 0 refuses the window, while WM_CREATE refuses with -1. If the handler
  // has already destroyed the window, the DestroyWindow call finds no live handle and returns
  // FALSE.
  if (Wm_Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 || !w->alive) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (Wm_Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !w->alive) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (topLevel) Wm_SyncSurface(w);
  SendSizeAndMove(w);
  if (!w->alive) return nullptr;
  // Tests the argument, not w->style, where the visible bit was masked out. Maximised wins if both
  // state bits are given.
  if ((style & WS_VISIBLE) != 0) {
    int cmd = (style & WS_MAXIMIZE) != 0 ? SW_SHOWMAXIMIZED
              : (style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED
                                           : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes a window down in stages: owned windows, visibility, capture, focus and activation first,
// while it can still answer messages, then the tree itself. The destroying flag makes a nested
// call from one of those handlers return FALSE instead of starting over.
BOOL DestroyWindow(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  WmState& s = Wm();
  if (w == nullptr || w == s.desktop || w->destroying) return FALSE;
  w->destroying = true;
  // Owned windows go first, as their owner's end takes them along.
  if (Wm_IsTopLevel(*w)) {
    std::vector<WindowRef> tops = s.desktop->children;
    for (const WindowRef& t : tops) {
      if (t->owner == hwnd && t->alive && !t->destroying) DestroyWindow(t->handle);
    }
  }
  // Hidden before a successor is looked for. The bit is cleared directly, so no WM_SHOWWINDOW is
  // sent, and a parent other than the desktop repaints the uncovered area.
  if ((w->style & WS_VISIBLE) != 0) {
    w->style &= ~WS_VISIBLE;
    if (w->parent != nullptr && w->parent != s.desktop) {
      gdi_ns::Region r(gdi_ns::Box{w->rect.left, w->rect.top, w->rect.right, w->rect.bottom});
      Wm_Invalidate(w->parent, &r, true, false, false);
    }
  }
  if (Contains(w, s.capture)) ReleaseCapture();
  if (Contains(w, s.focus)) {
    // The focus leaves the dying window before it hears of its end.
    HWND next = nullptr;
    if (!Wm_IsTopLevel(*w) && w->parent != nullptr) next = w->parent->handle;
    SetFocus(next);
    // SetFocus refuses a disabled parent and leaves the focus where it was; the field is then
    // cleared here without a message.
    if (Contains(w, s.focus)) s.focus = nullptr;
  }
  if (s.active == hwnd) {
    HWND next = NextActive(w);
    if (next != nullptr) {
      SetActiveWindow(next);
    } else {
      // With no successor there is no SetActiveWindow call to report the loss, so the message is
      // sent by hand.
      Wm_Send(w, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    if (s.active == hwnd) s.active = nullptr;
  }
  w->destroying = false;
  std::vector<WindowRef> order;
  DestroyTree(w, order);
  // Children come before parents in this list. Each window hears WM_NCDESTROY while its handle
  // still works and is marked dead right after, so nothing can look it up half dismantled as a
  // live window's child.
  for (const WindowRef& d : order) {
    Wm_Send(d, WM_NCDESTROY, 0, 0);
    d->alive = false;
    // Checked again here because a handler may have given the dying window the focus, capture or
    // activation back during WM_DESTROY or WM_NCDESTROY.
    if (s.focus == d->handle) s.focus = nullptr;
    if (s.capture == d->handle) s.capture = nullptr;
    if (s.active == d->handle) s.active = nullptr;
    if (s.lastClickWindow == d->handle) s.lastClickWindow = nullptr;
    Wm_ForgetWindow(d->handle);
    if (d->cls != nullptr) d->cls->windows--;
    if (d->parent != nullptr) {
      auto& sib = d->parent->children;
      auto it = std::find(sib.begin(), sib.end(), d);
      if (it != sib.end()) sib.erase(it);
    }
    // Parent and children hold each other by shared pointers; emptying the list breaks that cycle
    // so the objects can be freed once their last sender lets go.
    d->children.clear();
    d->surface.reset();
    Wm_FreeHandle(d);
  }
  // The menu bar goes with its window, as on Win32; whatever the window did with it while it
  // heard of its end (SetMenu(null) to keep it) counts. Children have no menu bar.
  if ((w->style & WS_CHILD) == 0 && w->menu != nullptr) DestroyMenu(w->menu);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Wm_Lookup(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  return w != nullptr && Wm_Visible(*w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  return w != nullptr && (w->style & WS_DISABLED) == 0;
}

// The climb stops at the first window without WS_CHILD, so a top-level window is no child of the
// desktop here, and a window is not its own child.
BOOL IsChild(HWND parent, HWND child) {
  WindowRef p = Wm_Lookup(parent);
  WindowRef c = Wm_Lookup(child);
  if (p == nullptr || c == nullptr) return FALSE;
  for (WindowRef w = c; w != nullptr && (w->style & WS_CHILD) != 0; w = w->parent) {
    if (w->parent == p) return TRUE;
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  return w != nullptr && (w->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  return w != nullptr && (w->style & WS_MAXIMIZE) != 0;
}

// A child reports its parent and a pop-up its owner. An overlapped window gives null even if it
// has an owner; GetWindow with GW_OWNER reports that one.
HWND GetParent(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w->parent == nullptr) return nullptr;
  if ((w->style & WS_CHILD) != 0) return w->parent->handle;
  if ((w->style & WS_POPUP) != 0) return w->owner;
  return nullptr;
}

HWND GetDesktopWindow() {
  if (Wm_Backend() == nullptr) return nullptr;
  return Wm().desktop->handle;
}

// Searches direct children alone, topmost first. If two share an id, the one higher in the z-order
// is returned.
HWND GetDlgItem(HWND dialog, int id) {
  WindowRef w = Wm_Lookup(dialog);
  if (w == nullptr) return nullptr;
  for (const WindowRef& c : w->children) {
    if ((c->style & WS_CHILD) != 0 && c->id == LONG_PTR(id)) return c->handle;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || (w->style & WS_CHILD) == 0) return 0;
  return int(w->id);
}

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return nullptr;
  // Owner and first child are answered before the parent test, so GW_CHILD also works on the
  // desktop, which has no parent.
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (w->parent == nullptr) return nullptr;
  const auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return sib.front()->handle;
    case GW_HWNDLAST: return sib.back()->handle;
    case GW_HWNDNEXT: return (it + 1) != sib.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it != sib.begin() ? (*(it - 1))->handle : nullptr;
  }
  return nullptr;
}

// A 0 can mean a dead handle, an unknown index or a stored zero.
LONG_PTR GetWindowLongA(HWND hwnd, int index) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWL_ID: return w->id;
    case GWL_STYLE: return LONG_PTR(w->style);
    case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
    case GWL_USERDATA: return w->userData;
  }
  return 0;
}

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC: {
      // A null procedure is refused, so the old one stays. Otherwise the old procedure is returned
      // for the subclass to pass messages on to through CallWindowProcA.
      if (value == 0) return 0;
      LONG_PTR old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    }
    case GWL_ID: {
      LONG_PTR old = w->id;
      w->id = value;
      return old;
    }
    case GWL_USERDATA: {
      LONG_PTR old = w->userData;
      w->userData = value;
      return old;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD old = index == GWL_STYLE ? w->style : w->exStyle;
      STYLESTRUCT ss{old, DWORD(value)};
      // The handler may rewrite ss.styleNew, and the rewritten value is the one applied below.
      Wm_Send(w, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
      if (!w->alive) return 0;
      if (index == GWL_STYLE) {
        // WS_CHILD decides the window's place in the tree; it does not change after creation.
        DWORD style = (ss.styleNew & ~WS_CHILD) | (w->style & WS_CHILD);
        // A window that becomes disabled gives up the focus first, whether it or a descendant
        // holds it. WM_KILLFOCUS may destroy the window, hence the check after it.
        if ((style & WS_DISABLED) != 0 && (w->style & WS_DISABLED) == 0 &&
            Contains(w, Wm().focus)) {
          SetFocus(nullptr);
          if (!w->alive) return 0;
        }
        Wm_SetStyle(w, style);
        // WM_STYLECHANGED then reports the style really stored: a child whose new value lacks
        // WS_CHILD still shows that bit.
        ss.styleNew = style;
      } else {
        RECT before = Wm_ClientInWindow(*w);
        w->exStyle = ss.styleNew;
        RECT after = Wm_ClientInWindow(*w);
        if (std::memcmp(&before, &after, sizeof(RECT)) != 0) {
          Wm_Invalidate(w, nullptr, true, true, false);
        }
      }
      // Set again because the WM_STYLECHANGING handler had write access to the structure.
      ss.styleOld = old;
      Wm_Send(w, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
      return LONG_PTR(old);
    }
  }
  return 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

// Changes visibility, the minimised or maximised state, and activation, in that order. The result
// is whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int command) {
  WindowRef w = Wm_Lookup(hwnd);
  WmState& s = Wm();
  if (w == nullptr || w == s.desktop) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  // SW_MINIMIZE, SW_SHOWMINNOACTIVE and the other commands not named here leave the active window
  // alone.
  bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                  command == SW_SHOWMAXIMIZED || command == SW_SHOWMINIMIZED;
  DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  DWORD wanted = state;
  switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      wanted = WS_MINIMIZE;
      break;
    case SW_SHOWMAXIMIZED:
      wanted = WS_MAXIMIZE;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      // Maximise, minimise, then SW_RESTORE returns to maximised, because the minimise step set
      // restoreToMaximized. SW_SHOWNORMAL ignores that flag and goes to the normal rectangle.
      wanted = (state == WS_MINIMIZE && w->restoreToMaximized && command == SW_RESTORE)
                   ? WS_MAXIMIZE
                   : 0;
      break;
    default:
      break;
  }
  if (show != wasVisible) {
    Wm_Send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!w->alive) return wasVisible;
  }
  if (wanted != state && Wm_IsTopLevel(*w)) {
    if (state == WS_MAXIMIZE && wanted == WS_MINIMIZE) w->restoreToMaximized = true;
    if (wanted != WS_MINIMIZE) w->restoreToMaximized = false;
    w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | wanted;
    if (wanted == WS_MAXIMIZE) {
      w->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    } else if (wanted == 0) {
      w->rect = w->normalRect;
    }
    // The surface takes the new size before WM_SIZE goes out, so a handler that draws finds it
    // fitting. The visible bit is set after both messages.
    Wm_SyncSurface(w);
    SendSizeAndMove(w);
    if (!w->alive) return wasVisible;
    if (show) Wm_SetStyle(w, w->style | WS_VISIBLE);
    Wm_Invalidate(w, nullptr, true, true, false);
  } else if (show != wasVisible) {
    Wm_SetStyle(w, show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE));
  }
  if (!show) {
    if (Contains(w, s.focus) && !Wm_IsTopLevel(*w)) SetFocus(w->parent->handle);
    if (s.active == hwnd) {
      HWND next = NextActive(w);
      if (next != nullptr) SetActiveWindow(next);
    }
  } else if (activate && Wm_IsTopLevel(*w) && s.active != hwnd &&
             (w->style & WS_DISABLED) == 0) {
    SetActiveWindow(hwnd);
  }
  return wasVisible;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // No change means no WM_ENABLE: for an enabled window and enable TRUE both sides are false, and
  // the call returns at once. The result tells whether the window was disabled before.
  if (wasDisabled == (enable == FALSE)) return wasDisabled;
  if (!enable) {
    if (Contains(w, Wm().focus)) {
      SetFocus(nullptr);
      if (!w->alive) return wasDisabled;
    }
    w->style |= WS_DISABLED;
  } else {
    w->style &= ~WS_DISABLED;
  }
  Wm_Send(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Moves the focus and returns the previous holder. Null clears it; a dead, desktop or disabled
// target, including one under a disabled parent, leaves it alone and returns null.
HWND SetFocus(HWND hwnd) {
  WmState& s = Wm();
  HWND old = s.focus;
  if (hwnd == nullptr) {
    s.focus = nullptr;
    WindowRef o = Wm_Lookup(old);
    if (o != nullptr) Wm_Send(o, WM_KILLFOCUS, 0, 0);
    return old;
  }
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w == s.desktop || !Wm_IsEnabledChain(*w)) return nullptr;
  if (hwnd == old) return old;
  WindowRef top = Wm_TopLevel(w);
  if (top != nullptr && s.active != top->handle) {
    SetActiveWindow(top->handle);
    // Activation hands the focus out by itself; the window asked for still gets it below.
    if (!w->alive) return nullptr;
    // Read again because activation may have taken the focus from the old holder, or a WM_ACTIVATE
    // handler may have placed it, perhaps on this very window.
    old = s.focus;
    if (old == hwnd) return old;
  }
  s.focus = hwnd;
  WindowRef o = Wm_Lookup(old);
  if (o != nullptr) Wm_Send(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // Skipped if the WM_KILLFOCUS handler destroyed the window or moved the focus elsewhere.
  if (w->alive && s.focus == hwnd) Wm_Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Wm().focus; }

HWND SetActiveWindow(HWND hwnd) {
  WmState& s = Wm();
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w == s.desktop) return nullptr;
  WindowRef top = Wm_TopLevel(w);
  if (top == nullptr || (top->style & WS_DISABLED) != 0) return nullptr;
  return [&]() -> HWND {
    HWND old = s.active;
    if (old == top->handle) return old;
    // Stored before messages go out. A WM_ACTIVATE handler that calls SetFocus inside this window
    // then finds it active already and does not activate it a second time.
    s.active = top->handle;
    WindowRef o = Wm_Lookup(old);
    if (o != nullptr) {
      if (Contains(o, s.focus)) {
        HWND f = s.focus;
        s.focus = nullptr;
        WindowRef fw = Wm_Lookup(f);
        if (fw != nullptr) Wm_Send(fw, WM_KILLFOCUS, 0, 0);
      }
      Wm_Send(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
              reinterpret_cast<LPARAM>(top->handle));
    }
    // The old window's handlers may have destroyed the new one or activated a third; then this
    // message would be untrue and is left out.
    if (top->alive && s.active == top->handle) {
      Wm_Send(top, WM_ACTIVATE, MAKEWPARAM(s.activateCause, IsIconic(top->handle) ? 1 : 0),
              reinterpret_cast<LPARAM>(old));
    }
    return old;
  }();
}

HWND GetActiveWindow() { return Wm().active; }

HWND SetCapture(HWND hwnd) {
  WmState& s = Wm();
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return nullptr;
  HWND old = s.capture;
  if (old == hwnd) return old;
  // The new holder is stored first, so the old one sees it through GetCapture while handling
  // WM_CAPTURECHANGED.
  s.capture = hwnd;
  WindowRef o = Wm_Lookup(old);
  if (o != nullptr) Wm_Send(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

// Succeeds even when nobody holds the capture. The field is cleared before the message, so the
// former holder can take the capture again from its handler.
BOOL ReleaseCapture() {
  WmState& s = Wm();
  HWND old = s.capture;
  s.capture = nullptr;
  WindowRef o = Wm_Lookup(old);
  if (o != nullptr) Wm_Send(o, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Wm().capture; }

// Texts go through messages, so a control or subclass can keep, repaint or refuse them. The
// procedure's answer decides the result.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  return Wm_Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || buffer == nullptr || size < 1) return 0;
  return int(Wm_Send(w, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return 0;
  return int(Wm_Send(w, WM_GETTEXTLENGTH, 0, 0));
}
