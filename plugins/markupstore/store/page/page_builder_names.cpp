// page_builder_names.cpp — the page builder's shared names and repeated texts: found again without
// the vector's own search, and their use counts stored in runs.
#include "page_builder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "page_builder_inline.h"

namespace parser_sym_ns {

void T_BasicMatrixBuilder::T_SharedNames::Grow(size_t n) {
  const size_t room = std::max({n, 2 * capacity_, size_t{32}});
  std::unique_ptr<T_SharedName[]> entries(new T_SharedName[room]);
  if (size_ > 0) std::memcpy(entries.get(), entries_.get(), size_ * sizeof(T_SharedName));
  entries_ = std::move(entries);
  capacity_ = room;
}

void T_BasicMatrixBuilder::T_TextBytes::reserve(size_t n) {
  if (n > capacity_) Grow(n - size_);
}

void T_BasicMatrixBuilder::T_TextBytes::Grow(size_t more) {
  const size_t room = std::max({size_ + more, 2 * capacity_, size_t{256}});
  std::unique_ptr<char[]> bytes(new char[room]);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = room;
}

// The hash of a name (T_TextIndex::Hash); word as ShortNameWord reads a short name, 0 for any
// other. A short name's is kept for the thread's next pages.
[[gnu::always_inline]] inline uint32_t T_BasicMatrixBuilder::NameHash(std::string_view text, uint64_t word) const {
  if (word == 0) return T_TextIndex::Hash(text.data(), text.size());
  T_KnownNameHash* pair = knownNameHashes_ + KnownPair(word);
  if (pair[0].word == word) return pair[0].hash;
  if (pair[1].word == word) return pair[1].hash;
  const uint32_t hash = T_TextIndex::Hash(text.data(), text.size());
  pair[1] = pair[0];
  pair[0] = T_KnownNameHash{word, hash};
  return hash;
}

// The vector holds the counts of the slots it appends (HoldCounts) only where it is asked: a name
// found among the shared ones adds none.
int32_t T_BasicMatrixBuilder::AddNewName(T_HtmlLevel* level, const char* name) {
  T_SymVector& names = level->Names();
  if (name == nullptr) return 0;
  if (level != sharedLevel_) ShareOn(level);
  // A short name AddName read on the level shared already was not found among the short names.
  size_t length = newNameLength_;
  uint64_t word = newNameWord_;
  const bool read = length != kUnmeasured;
  if (!read) {
    word = 0;
    if (!ShortNameWord(name, word, length)) length = std::strlen(name);
  }
  const std::string_view text(name, length);
  // What the vector would share: the slot it found or made for the same name before.
  const bool shareable = names.sharing != 0 && text.size() <= names.maxShareLength;
  if (shareable && !read) {
    const int32_t entry = FindShortName(word);
    if (entry >= 0) {
      T_SharedName& shared = shared_.entries[static_cast<size_t>(entry)];
      shared.uses = static_cast<int32_t>(static_cast<uint32_t>(shared.uses) + 1u);
      sharedCountsChanged_ = true;
      return shared.slot;
    }
  }
  const uint32_t hash = shareable ? NameHash(text, word) : 0;
  T_TextIndex::Place place;
  if (shareable) {
    if (T_SharedName* shared = FindShared(shared_, text, hash, place)) {
      RememberShortName(word, static_cast<int32_t>(shared - shared_.entries.data()));
      shared->uses = static_cast<int32_t>(static_cast<uint32_t>(shared->uses) + 1u);
      sharedCountsChanged_ = true;
      return shared->slot;
    }
  }
  HoldCounts(names);
  int32_t uses = 0;
  const int32_t slot = shareable ? names.Add(name, text.size(), hash, uses) : names.Add(name, uses);
  if (shareable && slot != 0) {
    const size_t entry = shared_.entries.size();
    RememberShared(shared_, text, hash, slot, uses, place);
    // A new entry has no facts as a tag yet.
    if (entry < shared_.entries.size()) RememberShort(shortNames_, word, static_cast<int32_t>(entry));
  }
  return slot;
}

int32_t T_BasicMatrixBuilder::AddRepeatedText(T_HtmlLevel* level, T_SymVector& texts, const char* text,
                                              size_t length, uint64_t word) {
  const std::string_view view = length != kUnmeasured ? std::string_view(text, length) : std::string_view(text);
  if (view.size() > texts.maxShareLength) {
    HoldCounts(texts);
    return texts.Add(text);
  }
  if (level != sharedLevel_) ShareOn(level);
  if (!repeated_) {
    repeated_.reset(new (std::nothrow) T_RepeatedTexts);
    if (!repeated_) {
      HoldCounts(texts);
      return texts.Add(text);
    }
  }
  T_RepeatedTexts& repeated = *repeated_;
  const uint32_t hash = T_TextIndex::Hash(view.data(), view.size());
  T_TextIndex::Place place;
  if (T_SharedName* entry = FindShared(repeated.table, view, hash, place)) {
    const auto at = static_cast<size_t>(entry - repeated.table.entries.data());
    RememberShort(repeated.shortTexts, word, static_cast<int32_t>(at));
    return CountRepeated(at);
  }
  HoldCounts(texts);
  int32_t uses = 0;
  const int32_t slot = texts.Add(text, view.size(), hash, uses);
  if (slot != 0 && uses >= 2) {
    const size_t at = repeated.table.entries.size();
    RememberShared(repeated.table, view, hash, slot, uses, place);
    if (at < repeated.table.entries.size()) RememberShort(repeated.shortTexts, word, static_cast<int32_t>(at));
  }
  return slot;
}

namespace {

// The longest run of counts written at once.
constexpr int32_t kCountRun = 64;

// The use counts of a string vector's slots, written in runs of neighbouring slots, a run only
// when one of its counts changed. Slots are added in rising order within a run; a slot that does
// not follow the run's last one starts a new run.
class T_CountRuns {
 public:
  explicit T_CountRuns(T_SymIntVector& counts) : counts_(counts) {}
  void Add(int32_t slot, int32_t uses, bool changed) {
    if (length_ > 0 && (slot != first_ + length_ || length_ == static_cast<int32_t>(std::size(run_)))) Store();
    if (length_ == 0) first_ = slot;
    run_[length_++] = uses;
    changed_ = changed_ || changed;
  }
  // Stores the run waiting; false when a write failed (now or before).
  bool Finish() {
    Store();
    return !failed_;
  }

