// startup.h — start-up and shut-down of a deliverable's copy of the base library.
//
// Each deliverable calls Base_Startup from its one attach step (the program from the start of
// main) and Base_Shutdown from its detach step; nothing may allocate from the defaults outside.
#ifndef BASE_STARTUP_H
#define BASE_STARTUP_H

/// Creates the global pool and small-object allocator and installs the out-of-memory exit.
/// Returns false when either cannot be created.
bool Base_Startup();
/// Deletes the global pool and small-object allocator, and frees the buffer kept for the next stream.
void Base_Shutdown();

#endif  // BASE_STARTUP_H
