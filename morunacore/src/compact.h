// compact.h — the packed form of a dir's members, kept while nobody uses them.
//
// A project holds thousands of read pages, each a subtree of some hundred small nodes that nobody
// touches until the page is opened again. A dir whose owner allows it (AllowCompact) waits in a
// queue of the framework; once more than compact_state::kWaiting dirs wait, the oldest has its
// members packed into one block of bytes: names as indices into the block's own list of texts,
// integers as variable-length numbers, an int vector equal to an earlier one as a reference to it.
// While packed, the members do not exist as nodes, and every way to them (each member operation
// of dir_type, an iterator in the dir, saving, copying) rebuilds them first, exactly as they were:
// the same members in the same order, names interned as before, the same kinds and values, int
// vectors of the same element width (one four bytes wide whose values all fit three comes back
// three wide: the packed form names both widths alike).
//
// Members are packed only when nothing can point into them: no live iterator stands in the dir or
// in any dir below it (every iterator is on the framework's live list, iterator.h), no watch list
// exists there, and the subtree holds only kinds rebuilt exactly here (plain and anonymous dirs,
// int, float, string, type, bin, intvec). Anything else leaves the dir as it is. The framework is
// used from one thread; packing runs only inside the export that queues a dir, rebuilding inside
// whatever operation reaches the members.
#ifndef MORUNACORE_SRC_COMPACT_H
#define MORUNACORE_SRC_COMPACT_H

#include <cstdint>
#include <vector>

namespace database {

class dir_type;
class node_kind;
class tree_writer;

/// True when node is a dir whose members may be packed: a plain dir, an anonymous dir or a
/// dir-driver object (not a multiname dir, whose naming is its own).
bool CanHoldPacked(const node_kind* node);

/// The members of dir may be kept packed while nobody uses them: dir joins the queue as its newest
/// entry (a dir already waiting moves there; a packed dir stays as it is). When more dirs wait
/// than compact_state::kWaiting, the oldest leaves the queue and is packed if nothing points into
/// it. Never fails: a dir that cannot be packed (no memory for its bytes included) stays as it is.
void AllowCompact(dir_type* dir);

/// Packs the members of dir now when nothing points into them (see above); true when the dir is
/// packed afterwards. An empty dir is never packed. Nothing changes on false.
bool PackMembers(dir_type* dir) noexcept;

/// The bytes PackMembers would keep for the members of dir as they are now, made without packing
/// it; empty when dir is packed already or its members refuse. The packed form must not change
/// with the nodes' own layout: this shows it whole.
std::vector<unsigned char> PackedForm(dir_type* dir);

/// True while dir waits in the queue.
bool IsQueuedForCompact(const dir_type* dir);

}  // namespace database

#endif  // MORUNACORE_SRC_COMPACT_H
