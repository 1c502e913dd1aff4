// sym_vector.cpp — persistent string vectors and positional directory access.
//
// Everything here talks to the object tree through the framework's exported functions and turns
// their failures into quiet false, 0 or -1 results: a page whose containers are damaged must
// still be walked, written and freed without an exception escaping the page store.
#include "sym_vector.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_stream.h"
#include "moruna_counted.h"
#include "moruna_cursor.h"
#include "thread_park.h"

namespace parser_sym_ns {

namespace {

// Texts of up to this many characters are compared in a buffer on the stack.
constexpr int32_t kSmallText = 63;

// The least room a vector takes for the texts it reads once one did not fit its own.
constexpr size_t kScratchRoom = 256;

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_SymStringDir
// ---------------------------------------------------------------------------------------------

bool T_SymStringDir::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  // The handle, its dir test and its cursor in one call: the cursor's changes are told, the
  // directory's are not.
  MorunaIterator* cursor = nullptr;
  MorunaIterator* directory = Moruna_AllocDirCursor_tpsit(t, p, s, 1, &cursor);
  if (directory == nullptr) return false;
  directory_ = directory;
  cursor_ = cursor;
  return true;
}

bool T_SymStringDir::Create(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  // The make hands back the new directory's own handle: no second walk to the name, and a node
  // just made anonymous needs no test of its kind.
  MorunaIterator* directory = Moruna_AllocMakeAnonymous_tpsi(t, p, s, 1);
  if (directory == nullptr) return false;
  Moruna_DisableNotify_t(directory);
  MorunaIterator* cursor = Moruna_Clone_t(directory);
  if (cursor == nullptr) {
    Moruna_Free_t(directory);
    Moruna_Remove_tpsi(t, p, s, 1);
    return false;
  }
  directory_ = directory;
  cursor_ = cursor;
  return true;
}

void T_SymStringDir::CloseOpen() {
  if (cursor_ != nullptr) Moruna_Free_t(cursor_);
  if (directory_ != nullptr) Moruna_Free_t(directory_);
  cursor_ = nullptr;
  directory_ = nullptr;
  at_ = -1;
}

void T_SymStringDir::Delete() {
  if (directory_ == nullptr) return;
  // The iterator stands inside the directory; its parent stands on it, so the removal through
  // the parent takes the directory with its members.
  MorunaIterator* parent = Moruna_AllocParent_ti(directory_, 1);
  if (parent != nullptr) {
    Moruna_Remove_tpsi(parent, nullptr, nullptr, 1);
    Moruna_Free_t(parent);
  }
  Close();
}

bool T_SymStringDir::MoveTo(int32_t position) {
  if (cursor_ == nullptr || position < 0) return false;
  const bool there = Moruna_Begin_ti(cursor_, position) != 0;
  at_ = there ? position : -1;
  return there;
}

bool T_SymStringDir::Next() {
  if (cursor_ == nullptr) return false;
  if (Moruna_Next_t(cursor_) == 0) {
    at_ = -1;
    return false;
  }
  // A cursor whose place was not known stays so: one step does not tell it.
  if (at_ >= 0) ++at_;
  return true;
}

int32_t T_SymStringDir::ReadTexts(int32_t count, char* buffer, int32_t size, int32_t* lengths) {
  if (cursor_ == nullptr) return 0;
  const int32_t read = Moruna_ReadTexts_tisii(cursor_, count, buffer, size, lengths);
  // The cursor went on to the last member read.
  if (read > 1 && at_ >= 0) at_ += read - 1;
  return read;
}

int32_t T_SymStringDir::MemberCount() const {
  if (directory_ == nullptr) return 0;
  const int32_t n = Moruna_GetMembers_tps(directory_, nullptr, nullptr);
  return n > 0 ? n : 0;
}

PString T_SymStringDir::GetString(int32_t position, const char* def) {
  int32_t size = 0;
  if (MoveTo(position) && Moruna_ReadSize_tpsi(cursor_, nullptr, nullptr, &size) != 0 && size >= 0 &&
      size < INT32_MAX) {
    PString text(PStringCapacity{static_cast<uint32_t>(size)});
    if (Moruna_ReadString_tpssi(cursor_, nullptr, nullptr, text.text(), size + 1) != 0) return text;
  }
  return PString(def);
}

// ---------------------------------------------------------------------------------------------
// T_SymVector
// ---------------------------------------------------------------------------------------------

T_SymVector::T_SymVector(MorunaIterator* t, const MorunaPath* p, const char* s) { Open(t, p, s); }

T_SymVector::~T_SymVector() {
  // Counts held for texts already made are stored with them. The rest is Close's without its
  // resets: "cnt" and "mgn" let go of their nodes as members, and the caches (the index, the free
  // slots, the texts read ahead) are given back by their own destructors, not cleared first.
  StoreHeld();
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
}

void T_SymVector::ForgetCaches() {
  DropAhead();
  free_.Reset();
  index_.Clear();
  indexKnown_ = false;
}

bool T_SymVector::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  iterator_ = Moruna_AllocIterator_tps(t, p, s);
  if (iterator_ == nullptr || Moruna_IsDir_tps(iterator_, nullptr, nullptr) == 0 ||
      !counts.Open(iterator_, nullptr, "cnt", 1) || !strings.Open(iterator_, nullptr, "mgn")) {
    Close();
    return false;
  }
  return true;
}

