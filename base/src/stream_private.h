// stream_private.h — stream operations for the base library's own modules, not for callers.
//
// The safe-replace helper must create its temporary file exclusively, which no mode string of
// Stream_Open expresses; the shut-down gives back the buffer and block kept for the next stream.
#ifndef BASE_SRC_STREAM_PRIVATE_H
#define BASE_SRC_STREAM_PRIVATE_H

struct Stream;

/// Stream_Open of a file that must not exist yet, for writing ("wb" with exclusive creation).
/// Null on failure (error number 201 with system code 183 when the name exists). hostForm: name
/// is in the host's form already (Plat_ToHostPath), for a caller that converted it for calls of
/// its own.
Stream* Stream_OpenNew(const char* name, bool hostForm);
/// Frees the buffer and the block that the last closed stream left for the next one (none is kept
/// afterwards until a stream closes again).
void Stream_FreeSpareBuffer();

#endif  // BASE_SRC_STREAM_PRIVATE_H
