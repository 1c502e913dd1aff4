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
    known_ = false;
  }
  /// True once the stored counts have been read since the last Reset.
  bool Known() const { return known_; }
  /// Takes the free slots from the stored counts: count[i * stride] for i in 0 .. n - 1, 0 marking
  /// a free slot. Everything noted before is dropped.
  void Learn(const int32_t* counts, int32_t n, int32_t stride) {
    candidates_ = Queue();
    for (int32_t i = 0; i < n; ++i) {
      if (counts[static_cast<size_t>(i) * static_cast<size_t>(stride)] == 0) candidates_.push(i);
    }
    known_ = true;
  }
  /// Marks the counts as read without a free slot (an empty or newly made container).
  void LearnNone() {
    candidates_ = Queue();
    known_ = true;
  }
  /// Notes a slot (0-based) that has just become free.
  void Note(int32_t slot) {
    if (known_ && slot >= 0) candidates_.push(slot);
  }
  /// The lowest candidate for which isFree (slot) holds, taken out; -1 when none is left. Candidates
  /// that fail the test are dropped.
  template <class IsFree>
  int32_t Take(IsFree&& isFree) {
    while (!candidates_.empty()) {
      const int32_t slot = candidates_.top();
      candidates_.pop();
      // A slot noted twice comes up twice; the second time it is in use and is dropped.
      if (isFree(slot)) return slot;
    }
    return -1;
  }

 private:
  using Queue = std::priority_queue<int32_t, std::vector<int32_t>, std::greater<int32_t>>;
  Queue candidates_;
  bool known_ = false;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_FREE_SLOTS_H
