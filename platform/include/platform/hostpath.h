// hostpath.h — the one boundary between the system's Windows-form paths and the host's paths.
//
// Paths inside the system are Windows-form Windows-1252 strings; the host wants UTF-8 with '/'.
// Every platform call that hands a path to the operating system converts it here: '\' becomes '/',
// a leading drive "x:" goes through the drive map (c: is the home folder, any other letter x: is
// /x, each overridable by the environment variable VEXA_DRIVE_<LETTER>, read at every call), a path
// that starts with a separator is absolute and a relative path stays relative. Paths coming back
// from the system take the reverse rule: '/' becomes '\' and no drive letter is invented.
#ifndef PLATFORM_HOSTPATH_H
#define PLATFORM_HOSTPATH_H

#include <string>
#include <string_view>

/// Converts a Windows-form path to the host's form into out. "x:rest" is read as "x:\rest" (no
/// drive has a current folder of its own here). Fails with last error PLAT_ERROR_INVALID_NAME when
/// the path holds a byte without a character or a ':' anywhere but behind a leading drive letter,
/// and with PLAT_ERROR_PATH_NOT_FOUND when c: is used, not overridden, and HOME is unset or empty.
/// An empty override variable counts as unset.
bool Plat_ToHostPath(const char* path, std::string& out);
/// Converts a host path (UTF-8, '/') to the system's form into out by the reverse rule. Fails with
/// PLAT_ERROR_INVALID_NAME when it is not well-formed UTF-8, holds a character outside
/// Windows-1252, or holds '\' or ':' (the system's path rules would take them for separators).
bool Plat_FromHostPath(std::string_view hostPath, std::string& out);
/// Converts one host file name (no separators) to the system's form; false (last error untouched)
/// when the name cannot be handled: not well-formed UTF-8, a character outside Windows-1252, or a
/// '\', ':' or '/' in it.
bool Plat_HostNameToName(std::string_view hostName, std::string& out);

#endif  // PLATFORM_HOSTPATH_H
