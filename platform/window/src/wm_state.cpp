// wm_state.cpp — the window manager's state, window handles, classes and the choice of back end.
//
// A window handle is (generation << 32) | (slot + 1): a destroyed window's slot is reused with a
// new generation, so an old handle is refused instead of naming a stranger. Class names compare
// with Latin-1 case folding, as Win32 class names compare without regard to case.
#include "wm_state.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string_view>

#include "library_state.h"
#include "platform/charclass.h"
#include "wm_headless.h"
#include "wm_sdl.h"

namespace wm_ns {

// Lengths are compared first, so the loop can index both names with one counter. Bytes count as
// equal when the fold table maps them to the same value.
bool Wm_SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise become a negative
    // index into the table.
    if (Latin1_FoldUpper[static_cast<unsigned char>(a[i])] !=
        Latin1_FoldUpper[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

// Valid only between Wm_Create and Wm_Destroy. Wm_Lookup reads the library's pointer itself, so it
// can answer null outside that span.
WmState& Wm() {
  WmState* state = WinLibrary().wm;
  assert(state != nullptr && "window manager used outside the library's life");
  return *state;
}

void Wm_Create() { WinLibrary().wm = new WmState(); }

void Wm_Destroy() {
  delete WinLibrary().wm;
  WinLibrary().wm = nullptr;
}

// The choice is made on the first call and kept. Null means that no back end could be started, and
// callers must expect it.
Backend* Wm_Backend() {
  WmState& s = Wm();
  if (!s.backendChosen) {
    // Set before the attempt, so a failed start is reported once and later calls return null
    // without trying again.
    s.backendChosen = true;
    const char* value = std::getenv("VEXA_DISPLAY");
    std::string name = value != nullptr ? value : "";
    // A variable that is set but empty counts as unset.
    if (name.empty()) {
      // The screen is the default where there is one; without a display only headless can run.
      bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
      name = display ? "sdl" : "headless";
    }
    if (name == "headless") {
      s.backend = MakeHeadlessBackend();
    } else if (name == "sdl") {
      std::string error;
      s.backend = MakeSdlBackend(&error);
      if (s.backend == nullptr) {
        std::fprintf(stderr, "vexa: the sdl display cannot start (%s); set VEXA_DISPLAY=headless\n",
                     error.c_str());
      }
    } else {
      std::fprintf(stderr, "vexa: VEXA_DISPLAY is \"%s\"; it must be \"headless\" or \"sdl\"\n",
                   name.c_str());
    }
    if (s.backend != nullptr) {
      // The desktop exists as soon as there is a display: it covers the screen.
      WindowRef d = Wm_NewWindow();
      d->style = WS_VISIBLE | WS_CLIPCHILDREN;
      d->rect = RECT{0, 0, s.backend->ScreenWidth(), s.backend->ScreenHeight()};
      d->normalRect = d->rect;
      d->text = "";
      s.desktop = d;
    }
  }
  return s.backend.get();
}

// Splits the handle into its halves: 0x0000000200000001 means slot number 1, generation 2, and is
// looked up at index 0. Anything that doesn't match gives null.
WindowRef Wm_Lookup(HWND hwnd) {
  const WmState* state = WinLibrary().wm;
  if (state == nullptr || hwnd == nullptr) return nullptr;
  uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
  uintptr_t slot = (v & 0xFFFFFFFFu);
  uint32_t gen = uint32_t(v >> 32);
  if (slot == 0 || slot > state->slots.size()) return nullptr;
  const WindowRef& w = state->slots[slot - 1];
  // A window can still occupy its slot after it has stopped being alive; its handle is refused
  // from then on.
  if (w == nullptr || state->generations[slot - 1] != gen || !w->alive) return nullptr;
  return w;
}

// Takes the lowest free slot, or grows both vectors together, since slots and generations share
// one index.
WindowRef Wm_NewWindow() {
  WmState& s = Wm();
  size_t slot = 0;
  while (slot < s.slots.size() && s.slots[slot] != nullptr) ++slot;
  if (slot == s.slots.size()) {
    s.slots.push_back(nullptr);
    s.generations.push_back(0);
  }
  // Generation 0 is never handed out, so no handle is a small integer.
  uint32_t gen = s.generations[slot] + 1;
  // After generation 0xFFFFFFFF the sum wraps to 0, which is skipped.
  if (gen == 0) gen = 1;
  s.generations[slot] = gen;
  auto w = std::make_shared<Window>();
  // The first window in index 0 gets 0x0000000100000001; the next one to use that index gets
  // 0x0000000200000001.
  w->handle = reinterpret_cast<HWND>((uintptr_t(gen) << 32) | uintptr_t(slot + 1));
  s.slots[slot] = w;
  return w;
}

// The slot is cleared only if it still holds this very window, so a repeated call can't evict a
// newer one. The generation stays, so that Wm_NewWindow can step past it. The object itself lives
// on while others hold references.
void Wm_FreeHandle(const WindowRef& w) {
  WmState& s = Wm();
  uintptr_t slot = reinterpret_cast<uintptr_t>(w->handle) & 0xFFFFFFFFu;
  if (slot != 0 && slot <= s.slots.size() && s.slots[slot - 1] == w) s.slots[slot - 1] = nullptr;
}

std::shared_ptr<WindowClass> Wm_FindClass(LPCSTR name) {
  // An integer packed into the pointer is turned away before it could be read as text, so classes
  // are found by name only.
  if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  for (const auto& c : Wm().classes) {
    if (Wm_SameName(c->name, name)) return c;
  }
  return nullptr;
}

}  // namespace wm_ns

using namespace wm_ns;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // Extra class or window bytes are refused outright rather than ignored.
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) ||
      wc->lpszClassName[0] == '\0' || wc->lpfnWndProc == nullptr || wc->cbClsExtra != 0 ||
      wc->cbWndExtra != 0) {
    return 0;
  }
  if (Wm_FindClass(wc->lpszClassName) != nullptr) return 0;
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  WmState& s = Wm();
  s.classes.push_back(c);
  // Atoms are 0xC000 upwards, as Win32 numbers registered names.
  return ATOM(0xC000 + s.classes.size() - 1);
}

