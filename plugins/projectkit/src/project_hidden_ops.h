// project_hidden_ops.h — the operations of the base block that have no exported name.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_HIDDEN_OPS_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_HIDDEN_OPS_H

#include "projectkit.h"

#define SLOT_LIST_FILE "projectkit_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_HIDDEN
#include "common/slot_list.inc"

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_HIDDEN_OPS_H
