// watch.h — watch lists, watcher records and change records: how a change reaches subscribers.
//
// A dir-like node and each member entry may carry a watch list, created by the first
// subscription. A change raised on a member climbs the tree: the member's watchers first, then
// those of each dir above, until some watcher delivers it; a negative answer ends the climb.
// Subscribers are the notify objects of the notification code; they see this module only through
// the watch_subscriber interface.
#ifndef MORUNACORE_SRC_WATCH_H
#define MORUNACORE_SRC_WATCH_H

#include <atomic>
#include <cstdint>

#include "base/plist.h"

namespace database {

class iterator_type;
class node_kind;
class watcher_record;

/// Change flags of a change record.
inline constexpr uint8_t kChangeSet = 1;
inline constexpr uint8_t kChangeNew = 2;
inline constexpr uint8_t kChangeRemoved = 4;

/// One raised change.
struct change_record {
  iterator_type* iterator;  ///< the iterator through which the change was made
  uint8_t* flags;           ///< the change-flag byte (kChangeSet, kChangeNew, kChangeRemoved)
  node_kind* node;          ///< the node whose watchers are being called; null in the first raise
};

/// What a watch list needs of a subscriber (a notify object).
class watch_subscriber {
 public:
  /// Delivers a change: negative stops the climb, positive counts as delivered, 0 passes it on.
  virtual int32_t Deliver(change_record& record) = 0;
  /// The watched node is gone: the record is freed right after this call and must be forgotten.
  virtual void NodeGone(watcher_record* record) = 0;

 protected:
  ~watch_subscriber() = default;
};

class watch_list;

/// One subscription on a watch list. The list owns a record while it is linked; after Detach the
/// subscriber owns it and destroys it with Destroy.
class watcher_record {
 public:
  watcher_record(watch_list* list, watch_subscriber* subscriber) : list_(list), subscriber_(subscriber) {}
  virtual ~watcher_record() = default;
  /// Unlinks the record from its list; a second call does nothing.
  virtual void Detach();
  /// The subscriber's answer to the change.
  virtual int32_t Deliver(change_record& record);

  watch_list* list() const { return list_; }
  watch_subscriber* subscriber() const { return subscriber_; }
  /// Frees a record (detached first when it is still linked).
  static void Destroy(watcher_record* record);

 private:
  friend class watch_list;
  watch_list* list_;
  watch_subscriber* subscriber_;
};

/// The watch list of a node or member entry, held in a slot that stays null until the first
/// subscription.
class watch_list {
 public:
  watch_list();
  watch_list(const watch_list&) = delete;
  watch_list& operator=(const watch_list&) = delete;
  /// Tells every subscriber that the node is gone, then frees the records.
  ~watch_list();

  /// Creates the list in *slot when it is empty, appends a record for subscriber and returns it.
  static watcher_record* Add(watch_list** slot, watch_subscriber* subscriber);
  /// Destroys the list in *slot (when there is one) and clears the slot.
  static void Destroy(watch_list** slot);

  /// Delivers record to the watchers of *slot in subscription order; climbs to node's parent when
  /// none delivered it (see the node interface's Notify). True when the change was delivered or a
  /// watcher stopped it.
  static bool Raise(watch_list** slot, node_kind* node, change_record& record);
  /// Raise a record {iterator, flag 1, 2 or 4, null}.
  // Inline up to the test for any list: every make and write in a tree nobody watches raises one.
  static bool RaiseSet(watch_list** slot, iterator_type* iterator, node_kind* node) {
    return AnyExists() && RaiseFlag(slot, iterator, node, kChangeSet);
  }
  static bool RaiseNew(watch_list** slot, iterator_type* iterator, node_kind* node) {
    return AnyExists() && RaiseFlag(slot, iterator, node, kChangeNew);
  }
  static bool RaiseRemoved(watch_list** slot, iterator_type* iterator, node_kind* node) {
    return AnyExists() && RaiseFlag(slot, iterator, node, kChangeRemoved);
  }

  /// Live subscriptions (records detached during a delivery no longer count).
  uint32_t Count();
  /// Whether any watch list exists in this library (a list stays while its node or entry does).
  static bool AnyExists() { return liveLists_.load(std::memory_order_relaxed) != 0; }

 private:
  // Raise of a record {iterator, flag, null}.
  static bool RaiseFlag(watch_list** slot, iterator_type* iterator, node_kind* node, uint8_t flag);
  // Lists in existence. Without any, a change reaches nobody on its climb, so it is not climbed.
  static inline std::atomic<int64_t> liveLists_{0};

  friend class watcher_record;
  // A subscriber may detach any record, or destroy the watched node with its list, while a change
  // is being delivered. During a delivery the list therefore only marks such records (their entry
  // becomes null) and a destroyed list is kept until the outermost delivery has finished with it.
  void Sweep();
  void NotifyGone();

  PList<watcher_record*> records_;
  int32_t raising_ = 0;  ///< deliveries in progress on this list
  bool doomed_ = false;  ///< destroyed during a delivery: freed when the last one ends
};

}  // namespace database

#endif  // MORUNACORE_SRC_WATCH_H
