// record_table.cpp — persistent record tables and the use-counting record cache.
//
// The cache works on one record at a time in a heap buffer of eight records: record 0 of the
// buffer is the working record, the other seven stay zero so that an append of the whole buffer
// adds the new record and seven free ones in one tree operation. Every change is stored at once,
// so the buffer never holds anything the tree lacks once an operation has returned.
#include "record_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/pool.h"
#include "byte_stream.h"

namespace parser_sym_ns {

namespace {

// The table grows by this many records at a time; the buffer holds as many.
constexpr int32_t kGrowth = 8;

// The widest record any table of this system stores (the page's tables hold 6, 4 and 5 ints); a
// stored width beyond it comes from a damaged file and would size the buffer from it.
constexpr int32_t kMaxWidth = 64;

// One-shot colours of the dump.
constexpr uint32_t kBlue = 0x200;
constexpr uint32_t kYellow = 0x300;

void SetColour(DbgStream& stream, uint32_t colour) { *stream.flags = (*stream.flags & ~DBG_COLOUR_BITS) | colour; }

// Lays n records of width ints out at to, each its use count 1 followed by its width - 1 fields
// from from. The page's tables are 6, 4 and 5 ints wide: for them the fields are moved without a
// copy call per record.
template <int32_t kWidth>
void StageRecordsOf(int32_t* to, const int32_t* from, int32_t n) {
  constexpr size_t kFields = kWidth - 1;
  // Four records a step (a page's runs are long): the loop's own steps are paid a quarter as
  // often; then two, then the odd one.
  // n is a count (not negative): unsigned, its quarter and remainders need no sign fix-up.
  const uint32_t count = static_cast<uint32_t>(n);
  const int32_t* const foursEnd = from + static_cast<size_t>(count / 4) * 4 * kFields;
  for (; from != foursEnd; to += 4 * kWidth, from += 4 * kFields) {
    to[0] = 1;
    std::memcpy(to + 1, from, kFields * sizeof(int32_t));
    to[kWidth] = 1;
    std::memcpy(to + kWidth + 1, from + kFields, kFields * sizeof(int32_t));
    to[2 * kWidth] = 1;
    std::memcpy(to + 2 * kWidth + 1, from + 2 * kFields, kFields * sizeof(int32_t));
    to[3 * kWidth] = 1;
    std::memcpy(to + 3 * kWidth + 1, from + 3 * kFields, kFields * sizeof(int32_t));
  }
  if (count % 4 >= 2) {
    to[0] = 1;
    std::memcpy(to + 1, from, kFields * sizeof(int32_t));
    to[kWidth] = 1;
    std::memcpy(to + kWidth + 1, from + kFields, kFields * sizeof(int32_t));
    to += 2 * kWidth;
    from += 2 * kFields;
  }
  if (count % 2 != 0) {
    to[0] = 1;
    std::memcpy(to + 1, from, kFields * sizeof(int32_t));
  }
}

void StageRecords(int32_t* to, const int32_t* from, int32_t n, int32_t width) {
  switch (width) {
    case 4: StageRecordsOf<4>(to, from, n); return;
    case 5: StageRecordsOf<5>(to, from, n); return;
    case 6: StageRecordsOf<6>(to, from, n); return;
    default: break;
  }
  const size_t fields = static_cast<size_t>(width - 1);
  for (int32_t i = 0; i < n; ++i, to += width, from += fields) {
    to[0] = 1;
    std::memcpy(to + 1, from, fields * sizeof(int32_t));
  }
}

// out[i] = first + i for n ints: the record numbers of a run appended in one go (every record a
// page makes), eight and then four at a time.
void NumberRun(int32_t* out, int32_t n, int32_t first) {
  int32_t i = 0;
#if defined(__SSE2__)
  if (n >= 4) {
    __m128i numbers = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i four = _mm_set1_epi32(4);
    const __m128i eight = _mm_set1_epi32(8);
    // Eight a step while there are as many (the loop's count and test paid half as often).
    for (; i + 8 <= n; i += 8) {
      const __m128i next = _mm_add_epi32(numbers, four);
      std::memcpy(out + i, &numbers, sizeof numbers);
      std::memcpy(out + i + 4, &next, sizeof next);
      numbers = _mm_add_epi32(numbers, eight);
    }
    if (i + 4 <= n) {
      std::memcpy(out + i, &numbers, sizeof numbers);
      i += 4;
    }
  }
#endif
  for (; i < n; ++i) out[i] = first + i;
}

// The lowest and highest of n >= 1 ints, eight and then four at a time.
void LowestAndHighest(const int32_t* values, int32_t n, int32_t& lowest, int32_t& highest) {
  lowest = INT32_MAX;
  highest = INT32_MIN;
  int32_t i = 0;
#if defined(__SSE2__)
  if (n >= 4) {
    __m128i low = _mm_set1_epi32(INT32_MAX);
    __m128i high = _mm_set1_epi32(INT32_MIN);
    for (; i + 8 <= n; i += 8) {
      // Eight a step: the lower and the higher of each pair of lanes first (one compare), so
      // that the running lowest meets only the lower and the running highest only the higher.
      __m128i first;
      __m128i second;
      std::memcpy(&first, values + i, sizeof first);
      std::memcpy(&second, values + i + 4, sizeof second);
      const __m128i swap = _mm_and_si128(_mm_cmpgt_epi32(first, second), _mm_xor_si128(first, second));
      const __m128i lower = _mm_xor_si128(first, swap);
      const __m128i higher = _mm_xor_si128(second, swap);
      low = _mm_xor_si128(low, _mm_and_si128(_mm_cmpgt_epi32(low, lower), _mm_xor_si128(low, lower)));
      high = _mm_xor_si128(high, _mm_and_si128(_mm_cmpgt_epi32(higher, high), _mm_xor_si128(high, higher)));
    }
    for (; i + 4 <= n; i += 4) {
      __m128i value;
      std::memcpy(&value, values + i, sizeof value);
      // Each lane takes the value where it is lower (higher): low ^ ((low ^ value) & mask).
      low = _mm_xor_si128(low, _mm_and_si128(_mm_cmpgt_epi32(low, value), _mm_xor_si128(low, value)));
      high = _mm_xor_si128(high, _mm_and_si128(_mm_cmpgt_epi32(value, high), _mm_xor_si128(high, value)));
    }
    int32_t lows[4];
    int32_t highs[4];
    std::memcpy(lows, &low, sizeof lows);
    std::memcpy(highs, &high, sizeof highs);
    for (int32_t lane = 0; lane < 4; ++lane) {
      lowest = std::min(lowest, lows[lane]);
      highest = std::max(highest, highs[lane]);
    }
  }
#endif
  for (; i < n; ++i) {
    lowest = std::min(lowest, values[i]);
    highest = std::max(highest, values[i]);
  }
}

}  // namespace

// Every cell of a page's matrix passes here when its level is made: four at a time, the indices
// naming no record masked out of the minimum and maximum.
T_NamedSpan NamedSpan(const int32_t* indices, int32_t n, int32_t count) {
  T_NamedSpan span;
  // Cells that all name a record are the rule (a cell names none only where its record could not
  // be read): the lowest and the highest cell tell that at once, with half the work of the masks
  // below, which look at the runs holding another cell.
  if (n > 0) {
    int32_t lowest = 0;
    int32_t highest = 0;
    LowestAndHighest(indices, n, lowest, highest);
    if (lowest >= 1 && highest <= count) {
      span.low = lowest;
      span.high = highest;
      span.counted = n;
      return span;
    }
  }
  int32_t i = 0;
#if defined(__SSE2__)
  if (n >= 4) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi32(count);
    const __m128i none = _mm_set1_epi32(INT32_MAX);
    __m128i low = none;
    __m128i high = zero;
    __m128i counted = zero;
    for (; i + 4 <= n; i += 4) {
      __m128i record;
      std::memcpy(&record, indices + i, sizeof record);
      // All ones where 0 < record <= count.
      const __m128i named = _mm_andnot_si128(_mm_cmpgt_epi32(record, limit), _mm_cmpgt_epi32(record, zero));
      const __m128i forLow = _mm_or_si128(_mm_and_si128(named, record), _mm_andnot_si128(named, none));
      const __m128i lower = _mm_cmpgt_epi32(low, forLow);
      low = _mm_or_si128(_mm_and_si128(lower, forLow), _mm_andnot_si128(lower, low));
      const __m128i forHigh = _mm_and_si128(named, record);
      const __m128i higher = _mm_cmpgt_epi32(forHigh, high);
      high = _mm_or_si128(_mm_and_si128(higher, forHigh), _mm_andnot_si128(higher, high));
      counted = _mm_sub_epi32(counted, named);
    }
    int32_t lows[4];
    int32_t highs[4];
    int32_t counts[4];
    std::memcpy(lows, &low, sizeof lows);
    std::memcpy(highs, &high, sizeof highs);
    std::memcpy(counts, &counted, sizeof counts);
    for (int32_t lane = 0; lane < 4; ++lane) {
      span.low = std::min(span.low, lows[lane]);
      span.high = std::max(span.high, highs[lane]);
      span.counted += counts[lane];
    }
  }
#endif
  for (; i < n; ++i) {
    const int32_t record = indices[i];
    if (record >= 1 && record <= count) {
      span.low = std::min(span.low, record);
      span.high = std::max(span.high, record);
      ++span.counted;
    }
  }
  return span;
}

