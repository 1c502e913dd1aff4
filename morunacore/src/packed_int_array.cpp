// packed_int_array.cpp — the intvec's elements (packed_int_array, kind_vector.h): their blocks,
// their growth and widening, and each operation on them. The runs themselves move as
// packed_runs.h moves them.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "kind_vector.h"
#include "packed_runs.h"
#include "vector_room.h"

namespace database {

using namespace packed_runs;
using vector_room::GrownRoom;
using vector_room::kMinCapacity;

namespace {

// A large array filled at its end has the pages of the stretch its writes reach made present in
// one go, before the writes touch them one fault at a time. Called before bytes [from, to) of an
// array with capacityBytes of room are written; nothing happens until a write leaves the stretch
// the end was in. Arrays with fewer elements of room than kPrepareElements are never large enough
// (at any width), so a short append pays one comparison.
constexpr size_t kPrepareStretchShift = 14;
constexpr size_t kPrepareFromBytes = 32 * 1024;
constexpr uint32_t kPrepareElements = kPrepareFromBytes / sizeof(int32_t);
[[gnu::noinline]] void PrepareAhead(unsigned char* data, size_t capacityBytes, size_t from, size_t to) {
  if ((from >> kPrepareStretchShift) == (to >> kPrepareStretchShift)) return;
  if (capacityBytes < kPrepareFromBytes) return;
  const size_t first = ((from >> kPrepareStretchShift) + 1) << kPrepareStretchShift;
  const size_t end = std::min(capacityBytes, ((to >> kPrepareStretchShift) + 1) << kPrepareStretchShift);
  if (first < end) Heap_PrepareForWrite(data + first, end - first);
}

// Blocks of up to this many bytes come from a small-object allocator of their own, the rest from
// the process heap. A page's tables are mostly vectors of a few narrow elements: the heap's
// bookkeeping costs several times the work of a pop from a free chain, and its header and rounding
// take more room than such a block itself. Where a block comes from follows from its room alone
// (room and width), so the arrays keep no mark of it.
constexpr size_t kSmallBlockBytes = small_blocks::kLargest;

[[gnu::always_inline]] inline bool IsSmallBlock(size_t bytes) { return bytes <= kSmallBlockBytes; }

// Made on first use and kept for the life of the process: arrays exist outside any database too.
SmallAlloc* g_smallBlocks = nullptr;

[[gnu::noinline]] SmallAlloc* MakeSmallBlocks() {
  g_smallBlocks = SmallAlloc_Create(SMALLALLOC_GLOBAL_BLOCK_BYTES);
  return g_smallBlocks;
}

// Small blocks given back wait on the chains of small_blocks (kind_vector.h) for the next array
// of their size; the rest go back to the allocator.
constexpr uint32_t kChainedBlocks = small_blocks::kChained;
using block_chain = small_blocks::chain;

[[gnu::always_inline]] inline block_chain& ChainOf(size_t bytes) { return small_blocks::ChainOf(bytes); }

// A block for bytes of room, or null when there is no memory. A small block counts against the
// heap's refusal countdown as a heap block does, so a refused small block can be provoked as well.
void* TakeBlock(size_t bytes) {
  if (!IsSmallBlock(bytes)) return Heap_AllocBare(bytes, 0);
  if (const int32_t left = Heap_GetFailCountdown(); left > 0) {
    Heap_SetFailCountdown(left - 1);
    if (left == 1) return nullptr;
  }
  if (bytes != 0) {
    block_chain& chain = ChainOf(bytes);
    if (void* const block = chain.first; block != nullptr) {
      std::memcpy(&chain.first, block, sizeof chain.first);
      --chain.count;
      return block;
    }
  }
  SmallAlloc* sa = g_smallBlocks != nullptr ? g_smallBlocks : MakeSmallBlocks();
  return sa != nullptr ? SmallAlloc_Alloc(sa, bytes, 0) : nullptr;
}

// Gives back a block (or null) taken for bytes of room.
void GiveBlock(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (!IsSmallBlock(bytes)) {
    Heap_FreeBare(block);
    return;
  }
  if (bytes != 0) {
    block_chain& chain = ChainOf(bytes);
    if (chain.count < kChainedBlocks) {
      std::memcpy(block, &chain.first, sizeof chain.first);
      chain.first = block;
      ++chain.count;
      return;
    }
  }
  SmallAlloc_Free(g_smallBlocks, block);
}

}  // namespace

small_blocks::chain small_blocks::g_chains[small_blocks::kLargest / small_blocks::kStep];

int32_t packed_int_array::operator[](uint32_t i) const { return LoadAt(data_, widthCode(), i); }

void packed_int_array::Clear() {
  GiveBlock(data_, BytesOf(capacity(), widthCode()));
  data_ = nullptr;
  countWord_ = 0;
  capacityWord_ = 0;
}

void packed_int_array::Grow(uint32_t n, uint32_t s, bool exact) {
  const uint32_t old = widthCode();
  const uint32_t capacity = this->capacity();
  if (!exact && n <= capacity && s == old) return;
  uint64_t room = capacity;
  if (exact) {
    room = n;
  } else if (n > capacity) {
    room = GrownRoom(capacity, n, uint64_t{s} + 1);
  }
  // A block that grows keeps only its elements; a large one moves with their pages made present
  // at once, and so are the pages its widened elements spread to and the rest of the stretch the
  // end lands in, which the appends to come take for granted.
  const size_t bytes = BytesOf(room, s);
  const size_t kept = BytesOf(count(), old);
  const bool grows = bytes > BytesOf(capacity, old);
  const size_t oldBytes = BytesOf(capacity, old);
  void* grown;
  if (!IsSmallBlock(oldBytes) && !IsSmallBlock(bytes)) {
    grown = grows ? Heap_GrowBare(data_, kept, bytes) : Heap_ReallocBare(data_, bytes);
    if (grown == nullptr) Allocator::Fail();
  } else {
    // To or from a small block: a fresh block takes the elements, then the old one goes.
    grown = TakeBlock(bytes);
    if (grown == nullptr) Allocator::Fail();
    if (kept != 0) std::memcpy(grown, data_, kept);
    GiveBlock(data_, oldBytes);
  }
  data_ = static_cast<unsigned char*>(grown);
  if (grows && bytes >= kPrepareFromBytes) {
    const size_t end = std::min(bytes, ((BytesOf(count(), s) >> kPrepareStretchShift) + 1) << kPrepareStretchShift);
    if (end > kept) Heap_PrepareForWrite(data_ + kept, end - kept);
  }
  if (s != old) WidenInPlace(old, s);
  SetRoom(static_cast<uint32_t>(room), s);
}

namespace {

// The n elements at data from W bytes to V bytes wide (V > W), from the last one down: each one
// moves to a place at or behind its old one, so nothing is overwritten before it was read.
template <uint32_t W, uint32_t V>
void WidenAs(unsigned char* data, uint32_t n) {
  for (size_t i = n; i-- > 0;) {
    const int32_t v = LoadAs<W>(data + W * i);
    std::memcpy(data + V * i, &v, V);
  }
}

}  // namespace

void packed_int_array::WidenInPlace(uint32_t old, uint32_t s) {
  // One loop per pair of widths, without a choice of width per element: a big page's vectors
  // widen when they hold many elements.
  const uint32_t n = count();
  switch (old * 4 + s) {
    case 0 * 4 + 1: return WidenAs<1, 2>(data_, n);
    case 0 * 4 + 2: return WidenAs<1, 3>(data_, n);
    case 0 * 4 + 3: return WidenAs<1, 4>(data_, n);
    case 1 * 4 + 2: return WidenAs<2, 3>(data_, n);
    case 1 * 4 + 3: return WidenAs<2, 4>(data_, n);
    default: return WidenAs<3, 4>(data_, n);
  }
}

void packed_int_array::Reserve(uint32_t n) {
  if (n > capacity()) Grow(n, widthCode(), capacity() == 0);
}

void packed_int_array::TryShrink() {
  try {
    Grow(count(), widthCode(), true);
  } catch (const OutOfMemoryError&) {
  }
}

bool packed_int_array::Overlaps(const int32_t* p) const {
  if (data_ == nullptr || p == nullptr) return false;
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto begin = reinterpret_cast<uintptr_t>(data_);
  return at >= begin && at < begin + BytesOf(capacity(), widthCode());
}

void packed_int_array::Resize(uint32_t n) {
  if (n == 0) {
    Clear();
    return;
  }
  const uint32_t count = this->count();
  if (n > count) {
    if (n > capacity()) Grow(n, widthCode(), false);
    const uint32_t s = widthCode();
    if (capacity() >= kPrepareElements) PrepareAhead(data_, BytesOf(capacity(), s), BytesOf(count, s), BytesOf(n, s));
    std::memset(data_ + BytesOf(count, s), 0, BytesOf(n - count, s));
    SetCount(n);
  } else {
    SetCount(n);
    if (n < capacity() / 2) TryShrink();
  }
}

namespace {

// A fill of more values than this takes the width of its first ones and stores the rest at that
// width while it tests them.
constexpr uint32_t kFillGuessed = 16;

// A block for room elements of width code c.
unsigned char* TakeFillBlock(uint32_t room, uint32_t c) {
  void* block = TakeBlock(BytesOf(room, c));
  if (block == nullptr) Allocator::Fail();
  return static_cast<unsigned char*>(block);
}

}  // namespace

#if defined(__x86_64__)
namespace {

// Runs up to this long take FillShort: the room a growth from nothing gives them is the least
// room there is, whatever their length.
constexpr uint32_t kShortFill = 8;
static_assert(kShortFill <= kMinCapacity, "a short fill's room is the least room");

// v folded onto its magnitude, as OrFoldedVector folds four at a time.
[[gnu::always_inline]] inline uint32_t Folded(int32_t v) { return static_cast<uint32_t>(v ^ (v >> 31)); }

// The narrowest width code for values whose folds or to bits (as CodeOfRun decides it).
[[gnu::always_inline]] inline uint32_t CodeOfFolds(uint32_t bits) {
  if (bits < 0x80u) return 0;
  if (bits < 0x8000u) return 1;
  return bits < 0x800000u ? 2 : 3;
}

}  // namespace

void packed_int_array::FillShort(const int32_t* src, uint32_t n) {
  // Most of a page's vectors hold a handful of values; the loops a longer run is tested and
  // stored with cost more than the values themselves. A run is read as a first and a last group
  // that together cover it (they overlap when it is shorter than two groups): the or of their
  // folds decides the width, and each group is stored where its values belong, the overlap
  // twice with the same bytes. Nothing outside the run is read, nor outside its elements written.
  unsigned char* block;
  uint32_t s;
  if (n < 4) {
    // One to three values: the first, the middle and the last are all of them.
    const int32_t first = src[0];
    const int32_t middle = src[n / 2];
    const int32_t last = src[n - 1];
    s = CodeOfFolds(Folded(first) | Folded(middle) | Folded(last));
    block = TakeFillBlock(kMinCapacity, s);
    StoreOne(block, s, first);
    StoreOne(block + BytesOf(n / 2, s), s, middle);
    StoreOne(block + BytesOf(n - 1, s), s, last);
  } else {
    // Four to eight values: the first four and the last four.
    const __m128i head = LoadInts(src);
    const __m128i tail = LoadInts(src + n - 4);
    const auto fold = [](__m128i v) { return _mm_xor_si128(v, _mm_srai_epi32(v, 31)); };
    __m128i bits = _mm_or_si128(fold(head), fold(tail));
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 8));
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 4));
    s = CodeOfFolds(static_cast<uint32_t>(_mm_cvtsi128_si32(bits)));
    block = TakeFillBlock(kMinCapacity, s);
    const size_t last = n - 4;
    if (s == 0) {
      // Bytes 0-3 the head, 4-7 the tail (every value fits, so the packs keep them exactly).
      const __m128i packed = _mm_packs_epi16(_mm_packs_epi32(head, tail), _mm_setzero_si128());
      const auto headBytes = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
      const auto tailBytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
      std::memcpy(block, &headBytes, 4);
      std::memcpy(block + last, &tailBytes, 4);
    } else if (s == 1) {
      const __m128i packed = _mm_packs_epi32(head, tail);
      const int64_t headWords = _mm_cvtsi128_si64(packed);
      const int64_t tailWords = _mm_cvtsi128_si64(_mm_unpackhi_epi64(packed, packed));
      std::memcpy(block, &headWords, 8);
      std::memcpy(block + 2 * last, &tailWords, 8);
    } else if (s == 3) {
      std::memcpy(block, &head, 16);
      std::memcpy(block + 4 * last, &tail, 16);
    } else {
      StoreRunAs<3>(block, src, n);
    }
  }
  data_ = block;
  SetRoom(kMinCapacity, s);
  SetCount(n);
}
#endif

