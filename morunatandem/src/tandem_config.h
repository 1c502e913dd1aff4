// tandem_config.h — the registry's one configuration context and what hangs off it.
//
// One T_TandemConfig exists per process, from the library's attach to its detach, reached through
// TandemConfig(). It holds the path objects of the configuration roots, the unknown-type handler
// registration, the list of open-library records and the application type. The configuration
// itself lives in the object tree under the roots; the context only knows where.
#ifndef MORUNATANDEM_SRC_TANDEM_CONFIG_H
#define MORUNATANDEM_SRC_TANDEM_CONFIG_H

#include <cstdint>

#include "base/allocator.h"
#include "library_list.h"
#include "moruna.h"

/// The configuration roots, in the order their path objects are made.
enum TandemRoot : int32_t {
  ROOT_TMP,
  ROOT_USR,
  ROOT_LOCALE,
  ROOT_LANGUAGE,
  ROOT_ENGINES,
  ROOT_FONTS,
  ROOT_PLUGINS,
  ROOT_ENV,
  ROOT_PATH,
  ROOT_SCHEME,
  ROOT_DATATYPES,
  ROOT_SUFFIXES,
  ROOT_METHOD,         ///< relative: <group>/method/<method>
  ROOT_RESOURCE_ICON,  ///< relative: <group>/resource/icon
  ROOT_COUNT
};

/// The trace ID of every protocol line of the registry.
inline constexpr char TANDEM_TRACE_ID[] = "tandem";

class T_TandemConfig {
 public:
  /// Room of a type name, a method or a library type the registry reads, terminator included.
  static constexpr int32_t kNameSize = 64;

  /// Builds the context: the root paths, the unknown-type handler, the empty library list and the
  /// "env" dir. Throws on failure (what was made is given back).
  explicit T_TandemConfig(Allocator* alloc);
  /// Closes every open library, then frees the handler registration and the root paths.
  ~T_TandemConfig();
  T_TandemConfig(const T_TandemConfig&) = delete;
  T_TandemConfig& operator=(const T_TandemConfig&) = delete;

  Allocator* allocator() const { return alloc_; }
  const MorunaPath* root(TandemRoot r) const { return roots_[r]; }
  T_LibraryList& libraries() { return libraries_; }
  int32_t application_type() const { return applicationType_; }
  void set_application_type(int32_t type) { applicationType_ = type; }

  // Root iterators: (root, path, name); create makes a missing root as a dir and tries again.
  MorunaIterator* AllocRootIterator(TandemRoot r, const MorunaPath* p, const char* s, bool create);

  // The library registry.
  T_Library* ObtainLibrary(const MorunaType* type, const char* name);
  void OpenPlugin(const MorunaType* type, const char* name);
  T_Library* ObtainLibraryOfNode(MorunaIterator* t, const MorunaPath* p, const char* s);
  T_Library* ObtainLibraryFromSuffix(const char* suffix, const char* method);
  T_Library* ObtainEngine(T_Library* record, const MorunaType* type, const char* typeName,
                          const MorunaType* methodType, const char* method);
  /// ObtainEngine for the type of the node at (t, p, s), entered as Moruna_AllocIterator_tps enters it.
  T_Library* ObtainEngineOfNode(MorunaIterator* t, const MorunaPath* p, const char* s, const MorunaType* methodType,
                                const char* method);
  int32_t InitPlugins();
  void CleanupPlugins();
  /// Closes every library still held, whatever the count of InitPlugins: the process ends.
  void ClosePluginsAtExit();

  // Configuration part files.
  int32_t LoadParts();
  int32_t SaveParts();
  int32_t ClearParts();
  int32_t Configure();
  int32_t AutoConfigure();

 private:
  static int32_t UnknownTypeHandler(MorunaCallBlock* a);

  // A host writes every page of a job through the engine of one node type and one method. The
  // entry under "engines" is read each time (any change of the configuration shows there), but the
  // record it names was found last time and stays the same until the list is emptied.
  struct RememberedEngine {
    char libraryType[kNameSize] = {};
    T_Library* record = nullptr;  // null: nothing remembered
    uint64_t listClears = 0;
  };
  // The type of the node asked for last and the part of its name that the engines are found by:
  // asking the node whether its type is still this one spares making and reading a type object.
  struct RememberedNodeType {
    MorunaType* type = nullptr;
    char typePart[kNameSize] = {};
  };

  /// The engine for the type part and the method, from the entry under "engines".
  T_Library* EngineFor(const char* typePart, const char* method);
  /// The part of the node type's name the engines are found by, into typePart; false when the node
  /// has no type or its name is too long.
  bool NodeTypePart(MorunaIterator* node, char* typePart);

  Allocator* alloc_;
  MorunaPath* roots_[ROOT_COUNT] = {};
  MorunaHandlerReg* unknownTypeHandler_ = nullptr;
  T_LibraryList libraries_;
  int32_t applicationType_ = 0;
  int32_t pluginUses_ = 0;
  RememberedEngine engine_;
  RememberedNodeType nodeType_;
};

/// Everything the registry library keeps between calls, in one place. Constant-initialised: a
/// detach after an attach that stopped early finds each part empty and undoes nothing of it.
struct TandemState {
  // The library's own pool and the allocator over it: made by the attach after the base library
  // started, deleted by the detach after the context is gone.
  Pool* pool = nullptr;
  Allocator alloc;
  // Moruna_Init succeeded at attach; the detach calls Moruna_Cleanup only then.
  bool frameworkStarted = false;
  // The configuration context, made in the pool by the attach once the framework runs, deleted
  // by the detach first (SetTandemConfig, TandemConfig).
  T_TandemConfig* config = nullptr;
  // The exit handler that closes the libraries still held is registered (once per process, by
  // TandemConfig_CloseLibrariesAtExit when the first library is bound).
  bool exitHandlerRegistered = false;
};

/// The one way to the registry library's state.
TandemState& Tandem_State();

/// The process's context, null before attach and after detach.
T_TandemConfig* TandemConfig();
void SetTandemConfig(T_TandemConfig* config);

/// Arranges, once, that the libraries still held when the process ends are closed before any
/// library's detach runs (see tandem_config.cpp). Called when a library has been bound.
void TandemConfig_CloseLibrariesAtExit();

/// Runs operation(context) for an export: without a context, or when anything is thrown inside,
/// the export answers failure. The registry keeps no last-error number, so nothing else is told.
template <class R, class F>
R TandemExport(R failure, F&& operation) {
  try {
    T_TandemConfig* config = TandemConfig();
    return config == nullptr ? failure : operation(*config);
  } catch (...) {
    return failure;
  }
}

#endif  // MORUNATANDEM_SRC_TANDEM_CONFIG_H
