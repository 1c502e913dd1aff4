// store_append_sequencer.cpp — appending tags, members and levels.
//
// Every failing framework call fails the operation with the framework's code and nothing done
// before it is undone: a half-written tag stays, as the framework made it.
#include "store_sequencer.h"

#include <utility>

#include "common/plugin_abi.h"
#include "morunatandem.h"
#include "store_library.h"
#include "store_member_names.h"

namespace {

// The type name of the argument library, which lies outside the system.
constexpr const char* kArgsLibraryType = "object.args";

using LibraryRecordHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;
// The make operation of the argument library (slot 0 of its base block).
using ArgsMakeFn = int32_t (*)(MorunaIterator* t, const MorunaPath* p, const char* s);

}  // namespace

// A given type wins and typeName is then ignored; the name is looked up only when type is null,
// and with both null the call fails with MORUNA_ERR_WRONG_OBJECT before anything is made. A type
// looked up here belongs to the local holder, which keeps it until the member has been made; the
// caller's own type is not released.
void Store_MakeTypedMember(MorunaIterator* t, const char* name, const char* typeName, const MorunaType* type) {
  TypeHolder made;
  if (type == nullptr) {
    if (typeName == nullptr) Store_Throw(MORUNA_ERR_WRONG_OBJECT);
    made.Reset(Moruna_AllocType_si(typeName));
    if (made.get() == nullptr) Store_ThrowFramework();
    type = made.get();
  }
  if (Moruna_Make_tpsy(t, nullptr, name, type) == 0) Store_ThrowFramework();
}

T_StoreAppendSequencer::T_StoreAppendSequencer(IteratorHolder base) : base_(std::move(base)) {}

T_StoreAppendSequencer::~T_StoreAppendSequencer() {
  tag_.Reset();
  list_.Reset();
  base_.Reset();
}

T_StoreAppendSequencer* T_StoreAppendSequencer::Make(MorunaIterator* node) {
  IteratorHolder base(Moruna_Clone_t(node));
  if (base.get() == nullptr) return nullptr;
  return Store_New<T_StoreAppendSequencer>(std::move(base));
}

MorunaIterator* T_StoreAppendSequencer::Tag() {
  if (tag_.get() == nullptr) Store_Throw(MORUNA_ERR_UNKNOWN);
  return tag_.get();
}

// The new tag replaces the current one only after the framework has made it, so a failed append
// leaves the cursor on the previous tag. Without a list, as when Next comes before Begin, it
// throws.
void T_StoreAppendSequencer::AppendTag() {
  if (list_.get() == nullptr) Store_Throw(MORUNA_ERR_UNKNOWN);
  MorunaIterator* tag = Moruna_AllocMakeDir_tpsi(list_.get(), nullptr, ".", 1);
  if (tag == nullptr) Store_ThrowFramework();
  tag_.Reset(tag);
}

// Only the store node is passed on: the clone has no list, no tag and depth 0, and needs its own
// Begin.
T_StoreSequencer* T_StoreAppendSequencer::Clone() { return Make(base_.get()); }

// Counts the current list alone, not its parents or nested levels; 0 before the first Begin.
int32_t T_StoreAppendSequencer::NumOf() {
  if (list_.get() == nullptr) return 0;
  return Moruna_GetMembers_tps(list_.get(), nullptr, nullptr);
}

int32_t T_StoreAppendSequencer::Begin() {
  MorunaIterator* list = Moruna_AllocMakeAnonymous_tpsi(base_.get(), nullptr, "list", 0);
  if (list == nullptr) Store_ThrowFramework();
  list_.Reset(list);
  // Dropped before the append, so that if the append fails, later writes throw instead of landing
  // in a tag of the list just left.
  tag_.Reset();
  depth_ = 0;
  AppendTag();
  return 1;
}

int32_t T_StoreAppendSequencer::Begin(int32_t) { return 0; }

int32_t T_StoreAppendSequencer::Next() {
  AppendTag();
  return 1;
}

MorunaIterator* T_StoreAppendSequencer::AllocArgsIterator(const char* name) {
  MorunaIterator* tag = Tag();
  // The holder keeps the library open across both the make call and the lookup. A library that
  // cannot be opened gives null without a throw, so the export reports no error.
  LibraryRecordHolder library(Moruna_OpenLibrary_ys(nullptr, kArgsLibraryType));
  if (library.get() == nullptr) return nullptr;
  const char* member = Store_ArgsName(name);
  const LibraryBase* base = Moruna_LibraryBase_j(library.get());
  // The make operation's result is not consulted: whether the set exists shows in the lookup.
  if (base != nullptr) (void)Library_SlotAs<ArgsMakeFn>(base, 0)(tag, nullptr, member);
  return Moruna_AllocIterator_tps(tag, nullptr, member);
}

void T_StoreAppendSequencer::WriteTag(const char* text) {
  if (Moruna_MakeTypeString_tpsys(Tag(), nullptr, ".t", nullptr, text) == 0) Store_ThrowFramework();
}

void T_StoreAppendSequencer::WriteString(const char* name, const char* text) {
  MorunaIterator* tag = Tag();
  if (Moruna_MakeString_tpss(tag, nullptr, Store_StringName(name), text) == 0) Store_ThrowFramework();
}

void T_StoreAppendSequencer::WriteInt(int32_t value) {
  if (Moruna_Make32Bit_tpsi(Tag(), nullptr, ".i", value) == 0) Store_ThrowFramework();
}

// The read operations leave the caller's buffer or integer untouched.
int32_t T_StoreAppendSequencer::ReadTag(char*, int32_t) { return 0; }

int32_t T_StoreAppendSequencer::ReadString(const char*, char*, int32_t) { return 0; }

int32_t T_StoreAppendSequencer::ReadInt(int32_t*) { return 0; }

int32_t T_StoreAppendSequencer::LevelDepth() { return depth_; }

int32_t T_StoreAppendSequencer::EnterLevel() {
  MorunaIterator* list = Moruna_AllocMakeAnonymous_tpsi(Tag(), nullptr, ".l", 0);
  if (list == nullptr) Store_ThrowFramework();
  list_.Reset(list);
  AppendTag();
  ++depth_;
  return 1;
}

// Both iterators are found before either member changes, so a failure leaves list, tag and depth
// as they were. For example, Begin and two EnterLevel calls give depth 2; LeaveLevel makes it 1,
// and a Next then appends a sibling of the tag whose level was left.
void T_StoreAppendSequencer::LeaveLevel() {
  if (depth_ <= 0) return;
  // From the entered ".l": the list that holds the tag whose level it is.
  IteratorHolder parent(Moruna_AllocIterator_tps(list_.get(), nullptr, "../../.."));
  if (parent.get() == nullptr) Store_ThrowFramework();
  IteratorHolder tag(Moruna_AllocIterator_tps(parent.get(), nullptr, ">#"));
  if (tag.get() == nullptr) Store_ThrowFramework();
  list_ = std::move(parent);
  tag_ = std::move(tag);
  --depth_;
}

void T_StoreAppendSequencer::MakeObject(const char* name, const char* typeName, const MorunaType* type) {
  Store_MakeTypedMember(Tag(), name, typeName, type);
}

// A failed lookup returns null without throwing; only a missing current tag throws.
MorunaIterator* T_StoreAppendSequencer::AllocObjectIterator(const char* name) {
  return Moruna_AllocIterator_tps(Tag(), nullptr, name);
}

int32_t T_StoreAppendSequencer::TagID(MorunaSelector*) { return -1; }

void T_StoreAppendSequencer::Remove() {}

void T_StoreAppendSequencer::CloneArgs(const char*, const char*) {}
