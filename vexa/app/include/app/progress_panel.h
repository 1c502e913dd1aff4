// progress_panel.h — T_ProgressPanel, the content that long jobs show in their busy window.
//
// A centred message line and a progress bar (80 characters wide, hidden until the first fraction
// of -0.01 or more). A job may set a text for every item it handles: while the panel is on the
// screen the text only waits as the pending text, and a timer of 0.05 seconds puts the last one
// into the line, so the window is repainted at most twenty times a second. While the panel is
// hidden a text goes into the line at once. The timer runs exactly while the panel is shown.
#ifndef VEXA_APP_PROGRESS_PANEL_H
#define VEXA_APP_PROGRESS_PANEL_H

#include <cstdint>

#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/label.h"
#include "gui/progress.h"
#include "gui/timer.h"

class T_Application;

class T_ProgressPanel : public T_View, protected T_ShowListener {
 public:
  /// The refresh period of the message line, in seconds.
  static constexpr double kRefreshSeconds = 0.05;

  static Owned<T_View> Create(T_Application* owner);
  explicit T_ProgressPanel(T_Application* owner);
  ~T_ProgressPanel() override;

  void Release() override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Index 0: the message line (pending while shown, at once while hidden); others ignored.
  void SetText(const char* text, int32_t index) override;
  /// Below -0.01 hides the bar (the value still reaches it); anything else shows it.
  void SetProgress(double fraction) override;

  /// A repeating timer of the panel's window (replacing an earlier one); nothing without a window.
  void StartTimer();
  void StopTimer();
  /// The pending text goes into the message line.
  void OnTimer();

  IDC_Label& label() { return label_; }
  IDC_Progress& bar() { return bar_; }
  bool barShown() const { return barShown_; }
  bool textPending() const { return textPending_; }
  bool timerRunning() const { return timer_.get() != nullptr; }

 protected:
  void BeforeShown(bool shown) override;
  void AfterShown(bool shown) override;

 private:
  static bool TimerCallback(void* context, const IDC_Event* event);

  T_Application* owner_;
  T_ViewGroup group_;
  IDC_CallbackTimerTarget tick_;
  bool barShown_ = false;
  bool textPending_ = false;
  PString pendingText_;
  IDC_TimerItemRef timer_;
  IDC_Font font_;
  IDC_Label label_;
  IDC_Progress bar_;
};

#endif  // VEXA_APP_PROGRESS_PANEL_H
