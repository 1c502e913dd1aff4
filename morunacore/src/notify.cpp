// notify.cpp — notify objects and pools: taking a change, delivering it at once or filing it, and
// processing the queues.
//
// A callback may call any export, including ones that change the tree (which raises new changes),
// free other notify objects, or free its own object or pool. The last two cannot happen under the
// running callback's feet: an object or pool whose destruction is asked for while it is delivering
// is cut off at once (disconnected, unsubscribed, inactive) and destroyed when the delivery ends.
#include "notify.h"

#include <cassert>
#include <functional>
#include <new>

#include "base/allocator.h"
#include "base/time.h"
#include "change_count.h"
#include "database.h"
#include "database_object.h"
#include "error.h"
#include "iterator.h"
#include "iterator_handle.h"
#include "lookup.h"
#include "memory_state.h"
#include "node.h"
#include "node_ref.h"
#include "request.h"

namespace database {

namespace {

double CurrentTime() { return Framework().notifyClock(); }

void DeleteRecord(notify_record* record) {
  if (record != nullptr) FrameworkAllocator().Delete(record);
}

int CompareObjects(AvlTree*, const void* a, const void* b) {
  std::less<const void*> less;
  if (less(a, b)) return -1;
  if (less(b, a)) return 1;
  return 0;
}

// Makes the object and subscribes it through attach; a failed subscription leaves no object.
template <class Attach>
notify_type* MakeSubscribed(MorunaNotifyFn callback, void* argument, Attach&& attach) {
  notify_type* n = FrameworkAllocator().New<notify_type>(callback, argument);
  try {
    attach(n);
  } catch (...) {
    FrameworkAllocator().Delete(n);
    throw;
  }
  return n;
}

}  // namespace

notify_clock SetNotifyClock(notify_clock clock) {
  notify_clock old = Framework().notifyClock;
  Framework().notifyClock = clock != nullptr ? clock : &Time_NowSeconds;
  return old;
}

// ---------------------------------------------------------------------------------------------
// Notify objects

notify_type::notify_type(MorunaNotifyFn callback, void* argument)
    : argument_(argument),
      callback_(callback),
      attachment_(nullptr),
      current_(nullptr),
      pool_(nullptr),
      delay_(0.0f),
      priority_(0),
      queueType_(3),
      hold_(0),
      broadcast_(1),
      freePending_(0),
      calls_(0) {}

notify_type::~notify_type() {
  Disconnect();
  watcher_record* r = attachment_;
  attachment_ = nullptr;
  watcher_record::Destroy(r);
}

notify_type* notify_type::AllocDir(database_type& db, iterator_type* t, const path_type* p, const char* s,
                                   MorunaNotifyFn callback, void* argument) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  return MakeSubscribed(callback, argument, [&](notify_type* n) {
    n->attachment_ = request_type::WatchDirAt(it.get(), n);
    if (n->attachment_ == nullptr) Throw(error_type::kNotEnterable);
  });
}

notify_type* notify_type::AllocObj(database_type& db, iterator_type* t, const path_type* p, const char* s,
                                   MorunaNotifyFn callback, void* argument) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  // A dir at its end has no member entry, hence no member watch list: refused before anything is made.
  node_ref ref(it.get());
  if (!ref.Get()->IsValid()) Throw(error_type::kBadArgument);
  return MakeSubscribed(callback, argument, [&](notify_type* n) {
    n->attachment_ = ref.Get()->WatchMember(n);
    if (n->attachment_ == nullptr) Throw(error_type::kNotSupported);
  });
}

void notify_type::Destroy(notify_type* n) { FrameworkAllocator().Delete(n); }

void notify_type::Free(notify_type* n) {
  if (n == nullptr) return;
  if (n->calls_ == 0) {
    Destroy(n);
    return;
  }
  // Its callback is running: cut it off now, free it when the callback returns.
  n->Disconnect();
  watcher_record* r = n->attachment_;
  n->attachment_ = nullptr;
  watcher_record::Destroy(r);
  n->freePending_ = 1;
}

void notify_type::SettleFree() {
  if (calls_ == 0 && freePending_ != 0) Destroy(this);
}

int32_t notify_type::Call(notify_record* record) {
  notify_record* previous = current_;
  current_ = record;
  ++calls_;
  int32_t r = callback_ != nullptr ? callback_(Handle()) : 0;
  --calls_;
  current_ = previous;
  return r;
}

int32_t notify_type::Receive(change_record& record) {
  if (hold_ != 0) return 0;
  // Changes the delivery itself makes must not come back to this object.
  hold_ = 1;
  ++calls_;  // keeps the object alive until the step is done, whatever the callback frees
  int32_t answer = 0;
  if (pool_ == nullptr) {
    answer = DeliverNow(this, record) ? 1 : 0;
  } else {
    notify_record* filed = nullptr;
    try {
      // A queued record keeps nothing of the tree alive: no iterator.
      filed = FrameworkAllocator().New<notify_record>(notify_record{this, record.node, *record.flags, nullptr});
    } catch (...) {
      filed = nullptr;  // no room: the change is taken as if it had been filed
    }
    if (filed != nullptr) pool_->File(filed);
    answer = monocast() ? 1 : 0;
  }
  hold_ = static_cast<int16_t>(hold_ - 1);
  --calls_;
  SettleFree();
  return answer;
}