bool T_SymVector::Create(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  iterator_ = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (iterator_ == nullptr) return false;
  if (!counts.Create(iterator_, nullptr, "cnt", 1) || !strings.Create(iterator_, nullptr, "mgn")) {
    // The directory is new (mode 1 refuses an existing one), so nothing of the caller's goes.
    Delete();
    return false;
  }
  // A new vector has neither free slots nor texts to learn.
  free_.LearnNone();
  indexKnown_ = true;
  indexedLength_ = maxShareLength;
  return true;
}

void T_SymVector::CloseOpen() {
  CloseNode();
  ForgetCaches();
}

void T_SymVector::CloseNode() {
  // Counts held for texts already made are stored with them.
  StoreHeldCounts();
  strings.Close();
  counts.Close();
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
  iterator_ = nullptr;
  freeHint = -1;
}

void T_SymVector::Delete() {
  if (iterator_ == nullptr) return;
  held_.clear();
  holdCounts_ = false;
  strings.Close();
  counts.Close();
  MorunaIterator* parent = Moruna_AllocParent_ti(iterator_, 1);
  if (parent != nullptr) {
    Moruna_Remove_tpsi(parent, nullptr, nullptr, 1);
    Moruna_Free_t(parent);
  }
  Close();
}

void T_SymVector::ForgetAhead() { windows_->Forget(); }

void T_SymVector::HeldCounts::Grow() {
  const size_t room = 2 * room_;
  std::unique_ptr<int32_t[]> grown(new int32_t[room]);
  if (size_ != 0) std::memcpy(grown.get(), ints_, size_ * sizeof(int32_t));
  more_ = std::move(grown);
  ints_ = more_.get();
  room_ = room;
}

int32_t T_SymVector::Add(const char* text) {
  int32_t uses = 0;
  return Add(text, uses);
}

