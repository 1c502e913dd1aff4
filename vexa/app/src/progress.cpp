// progress.cpp — the progress object: its busy window and the remaining-time estimate.
#include "app/progress.h"

#include <cstdarg>

#include "app/application.h"
#include "win32/user.h"

namespace {

double Seconds(uint32_t from, uint32_t to) { return double(uint32_t(to - from)) / 1000.0; }

void PauseTimer(HWND, UINT, UINT_PTR, DWORD) {}

}  // namespace

PString Progress_TimeLine(double remaining, double total) {
  PString line("");
  if (remaining < 5.0) {
    // The last seconds say nothing.
  } else if (remaining >= 60.0) {
    line.Format("noch %0.1f Minuten", remaining / 60);
  } else {
    line.Format("noch %.0f Sekunden", remaining);
  }
  if (total > 60.0) line.Printf("   (Gesamt %0.1f Minuten)", total / 60);
  return line;
}

T_Progress::T_Progress(T_Application* app, T_View* ownerView, const char* title, bool showNow)
    : app_(app), busy_(app->CreateBusyWindow()) {
  busy_->SetView(app->CreateProgressPanel());
  busy_->ShowCancelButton(true);
  busy_->SetOwnerView(ownerView);
  if (title != nullptr) busy_->SetTitle(title);
  busy_->Open();
  if (showNow) busy_->Refresh();
}

T_Progress::~T_Progress() = default;

void T_Progress::SetText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const PString text = PString::FromFormat(format, args);
  va_end(args);
  if (T_View* panel = busy_->GetView(); panel != nullptr) panel->SetText(text.text(), 0);
}

void T_Progress::Update(double f) {
  if (f < -0.1) {
    busy_->SetText("", -1);
    running_ = false;
  } else {
    const uint32_t now = GetTickCount();
    if (!running_) {
      running_ = true;
      lastFraction_ = f;
      pace_ = -1.0;
      startTicks_ = now;
      lastTicks_ = now;
    }
    const double df = f - lastFraction_;
    // At most one estimate every 4 seconds, and only for a fraction that really moved.
    if (f >= 0.01 && Seconds(lastTicks_, now) >= 4.0 && df > 0.0001) {
      double d = Seconds(lastTicks_, now) / df;
      if (pace_ < 0) pace_ = d;
      d = (3 * pace_ + d) * 0.25;
      const double elapsed = Seconds(startTicks_, now);
      const double paced = elapsed + d * (1 - f);
      const double total = (2 * paced + elapsed / f) * 0.33333;
      const double remaining = total - elapsed;
      if (elapsed >= 15.0) {
        const PString line = Progress_TimeLine(remaining, total);
        busy_->SetText(line.text() != nullptr ? line.text() : "", -1);
      }
      lastTicks_ = now;
      lastFraction_ = f;
      pace_ = d;
    }
  }
  if (T_View* panel = busy_->GetView(); panel != nullptr) panel->SetProgress(f);
}

void T_Progress::UpdateCount(int32_t done, int32_t total) {
  if (total == 0) return;
  Update(double(done) / double(total));
}

void T_Progress::Refresh() {
  busy_->Open();
  busy_->Refresh();
  busy_->WaitOk();
}

void T_Progress::Pause(double seconds) {
  busy_->Open();
  // A window still waiting for its delay takes no messages: the loop below would find the same
  // pending message again and again. A pause is there to leave something on the screen anyway.
  busy_->Refresh();
  const uint32_t start = GetTickCount();
  const double limitMs = seconds * 1000.0;
  const UINT_PTR timer = SetTimer(nullptr, 0, UINT(limitMs > 0 ? limitMs + 1 : 1), &PauseTimer);
  while (!busy_->Wait()) {
    // A total the user acknowledges with its "Ok" ends with that answer, not only with a cancel.
    if (okShown_ && busy_->WaitOk()) break;
    if (double(uint32_t(GetTickCount() - start)) > limitMs) break;
    if (!WaitMessage()) break;
  }
  if (timer != 0) KillTimer(nullptr, timer);
}

void T_Progress::SetButtonText(const char* text) {
  okShown_ = text != nullptr;
  if (text == nullptr) {
    busy_->ShowOkButton(false);
    return;
  }
  busy_->ShowOkButton(true);
  busy_->SetStatus(text);
}