// ---------------------------------------------------------------------------------------------
// T_SymRecordTable
// ---------------------------------------------------------------------------------------------

// "mtx" lets go of its node as a member.
T_SymRecordTable::~T_SymRecordTable() {
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
}

bool T_SymRecordTable::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  T_SymRecordTable::Close();
  iterator_ = Moruna_AllocIterator_tps(t, p, s);
  int32_t width = 0;
  if (iterator_ == nullptr || Moruna_IsDir_tps(iterator_, nullptr, nullptr) == 0 ||
      Moruna_Read32Bit_tpsi(iterator_, nullptr, "ipr", &width) == 0 || width < 1 || width > kMaxWidth ||
      !records.Open(iterator_, nullptr, "mtx", width)) {
    T_SymRecordTable::Close();
    return false;
  }
  return true;
}

bool T_SymRecordTable::Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t width) {
  T_SymRecordTable::Close();
  if (width < 1) return false;
  iterator_ = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (iterator_ == nullptr) return false;
  if (!records.Create(iterator_, nullptr, "mtx", width) ||
      Moruna_Make32Bit_tpsi(iterator_, nullptr, "ipr", width) == 0) {
    // The directory is new (mode 1 refuses an existing one): removing it takes only our parts.
    T_SymRecordTable::Delete();
    return false;
  }
  return true;
}

