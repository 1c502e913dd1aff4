// project_layout.h — the persistent layout of a project: member names of the project node and of
// a file record, the file-id counter and the per-language publish and hide flags.
//
// Project files keep these names, so they are an external format: every reader and writer of a
// project's members takes them from here. The flags of a file sit at
// "attr"/<language id>/"publish" and "hide" below its record ("nolag": the original language);
// a missing flag reads as published and shown.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_LAYOUT_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_LAYOUT_H

#include <cstdint>

#include "moruna.h"

// Members of an "object.project" node.
inline constexpr char PROJECT_MEMBER_SCANPATH[] = "scanpath";
inline constexpr char PROJECT_MEMBER_LANGUAGE[] = "language";
inline constexpr char PROJECT_MEMBER_IDCNT[] = "idcnt";
inline constexpr char PROJECT_MEMBER_FILETREE[] = "ft";
inline constexpr char PROJECT_MEMBER_LANGUAGES[] = "lg";
inline constexpr char PROJECT_MEMBER_LASTSAVE[] = "lastsave";
inline constexpr char PROJECT_MEMBER_FIRSTSAVE[] = "firstsave";
inline constexpr char PROJECT_MEMBER_VERSIONTEXT[] = "version.txt";
inline constexpr char PROJECT_MEMBER_ENV[] = "env";

// Members of a file record.
inline constexpr char RECORD_MEMBER_TIME[] = "time";
inline constexpr char RECORD_MEMBER_ID[] = "id";
inline constexpr char RECORD_MEMBER_FILE[] = "file";
inline constexpr char RECORD_MEMBER_ATTR[] = "attr";
inline constexpr char RECORD_FLAG_PUBLISH[] = "publish";
inline constexpr char RECORD_FLAG_HIDE[] = "hide";
/// The language level of the original (source) language.
inline constexpr char RECORD_LANGUAGE_ORIGINAL[] = "nolag";
/// How a file id is shown and looked up: eight decimal digits.
inline constexpr char RECORD_ID_FORMAT[] = "%08u";

/// Hands out the next file id of the project node at t: 1 when "idcnt" is missing (it is made
/// with 2), else the stored value (rewritten plus 1). Throws PROJECT_ERR_CREATE (10) when the
/// counter can be neither written nor made.
int32_t ProjectLayout_NextId(MorunaIterator* node);

/// The flag ("publish" or "hide") of the file record at t for the language (null: the original
/// language). A missing flag reads as 1 for "publish" and 0 for "hide".
bool ProjectLayout_ReadFlag(MorunaIterator* record, const char* language, const char* flag);
/// Sets the flag, making "attr" and the language level first when they are missing. Throws
/// PROJECT_ERR_CREATE (10) when a level or the flag cannot be made or written.
void ProjectLayout_WriteFlag(MorunaIterator* record, const char* language, const char* flag, bool value);

/// Checks a project node just read from a project file (project_loaded.cpp): false (with a
/// protocol line) when a member the project works with is of another kind; entries of "ft" and
/// "lg" that are no records are removed.
bool ProjectLayout_CheckLoaded(MorunaIterator* node);

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_LAYOUT_H