void packed_int_array::Fill(const int32_t* src, uint32_t n) {
#if defined(__x86_64__)
  if (n <= kShortFill) return FillShort(src, n);
#endif
  // The block is taken once at the room a growth from nothing gives (the same count of elements
  // at any width), and filled.
  const auto room = static_cast<uint32_t>(GrownRoom(0, n, 1));
  uint32_t s;
  unsigned char* block;
  if (n <= kFillGuessed) {
    s = CodeOfRun(src, n);
    block = TakeFillBlock(room, s);
    StoreRun(block, s, src, n);
  } else {
    // A long run nearly always holds values of the width its first ones need, and a longer one
    // (offsets grow along it) of the width its first and last ones need: the rest is stored at
    // that width in the same pass that tests it, where finding the width first would read the
    // whole run twice. A wider value in between sends the run to a block of its own width.
    s = CodeOfRun(src, kFillGuessed);
    if (n > 2 * kFillGuessed) s = std::max(s, CodeOfRun(src + n - kFillGuessed, kFillGuessed));
    block = TakeFillBlock(room, s);
    StoreRun(block, s, src, kFillGuessed);
    if (!StoreRunIfFits(block + BytesOf(kFillGuessed, s), s, src + kFillGuessed, n - kFillGuessed)) {
      const uint32_t wider = std::max(s, CodeOfRun(src + kFillGuessed, n - kFillGuessed));
      GiveBlock(block, BytesOf(room, s));
      s = wider;
      block = TakeFillBlock(room, s);
      StoreRun(block, s, src, n);
    }
  }
  data_ = block;
  SetRoom(room, s);
  SetCount(n);
}