 private:
  void Store() {
    if (changed_ && !counts_.Write(first_ - 1, run_, length_)) failed_ = true;
    length_ = 0;
    changed_ = false;
  }

  T_SymIntVector& counts_;
  int32_t run_[kCountRun];
  int32_t first_ = 0;
  int32_t length_ = 0;
  bool changed_ = false;
  bool failed_ = false;
};

}  // namespace

// The storing when all places are taken is a call of its own at the end, so that this one keeps
// nothing across a call.
void T_BasicMatrixBuilder::HoldCountsAnew(T_SymVector& vector) {
  for (int32_t i = 0; i < holdingCount_; ++i) {
    if (holding_[static_cast<size_t>(i)] == &vector) {
      vector.HoldNewCounts();
      return;
    }
  }
  if (holdingCount_ == static_cast<int32_t>(holding_.size())) {
    HoldCountsAfterStoring(vector);
    return;
  }
  holding_[static_cast<size_t>(holdingCount_++)] = &vector;
  vector.HoldNewCounts();
}

void T_BasicMatrixBuilder::HoldCountsAfterStoring(T_SymVector& vector) {
  StoreSharedCounts();
  holding_[static_cast<size_t>(holdingCount_++)] = &vector;
  vector.HoldNewCounts();
}

void T_BasicMatrixBuilder::StoreSharedCounts() {
  runsSinceCounts_ = 0;
  // The counts below are written straight into the vectors' stored counts: the held ones go first.
  for (int32_t i = 0; i < holdingCount_; ++i) {
    if (!holding_[static_cast<size_t>(i)]->StoreHeldCounts()) cursor_.failed = 1;
  }
  holding_.fill(nullptr);
  holdingCount_ = 0;
  if (repeated_ && !repeated_->changed.empty()) StoreRepeatedCounts();
  if (!sharedCountsChanged_) return;
  sharedCountsChanged_ = false;
  // The names of a page mostly take new slots one after another: the counts of such a run are
  // stored in one write (as T_CountRuns groups them), a run only when one of its counts changed.
  // A page's few dozen names go through one loop whose run and counts stay in registers.
  T_SymIntVector& counts = sharedLevel_->Names().counts;
  int32_t run[kCountRun];
  T_SharedName* entry = shared_.entries.begin();
  T_SharedName* const end = shared_.entries.end();
  while (entry != end) {
    const int32_t first = entry->slot;
    // The run ends at the first entry out of slot order, and at kCountRun entries at most: told
    // once, so that each entry asks only for its slot. Whether a count changed is gathered
    // without a branch: nearly every name of a page is used more than once, after its first.
    T_SharedName* const stop = entry + std::min<std::ptrdiff_t>(end - entry, kCountRun);
    int32_t length = 0;
    uint32_t changed = 0;
    do {
      const int32_t uses = entry->uses;
      run[length++] = uses;
      changed |= static_cast<uint32_t>(uses ^ entry->stored);
      entry->stored = uses;
      ++entry;
    } while (entry != stop && entry->slot == first + length);
    if (changed != 0 && !counts.Write(first - 1, run, length)) cursor_.failed = 1;
  }
}

void T_BasicMatrixBuilder::StoreRepeatedCounts() {
  T_SharedNames& entries = repeated_->table.entries;
  std::vector<int32_t>& changed = repeated_->changed;
  // The repeated texts mostly took slots one after another: in slot order, the counts of a run
  // of them are stored in one write.
  std::sort(changed.begin(), changed.end(), [&entries](int32_t a, int32_t b) {
    return entries[static_cast<size_t>(a)].slot < entries[static_cast<size_t>(b)].slot;
  });
  T_CountRuns runs(sharedLevel_->Texts().counts);
  for (const int32_t position : changed) {
    T_SharedName& entry = entries[static_cast<size_t>(position)];
    runs.Add(entry.slot, entry.uses, true);
    entry.stored = entry.uses;
  }
  if (!runs.Finish()) cursor_.failed = 1;
  changed.clear();
}

// Before the first level nothing was shared, and nothing needs forgetting: the counts held so
// far are stored with the others, as a page that shares from its first record stores them.
void T_BasicMatrixBuilder::ShareOn(T_HtmlLevel* level) {
  if (sharedLevel_ != nullptr) ForgetShared();
  sharedLevel_ = level;
  const T_SymVector& names = level->Names();
  sharesShortNames_ = names.sharing != 0 && names.maxShareLength >= 8;
}

void T_BasicMatrixBuilder::ForgetShared() {
  StoreSharedCounts();
  ++forgets_;
  // Every short name remembered stands for an entry: none remembered since the last forgetting
  // when there is none.
  if (!shared_.entries.empty()) shortNames_.fill(T_ShortName{});
  shared_.entries.clear();
  shared_.texts.clear();
  shared_.highestSlot = 0;
  shared_.index.Clear();
  repeated_.reset();
}

void T_BasicMatrixBuilder::NoteNames(T_ParsedNames& names) {
  // The texts go over in one copy, each with its zero; the slots say where. Both into the room
  // the names hold.
  std::vector<int32_t>& offsets = names.offsets_;
  offsets.assign(static_cast<size_t>(shared_.highestSlot) + 1, -1);
  for (const T_SharedName& entry : shared_.entries) {
    if (entry.slot >= 1) offsets[static_cast<size_t>(entry.slot)] = static_cast<int32_t>(entry.offset);
  }
  names.texts_.assign(shared_.texts.data() != nullptr ? shared_.texts.data() : "", shared_.texts.size());
  // The text notes go over; the room the names held for them stays with this builder's spare.
  names.textWords_.swap(textWords_);
  textWords_.clear();
}

// A name slot given back (also through the records that hold it) may be free now and take
// another text, so the shared names are forgotten.
void T_BasicMatrixBuilder::RemoveName(T_HtmlLevel* level, int32_t slot) {
  if (slot == 0) return;
  StoreSharedCounts();
  level->Names().Remove(slot);
  ForgetShared();
}

// A text slot given back may be free now and take another text; its count is read for the
// giving back, so the counts waiting here are stored first.
void T_BasicMatrixBuilder::RemoveText(T_HtmlLevel* level, int32_t slot) {
  if (slot == 0) return;
  StoreSharedCounts();
  level->Texts().Remove(slot);
  ForgetShared();
}

void T_BasicMatrixBuilder::ReleaseAttribute(T_HtmlLevel* level, int32_t record) {
  StoreSharedCounts();
  level->Attributes().Release(record);
  ForgetShared();
}

void T_BasicMatrixBuilder::ReleaseList(T_HtmlLevel* level, int32_t list) {
  StoreSharedCounts();
  level->AttributeLists().Release(list);
  ForgetShared();
}

}  // namespace parser_sym_ns
