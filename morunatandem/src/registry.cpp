// registry.cpp — finding, loading and handing out plug-in libraries by the type they serve.
//
// Hosts ask by object type, by a node's type and a method (an engine), or by file suffix and
// method; the answer is looked up in the configuration under "plugins", "engines" and
// "datatypes", the file named there is bound by the plug-in contract, and the record stays in the
// list until the last Moruna_CleanupPlugins. A record whose file could not be bound stays too, so
// a broken library costs one protocol line per run, not one per request.
//
// Names read from the tree or from type objects land in local buffers rather than in shared
// scratch space: opening a library runs its initialisation, which may load a tree and call the
// unknown-type handler, and with it this code, once more.
#include "tandem_config.h"

#include <cstring>

#include "trace/trace.h"
#include "common/holders.h"
#include "datatypes.h"
#include "morunatandem.h"
#include "platform/module.h"

namespace {

// Limits of the names and values read on the way, terminator included.
constexpr int32_t kTypeNameSize = T_TandemConfig::kNameSize;
constexpr int32_t kLibraryPathSize = 256;
constexpr int32_t kVersionSize = 256;
constexpr int32_t kPluginNameSize = 128;
constexpr int32_t kObjectTypeSize = 128;

MorunaLibrary* Wrap(T_Library* record) { return reinterpret_cast<MorunaLibrary*>(record); }
T_Library* Unwrap(MorunaLibrary* j) { return reinterpret_cast<T_Library*>(j); }

// Runs an operation on the context; no failure leaves an export, the result is then null.
template <class F>
MorunaLibrary* OnConfig(F&& operation) {
  return Wrap(TandemExport<T_Library*>(nullptr, operation));
}

// The version text of the file the module was really loaded from: a bare name in the
// configuration resolves against the installation folder, which the current folder need not be.
void WriteVersionPiece(const T_Library& record, const char* path) {
  char file[kLibraryPathSize + 768];
  const char* name = path;
  const uint32_t length = Plat_GetModuleFileName(record.library()->module(), file, sizeof file);
  if (length > 0 && length < sizeof file) name = file;
  char version[kVersionSize];
  if (ReadVersionString(name, version, sizeof version)) {
    Trace_Info(nullptr, "{%s} ", version);
  } else {
    Trace_Warn(nullptr, "MISSING Copyright ");
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Obtaining records

T_Library* T_TandemConfig::ObtainLibrary(const MorunaType* type, const char* name) {
  T_Library* record = libraries_.Find(type, name);
  if (record == nullptr) {
    char typeName[kTypeNameSize];
    if (type != nullptr) {
      if (Moruna_ReadString_ysi(type, typeName, sizeof typeName) == 0) return nullptr;
      name = typeName;
    }
    if (name == nullptr) return nullptr;
    const int32_t before = libraries_.count();
    OpenPlugin(type, name);
    if (libraries_.count() == before) {
      Trace_Error(TANDEM_TRACE_ID, "cannot find library-type %#s\n", name);
      return nullptr;
    }
    record = libraries_.at(libraries_.count() - 1);
  }
  return record->library() != nullptr ? record : nullptr;
}

void T_TandemConfig::OpenPlugin(const MorunaType* type, const char* name) {
  IteratorHolder entry(Moruna_AllocIterator_tps(nullptr, root(ROOT_PLUGINS), name));
  if (entry.get() == nullptr) return;
  char path[kLibraryPathSize];
  if (Moruna_ReadString_tpssi(entry.get(), nullptr, "path", path, sizeof path) == 0) {
    Trace_Error(TANDEM_TRACE_ID, "missing library-path for %#s\n", name);
    return;
  }

  T_Library* record = alloc_->New<T_Library>(alloc_, type, name);
  if (!libraries_.Append(record)) return;
  if (!record->Load(path)) {
    Trace_Error(TANDEM_TRACE_ID, "Cannot load %#s for PlugIn %#s\n", path, name);
    return;
  }

  // One line in pieces: only the first carries the trace ID, the others continue it.
  Observer_PrintTime_sss("i", TANDEM_TRACE_ID, "%T");
  Trace_Info(nullptr, " open library %#s as %#s ", path, name);
  if (record->info() != nullptr) {
    Trace_Info(nullptr, "version=%d ", Library_SlotAs<LibraryInfoFn>(record->info(), 0)());
  } else {
    Trace_Error(nullptr, "MISSING Lib-Info ");
  }
  WriteVersionPiece(*record, path);
  Trace_Info(nullptr, "\n");
}

T_Library* T_TandemConfig::ObtainLibraryOfNode(MorunaIterator* t, const MorunaPath* p, const char* s) {
  IteratorHolder node(Moruna_AllocIterator_tps(t, p, s));
  if (node.get() == nullptr) {
    Trace_Error(TANDEM_TRACE_ID, "cannot alloc-iterator of library\n");
    return nullptr;
  }
  TypeHolder type(Moruna_AllocType_tps(node.get(), nullptr, nullptr));
  if (type.get() == nullptr) return nullptr;
  return ObtainLibrary(type.get(), nullptr);
}

T_Library* T_TandemConfig::ObtainLibraryFromSuffix(const char* suffix, const char* method) {
  if (method == nullptr) return nullptr;
  IteratorHolder group(Suffix_AllocEntry(*this, suffix));
  if (group.get() == nullptr) return nullptr;
  IteratorHolder entry(Moruna_AllocIterator_tps(group.get(), root(ROOT_METHOD), method));
  if (entry.get() == nullptr) return nullptr;
  char object[kObjectTypeSize];
  if (Moruna_ReadString_tpssi(entry.get(), nullptr, "object", object, sizeof object) == 0) return nullptr;
  if (object[0] == '\0') return nullptr;
  return ObtainLibrary(nullptr, object);
}

T_Library* T_TandemConfig::ObtainEngine(T_Library* record, const MorunaType* type, const char* typeName,
                                        const MorunaType* methodType, const char* method) {
  char typeBuffer[kTypeNameSize];
  const char* typePart = typeName;
  const MorunaType* owner = record != nullptr ? record->type() : type;
  if (owner != nullptr) {
    if (Moruna_ReadString_ysi(owner, typeBuffer, sizeof typeBuffer) == 0) return nullptr;
    const char* dot = std::strchr(typeBuffer, '.');
    typePart = dot != nullptr ? dot + 1 : typeBuffer;
  }
  char methodBuffer[kTypeNameSize];
  if (methodType != nullptr) {
    if (Moruna_ReadString_ysi(methodType, methodBuffer, sizeof methodBuffer) == 0) return nullptr;
    method = methodBuffer;
  }
  return EngineFor(typePart, method);
}

T_Library* T_TandemConfig::ObtainEngineOfNode(MorunaIterator* t, const MorunaPath* p, const char* s,
                                              const MorunaType* methodType, const char* method) {
  IteratorHolder node(Moruna_AllocIterator_tps(t, p, s));
  if (node.get() == nullptr) return nullptr;
  char typePart[kTypeNameSize];
  if (!NodeTypePart(node.get(), typePart)) return nullptr;
  char methodBuffer[kTypeNameSize];
  if (methodType != nullptr) {
    if (Moruna_ReadString_ysi(methodType, methodBuffer, sizeof methodBuffer) == 0) return nullptr;
    method = methodBuffer;
  }
  return EngineFor(typePart, method);
}

bool T_TandemConfig::NodeTypePart(MorunaIterator* node, char* typePart) {
  // Types are equal when their names are, so the part remembered for the type is the part of the
  // node's name.
  if (nodeType_.type != nullptr && Moruna_IsType_tpsy(node, nullptr, nullptr, nodeType_.type) != 0) {
    std::memcpy(typePart, nodeType_.typePart, sizeof nodeType_.typePart);
    return true;
  }
  TypeHolder type(Moruna_AllocType_tps(node, nullptr, nullptr));
  if (type.get() == nullptr) return false;
  char name[kTypeNameSize];
  if (Moruna_ReadString_ysi(type.get(), name, sizeof name) == 0) return false;
  const char* dot = std::strchr(name, '.');
  const char* part = dot != nullptr ? dot + 1 : name;
  const size_t length = std::strlen(part);
  std::memcpy(typePart, part, length + 1);

  MorunaType* kept = Moruna_Clone_y(type.get());
  if (kept == nullptr) return true;  // nothing remembered; the answer stands
  Moruna_Free_y(nodeType_.type);
  nodeType_.type = kept;
  std::memcpy(nodeType_.typePart, part, length + 1);
  return true;
}

T_Library* T_TandemConfig::EngineFor(const char* typePart, const char* method) {
  // An empty part would address the "engines" root itself, or read a member without a name.
  if (typePart == nullptr || typePart[0] == '\0' || method == nullptr || method[0] == '\0') return nullptr;

  IteratorHolder engines(Moruna_AllocIterator_tps(nullptr, root(ROOT_ENGINES), typePart));
  if (engines.get() == nullptr) {
    Trace_Error(TANDEM_TRACE_ID, "cannot find engine-entry for %#s\n", typePart);
    return nullptr;
  }
  char libraryType[kTypeNameSize];
  if (Moruna_ReadString_tpssi(engines.get(), nullptr, method, libraryType, sizeof libraryType) == 0) {
    Trace_Error(TANDEM_TRACE_ID, "cannot read engine-entry for %#s %#s\n", typePart, method);
    return nullptr;
  }
  RememberedEngine& known = engine_;
  if (known.record != nullptr && known.listClears == libraries_.clears() &&
      std::strcmp(known.libraryType, libraryType) == 0) {
    return known.record;
  }
  // Opening a library runs its start, which may reach the registry again; a list emptied meanwhile
  // leaves nothing to remember.
  const uint64_t clears = libraries_.clears();
  T_Library* found = ObtainLibrary(nullptr, libraryType);
  if (found != nullptr && libraries_.clears() == clears) {
    // The library type was read into a buffer of the same size.
    std::memcpy(known.libraryType, libraryType, std::strlen(libraryType) + 1);
    known.record = found;
    known.listClears = clears;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------
// Use-counted start and end

int32_t T_TandemConfig::InitPlugins() {
  if (pluginUses_++ > 0) return 1;
  IteratorHolder plugins(AllocRootIterator(ROOT_PLUGINS, nullptr, nullptr, true));
  if (plugins.get() == nullptr) return 1;
  for (int32_t more = Moruna_Begin_t(plugins.get()); more != 0; more = Moruna_Next_t(plugins.get())) {
    char name[kPluginNameSize];
    if (Moruna_ReadName_tpssi(plugins.get(), nullptr, nullptr, name, sizeof name) == 0) continue;
    int32_t open = 0;
    if (Moruna_Read1Bit_tpsi(plugins.get(), nullptr, "open", &open) != 0 && open != 0) ObtainLibrary(nullptr, name);
  }
  return 1;
}

void T_TandemConfig::CleanupPlugins() {
  // A cleanup without a start has nothing to end; letting the counter go below 0 would make the
  // next start skip its work.
  if (pluginUses_ <= 0) return;
  if (--pluginUses_ == 0) libraries_.Clear();
}

void T_TandemConfig::ClosePluginsAtExit() {
  pluginUses_ = 0;
  libraries_.Clear();
}

int32_t T_TandemConfig::UnknownTypeHandler(MorunaCallBlock* a) {
  // Called from inside the framework: nothing may travel back through it.
  try {
    auto* config = static_cast<T_TandemConfig*>(Moruna_TypeHandlerArg(a));
    if (config == nullptr) return 0;
    char name[kTypeNameSize];
    if (Moruna_TypeHandler_UnknownName_asi(a, name, sizeof name) == 0) return 0;
    return config->ObtainLibrary(nullptr, name) != nullptr ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Exports

MorunaLibrary* Moruna_OpenLibrary_ys(const MorunaType* y, const char* typeName) {
  return OnConfig([&](T_TandemConfig& config) { return config.ObtainLibrary(y, typeName); });
}

MorunaLibrary* Moruna_OpenLibrary_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return OnConfig([&](T_TandemConfig& config) { return config.ObtainLibraryOfNode(t, p, s); });
}

MorunaLibrary* Moruna_OpenEngine_tpsys(MorunaIterator* t, const MorunaPath* p, const char* s,
                                       const MorunaType* methodType, const char* method) {
  return OnConfig(
      [&](T_TandemConfig& config) { return config.ObtainEngineOfNode(t, p, s, methodType, method); });
}

MorunaLibrary* Moruna_OpenEngine_jysys(MorunaLibrary* j, const MorunaType* y, const char* typeName,
                                       const MorunaType* methodType, const char* method) {
  return OnConfig(
      [&](T_TandemConfig& config) { return config.ObtainEngine(Unwrap(j), y, typeName, methodType, method); });
}

MorunaLibrary* Moruna_OpenLibraryFromSuffix_ss(const char* suffix, const char* method) {
  return OnConfig([&](T_TandemConfig& config) { return config.ObtainLibraryFromSuffix(suffix, method); });
}

MorunaLibrary* Moruna_Clone_j(MorunaLibrary* j) { return j; }

void Moruna_Free_j(MorunaLibrary*) {}

const LibraryBase* Moruna_LibraryBase_j(MorunaLibrary* j) { return j != nullptr ? Unwrap(j)->base() : nullptr; }

const LibraryInfo* Moruna_LibraryInfo_j(MorunaLibrary* j) { return j != nullptr ? Unwrap(j)->info() : nullptr; }

MorunaType* Moruna_AllocType_j(MorunaLibrary* j) {
  if (j == nullptr) return nullptr;
  return Moruna_Clone_y(Unwrap(j)->type());
}

int32_t Moruna_InitPlugins() {
  try {
    T_TandemConfig* config = TandemConfig();
    return config != nullptr ? config->InitPlugins() : 0;
  } catch (...) {
    return 0;
  }
}

void Moruna_CleanupPlugins() {
  try {
    T_TandemConfig* config = TandemConfig();
    if (config != nullptr) config->CleanupPlugins();
  } catch (...) {
    // Nothing to report to: the registry keeps no last-error number.
    return;
  }
}
