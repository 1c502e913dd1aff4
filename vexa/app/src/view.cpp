// view.cpp — the defaults of the view base.
#include "app/view.h"

#include <cstdarg>

#include "base/pstring.h"

T_View::~T_View() = default;

HWND T_View::GetHwnd() { return nullptr; }
void T_View::Open() {}
void T_View::Close() {}
// The view is owned by this call, so a class with no place for it destroys it at once instead of
// leaking it. SetAuxView does the same.
void T_View::SetView(Owned<T_View> view) { view.Reset(); }
T_View* T_View::GetView() { return nullptr; }
void T_View::SetText(const char*, int32_t) {}
const char* T_View::GetText(int32_t) { return nullptr; }
void T_View::SetTabImage(const IDC_ImageRef*, int32_t) {}
void T_View::ClearTabs(int32_t) {}
void T_View::SetProgress(double) {}
void T_View::ShowCancelButton(bool) {}
void T_View::ShowOkButton(bool) {}
bool T_View::Wait() { return false; }
// WaitOk is the opposite of Wait, and IsQuitRequested below repeats Wait. With the defaults that
// means true and false; a class overriding Wait alone changes all three answers.
bool T_View::WaitOk() { return !Wait(); }
int32_t T_View::GetCommand() { return 0; }
IDC_GuiInterface* T_View::GetGadget() { return nullptr; }
void T_View::SetOption(bool) {}
bool T_View::IsQuitRequested() { return Wait(); }
void T_View::SetCurrentPage(int32_t) {}
int32_t T_View::GetCurrentPage() { return -1; }
void T_View::SetStatus(const char*) {}
void T_View::SetOwnerView(T_View*) {}
void T_View::EnableCommand(int32_t, bool) {}
// The title is text 0 unless a class overrides this, so what it changes depends on what that class
// keeps at index 0.
void T_View::SetTitle(const char* text) { SetText(text, 0); }
void T_View::OnShow() {}
void T_View::OnHide() {}
void T_View::EndWaitOk() {}
void T_View::EndWaitCancel() {}
void T_View::SetOwner(T_View*) {}
void T_View::Refresh() {}
void T_View::SetAuxView(Owned<T_View> view) { view.Reset(); }
T_View* T_View::GetAuxView() { return nullptr; }
bool T_View::OnCommand(int32_t) { return false; }
void T_View::SetValue(const char*) {}
bool T_View::ShowPanel(int32_t, bool) { return false; }

// Goes through SetText, so a class that handles SetText gets formatted texts without further work.
// The index comes before the format here, the reverse of SetText.
void T_View::SetTextF(int32_t index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The formatted text lives until SetText has returned; the view copies what it keeps.
  PString text = PString::FromFormat(format, args);
  va_end(args);
  SetText(text.text(), index);
}
