// stream.h — buffered file streams over the process-wide file-handle table.
//
// Like C's stdio, but the base library's own: a table of 256 system handles indexed by small
// integers (0-2 the standard handles, files from 3 on), one 8188-byte buffer per stream, modes
// "r", "w", "a" with an optional 'b' and '+', byte and block reading and writing, push-back,
// flushing, position queries and repositioning, formatted output and a whole-file copy. Failures
// are result values (null, -1, short counts) and the base library's error number (errnum.h): 12
// when memory or a handle slot runs out, 1 for an operation on a stream in error (or at its end),
// else the number mapped from the system's error. A stream is used by one thread at a time; only
// the choice and filling of a handle slot is serialised, by the I/O mutex.
#ifndef BASE_STREAM_H
#define BASE_STREAM_H

#include <cstdarg>
#include <cstdint>

#include "platform/files.h"

/// Flags of Stream::flags.
enum : uint16_t {
  STREAM_LINEBUF = 0x0001,   ///< the handle is a character device: written out at each newline
  STREAM_READING = 0x0004,   ///< the buffer holds read data
  STREAM_WRITING = 0x0008,   ///< the buffer holds unwritten data
  STREAM_EOF = 0x0020,       ///< end of file seen (a failed read sets it too, with STREAM_ERROR)
  STREAM_ERROR = 0x0040,     ///< an operation failed; stays until the stream is reopened
  STREAM_OWNBUF = 0x0080,    ///< the buffer belongs to the stream and is freed with it
  STREAM_NOSYSREAD = 0x0200, ///< never read from the system: reading ends where the buffer ends
};

/// Bytes of the buffer of every stream that Stream_Open creates.
inline constexpr int32_t STREAM_BUFFER_SIZE = 8188;
/// Bytes that Stream_UngetChar can hold at once.
inline constexpr int32_t STREAM_PUSHBACK_SIZE = 4;
/// Slots of the handle table.
inline constexpr int32_t FD_TABLE_SIZE = 256;

/// Open flags of Fd_Open: access in bits 0-1, the append bit, then the creation bits.
enum : int32_t {
  FD_READ = 0,
  FD_WRITE = 1,
  FD_READWRITE = 2,
  FD_APPEND = 0x8,  ///< with write access, every write lands at the end of the file as one step
  FD_CREATE = 0x200,
  FD_TRUNCATE = 0x400,
  FD_EXCLUSIVE = 0x800,
};

/// The small-number names of Stream_Open for the standard input, output and error handles.
#define STREAM_STDIN (reinterpret_cast<const char*>(1))
#define STREAM_STDOUT (reinterpret_cast<const char*>(2))
#define STREAM_STDERR (reinterpret_cast<const char*>(3))

/// A buffered stream. Every stream lives in one heap block behind the two links of the stream list;
/// callers see only this part. The fields are public for the framework's record primitives; use
/// the functions below to change them.
struct Stream {
  uint8_t* position;     ///< next byte in the buffer (to read, or to write)
  int32_t readCount;     ///< unread bytes left in the buffer while reading
  int32_t writeCount;    ///< room left for writing, counting down (below 0 while line buffered)
  uint16_t flags;        ///< STREAM_* bits
  int16_t handleIndex;   ///< slot in the handle table; -1 once the file is released
  uint8_t* buffer;       ///< first byte of the buffer
  int32_t bufferSize;    ///< bytes of the buffer
  int32_t lineBound;     ///< the negated buffer size while line buffered and writing, else 0
  uint8_t* highWater;    ///< null, or the end of written bytes behind position (flush writes to it)
  uint8_t pushBack[STREAM_PUSHBACK_SIZE];  ///< pushed-back bytes, the last one pushed on top
  int32_t pushCount;     ///< pushed-back bytes waiting to be read
};

// ---------------------------------------------------------------------------------------------
// Module start and end

/// Creates the I/O mutex that serialises the choice of handle slots; returns 1 (0 when the system
/// cannot make it). Before it exists, or after IoMutex_Close, slots are chosen without the lock
/// (a start-up with a single thread needs none).
int32_t IoMutex_Create();
/// Closes the I/O mutex.
void IoMutex_Close();
/// Stores the standard handles in slots 0, 1 and 2 (slot 2: standard error, or standard output
/// when there is no standard error) and opens StdStreams[0..2] on them. A missing handle still
/// gives a stream, whose operations then fail. 1; or 0 with every stream it opened closed again.
int32_t StdStreams_Init();
/// Closes the standard streams that are open and clears their entries.
void StdStreams_Exit();
/// The standard input, output and error streams (null before StdStreams_Init).
extern Stream* StdStreams[3];