// The instance plays no part in the match. A class with a nonzero window count stays registered.
BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  WmState& s = Wm();
  for (size_t i = 0; i < s.classes.size(); ++i) {
    if (s.classes[i] == Wm_FindClass(name)) {
      if (s.classes[i]->windows > 0) return FALSE;
      s.classes.erase(s.classes.begin() + long(i));
      return TRUE;
    }
  }
  return FALSE;
}

LONG_PTR GetClassLongA(HWND hwnd, int index) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w->cls == nullptr) return 0;
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCL_STYLE: return LONG_PTR(c.style);
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(c.proc);
    case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c.background);
    case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(c.cursor);
    case GCL_HICON: return reinterpret_cast<LONG_PTR>(c.icon);
  }
  return 0;
}

// The class object is shared, so a change shows in each window that points to it. Returns the
// previous value, or 0 on refusal.
LONG_PTR SetClassLongA(HWND hwnd, int index, LONG_PTR value) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w->cls == nullptr) return 0;
  WindowClass& c = *w->cls;
  LONG_PTR old = GetClassLongA(hwnd, index);
  switch (index) {
    case GCL_STYLE: c.style = UINT(value); break;
    case GCL_WNDPROC:
      // A class must keep a window procedure, so null leaves the old one in place.
      if (value == 0) return 0;
      c.proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCL_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    default: return 0;
  }
  return old;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w->cls == nullptr || buffer == nullptr || size < 1) return 0;
  // One byte is kept for the terminator: with size 4, "Button" is cut to "But" and 3 is returned.
  size_t n = std::min(w->cls->name.size(), size_t(size - 1));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = '\0';
  return int(n);
}
