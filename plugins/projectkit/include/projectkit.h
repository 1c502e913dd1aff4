// projectkit.h — the exported C interface of the project plug-in (projectkitexp).
//
// The plug-in serves the object type "object.project": a directory node of the object tree that
// holds one localisation project. Hosts open it through the plug-in registry by that type name and
// call through its base block by slot index (ProjectSlot below); every slot except
// Project_SetHideFilter_ei is also exported under its name. The contract entry points
// (Library_Open_y, Library_Close_y, Library_Base_y, Library_Info_y, autoconfig) have the
// signatures of common/plugin_abi.h.
//
// Suffix letters as in moruna.h, plus h (a project handle) and e (an entry object: a cursor over one
// list of a project). The plug-in keeps one last error (Project_LastError, codes
// Project_Error_Enum): the handle exports set it on return, the entry exports clear it before they
// call the operation; a failed export returns 0 or null. Make and MakeFrom and
// Project_AllocHandle_tps leave it alone.
#ifndef PROJECTKIT_H
#define PROJECTKIT_H

#include <stdint.h>

#include "moruna.h"

#ifdef __cplusplus
struct PlatResourceEntry;
extern "C" {
#else
typedef struct PlatResourceEntry PlatResourceEntry;
#endif

typedef struct ProjectHandle ProjectHandle;  ///< h: a project handle, freed with Project_Free_h
typedef struct ProjectEntry ProjectEntry;    ///< e: an entry object, freed with Project_Free_e

/// The node type of a project and the typed requests its nodes answer.
#define PROJECT_TYPE_NAME "object.project"
#define PROJECT_REQUEST_GET "object.project.get"
#define PROJECT_REQUEST_READFROMITR "object.project.readfromitr"
#define PROJECT_REQUEST_NEWHANDLE "object.project.newhandle"

/// The plug-in's error codes, as Project_LastError reports them (9 is not used).
typedef enum Project_Error_Enum {
  PROJECT_OK = 0,
  PROJECT_ERR_UNKNOWN = 1,         ///< any failure without a better code
  PROJECT_ERR_NOT_SUPPORTED = 2,   ///< an operation that the object does not provide
  PROJECT_ERR_BUFFER = 3,          ///< the caller's buffer is too small
  PROJECT_ERR_MISSING = 4,         ///< a file, path, node, library, sequencer or member is not there
  PROJECT_ERR_OPEN = 5,            ///< a file cannot be opened
  PROJECT_ERR_READ = 6,            ///< read error
  PROJECT_ERR_FORMAT = 7,          ///< wrong or unsupported data format
  PROJECT_ERR_ACCESS = 8,          ///< access to the file denied
  PROJECT_ERR_CREATE = 10,         ///< a member of a file record cannot be created
} Project_Error_Enum;

/// Counts one use; the first use sets the library up. 1, or 0 when the library has no state
/// (its attach or set-up failed).
__attribute__((visibility("default"))) int32_t Project_Init(void);
/// Counts one use down; the use that brings the count from 1 to 0 tears the state down.
__attribute__((visibility("default"))) void Project_Cleanup(void);
/// 1 for kinds 1 and 2, else 0.
__attribute__((visibility("default"))) int32_t Project_Info_i(int32_t kind);

// The operations of the base block, in slot order (projectkit_slots.def): declarations.
#define SLOT_LIST_FILE "projectkit_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_EXPORTS
#include "common/slot_list.inc"

#ifdef __cplusplus
}  // extern "C"

/// Slot indexes of the base block: ProjectSlot_<function name>; ProjectSlot_Reserved<k> for the
/// reserved slots that return 0. Slot k is the documented byte offset 0x40 + 4k. The function
/// type of each slot: ProjectFn_<function name>. Calls go through the client:
/// ProjectApi{base}.Project_Free_h(handle).
#define SLOT_LIST_FILE "projectkit_slots.def"
#define SLOT_LIST_PREFIX Project
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"

static_assert(ProjectSlot_Project_Debug == 16, "Project_Debug sits at 0x80");
static_assert(ProjectSlot_Project_LastError == 17, "Project_LastError sits at 0x84");
static_assert(ProjectSlot_Project_SetHideFilter_ei == (0x130 - 0x40) / 4, "the hide filter sits at 0x130");
static_assert(ProjectSlot_Project_HIcon_e == (0x138 - 0x40) / 4, "the documented table ends at 0x138");
static_assert(ProjectSlot_Count == ProjectSlot_Project_RemoveAppended_e + 1, "slots added later follow the table");
#endif

#endif  // PROJECTKIT_H
