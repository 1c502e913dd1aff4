// notify.h — notify objects and notify pools: how a host hears of changes to the tree.
//
// A notify object subscribes to the watch list of one dir (its members' changes) or of one member.
// When a change reaches it, an object that is connected to no pool runs its callback at once,
// inside the operation that made the change; a connected object files a record in one of its
// pool's three queues instead, ordered by due time, and the callback runs only when the host
// processes that queue. Objects, records, pools, queues and connections all come from the
// framework's small-object allocator, so they vanish with it at the last clean-up.
#ifndef MORUNACORE_SRC_NOTIFY_H
#define MORUNACORE_SRC_NOTIFY_H

#include <cstdint>

#include "base/avl.h"
#include "base/plist.h"
#include "moruna.h"
#include "watch.h"

namespace database {

class database_type;
class iterator_type;
class node_kind;
class notify_pool;
class path_type;

/// One change as a callback sees it.
struct notify_record {
  class notify_type* owner;  ///< the object that filed it; null for an immediate delivery
  node_kind* node;           ///< the dir whose watchers are called after a climb; null in the first raise
  uint8_t flags;             ///< kChangeSet, kChangeNew or kChangeRemoved
  iterator_type* iterator;   ///< immediate delivery: the changing iterator (not owned); queued: null
};

/// A subscription of a host (the `n` of the exports).
class notify_type : public watch_subscriber {
 public:
  notify_type(MorunaNotifyFn callback, void* argument);
  notify_type(const notify_type&) = delete;
  notify_type& operator=(const notify_type&) = delete;
  /// Disconnects (dropping the waiting records) and unsubscribes.
  virtual ~notify_type();

  /// A new object on the watch list of the dir at the address (a handle alone: its own position;
  /// links followed; a member entered). Lookup errors pass through (4 no node, 5 not a dir); no
  /// object remains on failure.
  static notify_type* AllocDir(database_type& db, iterator_type* t, const path_type* p, const char* s,
                               MorunaNotifyFn callback, void* argument);
  /// A new object on the watch list of the member at the address (links followed). Internal error
  /// 18 when the address designates a dir itself rather than a member.
  static notify_type* AllocObj(database_type& db, iterator_type* t, const path_type* p, const char* s,
                               MorunaNotifyFn callback, void* argument);
  /// Destroys an object; while its callback runs the destruction waits for the callback's end
  /// (the object is disconnected and unsubscribed at once). Null is ignored.
  static void Free(notify_type* n);

  /// The answer to a change that reaches this object's watch list: 1 stops the climb (a monocast
  /// object that took it), 0 lets it go on.
  virtual int32_t Receive(change_record& record);
  int32_t Deliver(change_record& record) override { return Receive(record); }
  /// The watched node is gone: forgets the watcher record, which the watch list frees.
  void NodeGone(watcher_record* record) override;

  /// Connects to pool; nothing when connected to it already; internal error 19 when connected to
  /// another pool. Throws OutOfMemoryError (nothing changed) when the pool cannot take it.
  void Connect(notify_pool* pool);
  /// Leaves the pool (its waiting records dropped); nothing when not connected.
  void Disconnect();
  /// Runs the callback with record as the current record; the previous one is put back after.
  /// The object outlives the call even when the callback frees it (see SettleFree).
  int32_t Call(notify_record* record);
  /// Ends a free that was asked for while a callback of this object ran, once none runs any more:
  /// the object is then destroyed. Call it last, after every use of the object.
  void SettleFree();

  void* argument() const { return argument_; }
  notify_pool* pool() const { return pool_; }
  const notify_record* current() const { return current_; }
  bool attached() const { return attachment_ != nullptr; }
  int16_t hold() const { return hold_; }
  /// Moruna_Enable_n adds 1, Moruna_Disable_n subtracts 1 (wrapping at the ends of 16 bits).
  void AddHold(int16_t delta) { hold_ = static_cast<int16_t>(hold_ + delta); }
  float delay() const { return delay_; }
  void set_delay(float delay) { delay_ = delay; }
  int8_t priority() const { return priority_; }
  void set_priority(int8_t priority) { priority_ = priority; }
  int8_t queue_type() const { return queueType_; }
  void set_queue_type(int8_t type) { queueType_ = type; }
  bool monocast() const { return broadcast_ == 0; }
  void set_monocast(bool on) { broadcast_ = on ? 0 : 1; }

