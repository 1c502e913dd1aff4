// path.h — converting, splitting and joining paths in the system's Windows form.
//
// Paths are written with either separator ('\' or '/') and sometimes in the short drive notation
// '/c/...'; these functions bring them into the stored Windows form and take them apart. None of
// them allocates or sets the error number: failure is a null or false result.
#ifndef BASE_PATH_H
#define BASE_PATH_H

#include <cstddef>
#include <cstdint>

/// Size of the static buffer that Path_ToNative uses when called with a null out.
constexpr size_t PATH_NATIVE_STATIC = 2048;
/// Path_ToNative fails when more than this many characters were produced while input remains.
constexpr size_t PATH_NATIVE_LIMIT = 2044;

/// Converts a path to Windows form: a leading '/x/' becomes 'x:\', every '/' becomes '\', runs of
/// separators become one '\', and a ':' not followed by a separator is written as ":\"
/// ('dh0:docs' gives 'dh0:\docs'). The result goes into out (size bytes including the terminator),
/// which is returned; with a null out it goes into one static buffer that each such call
/// overwrites. Returns null when the path is too long (more than 2044 characters produced) or the
/// result does not fit into size; out then holds no usable result.
char* Path_ToNative(const char* path, char* out, size_t size);

/// Pointer behind the last '\', '/' or ':' of the path; the path itself when there is none.
const char* Path_FilePart(const char* path);
inline char* Path_FilePart(char* path) {
  return const_cast<char*>(Path_FilePart(static_cast<const char*>(path)));
}

/// Pointer to the end of the directory part: the last separator, or behind the last ':' when that
/// comes later; the path itself when there is neither. Cutting the path there leaves the directory
/// ('a/b/c' gives 'a/b', 'c:x' gives 'c:').
const char* Path_PathPart(const char* path);
inline char* Path_PathPart(char* path) {
  return const_cast<char*>(Path_PathPart(static_cast<const char*>(path)));
}

/// Appends name to the directory held in buffer (size bytes). A name holding ':' replaces the
/// directory; otherwise a '\' is put between a non-empty directory not ending in a separator and
/// the name (an empty name thus adds a trailing '\'). Returns false, buffer unchanged, when the
/// result plus terminator would not fit into size.
bool Path_Join(char* buffer, const char* name, size_t size);

/// Copies `count` elements of path, starting at element `first`, into out (size bytes including
/// the terminator); separators between the elements are copied, the one behind the last is not.
/// A drive ':' directly followed by a separator belongs to the element before it ('C:\a\b', 0, 1
/// gives 'C:\'). With mode -1, first counts from the end; a negative count counts from the end too.
/// Returns the number of elements copied; 0 with an empty out when the range is negative or the
/// path has too few elements; 1 with an empty out when the rest behind the skipped elements is
/// empty; 0 with out terminated where it stood when out filled up before the copy ended.
int32_t Path_CopyElements(const char* path, int32_t first, int32_t count, char* out, size_t size,
                          int32_t mode);

#endif  // BASE_PATH_H
