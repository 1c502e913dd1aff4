// custom_window.cpp — windows of the toolkit's own classes and the size of a text holder's label.
#include "custom_window.h"

#include "platform/module.h"
#include "win32/gdi.h"

namespace {

// Creates windows of registered classes, ties a native window to its gadget and measures labels.
// The class record carries the registered flag between calls, so the creator registers on demand
// and updates the record. Measuring goes through a text measure, which takes its content either
// from the holder's painter or from the plain text.
HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

bool Register(const IDC_CustomWindowClass& windowClass) {
  WNDCLASSA wc{};
  wc.style = windowClass.style;
  wc.lpfnWndProc = windowClass.procedure;
  wc.hInstance = ProgramInstance();
  // A class background may be a system colour index plus one, so that index 0 stays distinct from
  // no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = windowClass.name;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

HWND IDC_CreateCustomWindow(IDC_CustomWindowClass& windowClass, DWORD exStyle, DWORD style, HWND parent,
                            uintptr_t controlId) {
  HWND hwnd = nullptr;
  for (int attempt = 0; attempt < 2 && hwnd == nullptr; ++attempt) {
    // The old flag is kept when a retry fails to register, since the class may still exist and
    // creating failed for another reason.
    if (!windowClass.registered || attempt > 0) windowClass.registered = Register(windowClass) || windowClass.registered;
    hwnd = CreateWindowExA(exStyle, windowClass.name, nullptr, style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(controlId), ProgramInstance(), nullptr);
  }
  return hwnd;
}

void IDC_AdoptWindow(HWND hwnd, IDC_Win32GuiInterface* gadget, HFONT font) {
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(gadget));
  if (font != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

IDC_Size IDC_MeasureLabel(HWND window, const IDC_TextHolder& holder, const IDC_SizeHints& hints, uint8_t mode,
                          uint8_t layoutFlags) {
  IDC_TextMeasure measure;
  measure.window = window;
  measure.font = holder.attribute;
  measure.SetHints(hints);
  measure.mode = mode;
  if (holder.painter != nullptr) {
    IDC_ItemPainter& painter = *holder.painter;
    painter.InitMeasure();
    painter.window = window;
    painter.SetFromHolder(holder);
    painter.layoutFlags = layoutFlags;
    measure.content = &painter;
  } else {
    measure.text = holder.Text();
  }
  return measure.Measure().size;
}
