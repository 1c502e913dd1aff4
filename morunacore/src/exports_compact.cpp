// exports_compact.cpp — the exported permission to keep a dir's members packed.
//
// A thin shell over compact.h in the export frame: the address names the dir, which joins the
// queue of dirs that may be packed.
#include "moruna.h"

#include "compact.h"
#include "dir.h"
#include "error.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "lookup.h"
#include "path.h"

using namespace database;

extern "C" MORUNA_API int32_t Moruna_AllowCompact_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    address_iterator it = AddressIterator(db, IteratorOf(t), UnwrapPath(p), s, false);
    // The exact kind is asked first: a plain dir's iterator, which a page's handle holds, needs no
    // search of its class's bases.
    iterator_type* at = it.get();
    auto* tree = at != nullptr && IsExactly(typeid(*at), typeid(tree_itr)) ? static_cast<tree_itr*>(at)
                                                                           : dynamic_cast<tree_itr*>(at);
    node_kind* node = tree != nullptr ? tree->Designated() : nullptr;
    if (!CanHoldPacked(node)) Throw(error_type::kNotSupported);
    AllowCompact(static_cast<dir_type*>(node));
    return 1;
  });
}
