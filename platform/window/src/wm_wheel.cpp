// wm_wheel.cpp — turning the mouse wheel into lines to scroll.
//
// Three lines per notch of WHEEL_DELTA makes one line per third of a notch; the remainder waits
// for the next turn in the same direction, so a wheel that reports a notch in small steps
// scrolls as far as one that reports it at once.
#include "wm_wheel.h"

#include "win32/user.h"

namespace wm_ns {

namespace {

static_assert(WHEEL_DELTA % kWheelLinesPerNotch == 0, "a line is a whole part of a notch");
constexpr int kPerLine = WHEEL_DELTA / kWheelLinesPerNotch;

}  // namespace

int Wheel_Lines(int* carry, int delta) {
  if (delta == 0) return 0;
  if ((*carry > 0 && delta < 0) || (*carry < 0 && delta > 0)) *carry = 0;
  *carry += delta;
  const int lines = *carry / kPerLine;  // towards zero: the rest keeps its sign
  *carry -= lines * kPerLine;
  // A turn away from the user (positive) moves towards the start.
  return -lines;
}

}  // namespace wm_ns
