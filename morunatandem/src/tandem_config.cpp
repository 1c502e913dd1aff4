// tandem_config.cpp — the configuration context: its roots, its lifetime and the root iterators.
#include "tandem_config.h"

#include <cstdlib>

#include "morunatandem.h"

namespace {

constinit TandemState g_state;

// Root names, in the order of TandemRoot.
constexpr const char* kRootNames[ROOT_COUNT] = {
    "tmp",  "usr",    "locale",    "language", "engines", "fonts",  "plugins",
    "env",  "path",   "scheme",    "datatypes", "suffixes", "method", "resource/icon",
};

// The context could not be built; what was made is given back by the destructor of the parts.
struct ConfigBuildError {};

}  // namespace

TandemState& Tandem_State() { return g_state; }

T_TandemConfig* TandemConfig() { return Tandem_State().config; }
void SetTandemConfig(T_TandemConfig* config) { Tandem_State().config = config; }

namespace {

void CloseLibrariesAtExit() {
  try {
    if (T_TandemConfig* config = TandemConfig()) config->ClosePluginsAtExit();
  } catch (...) {
    // The process ends either way; nothing may escape an exit handler.
  }
}

}  // namespace

// A plug-in links this library, so when the process ends its detach runs before ours: closing it
// from our detach would call it with its state gone. An exit handler registered while the program
// runs (a library is only bound on request, after the start) runs before every library's detach,
// so the libraries still held are closed while they are whole. A host that called
// Moruna_CleanupPlugins leaves nothing for it to do.
void TandemConfig_CloseLibrariesAtExit() {
  bool& registered = Tandem_State().exitHandlerRegistered;
  if (registered) return;
  registered = std::atexit(&CloseLibrariesAtExit) == 0;
}

T_TandemConfig::T_TandemConfig(Allocator* alloc) : alloc_(alloc), libraries_(alloc) {
  try {
    for (int32_t r = 0; r < ROOT_COUNT; ++r) {
      roots_[r] = Moruna_AllocPath_ps(nullptr, kRootNames[r]);
      if (roots_[r] == nullptr) throw ConfigBuildError{};
    }
    unknownTypeHandler_ = Moruna_AllocUnknownTypeHandler_a2(&T_TandemConfig::UnknownTypeHandler, this);
    if (unknownTypeHandler_ == nullptr) throw ConfigBuildError{};
    if (Moruna_MakeDirTree_tps(nullptr, roots_[ROOT_ENV], nullptr) == 0) throw ConfigBuildError{};
  } catch (...) {
    Moruna_Free_r(unknownTypeHandler_);
    for (int32_t r = ROOT_COUNT - 1; r >= 0; --r) Moruna_Free_p(roots_[r]);
    throw;
  }
}

T_TandemConfig::~T_TandemConfig() {
  // The libraries go first: their cleanup may still reach the configuration through the handler.
  libraries_.Clear();
  Moruna_Free_y(nodeType_.type);
  nodeType_.type = nullptr;
  engine_.record = nullptr;
  Moruna_Free_r(unknownTypeHandler_);
  unknownTypeHandler_ = nullptr;
  for (int32_t r = ROOT_COUNT - 1; r >= 0; --r) {
    Moruna_Free_p(roots_[r]);
    roots_[r] = nullptr;
  }
}

MorunaIterator* T_TandemConfig::AllocRootIterator(TandemRoot r, const MorunaPath* p, const char* s, bool create) {
  const MorunaPath* rootPath = roots_[r];
  auto attempt = [&]() -> MorunaIterator* {
    if (p == nullptr) return Moruna_AllocIterator_tps(nullptr, rootPath, s);
    MorunaIterator* root = Moruna_AllocIterator_tps(nullptr, rootPath, nullptr);
    if (root == nullptr) return nullptr;
    MorunaIterator* found = Moruna_AllocIterator_tps(root, p, s);
    Moruna_Free_t(root);
    return found;
  };
  MorunaIterator* found = attempt();
  if (found != nullptr || !create) return found;
  // An existing root means the node below it is missing; only a missing root is made.
  if (Moruna_IsExists_tps(nullptr, rootPath, nullptr) != 0) return nullptr;
  if (Moruna_MakeDirTree_tps(nullptr, rootPath, nullptr) == 0) return nullptr;
  return attempt();
}

// --- exports ---------------------------------------------------------------------------------

namespace {

MorunaIterator* RootIterator(TandemRoot r, const MorunaPath* p, const char* s, bool create) {
  return TandemExport<MorunaIterator*>(
      nullptr, [&](T_TandemConfig& config) { return config.AllocRootIterator(r, p, s, create); });
}

}  // namespace

extern "C" {

TANDEM_API int32_t MorunaTandem_Init(void) { return 1; }

TANDEM_API void MorunaTandem_Cleanup(void) {}

TANDEM_API int32_t MorunaTandem_Info_i(int32_t kind) { return kind == 1 || kind == 2 ? 1 : 0; }

TANDEM_API int32_t Moruna_SetApplicationType(int32_t type) {
  T_TandemConfig* config = TandemConfig();
  if (config != nullptr) config->set_application_type(type);
  return 1;
}

TANDEM_API int32_t Moruna_MarkNotify_n(MorunaNotify* n) {
  if (n != nullptr) {
    Moruna_Connect_mn(nullptr, n);
    Moruna_SetQueueType_ni(n, 1);
  }
  return 1;
}

TANDEM_API MorunaIterator* Moruna_AllocTmpIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_TMP, p, s, true);
}
TANDEM_API MorunaIterator* Moruna_AllocUsrIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_USR, p, s, true);
}
TANDEM_API MorunaIterator* Moruna_AllocLocaleIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_LOCALE, p, s, true);
}
TANDEM_API MorunaIterator* Moruna_AllocEnginesIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_ENGINES, p, s, true);
}
TANDEM_API MorunaIterator* Moruna_AllocFontsIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_FONTS, p, s, true);
}
TANDEM_API MorunaIterator* Moruna_AllocPathIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_PATH, p, s, true);
}
TANDEM_API MorunaIterator* Moruna_AllocPluginsIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_PLUGINS, p, s, true);
}
TANDEM_API MorunaIterator* Moruna_AllocSchemeIterator_ps(const MorunaPath* p, const char* s) {
  return RootIterator(ROOT_SCHEME, p, s, true);
}

}  // extern "C"