// ---------------------------------------------------------------------------------------------
// Handles

/// Opens a file into slot 3, or else the first free slot from 4 to 255, and returns the slot.
/// Access FD_READ/FD_WRITE/FD_READWRITE, with FD_APPEND writes only at the end of the file (see
/// PlatAccess::Append; ignored for read access); FD_CREATE, FD_TRUNCATE, FD_EXCLUSIVE choose the creation
/// disposition (none or exclusive: the file must exist; create: opened or made; truncate: must exist
/// and is emptied; create + truncate: made or emptied; create + exclusive: must not exist). The
/// permission is ignored. -1 with the error number: 12 when every slot is taken (the table stays
/// as it was), 22 for access bits 3, else from the system's error.
int32_t Fd_Open(const char* name, int32_t flags, int32_t permission);
/// Closes the system handle of a slot from 3 up, sets the error number from the system's last error
/// and frees the slot; slots 0-2 and free slots are left alone. 0; -1 when the system reported an
/// error on closing (the slot is free all the same).
int32_t Fd_Close(int32_t index);
/// The system handle in a slot; null when the slot is free or the index outside 0-255.
PlatFile Fd_GetHandle(int32_t index);

// ---------------------------------------------------------------------------------------------
// Streams

/// Creates a stream with its own 8188-byte buffer on the file name (or STREAM_STDIN, STREAM_STDOUT,
/// STREAM_STDERR) and the mode, and puts it at the front of the stream list. Null on failure with
/// nothing left allocated: error number 12 when memory runs out, untouched for an invalid mode,
/// else from the open.
Stream* Stream_Open(const char* name, const char* mode);
/// Flushes the stream, releases its file (closing handles from slot 3 up) and, when name is not
/// null, opens name on the same record. Modes: 'r', 'w' (create, truncate) or 'a' (create, then
/// positioned at the end; every write lands at the end of the file as one step, so two programs
/// appending to one file never overwrite each other's lines), then an optional 'b', then nothing
/// or a final '+' (read and write); a
/// null mode reads. Anything else ("rw", "r+b", "x", "w++") fails without touching the error
/// number. Clears the line-buffered, reading, writing, end-of-file and error flags; a character
/// device makes the stream line buffered. Returns the stream; null when the flush failed (the file
/// is released all the same), the mode is invalid or the open failed (the stream then has no file).
Stream* Stream_Reopen(const char* name, const char* mode, Stream* stream);
/// Flushes and releases the file, frees the buffer (when owned) and the stream. 0; -1 when the
/// final flush or the system's close failed (the stream is freed all the same).
int32_t Stream_Close(Stream* stream);

