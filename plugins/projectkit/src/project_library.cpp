// project_library.cpp — the set-up, teardown and use count of the project plug-in.
//
// The set-up builds, in order: the allocator (through its holder word), the selector with one
// type object per name, the driver record, the file-icon cache. A failure at any step tears down
// what was built, so the library is either fully set up or has no state at all.
#include "project_library.h"

#include <new>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "icon_cache.h"
#include "project_driver.h"

namespace {

/// Chunk size of the plug-in's small-object allocator.
constexpr uint32_t kAllocatorChunk = 4096;

/// The names of the selector, appended in this order with ids 1 to 4.
constexpr const char* kTypeNames[PROJECT_TYPE_COUNT] = {
    PROJECT_REQUEST_GET,
    PROJECT_REQUEST_READFROMITR,
    PROJECT_REQUEST_NEWHANDLE,
    PROJECT_TYPE_NAME,
};

/// The node type's driver and the type object it was made for.
struct DriverRecord {
  MorunaType* type;
  MorunaDriver* driver;
};

struct LibraryState {
  SmallAlloc** allocHolder = nullptr;  ///< a heap word holding the allocator
  SmallAllocator allocator;
  MorunaSelector* selector = nullptr;
  MorunaType* types[PROJECT_TYPE_COUNT] = {};
  DriverRecord* driver = nullptr;
  T_IconCache* icons = nullptr;
};

bool g_attached = false;
bool g_setUp = false;
int32_t g_uses = 0;
int32_t g_lastError = 0;
LibraryState g_state;

void Teardown() {
  LibraryState& s = g_state;
  if (s.driver != nullptr) {
    if (s.driver->type != nullptr) Moruna_Free_y(s.driver->type);
    if (s.driver->driver != nullptr) Moruna_Free_d(s.driver->driver);
    Heap_Free(s.driver);
    s.driver = nullptr;
  }
  if (s.icons != nullptr) {
    s.icons->~T_IconCache();
    Heap_Free(s.icons);
    s.icons = nullptr;
  }
  for (MorunaType*& type : s.types) {
    if (type != nullptr) Moruna_Free_y(type);
    type = nullptr;
  }
  if (s.selector != nullptr) Moruna_Free_l(s.selector);
  s.selector = nullptr;
  if (s.allocHolder != nullptr) {
    SmallAlloc_Delete(*s.allocHolder);
    Heap_Free(s.allocHolder);
    s.allocHolder = nullptr;
  }
  s.allocator.set_small_alloc(nullptr);
  g_setUp = false;
}

bool BuildState() {
  LibraryState& s = g_state;
  s.allocHolder = static_cast<SmallAlloc**>(Heap_Alloc(sizeof(SmallAlloc*), MEMF_CLEAR));
  if (s.allocHolder == nullptr) return false;
  *s.allocHolder = SmallAlloc_Create(kAllocatorChunk);
  if (*s.allocHolder == nullptr) return false;
  s.allocator.set_small_alloc(*s.allocHolder);

  s.selector = Moruna_AllocSelector();
  if (s.selector == nullptr) return false;
  for (int32_t id = 1; id <= PROJECT_TYPE_COUNT; ++id) {
    if (Moruna_Append_lysi(s.selector, nullptr, kTypeNames[id - 1], id) == 0) return false;
    s.types[id - 1] = Moruna_AllocType_li(s.selector, id);
    if (s.types[id - 1] == nullptr) return false;
  }

  s.driver = static_cast<DriverRecord*>(Heap_Alloc(sizeof(DriverRecord), MEMF_CLEAR));
  if (s.driver == nullptr) return false;
  s.driver->type = Moruna_AllocType_li(s.selector, ProjectType_Project);
  if (s.driver->type == nullptr) return false;
  s.driver->driver = ProjectDriver_Create(s.driver->type);
  if (s.driver->driver == nullptr) return false;

  void* cache = Heap_Alloc(sizeof(T_IconCache), 0);
  if (cache == nullptr) return false;
  s.icons = ::new (cache) T_IconCache(&s.allocator);
  return true;
}

void Setup() {
  if (!g_attached) return;
  bool built = false;
  try {
    built = BuildState();
  } catch (...) {
    built = false;
  }
  if (built) {
    g_setUp = true;
  } else {
    Teardown();
  }
}

}  // namespace

void ProjectLibrary_SetAttached(bool attached) { g_attached = attached; }

bool ProjectLibrary_Use() {
  if (g_uses++ <= 0) Setup();
  return g_setUp;
}

void ProjectLibrary_Unuse() {
  if (g_uses-- == 1) Teardown();
}

int32_t ProjectLibrary_UseCount() { return g_uses; }

bool ProjectLibrary_IsSetUp() { return g_setUp; }

MorunaType* ProjectLibrary_Type(ProjectTypeId id) {
  if (!g_setUp || id < 1 || id > PROJECT_TYPE_COUNT) return nullptr;
  return g_state.types[id - 1];
}

int32_t ProjectLibrary_IdOf(const MorunaType* type) {
  if (!g_setUp || type == nullptr) return -1;
  const int32_t id = Moruna_SelectorID_lys(g_state.selector, type, nullptr);
  return id >= 1 && id <= PROJECT_TYPE_COUNT ? id : -1;
}

SmallAllocator* ProjectLibrary_Allocator() { return g_setUp ? &g_state.allocator : nullptr; }

T_IconCache* ProjectLibrary_IconCache() { return g_setUp ? g_state.icons : nullptr; }

int32_t ProjectLibrary_LastError() { return g_lastError; }

void ProjectLibrary_SetLastError(int32_t code) { g_lastError = code; }

void ProjectLibrary_Shutdown() {
  if (g_setUp || g_state.allocHolder != nullptr) Teardown();
  g_uses = 0;
}
