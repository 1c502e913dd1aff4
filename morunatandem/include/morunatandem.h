// morunatandem.h — the exported C interface of the plug-in registry and configuration library
// (morunatandemexp).
//
// The registry keeps the process's configuration in the object tree under a fixed set of roots
// ("engines", "plugins", "datatypes", "suffixes", ...), keeps those roots between runs in
// configuration part files, and loads plug-in libraries on request: by the object type they serve,
// as the engine of a node's type for a method, or by a file suffix. Hosts never name a library
// file. Every export catches any failure inside and returns 0 or null; the registry keeps no
// last-error number. Its protocol lines carry the trace ID "tandem".
//
// Suffix letters as in moruna.h, plus j (an open-library record) and e (an icon resource).
#ifndef MORUNATANDEM_H
#define MORUNATANDEM_H

#include <stdint.h>

#include "moruna.h"

#if defined(__GNUC__)
#define TANDEM_API __attribute__((visibility("default")))
#else
#define TANDEM_API
#endif

#ifdef __cplusplus
struct LibraryBase;
struct LibraryInfo;
struct PlatResourceEntry;
extern "C" {
#else
typedef struct LibraryBase LibraryBase;
typedef struct LibraryInfo LibraryInfo;
typedef struct PlatResourceEntry PlatResourceEntry;
#endif

typedef struct MorunaLibrary MorunaLibrary;            ///< j: an open-library record (owned by the registry)
typedef struct MorunaIconResource MorunaIconResource;  ///< e: the icon of a data-type group

// ---------------------------------------------------------------------------------------------
// The configuration context and its roots
// ---------------------------------------------------------------------------------------------

/// 1; the work is done when the library is loaded.
TANDEM_API int32_t MorunaTandem_Init(void);
TANDEM_API void MorunaTandem_Cleanup(void);
/// 1 for kind 1 or 2, else 0.
TANDEM_API int32_t MorunaTandem_Info_i(int32_t kind);
/// Selects the part files (0 generic, 1 the program's own configuration). 1.
TANDEM_API int32_t Moruna_SetApplicationType(int32_t type);
/// Connects a notify object to the global notify pool with queue type 1; null does nothing. 1.
TANDEM_API int32_t Moruna_MarkNotify_n(MorunaNotify* n);

/// An iterator at (root, p, s), freed by the caller with Moruna_Free_t. The first eight make their
/// root as an empty dir when it is missing; none makes anything below the root.
TANDEM_API MorunaIterator* Moruna_AllocTmpIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocUsrIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocLocaleIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocEnginesIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocFontsIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocPathIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocPluginsIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocSchemeIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocDataTypeIterator_ps(const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocSuffixIterator_ps(const MorunaPath* p, const char* s);

// ---------------------------------------------------------------------------------------------
// Configuration part files
// ---------------------------------------------------------------------------------------------

/// Loads every root that has a part file for the application type; 1 when every counting root
/// loaded. Sets env "language" to "deutsch" in any case.
TANDEM_API int32_t Moruna_LoadParts(void);
/// Saves every root that has a part file. 1.
TANDEM_API int32_t Moruna_SaveParts(void);
/// Rebuilds the configuration through the automatic setup library. 1 on success.
TANDEM_API int32_t Moruna_Configure(void);
/// Loads the part files, or (marker ".configure." present or loading failed) clears, rebuilds and
/// saves them and deletes the marker. 1 on success.
TANDEM_API int32_t Moruna_AutoConfigure(void);

// ---------------------------------------------------------------------------------------------
// Library registry
// ---------------------------------------------------------------------------------------------

TANDEM_API MorunaLibrary* Moruna_OpenLibrary_ys(const MorunaType* y, const char* typeName);
TANDEM_API MorunaLibrary* Moruna_OpenLibrary_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API MorunaLibrary* Moruna_OpenEngine_tpsys(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                  const MorunaType* methodType, const char* method);
TANDEM_API MorunaLibrary* Moruna_OpenEngine_jysys(MorunaLibrary* j, const MorunaType* y, const char* typeName,
                                                  const MorunaType* methodType, const char* method);
TANDEM_API MorunaLibrary* Moruna_OpenLibraryFromSuffix_ss(const char* suffix, const char* method);
/// Records are not counted: Clone returns its argument and Free does nothing.
TANDEM_API MorunaLibrary* Moruna_Clone_j(MorunaLibrary* j);
TANDEM_API void Moruna_Free_j(MorunaLibrary* j);
TANDEM_API const LibraryBase* Moruna_LibraryBase_j(MorunaLibrary* j);
TANDEM_API const LibraryInfo* Moruna_LibraryInfo_j(MorunaLibrary* j);
/// A clone of the record's type; the caller frees it.
TANDEM_API MorunaType* Moruna_AllocType_j(MorunaLibrary* j);
/// Use-counted: the first call opens every plug-in whose entry has the 1-bit "open" set. 1.
TANDEM_API int32_t Moruna_InitPlugins(void);
/// Use-counted: the last call closes and unloads every library and forgets every record.
TANDEM_API void Moruna_CleanupPlugins(void);

// ---------------------------------------------------------------------------------------------
// Data types, suffixes and icons
// ---------------------------------------------------------------------------------------------

/// An iterator at suffixes/<suffix without a leading '.', lower-cased>, or null.
TANDEM_API MorunaIterator* Moruna_AllocDataTypeIteratorFromSuffix_s(const char* suffix);
TANDEM_API int32_t Moruna_ReadDataTypeCategory_tsi(MorunaIterator* t, char* buffer, int32_t size);
/// Joins members first .. first + count - 1 (count -1: to the end) of the group's "suffix" list,
/// each printed with format (null: "%s"), into out.
TANDEM_API int32_t Moruna_ReadDataTypeSuffixPattern_tsiiis(MorunaIterator* t, char* out, int32_t size,
                                                            int32_t first, int32_t count, const char* format);
TANDEM_API MorunaIconResource* Moruna_AllocIconResource_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API MorunaIconResource* Moruna_AllocIconResourceFromSuffix_s(const char* suffix);
TANDEM_API MorunaIconResource* Moruna_Clone_e(MorunaIconResource* e);
TANDEM_API void Moruna_Free_e(MorunaIconResource* e);
/// The icon (shared, valid while the library that carries it stays loaded).
TANDEM_API const PlatResourceEntry* Moruna_HIcon_e(MorunaIconResource* e);

// ---------------------------------------------------------------------------------------------
// Schemes and GUI libraries
// ---------------------------------------------------------------------------------------------

TANDEM_API void Moruna_ConstructScheme_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                 MorunaIterator* schemeT, const MorunaPath* schemeP,
                                                 const char* schemeS, MorunaIterator* storeT,
                                                 const MorunaPath* storeP, const char* storeS);
TANDEM_API void Moruna_MakeObjectFromScheme_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                      MorunaIterator* sourceT, const MorunaPath* sourceP,
                                                      const char* sourceS, MorunaIterator* schemeT,
                                                      const MorunaPath* schemeP, const char* schemeS);
TANDEM_API void Moruna_MakeSchemeObject_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                               MorunaIterator* schemeT, const MorunaPath* schemeP,
                                               const char* schemeS);
TANDEM_API MorunaLibrary* Moruna_OpenGuiLibrary_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API int32_t Moruna_OpenGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API int32_t Moruna_CloseGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API int32_t Moruna_ProcessGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API intptr_t Moruna_ObtainGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API intptr_t Moruna_GuiExport_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
TANDEM_API MorunaIterator* Moruna_AllocGuiIterator_tps(MorunaIterator* t, const MorunaPath* p, const char* s);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // MORUNATANDEM_H
