// timer.cpp — the timer scheduler: three time-ordered queues of timer entries, run from the
// window's message loop.
//
// Due times and intervals are whole milliseconds of the scheduler clock. A repeating entry on a
// tick queue is re-timed to the first point of its own grid after now, so missed ticks are
// skipped rather than fired in a burst; the idle queue re-times from now. While a target runs, its
// entry is taken out of the queue: a nested message loop inside the callback (a requester) can
// run the same queue without running that entry again, and a callback that releases its own item
// only marks the entry dead.
#include "gui/timer.h"

#include <cmath>

#include "win32/user.h"

namespace {

int64_t ToMilliseconds(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000.0)); }

}  // namespace

bool IDC_CallbackTimerTarget::OnTimer(IDC_TimerCall&) {
  // The target stands in as the event's source; receivers only compare it.
  IDC_Event event{key, reinterpret_cast<IDC_GuiInterface*>(this), 0};
  return callback.Raise(&event);
}

IDC_TimerItem::~IDC_TimerItem() {
  if (scheduled && queue != nullptr) queue->owner->Unschedule(this);
}

bool IDC_TimerItem::Query() { return false; }

bool IDC_TimerItem::SetActive(bool on) {
  const bool previous = active;
  active = on;
  return previous;
}

IDC_TimerScheduler::IDC_TimerScheduler() : queues_{{this, 0}, {this, 1}, {this, 2}} {}

IDC_TimerScheduler::~IDC_TimerScheduler() {
  // Holders may still keep items: they must not reach the queues that go now.
  for (IDC_TimerQueue& queue : queues_) {
    for (ListNode* p = queue.entries.Begin(); !queue.entries.IsEnd(p); p = p->succ) {
      IDC_TimerItem* item = queue.entries.Value(p).item;
      item->scheduled = false;
      item->queue = nullptr;
    }
  }
  for (Running* r = running_; r != nullptr; r = r->outer) {
    if (r->alive) {
      IDC_TimerItem* item = static_cast<PList<IDC_TimerEntry, PrivatePoolNodes>::Node*>(r->node)->value.item;
      item->scheduled = false;
      item->queue = nullptr;
    }
  }
}

int64_t IDC_TimerScheduler::NowMs() { return ToMilliseconds(GetTime()); }

void IDC_TimerScheduler::InsertSorted(IDC_TimerQueue& queue, ListNode* node) {
  auto& list = queue.entries;
  const int64_t due = list.Value(node).due;
  ListNode* pos = list.Begin();
  while (!list.IsEnd(pos) && list.Value(pos).due <= due) pos = pos->succ;
  list.LinkBefore(pos, node);
}

void IDC_TimerScheduler::FreeDetached(IDC_TimerQueue& queue, ListNode* node) {
  // The list frees only linked nodes: link it at the end and erase it there.
  queue.entries.LinkBefore(queue.entries.End(), node);
  queue.entries.EraseN(node, 1);
}

bool IDC_TimerScheduler::RunQueue(int32_t q) {
  if (q < 0 || q > 2) return false;
  if (suspend_[q] != 0) return false;
  IDC_TimerQueue& queue = queues_[q];
  auto& list = queue.entries;
  const int64_t now = NowMs();
  while (!list.IsEmpty()) {
    ListNode* node = list.Begin();
    if (list.Value(node).due > now) break;
    List_Remove(node);
    Running running{node, running_, true};
    running_ = &running;
    IDC_TimerItem* item = list.Value(node).item;
    if (item->active && item->target != nullptr) {
      IDC_TimerCall call{item->target, false};
      call.result = item->target->OnTimer(call);
    }
    running_ = running.outer;

    IDC_TimerEntry& entry = list.Value(node);
    if (!running.alive) {
      FreeDetached(queue, node);
    } else if (entry.once) {
      entry.item->scheduled = false;
      FreeDetached(queue, node);
    } else {
      if (q == 0) {
        entry.due = now + entry.interval;
      } else if (entry.due + entry.interval > now) {
        entry.due += entry.interval;
      } else {
        // The first point of the grid after now; exactly now + interval when now is on it.
        const int64_t k = (now - entry.due - entry.interval) / entry.interval;
        entry.due += (k + 2) * entry.interval;
      }
      InsertSorted(queue, node);
    }
    if (q == 0) return !list.IsEmpty() && list.Value(list.Begin()).due <= now;
  }
  return false;
}

bool IDC_TimerScheduler::Suspend(const IDC_TimerSuspend& record) {
  if (record.queue < 0 || record.queue > 2) return true;
  uint16_t& counter = suspend_[record.queue];
  if (record.operation == IDC_TIMER_SUSPEND) {
    ++counter;
  } else if (record.operation == IDC_TIMER_RESUME && counter != 0) {
    --counter;
    if (record.queue == 2 && counter == 0) RunQueue(2);
  }
  return true;
}

IDC_TimerItemRef IDC_TimerScheduler::Schedule(const IDC_TimerSchedule& args) {
  if (args.target == nullptr || args.queue < 0 || args.queue > 2) return IDC_TimerItemRef();
  IDC_TimerQueue& queue = queues_[args.queue];
  int64_t interval = ToMilliseconds(args.interval);
  if (interval < 1) interval = 1;
  IDC_TimerItem* item = DefaultAllocator->New<IDC_TimerItem>(&queue, args.target);
  IDC_TimerItemRef ref(item, false);
  ListNode* node = queue.entries.NewNode(IDC_TimerEntry{item, interval, args.once, NowMs() + interval});
  InsertSorted(queue, node);
  return ref;
}

uint16_t IDC_TimerScheduler::SuspendCount(int32_t q) const { return q < 0 || q > 2 ? 0 : suspend_[q]; }

IDC_TimerQueue* IDC_TimerScheduler::Queue(int32_t q) { return q < 0 || q > 2 ? nullptr : &queues_[q]; }

void IDC_TimerScheduler::Unschedule(IDC_TimerItem* item) {
  IDC_TimerQueue& queue = *item->queue;
  for (ListNode* p = queue.entries.Begin(); !queue.entries.IsEnd(p); p = p->succ) {
    if (queue.entries.Value(p).item == item) {
      queue.entries.EraseN(p, 1);
      item->scheduled = false;
      return;
    }
  }
  for (Running* r = running_; r != nullptr; r = r->outer) {
    if (queue.entries.Value(r->node).item == item) r->alive = false;
  }
  item->scheduled = false;
}

double IDC_Timer<void>::GetTime() { return GetTickCount() / 1000.0; }

IDC_Timer<>* IDC_CreateTimer() { return DefaultAllocator->New<IDC_Timer<>>(); }

void IDC_DestroyTimer(IDC_Timer<>* timer) { DefaultAllocator->Delete(timer); }
