// x11_keys.cpp — keys on the X server's keyboard for the characters a screen test types.
//
//   vexa_x11_keys KEYSYM...
//
// Each KEYSYM (a number as xdotool names it, "0x00e9"; "shift+" in front is passed over, names of
// keys such as "Home" or "ctrl+Right" are left alone) that the keyboard map lacks gets a key of its
// own that had none, with the small letter first and the capital second where the character has
// both. xdotool otherwise lends a key to such a character for the moment it types it and takes it
// back at once: a program that reads the key after that (a busy one, a sanitizer build) reads
// another character or none. Exit 0, or 1 with a line on standard error when the display cannot be
// opened or there are fewer free keys than characters.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "vexa_x11_keys: no display\n");
    return 1;
  }
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display, &first, &last);
  int perKey = 0;
  KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perKey);
  if (map == nullptr || perKey < 2) {
    std::fprintf(stderr, "vexa_x11_keys: no keyboard map\n");
    return 1;
  }
  std::set<KeySym> present;
  // Free keys from the top: xdotool lends the lowest free key, and the lowest keycode has no name
  // in the server's keyboard description, which then keeps no symbols for it.
  std::vector<int> free;
  for (int code = last; code > first; --code) {
    bool empty = true;
    for (int level = 0; level < perKey; ++level) {
      const KeySym sym = map[(code - first) * perKey + level];
      if (sym == NoSymbol) continue;
      // Only what a key gives alone or with Shift can be typed without another modifier.
      if (level < 2) present.insert(sym);
      empty = false;
    }
    if (empty) free.push_back(code);
  }
  XFree(map);

  size_t used = 0;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name.rfind("shift+", 0) == 0) name.erase(0, 6);
    if (name.rfind("0x", 0) != 0) continue;
    const KeySym sym = KeySym(std::strtoul(name.c_str() + 2, nullptr, 16));
    KeySym lower = NoSymbol;
    KeySym upper = NoSymbol;
    XConvertCase(sym, &lower, &upper);
    if (present.count(sym) != 0 || present.count(lower) != 0) continue;
    if (used == free.size()) {
      std::fprintf(stderr, "vexa_x11_keys: no free key for %s\n", argv[i]);
      return 1;
    }
    std::vector<KeySym> row(size_t(perKey), NoSymbol);
    row[0] = lower;
    row[1] = upper != lower ? upper : NoSymbol;
    XChangeKeyboardMapping(display, free[used++], perKey, row.data(), 1);
    present.insert(lower);
    present.insert(upper);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
