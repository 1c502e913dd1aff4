// module.h — loading shared libraries, finding their exports and naming their files.
//
// The Windows calls the plug-in registry is written against (LoadLibrary, GetProcAddress,
// FreeLibrary, GetModuleFileName) over the host's dynamic loader. Names are Windows-form
// Windows-1252 paths. A bare name (no folder, no drive) and a relative path both resolve against
// the installation folder, the folder of the running program, and never against the current
// folder: a library lying in the folder the user happens to stand in is never run. A name
// without a suffix gets PLAT_LIBRARY_SUFFIX appended, as Windows appends ".dll"; a trailing '.'
// keeps the name as it is (the dot itself is dropped). Libraries are loaded with every symbol
// bound at once and their symbols kept local to them. Loading a file that is already loaded
// returns the same module and counts one more reference; each load needs its free.
//
// A module is searched alone: an export or a resource table found in one of the module's
// dependencies does not count as the module's own.
#ifndef PLATFORM_MODULE_H
#define PLATFORM_MODULE_H

#include <cstdint>

#include "platform/lasterror.h"

/// A loaded library or the running program. Opaque; null is the invalid handle.
struct PlatModuleObject;
using PlatModule = PlatModuleObject*;

/// The file name suffix of every shared library of the system.
inline constexpr char PLAT_LIBRARY_SUFFIX[] = ".so";

/// Marks a function or object a shared library exports; everything else stays hidden in it.
#define PLAT_EXPORT __attribute__((visibility("default")))

/// Loads a library and runs its constructors (its attach). Null on failure, with the last error:
/// PLAT_ERROR_INVALID_PARAMETER for a null name, PLAT_ERROR_MOD_NOT_FOUND for an empty name or a
/// missing file or dependency, PLAT_ERROR_ACCESS_DENIED for a folder, PLAT_ERROR_PROC_NOT_FOUND
/// for an unresolved symbol, PLAT_ERROR_BAD_EXE_FORMAT for a file that is no library,
/// PLAT_ERROR_INVALID_NAME for a name the host cannot take, or the code of the host's reason
/// (PLAT_ERROR_PATH_NOT_FOUND when the drive cannot be mapped, ...). The loader's own text for the
/// failure is kept for Plat_LoadErrorText.
PlatModule Plat_LoadLibrary(const char* name);
/// The host loader's text for the calling thread's most recent failed Plat_LoadLibrary, in
/// Windows-1252 (characters without a byte become '?'); "" before any failure. The text stays
/// valid until the next failing load on this thread.
const char* Plat_LoadErrorText();
/// The address of an export of the module itself. Null on failure: PLAT_ERROR_INVALID_HANDLE for a
/// null module, PLAT_ERROR_INVALID_PARAMETER for a null symbol, PLAT_ERROR_PROC_NOT_FOUND when the
/// module does not export the name (a symbol of one of its dependencies included).
void* Plat_GetProcAddress(PlatModule module, const char* symbol);
/// Gives up one reference that Plat_LoadLibrary counted; the last one unloads the library and runs
/// its destructors (its detach). The program module is never unloaded (true, nothing happens).
/// False with PLAT_ERROR_INVALID_HANDLE for a null module or when the loader refuses the handle.
bool Plat_FreeLibrary(PlatModule module);
/// Writes the full path of the module's file (null: the program) in the system's form ('\'
/// separators, no drive letter, Windows-1252) with a terminating NUL into buffer and returns its
/// length without the NUL. When path and NUL do not fit, writes as much as fits with a NUL at
/// buffer[size - 1] (nothing when size is 0), returns size and sets
/// PLAT_ERROR_INSUFFICIENT_BUFFER. Returns 0 on failure: PLAT_ERROR_INVALID_PARAMETER for a null
/// buffer with a size, PLAT_ERROR_INVALID_NAME when the path has no Windows-1252 form.
uint32_t Plat_GetModuleFileName(PlatModule module, char* buffer, uint32_t size);
/// The installation folder (the program's folder) in the system's form, without a trailing '\'
/// (the root folder is "\"), by the rules and results of Plat_GetModuleFileName.
uint32_t Plat_InstallationFolder(char* buffer, uint32_t size);
/// The module of the running program. It is always loaded and needs no free.
PlatModule Plat_ProgramModule();
/// The module whose image holds the address (a library finds its own handle this way, from the
/// address of one of its functions or objects); no reference is counted. Null with
/// PLAT_ERROR_MOD_NOT_FOUND when no loaded module holds it (heap and stack addresses, null).
PlatModule Plat_ModuleOfAddress(const void* address);

#endif  // PLATFORM_MODULE_H
