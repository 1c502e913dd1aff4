// sdl_test.cpp — the screen back end's parts that need no display: the key translation and the
// refusal of the screen's test interface while the headless back end runs.
//
// The back end itself is tested against SDL's offscreen display in screen_test.cpp, a test
// program of its own, since a process chooses its display once.
#include <gtest/gtest.h>

#include <SDL.h>

#include "win32/screen.h"
#include "wm_test_support.h"

namespace {

// One key as SDL reports it, by position and by layout, with the virtual key that
// Screen_VirtualKey must answer for it. The table is run row by row without a display. The two
// inputs disagree where a layout moves or relabels a key, and those rows settle which of the two
// wins.
struct KeyRow {
  const char* what;
  // The position on the keyboard, whatever the layout prints there. It decides the digits:
  // SDL_SCANCODE_1 with SDLK_AMPERSAND is still '1'.
  int scancode;
  // What the layout makes of that position. It wins for letters, so SDL_SCANCODE_Y with SDLK_z
  // gives 'Z'; with a code that is no letter, such as SDLK_AT, the position counts again.
  int keycode;
  // 0 is the expected answer for a key without a translation.
  int vk;
};

// Virtual keys as a US keyboard numbers them; letters follow the layout's key code.
const KeyRow kKeyRows[] = {
    {"letter, US layout", SDL_SCANCODE_A, SDLK_a, 'A'},
    {"letter Z at the US Y position (German layout)", SDL_SCANCODE_Y, SDLK_z, 'Z'},
    {"letter Y at the US Z position (German layout)", SDL_SCANCODE_Z, SDLK_y, 'Y'},
    {"letter key making no letter: by position", SDL_SCANCODE_Q, SDLK_AT, 'Q'},
    {"digit 1", SDL_SCANCODE_1, SDLK_1, '1'},
    {"digit 9", SDL_SCANCODE_9, SDLK_9, '9'},
    {"digit 0", SDL_SCANCODE_0, SDLK_0, '0'},
    {"digit key of a French layout", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, VK_F1},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, VK_F10},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, VK_F12},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, VK_UP},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME},
    {"End", SDL_SCANCODE_END, SDLK_END, VK_END},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
    {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, VK_INSERT},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
    {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
    {"left Control", SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL},
    {"right Control", SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL},
    {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU},
    {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, VK_MENU},
    {"menu key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, VK_APPS},
    {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 0xBD},
    {"comma", SDL_SCANCODE_COMMA, SDLK_COMMA, 0xBC},
    {"period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0xBE},
    {"semicolon key (o-umlaut on a German layout)", SDL_SCANCODE_SEMICOLON, 0xF6, 0xBA},
    {"key beside the left Shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0xE2},
    {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60},
    {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67},
    {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, 0x69},
    {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0x6B},
    {"keypad decimal", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x6E},
    {"unknown key", SDL_SCANCODE_F20, SDLK_F20, 0},
    {"no key at all", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
};

TEST(ScreenKeys, VirtualKeyTable) {
  for (const KeyRow& row : kKeyRows) {
    SCOPED_TRACE(row.what);
    // Left and right modifiers share one virtual key, and the keypad Enter shares VK_RETURN with
    // Return, so the answer does not tell the two apart. EXPECT_EQ lets the rows after a failing
    // one still run.
    EXPECT_EQ(Screen_VirtualKey(row.scancode, row.keycode), row.vk);
  }
}

class ScreenHeadlessTest : public wm_test::WmTest {};

// The window handle is a valid one, so the refusals below are not the answer to a bad handle.
TEST_F(ScreenHeadlessTest, ScreenCallsRefuseWhileHeadless) {
  HWND w = Top(0, 0, 100, 80);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Screen_Active());
  EXPECT_EQ(Screen_WindowId(w), 0u);
  // A COLORREF made of three colour bytes has a zero top byte, so this value cannot be mistaken
  // for a pixel; white would be 0x00FFFFFF.
  EXPECT_EQ(Screen_GetPixel(w, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Screen_PresentCount(w), 0);
}

}  // namespace
