// appkit.h — the exported C interface of the application plug-in (appkitexp).
//
// The plug-in serves the object type "object.application": a directory node that holds the
// program's current project. Its member "prj" is an anonymous list whose first member, the project
// container, holds the project node "prj" (type "object.project") and the stamps "version" and
// "version.txt"; a project file is that container saved as a tree file tagged "taliom-prj". Hosts
// open the plug-in through the registry by its type name and call through its base block by slot
// index (ApplicationSlot below); every slot but the reserved ones is also exported under its name.
// The contract entry points (Library_Open_y, Library_Close_y, Library_Base_y, Library_Info_y,
// autoconfig) have the signatures of common/plugin_abi.h.
//
// Suffix letters as in moruna.h, plus h (an application handle). The plug-in keeps one last error
// (Application_LastError, codes Application_Error_Enum): every handle export sets it on return, 0
// on success; a failed export returns 0 or null. Make, MakeFrom and Application_AllocHandle_tps
// leave it alone.
#ifndef APPKIT_H
#define APPKIT_H

#include <stdint.h>

#include "moruna.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ApplicationHandle ApplicationHandle;  ///< h: an application handle, freed with Application_Free_h

/// The node type of the application object and the typed requests its nodes answer.
#define APPLICATION_TYPE_NAME "object.application"
#define APPLICATION_REQUEST_GET "object.application.get"
#define APPLICATION_REQUEST_READFROMITR "object.application.readfromitr"
#define APPLICATION_REQUEST_NEWHANDLE "object.application.newhandle"
/// The file-type tag of a project file.
#define APPLICATION_PROJECT_FILE_TAG "taliom-prj"

/// The plug-in's error codes, as Application_LastError reports them (2 is not used).
typedef enum Application_Error_Enum {
  APPLICATION_OK = 0,
  APPLICATION_ERR_FAILED = 1,      ///< the project library, container or node cannot be had; any other failure
  APPLICATION_ERR_NOT_FOUND = 3,   ///< a load or save failed with the framework's error 3
  APPLICATION_ERR_WRONG = 4,       ///< a load or save failed with the framework's error 4 (a wrong tag)
  APPLICATION_ERR_NO_PROJECT = 5,  ///< there is no current project
  APPLICATION_ERR_LANGUAGE = 6,    ///< a language name or id cannot be converted
} Application_Error_Enum;

/// Counts one use; the first use sets the library up. 1, or 0 when the library has no state
/// (its attach or set-up failed).
__attribute__((visibility("default"))) int32_t Application_Init(void);
/// Counts one use down; the use that brings the count from 1 to 0 tears the state down.
__attribute__((visibility("default"))) void Application_Cleanup(void);
/// 1 for kinds 1 and 2, else 0.
__attribute__((visibility("default"))) int32_t Application_Info_i(int32_t kind);

// The operations of the base block, in slot order (appkit_slots.def): declarations.
#define SLOT_LIST_FILE "appkit_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_EXPORTS
#include "common/slot_list.inc"

#ifdef __cplusplus
}  // extern "C"

/// Slot indexes of the base block: ApplicationSlot_<function name>; ApplicationSlot_Reserved<k>
/// for the reserved slots that return 0. Slot k is the documented byte offset 0x40 + 4k. The
/// function type of each slot: ApplicationFn_<function name>. Calls go through the client:
/// ApplicationApi{base}.Application_Free_h(handle).
#define SLOT_LIST_FILE "appkit_slots.def"
#define SLOT_LIST_PREFIX Application
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"

static_assert(ApplicationSlot_Application_Debug == 16, "Application_Debug sits at 0x80");
static_assert(ApplicationSlot_Application_LastError == 17, "Application_LastError sits at 0x84");
static_assert(ApplicationSlot_Application_NewProject_h == (0x90 - 0x40) / 4, "NewProject sits at 0x90");
static_assert(ApplicationSlot_Count == (0xb4 - 0x40) / 4 + 1, "the table ends after 0xb4");
#endif

#endif  // APPKIT_H
