// page_builder.cpp — turning the page events of a parse into markup records of the basic matrix.
//
// Running text comes in character by character and is only stored when a structural event ends
// it, so the builder keeps it in two stages: a small chunk that PutChar fills, and the
// accumulator that the chunk is emptied into. Blanks next to block tags mean nothing to a browser,
// so they are trimmed away there; next to inline tags they separate words and stay. A text that is
// a lone blank is not stored as a record of its own: it is carried over to begin the next text.
// Inside `pre` and `textarea` every blank and line feed is shown, so their text is stored as is.
//
// This file makes and ends a builder, with the room it keeps for the next one; the builder's other
// files: collecting text (page_builder_text.cpp), tags and blocks (page_builder_tags.cpp), records
// and attribute lists (page_builder_records.cpp), shared names and texts and their use counts
// (page_builder_names.cpp).
#include "page_builder.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/allocator.h"
#include "base/pool.h"
#include "page_builder_inline.h"

namespace parser_sym_ns {

namespace {

// Whether the answers of the table are fixed for the life of the process: no table, or one of the
// shared tables. A table of another making may go and another take its address.
bool AnswersNeverChange(const T_TagTable* table) {
  if (table == nullptr) return true;
  static const T_TagTable* const html = T_TagTable::MakeHtml().get();
  static const T_TagTable* const wml = T_TagTable::MakeWml().get();
  return table == html || table == wml;
}

}  // namespace

struct T_BasicMatrixBuilder::T_ThreadsKnown {
  std::array<T_KnownTagFacts, size_t{1} << kKnownTagBits> tags;
  std::array<T_KnownNameHash, size_t{1} << kKnownTagBits> hashes;
};

// Trivially destructible and zeroed from the start: no guard, no destructor at the thread's end.
T_BasicMatrixBuilder::T_ThreadsKnown& T_BasicMatrixBuilder::ThreadsKnown() {
  thread_local T_ThreadsKnown known{};
  return known;
}

struct T_ParsedNames::T_Room {
  std::string texts;
  std::vector<int32_t> offsets;
  std::vector<int8_t> textWords;
};

namespace {

// The room kept for the next names is bounded: a big page's is given back with it.
constexpr size_t kRoomTextBytes = 4096;

constexpr size_t kRoomSlots = 4096;

}  // namespace

T_ThreadPark<T_ParsedNames::T_Room, 1>& T_ParsedNames::Rooms() {
  thread_local T_ThreadPark<T_Room, 1> rooms;
  return rooms;
}

T_ParsedNames::T_ParsedNames() : room_(Rooms().Take()) {
  if (!room_) return;
  texts_ = std::move(room_->texts);
  offsets_.swap(room_->offsets);
  textWords_.swap(room_->textWords);
}

T_ParsedNames::~T_ParsedNames() {
  if (!room_) {
    room_.reset(new (std::nothrow) T_Room);
    if (!room_) return;
  }
  if (texts_.capacity() <= kRoomTextBytes && offsets_.capacity() <= kRoomSlots && textWords_.capacity() <= kRoomSlots) {
    texts_.clear();
    offsets_.clear();
    textWords_.clear();
    room_->texts = std::move(texts_);
    room_->offsets.swap(offsets_);
    room_->textWords.swap(textWords_);
  }
  Rooms().Put(std::move(room_));
}

void T_ParsedNames::Note(int32_t slot, std::string_view text) {
  if (slot < 1) return;
  const size_t at = static_cast<size_t>(slot);
  if (at >= offsets_.size()) offsets_.resize(at + 1, -1);
  offsets_[at] = static_cast<int32_t>(texts_.size());
  texts_.append(text);
  texts_.push_back('\0');
}

Owned<T_BasicMatrixBuilder> T_BasicMatrixBuilder::Make(T_SymAppender cursor, Owned<T_TagTable>&& tagTable) {
  Owned<T_TagTable> table = std::move(tagTable);
  void* block = DefaultAllocator != nullptr ? Pool_AllocSized(DefaultAllocator->pool(), sizeof(T_BasicMatrixBuilder), 0)
                                            : nullptr;
  if (block == nullptr) return Owned<T_BasicMatrixBuilder>();
  return Owned<T_BasicMatrixBuilder>(::new (block) T_BasicMatrixBuilder(cursor, std::move(table)));
}

struct T_BasicMatrixBuilder::T_Spare {
  T_SharedNames entries;
  T_TextBytes texts;
  std::vector<int32_t> waitingAttributes;
  std::vector<int32_t> attributeRecords;
  std::vector<int8_t> textWords;
  // Empty, with the room a page's bodies and normalised texts took (up to kKeptAccumulator each).
  std::string accumulator;
  std::string textBuffer;
};

namespace {

// The room kept for the next builder is bounded: a big page's vectors are given back with it.
constexpr size_t kSpareNames = 256;

constexpr size_t kSpareNameBytes = 4096;

constexpr size_t kSpareAttributeRecords = 1024;

constexpr size_t kSpareTextSlots = 4096;

}  // namespace

T_BasicMatrixBuilder::T_BasicMatrixBuilder(T_SymAppender cursor, Owned<T_TagTable>&& tagTable)
    : tagTable_(std::move(tagTable)),
      cursor_(cursor),
      appendsNewRows_(cursor.mode == AppendNewRow && cursor.matrix != nullptr) {
  chunk_[0] = 0;
  nameBuffer_[0] = 0;
  TakeSpare();
  T_ThreadsKnown& known = ThreadsKnown();
  knownNameHashes_ = known.hashes.data();
  if (AnswersNeverChange(tagTable_.get())) knownTagFacts_ = known.tags.data();
}

// Members go in reverse order: the tag entries before the table they belong to. The rows still
// waiting are stored first, also when a parse ends in an exception, so that every record made has
// its row (or is given back).
T_BasicMatrixBuilder::~T_BasicMatrixBuilder() {
  AppendWaitingRows();
  StoreSharedCounts();
  KeepSpare();
}

// One spare a thread: pages are read one after another on it. Trivially destructible (the park's
// closer frees what is kept when the thread ends).
T_ThreadPark<T_BasicMatrixBuilder::T_Spare, 1>& T_BasicMatrixBuilder::Spares() {
  thread_local T_ThreadPark<T_Spare, 1> spares;
  return spares;
}

void T_BasicMatrixBuilder::TakeSpare() {
  spare_ = Spares().Take();
  if (!spare_) {
    // Room for the names of a common page, so that they are not moved as they come.
    shared_.entries.reserve(32);
    shared_.texts.reserve(256);
    return;
  }
  // Empty, with their room: the waiting attributes' two vectors keep their sizes, which are their
  // room (GrowWaitingAttributes); what they hold is written before it is read.
  shared_.entries.swap(spare_->entries);
  shared_.texts = std::move(spare_->texts);
  waitingAttributes_.swap(spare_->waitingAttributes);
  attributeRecords_.swap(spare_->attributeRecords);
  textWords_.swap(spare_->textWords);
  accumulator_ = std::move(spare_->accumulator);
  textBuffer_ = std::move(spare_->textBuffer);
}

void T_BasicMatrixBuilder::KeepSpare() noexcept {
  if (!spare_) {
    spare_.reset(new (std::nothrow) T_Spare);
    if (!spare_) return;
  }
  T_Spare& spare = *spare_;
  if (shared_.entries.capacity() <= kSpareNames && shared_.texts.capacity() <= kSpareNameBytes) {
    shared_.entries.clear();
    shared_.texts.clear();
    spare.entries.swap(shared_.entries);
    spare.texts = std::move(shared_.texts);
  }
  if (attributeRecords_.size() <= kSpareAttributeRecords) {
    spare.waitingAttributes.swap(waitingAttributes_);
    spare.attributeRecords.swap(attributeRecords_);
  }
  if (textWords_.capacity() <= kSpareTextSlots) {
    textWords_.clear();
    spare.textWords.swap(textWords_);
  }
  // Most pages have a comment or script whose body outgrows the string's own few bytes.
  if (accumulator_.capacity() <= kKeptAccumulator) {
    accumulator_.clear();
    spare.accumulator = std::move(accumulator_);
  }
  if (textBuffer_.capacity() <= kKeptAccumulator) {
    textBuffer_.clear();
    spare.textBuffer = std::move(textBuffer_);
  }
  Spares().Put(std::move(spare_));
}

void T_BasicMatrixBuilder::Release() {
  this->~T_BasicMatrixBuilder();
  Pool_FreeSized(DefaultAllocator->pool(), this);
}

}  // namespace parser_sym_ns
