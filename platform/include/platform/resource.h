// resource.h — numbered resources (icons, bitmaps, cursors) that a module carries, by module.
//
// The build embeds files kept in the repository into a library or the program
// (vexa_add_resources in cmake/VexaResources.cmake) together with one table per module, reachable
// through the one exported symbol PLAT_RESOURCE_TABLE_SYMBOL. Looking up a resource finds that
// table in the module's own image only: a table of one of the module's dependencies is not the
// module's. This layer only hands out the bytes; the window system turns them into handles.
#ifndef PLATFORM_RESOURCE_H
#define PLATFORM_RESOURCE_H

#include <cstdint>

#include "platform/lasterror.h"
#include "platform/module.h"

/// Resource types (the Windows numbers). The build accepts any number from 1 to 65535.
enum : uint32_t {
  PLAT_RES_CURSOR = 1,
  PLAT_RES_BITMAP = 2,
  PLAT_RES_ICON = 3,
};

/// A resource's bytes, kept in the module's image for as long as the module stays loaded.
struct PlatResource {
  const void* data;
  uint32_t size;
};

/// One entry of a module's table, as the build generates it.
struct PlatResourceEntry {
  uint32_t type;
  uint32_t number;
  const unsigned char* data;
  uint32_t size;
};

/// A module's table, as the build generates it: count entries, each {type, number} once.
struct PlatResourceTable {
  uint32_t count;
  const PlatResourceEntry* entries;
};

/// The name under which every module exports its table (extern "C", default visibility). The
/// generator in cmake/VexaResourceGen.cmake writes the same name.
inline constexpr char PLAT_RESOURCE_TABLE_SYMBOL[] = "vexa_resource_table";

/// Finds resource number of the type in the module (null: the program) and stores its bytes in
/// *out. False with PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND when the module carries no table or no
/// resource of the type, PLAT_ERROR_RESOURCE_NAME_NOT_FOUND when it has the type but not the
/// number, PLAT_ERROR_INVALID_PARAMETER for a null out; *out is then untouched.
bool Plat_FindResource(PlatModule module, uint32_t type, uint32_t number, PlatResource* out);

/// An icon a module carries: its table entry, shared by every user, valid while the module stays
/// loaded and never destroyed. The window system turns it into a drawable icon; headless code
/// only hands it on.
using PlatIcon = const PlatResourceEntry*;

/// The icon resource number of the module (null: the program). Null with the last error of
/// Plat_FindResource when the module carries no such icon.
PlatIcon Plat_LoadIcon(PlatModule module, uint32_t number);

#endif  // PLATFORM_RESOURCE_H
