// gui_test_support.h — what the toolkit's tests share: an image list of one plain image, the
// message pumps, a journal of list callbacks and a painter that records what it draws.
#ifndef VEXA_GUI_TESTS_SUPPORT_GUI_TEST_SUPPORT_H
#define VEXA_GUI_TESTS_SUPPORT_GUI_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "gui/draw.h"
#include "gui/label.h"
#include "gui/window.h"
#include "win32/gdi.h"
#include "win32/imagelist.h"
#include "win32/user.h"

namespace gui_testing {

/// An image list holding one plain image of the given size and colour (red unless told), added
/// with pure green as its mask colour.
class Images {
 public:
  Images(int32_t width, int32_t height, COLORREF colour = RGB(255, 0, 0)) {
    images.handle = IDC_ImageList::Create(width, height, 1, 1);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
      auto* pixels = static_cast<uint8_t*>(bits);
      for (int32_t i = 0; i < width * height; ++i) {
        pixels[4 * i + 0] = GetBValue(colour);
        pixels[4 * i + 1] = GetGValue(colour);
        pixels[4 * i + 2] = GetRValue(colour);
      }
      added = ImageList_AddMasked(images.handle, bitmap, RGB(0, 255, 0));
      DeleteObject(bitmap);
    }
    image = IDC_ImageRef{&images, 0};
  }
  ~Images() { IDC_ImageList::Destroy(images.handle); }
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;

  IDC_ImageList images;
  IDC_ImageRef image{nullptr, 0};
  /// The index the image was added at: 0, or -1 when the bitmap or the adding failed.
  int added = -1;
};

/// Retrieves and dispatches every waiting message (at most 10000, so that a window that never
/// validates cannot hold a test).
inline void Pump() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

/// Runs the window's own message loop once without waiting: everything waiting goes through the
/// toolkit's routing as in the program.
inline void Pump(IDC_Win32WindowGuiInterface& window) {
  IDC_LoopControl control;
  control.wait = false;
  window.RunLoop(control);
}

/// One journal for the callbacks of a list-like control, so that their order can be checked.
struct Journal {
  std::vector<std::string> entries;
  std::vector<IDC_Event> selects;
  std::vector<IDC_Event> contexts;
  bool contextAnswer = false;
};

/// Select callback: "select <key>/<detail>".
inline bool OnSelect(void* context, const IDC_Event* event) {
  auto* journal = static_cast<Journal*>(context);
  journal->selects.push_back(*event);
  journal->entries.push_back("select " + std::to_string(event->key) + "/" + std::to_string(event->detail));
  return true;
}

/// Context callback: "context"; answers the journal's context answer.
inline bool OnContext(void* context, const IDC_Event* event) {
  auto* journal = static_cast<Journal*>(context);
  journal->contexts.push_back(*event);
  journal->entries.push_back("context");
  return journal->contextAnswer;
}

/// Menu open/close callback: "menu open" (detail 2) or "menu close".
inline bool OnMenuOpenClose(void* context, const IDC_Event* event) {
  auto* journal = static_cast<Journal*>(context);
  journal->entries.push_back(event->detail == 2 ? "menu open" : "menu close");
  return true;
}

/// Menu command callback: "command <key>".
inline bool OnMenuCommand(void* context, const IDC_Event* event) {
  static_cast<Journal*>(context)->entries.push_back("command " + std::to_string(event->key));
  return true;
}

/// Records what it is asked to draw (text, rectangle, colour kinds, -1 for none), then draws it.
struct RecordingPainter : IDC_ItemPainter {
  bool Draw(const IDC_Rect& rect) override {
    drawn.push_back(text != nullptr ? text : "(null)");
    rects.push_back(rect);
    textKinds.push_back(textColor != nullptr ? textColor->kind : -1);
    backgroundKinds.push_back(backgroundColor != nullptr ? backgroundColor->kind : -1);
    return IDC_ItemPainter::Draw(rect);
  }
  std::vector<std::string> drawn;
  std::vector<IDC_Rect> rects;
  std::vector<int32_t> textKinds;
  std::vector<int32_t> backgroundKinds;
};

}  // namespace gui_testing

#endif  // VEXA_GUI_TESTS_SUPPORT_GUI_TEST_SUPPORT_H
