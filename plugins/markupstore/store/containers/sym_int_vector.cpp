// sym_int_vector.cpp — int-vector access: elements of a fixed width in one vector of the tree, read
// through windows held while a page is built, and the free elements of a count vector.
//
// Everything here talks to the object tree through the framework's exported functions and turns
// their failures into quiet false, 0 or -1 results: a page whose containers are damaged must
// still be walked, written and freed without an exception escaping the page store.
#include "sym_vector.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "moruna_counted.h"
#include "moruna_cursor.h"
#include "thread_park.h"

namespace parser_sym_ns {

namespace {

// Element counts and widths multiply into int offsets; a product beyond int32 names nothing the
// framework could hold (an int vector has at most 4194304 ints).
bool ToInts(int32_t elements, int32_t width, int32_t& ints) {
  const int64_t product = static_cast<int64_t>(elements) * width;
  if (product < 0 || product > INT32_MAX) return false;
  ints = static_cast<int32_t>(product);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_SymIntVector
// ---------------------------------------------------------------------------------------------

bool T_SymIntVector::Open(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t width) {
  Close();
  if (width < 1) return false;
  int32_t size = 0;
  MorunaIterator* it = Moruna_AllocIntVec_tpsii(t, p, s, 1, &size);
  if (it == nullptr) return false;
  iterator_ = it;
  width_ = width;
  count_ = size / width;
  return true;
}

bool T_SymIntVector::Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t width) {
  Close();
  if (width < 1) return false;
  MorunaIterator* it = Moruna_AllocMakeIntVec_tpsi(t, p, s, 1);
  if (it == nullptr) return false;
  iterator_ = it;
  width_ = width;
  count_ = 0;
  return true;
}

void T_SymIntVector::CloseOpen() {
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
  iterator_ = nullptr;
  width_ = 0;
  count_ = 0;
  // A hold outlives a closing only as a count: the node opened next is read from the tree. Most
  // vectors closed never held windows: those only forget the last one, without a call.
  heldValid_ = false;
  Remember(nullptr);
  if (held_ != nullptr) {
    DropHeld();
    // Windows kept from the holds that ended go back to the thread's park with the node they were
    // read from; those of a hold that outlives the closing stay for it.
    if (holds_ == 0) Park(held_.release());
  }
}

void T_SymIntVector::ParkHeld() {
  if (holds_ > 0) DropHeld();
  Park(held_.release());
}

void T_SymIntVector::DropHeld() {
  heldValid_ = false;
  Remember(nullptr);
  if (held_ == nullptr) return;
  // Windows are taken in order from the first: those past the used ones are untouched since the
  // last drop.
  for (int32_t i = 0; i < held_->used; ++i) {
    HeldWindow& window = held_->windows[i];
    window.first = 0;
    window.elements = 0;
    window.ints.clear();
  }
  held_->last = 0;
  held_->next = 0;
  held_->used = 0;
}

namespace {

// Windows kept per thread between holds, and the most ints one hold's windows may keep room for
// (a large page's windows go back to the heap, so that no memory of its size stays taken).
constexpr size_t kParkedHolds = 8;
constexpr size_t kParkedInts = 4096;

}  // namespace

struct T_SymIntVector::HeldKeep {
  T_ThreadKeep<HeldWindows*, kParkedHolds, &DeleteParked<HeldWindows>> keep;
};

T_SymIntVector::HeldKeep& T_SymIntVector::HeldPark() {
  thread_local HeldKeep park;
  return park;
}

T_SymIntVector::HeldWindows* T_SymIntVector::TakeParked() {
  HeldWindows* kept = nullptr;
  return HeldPark().keep.Take(kept) ? kept : nullptr;
}

void T_SymIntVector::Park(HeldWindows* windows) {
  // The windows' room is counted as they grow (ResizeWindow): no walk over them here.
  if (windows->room <= kParkedInts) {
    HeldPark().keep.Put(windows);
  } else {
    delete windows;
  }
}

void T_SymIntVector::HoldFirst() {
  // Nothing is read yet: each window comes from the tree when it is first asked for.
  if (held_ == nullptr) held_.reset(TakeParked());
  if (held_ == nullptr) {
    try {
      held_ = std::make_unique<HeldWindows>();
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  heldValid_ = true;
}

void T_SymIntVector::Unhold() {
  if (holds_ == 0) return;
  if (--holds_ > 0) return;
  DropHeld();
  // The windows stay with the vector for its next hold (a page holds its records and rows again in
  // each of its walks), and go back to the thread's park when it closes or goes; at once only when
  // they grew too large to be kept (Park would not keep them either).
  if (held_ != nullptr && held_->room > kParkedInts) held_.reset();
}

void T_SymIntVector::Remember(const HeldWindow* window) {
  lastInts_ = window != nullptr ? window->ints.data() : nullptr;
  lastFirst_ = window != nullptr ? window->first : 0;
  lastElements_ = window != nullptr ? window->elements : 0;
}

void T_SymIntVector::HeldInts::Grow(size_t n) {
  const size_t room = std::max(n, 2 * size_);
  std::unique_ptr<int32_t[]> grown(new int32_t[room]);
  std::copy_n(ints_.get(), size_, grown.get());
  ints_ = std::move(grown);
  capacity_ = room;
}

void T_SymIntVector::ResizeWindow(HeldWindow& window, size_t n) {
  const size_t before = window.ints.capacity();
  window.ints.resize(n);
  held_->room += window.ints.capacity() - before;
}

T_SymIntVector::HeldWindow* T_SymIntVector::FindWindow(int32_t first) {
  for (int32_t i = 0; i < held_->used; ++i) {
    HeldWindow& window = held_->windows[i];
    if (window.first == first && window.elements > 0) return &window;
  }
  return nullptr;
}

const int32_t* T_SymIntVector::HeldMiss(int32_t element) {
  if (element < 0 || element >= count_) return nullptr;
  const int32_t first = element & ~(kHeldWindow - 1);
  const int32_t wanted = std::min(kHeldWindow, count_ - first);
  HeldWindow* window = FindWindow(first);
  if (window == nullptr || window->elements <= element - first) {
    // Read anew: a window holding fewer elements than the vector has there now (it was read
    // before the vector grew, or cut by a change), or the window read longest ago.
    if (window == nullptr) {
      // The windows in turn (their number is a power of two: the next one by a mask).
      static_assert((kHeldWindows & (kHeldWindows - 1)) == 0, "a power of two");
      window = &held_->windows[held_->next];
      held_->next = (held_->next + 1) & (kHeldWindows - 1);
      if (held_->used < kHeldWindows) ++held_->used;
    }
    window->elements = 0;
    // The window may move its ints: Held must not answer from it meanwhile (no elements is enough).
    lastElements_ = 0;
    try {
      ResizeWindow(*window, static_cast<size_t>(wanted) * static_cast<size_t>(width_));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (Moruna_CheckoutInt_tpsisi(iterator_, nullptr, nullptr, first * width_, window->ints.data(),
                                  wanted * width_) == 0) {
      window->ints.clear();
      return nullptr;
    }
    window->first = first;
    window->elements = wanted;
  }
  held_->last = static_cast<int32_t>(window - held_->windows);
  Remember(window);
  return window->ints.data() + static_cast<size_t>(element - first) * static_cast<size_t>(width_);
}

void T_SymIntVector::FollowHeld(HeldChange change, int32_t offset, const int32_t* data, int32_t ints) {
  if (!heldValid_) return;
  // Ints as the vector held them before the change (the count is updated after this).
  const size_t end = static_cast<size_t>(count_) * static_cast<size_t>(width_);
  const size_t at = static_cast<size_t>(offset);
  const size_t n = static_cast<size_t>(ints);
  const size_t width = static_cast<size_t>(width_);
  // A change beginning behind the end as counted: the node changed behind this object's back.
  if (at > end || (change == HeldChange::Remove && at + n > end)) {
    DropHeld();
    return;
  }
  for (int32_t i = 0; i < held_->used; ++i) {
    HeldWindow& window = held_->windows[i];
    if (window.elements == 0) continue;
    const size_t begin = static_cast<size_t>(window.first) * width;
    const size_t stop = begin + window.ints.size();
    const size_t room = begin + static_cast<size_t>(kHeldWindow) * width;
    // The window reached the end of the vector: what is added behind it, up to its own end, joins it.
    const bool tail = stop == end;
    if (change == HeldChange::Write) {
      const size_t from = std::max(at, begin);
      const size_t to = std::min(at + n, tail ? room : stop);
      if (from >= to) continue;
      if (to > stop) ResizeWindow(window, to - begin);
      int32_t* target = window.ints.data() + (from - begin);
      if (data != nullptr) std::copy_n(data + (from - at), to - from, target);
      else std::fill_n(target, to - from, 0);
    } else if (change == HeldChange::Insert && at == end) {
      if (!tail) continue;
      const size_t to = std::min(at + n, room);
      if (to <= stop) continue;
      ResizeWindow(window, to - begin);
      int32_t* target = window.ints.data() + (stop - begin);
      if (data != nullptr) std::copy_n(data, to - stop, target);
      else std::fill_n(target, to - stop, 0);
    } else {
      // An insert inside the vector or a removal moves everything behind it: a window keeps only
      // the whole elements before the change.
      if (stop <= at) continue;
      ResizeWindow(window, at > begin ? (at - begin) / width * width : 0);
    }
    window.elements = static_cast<int32_t>(window.ints.size() / width);
  }
  // A window may have moved its ints or changed its length.
  Remember(&held_->windows[held_->last]);
}

void T_SymIntVector::Delete() {
  if (iterator_ == nullptr) return;
  Moruna_Remove_tpsi(iterator_, nullptr, nullptr, 1);
  Close();
}

bool T_SymIntVector::Refresh() {
  int32_t size = 0;
  // A size that cannot be read leaves the count as it was: the change then fails or lands as before.
  if (iterator_ == nullptr || Moruna_ReadSize_tpsi(iterator_, nullptr, nullptr, &size) == 0 || size < 0) return false;
  const int32_t stored = size / width_;
  if (stored == count_) return true;
  count_ = stored;
  // Another handle on the node changed its length: a held copy no longer answers for it.
  DropHeld();
  return true;
}

void T_SymIntVector::Recount() {
  int32_t size = 0;
  count_ = (iterator_ != nullptr && Moruna_ReadSize_tpsi(iterator_, nullptr, nullptr, &size) != 0 && size > 0)
               ? size / width_
               : 0;
}

bool T_SymIntVector::Resolve(int32_t& element, int32_t& n) const {
  if (element < 0) element = count_ + 1 + element;
  if (element < 0) return false;
  if (n < 0) {
    const int64_t rest = static_cast<int64_t>(count_) - element + 1 + n;
    if (rest < 0) return false;
    n = static_cast<int32_t>(rest);
  }
  return true;
}

bool T_SymIntVector::Read(int32_t element, int32_t* out, int32_t n) {
  if (iterator_ == nullptr || out == nullptr) return false;
  int32_t offset = 0;
  int32_t ints = 0;
  if (!Resolve(element, n) || !ToInts(element, width_, offset) || !ToInts(n, width_, ints)) return false;
  // One held window answers a read inside it; a longer one goes to the tree as a whole, which
  // copies less than reading the windows it crosses first.
  if (heldValid_ && n > 0 && element / kHeldWindow == (element + n - 1) / kHeldWindow) {
    // Held leaves the window that answered as the one it looks at first.
    const int32_t* first = Held(element);
    if (first != nullptr && element + n <= lastFirst_ + lastElements_) {
      std::copy_n(first, ints, out);
      return true;
    }
  }
  return Moruna_CheckoutInt_tpsisi(iterator_, nullptr, nullptr, offset, out, ints) != 0;
}

bool T_SymIntVector::Write(int32_t element, const int32_t* data, int32_t n) {
  if (iterator_ == nullptr) return false;
  if (n == 0) return true;
  const bool relative = element < 0 || n < 0;
  // Counted from the size just read, the count after the change is known without another read.
  const bool counted = relative && Refresh();
  int32_t offset = 0;
  int32_t ints = 0;
  if (!Resolve(element, n) || !ToInts(element, width_, offset) || !ToInts(n, width_, ints)) return false;
  if (Moruna_OverwriteInt_tpsisi(iterator_, nullptr, nullptr, offset, data, ints) == 0) return false;
  if (heldValid_) FollowHeld(HeldChange::Write, offset, data, ints);
  if (relative && !counted) Recount();
  else if (element + n > count_) count_ = element + n;
  return true;
}

bool T_SymIntVector::Insert(int32_t element, const int32_t* data, int32_t n) {
  if (iterator_ == nullptr) return false;
  // An append at the end (as last counted, or -1) lands at the end as stored now, and the tree
  // answers the length after it: what another handle appended meanwhile is counted without a
  // size read first.
  if (n >= 0 && (element == -1 || element == count_)) return Append(data, n);
  const bool relative = element < 0 || n < 0;
  // Counted from the size just read, the count after the change is known without another read.
  bool counted = false;
  if (relative) {
    counted = Refresh();
  } else if (element == count_) {
    // An append at the end as last counted: the end as stored now.
    Refresh();
    element = count_;
  }
  int32_t offset = 0;
  int32_t ints = 0;
  if (!Resolve(element, n) || !ToInts(element, width_, offset) || !ToInts(n, width_, ints)) return false;
  if (Moruna_InsertInt_tpsisi(iterator_, nullptr, nullptr, offset, data, ints) == 0) return false;
  if (heldValid_) FollowHeld(HeldChange::Insert, offset, data, ints);
  if (relative && !counted) Recount();
  else count_ += n;
  return true;
}

bool T_SymIntVector::Append(const int32_t* data, int32_t n) {
  int32_t ints = 0;
  if (!ToInts(n, width_, ints)) return false;
  int32_t size = 0;
  if (Moruna_AppendInt_tpssii(iterator_, nullptr, nullptr, data, ints, &size) == 0 || size < ints) return false;
  const int32_t before = (size - ints) / width_;
  if (before != count_) {
    count_ = before;
    // Another handle on the node changed its length: a held copy no longer answers for it.
    DropHeld();
  }
  if (heldValid_) FollowHeld(HeldChange::Insert, size - ints, data, ints);
  count_ += n;
  return true;
}

bool T_SymIntVector::AppendOnes(int32_t n) {
  if (iterator_ == nullptr || width_ != 1 || n < 0) return false;
  static constexpr auto kOnes = [] {
    std::array<int32_t, 256> ones{};
    ones.fill(1);
    return ones;
  }();
  const int32_t first = count_;
  for (int32_t added = 0; added < n;) {
    const int32_t now = std::min(n - added, static_cast<int32_t>(kOnes.size()));
    if (!Insert(-1, kOnes.data(), now)) {
      if (added > 0) Remove(first, added);
      return false;
    }
    added += now;
  }
  return true;
}

bool T_SymIntVector::Remove(int32_t element, int32_t n) {
  if (iterator_ == nullptr) return false;
  const bool relative = element < 0 || n < 0;
  // Counted from the size just read, the count after the change is known without another read.
  const bool counted = relative && Refresh();
  int32_t offset = 0;
  int32_t ints = 0;
  if (!Resolve(element, n) || !ToInts(element, width_, offset) || !ToInts(n, width_, ints)) return false;
  if (Moruna_RemoveInt_tpsii(iterator_, nullptr, nullptr, offset, ints) == 0) return false;
  if (heldValid_) FollowHeld(HeldChange::Remove, offset, nullptr, ints);
  if (relative && !counted) Recount();
  else count_ -= n;
  return true;
}

bool T_SymIntVector::AddTo(int32_t element, int32_t column, int32_t delta) {
  if (iterator_ == nullptr || column < 0 || column >= width_) return false;
  int32_t n = 1;
  int32_t offset = 0;
  if (!Resolve(element, n) || !ToInts(element, width_, offset)) return false;
  offset += column;
  int32_t value = 0;
  if (const int32_t* held = Held(element)) {
    value = held[column];
  } else if (Moruna_CheckoutInt_tpsisi(iterator_, nullptr, nullptr, offset, &value, 1) == 0) {
    return false;
  }
  // Wrap-around as the unsigned sum, so that a damaged count cannot make the addition undefined.
  value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
  if (Moruna_OverwriteInt_tpsisi(iterator_, nullptr, nullptr, offset, &value, 1) == 0) return false;
  if (heldValid_) FollowHeld(HeldChange::Write, offset, &value, 1);
  return true;
}

int32_t T_SymIntVector::FindValue(int32_t start, int32_t value, int32_t column) {
  if (iterator_ == nullptr || column < 0 || column >= width_) return -1;
  int32_t n = 0;
  int32_t offset = 0;
  if (!Resolve(start, n) || start >= count_ || !ToInts(start, width_, offset)) return -1;
  int32_t found = -1;
  if (Moruna_FindInt_tpsiiisii(iterator_, nullptr, nullptr, offset + column, -1, width_, &value, 1, &found) == 0 ||
      found < 0) {
    return -1;
  }
  return found / width_;
}

T_VectorHolds::~T_VectorHolds() {
  for (int32_t i = stringCount_; i > 0; --i) stringVectors_[i - 1]->Unhold();
  for (int32_t i = count_; i > 0; --i) vectors_[i - 1]->Unhold();
}

void T_VectorHolds::AddTexts(T_SymVector* vector) {
  if (vector == nullptr || stringCount_ == kMax) return;
  vector->Hold();
  stringVectors_[stringCount_++] = vector;
}

int32_t TakeFreeElement(T_SymIntVector& counts, T_FreeSlots& slots) {
  if (!counts.IsOpen()) return -1;
  if (!slots.Known()) {
    // Once per opening: every element in one read.
    const int32_t count = counts.Count();
    if (count == 0) {
      slots.LearnNone();
    } else {
      std::vector<int32_t> all(static_cast<size_t>(count) * static_cast<size_t>(counts.Width()));
      if (!counts.Read(0, all.data(), count)) return counts.FindValue(0, 0, 0);
      slots.Learn(all.data(), count, counts.Width());
    }
  }
  return slots.Take([&counts](int32_t element) {
    int32_t used = 1;
    return element < counts.Count() &&
           Moruna_CheckoutInt_tpsisi(counts.Iterator(), nullptr, nullptr, element * counts.Width(), &used, 1) != 0 &&
           used == 0;
  });
}

}  // namespace parser_sym_ns
