// wm_sdl.cpp — the screen back end: top-level windows shown as SDL2 windows, SDL2 events turned
// into the window manager's input.
//
// The window manager stays the only authority on windows: this back end keeps one display window
// per visible top-level window and brings it in line with the manager's window whenever the loop
// is about to sleep or a window has finished painting (created, moved, resized, shown, hidden,
// minimised, maximised and destroyed with it). A window with a caption gets the display's own
// frame, title and close button, and its display window shows what lies inside our frame; a
// window without one (menus, tool tips, drop-down lists) is shown borderless, exactly where the
// manager put it. Pixels go up as a texture after painting, at most once per short interval per
// window, and whatever is left over goes up before the loop sleeps.
//
// Input comes through wm_input.cpp like the headless back end's scripted input. Keys become
// virtual keys (letters by the keyboard layout, everything else by position); characters are
// made from key messages by TranslateMessage, so SDL's text events only bring what no key
// makes there (umlauts, punctuation, AltGr characters), converted to Windows-1252.
//
// The desktop's clipboard is bridged to ours for as long as the back end runs (the conversions
// live with the clipboard), and files dropped on a display window are gathered from the drop's
// begin to its end and delivered as one drop at the pointer.
#include "wm_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gdi_surface.h"
#include "platform/charset.h"
#include "shell_clipboard.h"
#include "shell_drop.h"
#include "win32/gdi.h"
#include "win32/screen.h"
#include "win32/user.h"
#include "wm_icon.h"
#include "wm_sdl_readback.h"
#include "wm_input.h"
#include "wm_state.h"

using namespace wm_ns;

namespace {

// Painting often ends several times in a row (a window, then each child); one upload per this
// many milliseconds keeps the display current without copying the window for each of them.
constexpr Uint32 kPresentIntervalMs = 15;
// While a long job pumps messages without ever sleeping, the display still hears from us this
// often, so it does not take the program for hung.
constexpr Uint32 kPumpIntervalMs = 100;

// Virtual keys the window manager has no public name for.
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkSnapshot = 0x2C;
constexpr int kVkLWin = 0x5B;
constexpr int kVkRWin = 0x5C;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkOem1 = 0xBA;       // ;:
constexpr int kVkOemPlus = 0xBB;    // =+
constexpr int kVkOemComma = 0xBC;   // ,<
constexpr int kVkOemMinus = 0xBD;   // -_
constexpr int kVkOemPeriod = 0xBE;  // .>
constexpr int kVkOem2 = 0xBF;       // /?
constexpr int kVkOem3 = 0xC0;       // `~
constexpr int kVkOem4 = 0xDB;       // [{
constexpr int kVkOem5 = 0xDC;       // \|
constexpr int kVkOem6 = 0xDD;       // ]}
constexpr int kVkOem7 = 0xDE;       // '"
constexpr int kVkOem102 = 0xE2;     // the extra key beside the left Shift

struct KeyRow {
  SDL_Scancode scancode;
  int vk;
};

constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},       {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},      {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},         {SDL_SCANCODE_MINUS, kVkOemMinus},
    {SDL_SCANCODE_EQUALS, kVkOemPlus},      {SDL_SCANCODE_LEFTBRACKET, kVkOem4},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOem6},   {SDL_SCANCODE_BACKSLASH, kVkOem5},
    {SDL_SCANCODE_NONUSHASH, kVkOem5},      {SDL_SCANCODE_SEMICOLON, kVkOem1},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7},     {SDL_SCANCODE_GRAVE, kVkOem3},
    {SDL_SCANCODE_COMMA, kVkOemComma},      {SDL_SCANCODE_PERIOD, kVkOemPeriod},
    {SDL_SCANCODE_SLASH, kVkOem2},          {SDL_SCANCODE_CAPSLOCK, kVkCapital},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot}, {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    {SDL_SCANCODE_PAUSE, kVkPause},         {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},           {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},       {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},       {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},           {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},               {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract},   {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},     {SDL_SCANCODE_KP_0, kVkNumpad0},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal},   {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
    {SDL_SCANCODE_APPLICATION, VK_APPS},    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},       {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},        {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},           {SDL_SCANCODE_LGUI, kVkLWin},
    {SDL_SCANCODE_RGUI, kVkRWin},
};

