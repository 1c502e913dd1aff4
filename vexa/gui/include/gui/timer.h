// timer.h — the per-window timer scheduler, its items and timer targets.
//
// Periodic work does not use one native timer per job: a top-level window that needs timers owns
// one scheduler with three time-ordered queues, driven from its message loop by one window timer.
// Queue 0 is the idle queue (one due entry per idle pass), queue 1 the tick queue that is
// suspended while the window is disabled, queue 2 the tick queue that goes on then (progress).
// A gadget reaches the scheduler of its window with GetTimerList and schedules an item on it; the
// item calls its target each time it is due, and the holder stops it by releasing its last
// reference or by switching it inactive.
//
// Times are kept in whole milliseconds of the scheduler clock, so a repeating entry lands exactly
// on its grid and never fires twice at a grid point; an interval of 0 or less counts as one
// millisecond. The clock is GetTickCount for IDC_Timer<> and the type argument's Now() (seconds)
// for any other instantiation, which lets tests drive a scheduler from a clock of their own.
#ifndef VEXA_GUI_TIMER_H
#define VEXA_GUI_TIMER_H

#include <cstdint>

#include "base/owned.h"
#include "base/plist.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"

class IDC_TimerTarget;
class IDC_TimerScheduler;
struct IDC_TimerQueue;

/// What a target's OnTimer receives: the target itself and the answer it gave (stored by the
/// scheduler, not used further).
struct IDC_TimerCall {
  IDC_TimerTarget* target;
  bool result;
};

/// An object that acts when its timer item is due.
class IDC_TimerTarget {
 public:
  /// Called by the scheduler each time the item is due and active; the answer goes into the call.
  virtual bool OnTimer(IDC_TimerCall& call) = 0;
  virtual ~IDC_TimerTarget() = default;
};

/// The ready-made target: raises its callback with the event {key, this target, 0}. The event's
/// source is the target object, not a gadget: a receiver may compare it, never call through it.
class IDC_CallbackTimerTarget : public IDC_TimerTarget {
 public:
  /// Without a callback the default one answers false.
  IDC_CallbackTimerTarget() = default;
  explicit IDC_CallbackTimerTarget(IDC_Callback callback) : callback(callback) {}

  /// Raises the callback; its answer.
  bool OnTimer(IDC_TimerCall& call) override;

  IDC_Callback callback;
  int32_t key = -1;
};

/// The handle a scheduling caller keeps: counted (the release that brings the count to 0 deletes
/// it from the global pool), taken out of its queue when destroyed.
class IDC_TimerItem {
 public:
  IDC_TimerItem(IDC_TimerQueue* queue, IDC_TimerTarget* target) : queue(queue), target(target) {}
  /// When still scheduled, removes the item's entry from its queue.
  virtual ~IDC_TimerItem();
  IDC_TimerItem(const IDC_TimerItem&) = delete;
  IDC_TimerItem& operator=(const IDC_TimerItem&) = delete;

  /// Answers false; kept for the items' interface order.
  virtual bool Query();
  /// Switches the calls of the target on or off (the entry keeps its place and timing); the
  /// previous flag.
  virtual bool SetActive(bool active);

  bool IsScheduled() const { return scheduled; }
  bool IsActive() const { return active; }

  uint32_t refs = 1;  ///< the reference held by Schedule's result
  IDC_TimerQueue* queue;
  IDC_TimerTarget* target;
  bool scheduled = true;
  bool active = true;
};

/// A counted reference to a timer item; the last one gone destroys the item.
using IDC_TimerItemRef = RefPtr<IDC_TimerItem, PoolDeleteDisposer>;

/// One scheduled run of an item: due time and interval in milliseconds of the scheduler clock.
struct IDC_TimerEntry {
  IDC_TimerItem* item;
  int64_t interval;
  bool once;
  int64_t due;  ///< the sort key
};

