// shared_library.h — the owner of one loaded library file, shared by the registry and the
// automatic setup.
//
// A T_SharedLibrary holds at most one module. It is made in the library's pool and given back with
// Release; the destructor unloads a module that is still held. Requests carry a kind so that other
// ways of loading can be added without changing the interface; only kind 0 is known. Hold one with
// ObjectHolder<T_SharedLibrary> (holders.h).
#ifndef COMMON_SHARED_LIBRARY_H
#define COMMON_SHARED_LIBRARY_H

#include <cstdint>

#include "base/allocator.h"
#include "platform/module.h"
#include "platform/resource.h"

/// Open request: kind 0 loads the library file `name` (see Plat_LoadLibrary for how it is found).
struct SharedLibraryOpenRequest {
  int32_t kind;
  const char* name;
};

/// Icon request: kind 0 asks for the icon resource `number` of the held module.
struct SharedLibraryIconRequest {
  int32_t kind;
  uint32_t number;
};

class T_SharedLibrary {
 public:
  /// A new, closed object in the allocator's pool; Release gives it back.
  static T_SharedLibrary* Make(Allocator* alloc);

  /// Unloads a held module.
  virtual ~T_SharedLibrary();
  /// Destroys the object and returns its memory to the pool it came from.
  virtual void Release();
  /// Loads by the request; a module other than the held one replaces it (the old one is unloaded).
  /// True when a module is held afterwards; any kind but 0 gives false and changes nothing.
  virtual bool Open(const SharedLibraryOpenRequest& request);
  /// True when no module is held.
  virtual bool IsClosed() const;
  /// The address of an export of the held module, null when absent or closed.
  virtual void* GetSymbol(const char* name) const;
  /// The icon of the request from the held module (shared, never destroyed), null when absent.
  virtual PlatIcon LoadIcon(const SharedLibraryIconRequest& request) const;

  /// Unloads the held module; false when nothing was held.
  bool Close();
  /// Takes a module that is already loaded (one reference passes to this object); a different held
  /// module is unloaded first.
  void Attach(PlatModule module);
  PlatModule module() const { return module_; }

  /// Use Make: Release gives the object back to alloc's pool.
  explicit T_SharedLibrary(Allocator* alloc) : alloc_(alloc) {}
  T_SharedLibrary(const T_SharedLibrary&) = delete;
  T_SharedLibrary& operator=(const T_SharedLibrary&) = delete;

 private:
  Allocator* alloc_;
  PlatModule module_ = nullptr;
};

#endif  // COMMON_SHARED_LIBRARY_H
