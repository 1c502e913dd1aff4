// store_exports.cpp — the exported sequencer operations and factories.
//
// Each export is a thin shell: unwrap the handle, run the operation inside one try, and turn the
// outcome into the last error (0, the thrown code, or 1 for anything else) and the documented
// failure value. No exception leaves the library.
#include "objectstore.h"
#include "store_library.h"
#include "store_sequencer.h"

namespace {

T_StoreSequencer* Unwrap(StoreSequencer* z) { return reinterpret_cast<T_StoreSequencer*>(z); }
StoreSequencer* Wrap(T_StoreSequencer* z) { return reinterpret_cast<StoreSequencer*>(z); }

// Runs an operation that answers a value.
template <class R, class F>
R Answer(F&& operation) {
  return Store_Frame().Guard<StoreErrors>(R{}, static_cast<F&&>(operation));
}

// Runs an operation whose success is 1.
template <class F>
int32_t Perform(F&& operation) {
  return Answer<int32_t>([&] {
    operation();
    return int32_t{1};
  });
}

// A new sequencer from one of the node's typed requests; null when the request fails.
T_StoreSequencer* Request(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t id) {
  return static_cast<T_StoreSequencer*>(Store_Frame().RequestPointer(t, p, s, id));
}

}  // namespace

StoreSequencer* Store_AllocAppendSequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Wrap(Request(t, p, s, StoreId_NewAppendSeq));
}

StoreSequencer* Store_AllocReadSequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Wrap(Request(t, p, s, StoreId_NewReadSeq));
}

StoreSequencer* Store_AllocModifySequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Wrap(Request(t, p, s, StoreId_NewModifySeq));
}

StoreSequencer* Store_AllocLineReadSequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  T_StoreSequencer* inner = Request(t, p, s, StoreId_NewReadSeq);
  if (inner == nullptr) return nullptr;
  // A wrapper that cannot be made reports why; a made one leaves the last error alone.
  return Store_Frame().Guard<StoreErrors>(
      static_cast<StoreSequencer*>(nullptr), [inner] { return Wrap(T_StoreLineReadSequencer::Wrap(inner)); },
      GuardSuccess::Keep);
}

void Store_Free_z(StoreSequencer* z) {
  Store_Frame().SetLastError(0);
  Store_Delete(Unwrap(z));
}

StoreSequencer* Store_Clone_z(StoreSequencer* z) {
  return Wrap(Answer<T_StoreSequencer*>([&] { return Unwrap(z)->Clone(); }));
}

int32_t Store_NumOf_z(StoreSequencer* z) {
  return Answer<int32_t>([&] { return Unwrap(z)->NumOf(); });
}

int32_t Store_Begin_z(StoreSequencer* z) {
  return Answer<int32_t>([&] { return Unwrap(z)->Begin(); });
}

int32_t Store_Begin_zi(StoreSequencer* z, int32_t index) {
  return Answer<int32_t>([&] { return Unwrap(z)->Begin(index); });
}

int32_t Store_Next_z(StoreSequencer* z) {
  return Answer<int32_t>([&] { return Unwrap(z)->Next(); });
}

int32_t Store_WriteTag_zs(StoreSequencer* z, const char* text) {
  return Perform([&] { Unwrap(z)->WriteTag(text); });
}

int32_t Store_WriteString_zss(StoreSequencer* z, const char* name, const char* text) {
  return Perform([&] { Unwrap(z)->WriteString(name, text); });
}

int32_t Store_WriteInt_zi(StoreSequencer* z, int32_t value) {
  return Perform([&] { Unwrap(z)->WriteInt(value); });
}

int32_t Store_ReadTag_zsi(StoreSequencer* z, char* buffer, int32_t size) {
  return Answer<int32_t>([&] { return Unwrap(z)->ReadTag(buffer, size); });
}

int32_t Store_ReadString_zssi(StoreSequencer* z, const char* name, char* buffer, int32_t size) {
  return Answer<int32_t>([&] { return Unwrap(z)->ReadString(name, buffer, size); });
}

int32_t Store_ReadInt_zi(StoreSequencer* z, int32_t* out) {
  return Answer<int32_t>([&] { return Unwrap(z)->ReadInt(out); });
}

MorunaIterator* Store_AllocArgsIterator_zs(StoreSequencer* z, const char* name) {
  return Answer<MorunaIterator*>([&] { return Unwrap(z)->AllocArgsIterator(name); });
}

int32_t Store_LevelDepth_z(StoreSequencer* z) {
  return Answer<int32_t>([&] { return Unwrap(z)->LevelDepth(); });
}

int32_t Store_EnterLevel_z(StoreSequencer* z) {
  return Answer<int32_t>([&] { return Unwrap(z)->EnterLevel(); });
}

int32_t Store_LeaveLevel_z(StoreSequencer* z) {
  return Perform([&] { Unwrap(z)->LeaveLevel(); });
}

int32_t Store_MakeObject_zssy(StoreSequencer* z, const char* name, const char* typeName, const MorunaType* type) {
  return Perform([&] { Unwrap(z)->MakeObject(name, typeName, type); });
}

MorunaIterator* Store_AllocObjectIterator_zs(StoreSequencer* z, const char* name) {
  return Answer<MorunaIterator*>([&] { return Unwrap(z)->AllocObjectIterator(name); });
}

int32_t Store_TagID_zl(StoreSequencer* z, MorunaSelector* l) {
  return Answer<int32_t>([&] { return Unwrap(z)->TagID(l); });
}

int32_t Store_Remove_z(StoreSequencer* z) {
  return Perform([&] { Unwrap(z)->Remove(); });
}

int32_t Store_CloneArgs_zss(StoreSequencer* z, const char* source, const char* destination) {
  return Perform([&] { Unwrap(z)->CloneArgs(source, destination); });
}
