// database.h — the database object and the framework's process-wide state.
//
// The library holds one database for the whole process: the name table with its two private
// allocators, the driver list and the root holder. Around it lives the process-wide state: the
// last error, the use count of Moruna_Init, the framework's small-object allocator with its two
// caches, the object pool and the module handle. Everything here is used from one thread.
#ifndef MORUNACORE_SRC_DATABASE_H
#define MORUNACORE_SRC_DATABASE_H

#include <cstdint>

#include "base/allocator.h"
#include "base/pstring.h"
#include "driver.h"
#include "name.h"

namespace database {

class node_kind;
class database_type;
class notify_pool;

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

/// The process-wide words of the library.
struct framework_state {
  int32_t lastError = 0;
  int32_t debug = 0;
  int32_t useCount = 0;
  database_type* db = nullptr;
  SmallAllocator* alloc = nullptr;      ///< the framework allocator's holder (from the heap), or null
  cell_cache* nameCache = nullptr;      ///< blocks of counted names
  cell_cache* cellCache = nullptr;      ///< one-word cells of iterator handles
  Allocator objectPool{nullptr};        ///< database, base objects, free-standing type objects
  notify_pool* globalNotifyPool = nullptr;
  /// Set by the notification code when it makes the global pool: destroys it at clean-up.
  void (*freeNotifyPool)(notify_pool* pool) = nullptr;
  void* module = nullptr;               ///< the library's own module handle
  bool attachFailed = false;
};

/// The one state of the library (constant-initialised: no dynamic initialiser).
extern framework_state g_framework;

/// The database; asserts that it exists.
database_type& Db();
/// The database, or null before the first Moruna_Init and after the last Moruna_Cleanup.
inline database_type* DbOrNull() { return g_framework.db; }
/// The framework's small-object allocator; asserts that it exists.
SmallAllocator& FrameworkAllocator();
/// The two caches; assert that they exist.
cell_cache* NameCache();
cell_cache* CellCache();
/// The object pool's allocator.
inline Allocator& ObjectPool() { return g_framework.objectPool; }

/// Creates the object pool (Pool_Create (null, 4096, 0x8000)) unless it exists; false when it
/// cannot be made.
bool CreateObjectPool();
/// Deletes the object pool if it exists.
void DeleteObjectPool();

/// Builds the framework allocator, the caches and the database, and makes the root (a new dir).
/// Throws on failure, leaving nothing behind.
void InitDatabase();
/// Destroys the global notify pool, the database, the caches and the framework allocator.
void CleanupDatabase();

}  // namespace database

#endif  // MORUNACORE_SRC_DATABASE_H
