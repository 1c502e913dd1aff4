// store_read_sequencer.cpp — walking and reading tags.
//
// A missing member is no failure: the reads give 0 and TagID -1. Only a failure of another kind
// (a buffer too small, a member of the wrong kind) fails the operation with the framework's code.
#include "store_sequencer.h"

#include <utility>

#include "store_library.h"
#include "store_member_names.h"

namespace {

// The result of a read: 1 read, 0 missing; anything else fails the operation.
int32_t ReadResult(int32_t ok) {
  if (ok != 0) return 1;
  // The last error belongs to the read that just failed, so no other framework call may come
  // between that read and this check.
  if (Moruna_LastError() == MORUNA_ERR_NOT_FOUND) return 0;
  Store_ThrowFramework();
}

}  // namespace

T_StoreReadSequencer::T_StoreReadSequencer(IteratorHolder base) : base_(std::move(base)) {}

T_StoreReadSequencer::~T_StoreReadSequencer() {
  // Releases the levels from the outermost inwards and the base last; implicit destruction would
  // run through the slots in reverse.
  for (IteratorHolder& level : levels_) level.Reset();
  base_.Reset();
}

T_StoreReadSequencer* T_StoreReadSequencer::Make(MorunaIterator* node) {
  IteratorHolder base(Moruna_Clone_t(node));
  if (base.get() == nullptr) return nullptr;
  return Store_New<T_StoreReadSequencer>(std::move(base));
}

MorunaIterator* T_StoreReadSequencer::Level() {
  // This proves only that a level is open, not that its cursor stands on a tag: after a Begin that
  // returned 0 the iterator is still handed out.
  MorunaIterator* level = levels_[depth_].get();
  if (level == nullptr) Store_Throw(MORUNA_ERR_UNKNOWN);
  return level;
}

// Only the base is copied, so the clone starts without a position and needs its own Begin.
T_StoreSequencer* T_StoreReadSequencer::Clone() { return Make(base_.get()); }

int32_t T_StoreReadSequencer::NumOf() {
  // Looks at the slot directly because Level() would throw; before the first Begin the count is
  // simply 0.
  if (levels_[depth_].get() == nullptr) return 0;
  return Moruna_GetMembers_tps(levels_[depth_].get(), nullptr, "..");
}

int32_t T_StoreReadSequencer::Position(bool byIndex, int32_t index) {
  // Opened before any state changes, so a failure here leaves the previous position intact.
  IteratorHolder list(Moruna_AllocIterator_tps(base_.get(), nullptr, "list"));
  if (list.get() == nullptr) Store_ThrowFramework();
  // Deeper slots are not released here. After a Begin from depth 3, slots 1 to 3 keep their
  // iterators until EnterLevel replaces them or the destructor runs.
  depth_ = 0;
  levels_[0] = std::move(list);
  const int32_t ok = byIndex ? Moruna_Begin_ti(levels_[0].get(), index) : Moruna_Begin_t(levels_[0].get());
  return ok != 0 ? 1 : 0;
}

int32_t T_StoreReadSequencer::Begin() { return Position(false, 0); }

int32_t T_StoreReadSequencer::Begin(int32_t index) { return Position(true, index); }

int32_t T_StoreReadSequencer::Next() { return Moruna_Next_t(Level()) != 0 ? 1 : 0; }

MorunaIterator* T_StoreReadSequencer::AllocArgsIterator(const char* name) {
  return Moruna_AllocIterator_tps(Level(), nullptr, Store_ArgsName(name));
}

void T_StoreReadSequencer::WriteTag(const char*) {}

void T_StoreReadSequencer::WriteString(const char*, const char*) {}

void T_StoreReadSequencer::WriteInt(int32_t) {}

int32_t T_StoreReadSequencer::ReadTag(char* buffer, int32_t size) {
  return ReadResult(Moruna_ReadString_tpssi(Level(), nullptr, ".t", buffer, size));
}

int32_t T_StoreReadSequencer::ReadString(const char* name, char* buffer, int32_t size) {
  MorunaIterator* level = Level();
  return ReadResult(Moruna_ReadString_tpssi(level, nullptr, Store_StringName(name), buffer, size));
}

int32_t T_StoreReadSequencer::ReadInt(int32_t* out) {
  return ReadResult(Moruna_Read32Bit_tpsi(Level(), nullptr, ".i", out));
}

int32_t T_StoreReadSequencer::LevelDepth() { return depth_; }

int32_t T_StoreReadSequencer::EnterLevel() {
  // Entering from depth 125 fills slot 126; from 126 it throws, so the index stays inside the 128
  // slots.
  if (depth_ > STORE_MAX_ENTER_DEPTH) Store_Throw(MORUNA_ERR_UNKNOWN);
  // Level() depends on depth_, so the child list must be opened before the depth is raised.
  IteratorHolder below(Moruna_AllocIterator_tps(Level(), nullptr, ".l"));
  if (below.get() == nullptr) return 0;
  ++depth_;
  levels_[depth_] = std::move(below);
  // With an empty ".l" this returns 0 although the depth has already grown, and LeaveLevel is
  // needed to get back. Without a ".l" the depth is unchanged.
  return Moruna_Begin_t(levels_[depth_].get()) != 0 ? 1 : 0;
}

void T_StoreReadSequencer::LeaveLevel() {
  // Level 0 is never closed. The parent's cursor was not moved meanwhile, so it still stands on
  // the tag that was entered.
  if (depth_ <= 0) return;
  levels_[depth_].Reset();
  --depth_;
}

void T_StoreReadSequencer::MakeObject(const char*, const char*, const MorunaType*) {}

MorunaIterator* T_StoreReadSequencer::AllocObjectIterator(const char* name) {
  // The name is passed without a ".L." or ".A." prefix, so it addresses the member literally.
  return Moruna_AllocIterator_tps(Level(), nullptr, name);
}

int32_t T_StoreReadSequencer::TagID(MorunaSelector* selector) {
  char name[64];
  // A missing tag name gives -1, but one too long for the 64 bytes throws from ReadTag.
  if (ReadTag(name, sizeof name) == 0) return -1;
  return Moruna_SelectorID_lys(selector, nullptr, name);
}

void T_StoreReadSequencer::Remove() {}

void T_StoreReadSequencer::CloneArgs(const char*, const char*) {}
