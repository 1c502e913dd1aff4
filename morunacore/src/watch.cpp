// watch.cpp — watch lists: subscription, delivery and the climb of a change up the tree.
#include "watch.h"

#include "base/allocator.h"
#include "node.h"

namespace database {

void watcher_record::Detach() {
  if (list_ == nullptr) return;
  list_->records_.RemoveValue(this);
  list_ = nullptr;
}

int32_t watcher_record::Deliver(change_record& record) { return subscriber_->Deliver(record); }

void watcher_record::Destroy(watcher_record* record) {
  if (record == nullptr) return;
  record->Detach();
  DefaultAllocator->Delete(record);
}

watch_list::~watch_list() {
  // Each subscriber forgets its record before the record goes.
  while (!records_.IsEmpty()) {
    auto pos = records_.Begin();
    watcher_record* r = records_.Value(pos);
    records_.EraseN(pos, 1);
    r->list_ = nullptr;
    r->subscriber_->NodeGone(r);
    DefaultAllocator->Delete(r);
  }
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
  watch_list* list = *slot;
  *slot = nullptr;
  if (list != nullptr) DefaultAllocator->Delete(list);
}

bool watch_list::Raise(watch_list** slot, node_kind* node, change_record& record) {
  bool delivered = false;
  if (*slot != nullptr) {
    auto& records = (*slot)->records_;
    auto pos = records.Begin();
    while (!records.IsEnd(pos)) {
      // A subscriber may detach itself while it is called: step first.
      auto next = pos->succ;
      int32_t r = records.Value(pos)->Deliver(record);
      if (r < 0) return true;
      if (r > 0) delivered = true;
      pos = next;
    }
  }
  if (delivered) return true;
  if (node != nullptr && node->parent != nullptr) {
    change_record up{record.iterator, record.flags, node->parent};
    return node->parent->Notify(up);
  }
  return false;
}

namespace {

bool RaiseFlag(watch_list** slot, iterator_type* iterator, node_kind* node, uint8_t flag) {
  uint8_t flags = flag;
  change_record record{iterator, &flags, nullptr};
  return watch_list::Raise(slot, node, record);
}

}  // namespace

bool watch_list::RaiseSet(watch_list** slot, iterator_type* iterator, node_kind* node) {
  return RaiseFlag(slot, iterator, node, kChangeSet);
}

bool watch_list::RaiseNew(watch_list** slot, iterator_type* iterator, node_kind* node) {
  return RaiseFlag(slot, iterator, node, kChangeNew);
}

bool watch_list::RaiseRemoved(watch_list** slot, iterator_type* iterator, node_kind* node) {
  return RaiseFlag(slot, iterator, node, kChangeRemoved);
}

}  // namespace database
