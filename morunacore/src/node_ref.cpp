// node_ref.cpp — following a chain of links to the node a value request is meant for.
#include "node_ref.h"

#include "error.h"
#include "iterator.h"

namespace database {

namespace {

// A chain longer than this is taken for a loop of links and treated as dangling.
constexpr int kMaxLinkChain = 32;

}  // namespace

void node_ref::FollowLinks() {
  try {
    int followed = 0;
    while (current_->IsValid() && current_->IsLink()) {
      if (++followed > kMaxLinkChain) Throw(error_type::kNoNode);
      iterator_type* next = current_->Enter();
      SetCurrent(next);
      if (current_ == nullptr) return;
    }
  } catch (const error_type&) {
    // A dangling link or an unreachable target: reported later by Fail or Enter.
    SetCurrent(nullptr);
  }
}

void node_ref::SetCurrent(iterator_type* it) {
  if (current_ != start_) DeleteIterator(current_);
  current_ = it;
}

void node_ref::Enter() {
  if (current_ == nullptr) Fail();
  if (!current_->IsValid()) return;
  iterator_type* inner = current_->Enter();
  SetCurrent(inner);
  if (current_ == nullptr) Throw(error_type::kNotEnterable);
}

void node_ref::Fail() { Throw(error_type::kNoNode); }

iterator_type* node_ref::Get() const {
  if (current_ == nullptr) Fail();
  return current_;
}

}  // namespace database