void T_SymRecordTable::FreeIterator() {
  Moruna_Free_t(iterator_);
  iterator_ = nullptr;
}

void T_SymRecordTable::Delete() {
  if (iterator_ == nullptr) return;
  records.Close();
  // The iterator stands inside the table's directory; its parent stands on the directory.
  MorunaIterator* parent = Moruna_AllocParent_ti(iterator_, 1);
  if (parent != nullptr) {
    Moruna_Remove_tpsi(parent, nullptr, nullptr, 1);
    Moruna_Free_t(parent);
  }
  T_SymRecordTable::Close();
}

// ---------------------------------------------------------------------------------------------
// T_SymRecordCache
// ---------------------------------------------------------------------------------------------

// The table lets go of its nodes as the base; only the buffer is the cache's own. Nothing is reset
// for a cache that goes away.
T_SymRecordCache::~T_SymRecordCache() { Heap_Free(buffer); }

void T_SymRecordCache::OnRelease(int32_t /*record*/) {}

bool T_SymRecordCache::AllocBuffer() {
  FreeBuffer();
  const size_t bytes = static_cast<size_t>(kGrowth) * static_cast<size_t>(Width()) * sizeof(int32_t);
  // Cleared here rather than by the heap: the process heap's clearing allocation passes its
  // cache of small blocks by, and every page opens and makes a few of these buffers.
  buffer = static_cast<int32_t*>(Heap_Alloc(bytes, 0));
  if (buffer != nullptr) std::memset(buffer, 0, bytes);
  buffered = 0;
  dirty = 0;
  return buffer != nullptr;
}

