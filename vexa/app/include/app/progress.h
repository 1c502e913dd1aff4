// progress.h — T_Progress, through which every long job reports its progress.
//
// It owns a busy window (with its cancel button) whose content is a progress panel: a message
// line, a bar and the busy window's status line, which shows the estimated remaining time. The
// estimate blends two forecasts of the total time, the recent pace (weight 2) and the average pace
// since the start (weight 1), smooths the pace (3 parts old, 1 part new), changes the time line at
// most every 4 seconds, says nothing during the first 15 seconds and hides itself for the last 5.
// Times come from the window system's tick clock (differences taken unsigned), so a change of
// the wall clock never disturbs an estimate. The user's cancel is the busy window's Wait.
#ifndef VEXA_APP_PROGRESS_H
#define VEXA_APP_PROGRESS_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"
#include "base/pstring.h"

class T_Application;

/// The busy window's time line for a remaining and a total time in seconds: "" below 5 seconds
/// remaining, "noch %0.1f Minuten" from 60 seconds, else "noch %.0f Sekunden"; a total above 60
/// seconds adds "   (Gesamt %0.1f Minuten)".
PString Progress_TimeLine(double remaining, double total);

class T_Progress {
 public:
  /// Makes the busy window and its panel, switches the cancel button on, sets the owner view and
  /// the title (null: none), opens the window (it appears after its delay) and, with show now,
  /// shows it at once.
  T_Progress(T_Application* app, T_View* ownerView, const char* title, bool showNow);
  /// Releases the busy window, which closes it.
  ~T_Progress();
  T_Progress(const T_Progress&) = delete;
  T_Progress& operator=(const T_Progress&) = delete;

  /// The formatted text as the panel's message line.
  void SetText(const char* format, ...);
  /// Runs the estimate and passes the fraction to the panel. A fraction below -0.1 clears the time
  /// line and restarts the estimate.
  void Update(double fraction);
  /// Update with done / total; nothing when total is 0.
  void UpdateCount(int32_t done, int32_t total);
  /// Opens the busy window, shows it now and processes pending messages.
  void Refresh();
  /// Shows the window and keeps it answering for the given seconds, or until the user ends it
  /// (the extra button, when shown, or Return) or cancels it. Between polls it sleeps until a message comes, at the latest by the pause's end.
  void Pause(double seconds);
  /// Shows the extra button with this caption, or hides it for null.
  void SetButtonText(const char* text);

  /// The busy window: its Wait is the user's cancel.
  T_View* window() const { return busy_.get(); }
  /// The estimate's state (for diagnostics and tests).
  bool estimateRunning() const { return running_; }

 private:
  T_Application* app_;
  Owned<T_View> busy_;
  bool okShown_ = false;  // the extra button is up: its answer ends a pause
  bool running_ = false;
  uint32_t startTicks_ = 0;
  uint32_t lastTicks_ = 0;
  double lastFraction_ = 0.0;
  double pace_ = -1.0;  // seconds per whole fraction; below 0 until measured
};

#endif  // VEXA_APP_PROGRESS_H
