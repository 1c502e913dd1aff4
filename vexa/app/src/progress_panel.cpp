// progress_panel.cpp — the progress content: a paced message line and a progress bar.
#include "app/progress_panel.h"

#include "base/allocator.h"

// Shows a message line above a progress bar and limits how often the message is redrawn. While the
// group is shown, SetText only parks the text and raises a flag; the timer callback later copies
// the newest one into the label, so texts replaced in between are dropped. While hidden, the text
// goes straight into the label. The timer is scheduled after the group appears and dropped before
// it hides.
Owned<T_View> T_ProgressPanel::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_ProgressPanel>(owner));
}

T_ProgressPanel::T_ProgressPanel(T_Application* owner)
    : owner_(owner), group_(this, true), tick_(IDC_Callback{&TimerCallback, this}), label_(&group_, nullptr),
      bar_(&group_) {
  font_.Create();
  group_.SetTextAttribute(&font_);
  label_.flags |= IDC_STATIC_CENTER;
  bar_.hints().prefWidthChars = 80;
  group_.ShowChild(&bar_, false);
}

T_ProgressPanel::~T_ProgressPanel() { StopTimer(); }

void T_ProgressPanel::Release() { DefaultAllocator->Delete(this); }

void T_ProgressPanel::SetText(const char* text, int32_t index) {
  if (index != 0) return;
  if (group_.IsShown()) {
    pendingText_ = text;
    textPending_ = true;
  } else {
    label_.SetText(text);
  }
}

void T_ProgressPanel::SetProgress(double fraction) {
  bar_.SetValue(float(fraction));
  // Below -0.01 the bar disappears, so -1 means "no measurable progress", while a rounding slip
  // such as -0.001 leaves it visible.
  if (fraction < -0.01) {
    if (barShown_) group_.ShowChild(&bar_, false);
    barShown_ = false;
    return;
  }
  if (!barShown_) group_.ShowChild(&bar_, true);
  barShown_ = true;
}

void T_ProgressPanel::StartTimer() {
  IDC_Timer<>* timers = group_.GetTimerList();
  if (timers == nullptr) return;
  // Queue 2 goes on while the window is disabled, like the toolkit's own progress display.
  timer_ = timers->Schedule(IDC_TimerSchedule{kRefreshSeconds, &tick_, 2, false});
}

void T_ProgressPanel::StopTimer() { timer_.Reset(); }

void T_ProgressPanel::OnTimer() {
  label_.SetText(pendingText_.text());
}

bool T_ProgressPanel::TimerCallback(void* context, const IDC_Event*) {
  auto* panel = static_cast<T_ProgressPanel*>(context);
  if (!panel->textPending_) return false;
  panel->textPending_ = false;
  panel->OnTimer();
  return true;
}

void T_ProgressPanel::BeforeShown(bool shown) {
  if (!shown) StopTimer();
}

void T_ProgressPanel::AfterShown(bool shown) {
  if (shown) StartTimer();
}
