// layout_window.cpp — the top-level window whose client area is a layout.
//
// The window itself is placed by its frame; its client layout is placed in the client rectangle
// whenever the client size changes, except while the window's layout lock is raised (a handler
// that changes many gadgets, a window that accepted closing): the lock's release lays out once.
#include "gui/layout.h"

#include "gui/timer.h"

IDC_LayoutWindow::IDC_LayoutWindow() : IDC_LayoutGuiInterface<IDC_Win32WindowGuiInterface>(true) {}

IDC_LayoutWindow::IDC_LayoutWindow(uint32_t timerInterval)
    : IDC_LayoutGuiInterface<IDC_Win32WindowGuiInterface>(true) {
  IDC_WindowData* data = windowData();
  if (data->timers == nullptr) data->timers = IDC_CreateTimer();
  StartTimer(timerInterval);
}

IDC_LayoutWindow::IDC_LayoutWindow(IDC_GuiInterface* owner)
    : IDC_LayoutGuiInterface<IDC_Win32WindowGuiInterface>(true) {
  if (owner != nullptr) SetOwner(owner->GetNativeWindow());
}

bool IDC_LayoutWindow::GetRect(IDC_Rect& out) { return IDC_Win32WindowGuiInterface::GetRect(out); }

bool IDC_LayoutWindow::OnResize(const IDC_Size& client) {
  if (layoutLock() != 0) return false;
  return SetRect(IDC_Rect{0, 0, client.width - 1, client.height - 1});
}
