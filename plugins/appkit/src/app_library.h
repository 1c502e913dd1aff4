// app_library.h — the state of the application plug-in: use count, allocator, selector, types,
// driver and last error.
//
// The state exists while the use count is at least 1 and the set-up succeeded. Everything the
// library makes (payloads, handles) comes from its private small-object allocator; request types
// and the node type are always taken from the selector's table, by id.
#ifndef PLUGINS_APPKIT_SRC_APP_LIBRARY_H
#define PLUGINS_APPKIT_SRC_APP_LIBRARY_H

#include <cstdint>

#include "base/allocator.h"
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

/// Records that the library's attach succeeded (base library and framework started); without it
/// no set-up is tried.
void AppLibrary_SetAttached(bool attached);
/// True when the set-up has run and the state exists.
bool AppLibrary_HasState();
/// The private allocator; only valid while the state exists.
SmallAllocator* AppLibrary_Allocator();
/// The type object of an id (1 to 4), or null without state.
MorunaType* AppLibrary_Type(AppTypeId id);
/// The selector id of a type object: 1 to 4, or -1 for a foreign type or without state.
int32_t AppLibrary_TypeId(const MorunaType* type);

/// The library's last error.
int32_t AppLibrary_LastError();
void AppLibrary_SetLastError(int32_t code);

#endif  // PLUGINS_APPKIT_SRC_APP_LIBRARY_H