void packed_int_array::Insert(uint32_t index, const int32_t* src, uint32_t n) {
  // The first values of an array without a block decide its width and room at once (a new
  // vector's values come this way): nothing is held that they could overlap or follow. Told
  // apart before the rest of the insert sets up its frame, which the fill would only take down
  // again (most inserts are such fills).
  if (data_ == nullptr && src != nullptr && n - 1u < kPrepareElements - 1u) return Fill(src, n);
  InsertHeld(index, src, n);
}

void packed_int_array::InsertHeld(uint32_t index, const int32_t* src, uint32_t n) {
  if (n == 0) return;
  if (Overlaps(src)) {
    // Values read from this array's own block: copied out before anything moves under them.
    std::vector<int32_t> copy(n);
    std::memcpy(copy.data(), src, sizeof(int32_t) * n);
    Insert(index, copy.data(), n);
    return;
  }
  const uint32_t count = this->count();
  const uint32_t old = widthCode();
  // Most inserts append values that fit the present width to an array with the room for them.
  const uint32_t room = capacity();
  if (src != nullptr && index == count && static_cast<uint64_t>(count) + n <= room) {
    if (room >= kPrepareElements) [[unlikely]] {
      PrepareAhead(data_, BytesOf(room, old), BytesOf(count, old), BytesOf(count + n, old));
    }
    // The room behind the elements is nobody's: the run is stored there while it is tested.
    if (StoreRunIfFits(data_ + BytesOf(count, old), old, src, n)) {
      SetCount(count + n);
      return;
    }
  }
  const uint32_t s = src != nullptr ? CodeToStore(src, n, old) : old;
  // Otherwise room and width come first, then the tail moves and the run is stored.
  if (s != old || count + n > capacity()) Grow(count + n, s, false);
  const size_t at = BytesOf(index, s);
  const size_t bytes = BytesOf(n, s);
  if (capacity() >= kPrepareElements) {
    PrepareAhead(data_, BytesOf(capacity(), s), BytesOf(count, s), BytesOf(count + n, s));
  }
  if (index != count) std::memmove(data_ + at + bytes, data_ + at, BytesOf(count - index, s));
  if (src != nullptr) StoreRun(data_ + at, s, src, n);
  else std::memset(data_ + at, 0, bytes);
  SetCount(count + n);
}

