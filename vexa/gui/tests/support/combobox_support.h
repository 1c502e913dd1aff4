// combobox_support.h — what the combo box's tests share: the headless display's fixed metrics as a
// combo box sizes itself by them, and the texts its native list shows.
#ifndef VEXA_GUI_TESTS_SUPPORT_COMBOBOX_SUPPORT_H
#define VEXA_GUI_TESTS_SUPPORT_COMBOBOX_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "win32/user.h"

namespace gui_testing {

// Fixed metrics: a line is 13 pixels high, a character 7 wide.
inline constexpr int32_t kLine = 13;
inline constexpr int32_t kChar = 7;
// What every size adds: the padding (2 x 0), a scroll bar (16) and the sizing frame (2 x 4).
inline constexpr int32_t kExtraWidth = 2 + 16 + 2 * 4;
inline constexpr int32_t kExtraHeight = 2 * 4;
// The simple kind's further height: 2 x 4 - 1.
inline constexpr int32_t kSimpleExtraHeight = 2 * 4 - 1;

/// The texts of the native list's entries in order ("<long>" for one of 64 bytes or more).
inline std::vector<std::string> NativeTexts(HWND combo) {
  std::vector<std::string> texts;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    char buffer[64] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= LRESULT(sizeof(buffer))) {
      texts.push_back("<long>");
      continue;
    }
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    texts.push_back(buffer);
  }
  return texts;
}

}  // namespace gui_testing

#endif  // VEXA_GUI_TESTS_SUPPORT_COMBOBOX_SUPPORT_H