/// One of the scheduler's three queues: entries sorted by due time (equal ones in scheduling
/// order), nodes from a private pool of 4096-byte puddles under the global pool.
struct IDC_TimerQueue {
  IDC_TimerQueue(IDC_TimerScheduler* owner, int32_t number) : entries(DefaultAllocator), owner(owner), number(number) {}
  PList<IDC_TimerEntry, PrivatePoolNodes> entries;
  IDC_TimerScheduler* owner;
  int32_t number;
};

/// Scheduling arguments: interval in seconds, target, queue 0, 1 or 2, once or repeating.
struct IDC_TimerSchedule {
  double interval;
  IDC_TimerTarget* target;
  int32_t queue;
  bool once;
};

/// Suspend record: operation 2 suspends the queue once more, 1 resumes it once; others nothing.
struct IDC_TimerSuspend {
  int32_t queue;
  int32_t operation;
};
inline constexpr int32_t IDC_TIMER_RESUME = 1;
inline constexpr int32_t IDC_TIMER_SUSPEND = 2;

/// The scheduler's operations; IDC_Timer<Clock> supplies the clock.
class IDC_TimerScheduler {
 public:
  using item_type = IDC_TimerItem;

  IDC_TimerScheduler();
  /// Destroys the three queues; the items stay with their holders and count as unscheduled.
  virtual ~IDC_TimerScheduler();
  IDC_TimerScheduler(const IDC_TimerScheduler&) = delete;
  IDC_TimerScheduler& operator=(const IDC_TimerScheduler&) = delete;

  /// Runs queue q's due entries (queue 0: the earliest one only). False when q is suspended or
  /// not 0, 1 or 2, or when nothing more is due; for queue 0 true when the next entry is due too.
  virtual bool RunQueue(int32_t q);
  /// Suspends or resumes a queue (counted); resuming queue 2 to 0 runs it at once. Always true.
  virtual bool Suspend(const IDC_TimerSuspend& record);
  /// The scheduler clock in seconds.
  virtual double GetTime() = 0;
  /// A new item with an entry due after the interval (0 or less: one millisecond); the reference
  /// is the caller's. Null for a null target or a queue number other than 0, 1, 2.
  virtual IDC_TimerItemRef Schedule(const IDC_TimerSchedule& args);

  /// The suspend counter of queue q (0 for a bad number).
  uint16_t SuspendCount(int32_t q) const;
  /// The entries of queue q in order (tests and diagnostics); null for a bad number.
  IDC_TimerQueue* Queue(int32_t q);

  /// Takes the entry of a still scheduled item out of its queue (the item's destructor).
  void Unschedule(IDC_TimerItem* item);

 private:
  // An entry taken out of its queue while its target runs; a callback that releases the item
  // marks it dead, and nested runs of the same queue cannot see it.
  struct Running {
    ListNode* node;
    Running* outer;
    bool alive;
  };

  int64_t NowMs();
  void InsertSorted(IDC_TimerQueue& queue, ListNode* node);
  void FreeDetached(IDC_TimerQueue& queue, ListNode* node);

  IDC_TimerQueue queues_[3];
  uint16_t suspend_[3] = {0, 0, 0};
  Running* running_ = nullptr;
};

/// A scheduler on the clock Clock::Now() (seconds as a double).
template <class Clock>
class IDC_Timer : public IDC_TimerScheduler {
 public:
  double GetTime() override { return Clock::Now(); }
};

/// The windows' scheduler: GetTickCount / 1000.0 seconds.
template <>
class IDC_Timer<void> : public IDC_TimerScheduler {
 public:
  double GetTime() override;
};

/// Makes a window's scheduler in the global pool; never null (out of memory leaves through the
/// allocator's exit).
IDC_Timer<>* IDC_CreateTimer();
/// Destroys and frees a scheduler made by IDC_CreateTimer; null does nothing.
void IDC_DestroyTimer(IDC_Timer<>* timer);

#endif  // VEXA_GUI_TIMER_H
