// shared_library.cpp — loading, resolving and unloading one library file.
#include "common/shared_library.h"

// Keeps at most one loaded module per object: Open hands each newly loaded module to Attach,
// lookups need one held, and Close or destruction gives its reference back.
T_SharedLibrary* T_SharedLibrary::Make(Allocator* alloc) { return alloc->New<T_SharedLibrary>(alloc); }

T_SharedLibrary::~T_SharedLibrary() { Close(); }

void T_SharedLibrary::Release() { alloc_->Delete(this); }

bool T_SharedLibrary::Open(const SharedLibraryOpenRequest& request) {
  if (request.kind != 0) return false;
  PlatModule loaded = Plat_LoadLibrary(request.name);
  if (loaded != nullptr) Attach(loaded);
  return module_ != nullptr;
}

bool T_SharedLibrary::IsClosed() const { return module_ == nullptr; }

void* T_SharedLibrary::GetSymbol(const char* name) const {
  if (module_ == nullptr) return nullptr;
  return Plat_GetProcAddress(module_, name);
}

PlatIcon T_SharedLibrary::LoadIcon(const SharedLibraryIconRequest& request) const {
  if (request.kind != 0 || module_ == nullptr) return nullptr;
  return Plat_LoadIcon(module_, request.number);
}

bool T_SharedLibrary::Close() {
  if (module_ == nullptr) return false;
  PlatModule held = module_;
  // Cleared before the unload, so anything that runs during it already finds this object closed,
  // and a second Close returns false without freeing twice.
  module_ = nullptr;
  Plat_FreeLibrary(held);
  return true;
}

void T_SharedLibrary::Attach(PlatModule module) {
  if (module == module_) {
    // The same file loaded again counted one more reference; this object keeps only one.
    if (module != nullptr) Plat_FreeLibrary(module);
    return;
  }
  // With A held and B arriving, A is freed before B is stored; the other order would free B and
  // leak A.
  Close();
  module_ = module;
}
