// free_slots.h — the free slots a container has seen, lowest first, so that taking one needs no
// search of the stored use counts.
//
// The page's containers reuse a freed slot (a string, record, block or list) before they grow.
// Searching the stored counts for the first 0 on every new slot made building a page take time in
// proportion to the square of its size. A container therefore reads its counts once, at its first
// need of a free slot, and from then on notes every slot it frees itself. The stored counts stay
// the only truth: a candidate is handed out only after the caller has found its stored count still
// 0, so a slot taken or freed behind the container's back (through another handle on the same
// page) is at worst not reused, never overwritten.
#ifndef PLUGINS_MARKUPSTORE_STORE_FREE_SLOTS_H
#define PLUGINS_MARKUPSTORE_STORE_FREE_SLOTS_H

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

namespace parser_sym_ns {

class T_FreeSlots {
 public:
  /// Forgets every candidate; the next need reads the counts again (a container opened anew).
  void Reset() {
    candidates_ = Queue();
    runFirst_ = runEnd_ = 0;
    known_ = false;
  }
  /// True once the stored counts have been read since the last Reset.
  bool Known() const { return known_; }
  /// True when no candidate is left (Take would answer -1 without asking).
  bool Empty() const { return runFirst_ == runEnd_ && candidates_.empty(); }
  /// Takes the free slots from the stored counts: count[i * stride] for i in 0 .. n - 1, 0 marking
  /// a free slot. Everything noted before is dropped.
  void Learn(const int32_t* counts, int32_t n, int32_t stride) {
    candidates_ = Queue();
    runFirst_ = runEnd_ = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (counts[static_cast<size_t>(i) * static_cast<size_t>(stride)] == 0) candidates_.push(i);
    }
    known_ = true;
  }
  /// Marks the counts as read without a free slot (an empty or newly made container).
  void LearnNone() {
    candidates_ = Queue();
    runFirst_ = runEnd_ = 0;
    known_ = true;
  }
  /// Notes a slot (0-based) that has just become free.
  void Note(int32_t slot) {
    if (known_ && slot >= 0) candidates_.push(slot);
  }
  /// Notes the n slots from first on, which have just become free: the spare slots of a growth,
  /// kept as a range while no other range is (a container grows again only once none is left).
  void NoteRun(int32_t first, int32_t n) {
    if (!known_ || first < 0 || n < 1) return;
    if (runFirst_ == runEnd_) {
      runFirst_ = first;
      runEnd_ = first + n;
      return;
    }
    for (int32_t slot = first; slot < first + n; ++slot) candidates_.push(slot);
  }
  /// The slot was taken without Take (the container's hint named it): a candidate that would only
  /// come up to be found in use, when it is the next of the range, is dropped now.
  void Taken(int32_t slot) {
    if (runFirst_ < runEnd_ && slot == runFirst_) ++runFirst_;
  }
  /// The lowest candidate for which isFree (slot) holds, taken out; -1 when none is left. Candidates
  /// that fail the test are dropped.
  template <class IsFree>
  int32_t Take(IsFree&& isFree) {
    for (;;) {
      int32_t slot = -1;
      if (runFirst_ < runEnd_ && (candidates_.empty() || runFirst_ <= candidates_.top())) {
        slot = runFirst_++;
      } else if (!candidates_.empty()) {
        slot = candidates_.top();
        candidates_.pop();
      } else {
        return -1;
      }
      // A slot noted twice comes up twice; the second time it is in use and is dropped.
      if (isFree(slot)) return slot;
    }
  }

 private:
  using Queue = std::priority_queue<int32_t, std::vector<int32_t>, std::greater<int32_t>>;
  Queue candidates_;
  // A range of candidates, runFirst_ .. runEnd_ - 1, kept apart from the queue; empty when equal.
  int32_t runFirst_ = 0;
  int32_t runEnd_ = 0;
  bool known_ = false;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_FREE_SLOTS_H
