// wm_menu_loop.cpp — the modal menu loop driven by mouse and keyboard: menu bars of windows,
// TrackPopupMenu, and the scripted choice of the headless back end.
//
// The loop is Win32's: it takes the mouse (capture on the owner), reads mouse and key messages
// itself and dispatches everything else (painting, timers, posted messages), so the program goes
// on living while a menu is open. Every step that sends a message to the owner looks the menus
// and windows up again afterwards: the owner may destroy either in any handler. Popup levels are
// windows of their own class; they paint from the loop's state. A command chosen from a bar is
// posted as WM_COMMAND after the loop has ended, as Win32 does; TrackPopupMenu with
// TPM_RETURNCMD answers it instead.
#include "wm_menu.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/charclass.h"
#include "win32/gdi.h"
#include "win32/headless.h"

namespace wm_ns {

namespace {

constexpr char kPopupClass[] = "#32768";
// Submenus nest at most this deep; AppendMenuA refuses cycles, this bounds long chains.
constexpr size_t kMaxLevels = 16;

// Without a display, timers alone would keep an open menu waiting for ever: after this many
// waits in a row without input the headless back end dismisses the menu.
constexpr int kHeadlessIdleWaits = 1000;

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int selected = -1;
  PopupLayout layout;
  POINT origin{0, 0};  // screen position of the popup window
};

struct Tracker {
  HWND owner = nullptr;
  bool bar = false;       // the owner's menu bar (else a popup of TrackPopupMenu)
  HMENU root = nullptr;
  UINT flags = 0;         // TrackPopupMenu flags
  int barItem = -1;       // highlighted bar entry
  std::vector<Level> levels;
  bool buttonDown = false;
  bool done = false;
  bool chosen = false;
  UINT id = 0;
  bool scripted = false;  // a scripted choice waits for the loop to fall idle
  UINT scriptId = 0;
};

// The loop's state: at most one loop runs; the scripted choices wait for the next one.
struct MenuState {
  std::deque<UINT> script;
  Tracker* tracker = nullptr;
  HWND altWindow = nullptr;  // Alt went down in this top-level window with no key since
};

MenuState& Menus() {
  // Made on first use and kept for the life of the process, like the menus themselves.
  static MenuState* state = new MenuState();
  return *state;
}

bool HeadlessBackend() {
  Backend* b = Wm_Backend();
  return b != nullptr && std::string_view(b->Name()) == "headless";
}

// The mnemonic of a label: the character after the first single '&', folded; 0 when none.
unsigned char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return Latin1_FoldUpper[static_cast<unsigned char>(text[i + 1])];
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The popup window class
// ---------------------------------------------------------------------------------------------

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Tracker* t = Menus().tracker;
      if (t != nullptr && dc != nullptr) {
        for (const Level& level : t->levels) {
          if (level.window != hwnd) continue;
          // Copies: drawing owner-drawn entries sends messages that may change the loop.
          PopupLayout layout = level.layout;
          int selected = level.selected;
          HWND owner = t->owner;
          if (Menu* m = Menu_Lookup(level.menu)) Menu_PaintPopup(*m, layout, selected, owner, dc);
          break;
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool EnsurePopupClass() {
  // Checked on every use: a headless reset unregisters every class.
  if (Wm_FindClass(kPopupClass) != nullptr) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = kPopupClass;
  return RegisterClassA(&wc) != 0;
}

// ---------------------------------------------------------------------------------------------
// The loop's steps
// ---------------------------------------------------------------------------------------------

RECT ScreenRect(const Level& level) {
  return RECT{level.origin.x, level.origin.y, level.origin.x + level.layout.size.cx,
              level.origin.y + level.layout.size.cy};
}

void SendMenuSelect(Tracker& t, HMENU menu, int index, bool byMouse) {
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || index < 0 || size_t(index) >= m->items.size()) return;
  const MenuItem& item = m->items[size_t(index)];
  bool popup = (item.flags & MF_POPUP) != 0;
  WORD id = popup ? WORD(index) : WORD(item.id);
  WORD flags = WORD(item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP |
                                  MF_OWNERDRAW | MF_SEPARATOR));
  if (byMouse) flags |= WORD(MF_MOUSESELECT);
  SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
}

void Repaint(HWND window) {
  if (!IsWindow(window)) return;
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void CloseFrom(Tracker& t, size_t first) {
  while (t.levels.size() > first) {
    HWND window = t.levels.back().window;
    t.levels.pop_back();
    if (IsWindow(window)) DestroyWindow(window);
  }
}

void SelectInLevel(Tracker& t, size_t li, int index, bool byMouse) {
  if (li >= t.levels.size() || t.levels[li].selected == index) return;
  t.levels[li].selected = index;
  HWND window = t.levels[li].window;
  HMENU menu = t.levels[li].menu;
  Repaint(window);
  if (index >= 0) SendMenuSelect(t, menu, index, byMouse);
}

void SelectBar(Tracker& t, int index, bool byMouse) {
  if (t.barItem == index) return;
  t.barItem = index;
  Menu_RedrawBar(Wm_Lookup(t.owner));
  if (index >= 0) SendMenuSelect(t, t.root, index, byMouse);
}

int FirstEntry(HMENU menu) {
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr) return -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (!Menu_Separator(m->items[i])) return int(i);
  }
  return -1;
}

