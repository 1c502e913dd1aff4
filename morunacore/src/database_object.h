// database_object.h — the database object: the name table with its two private allocators, the
// driver list and the holder of the tree's root.
//
// The library holds one database for the whole process (framework_state::db, database.h), made by
// the first Moruna_Init and destroyed by the last Moruna_Cleanup.
#ifndef MORUNACORE_SRC_DATABASE_OBJECT_H
#define MORUNACORE_SRC_DATABASE_OBJECT_H

#include <cassert>
#include <cstdint>

#include "base/allocator.h"
#include "base/pstring.h"
#include "driver.h"
#include "name.h"

namespace database {

class node_kind;
class database_type;

/// The holder of a tree's root: {driver list, database, root (owned), file name, file-type tag}.
class file_store {
 public:
  file_store(driver_list* drivers, database_type* db) : drivers(drivers), db(db), root(nullptr), fileType(nullptr) {}
  file_store(const file_store&) = delete;
  file_store& operator=(const file_store&) = delete;
  /// Releases the file-type tag, frees the file name, destroys the root with its tree.
  ~file_store();
  /// Destroys the root there is and takes root.
  void SetRoot(node_kind* newRoot);

  driver_list* drivers;
  database_type* db;
  node_kind* root;
  PString fileName;
  name_type* fileType;  ///< counted, or null
};

/// An allocator over a private pool that it creates and deletes.
class pool_allocator : public Allocator {
 public:
  /// Pool_Create (null, puddleSize, flags); throws OutOfMemoryError when that fails.
  pool_allocator(uint32_t puddleSize, uint32_t flags);
  pool_allocator(const pool_allocator&) = delete;
  pool_allocator& operator=(const pool_allocator&) = delete;
  /// Deletes the pool with every block still in it.
  ~pool_allocator();
};

class database_type {
 public:
  /// An empty name table, the entry and text pools (puddle size 16000), the driver list and a
  /// root holder without root. Throws OutOfMemoryError when a pool cannot be made.
  database_type();
  database_type(const database_type&) = delete;
  database_type& operator=(const database_type&) = delete;
  /// The root holder, then the driver list, then the name table with its pools.
  ~database_type();

  name_table& names() { return names_; }
  driver_list& drivers() { return drivers_; }
  file_store& store() { return store_; }
  node_kind* root() { return store_.root; }

 private:
  name_table names_;
  pool_allocator entryAlloc_;
  pool_allocator textAlloc_;
  driver_list drivers_;
  file_store store_;
};

// Bound to the library's state at constant initialisation (database.cpp).
extern database_type* const& g_db;

/// The database, or null before the first Moruna_Init and after the last Moruna_Cleanup.
inline database_type* DbOrNull() { return g_db; }
/// The database; asserts that it exists.
inline database_type& Db() {
  assert(g_db != nullptr && "the database exists between Moruna_Init and Moruna_Cleanup");
  return *g_db;
}

}  // namespace database

#endif  // MORUNACORE_SRC_DATABASE_OBJECT_H
