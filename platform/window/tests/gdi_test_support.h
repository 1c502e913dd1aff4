// gdi_test_support.h — a white 32-bit memory canvas for the GDI tests.
//
// Every GDI test draws on a memory device context with a top-down 32-bit DIB section selected,
// so pixels can be read both through the test interface and straight from the section's memory.
#ifndef PLATFORM_WINDOW_TESTS_GDI_TEST_SUPPORT_H
#define PLATFORM_WINDOW_TESTS_GDI_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "win32/gdi.h"
#include "win32/headless_gdi.h"

namespace gdi_test {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

/// A 32-bit DIB section of the given size in a memory context, filled white.
class Canvas {
 public:
  Canvas(int width, int height, bool bottomUp = false) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    Clear(kWhite);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  HBITMAP Bitmap() const { return bitmap_; }
  uint32_t* Bits() const { return static_cast<uint32_t*>(bits_); }
  COLORREF At(int x, int y) const { return Headless_GetDCPixel(dc_, x, y); }
  void Clear(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  /// Pixels of the rectangle (right and bottom outside) that are not `colour`.
  int CountNot(COLORREF colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += At(x, y) != colour;
    return n;
  }
  int CountNot(COLORREF colour) const { return CountNot(colour, 0, 0, width_, height_); }
  /// The smallest box (right and bottom outside) of the pixels that are not `colour`; all zero
  /// when there are none.
  RECT Ink(COLORREF colour) const {
    RECT r{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != colour) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    if (r.right == 0) r = RECT{0, 0, 0, 0};
    return r;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

/// Switches the fixed-width metrics mode for one scope.
class FixedMetrics {
 public:
  explicit FixedMetrics(bool on) : was_(Headless_FixedMetrics()) { Headless_SetFixedMetrics(on); }
  ~FixedMetrics() { Headless_SetFixedMetrics(was_); }

 private:
  BOOL was_;
};

}  // namespace gdi_test

#endif  // PLATFORM_WINDOW_TESTS_GDI_TEST_SUPPORT_H