// Opens a popup level for menu. The anchor rectangle (screen) is what it opens next to:
// below it for a bar entry, at its right for a submenu entry, at its point for TrackPopupMenu.
enum class Place { Point, Below, Right };

bool OpenLevel(Tracker& t, HMENU menu, int position, RECT anchor, Place place) {
  if (t.levels.size() >= kMaxLevels || !EnsurePopupClass()) return false;
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || m->items.empty()) return false;
  SendMessageA(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
               MAKELPARAM(WORD(position), FALSE));
  m = Menu_Lookup(menu);
  if (m == nullptr || m->items.empty() || !IsWindow(t.owner) || t.done) return false;
  Level level;
  level.menu = menu;
  level.layout = Menu_LayoutPopup(*m, t.owner);
  if (!IsWindow(t.owner) || t.done) return false;
  int cx = int(level.layout.size.cx);
  int cy = int(level.layout.size.cy);
  int sw = GetSystemMetrics(SM_CXSCREEN);
  int sh = GetSystemMetrics(SM_CYSCREEN);
  int x = anchor.left;
  int y = anchor.top;
  switch (place) {
    case Place::Point:
      if ((t.flags & TPM_RIGHTALIGN) != 0) {
        x -= cx;
      } else if ((t.flags & TPM_CENTERALIGN) != 0) {
        x -= cx / 2;
      }
      if ((t.flags & TPM_BOTTOMALIGN) != 0) {
        y -= cy;
      } else if ((t.flags & TPM_VCENTERALIGN) != 0) {
        y -= cy / 2;
      }
      break;
    case Place::Below:
      y = anchor.bottom;
      if (y + cy > sh) y = anchor.top - cy;  // no room below the bar: above it
      break;
    case Place::Right:
      x = anchor.right - 3;
      y = anchor.top - 3;
      if (x + cx > sw) x = anchor.left - cx + 3;  // no room at the right: at the left
      break;
  }
  // Kept on the screen.
  x = std::max(0, std::min(x, sw - cx));
  y = std::max(0, std::min(y, sh - cy));
  level.origin = POINT{x, y};
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, x, y,
                                cx, cy, t.owner, nullptr, nullptr, nullptr);
  if (window == nullptr) return false;
  level.window = window;
  t.levels.push_back(level);
  ShowWindow(window, SW_SHOWNA);
  UpdateWindow(window);
  return true;
}

RECT BarEntryScreen(Tracker& t, int index) {
  WindowRef w = Wm_Lookup(t.owner);
  if (w == nullptr) return RECT{0, 0, 0, 0};
  std::vector<RECT> rects = Menu_LayoutBar(w);
  if (index < 0 || size_t(index) >= rects.size()) return RECT{0, 0, 0, 0};
  RECT r = rects[size_t(index)];
  POINT o = Wm_WindowOrigin(*w);
  OffsetRect(&r, o.x, o.y);
  return r;
}