/// Writes one byte; returns it (0-255), or -1 (a stream in error: error number 1).
int32_t Stream_PutChar(int32_t c, Stream* stream);
/// Reads the next byte (0-255); -1 at the end of the file or on an error. At the end the EOF flag
/// is set; a failed system read sets the error flag as well; a later call returns -1 with error
/// number 1 without reading.
int32_t Stream_GetChar(Stream* stream);
/// Pushes a byte back so that the next read returns it first (up to STREAM_PUSHBACK_SIZE bytes,
/// the last pushed read first). Clears the end-of-file flag. Returns the byte (0-255); -1 for c ==
/// -1, a full push-back store, or when pending writes cannot be flushed.
int32_t Stream_UngetChar(int32_t c, Stream* stream);
/// Writes size * count bytes and returns the whole items written. A block larger than the buffer
/// is written directly with one system write after the buffer is flushed (a failing direct write
/// only shortens the count); smaller blocks go through the buffer. A stream in error writes
/// nothing (error number 1).
uint32_t Stream_Write(const void* data, uint32_t size, uint32_t count, Stream* stream);
/// Writes the size bytes with one system write of their own, behind what the buffer holds (written
/// out first), as Stream_Write writes a block larger than the buffer, whatever their number: a
/// caller that has a whole block in hand spares it the copy into the buffer. Returns the bytes
/// written: all, or fewer when a write failed (error flag set, error number from the system). A
/// stream in error writes nothing (error number 1).
uint32_t Stream_WriteDirect(const void* data, uint32_t size, Stream* stream);
/// Bytes written into the buffer and not yet written out (0 while not writing).
int32_t Stream_Pending(const Stream* stream);
/// Reads up to size * count bytes and returns the whole items read (a partial last item does not
/// count). Pushed-back and buffered bytes come first; a rest of the buffer size or more is read by
/// one direct system read, and the call ends behind it. STREAM_NOSYSREAD stops at the buffer's end.
uint32_t Stream_Read(void* data, uint32_t size, uint32_t count, Stream* stream);
/// Refills the read buffer from the system and returns its first byte (consumed); -1 at the end of
/// the file (EOF flag), on an error (EOF and error flags) or for a stream already at its end or in
/// error (error number 1). Pending writes are flushed first; a line-buffered stream first flushes
/// every line-buffered stream that is writing.
int32_t Stream_Fill(Stream* stream);
/// Writes out buffered data: 0, or -1 (error flag set, error number from the system; a stream
/// already in error: error number 1). Null flushes every open stream (-1 when any fails).
int32_t Stream_Flush(Stream* stream);
/// The logical position: the system's, less unread and pushed-back bytes, plus unwritten ones.
/// -1 for a stream in error (error number 1); a failing query sets the error flag.
int64_t Stream_Tell(Stream* stream);
/// Moves to offset from the start (origin 0), the logical position (1) or the end (2). Pending
/// writes go out first; the read buffer and pushed-back bytes are dropped and the end-of-file flag
/// cleared. 0; -1 for a stream in error (error number 1), a failed flush, an origin outside 0-2
/// (error number 22, stream unchanged) or a failed move (error flag set, error number from the
/// system: a position before the start is such a failure).
int32_t Stream_Seek(Stream* stream, int64_t offset, int32_t origin);
/// 1 when the error flag is set, else 0.
int32_t Stream_Error(Stream* stream);
/// 1 when the end-of-file flag is set, else 0.
int32_t Stream_Eof(Stream* stream);

/// Formatted output (fmt.h dialect) gathered in 96-character blocks, each handed to Stream_Write.
/// Returns the number of characters handed over (whether or not they were written), as a 16-bit
/// count that wraps.
uint16_t Stream_Printf(Stream* stream, const char* format, ...);
/// Stream_Printf with an argument list (which the call leaves untouched).
uint16_t Stream_VPrintf(Stream* stream, const char* format, va_list args);

// ---------------------------------------------------------------------------------------------
// Copying

/// Flag bits of File_Copy.
enum : uint32_t {
  FILECOPY_CLEAR_READONLY = 1,  ///< a target that cannot be opened loses its read-only attribute once
  FILECOPY_KEEP_DATE = 2,       ///< the target keeps the time of the copy (else the source's date)
  FILECOPY_APPEND = 4,          ///< append to the target instead of replacing it
};

/// Copies the whole file source to target and returns the bytes copied; -1 when the source cannot
/// be opened, both names are the same file (nothing is touched; error number 22), the target cannot
/// be opened (a read-only target, a folder, pipe or device fails, even for root, unless
/// FILECOPY_CLEAR_READONLY makes a read-only file writable), a read or write fails, or closing the
/// target fails. The target is replaced through the safe-replace helper (safefile.h, syncing as
/// SafeWrite_SetSync says): a failed copy leaves the previous target as it was and no temporary
/// file behind. Only FILECOPY_APPEND writes into the target itself; a failed append may have added
/// part of the source.
int64_t File_Copy(const char* source, const char* target, uint32_t flags);
/// True when path is the folder or lies inside it, by identity (drive letters, relative paths and
/// links do not fool it; a path that does not exist yet counts by its nearest existing ancestor).
/// Writers and copies ask it before they write into a folder that must not receive their output.
/// False when the folder cannot be examined (error number set); true when the path's ancestry
/// cannot be followed to the end.
bool File_IsInFolder(const char* folder, const char* path);
/// Copies the rest of source to target in 32000-byte blocks; the bytes copied, or -1 when the block
/// cannot be allocated (error number 12), a write falls short or a read fails.
int64_t Stream_CopyData(Stream* source, Stream* target);

#endif  // BASE_STREAM_H
