// node_ref.h — the node reference that follows links for value requests, and an iterator's path.
//
// A value request addressed at a link must reach the link's final target. The node reference
// keeps the caller's iterator and a working iterator that has followed the chain of links; errors
// met while following are absorbed and reported later, by Fail or Enter.
#ifndef MORUNACORE_SRC_NODE_REF_H
#define MORUNACORE_SRC_NODE_REF_H

#include "iterator.h"

namespace database {

class iterator_type;
class path_type;

class node_ref {
 public:
  /// Start and working iterator are it; when it stands on a link, the chain is followed. A chain
  /// that cannot be followed leaves no working iterator.
  // Inline: nearly every value request meets no link, and then the reference costs two tests.
  explicit node_ref(iterator_type* it) : start_(it), current_(it) {
    if (it != nullptr && it->IsValid() && it->IsLink()) FollowLinks();
  }
  node_ref(const node_ref&) = delete;
  node_ref& operator=(const node_ref&) = delete;
  /// Destroys an owned working iterator; never the start iterator.
  ~node_ref() {
    if (current_ != start_) DeleteIterator(current_);
  }

  /// Replaces a working iterator that stands on a member by an iterator inside that member:
  /// internal error 5 when the member cannot be entered, 4 without a working iterator.
  void Enter();
  /// Raises internal error 4.
  [[noreturn]] static void Fail();

  iterator_type* start() const { return start_; }
  /// The working iterator, or null.
  iterator_type* current() const { return current_; }
  /// The working iterator; internal error 4 when there is none.
  iterator_type* Get() const;

 private:
  // Follows the chain of links from the start, which stands on a link.
  void FollowLinks();
  void SetCurrent(iterator_type* it);
  iterator_type* start_;
  iterator_type* current_;
};

/// Appends to path the elements from the root (or from stop) to the node it designates.
void PathOf(path_type& path, iterator_type* it, iterator_type* stop);

}  // namespace database

#endif  // MORUNACORE_SRC_NODE_REF_H