void T_SymRecordCache::FreeBuffer() {
  Heap_Free(buffer);
  buffer = nullptr;
  buffered = 0;
  dirty = 0;
}

bool T_SymRecordCache::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  if (!T_SymRecordTable::Open(t, p, s)) return false;
  free_.Reset();
  if (AllocBuffer()) return true;
  Close();
  return false;
}

bool T_SymRecordCache::Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t fields) {
  Close();
  if (fields < 1 || fields >= kMaxWidth) return false;
  if (!T_SymRecordTable::Create(t, p, s, fields + 1)) return false;
  free_.LearnNone();
  if (AllocBuffer()) return true;
  Delete();
  return false;
}

void T_SymRecordCache::CloseOpen() {
  FreeBuffer();
  // A hint belongs to the table it was taken from.
  freeHint = -1;
  free_.Reset();
  T_SymRecordTable::Close();
}

void T_SymRecordCache::Delete() {
  FreeBuffer();
  freeHint = -1;
  free_.Reset();
  T_SymRecordTable::Delete();
}

bool T_SymRecordCache::Load(int32_t record) {
  if (buffer == nullptr || record < 1) return false;
  if (buffered == record && dirty == 0) return true;
  buffered = 0;
  dirty = 0;
  if (!records.Read(record - 1, buffer, 1)) return false;
  buffered = record;
  return true;
}

bool T_SymRecordCache::Store(int32_t record) {
  dirty = 1;
  if (!records.Write(record - 1, buffer, 1)) {
    // The buffer now differs from the tree: the next operation reads the record again.
    buffered = 0;
    dirty = 0;
    return false;
  }
  buffered = record;
  dirty = 0;
  return true;
}

int32_t T_SymRecordCache::New(int32_t first, const int32_t* data, int32_t n) {
  if (buffer == nullptr) return 0;
  const int32_t fields = Width() - 1;
  if (data != nullptr && (first < 0 || n < 0 || n > fields - first)) return 0;

  // The working record: fields outside the given range are cleared rather than left over from
  // whatever record the buffer held last.
  buffered = 0;
  dirty = 1;
  std::memset(buffer, 0, static_cast<size_t>(Width()) * sizeof(int32_t));
  if (data != nullptr && n > 0) std::memcpy(buffer + 1 + first, data, static_cast<size_t>(n) * sizeof(int32_t));
  buffer[0] = 1;

  const int32_t slot = TakeFreeRecord();
  if (slot >= 0) {
    if (slot == freeHint) free_.Taken(slot);
    freeHint = -1;
    if (Store(slot + 1)) return slot + 1;
    free_.Note(slot);
    return 0;
  }

  if (!records.Insert(-1, buffer, kGrowth)) {
    buffered = 0;
    dirty = 0;
    return 0;
  }
  const int32_t record = RecordCount() - (kGrowth - 1);
  freeHint = record;  // the first spare record, 0-based
  free_.NoteRun(record, kGrowth - 1);
  buffered = record;
  dirty = 0;
  return record;
}