[[gnu::always_inline]] inline int32_t T_SymVector::AddMeasured(const char* text, size_t length, uint32_t hash,
                                                               int32_t& uses) {
  DropAhead();
  const bool shareable = length <= maxShareLength;
  // Where the search for the text ended in the index: a new slot for it is filed there.
  T_TextIndex::Place place;
  if (sharing != 0 && shareable) {
    // Find matches slots in use only, so sharing never revives a slot that freeHint names.
    // The count Find has just read is the stored one: it becomes one more without a second read.
    int32_t used = 0;
    // A text the index knows no slot for (most of a page's new texts) needs no search: the walk
    // that tells it notes the place for filing the new slot, as the search's would.
    const bool filed = !indexKnown_ || indexedLength_ < maxShareLength || index_.Files(hash, place);
    const int32_t shared = filed ? FindInUse(text, length, hash, used, &place) : 0;
    if (shared > 0) {
      const int32_t more = static_cast<int32_t>(static_cast<uint32_t>(used) + 1u);
      if (!WriteCount(shared - 1, more)) return 0;
      uses = more;
      return shared;
    }
  }

  int32_t slots = SlotCount();
  int32_t slot = freeHint;
  // A hint naming the slot after the last is the rule while a page is built (each append leaves
  // it so): that append needs no look at the other cases.
  if (slot != slots) {
    if (slot >= 0 && slot < slots) {
      // The hint is trusted only as far as the stored count agrees: a slot in use is never
      // written over, whoever took it behind the vector's back.
      int32_t used = 1;
      if (!ReadCount(slot, used) || used != 0) slot = -1;
    } else {
      slot = -1;
    }
    // The free slots are learnt from the stored counts; a held slot is never free.
    if (slot < 0) {
      slot = StoreHeld() ? TakeFreeElement(counts, free_) : -1;
      // A store that failed dropped the held counts with their slots.
      slots = SlotCount();
    }
  }

  if (slot >= 0 && slot != slots) {
    if (!WriteCount(slot, 1)) {
      free_.Note(slot);
      return 0;
    }
    freeHint = -1;
    if (!strings.StepTo(slot) || Moruna_WriteString_tpssi(strings.Cursor(), nullptr, nullptr, text, -1) == 0) {
      // A slot whose text could not be written would hand out a stranger's old text.
      if (WriteCount(slot, 0)) {
        freeHint = slot;
        free_.Note(slot);
      }
      return 0;
    }
    IndexSlot(hash, length, slot + 1, place);
    uses = 1;
    return slot + 1;
  }

  int32_t index = 0;
  if (holdCounts_) {
    held_.push_back(1);
    // The slots as counted above (again after a store of the held counts there): one more now.
    index = slots + 1;
  } else {
    const int32_t one = 1;
    if (!counts.Insert(-1, &one, 1)) return 0;
    index = counts.Count();
  }
  // The text was measured for the index: the tree need not measure it again.
  const int32_t made = length <= static_cast<size_t>(INT32_MAX)
                           ? Moruna_AppendTextN_tsii(strings.Directory(), text, static_cast<int32_t>(length), typed)
                           : Moruna_AppendText_tsi(strings.Directory(), text, typed);
  if (made == 0) {
    // Keep one member per count: drop the count that has no text behind it.
    if (holdCounts_) {
      held_.pop_back();
    } else {
      counts.Remove(index - 1, 1);
    }
    freeHint = -1;
    return 0;
  }
  freeHint = index;
  IndexSlot(hash, length, index, place);
  uses = 1;
  return index;
}

int32_t T_SymVector::Add(const char* text, int32_t& uses) {
  if (iterator_ == nullptr || text == nullptr) return 0;
  const size_t length = std::strlen(text);
  // The hash serves the lookup and the filing of the slot; texts too long to share need none.
  const uint32_t hash =
      length <= std::max<size_t>(maxShareLength, indexedLength_) ? T_TextIndex::Hash(text, length) : 0;
  return AddMeasured(text, length, hash, uses);
}

int32_t T_SymVector::Add(const char* text, size_t length, uint32_t hash, int32_t& uses) {
  if (iterator_ == nullptr || text == nullptr) return 0;
  return AddMeasured(text, length, hash, uses);
}

int32_t T_SymVector::AddRef(int32_t index) {
  if (index < 1) return 0;
  if (!HasSlot(index)) return index;
  if (index > counts.Count()) {
    int32_t& used = held_[static_cast<size_t>(index - 1 - counts.Count())];
    used = static_cast<int32_t>(static_cast<uint32_t>(used) + 1u);
  } else {
    counts.AddTo(index - 1, 0, 1);
  }
  return index;
}

bool T_SymVector::ReadCount(int32_t slot, int32_t& used) {
  const int32_t stored = counts.Count();
  if (slot < stored) return counts.Read(slot, &used, 1);
  if (slot - stored >= static_cast<int32_t>(held_.size())) return false;
  used = held_[static_cast<size_t>(slot - stored)];
  return true;
}

bool T_SymVector::WriteCount(int32_t slot, int32_t used) {
  const int32_t stored = counts.Count();
  if (slot < stored) return counts.Write(slot, &used, 1);
  if (slot - stored >= static_cast<int32_t>(held_.size())) return false;
  held_[static_cast<size_t>(slot - stored)] = used;
  return true;
}

