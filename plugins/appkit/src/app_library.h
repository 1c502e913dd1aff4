// app_library.h — the frame of the application plug-in as the rest of the library sees it.
//
// The library's state is its node-plug-in frame (common/node_plugin_frame.h): the use count, the
// private allocator, the selector of the request and type names with one type object per id, the
// directory driver of "object.application" and the last error. Everything the library makes
// (payloads, handles) comes from the private allocator; request types and the node type are always
// taken from the selector's table, by id.
#ifndef PLUGINS_APPKIT_SRC_APP_LIBRARY_H
#define PLUGINS_APPKIT_SRC_APP_LIBRARY_H

#include <cstdint>

#include "appkit.h"
#include "common/node_plugin_frame.h"
#include "moruna.h"

/// Selector ids of the library's names.
enum AppTypeId : int32_t {
  AppType_Get = 1,          ///< "object.application.get"
  AppType_ReadFromItr = 2,  ///< "object.application.readfromitr"
  AppType_NewHandle = 3,    ///< "object.application.newhandle"
  AppType_Node = 4,         ///< "object.application"
};

/// The trace channel of the library's protocol lines.
inline constexpr const char* APPKIT_TRACE_ID = "application";

/// The library's one frame.
NodePluginFrame& App_Frame();

/// The error mapping of the handle exports: a thrown Application_Error_Enum is its own number,
/// anything else 1 (APPLICATION_ERR_FAILED).
using AppErrors = ErrorsAsNumbers<Application_Error_Enum>;

#endif  // PLUGINS_APPKIT_SRC_APP_LIBRARY_H
