// dir.h — the current directory, making directories, and the drive of a path.
//
// Paths are Windows-form paths in the system's 8-bit code page. Failures record their cause in the
// error number (errnum.h) where stated.
#ifndef BASE_DIR_H
#define BASE_DIR_H

#include <cstdint>

/// Changes the current directory: true, or false with the error number.
bool Dir_SetCurrent(const char* path);
/// Stores the current directory (terminated) into buffer of size bytes: true; false when the query
/// fails (error number set) or the buffer is too small for it (error number untouched; the buffer's
/// content is then unspecified).
bool Dir_GetCurrent(char* buffer, int32_t size);
/// Creates one directory: 1 when created, 0 when the name already existed, -1 on any other failure.
/// Below 1 the error number is set from the system's code, so an existing directory leaves 201.
int32_t Dir_Make(const char* path);
/// Makes the directory and all its missing parents; the result is that of the last Dir_Make
/// (1 made, 0 existed, -1 failed). A first element that cannot be made (a drive root such as
/// 'C:\', the empty first element of '\a\b') does not end the walk.
int32_t makedir_recrusive(const char* path);
/// Writes the root of the path's drive as "X:\" into out (at least 4 bytes) and returns out: the
/// letter before the path's last ':' when that ':' is not its first character, else the current
/// directory's drive. Null when neither gives a drive (the current directory here never has one).
char* Path_Drive(const char* path, char* out);

#endif  // BASE_DIR_H
