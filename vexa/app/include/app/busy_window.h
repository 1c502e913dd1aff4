// busy_window.h — T_BusyWindow, the small window that stands over the main window while a long
// job runs inside a command handler.
//
// It shows a content view (a progress panel, a message view, the information panel), a status line
// and up to two buttons, "Ok" and "Abbrechen". It keeps the user interface alive while the job
// calls Wait, carries the user's break back to the job, and appears only when the job takes longer
// than 0.6 seconds (of the window system's tick clock), so short jobs never flash a window. While
// it is on the screen the owner view's window is disabled (the toolkit's modal nesting), so input
// given to the owner meanwhile never starts a second command. A modal busy window is shown at once
// by Open, which returns only after an answer.
//
// Answers: "Ok" and Return are the positive answer, "Abbrechen", Escape and the window's close box
// a cancel; EndWaitOk and EndWaitCancel give them from program code.
#ifndef VEXA_APP_BUSY_WINDOW_H
#define VEXA_APP_BUSY_WINDOW_H

#include <cstdint>

#include "app/view.h"
#include "app/view_host.h"
#include "base/owned.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/input.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "win32/types.h"

class T_Application;

class T_BusyWindow : public T_View {
 public:
  /// The delay before a window that is not modal appears, in milliseconds (more than this).
  static constexpr uint32_t kShowDelayMs = 600;
  /// The period of the window's native timer, in microseconds.
  static constexpr uint32_t kTimerMicroseconds = 100000;

  /// A new window from the global pool; owner may be null (before the application object exists).
  static Owned<T_View> Create(T_Application* owner);
  explicit T_BusyWindow(T_Application* owner);
  ~T_BusyWindow() override;

  void Release() override;
  HWND GetHwnd() override;
  /// The window's frame, so a window shown over this one makes it modal.
  IDC_GuiInterface* GetGadget() override;
  /// Clears the answer; unless shown, notes the time and arms the show (at once when modal, and
  /// then runs the modal loop until an answer).
  void Open() override;
  /// Drops a pending show; a shown window ends the owner's modal state and is hidden.
  void Close() override;
  void SetView(Owned<T_View> view) override;
  T_View* GetView() override;
  /// Index 0 the window title, -1 the status line; others are ignored.
  void SetText(const char* text, int32_t index) override;
  void ShowCancelButton(bool show) override;
  void ShowOkButton(bool show) override;
  /// Processes pending messages while shown; shows a pending window after the delay. True when
  /// the user cancelled (also before the first Open).
  bool Wait() override;
  /// Without the "Ok" button the negation of Wait; with it, true once the positive answer came.
  bool WaitOk() override;
  /// Modal (shown at once, Open waits) or delayed.
  void SetOption(bool modal) override;
  /// The caption of the "Ok" button (null: "Ok").
  void SetStatus(const char* text) override;
  void SetOwnerView(T_View* view) override;
  void OnShow() override;
  void OnHide() override;
  void EndWaitOk() override;
  void EndWaitCancel() override;
  /// A pending show happens now.
  void Refresh() override;

  bool shown() const { return shown_; }
  bool showPending() const { return showPending_; }
  bool answered() const { return answered_; }
  IDC_LayoutWindow& frame() { return frame_; }
  IDC_Label& statusLabel() { return status_; }
  IDC_TextButton& okButton() { return ok_; }
  IDC_TextButton& cancelButton() { return cancel_; }
  IDC_Bar& separator() { return separator_; }
  IDC_GroupGuiInterface& bottomRow() { return bottomRow_; }

 private:
  void Show();
  void ApplyButtons();
  void ProcessPending();
  void Answer(bool cancelled);
  void ReleaseBinding();
  static bool ButtonClicked(void* context, const IDC_Event* event);
  static bool CloseAsked(void* context, const IDC_Event* event);
  static bool KeyTyped(IDC_KeyEvent* event);

  IDC_LayoutWindow frame_;
  T_Application* owner_;
  bool keepRunning_ = false;
  bool answered_ = false;
  bool shown_ = false;
  bool cancelled_ = true;
  bool cancelWanted_ = false;
  bool okWanted_ = false;
  bool modal_ = false;
  bool delayed_ = true;
  bool showPending_ = false;
  uint32_t startTicks_ = 0;
  IDC_CallbackHandler* binding_ = nullptr;  // counted while shown
  T_View* ownerView_ = nullptr;
  IDC_WindowServices* modalServices_ = nullptr;  // the owner's window made modal by the show
  IDC_Font normalFont_;
  IDC_Font boldFont_;
  T_ViewHost host_;
  IDC_Bar separator_;
  IDC_GroupGuiInterface bottomRow_;
  IDC_Label status_;
  IDC_GroupGuiInterface buttons_;
  IDC_TextButton ok_;
  IDC_TextButton cancel_;
};

#endif  // VEXA_APP_BUSY_WINDOW_H