// The character TranslateMessage makes from WM_KEYDOWN of vk with these modifiers, -1 for none:
// the text event that follows such a key brings the same character a second time.
int KeyPathCharacter(int vk, bool shift, bool control) {
  if (vk >= 'A' && vk <= 'Z') return control ? vk - 'A' + 1 : shift ? vk : vk - 'A' + 'a';
  if (control) return -1;
  if (vk >= '0' && vk <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    return shift ? kShifted[vk - '0'] : vk;
  }
  if (vk == VK_SPACE) return ' ';
  return -1;
}

// Windows-1252 text as UTF-8 for the display; the five bytes without a character are left out.
std::string TitleOf(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    uint32_t cp = Plat_Cp1252ToUnicode(c);
    if (cp == PLAT_NO_CHAR) continue;
    char buf[4];
    size_t n = Plat_EncodeUtf8(cp, buf);
    out.append(buf, n);
  }
  return out;
}

// A display window and what it was last told.
struct Shown {
  HWND hwnd = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  bool decorated = false;
  bool visible = false;
  bool dirty = false;
  bool presented = false;
  RECT known{};            // the outer rectangle the display window stands for (screen)
  DWORD state = 0;         // WS_MINIMIZE, WS_MAXIMIZE or 0, as the display window has it
  std::string title;
  Uint32 lastPresent = 0;
  int presents = 0;
};

// The part of a window's outer rectangle its display window shows (window coordinates): all of
// it without a caption; with one, what lies inside the frame and the caption, which the display
// draws in its own way.
RECT ContentOf(const Window& w, bool decorated) {
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  if (!decorated) return RECT{0, 0, width, height};
  RECT in = Wm_FrameInsets(w.style & ~(WS_VSCROLL | WS_HSCROLL), w.exStyle & ~WS_EX_CLIENTEDGE,
                           false);
  RECT c{in.left, in.top, width - in.right, height - in.bottom};
  if (c.right <= c.left) c.right = c.left + 1;
  if (c.bottom <= c.top) c.bottom = c.top + 1;
  return c;
}

