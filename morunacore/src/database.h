// database.h — the database object and the framework's process-wide state.
//
// The library holds one database for the whole process: the name table with its two private
// allocators, the driver list and the root holder. Around it lives the process-wide state, all in
// framework_state: the last error, the use count of Moruna_Init, the framework's small-object
// allocator with its two caches, the object pool, the kinds' words, the module handle. Everything
// here is used from one thread.
#ifndef MORUNACORE_SRC_DATABASE_H
#define MORUNACORE_SRC_DATABASE_H

#include <cassert>
#include <cstdint>

#include "base/allocator.h"
#include "base/pstring.h"
#include "base/time.h"
#include "driver.h"
#include "error.h"
#include "kind_driver.h"
#include "name.h"
#include "vector_steps.h"

namespace database {

class node_kind;
class database_type;
class notify_pool;
class iterator_type;
class dir_type;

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

/// The words each built-in kind keeps of the current database (see kind_driver.h): written by the
/// kind's Register each time InitDatabase builds a database, read by its TypeObject and makers.
struct kind_state {
  kind_words anonymousKind;
  kind_words floatKind;
  kind_words intKind;
  kind_words linkKind;
  kind_words multinameKind;
  kind_words partKind;
  kind_words stringKind;
  kind_words typeKind;
  kind_words binKind;
  kind_words intvecKind;
  driver_type* dirDriver = nullptr;       ///< the dir kind's driver
  name_table* dirTable = nullptr;         ///< the table the members' names of dirs are interned in
  database_type* multinameDb = nullptr;   ///< the database whose table multinames intern in
  database_type* typeDb = nullptr;        ///< the database whose table type names intern in
  /// Counted names that type nodes made from a text share, one reference each held here, by a
  /// hash of the text (kind_type.cpp); let go before the database goes.
  static constexpr uint32_t kSharedTypeNames = 2048;
  name_type* typeNames[kSharedTypeNames] = {};
};

/// Everything the library keeps between calls, in one place. Constant-initialised: the library's
/// attach (a constructor) and other libraries' attach steps use it before any dynamic initialiser.
/// The state of packed dirs (compact.h): the live iterators and the dirs that may be packed.
struct compact_state {
  /// More dirs than this waiting: the oldest is packed (when nothing stands in it) or let go.
  static constexpr uint32_t kWaiting = 64;
  iterator_type* liveIterators = nullptr;  ///< newest first (iterator.h)
  dir_type* queue[kWaiting + 1] = {};      ///< oldest first
  uint32_t queued = 0;
  uint64_t packs = 0;  ///< dirs packed so far, for tests and measurements
  uint64_t thaws = 0;  ///< dirs thawed so far
};

struct framework_state {
  // The last error of the exports (error.h).
  error_state errors;
  // The debug word of Moruna_Debug.
  int32_t debug = 0;
  // Moruna_Init and Moruna_Cleanup: the first use builds the database (InitDatabase), the last
  // one takes it down (CleanupDatabase) with the allocator, the caches and the global notify pool.
  int32_t useCount = 0;
  database_type* db = nullptr;
  SmallAllocator* alloc = nullptr;      ///< the framework allocator's holder (from the heap), or null
  cell_cache* nameCache = nullptr;      ///< blocks of counted names
  cell_cache* cellCache = nullptr;      ///< one-word cells of iterator handles
  cell_cache* iteratorCache = nullptr;  ///< elements of the dirs' own iterators (dir.h)
  cell_cache* memberCache = nullptr;    ///< nodes of the dirs' member lists (dir.h)
  cell_cache* nodeCaches[3] = {};       ///< elements of the fixed-size kinds' nodes (node.h)
  cell_cache* roomCaches[7] = {};       ///< elements of string nodes with room, 64..256 bytes (node.h)
  // Made by the attach (CreateObjectPool), deleted by the detach (DeleteObjectPool).
  Allocator objectPool{nullptr};        ///< database, base objects, free-standing type objects
  notify_pool* globalNotifyPool = nullptr;
  /// Set by the notification code when it makes the global pool: destroys it at clean-up.
  void (*freeNotifyPool)(notify_pool* pool) = nullptr;
  // Set by the attach: the library's own module handle, and whether the attach failed.
  void* module = nullptr;
  bool attachFailed = false;
  // The kinds' words of the current database.
  kind_state kinds;
  // The clock notification records are stamped with: Time_NowSeconds unless a test set another
  // (SetNotifyClock).
  double (*notifyClock)() = &Time_NowSeconds;
  // Nesting of link-target walks while a path is resolved (resolve.cpp): a chain too deep is
  // taken for a cycle.
  int32_t containerDepth = 0;
  // Live iterators and the queue of dirs that may be packed.
  compact_state compact;
  // Changes of the tree so far (Moruna_ChangeCount): never reset, not even with the database.
  uint64_t changes = 0;
  // The processor's vector steps that runs of packed integers take (packed_runs.h).
  vector_step_state vectorSteps;
};

/// The one state of the library (constant-initialised: no dynamic initialiser; defined in
/// database.cpp).
extern constinit framework_state g_framework;

/// The one way to the library's state.
inline framework_state& Framework() { return g_framework; }

/// Counts one change of the tree (Moruna_ChangeCount). Every path that changes a node's value,
/// members, name or place, or makes, loads or destroys a node, calls it, notifying or not.
inline void NoteTreeChange() { ++Framework().changes; }
/// n changes at once, for a path that destroyed as many parts of the tree in one go.
inline void NoteTreeChanges(uint64_t n) { Framework().changes += n; }

/// The database; asserts that it exists.
database_type& Db();
/// The database, or null before the first Moruna_Init and after the last Moruna_Cleanup.
inline database_type* DbOrNull() { return Framework().db; }
/// The framework's small-object allocator; asserts that it exists.
// Inline, as the caches: nearly every call into the tree asks for one of them.
inline SmallAllocator& FrameworkAllocator() {
  assert(Framework().alloc != nullptr && "the framework allocator exists while the database does");
  return *Framework().alloc;
}
/// The caches; assert that they exist.
inline cell_cache* NameCache() {
  assert(Framework().nameCache != nullptr && "the name cache exists while the database does");
  return Framework().nameCache;
}
inline cell_cache* CellCache() {
  assert(Framework().cellCache != nullptr && "the cell cache exists while the database does");
  return Framework().cellCache;
}
inline cell_cache* IteratorCache() { return Framework().iteratorCache; }
inline cell_cache* MemberCache() { return Framework().memberCache; }
/// The node cache of kind index `slot` (see NewNode).
inline cell_cache* NodeCache(int slot) { return Framework().nodeCaches[slot]; }
/// The room cache of string node elements of room slot `slot` (see RoomCacheSlot).
inline cell_cache* RoomCache(int slot) { return Framework().roomCaches[slot]; }
/// The object pool's allocator.
inline Allocator& ObjectPool() { return Framework().objectPool; }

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