void packed_int_array::Overwrite(uint32_t index, const int32_t* src, const int32_t* fill, uint32_t n) {
  if (n == 0) return;
  // Most overwrites change values inside the room with values that fit the present width.
  const uint64_t end = static_cast<uint64_t>(index) + n;
  const uint32_t old = widthCode();
  if (src != nullptr && end <= capacity() && !Overlaps(src) &&
      StoreFittingRun(data_ + BytesOf(index, old), old, src, n)) {
    if (end > count()) SetCount(static_cast<uint32_t>(end));
    return;
  }
  if (Overlaps(src)) {
    std::vector<int32_t> copy(n);
    std::memcpy(copy.data(), src, sizeof(int32_t) * n);
    Overwrite(index, copy.data(), fill, n);
    return;
  }
  const uint32_t s = src != nullptr ? CodeToStore(src, n, old) : std::max(old, CodeFor(*fill));
  if (s != old || static_cast<uint32_t>(end) > capacity()) Grow(static_cast<uint32_t>(end), s, false);
  unsigned char* at = data_ + BytesOf(index, s);
  if (src != nullptr) {
    StoreRun(at, s, src, n);
  } else {
    for (uint32_t i = 0; i < n; ++i) StoreOne(at + BytesOf(i, s), s, *fill);
  }
  if (end > count()) SetCount(static_cast<uint32_t>(end));
}

