// watch.cpp — watch lists: subscription, delivery and the climb of a change up the tree.
#include "watch.h"

#include <atomic>

#include "base/allocator.h"
#include "node.h"

namespace database {

// Keeps the subscriptions of a node or member and carries a change through them, then up through
// the parents until it is delivered or stopped. The list's raising_ count ties the parts together:
// while it is above 0, entries are nulled instead of erased, because a delivery further up the
// stack still holds a position in the list. Sweep, or the delete of a doomed list, clears those
// entries once the outermost delivery ends. Detaching unlinks a record without freeing it, so its
// holder must still pass it to Destroy.
void watcher_record::Detach() {
  if (list_ == nullptr) return;
  auto& records = list_->records_;
  auto pos = records.FindValue(this);
  if (!records.IsEnd(pos)) {
    if (list_->raising_ > 0) records.Value(pos) = nullptr;
    else records.EraseN(pos, 1);
  }
  list_ = nullptr;
}

int32_t watcher_record::Deliver(change_record& record) { return subscriber_->Deliver(record); }

void watcher_record::Destroy(watcher_record* record) {
  if (record == nullptr) return;
  record->Detach();
  DefaultAllocator->Delete(record);
}


watch_list::watch_list() { liveLists_.fetch_add(1, std::memory_order_relaxed); }

watch_list::~watch_list() {
  NotifyGone();
  liveLists_.fetch_sub(1, std::memory_order_relaxed);
}


void watch_list::NotifyGone() {
  // Each subscriber forgets its record before the record goes.
  for (auto pos = records_.Begin(); !records_.IsEnd(pos); pos = records_.Begin()) {
    watcher_record* r = records_.Value(pos);
    if (raising_ > 0) {
      // Keep the entry for the delivery walking over it; it only loses its record.
      while (!records_.IsEnd(pos) && records_.Value(pos) == nullptr) pos = pos->succ;
      if (records_.IsEnd(pos)) return;
      r = records_.Value(pos);
      records_.Value(pos) = nullptr;
    } else {
      records_.EraseN(pos, 1);
      if (r == nullptr) continue;
    }
    // Cleared first, so a Detach from within NodeGone does nothing; calling Destroy there would
    // free the record twice.
    r->list_ = nullptr;
    r->subscriber_->NodeGone(r);
    DefaultAllocator->Delete(r);
  }
}

void watch_list::Sweep() {
  for (auto pos = records_.Begin(); !records_.IsEnd(pos);) {
    pos = records_.Value(pos) == nullptr ? records_.EraseN(pos, 1) : pos->succ;
  }
}

uint32_t watch_list::Count() {
  uint32_t n = 0;
  for (auto pos = records_.Begin(); !records_.IsEnd(pos); pos = pos->succ) n += records_.Value(pos) != nullptr ? 1 : 0;
  return n;
}

watcher_record* watch_list::Add(watch_list** slot, watch_subscriber* subscriber) {
  if (*slot == nullptr) *slot = DefaultAllocator->New<watch_list>();
  watch_list* list = *slot;
  watcher_record* r = DefaultAllocator->New<watcher_record>(list, subscriber);
  try {
    list->records_.Insert(list->records_.End(), static_cast<watcher_record*>(r));
  } catch (...) {
    DefaultAllocator->Delete(r);
    throw;
  }
  return r;
}

void watch_list::Destroy(watch_list** slot) {
  // The slot is emptied before any subscriber is called, so a subscription made from NodeGone
  // starts a new list.
  watch_list* list = *slot;
  *slot = nullptr;
  if (list == nullptr) return;
  if (list->raising_ > 0) {
    list->NotifyGone();
    list->doomed_ = true;
    return;
  }
  DefaultAllocator->Delete(list);
}

bool watch_list::Raise(watch_list** slot, node_kind* node, change_record& record) {
  if (!AnyExists()) return false;
  bool delivered = false;
  bool stopped = false;
  bool gone = false;
  if (*slot != nullptr) {
    watch_list* list = *slot;
    auto& records = list->records_;
    ++list->raising_;
    for (auto pos = records.Begin(); !records.IsEnd(pos) && !list->doomed_; pos = pos->succ) {
      watcher_record* r = records.Value(pos);
      if (r == nullptr) continue;  // detached during this delivery
      int32_t answer = r->Deliver(record);
      // A negative answer skips the remaining watchers at once, while a positive one only prevents
      // the climb: answers 0, 1, 0 come from three calls.
      if (answer < 0) {
        stopped = true;
        break;
      }
      if (answer > 0) delivered = true;
    }
    // Copied now because the list may be deleted just below.
    gone = list->doomed_;
    if (--list->raising_ == 0) {
      if (list->doomed_) DefaultAllocator->Delete(list);
      else list->Sweep();
    }
  }
  // A watched node destroyed by a subscriber cannot be climbed from.
  if (stopped || delivered || gone) return true;
  if (node != nullptr && node->parent != nullptr) {
    // The flag byte is shared by pointer, so each level sees the same byte.
    change_record up{record.iterator, record.flags, node->parent};
    return node->parent->Notify(up);
  }
  return false;
}

bool watch_list::RaiseFlag(watch_list** slot, iterator_type* iterator, node_kind* node, uint8_t flag) {
  uint8_t flags = flag;
  change_record record{iterator, &flags, nullptr};
  return watch_list::Raise(slot, node, record);
}

}  // namespace database
