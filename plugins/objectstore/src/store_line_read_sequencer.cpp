// store_line_read_sequencer.cpp — the depth-first walk over a read sequencer.
#include "store_sequencer.h"

#include "store_library.h"

T_StoreLineReadSequencer::T_StoreLineReadSequencer(T_StoreSequencer* inner) : inner_(inner) {}

// The wrapper owns the inner sequencer from construction on, so nothing else may delete it.
T_StoreLineReadSequencer::~T_StoreLineReadSequencer() { Store_Delete(inner_); }

T_StoreLineReadSequencer* T_StoreLineReadSequencer::Wrap(T_StoreSequencer* inner) {
  if (inner == nullptr) return nullptr;
  T_StoreLineReadSequencer* z = Store_New<T_StoreLineReadSequencer>(inner);
  // A null here means that no wrapper took ownership, so inner has to be freed in this place or it
  // would leak.
  if (z == nullptr) Store_Delete(inner);
  return z;
}

T_StoreSequencer* T_StoreLineReadSequencer::Clone() { return Wrap(inner_->Clone()); }

int32_t T_StoreLineReadSequencer::NumOf() {
  if (lineCount_ >= 0) return lineCount_;
  T_StoreSequencer* clone = Clone();
  // The count is still -1 at this point, so a later call tries again.
  if (clone == nullptr) return -1;
  // The count is 0 from here on, also when counting fails: the failure is reported once.
  lineCount_ = 0;
  try {
    if (clone->Begin() != 0) {
      // Begin already stands on the first line, so counting starts at 1: a tag A with children A1
      // and A2, followed by B, gives 4.
      int32_t count = 1;
      while (clone->Next() != 0) ++count;
      lineCount_ = count;
    }
  } catch (...) {
    Store_Delete(clone);
    throw;
  }
  Store_Delete(clone);
  return lineCount_;
}

int32_t T_StoreLineReadSequencer::Begin() { return inner_->Begin(); }

int32_t T_StoreLineReadSequencer::Begin(int32_t index) {
  if (inner_->Begin() == 0) return 0;
  // The inner Begin(index) would count only top-level tags, so the lines are stepped one by one.
  // With A, A1, A2, B, index 3 reaches B; an index of 0 or less stays on A.
  for (int32_t i = 0; i < index; ++i) {
    if (Next() == 0) return 0;
  }
  return 1;
}

int32_t T_StoreLineReadSequencer::Next() {
  // A result of 0 can also mean that an empty level was entered and the depth has grown. The loop
  // covers both cases: it tries the next sibling and climbs one level each time there is none,
  // until the top level is exhausted.
  if (inner_->EnterLevel() == 1) return 1;
  for (;;) {
    if (inner_->Next() == 1) return 1;
    if (inner_->LevelDepth() <= 0) return 0;
    inner_->LeaveLevel();
  }
}

MorunaIterator* T_StoreLineReadSequencer::AllocArgsIterator(const char* name) {
  return inner_->AllocArgsIterator(name);
}

void T_StoreLineReadSequencer::WriteTag(const char* text) {
  // Forgotten before the write is forwarded, so the count is also recounted after a write that
  // throws.
  lineCount_ = -1;
  inner_->WriteTag(text);
}

void T_StoreLineReadSequencer::WriteString(const char* name, const char* text) {
  lineCount_ = -1;
  inner_->WriteString(name, text);
}

void T_StoreLineReadSequencer::WriteInt(int32_t value) {
  lineCount_ = -1;
  inner_->WriteInt(value);
}

int32_t T_StoreLineReadSequencer::ReadTag(char* buffer, int32_t size) { return inner_->ReadTag(buffer, size); }

int32_t T_StoreLineReadSequencer::ReadString(const char* name, char* buffer, int32_t size) {
  return inner_->ReadString(name, buffer, size);
}

int32_t T_StoreLineReadSequencer::ReadInt(int32_t* out) { return inner_->ReadInt(out); }

int32_t T_StoreLineReadSequencer::LevelDepth() { return inner_->LevelDepth(); }

// Next already descends into children, so callers have no level to enter; LevelDepth still tells
// how deep the current line lies.
int32_t T_StoreLineReadSequencer::EnterLevel() { return 0; }

void T_StoreLineReadSequencer::LeaveLevel() {}

void T_StoreLineReadSequencer::MakeObject(const char* name, const char* typeName, const MorunaType* type) {
  lineCount_ = -1;
  inner_->MakeObject(name, typeName, type);
}

MorunaIterator* T_StoreLineReadSequencer::AllocObjectIterator(const char* name) {
  return inner_->AllocObjectIterator(name);
}

int32_t T_StoreLineReadSequencer::TagID(MorunaSelector* selector) { return inner_->TagID(selector); }

void T_StoreLineReadSequencer::Remove() {
  lineCount_ = -1;
  inner_->Remove();
}

void T_StoreLineReadSequencer::CloneArgs(const char* source, const char* destination) {
  inner_->CloneArgs(source, destination);
}