void packed_int_array::Erase(uint32_t index, uint32_t n) {
  if (n == 0) return;
  const uint32_t count = this->count();
  const uint32_t s = widthCode();
  if (index + n != count) {
    std::memmove(data_ + BytesOf(index, s), data_ + BytesOf(index + n, s), BytesOf(count - index - n, s));
  }
  SetCount(count - n);
  if (count - n == 0) Clear();
  else if (count - n < capacity() / 4) TryShrink();
}

void packed_int_array::Swap(packed_int_array& other) {
  std::swap(data_, other.data_);
  std::swap(countWord_, other.countWord_);
  std::swap(capacityWord_, other.capacityWord_);
}

void packed_int_array::CopyOut(uint32_t index, uint32_t n, int32_t* out) const {
  if (n == 0) return;
  const uint32_t s = widthCode();
  LoadRun(data_ + BytesOf(index, s), s, out, n);
}

int64_t packed_int_array::Find(int64_t start, int64_t positions, int64_t step, const int32_t* pattern,
                               uint32_t n) const {
  const int64_t count = this->count();
  // No candidate fits: the pattern is not read at all.
  if (positions <= 0 || start + n > count) return -1;
  const uint32_t s = widthCode();
  // A pattern value wider than the elements matches none of them; otherwise the pattern is packed
  // once and compared byte for byte.
  if (CodeForRun(pattern, n, 0) > s) return -1;
  std::vector<unsigned char> packed(BytesOf(n, s));
  StoreRun(packed.data(), s, pattern, n);
  for (int64_t i = 0; i < positions; ++i) {
    const int64_t at = start + i * step;
    if (at + n > count) break;
    if (std::memcmp(data_ + BytesOf(static_cast<size_t>(at), s), packed.data(), packed.size()) == 0) return at;
  }
  return -1;
}

void packed_int_array::Assign(const packed_int_array& other) {
  if (&other == this) return;
  const uint32_t n = other.count();
  if (n == 0) {
    Clear();
    return;
  }
  const size_t bytes = BytesOf(n, other.widthCode());
  void* block = TakeBlock(bytes);
  if (block == nullptr) Allocator::Fail();
  std::memcpy(block, other.data_, bytes);
  Clear();
  data_ = static_cast<unsigned char*>(block);
  SetRoom(n, other.widthCode());
  SetCount(n);
}

}  // namespace database
