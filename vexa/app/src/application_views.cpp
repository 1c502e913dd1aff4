// application_views.cpp — the application object as the factory of the views of this core.
#include "app/application.h"
#include "app/busy_window.h"
#include "app/file_requester.h"
#include "app/info_panel.h"
#include "app/main_window.h"
#include "app/message_view.h"
#include "app/progress_panel.h"
#include "app/requesters.h"

Owned<T_View> T_Application::CreateProgressPanel() { return T_ProgressPanel::Create(this); }

Owned<T_View> T_Application::CreateOkCancelRequester() { return T_OkCancelRequester::Create(this); }

Owned<T_View> T_Application::CreateMessageView() { return T_MessageView::Create(this); }

Owned<T_View> T_Application::CreateYesNoRequester() { return T_YesNoRequester::Create(this); }

Owned<T_View> T_Application::CreateInputRequesterB() { return T_InputRequesterB::Create(this); }

Owned<T_View> T_Application::CreateErrorRequester() { return T_ErrorRequester::Create(this); }

// The main window becomes the owner only if it already exists: PeekMainWindow is used because
// GetMainWindow would create one as a side effect. T_BusyWindow::Show later disables that owner
// while the busy window is up.
Owned<T_View> T_Application::CreateBusyWindow() {
  Owned<T_View> window = T_BusyWindow::Create(this);
  if (T_View* main = PeekMainWindow(); main != nullptr) window->SetOwnerView(main);
  return window;
}

Owned<T_View> T_Application::CreateInfoPanel() { return T_InfoPanel::Create(this); }

Owned<T_View> T_Application::CreateInputRequesterA() { return T_InputRequesterA::Create(this); }

// The first call makes the main window and later calls return the same one. The application keeps
// ownership in mainWindow_, so callers must not release the pointer. The window gets the address
// of shuttingDown_, not a copy of its value.
T_View* T_Application::GetMainWindow() {
  if (!mainWindow_) mainWindow_ = T_MainWindow::Create(this, &shuttingDown_);
  return mainWindow_.get();
}

// Null until GetMainWindow has made the window, so callers must check the answer.
T_View* T_Application::PeekMainWindow() { return mainWindow_.get(); }

// Opening and saving share one class; the flag is false here and true for saving.
Owned<T_View> T_Application::CreateOpenFileRequester() { return T_FileRequester::Create(this, false); }

Owned<T_View> T_Application::CreateSaveFileRequester() { return T_FileRequester::Create(this, true); }
