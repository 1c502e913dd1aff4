// database_object.cpp — the database object and the holder of a tree's root.
#include "database_object.h"

#include "base/pool.h"
#include "change_count.h"
#include "node.h"

namespace database {

namespace {

constexpr uint32_t kTablePuddleSize = 16000;

}  // namespace

pool_allocator::pool_allocator(uint32_t puddleSize, uint32_t flags) : Allocator(Pool_Create(nullptr, puddleSize, flags)) {
  if (pool() == nullptr) Allocator::Fail();
}

pool_allocator::~pool_allocator() { Pool_Delete(pool()); }

file_store::~file_store() {
  if (fileType != nullptr) fileType->Release();
  fileType = nullptr;
  fileName.Assign(nullptr);
  SetRoot(nullptr);
}

void file_store::SetRoot(node_kind* newRoot) {
  node_kind* old = root;
  root = newRoot;
  DeleteNode(old);
  // A tree mounted, made or taken down as a whole (the database's, a base's, a loaded part's).
  NoteTreeChange();
}

database_type::database_type()
    : names_(&entryAlloc_, &textAlloc_),
      entryAlloc_(kTablePuddleSize, 0),
      textAlloc_(kTablePuddleSize, 0),
      drivers_(&names_),
      store_(&drivers_, this) {}

database_type::~database_type() = default;

}  // namespace database
