// store_modify_sequencer.cpp — rewriting, removing and copying within tags.
//
// A write first tries to create the member as the append sequencer does; only when that fails
// does it overwrite the member that is there, so a tag gets the same members either way.
#include "store_sequencer.h"

#include <cstring>
#include <utility>

#include "store_library.h"
#include "store_member_names.h"

T_StoreModifySequencer* T_StoreModifySequencer::Make(MorunaIterator* node) {
  IteratorHolder base(Moruna_Clone_t(node));
  if (base.get() == nullptr) return nullptr;
  return Store_New<T_StoreModifySequencer>(std::move(base));
}

T_StoreSequencer* T_StoreModifySequencer::Clone() { return Make(base()); }

void T_StoreModifySequencer::WriteTag(const char* text) {
  MorunaIterator* tag = Level();
  if (Moruna_MakeTypeString_tpsys(tag, nullptr, ".t", nullptr, text) != 0) return;
  if (Moruna_WriteString_tpssi(tag, nullptr, ".t", text, -1) == 0) Store_ThrowFramework();
}

void T_StoreModifySequencer::WriteString(const char* name, const char* text) {
  MorunaIterator* tag = Level();
  const char* member = Store_StringName(name);
  if (Moruna_MakeString_tpss(tag, nullptr, member, text) != 0) return;
  if (Moruna_WriteString_tpssi(tag, nullptr, member, text, -1) == 0) Store_ThrowFramework();
}

void T_StoreModifySequencer::WriteInt(int32_t value) {
  MorunaIterator* tag = Level();
  if (Moruna_Make32Bit_tpsi(tag, nullptr, ".i", value) != 0) return;
  if (Moruna_Write32Bit_tpsi(tag, nullptr, ".i", value) == 0) Store_ThrowFramework();
}

void T_StoreModifySequencer::MakeObject(const char* name, const char* typeName, const MorunaType* type) {
  Store_MakeTypedMember(Level(), name, typeName, type);
}

void T_StoreModifySequencer::Remove() {
  // A removal that fails is reported: the host would otherwise take the tag for gone.
  if (Moruna_Remove_tpsi(Level(), nullptr, nullptr, 1) == 0) Store_ThrowFramework();
}

void T_StoreModifySequencer::CloneArgs(const char* source, const char* destination) {
  if (std::strcmp(source != nullptr ? source : "", destination != nullptr ? destination : "") == 0) return;
  char from[STORE_NAME_BUFFER];
  char to[STORE_NAME_BUFFER];
  Store_BuildName(from, ".A.", source);
  Store_BuildName(to, ".A.", destination);
  MorunaIterator* tag = Level();
  if (Moruna_Copy_tpstpsiii(tag, nullptr, from, tag, nullptr, to, 0, 0, 1) == 0) Store_ThrowFramework();
}