// Opens the popup of the highlighted bar entry (closing any other); the keyboard selects its
// first entry at once, the mouse leaves the selection to the pointer.
void OpenBarPopup(Tracker& t, bool keyboard) {
  CloseFrom(t, 0);
  Menu* bar = Menu_Lookup(t.root);
  if (bar == nullptr || t.barItem < 0 || size_t(t.barItem) >= bar->items.size()) return;
  MenuItem item = bar->items[size_t(t.barItem)];
  if ((item.flags & MF_POPUP) == 0 || !Menu_Selectable(item)) return;
  if (OpenLevel(t, item.sub, t.barItem, BarEntryScreen(t, t.barItem), Place::Below) && keyboard) {
    SelectInLevel(t, 0, FirstEntry(item.sub), false);
  }
}

void OpenSub(Tracker& t, size_t li, int index, bool keyboard) {
  if (li >= t.levels.size()) return;
  CloseFrom(t, li + 1);
  Menu* m = Menu_Lookup(t.levels[li].menu);
  if (m == nullptr || index < 0 || size_t(index) >= m->items.size()) return;
  MenuItem item = m->items[size_t(index)];
  if ((item.flags & MF_POPUP) == 0 || !Menu_Selectable(item)) return;
  RECT anchor = t.levels[li].layout.items[size_t(index)];
  OffsetRect(&anchor, t.levels[li].origin.x, t.levels[li].origin.y);
  RECT outer = ScreenRect(t.levels[li]);
  anchor.left = outer.left;
  anchor.right = outer.right;
  if (OpenLevel(t, item.sub, index, anchor, Place::Right) && keyboard) {
    SelectInLevel(t, t.levels.size() - 1, FirstEntry(item.sub), false);
  }
}

void Choose(Tracker& t, UINT id) {
  t.done = true;
  t.chosen = true;
  t.id = id;
}

// Return, a click or a mnemonic on an entry: a command is chosen, a submenu opens.
void Activate(Tracker& t, size_t li, int index, bool keyboard) {
  if (li >= t.levels.size()) return;
  Menu* m = Menu_Lookup(t.levels[li].menu);
  if (m == nullptr || index < 0 || size_t(index) >= m->items.size()) return;
  MenuItem item = m->items[size_t(index)];
  if (!Menu_Selectable(item)) return;
  if ((item.flags & MF_POPUP) != 0) {
    if (li + 1 < t.levels.size() && t.levels[li + 1].menu == item.sub) return;  // already open
    OpenSub(t, li, index, keyboard);
    return;
  }
  Choose(t, item.id);
}

void ActivateBar(Tracker& t, bool keyboard) {
  Menu* bar = Menu_Lookup(t.root);
  if (bar == nullptr || t.barItem < 0 || size_t(t.barItem) >= bar->items.size()) return;
  MenuItem item = bar->items[size_t(t.barItem)];
  if (!Menu_Selectable(item)) return;
  if ((item.flags & MF_POPUP) != 0) {
    OpenBarPopup(t, keyboard);
  } else {
    Choose(t, item.id);
  }
}

// The level and entry under a screen point; false when no popup is there.
bool HitLevel(const Tracker& t, POINT p, size_t* li, int* index) {
  for (size_t i = t.levels.size(); i-- > 0;) {
    const Level& level = t.levels[i];
    RECT r = ScreenRect(level);
    if (!PtInRect(&r, p)) continue;
    *li = i;
    *index = -1;
    POINT local{p.x - level.origin.x, p.y - level.origin.y};
    for (size_t k = 0; k < level.layout.items.size(); ++k) {
      if (PtInRect(&level.layout.items[k], local)) *index = int(k);
    }
    return true;
  }
  return false;
}

// The bar entry under a screen point; -1 when none (or no bar).
int HitBar(Tracker& t, POINT p) {
  if (!t.bar) return -1;
  WindowRef w = Wm_Lookup(t.owner);
  if (w == nullptr) return -1;
  POINT o = Wm_WindowOrigin(*w);
  POINT local{p.x - o.x, p.y - o.y};
  std::vector<RECT> rects = Menu_LayoutBar(w);
  RECT band = Menu_BarBand(*w);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r;
    if (IntersectRect(&r, &rects[i], &band) && PtInRect(&r, local)) return int(i);
  }
  return -1;
}

bool IsSeparatorAt(HMENU menu, int index) {
  Menu* m = Menu_Lookup(menu);
  return m == nullptr || index < 0 || size_t(index) >= m->items.size() ||
         Menu_Separator(m->items[size_t(index)]);
}