int32_t T_SymRecordCache::NewRun(const int32_t* data, int32_t n, int32_t* indices, int32_t* room, size_t roomInts) {
  if (buffer == nullptr || !records.IsOpen() || n < 1 || indices == nullptr) return 0;
  const int32_t width = Width();
  const size_t fields = static_cast<size_t>(width - 1);

  // The free records first, taken one by one as New takes them: a table being filled has at most
  // the spare records of its last growth free, one after another. Records taken one after another
  // are stored in one write (up to a growth's worth), the free records after a write that fails
  // given back as New gives back its one record.
  int32_t done = 0;
  int32_t freeRecords[kGrowth * kMaxWidth];
  int32_t stagedFirst = 0;  // 0-based record of freeRecords[0]
  int32_t stagedCount = 0;
  // Stores the staged records; false when the write fails.
  auto storeStaged = [&]() {
    if (stagedCount == 0) return true;
    // The buffer may hold one of these records as it was while free.
    buffered = 0;
    dirty = 0;
    const bool stored = records.Write(stagedFirst, freeRecords, stagedCount);
    for (int32_t k = 0; k < stagedCount; ++k) {
      if (stored) {
        indices[done + k] = stagedFirst + k + 1;
      } else {
        free_.Note(stagedFirst + k);
      }
    }
    if (stored) done += stagedCount;
    stagedCount = 0;
    return stored;
  };
  while (done + stagedCount < n) {
    // Free records are learnt from the stored counts: the staged ones must be stored by then.
    if (!free_.Known() && !storeStaged()) return done;
    // A record noted free twice comes up twice, and the second time its stored count tells it is
    // in use; a staged one is not stored yet, so it is passed over here.
    int32_t slot = TakeFreeRecord();
    while (slot >= stagedFirst && slot < stagedFirst + stagedCount) slot = TakeFreeRecord();
    if (slot < 0) break;
    if (slot == freeHint) free_.Taken(slot);
    freeHint = -1;
    if (stagedCount > 0 && (slot != stagedFirst + stagedCount || stagedCount == kGrowth) && !storeStaged()) {
      free_.Note(slot);
      return done;
    }
    if (stagedCount == 0) stagedFirst = slot;
    int32_t* record = freeRecords + static_cast<size_t>(stagedCount) * static_cast<size_t>(width);
    record[0] = 1;
    const int32_t taken = done + stagedCount;
    if (data != nullptr) {
      std::memcpy(record + 1, data + static_cast<size_t>(taken) * fields, fields * sizeof(int32_t));
    } else {
      std::memset(record + 1, 0, fields * sizeof(int32_t));
    }
    ++stagedCount;
  }
  if (!storeStaged()) return done;
  const int32_t rest = n - done;
  if (rest == 0) return n;

  // The rest in one append, grown to a whole number of growths as New grows the table: the
  // records, then the spare ones of the last growth, zero.
  const int32_t grown = (rest + kGrowth - 1) / kGrowth * kGrowth;
  const size_t ints = static_cast<size_t>(grown) * static_cast<size_t>(width);
  // One growth is made in the buffer, which has room for it: its records after the first are
  // zero, so only the records of the run are written, and those after the first are cleared again
  // after the append, as the buffer keeps them. A longer run is staged in the caller's room when it
  // fits there, else in memory of its own for as long as it takes; either way its spare records
  // are cleared: a page keeps its tables open while it is held, and most of them never store such
  // a run again. Without that memory nothing more is stored.
  int32_t* staged = buffer;
  if (grown > kGrowth) {
    staged = room != nullptr && ints <= roomInts ? room
                                                 : static_cast<int32_t*>(Heap_AllocBare(ints * sizeof(int32_t), 0));
  }
  if (staged == nullptr) return done;
  if (staged != buffer) {
    const size_t filled = static_cast<size_t>(rest) * static_cast<size_t>(width);
    std::memset(staged + filled, 0, (ints - filled) * sizeof(int32_t));
  }
  if (data != nullptr) {
    StageRecords(staged, data + static_cast<size_t>(done) * fields, rest, width);
  } else {
    for (int32_t i = 0; i < rest; ++i) {
      int32_t* record = staged + static_cast<size_t>(i) * static_cast<size_t>(width);
      record[0] = 1;
      std::memset(record + 1, 0, fields * sizeof(int32_t));
    }
  }
  buffered = 0;
  dirty = 0;
  const bool appended = records.Insert(-1, staged, grown);
  if (staged == buffer) {
    std::memset(buffer + width, 0, static_cast<size_t>(rest - 1) * static_cast<size_t>(width) * sizeof(int32_t));
  } else if (staged != room) {
    Heap_FreeBare(staged);
  }
  if (!appended) return done;
  const int32_t first = RecordCount() - grown;  // 0-based
  NumberRun(indices + done, rest, first + 1);
  free_.NoteRun(first + rest, grown - rest);
  // As New leaves it: the growth that made the last record names its first spare, a spare taken
  // since does not.
  freeHint = rest % kGrowth == 1 ? first + rest : -1;
  return n;
}