bool T_SymVector::StoreHeld() {
  if (held_.empty()) return true;
  const bool stored = counts.Insert(-1, held_.data(), static_cast<int32_t>(held_.size()));
  held_.clear();
  return stored;
}

bool T_SymVector::StoreHeldCounts() {
  holdCounts_ = false;
  return StoreHeld();
}

void T_SymVector::Remove(int32_t index) {
  // The free slots are kept among the stored counts.
  if (!HasSlot(index) || !StoreHeld()) return;
  int32_t used = 0;
  if (!counts.Read(index - 1, &used, 1) || used < 1) return;
  const int32_t left = used - 1;
  if (!counts.Write(index - 1, &left, 1)) return;
  if (left != 0) return;
  DropAhead();
  if (typed == 0 && strings.StepTo(index - 1)) Moruna_WriteString_tpssi(strings.Cursor(), nullptr, nullptr, "", 0);
  freeHint = index - 1;
  free_.Note(index - 1);
}

// In line in Add: every new text of a page is filed here.
[[gnu::always_inline]] inline void T_SymVector::IndexSlot(uint32_t hash, size_t length, int32_t index,
                                                            const T_TextIndex::Place& place) {
  // Mostly the walk that found no slot for the text noted where it goes. A place still current
  // was noted in the index as known now, by a walk for a text short enough to be filed.
  if (index_.InsertAt(hash, index, place)) return;
  if (!indexKnown_ || length > indexedLength_) return;
  // A vector that does not share looks no text up as it adds: its index serves Find alone (a page's
  // list of languages is searched otherwise). Its first table waits for a Find, which learns the
  // index from the stored texts, as after an opening.
  if (sharing == 0 && !index_.HasTable()) {
    indexKnown_ = false;
    return;
  }
  if (index_.Insert(hash, index)) return;
  // An index missing a slot would miss a text to share: the next Find learns it anew.
  index_.Clear();
  indexKnown_ = false;
}

namespace {

// Whether the member the cursor stands on holds exactly the text, read into buffer (room for the
// length and the terminator): a longer stored text does not fit and fails the read.
[[gnu::always_inline]] inline bool CursorHoldsText(MorunaIterator* cursor, const char* text, size_t length,
                                                 char* buffer) {
  return Moruna_ReadString_tpssi(cursor, nullptr, nullptr, buffer, static_cast<int32_t>(length) + 1) != 0 &&
         std::strlen(buffer) == length && std::memcmp(buffer, text, length) == 0;
}

// CursorHoldsText for a text too long for the stack, with room of its own (apart, so that the
// usual short text pays for no string object).
[[gnu::noinline]] bool CursorHoldsLongText(MorunaIterator* cursor, const char* text, size_t length) {
  PString large(PStringCapacity{static_cast<uint32_t>(length)});
  return CursorHoldsText(cursor, text, length, large.text());
}

}  // namespace

bool T_SymVector::HoldsText(int32_t index, const char* text, size_t length, int32_t& used) {
  used = 0;
  if (!HasSlot(index) || !ReadCount(index - 1, used) || used < 1 || !strings.StepTo(index - 1)) return false;
  if (length > static_cast<size_t>(kSmallText)) return CursorHoldsLongText(strings.Cursor(), text, length);
  char small[kSmallText + 1];
  return CursorHoldsText(strings.Cursor(), text, length, small);
}

bool T_SymVector::LearnIndex() {
  index_.Clear();
  // Every count in one read: the held ones go to the tree first.
  if (!StoreHeld()) return false;
  const int32_t slots = counts.Count();
  if (slots > 0) {
    std::vector<int32_t> uses(static_cast<size_t>(slots));
    if (!counts.Read(0, uses.data(), slots) || !strings.StepTo(0)) return false;
    // One table for every slot: filing them all grows it at most once.
    static_cast<void>(index_.Reserve(static_cast<size_t>(slots)));
    MorunaIterator* cursor = strings.Cursor();
    std::vector<char> buffer;
    for (int32_t position = 0; position < slots; ++position) {
      if (position > 0 && !strings.Next()) break;
      if (uses[static_cast<size_t>(position)] < 1) continue;
      int32_t size = -1;
      if (Moruna_ReadSize_tpsi(cursor, nullptr, nullptr, &size) == 0 || size < 0) continue;
      if (static_cast<uint32_t>(size) > maxShareLength) continue;
      buffer.resize(static_cast<size_t>(size) + 1);
      if (Moruna_ReadString_tpssi(cursor, nullptr, nullptr, buffer.data(), size + 1) == 0) continue;
      if (!index_.Insert(T_TextIndex::Hash(buffer.data(), static_cast<size_t>(size)), position + 1)) {
        index_.Clear();
        return false;
      }
    }
  }
  indexKnown_ = true;
  indexedLength_ = maxShareLength;
  return true;
}