  static notify_type* From(MorunaNotify* n) { return reinterpret_cast<notify_type*>(n); }
  MorunaNotify* Handle() { return reinterpret_cast<MorunaNotify*>(this); }

 private:
  friend class notify_pool;
  static void Destroy(notify_type* n);

  void* argument_;
  MorunaNotifyFn callback_;
  watcher_record* attachment_;
  notify_record* current_;
  notify_pool* pool_;
  float delay_;
  int8_t priority_;
  int8_t queueType_;
  int16_t hold_;
  uint8_t broadcast_;
  uint8_t freePending_;
  uint16_t calls_;  ///< callbacks of this object still running
};

/// A set of three queues that connected objects file records into (the `m` of the exports).
class notify_pool {
 public:
  /// Queue numbers.
  static constexpr int32_t kHigh = 1;
  static constexpr int32_t kNormal = 0;
  static constexpr int32_t kLow = -1;

  notify_pool();
  notify_pool(const notify_pool&) = delete;
  notify_pool& operator=(const notify_pool&) = delete;
  /// Becomes inactive, disconnects every object, drops every waiting record.
  ~notify_pool();

  /// A new active pool from the framework allocator; throws OutOfMemoryError.
  static notify_pool* Alloc();
  /// Destroys a pool; while one of its queues is being processed the destruction waits for the
  /// processing's end (the pool delivers nothing more). Null and the global pool are ignored.
  static void Free(notify_pool* pool);
  /// The global pool, made (and its clean-up hook set) when absent.
  static notify_pool* Global();
  /// The global pool when it exists, else null.
  static notify_pool* GlobalOrNull();

  /// Files a record of owner's (taken over: filed or freed) by owner's priority, delay and queue
  /// type. Never throws: a record that cannot be filed is dropped.
  void File(notify_record* record);
  /// Delivers the due records of queue i (1: all due, 0 and -1: at most one); true when the queue
  /// still holds records after. Internal error 18 for any other i.
  bool Process(int32_t i);
  /// True when the queue i is empty; false for a queue number other than 1, 0 and -1.
  bool IsEmpty(int32_t i);
  /// True when all three queues are empty.
  bool IsEmpty();
  /// The number of records of queue i (0 for a bad i).
  uint32_t Count(int32_t i);
  bool active() const { return active_ != 0; }

  static notify_pool* From(MorunaNotifyPool* m) { return reinterpret_cast<notify_pool*>(m); }
  MorunaNotifyPool* Handle() { return reinterpret_cast<MorunaNotifyPool*>(this); }

 private:
  friend class notify_type;

  struct element {
    notify_record* record;  ///< owned
    double due;             ///< seconds since 1601, local time
  };
  using queue = PList<element, SmallAllocatorNodes>;
  struct connection : AvlNode {
    notify_type* object;
  };

  // Becomes inactive, lets every connected object go, drops every waiting record.
  void Shutdown();
  queue* Queue(int32_t i);
  void InsertByDue(queue& q, notify_record* record, double due);
  void EraseElement(queue& q, queue::Position pos);
  void RemoveRecordsOf(notify_type* object);
  void AddConnection(notify_type* object);
  void RemoveConnection(notify_type* object);
  static void FreeGlobal(notify_pool* pool);

  queue queues_[3];  ///< queue 1, queue 0, queue -1
  AvlTree connections_;
  uint8_t active_;
  uint8_t freePending_;
  uint16_t processing_;  ///< Process calls on this pool still running
};

/// Delivers a change at once: record {null owner, node, flags, iterator (not owned)} is n's
/// current record while the callback runs. True when the callback answered non-zero and n is
/// monocast.
bool DeliverNow(notify_type* n, change_record& record);

/// The clock of the due times: local seconds since 1601. Tests may put their own in its place;
/// null puts the system's back. Returns the clock that was in use.
using notify_clock = double (*)();
notify_clock SetNotifyClock(notify_clock clock);

}  // namespace database

#endif  // MORUNACORE_SRC_NOTIFY_H
