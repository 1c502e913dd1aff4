// wm_wheel.h — turning the mouse wheel into lines to scroll, shared by the scrolling controls.
//
// A wheel notch is WHEEL_DELTA; the controls that scroll by lines (a multi-line edit field, the
// list box, the list view and the tree view) move three lines per notch. Fine-grained wheels
// send parts of a notch, so each control keeps what did not yet make a whole line and adds the
// next turn to it. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_WHEEL_H
#define PLATFORM_WINDOW_SRC_WM_WHEEL_H

namespace wm_ns {

/// Lines scrolled per wheel notch.
inline constexpr int kWheelLinesPerNotch = 3;

/// The lines a turn of delta (WM_MOUSEWHEEL's signed turn) scrolls, added to what *carry kept
/// from earlier turns: positive to scroll towards the end (the wheel turned towards the user),
/// negative towards the start. What does not make a whole line stays in *carry; a turn in the
/// other direction first forgets it. 0 for a zero turn.
int Wheel_Lines(int* carry, int delta);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_WHEEL_H