void notify_type::NodeGone(watcher_record* record) {
  if (record == attachment_) attachment_ = nullptr;
}

void notify_type::Connect(notify_pool* pool) {
  assert(pool != nullptr && "Connect needs a pool");
  if (pool_ == pool) return;
  if (pool_ != nullptr) Throw(error_type::kAlreadyConnected);
  pool->AddConnection(this);
  pool_ = pool;
}

void notify_type::Disconnect() {
  notify_pool* pool = pool_;
  if (pool == nullptr) return;
  pool_ = nullptr;
  if (!pool->active()) return;
  pool->RemoveConnection(this);
  pool->RemoveRecordsOf(this);
}

bool DeliverNow(notify_type* n, change_record& record) {
  notify_record own{nullptr, record.node, *record.flags, record.iterator};
  int32_t r = n->Call(&own);
  bool stop = r != 0 && n->monocast();
  n->SettleFree();
  return stop;
}

// ---------------------------------------------------------------------------------------------
// Notify pools

notify_pool::notify_pool()
    : queues_{queue(&FrameworkAllocator()), queue(&FrameworkAllocator()), queue(&FrameworkAllocator())},
      active_(1),
      freePending_(0),
      processing_(0) {
  Avl_Init(&connections_, &CompareObjects);
}

notify_pool::~notify_pool() { Shutdown(); }

void notify_pool::Shutdown() {
  active_ = 0;
  // Each object forgets the pool; the queues are emptied as a whole afterwards.
  for (AvlNode* a = Avl_First(&connections_); a != nullptr;) {
    AvlNode* next = Avl_Next(&connections_, a);
    auto* c = static_cast<connection*>(a);
    c->object->pool_ = nullptr;
    Avl_Remove(&connections_, c);
    FrameworkAllocator().Free(c);
    a = next;
  }
  for (queue& q : queues_) {
    while (!q.IsEmpty()) EraseElement(q, q.Begin());
  }
}

notify_pool* notify_pool::Alloc() { return FrameworkAllocator().New<notify_pool>(); }

void notify_pool::Free(notify_pool* pool) {
  if (pool == nullptr || pool == Framework().globalNotifyPool) return;
  if (pool->processing_ != 0) {
    // A callback of this pool is running: the pool lets its objects go and drops its records now,
    // and its memory goes when the processing ends.
    pool->Shutdown();
    pool->freePending_ = 1;
    return;
  }
  FrameworkAllocator().Delete(pool);
}

void notify_pool::FreeGlobal(notify_pool* pool) { FrameworkAllocator().Delete(pool); }

notify_pool* notify_pool::Global() {
  if (Framework().globalNotifyPool == nullptr) {
    Framework().globalNotifyPool = Alloc();
    Framework().freeNotifyPool = &FreeGlobal;
  }
  return Framework().globalNotifyPool;
}

notify_pool* notify_pool::GlobalOrNull() { return Framework().globalNotifyPool; }

notify_pool::queue* notify_pool::Queue(int32_t i) {
  switch (i) {
    case kHigh:
      return &queues_[0];
    case kNormal:
      return &queues_[1];
    case kLow:
      return &queues_[2];
    default:
      return nullptr;
  }
}

void notify_pool::EraseElement(queue& q, queue::Position pos) {
  DeleteRecord(queue::Value(pos).record);
  q.EraseN(pos, 1);
}

void notify_pool::InsertByDue(queue& q, notify_record* record, double due) {
  // Behind every element due at the same time or earlier, so equal times keep their filing order.
  queue::Position pos = q.Begin();
  while (!queue::IsEnd(pos) && queue::Value(pos).due <= due) pos = pos->succ;
  try {
    q.Insert(pos, element{record, due});
  } catch (...) {
    DeleteRecord(record);
  }
}

