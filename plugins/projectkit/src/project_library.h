// project_library.h — the process-wide state of the project plug-in and its use count.
//
// One set of state per loaded library: the private small-object allocator (kept through a holder
// word taken from the process heap), the selector of the type and request names with one type
// object per id, the directory driver of "object.project" nodes, the file-icon cache and the last
// error. The state exists while the use count is at least 1; the set-up runs when the count leaves
// 0 and the teardown when it returns there. A failed attach or set-up leaves the library without
// state, and then it recognises no type.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_LIBRARY_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_LIBRARY_H

#include <cstdint>

#include "base/allocator.h"
#include "moruna.h"
#include "projectkit.h"

class T_IconCache;

/// Selector ids of the library's names (the order of the appends).
enum ProjectTypeId : int32_t {
  ProjectType_Get = 1,
  ProjectType_ReadFromItr = 2,
  ProjectType_NewHandle = 3,
  ProjectType_Project = 4,
};
inline constexpr int32_t PROJECT_TYPE_COUNT = 4;

/// The trace channel of the library's protocol lines.
inline constexpr char PROJECT_TRACE_ID[] = "project";

/// Records whether the library's attach (base library and framework start) succeeded; without it
/// the set-up never runs.
void ProjectLibrary_SetAttached(bool attached);

/// Counts one use; when the count was 0 or less, runs the set-up. True when the library has its
/// state afterwards (the use is counted in either case).
bool ProjectLibrary_Use();
/// Counts one use down; when the count was 1, runs the teardown. Below 1 only the count moves.
void ProjectLibrary_Unuse();
/// The current use count.
int32_t ProjectLibrary_UseCount();
/// True while the set-up state exists.
bool ProjectLibrary_IsSetUp();

/// The type object of a selector id (1 to 4), null without state.
MorunaType* ProjectLibrary_Type(ProjectTypeId id);
/// The selector id of a type object (1 to 4), or -1 for a foreign type, a null type or no state.
int32_t ProjectLibrary_IdOf(const MorunaType* type);
/// The plug-in's small-object allocator (entry objects, icon-cache nodes); null without state.
SmallAllocator* ProjectLibrary_Allocator();
/// The file-icon cache; null without state.
T_IconCache* ProjectLibrary_IconCache();

/// The plug-in's last error.
int32_t ProjectLibrary_LastError();
void ProjectLibrary_SetLastError(int32_t code);

/// Tears down whatever state exists and forgets the use count: the library's detach.
void ProjectLibrary_Shutdown();

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_LIBRARY_H