void PointerOver(Tracker& t, POINT p, bool press) {
  size_t li = 0;
  int index = -1;
  if (HitLevel(t, p, &li, &index)) {
    if (index < 0 || IsSeparatorAt(t.levels[li].menu, index)) return;
    if (t.levels[li].selected != index) {
      CloseFrom(t, li + 1);
      SelectInLevel(t, li, index, true);
    }
    Menu* m = Menu_Lookup(li < t.levels.size() ? t.levels[li].menu : nullptr);
    if (m != nullptr && size_t(index) < m->items.size() &&
        (m->items[size_t(index)].flags & MF_POPUP) != 0 &&
        li + 1 == t.levels.size()) {
      OpenSub(t, li, index, false);
    }
    return;
  }
  int bar = HitBar(t, p);
  if (bar >= 0 && !IsSeparatorAt(t.root, bar)) {
    if (press && bar == t.barItem && !t.levels.empty()) {
      t.done = true;  // a second press on the open entry closes the menu
      return;
    }
    if (bar != t.barItem && (press || t.buttonDown || !t.levels.empty())) {
      SelectBar(t, bar, true);
      OpenBarPopup(t, false);
    } else if (press && t.levels.empty()) {
      OpenBarPopup(t, false);
    }
    return;
  }
  if (press) {
    t.done = true;  // a press outside every menu dismisses it
    return;
  }
  // Off the menus: the innermost level shows no selection, unless its entry has a submenu open.
  if (!t.levels.empty()) {
    size_t last = t.levels.size() - 1;
    SelectInLevel(t, last, -1, true);
  }
}

void Release(Tracker& t, POINT p, bool rightButton) {
  t.buttonDown = false;
  if (rightButton && !t.bar && (t.flags & TPM_RIGHTBUTTON) == 0) return;
  if (rightButton && t.bar) return;
  size_t li = 0;
  int index = -1;
  if (HitLevel(t, p, &li, &index)) {
    if (index >= 0) Activate(t, li, index, false);
    return;
  }
  int bar = HitBar(t, p);
  if (bar >= 0 && bar == t.barItem) {
    Menu* m = Menu_Lookup(t.root);
    if (m != nullptr && (m->items[size_t(bar)].flags & MF_POPUP) == 0) ActivateBar(t, false);
  }
}

void Mouse(Tracker& t, const MSG& m) {
  switch (m.message) {
    case WM_MOUSEMOVE:
      PointerOver(t, m.pt, false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      t.buttonDown = true;
      PointerOver(t, m.pt, true);
      break;
    case WM_LBUTTONUP:
      Release(t, m.pt, false);
      break;
    case WM_RBUTTONUP:
      Release(t, m.pt, true);
      break;
    default:
      break;
  }
}

void MoveInLevel(Tracker& t, int step) {
  size_t li = t.levels.size() - 1;
  Menu* m = Menu_Lookup(t.levels[li].menu);
  if (m == nullptr || m->items.empty()) return;
  int n = int(m->items.size());
  int index = t.levels[li].selected;
  if (index < 0) index = step > 0 ? -1 : n;
  for (int i = 0; i < n; ++i) {
    index = ((index + step) % n + n) % n;
    if (!Menu_Separator(m->items[size_t(index)])) {
      SelectInLevel(t, li, index, false);
      return;
    }
  }
}

void MoveOnBar(Tracker& t, int step) {
  Menu* bar = Menu_Lookup(t.root);
  if (bar == nullptr || bar->items.empty()) return;
  bool wasOpen = !t.levels.empty();
  int n = int(bar->items.size());
  int index = t.barItem < 0 ? (step > 0 ? -1 : n) : t.barItem;
  for (int i = 0; i < n; ++i) {
    index = ((index + step) % n + n) % n;
    if (!Menu_Separator(bar->items[size_t(index)])) break;
  }
  CloseFrom(t, 0);
  SelectBar(t, index, false);
  if (wasOpen) OpenBarPopup(t, true);
}

void ByMnemonic(Tracker& t, unsigned char c) {
  unsigned char key = Latin1_FoldUpper[c];
  HMENU menu = t.levels.empty() ? t.root : t.levels.back().menu;
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || (t.levels.empty() && !t.bar)) return;
  std::vector<int> matches;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if ((item.flags & (MF_OWNERDRAW | MF_SEPARATOR)) == 0 && Mnemonic(item.text) == key) {
      matches.push_back(int(i));
    }
  }
  if (matches.empty()) {
    MessageBeep(0);
    return;
  }
  if (t.levels.empty()) {
    SelectBar(t, matches.front(), false);
    ActivateBar(t, true);
    return;
  }
  size_t li = t.levels.size() - 1;
  if (matches.size() > 1) {
    // Several entries share the letter: each press selects the next of them.
    int current = t.levels[li].selected;
    int next = matches.front();
    for (int i : matches) {
      if (i > current) {
        next = i;
        break;
      }
    }
    SelectInLevel(t, li, next, false);
    return;
  }
  SelectInLevel(t, li, matches.front(), false);
  Activate(t, li, matches.front(), true);
}

