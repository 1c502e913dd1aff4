// project_block.h — the base block of the project plug-in, built from projectkit_slots.def.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_BLOCK_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_BLOCK_H

#include "common/plugin_abi.h"

/// The base block: kind 3, fifteen zero words, then the slots of projectkit_slots.def.
const LibraryBase* ProjectBlock_Base();

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_BLOCK_H
