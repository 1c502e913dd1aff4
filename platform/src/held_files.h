// held_files.h — old files that a replacement keeps alive, let go of by a helper thread.
//
// Private to platform/. When a written page replaces the file it was written over, the old file
// loses its last name; freeing its disk blocks then waits on the device (a synchronous discard on
// file systems mounted with it), and that wait would fall on the writer for every page. Instead
// the replacement keeps a descriptor of the old file (Sys_OpenPath) and hands it over here: a
// helper thread closes it, and the blocks are freed there. The sync of a job first waits until
// every such file is let go of, so that the job's one wait on the disk covers them too.
#ifndef PLATFORM_SRC_HELD_FILES_H
#define PLATFORM_SRC_HELD_FILES_H

/// Hands over a descriptor of Sys_OpenPath; the helper thread closes it soon. Closed at once, on
/// the calling thread, when too many are waiting already or the helper cannot run.
void Plat_HoldUntilReleased(int fd);
/// Returns once no old file held by a replacement of this process is left unreleased: those of
/// every library's helper (each library carries its own copy of this layer), recognised in the
/// process's descriptor table. Gives up when none has been let go of for a few seconds, since a
/// descriptor that stays that long is not one a helper is about to close.
void Plat_WaitForReleases();

#endif  // PLATFORM_SRC_HELD_FILES_H
