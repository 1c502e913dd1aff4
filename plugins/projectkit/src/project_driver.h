// project_driver.h — the directory driver that gives every "object.project" node its payload.
//
// The framework keeps the members of project nodes itself; the driver only owns each node's
// payload (word 1 of the node's two-word driver block) and answers the typed requests: ".get"
// gives the payload, ".readfromitr" gives the node a new empty payload and reads nothing from the
// source, ".newhandle" makes a project handle. The node type accepts no typed writes.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_DRIVER_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_DRIVER_H

#include "moruna.h"

/// Registers the directory driver for type ("object.project"): a driver block of two pointer
/// words per node. Null when the framework refuses.
MorunaDriver* ProjectDriver_Create(const MorunaType* type);

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_DRIVER_H
