// store_make.cpp — making store nodes, empty or from another node.
//
// A make-from gives the node at the target a fresh, empty payload and copies no member, so a new
// node starts without records and an existing store node keeps its own. On failure it removes the
// target only when this call created it: a node that was already there, of whatever type, is the
// host's and stays as it was.
#include "common/holders.h"
#include "objectstore.h"
#include "store_library.h"

int32_t Store_MakeHtml_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  MorunaType* type = Store_TypeID(StoreId_Html);
  if (type == nullptr) return 0;
  return Moruna_Make_tpsy(t, p, s, type) != 0 ? 1 : 0;
}

int32_t Store_MakeHtmlFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                  const MorunaPath* sp, const char* ss) {
  MorunaType* type = Store_TypeID(StoreId_Html);
  if (type == nullptr) return 0;
  IteratorHolder source(Moruna_AllocIterator_tps(st, sp, ss));
  if (source.get() == nullptr) return 0;

  bool created = false;
  if (Moruna_IsExists_tps(t, p, s) == 0) created = Moruna_Make_tpsy(t, p, s, type) != 0;
  int32_t result = 0;
  if (Moruna_IsEqual_tpsiys(t, p, s, 0, type, nullptr) != 0) {
    MorunaObjectRequest request{reinterpret_cast<intptr_t>(source.get()), 0};
    result = Moruna_Read_tpsyssi(t, p, s, Store_TypeID(StoreId_ReadFromItr), nullptr, &request,
                                 static_cast<int32_t>(sizeof request)) != 0
                 ? 1
                 : 0;
  }
  if (result == 0 && created) Moruna_Remove_tpsi(t, p, s, 1);
  return result;
}

int32_t Store_MakeHtmlFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                     const MorunaPath* sp, const char* ss, MorunaIterator*, const MorunaPath*,
                                     const char*) {
  return Store_MakeHtmlFrom_tpstps(t, p, s, st, sp, ss);
}
