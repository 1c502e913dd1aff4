// iterator.h — the iterator interface: the cursor through which every operation reaches nodes.
//
// An iterator stands on one dir-like node and on a position in it: a member, or the end. At the
// end it designates the dir itself, otherwise the member it stands on. Each iterator kind (the
// dir's tree iterator, the anonymous and multiname iterators, the ambivalent iterator) defines
// every one of the forty slots; the base's own defaults do nothing. Iterators come from the
// framework's small-object allocator and are destroyed through slot 1 (DeleteIterator).
#ifndef MORUNACORE_SRC_ITERATOR_H
#define MORUNACORE_SRC_ITERATOR_H

#include <cstdint>

#include "compact_state.h"
#include "name.h"

namespace database {

class node_kind;
class request_type;
class resolver_type;
class watcher_record;
class watch_subscriber;

/// What slot 20 (Info) tells of the member an iterator stands on.
struct info_record {
  uint8_t isDir;
  uint8_t isLink;
  type_object type;
};

class iterator_type {
 public:
  /// Every iterator is on the framework's list of live iterators from its construction to its
  /// destruction (see LiveIterators): a dir is packed only while none stands in it.
  // Inline, as the unlinking: a page read makes and copies millions of iterators.
  iterator_type() { LinkLive(); }
  /// A copy is on the list in its own right.
  iterator_type(const iterator_type&) { LinkLive(); }
  iterator_type& operator=(const iterator_type&) = delete;

  /// 1
  virtual ~iterator_type() {
    *liveSlot_ = nextLive_;
    if (nextLive_ != nullptr) nextLive_->liveSlot_ = liveSlot_;
  }
  /// 2: a new iterator at the same place (suppression count 0).
  virtual iterator_type* Clone() const { return nullptr; }
  /// 3
  virtual bool IsEqual(iterator_type* other) { return other == this; }
  /// 4, 5, 6
  virtual bool IsEmpty() { return true; }
  virtual int32_t Count() { return 0; }
  virtual node_kind* Dir() { return nullptr; }
  /// 7, 8: Parent throws internal error 8 when there is no level above.
  virtual bool HasParent() { return false; }
  virtual iterator_type* Parent() { return nullptr; }
  /// 9: subscribes to the dir's watch list.
  virtual watcher_record* WatchDir(watch_subscriber* subscriber);
  /// 10: one step of a path walk; true when the walk is done.
  virtual bool ResolveStep(resolver_type& resolver);
  /// 11: false increments the suppression count, true decrements it.
  virtual void Suppress(bool enable);
  /// 12
  virtual bool IsNotifyEnabled() { return true; }
  /// 13: stands on a member.
  virtual bool IsValid() { return false; }
  /// 14: stands on the member whose node is node, at the end when none is.
  virtual void Seek(node_kind* node);
  /// 15 to 19
  virtual bool IsDir() { return false; }
  virtual bool IsLink() { return false; }
  virtual bool IsAnonymous() { return false; }
  virtual bool IsMultiName() { return false; }
  virtual bool IsAmbivalent() { return false; }
  /// 20: requires a member.
  virtual info_record Info() { return info_record{0, 0, nullptr}; }
  /// 21: a new iterator inside the member (or at a link's target), or null; requires a member.
  virtual iterator_type* Enter() { return nullptr; }
  /// 22 to 28
  virtual bool Begin() { return false; }
  virtual bool BeginAt(int32_t n);
  virtual int32_t Index() { return -1; }
  virtual void MoveTo(int32_t n, bool notify);
  virtual bool Next() { return false; }
  virtual bool Find(name_type* name);
  virtual bool Match(const char* pattern);
  /// 29, 30, 31
  virtual bool CanRemove(bool recursive);
  virtual void Remove(bool recursive, bool notify);
  virtual void Insert(name_type* name, node_kind* node, bool notify);
  /// 32, 33: the value request goes to the designated node.
  virtual void Read(request_type& request);
  virtual void Write(request_type& request, bool notify);
  /// 34, 35
  virtual type_object Type() { return nullptr; }
  virtual const name_type* Name() { return nullptr; }
  /// 36, 37
  virtual bool CanRename(name_type* name);
  virtual void Rename(name_type* name);
  /// 38: subscribes to the watch list of the member it stands on.
  virtual watcher_record* WatchMember(watch_subscriber* subscriber);
  /// 39: the member takes node; the old node is returned to the caller.
  virtual node_kind* Replace(node_kind* node);
  /// 40: raises a set change (on a member) or a new change (at the end).
  virtual void NotifyChanged() {}

  /// The next iterator on the list of live iterators, or null after the last.
  iterator_type* NextLive() const { return nextLive_; }

 private:
  void LinkLive() noexcept {
    iterator_type*& first = Compact().liveIterators;
    nextLive_ = first;
    liveSlot_ = &first;
    if (first != nullptr) first->liveSlot_ = &nextLive_;
    first = this;
  }
  // The list of live iterators: linked by the base's constructors, unlinked by its destructor.
  // Each iterator knows the word that points at it (the list's head or the previous iterator's
  // link), so unlinking needs no test for the head.
  iterator_type* nextLive_;
  iterator_type** liveSlot_;
};

/// The first live iterator (newest first), or null when none lives.
inline iterator_type* LiveIterators() { return Compact().liveIterators; }

/// DeleteIterator's work for an iterator that is not null (node_cache.cpp, beside the kinds).
void DestroyIterator(iterator_type* iterator);
/// Destroys an iterator through its destructor and frees it to the framework allocator; null is
/// ignored.
// Inline test: most holders are empty by the time they end.
inline void DeleteIterator(iterator_type* iterator) {
  if (iterator != nullptr) DestroyIterator(iterator);
}

/// Owns an iterator for a scope.
class iterator_holder {
 public:
  explicit iterator_holder(iterator_type* it = nullptr) : it_(it) {}
  iterator_holder(const iterator_holder&) = delete;
  iterator_holder& operator=(const iterator_holder&) = delete;
  ~iterator_holder() { DeleteIterator(it_); }
  iterator_type* get() const { return it_; }
  iterator_type* operator->() const { return it_; }
  iterator_type* release() {
    iterator_type* t = it_;
    it_ = nullptr;
    return t;
  }
  void reset(iterator_type* it) {
    DeleteIterator(it_);
    it_ = it;
  }

 private:
  iterator_type* it_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_ITERATOR_H