int32_t T_SymVector::Find(const char* text) {
  if (text == nullptr) return 0;
  const size_t length = std::strlen(text);
  if (length > maxShareLength) return 0;
  int32_t used = 0;
  return FindInUse(text, length, T_TextIndex::Hash(text, length), used);
}

int32_t T_SymVector::FindInUse(const char* text, size_t length, uint32_t hash, int32_t& used,
                               T_TextIndex::Place* place) {
  if (iterator_ == nullptr || text == nullptr || length > maxShareLength) return 0;
  // Texts are indexed up to the share length of the time; a longer one now needs a new index.
  if ((!indexKnown_ || indexedLength_ < maxShareLength) && !LearnIndex()) return SearchStored(text, length, used);
  // The index says where a text of that hash was put, lowest slot first as Find answers; the
  // stored slot has the last word, since another handle on the same page may have freed or
  // refilled it since, and another text may share the hash.
  T_TextIndex::Place unused;
  for (int32_t index = index_.Lowest(hash, 0, place != nullptr ? *place : unused); index != 0;
       index = index_.Lowest(hash, index)) {
    if (HoldsText(index, text, length, used)) return index;
    if (!StillFiled(index, hash)) index_.Erase(hash, index);
  }
  return 0;
}

// In line in its few callers: a page's every text and name is read here, and View adds nothing.
[[gnu::always_inline]] inline const char* T_SymVector::ReadScratch(int32_t index, int32_t& size) {
  size = -1;
  if (iterator_ == nullptr || index < 1 || !strings.StepTo(index - 1)) return nullptr;
  MorunaIterator* cursor = strings.Cursor();
  // A usual text fits the room in the vector itself; once a longer one was met, the larger room
  // serves every read. The read tells the length of a text that does not fit.
  char* into = scratch_.empty() ? shortRoom_ : scratch_.data();
  const int32_t room =
      scratch_.empty() ? kShortRoom : static_cast<int32_t>(std::min<size_t>(scratch_.size(), INT32_MAX));
  int32_t length = -1;
  if (Moruna_ReadText_tpssii(cursor, nullptr, nullptr, into, room, &length) == 0) {
    // A size may still be readable where the text is not (the callers tell the two apart).
    if (Moruna_ReadSize_tpsi(cursor, nullptr, nullptr, &size) == 0 || size < 0) size = -1;
    return nullptr;
  }
  if (length < 0 || length == INT32_MAX) return nullptr;
  size = length;
  if (length < room) return into;
  try {
    // Room for the longest text read so far: it grows seldom.
    const size_t needed = static_cast<size_t>(length) + 1;
    scratch_.resize(std::max({needed, kScratchRoom, scratch_.size() * 2}));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (Moruna_ReadString_tpssi(cursor, nullptr, nullptr, scratch_.data(), length + 1) == 0) return nullptr;
  // The size answered is that of the text handed out, whatever the second read gave.
  size = static_cast<int32_t>(std::strlen(scratch_.data()));
  return scratch_.data();
}

bool T_SymVector::StillFiled(int32_t index, uint32_t hash) {
  int32_t used = 0;
  if (!HasSlot(index) || !ReadCount(index - 1, used) || used < 1) return false;
  int32_t size = 0;
  const char* stored = ReadScratch(index, size);
  if (stored == nullptr) return false;
  const size_t length = static_cast<size_t>(size);
  return length <= indexedLength_ && T_TextIndex::Hash(stored, length) == hash;
}

int32_t T_SymVector::SearchStored(const char* text, size_t length, int32_t& used) {
  if (!strings.StepTo(0)) return 0;

  char small[kSmallText + 1];
  PString large;
  char* buffer = small;
  if (length > static_cast<size_t>(kSmallText)) {
    large = PString(PStringCapacity{static_cast<uint32_t>(length)});
    buffer = large.text();
  }
  const int32_t wanted = static_cast<int32_t>(length);
  MorunaIterator* cursor = strings.Cursor();
  for (int32_t position = 1;; ++position) {
    int32_t size = -1;
    if (Moruna_ReadSize_tpsi(cursor, nullptr, nullptr, &size) != 0 && size == wanted &&
        Moruna_ReadString_tpssi(cursor, nullptr, nullptr, buffer, wanted + 1) != 0 &&
        std::memcmp(buffer, text, length) == 0) {
      int32_t count = 0;
      if (ReadCount(position - 1, count) && count > 0) {
        used = count;
        return position;
      }
    }
    if (!strings.Next()) return 0;
  }
}

int32_t T_SymVector::UseCount(int32_t index) {
  int32_t used = 0;
  if (!HasSlot(index) || !ReadCount(index - 1, used)) return -1;
  return used;
}

PString T_SymVector::GetString(int32_t index, const char* def) {
  if (iterator_ == nullptr || index < 1) return PString(def);
  return strings.GetString(index - 1, def);
}

T_SymVector::AheadWindows* T_SymVector::ParkedAhead(AheadWindows* windows) {
  // A page is written holding its names and texts: two are kept.
  thread_local T_ThreadKeep<AheadWindows*, 2, &DeleteParked<AheadWindows>> park;
  if (windows == nullptr) {
    AheadWindows* kept = nullptr;
    return park.Take(kept) ? kept : nullptr;
  }
  park.Put(windows);
  return nullptr;
}

void T_SymVector::Unhold() {
  if (textHolds_ == 0) return;
  if (--textHolds_ > 0 || windows_ == nullptr) return;
  // Not forgotten here: the next hold forgets what it takes from the park before its first read.
  ParkedAhead(windows_.release());
}

const char* T_SymVector::HeldText(int32_t index, int32_t& size) {
  if (windows_ == nullptr) {
    windows_.reset(ParkedAhead(nullptr));
    if (windows_ == nullptr) windows_.reset(new (std::nothrow) AheadWindows);
    if (windows_ == nullptr) return nullptr;
    windows_->Forget();
  }
  AheadWindows& set = *windows_;
  if (iterator_ == nullptr || index < 1) return nullptr;
  int32_t oldest = 0;
  for (int32_t i = 1; i < kAheadWindows; ++i) {
    if (set.used[i] < set.used[oldest]) oldest = i;
  }
  AheadTexts& w = set.window[oldest];
  w.count = 0;
  // A window starts at a multiple of its slots: a walk that comes back to a slot just before the
  // one that began a window, or to a region read before, finds or reads the same window instead
  // of one overlapping it. Texts too long to reach the slot from there are read from the slot on.
  int32_t first = ((index - 1) & ~(kAheadSlots - 1)) + 1;
  int32_t lengths[kAheadSlots];
  int32_t read = 0;
  for (;;) {
    if (!strings.StepTo(first - 1)) return nullptr;
    read = strings.ReadTexts(kAheadSlots, w.texts, kAheadRoom, lengths);
    if (read <= 0) return nullptr;
    if (index - first < read) break;
    first = index;
  }
  w.offsets[0] = 0;
  for (int32_t i = 0; i < read; ++i) w.offsets[i + 1] = w.offsets[i] + lengths[i] + 1;
  w.first = first;
  w.count = read;
  set.used[oldest] = ++set.clock;
  set.readInto[NotedWindow(index)] = static_cast<uint8_t>(oldest);
  const int32_t at = index - first;
  size = lengths[at];
  return w.texts + w.offsets[at];
}

std::string_view T_SymVector::ViewRead(int32_t index, const char* def) {
  int32_t size = 0;
  if (textHolds_ > 0) {
    if (const char* held = HeldText(index, size)) return std::string_view(held, static_cast<size_t>(size));
  }
  if (const char* stored = ReadScratch(index, size)) return std::string_view(stored, static_cast<size_t>(size));
  return std::string_view(def != nullptr ? def : "");
}

bool T_SymVector::ReadString(int32_t index, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return false;
  buffer[0] = '\0';
  if (iterator_ == nullptr || index < 1 || !strings.StepTo(index - 1)) return false;
  if (Moruna_ReadString_tpssi(strings.Cursor(), nullptr, nullptr, buffer, size) != 0) return true;
  buffer[0] = '\0';
  return false;
}

int32_t T_SymVector::StringSize(int32_t index) {
  if (iterator_ == nullptr || index < 1 || !strings.StepTo(index - 1)) return -1;
  int32_t size = 0;
  if (Moruna_ReadSize_tpsi(strings.Cursor(), nullptr, nullptr, &size) == 0) return -1;
  return size;
}

bool T_SymVector::IsEqual(int32_t first, int32_t second) {
  if (!HasSlot(first) || !HasSlot(second)) return false;
  if (first == second) return true;
  const int32_t size = StringSize(first);
  if (size < 0 || StringSize(second) != size) return false;
  if (size == 0) return true;
  const PString a = GetString(first, nullptr);
  const PString b = GetString(second, nullptr);
  // A text that cannot be read after its size could is no match for anything.
  return a.text() != nullptr && b.text() != nullptr && a.Length() == static_cast<uint32_t>(size) &&
         b.Length() == static_cast<uint32_t>(size) && std::memcmp(a.text(), b.text(), static_cast<size_t>(size)) == 0;
}

bool T_SymVector::IsEqualText(int32_t index, const char* text) {
  if (text == nullptr || !HasSlot(index)) return false;
  const size_t length = std::strlen(text);
  int32_t size = -1;
  const char* stored = ReadScratch(index, size);
  if (size < 0 || static_cast<size_t>(size) != length) return false;
  // A text whose size could be read but not the text itself reads as empty.
  const char* have = stored != nullptr ? stored : "";
  return std::strlen(have) == length && std::memcmp(have, text, length) == 0;
}

DbgStream& T_SymVector::Dump(DbgStream& stream) {
  using parser_html_ns::Debug_Printf;
  using parser_html_ns::Debug_PrintfColoured;
  if (!strings.StepTo(0)) return Debug_Printf(stream, "--empty--\n");

  Debug_Printf(stream, "Handle Open Name   { ");
  if (sharing != 0) {
    Debug_Printf(stream, "sharing ");
    // The share length is always shown in hexadecimal, whatever number format the stream has.
    const uint32_t saved = *stream.flags;
    *stream.flags = (saved & ~(DBG_DECIMAL | DBG_HEX | DBG_SPACE)) | DBG_HEX;
    Dbg_PutUnsigned(stream, maxShareLength);
    *stream.flags = saved & ~DBG_COLOUR_BITS;
    Debug_Printf(stream, " ");
  }
  if (typed != 0) Debug_Printf(stream, "typs ");
  Debug_Printf(stream, "}\n");

  MorunaIterator* cursor = strings.Cursor();
  for (int32_t position = 1;; ++position) {
    char text[128];
    if (Moruna_ReadString_tpssi(cursor, nullptr, nullptr, text, sizeof text) == 0) text[0] = '\0';
    int32_t used = 0;
    if (!ReadCount(position - 1, used)) used = 0;

    *stream.flags = (*stream.flags & ~DBG_COLOUR_BITS) | 0x200;  // blue
    Debug_PrintfColoured(stream, " %04x", static_cast<uint32_t>(position));
    if (used == 0) {
      *stream.flags = (*stream.flags & ~DBG_COLOUR_BITS) | 0x300;  // yellow
      Debug_PrintfColoured(stream, "  free\n");
    } else {
      if (used == 1) {
        *stream.flags = (*stream.flags & ~DBG_COLOUR_BITS) | 0x300;
        Debug_PrintfColoured(stream, " %4d  ", used);
      } else {
        Debug_Printf(stream, " %4d  ", used);
      }
      *stream.flags = (*stream.flags & ~DBG_COLOUR_BITS) | DBG_BRIGHT | DBG_INVERSE;  // white on green
      Debug_PrintfColoured(stream, "%s", text);
      Debug_Printf(stream, "\n");
    }
    if (!strings.Next()) break;
  }
  return stream;
}

}  // namespace parser_sym_ns
