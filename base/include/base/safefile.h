// safefile.h — replacing a file safely: write a temporary file beside it, then rename it over.
//
// Files the system writes over (tree files, project files, settings, configuration parts, written
// pages) are never rewritten in place: a failure halfway (a full disk, a crash) would leave a
// partly written file where a good one was. The new content goes to a temporary file in the
// target's folder, "<target>.~vx<8 hex digits>", created new and given the target's permissions;
// only when it has been written out, synced to the disk (unless the writer said it needs no sync of
// its own, see SafeWrite_SetSync) and closed without error does it replace the target in one
// rename. On any failure the temporary file is removed and the target stays as
// it was. This is the only place in the system that replaces a file by renaming.
//
// Use:  Stream* s = SafeWrite_Begin(name);  ... Stream_Write/Stream_Printf to s ...
//       then SafeWrite_Commit(s), or SafeWrite_Abort(s) when the content cannot be completed.
// The stream must not be closed with Stream_Close. One thread at a time.
#ifndef BASE_SAFEFILE_H
#define BASE_SAFEFILE_H

#include <cstdint>

struct Stream;

/// Opens a temporary file for the new content of target and returns a write stream on it. Null
/// with the error number when the target is read-only or a directory (13, even for root, nothing
/// created), or when the temporary file cannot be created or given the target's permissions
/// (nothing left behind). A missing target is fine: the commit creates it.
Stream* SafeWrite_Begin(const char* target);
/// SafeWrite_Begin for a target that can only be a file: one that exists as a pipe, a socket or a
/// device is refused like a directory (13, nothing created) instead of being replaced by a file.
Stream* SafeWrite_BeginFile(const char* target);
/// Flushes the stream, syncs the temporary file to the disk, closes it and renames it over the
/// target, each step only when the ones before succeeded. 0; or -1 with the error number (1 when
/// the stream's error flag was set by an earlier write) and the temporary file removed, the target
/// untouched. A stream that SafeWrite_Begin did not return gives -1 with error number 22. The
/// stream is gone afterwards either way. A replacement with its sync looks at the target once more
/// before the rename (a target made read-only meanwhile fails with 13); one without relies on the
/// look of its begin, and only a directory that took the target's place meanwhile fails (13).
int32_t SafeWrite_Commit(Stream* stream);
/// Closes the stream and removes the temporary file; the target stays as it was. The error number
/// is left as it was, so a caller can still report why it gave up. Unknown streams are ignored.
void SafeWrite_Abort(Stream* stream);

/// Writes a file that someone else finished writing (and closed) through to the disk: opens it,
/// syncs it and closes it again. 0; or -1 with the error number. The file stays either way.
int32_t SafeWrite_SyncFile(const char* name);
/// Puts a finished file in the place of target: syncs it (SafeWrite_SyncFile), then renames it over
/// target in one step, for content that was written to a temporary file of the target's folder
/// by other means than a stream of SafeWrite_Begin. 0; or -1 with the error number, finished
/// removed and the target untouched. A target that is read-only or a directory fails with 13.
int32_t SafeWrite_ReplaceWith(const char* finished, const char* target);

/// Whether the replacements begun from now on sync their temporary file before the rename (1, the
/// setting at start) or only rename it into place (0); returns the setting before. Written pages
/// are derived output: the page writer turns the sync off for its page and back on after it, so a
/// job that writes a whole site waits on the disk once, at its end (SafeWrite_SyncFolder), instead
/// of once per page. Every other file (tree and project files, settings, exchange files) keeps the
/// sync. A setting of this library's copy of the base library only.
int32_t SafeWrite_SetSync(int32_t sync);
/// Writes everything written to the file system that holds folder through to the disk: the one
/// sync of a job that wrote its files without syncing each. The files those replaced are freed
/// off the writer's thread; the sync waits for that first, so the job's one wait covers it too.
/// 0; or -1 with the error number.
int32_t SafeWrite_SyncFolder(const char* folder);

#endif  // BASE_SAFEFILE_H
