// registry.h — the kernel part's registry: a small file-backed store of keys and typed values.
//
// Each root key keeps its whole tree in one text file, named after the root, in the folder that
// VEXA_REGISTRY_DIR names (default ~/.config/vexa; read at every call). The folder is made when a
// key is first created. Key paths separate their elements with '\' (empty elements are skipped)
// and nest at most 512 keys deep; key and value names compare case-insensitively (ASCII and
// Latin-1 letters). Every call reads the store afresh and every change replaces the file safely (a
// temporary file in the same folder, flushed, then renamed over the old one), so an interrupted or
// failed write leaves the old file intact. A change holds a lock between processes on the root
// (the file "<root>.lock" beside the store) from reading the store to replacing it, so programs
// that change one root at the same time never lose each other's values. A store file holds at
// most 16 MB; a change that would make it larger is refused. A store file that could not be read
// in full (lines that do not parse, or a file too large) is kept beside the new one as
// "<root>.txt.damaged" (then "...damaged1", ...) when it is next written, with a line on standard
// error. Names and data are Windows-1252 bytes; data may hold any bytes.
//
// The calls return Win32-style codes (lasterror.h) and also store a failure code as the thread's
// last error: PLAT_ERROR_SUCCESS, PLAT_ERROR_FILE_NOT_FOUND (no such key or value),
// PLAT_ERROR_ACCESS_DENIED (the store's folder or file cannot be written or read, or a write
// through a key opened for reading), PLAT_ERROR_INVALID_HANDLE, PLAT_ERROR_INVALID_PARAMETER,
// PLAT_ERROR_INVALID_NAME (a key path deeper than 512 keys), PLAT_ERROR_MORE_DATA (the caller's
// buffer is too small), PLAT_ERROR_DISK_FULL, PLAT_ERROR_NOT_ENOUGH_MEMORY, PLAT_ERROR_IO_DEVICE,
// PLAT_ERROR_FILE_TOO_LARGE (the change would make the store file too large),
// PLAT_ERROR_REGISTRY_CORRUPT (reading a store file too large to be one).
#ifndef PLATFORM_REGISTRY_H
#define PLATFORM_REGISTRY_H

#include <cstdint>

#include "platform/lasterror.h"

/// A key handle: one of the predefined roots below, or a handle returned by open or create.
using PlatRegKey = uintptr_t;

/// The predefined root keys. They are always open and closing them does nothing.
inline constexpr PlatRegKey PLAT_HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr PlatRegKey PLAT_HKEY_CURRENT_USER = 0x80000001u;
inline constexpr PlatRegKey PLAT_HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr PlatRegKey PLAT_HKEY_USERS = 0x80000003u;
inline constexpr PlatRegKey PLAT_HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr PlatRegKey PLAT_HKEY_CURRENT_CONFIG = 0x80000005u;

/// Value types kept in the store (the Windows numbers). Any other number may be stored as well.
enum : uint32_t {
  PLAT_REG_NONE = 0,
  PLAT_REG_SZ = 1,
  PLAT_REG_EXPAND_SZ = 2,
  PLAT_REG_BINARY = 3,
  PLAT_REG_DWORD = 4,
};

/// What an opened key may be used for.
enum class PlatRegAccess : uint8_t { Read, AllAccess };

/// Opens the existing key subKey below parent (null or empty: the parent key itself) and stores a
/// new handle in *out. PLAT_ERROR_FILE_NOT_FOUND when the key does not exist; *out is 0 on failure.
uint32_t Plat_RegOpenKey(PlatRegKey parent, const char* subKey, PlatRegAccess access, PlatRegKey* out);

/// Opens subKey below parent with full access, creating it and every missing key above it first
/// (the store's folder too). *created (may be null) tells whether a key was made. *out is 0 on
/// failure; a store that cannot be written gives PLAT_ERROR_ACCESS_DENIED (a full disk
/// PLAT_ERROR_DISK_FULL) and leaves the store as it was.
uint32_t Plat_RegCreateKey(PlatRegKey parent, const char* subKey, PlatRegKey* out, bool* created);

/// Closes a handle. The predefined roots are never closed (success); an unknown handle gives
/// PLAT_ERROR_INVALID_HANDLE.
uint32_t Plat_RegCloseKey(PlatRegKey key);

/// Reads the value `name` (null or empty: the key's unnamed value). *type (may be null) receives
/// its type. With data, *size holds the buffer's size on entry and the value's length on return;
/// a buffer too small gives PLAT_ERROR_MORE_DATA with the length needed in *size and the buffer
/// untouched (the type is still stored). Without data, only *size (may be null) receives the
/// length. Data without size gives PLAT_ERROR_INVALID_PARAMETER. PLAT_ERROR_FILE_NOT_FOUND when
/// the value or the key does not exist.
uint32_t Plat_RegQueryValue(PlatRegKey key, const char* name, uint32_t* type, void* data, uint32_t* size);

/// Creates or replaces the value `name` (null or empty: the unnamed value) with type and the size
/// bytes of data (data may be null when size is 0). A key opened for reading gives
/// PLAT_ERROR_ACCESS_DENIED; a store that cannot be written, or that would grow too large
/// (PLAT_ERROR_FILE_TOO_LARGE), leaves the old value in place.
uint32_t Plat_RegSetValue(PlatRegKey key, const char* name, uint32_t type, const void* data, uint32_t size);

#endif  // PLATFORM_REGISTRY_H
