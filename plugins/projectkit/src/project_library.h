// project_library.h — the frame of the project plug-in as the rest of the library sees it.
//
// The library's state (T_ProjectState) is its node-plug-in frame (common/node_plugin_frame.h): the use count, the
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

/// The library's state: one instance, constant-initialised, so that it exists before the attach
/// runs, and alive until the process ends.
struct T_ProjectState {
  /// The frame: the attach and detach (library_frame.cpp), the use count, and from the first
  /// counted use to the last the allocator, selector, type objects, driver; the last error of the
  /// exports (common/node_plugin_frame.h).
  NodePluginFrame frame;
  /// The file-icon cache: made by the frame's set-up after the driver (its traits' setUpMore),
  /// dropped by the tear-down; null without state.
  T_IconCache* icons = nullptr;
};

/// The library's state.
T_ProjectState& Project_State();
/// The library's frame, the state's first part.
inline NodePluginFrame& Project_Frame() { return Project_State().frame; }
/// The file-icon cache; null without state.
T_IconCache* ProjectLibrary_IconCache();

/// The error mapping of the exports: a thrown Project_Error_Enum is its own number, anything else 1.
using ProjectErrors = ErrorsAsNumbers<Project_Error_Enum>;

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_LIBRARY_H
