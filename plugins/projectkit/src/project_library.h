// project_library.h — the frame of the project plug-in as the rest of the library sees it.
//
// The library's state is its node-plug-in frame (common/node_plugin_frame.h): the use count, the
// last error, the private small-object allocator, the selector of the type and request names with
// one type object per id and the directory driver of "object.project" nodes; the frame's traits add
// the file-icon cache. The state exists while the use count is at least 1; a failed attach or
// set-up leaves the library without state, and then it serves no type.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_LIBRARY_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_LIBRARY_H

#include <cstdint>

#include "common/node_plugin_frame.h"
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

/// The library's one frame.
NodePluginFrame& Project_Frame();
/// The file-icon cache; null without state.
T_IconCache* ProjectLibrary_IconCache();

/// The error mapping of the exports: a thrown Project_Error_Enum is its own number, anything else 1.
using ProjectErrors = ErrorsAsNumbers<Project_Error_Enum>;

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_LIBRARY_H