int32_t T_SymRecordCache::TakeFreeRecord() {
  const int32_t slot = freeHint;
  if (slot >= 0) {
    // Trust the hint only while the stored use count agrees: a record in use is never overwritten.
    int32_t used = 1;
    if (slot < RecordCount() &&
        Moruna_CheckoutInt_tpsisi(records.Iterator(), nullptr, nullptr, slot * Width(), &used, 1) != 0 && used == 0) {
      return slot;
    }
  }
  return TakeFree();
}

int32_t T_SymRecordCache::TakeFree() { return TakeFreeElement(records, free_); }

int32_t T_SymRecordCache::AddRef(int32_t record) {
  if (record < 1) return 0;
  if (Load(record)) {
    ++buffer[0];
    Store(record);
  }
  return record;
}

bool T_SymRecordCache::AddRefs(int32_t* indices, int32_t n) {
  // A run of cells is taken a window at a time: one read and one write of the records a window
  // names, so that a page of any size needs no copy of all its records at once. A window's records
  // and their stored form stay in the first-level cache between the read and the write (a larger
  // one made the write of a big page read them from memory again).
  constexpr int32_t kWindow = 512;
  for (int32_t from = 0; from < n; from += kWindow) {
    const int32_t to = std::min(n, from + kWindow);
    if (!AddRefsWindow(indices + from, to - from)) {
      // Nothing after the window that failed took its reference.
      for (int32_t i = to; i < n; ++i) indices[i] = 0;
      return false;
    }
  }
  return true;
}

bool T_SymRecordCache::AddRefsWindow(int32_t* indices, int32_t n) {
  const T_NamedSpan named = NamedSpan(indices, n, RecordCount());
  const int32_t low = named.low;
  int32_t high = named.high;
  const int32_t counted = named.counted;
  const int32_t width = Width();
  // Records far apart are taken one by one rather than through a span of everything between.
  constexpr int32_t kSpanPerCell = 8;
  if (high > 0 && high - low + 1 > n * kSpanPerCell) high = 0;
  // A small page's span fits on the stack: most pages never need the kept room, which would be
  // taken from the heap once for every page's cache.
  constexpr size_t kSpanOnStack = 1536;
  int32_t onStack[kSpanOnStack];
  int32_t* span = onStack;
  if (high > 0) {
    const size_t ints = static_cast<size_t>(high - low + 1) * static_cast<size_t>(width);
    if (ints > kSpanOnStack) {
      if (ints > spanRoom_) {
        span_.reset(new (std::nothrow) int32_t[ints]);
        spanRoom_ = span_ ? ints : 0;
      }
      span = span_.get();
    }
    // A span that cannot be read in one go (or has no room) is taken record by record.
    if ((span != onStack && spanRoom_ < ints) || !records.Read(low - 1, span, high - low + 1)) high = 0;
  }
  if (high > 0 && counted == n) {
    // Every cell names a counted record, so every one lies in the span: nothing else to ask.
    // Four cells a step, then two, then the odd one; the offsets are not negative here, so they
    // widen without a sign.
    int32_t* const uses = span;
    const size_t stride = static_cast<size_t>(width);
    auto take = [uses, stride, low](int32_t record) {
      int32_t& use = uses[static_cast<size_t>(static_cast<uint32_t>(record - low)) * stride];
      use = static_cast<int32_t>(static_cast<uint32_t>(use) + 1u);
    };
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
      take(indices[i]);
      take(indices[i + 1]);
      take(indices[i + 2]);
      take(indices[i + 3]);
    }
    if (i + 2 <= n) {
      take(indices[i]);
      take(indices[i + 1]);
      i += 2;
    }
    if (i < n) take(indices[i]);
  } else {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t record = indices[i];
      if (record < 1) {
        indices[i] = 0;
      } else if (high > 0 && record >= low && record <= high) {
        int32_t& uses = span[static_cast<size_t>(record - low) * static_cast<size_t>(width)];
        uses = static_cast<int32_t>(static_cast<uint32_t>(uses) + 1u);
      } else if (Load(record)) {
        // Outside the span (past the counted records): alone, as AddRef.
        ++buffer[0];
        if (!Store(record)) indices[i] = 0;
      } else {
        indices[i] = 0;
      }
    }
  }
  if (high == 0) return true;
  // The buffer may hold a record of the span with its old count.
  buffered = 0;
  dirty = 0;
  if (records.Write(low - 1, span, high - low + 1)) return true;
  for (int32_t i = 0; i < n; ++i) {
    if (indices[i] >= low && indices[i] <= high) indices[i] = 0;
  }
  return false;
}