void Key(Tracker& t, const MSG& m) {
  if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
    ByMnemonic(t, static_cast<unsigned char>(m.wParam & 0xFF));
    return;
  }
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return;  // releases mean nothing
  int vk = int(m.wParam);
  switch (vk) {
    case VK_MENU:
    case VK_F10:
      t.done = true;
      return;
    case VK_ESCAPE:
      if (t.levels.empty() || (t.levels.size() == 1 && !t.bar)) {
        t.done = true;
      } else {
        // Escape closes one level; from the first popup of a bar it returns to the bar.
        CloseFrom(t, t.levels.size() - 1);
      }
      return;
    case VK_LEFT:
      if (t.levels.size() > 1) {
        CloseFrom(t, t.levels.size() - 1);
      } else if (t.bar) {
        MoveOnBar(t, -1);
      }
      return;
    case VK_RIGHT: {
      if (!t.levels.empty()) {
        const Level& last = t.levels.back();
        Menu* menu = Menu_Lookup(last.menu);
        if (menu != nullptr && last.selected >= 0 && size_t(last.selected) < menu->items.size() &&
            (menu->items[size_t(last.selected)].flags & MF_POPUP) != 0 &&
            Menu_Selectable(menu->items[size_t(last.selected)])) {
          OpenSub(t, t.levels.size() - 1, last.selected, true);
          return;
        }
      }
      if (t.bar) MoveOnBar(t, 1);
      return;
    }
    case VK_UP:
    case VK_DOWN:
      if (t.levels.empty()) {
        if (t.bar) ActivateBar(t, true);
      } else {
        MoveInLevel(t, vk == VK_DOWN ? 1 : -1);
      }
      return;
    case VK_RETURN:
      if (t.levels.empty()) {
        if (t.bar) ActivateBar(t, true);
      } else {
        Activate(t, t.levels.size() - 1, t.levels.back().selected, true);
      }
      return;
  }
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) ByMnemonic(t, static_cast<unsigned char>(vk));
}

// The entry with a command id somewhere in the tree, and whether the way to it is open.
bool FindCommand(HMENU menu, UINT id, int depth, HMENU* holder, int* index) {
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || depth > kMenuMaxNesting) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if ((item.flags & MF_POPUP) != 0) {
      if (Menu_Selectable(item) && FindCommand(item.sub, id, depth + 1, holder, index)) return true;
    } else if (Menu_Selectable(item) && item.id == id) {
      *holder = menu;
      *index = int(i);
      return true;
    }
  }
  return false;
}

void ApplyScript(Tracker& t) {
  t.scripted = false;
  HMENU holder = nullptr;
  int index = -1;
  if (t.scriptId == 0 || !FindCommand(t.root, t.scriptId, 0, &holder, &index)) {
    t.done = true;
    return;
  }
  SendMenuSelect(t, holder, index, true);
  Choose(t, t.scriptId);
}

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

bool IsKeyMessage(UINT msg) { return msg >= WM_KEYDOWN && msg <= WM_SYSCHAR; }

