// database.h — the framework's process-wide state, and its life.
//
// The library holds one database for the whole process (database_object.h). Around it lives the
// process-wide state, all in framework_state: one part per module that keeps state, each declared
// in that module's own header, so that a module includes only its own part (the last error,
// error.h; the allocator, caches and object pool, memory_state.h; the kinds' words, kind_state.h;
// the live iterators and the packing queue, compact_state.h; the change count, change_count.h; the
// path walk's depth, resolve_state.h; the vector steps, vector_steps.h); and the few words of the
// exports' frame and the notification code. Everything here is used from one thread.
#ifndef MORUNACORE_SRC_DATABASE_H
#define MORUNACORE_SRC_DATABASE_H

#include <cstdint>

#include "base/time.h"
#include "change_count.h"
#include "compact_state.h"
#include "database_object.h"
#include "error.h"
#include "kind_state.h"
#include "memory_state.h"
#include "resolve_state.h"
#include "vector_steps.h"

namespace database {

class notify_pool;

/// Everything the library keeps between calls, in one place. Constant-initialised: the library's
/// attach (a constructor) and other libraries' attach steps use it before any dynamic initialiser.
struct framework_state {
  // The last error of the exports.
  error_state errors;
  // The debug word of Moruna_Debug.
  int32_t debug = 0;
  // Moruna_Init and Moruna_Cleanup: the first use builds the database (InitDatabase), the last
  // one takes it down (CleanupDatabase) with the allocator, the caches and the global notify pool.
  int32_t useCount = 0;
  database_type* db = nullptr;
  // The framework allocator and caches (made with the database), and the object pool (made by the
  // attach, CreateObjectPool, deleted by the detach, DeleteObjectPool).
  memory_state memory;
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
  // The path walk's nesting of link-target walks.
  resolve_state resolve;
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

/// The one way to the library's state as a whole.
inline framework_state& Framework() { return g_framework; }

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
