// store_make.cpp — making store nodes, empty or from another node.
//
// A make-from gives the node at the target a fresh, empty payload and copies no member, so a new
// node starts without records and an existing store node keeps its own. On failure it removes the
// target only when this call created it: a node that was already there, of whatever type, is the
// host's and stays as it was.
#include "objectstore.h"
#include "store_library.h"

int32_t Store_MakeHtml_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Store_Frame().MakeNode(t, p, s);
}

int32_t Store_MakeHtmlFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                  const MorunaPath* sp, const char* ss) {
  return Store_Frame().MakeNodeFrom(t, p, s, st, sp, ss);
}

int32_t Store_MakeHtmlFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                     const MorunaPath* sp, const char* ss, MorunaIterator*, const MorunaPath*,
                                     const char*) {
  return Store_MakeHtmlFrom_tpstps(t, p, s, st, sp, ss);
}