// Runs the loop until a choice or a dismissal. start opens what the way in asked for.
template <typename Start>
void RunLoop(Tracker& t, Start start) {
  MenuState& s = Menus();
  s.tracker = &t;
  HWND owner = t.owner;
  SetCapture(owner);
  SendMessageA(owner, WM_ENTERMENULOOP, t.bar ? FALSE : TRUE, 0);
  if (IsWindow(owner)) SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(t.root), 0);
  if (IsWindow(owner) && Menu_Lookup(t.root) != nullptr) start();
  int waitsWithoutInput = 0;
  const bool headless = HeadlessBackend();
  while (!t.done) {
    if (!IsWindow(owner) || Menu_Lookup(t.root) == nullptr) break;
    if (!t.bar && t.levels.empty()) break;  // the popup could not open or was closed
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(int(m.wParam));  // the loop that waits for it still gets it
        break;
      }
      if (IsMouseMessage(m.message)) {
        waitsWithoutInput = 0;
        Mouse(t, m);
      } else if (IsKeyMessage(m.message)) {
        waitsWithoutInput = 0;
        Key(t, m);
      } else {
        DispatchMessageA(&m);
      }
      continue;
    }
    if (t.scripted) {
      ApplyScript(t);
      continue;
    }
    // A screen back end sleeps here; a headless queue that can never get input again closes
    // the menu instead of waiting for ever.
    if (headless && ++waitsWithoutInput > kHeadlessIdleWaits) break;
    if (!WaitMessage()) break;
  }
  CloseFrom(t, 0);
  t.barItem = -1;
  s.tracker = nullptr;
  if (t.bar) Menu_RedrawBar(Wm_Lookup(owner));
  if (GetCapture() == owner) ReleaseCapture();
  if (IsWindow(owner)) SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  if (IsWindow(owner)) SendMessageA(owner, WM_EXITMENULOOP, t.bar ? FALSE : TRUE, 0);
}

// The menu loop of a window's bar, opened with the mouse at a screen point, by the keyboard
// (the first entry highlighted) or by a mnemonic.
enum class BarStart { Mouse, Keyboard, Mnemonic };

void TrackBar(const WindowRef& top, BarStart how, POINT p, unsigned char c) {
  MenuState& s = Menus();
  if (s.tracker != nullptr || top == nullptr || Menu_Lookup(top->menu) == nullptr) return;
  Tracker t;
  t.owner = top->handle;
  t.bar = true;
  t.root = top->menu;
  t.buttonDown = how == BarStart::Mouse;
  RunLoop(t, [&]() {
    switch (how) {
      case BarStart::Mouse: {
        int index = HitBar(t, p);
        if (index < 0) {
          t.done = true;
          return;
        }
        SelectBar(t, index, true);
        OpenBarPopup(t, false);
        return;
      }
      case BarStart::Keyboard:
        SelectBar(t, FirstEntry(t.root), false);
        return;
      case BarStart::Mnemonic:
        ByMnemonic(t, c);
        return;
    }
  });
  if (t.chosen && IsWindow(t.owner)) {
    PostMessageA(t.owner, WM_COMMAND, MAKEWPARAM(LOWORD(t.id), 0), 0);
  }
}

bool HasBarMnemonic(HMENU bar, unsigned char c) {
  Menu* m = Menu_Lookup(bar);
  if (m == nullptr) return false;
  for (const MenuItem& item : m->items) {
    if ((item.flags & (MF_OWNERDRAW | MF_SEPARATOR)) == 0 &&
        Mnemonic(item.text) == Latin1_FoldUpper[c]) {
      return true;
    }
  }
  return false;
}

}  // namespace

void Menu_RefreshOpen(HMENU menu) {
  Tracker* t = Menus().tracker;
  if (t == nullptr) return;
  for (const Level& level : t->levels) {
    if (level.menu == menu && IsWindow(level.window)) {
      InvalidateRect(level.window, nullptr, FALSE);
      UpdateWindow(level.window);
    }
  }
}