void T_SymRecordCache::Release(int32_t record) {
  if (!Load(record) || buffer[0] < 1) return;
  if (buffer[0] == 1) {
    OnRelease(record);
    // The override may have used this cache and its buffer.
    if (!Load(record) || buffer[0] < 1) return;
  }
  --buffer[0];
  if (Store(record) && buffer[0] == 0) {
    freeHint = record - 1;
    free_.Note(record - 1);
  }
}

void T_SymRecordCache::ReleaseAll() {
  for (int32_t record = 1; record <= RecordCount(); ++record) {
    if (!Load(record) || buffer[0] < 1) continue;
    OnRelease(record);
    if (Load(record)) {
      buffer[0] = 0;
      if (Store(record)) free_.Note(record - 1);
    }
    freeHint = -1;
  }
}

int32_t T_SymRecordCache::UseCount(int32_t record) {
  if (!Load(record)) return -1;
  return buffer[0];
}

bool T_SymRecordCache::LoadFields(int32_t record, int32_t first, int32_t* out, int32_t n) {
  if (out == nullptr || first < 0 || n < 0 || n > Width() - 1 - first) return false;
  if (!Load(record)) return false;
  std::memcpy(out, buffer + 1 + first, static_cast<size_t>(n) * sizeof(int32_t));
  return true;
}

bool T_SymRecordCache::SetFields(int32_t record, int32_t first, const int32_t* data, int32_t n) {
  if (first < 0 || n < 0 || n > Width() - 1 - first || !Load(record)) return false;
  if (data != nullptr) std::memcpy(buffer + 1 + first, data, static_cast<size_t>(n) * sizeof(int32_t));
  else std::memset(buffer + 1 + first, 0, static_cast<size_t>(n) * sizeof(int32_t));
  return Store(record);
}

bool T_SymRecordCache::GetField(int32_t record, int32_t field, int32_t* out) {
  return GetFields(record, field, out, 1);
}

bool T_SymRecordCache::SetField(int32_t record, int32_t field, int32_t value) {
  if (field < 0 || field >= Width() - 1 || !Load(record)) return false;
  if (buffer[1 + field] == value) return true;
  buffer[1 + field] = value;
  return Store(record);
}

DbgStream& T_SymRecordCache::Dump(DbgStream& stream) {
  using parser_html_ns::Debug_Printf;
  using parser_html_ns::Debug_PrintfColoured;
  const int32_t count = RecordCount();
  if (count == 0) return Debug_Printf(stream, "--empty--\n");

  Debug_Printf(stream, "Handle Open");
  for (int32_t field = 0; field < Width() - 1; ++field) {
    SetColour(stream, DBG_BRIGHT);
    Debug_PrintfColoured(stream, "   #%2d   ", field);
  }
  Debug_Printf(stream, "\n");

  for (int32_t record = 1; record <= count; ++record) {
    if (!Load(record)) return Debug_Printf(stream, "*** error ***\n");
    SetColour(stream, kBlue);
    Debug_PrintfColoured(stream, " %04x", static_cast<uint32_t>(record));
    const int32_t used = buffer[0];
    if (used == 0) {
      SetColour(stream, kYellow);
      Debug_PrintfColoured(stream, "  free\n");
    } else {
      if (used == 1) {
        SetColour(stream, kYellow);
        Debug_PrintfColoured(stream, " %4d  ", used);
      } else {
        Debug_Printf(stream, " %4d  ", used);
      }
      for (int32_t field = 1; field < Width(); ++field) {
        const uint32_t value = static_cast<uint32_t>(buffer[field]);
        if (value == 0) {
          SetColour(stream, kYellow);
          Debug_PrintfColoured(stream, "%08x ", value);
        } else {
          Debug_Printf(stream, "%08x ", value);
        }
      }
    }
    Debug_Printf(stream, "\n");
  }
  return stream;
}

}  // namespace parser_sym_ns