void notify_pool::File(notify_record* record) {
  notify_type* owner = record->owner;
  queue* q = Queue(owner->priority());
  if (q == nullptr) {
    DeleteRecord(record);
    return;
  }
  record->iterator = nullptr;
  double due = CurrentTime() + static_cast<double>(owner->delay());
  switch (owner->queue_type()) {
    case 3:
      InsertByDue(*q, record, due);
      return;
    case 1: {
      queue::Position pos = q->Begin();
      while (!queue::IsEnd(pos)) {
        queue::Position next = pos->succ;
        if (queue::Value(pos).record->owner == owner) EraseElement(*q, pos);
        pos = next;
      }
      InsertByDue(*q, record, due);
      return;
    }
    case 0: {
      for (queue::Position pos = q->Begin(); !queue::IsEnd(pos); pos = pos->succ) {
        element& e = queue::Value(pos);
        if (e.record->owner == owner) {
          // The waiting element keeps its place and due time; only what happened is new.
          DeleteRecord(e.record);
          e.record = record;
          return;
        }
      }
      InsertByDue(*q, record, due);
      return;
    }
    case 2: {
      uint32_t count = 0;
      queue::Position last = q->End();
      for (queue::Position pos = q->Begin(); !queue::IsEnd(pos); pos = pos->succ) {
        if (queue::Value(pos).record->owner == owner) {
          ++count;
          last = pos;
        }
      }
      if (count >= 2) EraseElement(*q, last);
      InsertByDue(*q, record, due);
      return;
    }
    default:
      DeleteRecord(record);
      return;
  }
}

bool notify_pool::Process(int32_t i) {
  queue* q = Queue(i);
  if (q == nullptr) Throw(error_type::kBadArgument);
  bool all = i == kHigh;
  ++processing_;
  // A pool freed by a callback delivers nothing more; with i = 1 the time is read anew for every
  // step, so records the callbacks file are delivered in the same call once they are due.
  while (freePending_ == 0 && !q->IsEmpty() && queue::Value(q->Begin()).due <= CurrentTime()) {
    queue::Position first = q->Begin();
    notify_record* record = queue::Value(first).record;
    q->EraseN(first, 1);
    notify_type* owner = record->owner;
    owner->Call(record);
    owner->SettleFree();
    DeleteRecord(record);
    if (!all) break;
  }
  --processing_;
  bool more = !q->IsEmpty();
  if (processing_ == 0 && freePending_ != 0) {
    FrameworkAllocator().Delete(this);
    return false;
  }
  return more;
}

bool notify_pool::IsEmpty(int32_t i) {
  queue* q = Queue(i);
  return q != nullptr && q->IsEmpty();
}

bool notify_pool::IsEmpty() {
  for (queue& q : queues_) {
    if (!q.IsEmpty()) return false;
  }
  return true;
}

uint32_t notify_pool::Count(int32_t i) {
  queue* q = Queue(i);
  return q != nullptr ? q->Count() : 0;
}

void notify_pool::RemoveRecordsOf(notify_type* object) {
  for (queue& q : queues_) {
    queue::Position pos = q.Begin();
    while (!queue::IsEnd(pos)) {
      queue::Position next = pos->succ;
      if (queue::Value(pos).record->owner == object) EraseElement(q, pos);
      pos = next;
    }
  }
}

void notify_pool::AddConnection(notify_type* object) {
  auto* c = static_cast<connection*>(FrameworkAllocator().Alloc(sizeof(connection)));
  c->object = object;
  c->key = object;
  AvlNode* existing = Avl_Insert(&connections_, c, nullptr);
  if (existing != nullptr) FrameworkAllocator().Free(c);
}

void notify_pool::RemoveConnection(notify_type* object) {
  AvlNode* nil = Avl_Nil(&connections_);
  AvlNode* a = Avl_Root(&connections_);
  while (a != nil) {
    int c = CompareObjects(&connections_, a->key, object);
    if (c == 0) {
      Avl_Remove(&connections_, a);
      FrameworkAllocator().Free(a);
      return;
    }
    a = c > 0 ? a->left : a->right;
  }
}

// ---------------------------------------------------------------------------------------------
// The iterator-handle services of notification

MorunaIterator* iterator_handle::AllocNotify(notify_type* n) {
  const notify_record* record = n != nullptr ? n->current() : nullptr;
  if (record == nullptr || record->iterator == nullptr) return nullptr;
  iterator_type* it = record->node != nullptr ? record->node->AllocIterator(nullptr) : record->iterator->Clone();
  if (it == nullptr) {
    // A node without members gives no iterator; a clone that cannot be made is a memory failure.
    if (record->node != nullptr) return nullptr;
    Allocator::Fail();
  }
  MorunaIterator* h = FromObject(it);
  if (h == nullptr) Allocator::Fail();
  return h;
}

void iterator_handle::Touch(database_type& db, MorunaIterator* t, const path_type* p, const char* s) {
  iterator_type* start = IteratorOf(t);
  bool alone = p == nullptr && (s == nullptr || *s == '\0');
  iterator_holder it(!alone ? Lookup(db, start, p, s)
                            : start != nullptr ? start->Clone()
                                               : db.root()->AllocIterator(nullptr));
  if (it.get() == nullptr) {
    if (alone) Allocator::Fail();
    Throw(error_type::kNoNode);
  }
  it.reset(EnterAll(it.release()));
  // Nothing of the tree changed here, but a touch asks that the node be taken as changed: whoever
  // kept what it answered looks again, as its watchers are told to. Counted first, as a change is
  // before it is told: a watcher's callback sees the count moved.
  NoteTreeChange();
  it->NotifyChanged();
}

}  // namespace database
