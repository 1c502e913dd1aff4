// project_hidden_ops.h — the operations of the base block that have no exported name.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_HIDDEN_OPS_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_HIDDEN_OPS_H

#include "projectkit.h"

#define PROJECT_OP(name, ret, params)
#define PROJECT_TABLE_OP(name, ret, params) ret name params;
#define PROJECT_ZERO_SLOT(k)
#include "projectkit_slots.def"
#undef PROJECT_OP
#undef PROJECT_TABLE_OP
#undef PROJECT_ZERO_SLOT

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_HIDDEN_OPS_H