bool Decorated(const Window& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

// The desktop's clipboard through SDL, as the clipboard's bridge.
bool DesktopPut(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

bool DesktopGet(std::string* utf8) {
  if (SDL_HasClipboardText() != SDL_TRUE) return false;
  std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
  if (text == nullptr) return false;
  utf8->assign(text.get());
  return true;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class SdlBackend : public Backend {
 public:
  SdlBackend(int width, int height) : width_(width), height_(height) {
    ClipboardBridge bridge;
    bridge.put = &DesktopPut;
    bridge.get = &DesktopGet;
    Clipboard_SetBridge(bridge);
  }
  ~SdlBackend() override {
    // The clipboard stays in the process once the desktop is gone.
    Clipboard_SetBridge(ClipboardBridge{});
    for (auto& e : shown_) Release(*e);
    shown_.clear();
    for (auto& c : cursors_) SDL_FreeCursor(c.second);
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }

  const char* Name() const override { return "sdl"; }
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }

  DWORD Ticks() override {
    Uint32 now = SDL_GetTicks();
    if (now - lastPump_ >= kPumpIntervalMs) {
      // Only into SDL's own queue: nothing of ours runs here, so any caller may ask the time.
      lastPump_ = now;
      SDL_PumpEvents();
    }
    return DWORD(now);
  }

  bool Wait(DWORD timeoutMs) override {
    SyncAll();
    SDL_Event ev;
    int got = timeoutMs == UINT32_MAX
                  ? SDL_WaitEvent(&ev)
                  : SDL_WaitEventTimeout(&ev, int(std::min<DWORD>(timeoutMs, INT_MAX)));
    if (got == 0) return timeoutMs != UINT32_MAX;  // a timeout: the timer is due
    Handle(ev);
    while (SDL_PollEvent(&ev) != 0) Handle(ev);
    PresentDirty();
    return true;
  }

  void Poll() override {
    // Busy loops peek thousands of times a second; the display is asked at the pump rate.
    Uint32 now = SDL_GetTicks();
    if (now - lastPoll_ < kPumpIntervalMs) return;
    lastPoll_ = now;
    SyncAll();
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) Handle(ev);
    PresentDirty();
  }

  void Present(HWND hwnd) override {
    WindowRef w = Wm_Lookup(hwnd);
    if (w == nullptr || !Wm_IsTopLevel(*w)) return;
    Shown* e = SyncWindow(w);
    if (e == nullptr || !e->visible) return;
    e->dirty = true;
    if (!e->presented || SDL_GetTicks() - e->lastPresent >= kPresentIntervalMs) Upload(*e, *w);
  }

  void Beep() override {
    // The display has no bell of its own here; the active window flashes instead.
    if (Shown* e = Find(Wm().active)) SDL_FlashWindow(e->window, SDL_FLASH_BRIEFLY);
  }

  // The test interface.
  uint32_t WindowId(HWND hwnd) {
    Shown* e = Find(hwnd);
    return e != nullptr && e->visible ? SDL_GetWindowID(e->window) : 0;
  }

  COLORREF Pixel(HWND hwnd, int x, int y) {
    Shown* e = Find(hwnd);
    WindowRef w = Wm_Lookup(hwnd);
    if (e == nullptr || w == nullptr || !e->presented || e->texture == nullptr) return CLR_INVALID;
    RECT c = ContentOf(*w, e->decorated);
    int tx = x - c.left;
    int ty = y - c.top;
    if (tx < 0 || ty < 0 || tx >= e->textureWidth || ty >= e->textureHeight) return CLR_INVALID;
    SDL_Rect all{0, 0, e->textureWidth, e->textureHeight};
    SDL_RenderClear(e->renderer);
    SDL_RenderCopy(e->renderer, e->texture, nullptr, &all);
    SDL_Rect one{tx, ty, 1, 1};
    Uint32 pixel = 0;
    if (SDL_RenderReadPixels(e->renderer, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4) != 0) {
      return CLR_INVALID;
    }
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }

  int Presents(HWND hwnd) {
    Shown* e = Find(hwnd);
    return e != nullptr ? e->presents : 0;
  }

  // What the display server shows of a window, asked of the server itself rather than of our
  // texture, so that a test sees what reached the display.
  bool ReadBack(HWND hwnd, int x, int y, int width, int height, COLORREF* pixels) {
    Shown* e = Find(hwnd);
    WindowRef w = Wm_Lookup(hwnd);
    if (e == nullptr || w == nullptr || !e->visible || width <= 0 || height <= 0 || pixels == nullptr) return false;
    const RECT c = ContentOf(*w, e->decorated);
    std::vector<uint32_t> rgb(size_t(width) * size_t(height));
    if (!Wm_ReadDisplayWindow(e->window, x - c.left, y - c.top, width, height, rgb.data())) return false;
    for (size_t i = 0; i < rgb.size(); ++i) {
      pixels[i] = rgb[i] == kDisplayPixelNone ? CLR_INVALID : RGB((rgb[i] >> 16) & 0xFF, (rgb[i] >> 8) & 0xFF, rgb[i] & 0xFF);
    }
    return true;
  }


 private:
  Shown* Find(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    for (auto& e : shown_) {
      if (e->hwnd == hwnd) return e.get();
    }
    return nullptr;
  }

  Shown* ById(Uint32 id) {
    for (auto& e : shown_) {
      if (SDL_GetWindowID(e->window) == id) return e.get();
    }
    return nullptr;
  }

  static void Release(Shown& e) {
    if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
    if (e.renderer != nullptr) SDL_DestroyRenderer(e.renderer);
    if (e.window != nullptr) SDL_DestroyWindow(e.window);
    e.texture = nullptr;
    e.renderer = nullptr;
    e.window = nullptr;
  }

  void Drop(Shown* e) {
    Release(*e);
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                                [e](const std::unique_ptr<Shown>& p) { return p.get() == e; }),
                 shown_.end());
  }

  Shown* Create(const Window& w) {
    auto e = std::make_unique<Shown>();
    e->hwnd = w.handle;
    e->decorated = Decorated(w);
    RECT c = ContentOf(w, e->decorated);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (e->decorated) {
      if ((w.style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    } else {
      // Menus, tool tips and lists stand where the window manager puts them and take no focus.
      bool tip = w.cls != nullptr && Wm_SameName(w.cls->name, "tooltips_class32");
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR |
               (tip ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU);
    }
    e->title = w.text;
    e->window = SDL_CreateWindow(TitleOf(w.text).c_str(), w.rect.left + c.left, w.rect.top + c.top,
                                 c.right - c.left, c.bottom - c.top, flags);
    if (e->window == nullptr) return nullptr;
    e->renderer = SDL_CreateRenderer(e->window, -1, 0);
    if (e->renderer == nullptr) e->renderer = SDL_CreateRenderer(e->window, -1, SDL_RENDERER_SOFTWARE);
    if (e->renderer == nullptr) {
      Release(*e);
      return nullptr;
    }
    e->known = w.rect;
    shown_.push_back(std::move(e));
    return shown_.back().get();
  }

  // Brings the display window of a top-level window in line with it; the entry, or null when
  // the window is not shown on the display.
  Shown* SyncWindow(const WindowRef& w) {
    Shown* e = Find(w->handle);
    bool want = (w->style & WS_VISIBLE) != 0 && w->rect.right > w->rect.left &&
                w->rect.bottom > w->rect.top;
    if (!want) {
      if (e != nullptr && e->visible) {
        SDL_HideWindow(e->window);
        e->visible = false;
      }
      return e;
    }
    if (e != nullptr && e->decorated != Decorated(*w)) {
      // A caption came or went: the display's frame cannot follow, so the window is made anew.
      Drop(e);
      e = nullptr;
    }
    if (e == nullptr) e = Create(*w);
    if (e == nullptr) return nullptr;
    if (e->title != w->text) {
      e->title = w->text;
      SDL_SetWindowTitle(e->window, TitleOf(w->text).c_str());
    }
    DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    if (state != e->state) {
      e->state = state;
      if (state == WS_MINIMIZE) {
        SDL_MinimizeWindow(e->window);
      } else if (state == WS_MAXIMIZE) {
        SDL_MaximizeWindow(e->window);
      } else {
        SDL_RestoreWindow(e->window);
      }
    }
    if (state == 0 && !SameRect(e->known, w->rect)) {
      // The program moved or sized the window; while the display holds it minimised or
      // maximised, the display's size is the one that counts.
      RECT c = ContentOf(*w, e->decorated);
      SDL_SetWindowPosition(e->window, w->rect.left + c.left, w->rect.top + c.top);
      SDL_SetWindowSize(e->window, c.right - c.left, c.bottom - c.top);
      e->known = w->rect;
      e->dirty = true;
    }
    if (!e->visible) {
      SDL_ShowWindow(e->window);
      e->visible = true;
      e->dirty = true;
    }
    return e;
  }

  void SyncAll() {
    WmState& s = Wm();
    for (size_t i = 0; i < shown_.size();) {
      WindowRef w = Wm_Lookup(shown_[i]->hwnd);
      if (w == nullptr || !Wm_IsTopLevel(*w)) {
        Drop(shown_[i].get());
      } else {
        ++i;
      }
    }
    if (s.desktop != nullptr) {
      std::vector<WindowRef> tops = s.desktop->children;
      for (const WindowRef& w : tops) {
        if (w->alive) SyncWindow(w);
      }
    }
    if (s.active != lastActive_) {
      lastActive_ = s.active;
      Shown* e = Find(s.active);
      if (e != nullptr && e->visible && e->decorated) SDL_RaiseWindow(e->window);
    }
    PresentDirty();
    ApplyCursor();
  }

  void PresentDirty() {
    for (auto& e : shown_) {
      if (!e->dirty || !e->visible) continue;
      WindowRef w = Wm_Lookup(e->hwnd);
      if (w != nullptr) Upload(*e, *w);
    }
  }

  // Copies what the display window shows of the window's surface into its texture and presents.
  void Upload(Shown& e, const Window& w) {
    e.dirty = false;
    if (w.surface == nullptr) return;
    gdi_ns::Surface& surface = *w.surface;
    RECT c = ContentOf(w, e.decorated);
    c.right = std::min<LONG>(c.right, surface.Width());
    c.bottom = std::min<LONG>(c.bottom, surface.Height());
    int width = c.right - c.left;
    int height = c.bottom - c.top;
    if (width <= 0 || height <= 0) return;
    if (e.texture == nullptr || e.textureWidth != width || e.textureHeight != height) {
      if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
      // The surface's pixels are 0x00RRGGBB: the top byte means nothing, as in RGB888.
      e.texture = SDL_CreateTexture(e.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    width, height);
      e.textureWidth = e.texture != nullptr ? width : 0;
      e.textureHeight = e.texture != nullptr ? height : 0;
      if (e.texture == nullptr) return;
    }
    const uint32_t* first = surface.Pixels() + size_t(c.top) * size_t(surface.Width()) + size_t(c.left);
    if (SDL_UpdateTexture(e.texture, nullptr, first, surface.Width() * 4) != 0) return;
    SDL_Rect all{0, 0, width, height};
    SDL_RenderClear(e.renderer);
    SDL_RenderCopy(e.renderer, e.texture, nullptr, &all);
    SDL_RenderPresent(e.renderer);
    e.presented = true;
    e.lastPresent = SDL_GetTicks();
    e.presents++;
  }

  // The cursor the window manager last set: a system cursor as the display's own shape, a
  // program cursor from its image. A null or unknown cursor is the arrow.
  void ApplyCursor() {
    HCURSOR want = Wm().cursor;
    if (want == shownCursor_ && cursorSet_) return;
    shownCursor_ = want;
    cursorSet_ = true;
    for (auto& c : cursors_) {
      if (c.first == want) {
        SDL_SetCursor(c.second);
        return;
      }
    }
    SDL_Cursor* made = nullptr;
    if (IconObject* icon = Icon_Lookup(want)) {
      if (icon->systemId != 0) {
        made = SDL_CreateSystemCursor(SystemCursor(icon->systemId));
      } else if (!icon->images.empty()) {
        Image& image = icon->images[0];
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            image.argb.data(), image.width, image.height, 32, image.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (s != nullptr) {
          // The image is premultiplied; SDL blends straight alpha, which differs only at the
          // edges of the shape, where a cursor hardly shows it.
          made = SDL_CreateColorCursor(s, icon->hotSpot.x, icon->hotSpot.y);
          SDL_FreeSurface(s);
        }
      }
    }
    if (made == nullptr) made = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (made == nullptr) return;
    cursors_.push_back({want, made});
    SDL_SetCursor(made);
  }

  static SDL_SystemCursor SystemCursor(int id) {
    switch (id) {
      case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
      case 32514: return SDL_SYSTEM_CURSOR_WAIT;
      case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
      case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
      case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
      case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
      case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
      case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
      case 32648: return SDL_SYSTEM_CURSOR_NO;
      case 32649: return SDL_SYSTEM_CURSOR_HAND;
      case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
  }

  // The screen point of a point of a display window.
  POINT ScreenPoint(const Shown& e, const Window& w, int x, int y) {
    RECT c = ContentOf(w, e.decorated);
    return POINT{w.rect.left + c.left + x, w.rect.top + c.top + y};
  }

  void Handle(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_WINDOWEVENT:
        WindowEvent(ev.window);
        break;
      case SDL_MOUSEMOTION: {
        Shown* e = ById(ev.motion.windowID);
        WindowRef w = e != nullptr ? Wm_Lookup(e->hwnd) : nullptr;
        if (w != nullptr) Wm_InputMouseMove(ScreenPoint(*e, *w, ev.motion.x, ev.motion.y));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = ev.button.button == SDL_BUTTON_LEFT    ? kInputLeft
                     : ev.button.button == SDL_BUTTON_RIGHT ? kInputRight
                     : ev.button.button == SDL_BUTTON_MIDDLE ? kInputMiddle
                                                             : -1;
        Shown* e = ById(ev.button.windowID);
        WindowRef w = e != nullptr ? Wm_Lookup(e->hwnd) : nullptr;
        if (w == nullptr || button < 0) break;
        POINT p = ScreenPoint(*e, *w, ev.button.x, ev.button.y);
        const POINT& at = Wm().cursorPos;
        // The press happens where the pointer is; a press reported elsewhere moves it there first.
        if (p.x != at.x || p.y != at.y) Wm_InputMouseMove(p);
        Wm_InputMouseButton(button, ev.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        Wm_InputWheel(notches * kWheelDelta);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = ev.type == SDL_KEYDOWN;
        int vk = Screen_VirtualKey(int(ev.key.keysym.scancode), int(ev.key.keysym.sym));
        pendingCharacter_ = -1;
        if (vk == 0) break;
        UINT msg = Wm_InputKey(vk, down);
        if (msg == WM_KEYDOWN) {
          const WmState& s = Wm();
          int c = KeyPathCharacter(vk, s.keys[VK_SHIFT], s.keys[VK_CONTROL]);
          if (c >= ' ') pendingCharacter_ = c;
        }
        break;
      }
      case SDL_TEXTINPUT:
        Text(ev.text.text);
        break;
      case SDL_DROPBEGIN:
        dropping_ = true;
        dropWindow_ = ev.drop.windowID;
        dropNames_.clear();
        break;
      case SDL_DROPFILE: {
        std::unique_ptr<char, decltype(&SDL_free)> file(ev.drop.file, &SDL_free);
        if (file == nullptr) break;
        if (!dropping_) {
          // A display that announces no begin and end drops each file on its own.
          dropWindow_ = ev.drop.windowID;
          dropNames_.assign(1, std::string(file.get()));
          DeliverDrop();
          break;
        }
        if (ev.drop.windowID != 0) dropWindow_ = ev.drop.windowID;
        dropNames_.emplace_back(file.get());
        break;
      }
      case SDL_DROPTEXT:
        SDL_free(ev.drop.file);  // only files are taken
        break;
      case SDL_DROPCOMPLETE:
        if (ev.drop.windowID != 0) dropWindow_ = ev.drop.windowID;
        dropping_ = false;
        DeliverDrop();
        break;
      default:
        break;
    }
  }

  // Hands the gathered names to the top-level window they were dropped on, at the pointer.
  void DeliverDrop() {
    std::vector<std::string> names;
    names.swap(dropNames_);
    Shown* e = ById(dropWindow_);
    WindowRef w = e != nullptr ? Wm_Lookup(e->hwnd) : nullptr;
    if (w == nullptr || names.empty()) return;
    // While the desktop drags, the window hears no motion of the pointer: ask where it is.
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(e->window, &wx, &wy);
    POINT p = ScreenPoint(*e, *w, gx - wx, gy - wy);
    ScreenToClient(w->handle, &p);
    Drop_Deliver(w->handle, p, names);
  }

  void Text(const char* text) {
    size_t n = std::strlen(text);
    size_t at = 0;
    while (at < n) {
      uint32_t cp = 0;
      size_t used = Plat_DecodeUtf8(text + at, n - at, &cp);
      if (used == 0) break;
      at += used;
      int32_t byte = Plat_UnicodeToCp1252(cp);
      if (pendingCharacter_ >= 0) {
        // The key this text belongs to already makes its character through TranslateMessage.
        pendingCharacter_ = -1;
        continue;
      }
      if (byte < 0) {
        // No Windows-1252 byte: the code point itself, for a window that takes it.
        Wm_InputUniChar(cp);
        continue;
      }
      Wm_InputChar(static_cast<unsigned char>(byte));
    }
  }

  void WindowEvent(const SDL_WindowEvent& ev) {
    Shown* e = ById(ev.windowID);
    WindowRef w = e != nullptr ? Wm_Lookup(e->hwnd) : nullptr;
    if (w == nullptr) return;
    HWND hwnd = w->handle;
    switch (ev.event) {
      case SDL_WINDOWEVENT_CLOSE:
        if ((w->style & WS_DISABLED) != 0) {
          // A window waiting for a modal one cannot be closed, as with every other input.
          MessageBeep(0xFFFFFFFF);
        } else {
          PostMessageA(hwnd, WM_CLOSE, 0, 0);
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A window without a frame (a combo box's list, a menu) is never active on Windows: the
        // desktop hands its mirror the focus when it is shown, and activating it would take the
        // activation from its owner, which closes the list at once.
        if (!e->decorated) break;
        Activate(w);
        break;
      case SDL_WINDOWEVENT_MOVED: {
        if (e->state != 0) break;
        RECT c = ContentOf(*w, e->decorated);
        LONG x = ev.data1 - c.left;
        LONG y = ev.data2 - c.top;
        OffsetRect(&e->known, x - e->known.left, y - e->known.top);
        if (x != w->rect.left || y != w->rect.top) {
          SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        RECT c = ContentOf(*w, e->decorated);
        int width = ev.data1 + (w->rect.right - w->rect.left) - (c.right - c.left);
        int height = ev.data2 + (w->rect.bottom - w->rect.top) - (c.bottom - c.top);
        e->known.right = e->known.left + width;
        e->known.bottom = e->known.top + height;
        if (width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top) {
          SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
      }
      case SDL_WINDOWEVENT_MINIMIZED:
        e->state = WS_MINIMIZE;
        if ((w->style & WS_MINIMIZE) == 0) ShowWindow(hwnd, SW_MINIMIZE);
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        e->state = WS_MAXIMIZE;
        if ((w->style & WS_MAXIMIZE) == 0) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        e->state = 0;
        e->known = RECT{};  // whatever the display restored to, the manager's rectangle holds
        if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0) ShowWindow(hwnd, SW_RESTORE);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        e->dirty = true;
        break;
      default:
        break;
    }
  }

  // The display gave a window the focus: it becomes the active window. A window disabled by a
  // modal window it owns passes the activation on to that one, as a click on it would.
  void Activate(const WindowRef& w) {
    WmState& s = Wm();
    WindowRef target = w;
    if ((w->style & WS_DISABLED) != 0 && s.desktop != nullptr) {
      target = nullptr;
      for (const WindowRef& t : s.desktop->children) {
        if (t->owner == w->handle && t->alive && (t->style & WS_VISIBLE) != 0 &&
            (t->style & WS_DISABLED) == 0) {
          target = t;
          break;
        }
      }
      if (target == nullptr) return;
      if (Shown* e = Find(target->handle)) SDL_RaiseWindow(e->window);
    }
    if (s.active != target->handle) SetActiveWindow(target->handle);
  }

  int width_;
  int height_;
  Uint32 lastPoll_ = 0;
  Uint32 lastPump_ = 0;
  std::vector<std::unique_ptr<Shown>> shown_;
  HWND lastActive_ = nullptr;
  HCURSOR shownCursor_ = nullptr;
  bool cursorSet_ = false;
  std::vector<std::pair<HCURSOR, SDL_Cursor*>> cursors_;
  int pendingCharacter_ = -1;
  bool dropping_ = false;
  Uint32 dropWindow_ = 0;
  std::vector<std::string> dropNames_;
};

SdlBackend* Sdl() {
  Backend* b = Wm_Backend();
  if (b == nullptr || std::string_view(b->Name()) != "sdl") return nullptr;
  return static_cast<SdlBackend*>(b);
}

}  // namespace

namespace wm_ns {

std::unique_ptr<Backend> MakeSdlBackend(std::string* error) {
  // The program keeps its own signal handling, and a click into an inactive window counts, as
  // on Win32.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w < 1 ||
      bounds.h < 1) {
    *error = "the display reports no screen";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return nullptr;
  }
  SDL_StartTextInput();
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
  return std::make_unique<SdlBackend>(bounds.w, bounds.h);
}

}  // namespace wm_ns

int Screen_VirtualKey(int scancode, int keycode) {
  if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + scancode - SDL_SCANCODE_A;
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + scancode - SDL_SCANCODE_1;
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return VK_F1 + scancode - SDL_SCANCODE_F1;
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return kVkNumpad0 + 1 + scancode - SDL_SCANCODE_KP_1;
  }
  for (const KeyRow& row : kKeys) {
    if (row.scancode == scancode) return row.vk;
  }
  return 0;
}

BOOL Screen_Active() { return Sdl() != nullptr ? TRUE : FALSE; }

uint32_t Screen_WindowId(HWND hwnd) {
  SdlBackend* b = Sdl();
  return b != nullptr ? b->WindowId(hwnd) : 0;
}

COLORREF Screen_GetPixel(HWND hwnd, int x, int y) {
  SdlBackend* b = Sdl();
  return b != nullptr ? b->Pixel(hwnd, x, y) : CLR_INVALID;
}

int Screen_PresentCount(HWND hwnd) {
  SdlBackend* b = Sdl();
  return b != nullptr ? b->Presents(hwnd) : 0;
}

BOOL Screen_ReadDisplay(HWND hwnd, int x, int y, int width, int height, COLORREF* pixels) {
  SdlBackend* b = Sdl();
  return b != nullptr && b->ReadBack(hwnd, x, y, width, height, pixels) ? TRUE : FALSE;
}
