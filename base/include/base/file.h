// file.h — the thin file operations of the base library: delete, exists, rename, dates,
// attributes and size.
//
// Names are Windows-form paths in the system's 8-bit code page. Every failing operation records
// its cause in the error number (errnum.h) unless stated otherwise; successful calls leave it.
#ifndef BASE_FILE_H
#define BASE_FILE_H

#include <cstdint>

/// Bits of the attribute summary of File_GetAttributes and File_SetAttributes.
enum : int32_t {
  FILE_ATTR_DIRECTORY = 1,   ///< the name is a directory
  FILE_ATTR_ARCHIVE = 2,     ///< the archive attribute (every file here, never a directory)
  FILE_ATTR_WRITABLE = 16,   ///< the read-only attribute is not set
  FILE_ATTR_DEVICE = 32,     ///< neither a file nor a directory: a pipe, a socket or a device
};

/// Deletes a file: 0, or -1 with the error number (a read-only file or a directory: 13).
int32_t File_Delete(const char* name);
/// True when the name's attributes can be read (files and directories). The error number stays.
bool File_Exists(const char* name);
/// Renames a file or directory: 0, or -1 with the error number. Never replaces an existing target
/// (that fails with system code 183, error number 201).
int32_t File_Rename(const char* oldName, const char* newName);
/// The local last-write time (file time, 100 ns since 1601) of the first entry found for the name,
/// so a wildcard name gives the first match in listing order. True; or false with the error number
/// and *date set to 0.
bool File_GetDate(const char* name, uint64_t* date);
/// Sets the last-write time of an existing file to the local file time date (other times stay).
/// 1; or 0 with the error number when the file cannot be opened for writing (a read-only file, a
/// directory) or the time cannot be set.
int32_t File_SetDate(const char* name, uint64_t date);
/// The attribute summary (FILE_ATTR_* bits), or -1 with the error number.
int32_t File_GetAttributes(const char* name);
/// Replaces the summary bits of mask by those of value and sets the file to exactly that: archive
/// when FILE_ATTR_ARCHIVE is set, read-only when FILE_ATTR_WRITABLE is clear, nothing else.
/// 1; or 0 with the error number.
int32_t File_SetAttributes(const char* name, int32_t mask, int32_t value);
/// The size of a disk file in *size. False (error number untouched, *size unchanged) when the
/// file cannot be opened for reading, is no disk file or its size cannot be read.
bool File_GetSize(const char* name, int64_t* size);

#endif  // BASE_FILE_H