// Without this the loop would keep positions that no longer name the same entries.
void Menu_Restructure(HMENU menu) {
  Tracker* t = Menus().tracker;
  if (t == nullptr) return;
  if (t->bar && t->root == menu) {
    CloseFrom(*t, 0);
    t->barItem = -1;
    Menu_RedrawBar(Wm_Lookup(t->owner));
    return;
  }
  for (size_t li = 0; li < t->levels.size(); ++li) {
    if (t->levels[li].menu != menu) continue;
    CloseFrom(*t, li + 1);
    Menu* m = Menu_Lookup(menu);
    // Measuring owner-drawn entries sends messages; the level is looked up again after it.
    PopupLayout layout = m != nullptr ? Menu_LayoutPopup(*m, t->owner) : PopupLayout{};
    if (Menus().tracker != t || li >= t->levels.size() || t->levels[li].menu != menu) return;
    Level& level = t->levels[li];
    level.layout = layout;
    level.selected = -1;
    HWND window = level.window;
    SetWindowPos(window, nullptr, 0, 0, int(layout.size.cx), int(layout.size.cy),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(window);
    return;
  }
}

int Menu_BarHighlight(HWND hwnd) {
  Tracker* t = Menus().tracker;
  return (t != nullptr && t->bar && t->owner == hwnd) ? t->barItem : -1;
}

void Wm_MenuPaintFrame(const WindowRef& w, HDC dc) {
  if (w == nullptr || w->menu == nullptr || (w->style & WS_CHILD) != 0) return;
  Menu_PaintBar(w, dc, Menu_BarHighlight(w->handle));
}

bool Wm_MenuDefault(const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam,
                    LRESULT* result) {
  MenuState& s = Menus();
  switch (msg) {
    case WM_NCHITTEST: {
      if (w->menu == nullptr || (w->style & WS_CHILD) != 0) return false;
      RECT band = Menu_BarBand(*w);
      POINT o = Wm_WindowOrigin(*w);
      OffsetRect(&band, o.x, o.y);
      if (!PtInRect(&band, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return false;
      *result = HTMENU;
      return true;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam != WPARAM(HTMENU) || w->menu == nullptr || (w->style & WS_CHILD) != 0) return false;
      TrackBar(w, BarStart::Mouse, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0);
      *result = 0;
      return true;
    case WM_KEYDOWN:
      s.altWindow = nullptr;
      return false;
    case WM_SYSKEYDOWN: {
      WindowRef top = Wm_TopLevel(w);
      s.altWindow = nullptr;
      if (top == nullptr || Menu_Lookup(top->menu) == nullptr) return false;
      if (wParam == WPARAM(VK_MENU)) {
        // Alt alone (released with no key between) opens the bar; auto-repeat changes nothing.
        if ((lParam & KF_REPEAT_BIT) == 0) s.altWindow = top->handle;
        return false;
      }
      if (wParam == WPARAM(VK_F10) && (GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0) {
        TrackBar(top, BarStart::Keyboard, POINT{0, 0}, 0);
        *result = 0;
        return true;
      }
      return false;
    }
    case WM_SYSKEYUP: {
      WindowRef top = Wm_TopLevel(w);
      if (wParam != WPARAM(VK_MENU) || top == nullptr || s.altWindow != top->handle) return false;
      s.altWindow = nullptr;
      TrackBar(top, BarStart::Keyboard, POINT{0, 0}, 0);
      *result = 0;
      return true;
    }
    case WM_SYSCHAR: {
      WindowRef top = Wm_TopLevel(w);
      s.altWindow = nullptr;
      if (top == nullptr || Menu_Lookup(top->menu) == nullptr) return false;
      unsigned char c = static_cast<unsigned char>(wParam & 0xFF);
      if (HasBarMnemonic(top->menu, c)) {
        TrackBar(top, BarStart::Mnemonic, POINT{0, 0}, c);
      } else {
        MessageBeep(0);  // Alt with a letter no bar entry carries
      }
      *result = 0;
      return true;
    }
  }
  return false;
}

}  // namespace wm_ns

using namespace wm_ns;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  MenuState& s = Menus();
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || m->items.empty() || Wm_Lookup(owner) == nullptr || s.tracker != nullptr) {
    return FALSE;
  }
  Tracker t;
  t.owner = owner;
  t.root = menu;
  t.flags = flags;
  if (HeadlessBackend() && !s.script.empty()) {
    t.scripted = true;
    t.scriptId = s.script.front();
    s.script.pop_front();
  }
  RunLoop(t, [&]() { OpenLevel(t, menu, 0, RECT{x, y, x, y}, Place::Point); });
  if (!t.chosen) return FALSE;
  if ((flags & TPM_RETURNCMD) != 0) return BOOL(t.id);
  if ((flags & TPM_NONOTIFY) == 0 && IsWindow(owner)) {
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(LOWORD(t.id), 0), 0);
  }
  return TRUE;
}

void Headless_ScriptMenuChoice(UINT id) {
  if (HeadlessBackend()) Menus().script.push_back(id);
}

int Headless_PendingMenuChoices() { return HeadlessBackend() ? int(Menus().script.size()) : 0; }

void Headless_ClearMenuScript() {
  if (HeadlessBackend()) Menus().script.clear();
}
