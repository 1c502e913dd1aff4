// held_files.h — old files that a replacement keeps alive, let go of by a helper thread.
//
// Private to platform/. When a written page replaces the file it was written over, the old file
// loses its last name; freeing its disk blocks then waits on the device (a synchronous discard on
// file systems mounted with it), and that wait would fall on the writer for every page. Instead
// the replacement keeps a descriptor of the old file (Sys_OpenPath) and hands it over here: a
// helper thread closes it, and the blocks are freed there. The sync of a job first waits until
// every such file is let go of, so that the job's one wait on the disk covers them too.
//
// The hand-over is not free either: the helper's close costs more processor time than the same
// close on the writer's thread, and an old file that has no blocks on the disk yet (written
// moments ago and replaced again) is freed without a wait. So replacements free their old files
// at once, and time it; only after a free that waited do the next replacements hold theirs, and
// once those are done the next free on the writer's thread shows whether the waits go on.
#ifndef PLATFORM_SRC_HELD_FILES_H
#define PLATFORM_SRC_HELD_FILES_H

#include <chrono>

/// Hands over a descriptor of Sys_OpenPath; the helper thread closes it soon. Closed at once, on
/// the calling thread, when too many are waiting already or the helper cannot run.
void Plat_HoldUntilReleased(int fd);
/// Returns once no old file held by a replacement of this process is left unreleased: those of
/// every library's helper (each library carries its own copy of this layer), recognised in the
/// process's descriptor table. Gives up when none has been let go of for a few seconds, since a
/// descriptor that stays that long is not one a helper is about to close.
void Plat_WaitForReleases();

/// Whether the replacement about to be made should hold the file it replaces: true for the next
/// few replacements after a free of an old file on the replacing thread waited on the device
/// (each true answer counts one of them), false otherwise.
bool Plat_HoldWanted();
/// Tells how long a free of an old file on the replacing thread took; one that took as long as a
/// wait on the device makes the next replacements hold their old files (twice as many as the last
/// run when the free that ended it waited as well).
void Plat_NoteFreeTime(std::chrono::steady_clock::duration took);
/// Forgets frees that waited: replacements free their old files at once again.
void Plat_ForgetSlowFrees();

#endif  // PLATFORM_SRC_HELD_FILES_H
