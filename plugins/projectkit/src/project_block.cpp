// project_block.cpp — the base block, expanded from the one slot list so that the block and the
// exports cannot drift apart.
#include "project_block.h"

#include "project_hidden_ops.h"
#include "projectkit.h"

namespace {

const LibraryBlock<ProjectSlot_Count> kBase = {
    LIBRARY_KIND_BASE,
    {},
    {
#define PROJECT_OP(name, ret, params) Library_SlotOf(&name),
#define PROJECT_TABLE_OP(name, ret, params) Library_SlotOf(&name),
#define PROJECT_ZERO_SLOT(k) Library_SlotOf(&Library_ReturnZero),
#include "projectkit_slots.def"
#undef PROJECT_OP
#undef PROJECT_TABLE_OP
#undef PROJECT_ZERO_SLOT
    }};
static_assert(sizeof kBase.slots / sizeof(LibraryFn) == ProjectSlot_Count, "every listed slot is in the block");

}  // namespace

const LibraryBase* ProjectBlock_Base() { return LibraryBase_Of(&kBase); }
