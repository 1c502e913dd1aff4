// window_walk.h — what the tests that drive windows read of them: a window's text and class, its
// children at any depth, and its visible edit fields in screen order.
#ifndef VEXA_VIEWS_TESTS_SUPPORT_WINDOW_WALK_H
#define VEXA_VIEWS_TESTS_SUPPORT_WINDOW_WALK_H

#include <algorithm>
#include <string>
#include <vector>

#include "win32/user.h"

inline std::string WindowText(HWND hwnd) {
  char buffer[1024] = {};
  GetWindowTextA(hwnd, buffer, int(sizeof buffer));
  return buffer;
}

inline std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, int(sizeof name));
  return name;
}

/// Calls visit for every child of parent, each before its own children.
template <class Visit>
void EachChild(HWND parent, Visit&& visit) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    visit(child);
    EachChild(child, visit);
  }
}

/// The visible edit fields of a window from top to bottom.
inline std::vector<HWND> EditFields(HWND window) {
  std::vector<HWND> fields;
  EachChild(window, [&](HWND child) {
    if (ClassOf(child) == "EDIT" && IsWindowVisible(child)) fields.push_back(child);
  });
  std::sort(fields.begin(), fields.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return fields;
}

#endif  // VEXA_VIEWS_TESTS_SUPPORT_WINDOW_WALK_H
