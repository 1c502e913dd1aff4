// stream.cpp — the file-handle table, the stream list and the buffered stream operations.
//
// Slots of the handle table carry an explicit in-use mark: a free slot is not recognised by its
// handle, so no handle value (and no descriptor, 0 included) can be mistaken for "free". A stream
// that has released its file has the handle index -1, so that it can never reach slot 0, the
// standard input, by accident. A failed system read sets the error flag as well as end of file:
// callers that test Stream_Error after a short read must never take a truncated file for a whole.
#include "base/stream.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "base/errnum.h"
#include "base/fmt.h"
#include "base/listheader.h"
#include "base/pool.h"
#include "platform/files.h"
#include "platform/lasterror.h"
#include "platform/mutex.h"
#include "stream_private.h"
#include "stream_state.h"

Stream* StdStreams[3] = {nullptr, nullptr, nullptr};

namespace {

base_detail::StreamState& State() { return base_detail::Stream_State(); }

// A stream lives behind the two links of the stream list in one heap block.
struct StreamRecord {
  ListNode links;
  Stream stream;
};

ListHeader* StreamList() {
  base_detail::StreamState& state = State();
  if (!state.streamsReady) {
    List_Init(&state.streams);
    state.streamsReady = true;
  }
  return &state.streams;
}

StreamRecord* RecordOf(Stream* stream) {
  return reinterpret_cast<StreamRecord*>(reinterpret_cast<char*>(stream) - offsetof(StreamRecord, stream));
}

// Holds the I/O mutex for a scope. Without a mutex (before IoMutex_Create) there is only the
// starting thread, which needs no lock.
class IoLock {
 public:
  IoLock() : mutex_(State().ioMutex) {
    if (mutex_ != nullptr) Plat_LockMutex(mutex_);
  }
  ~IoLock() {
    if (mutex_ != nullptr) Plat_UnlockMutex(mutex_);
  }
  IoLock(const IoLock&) = delete;
  IoLock& operator=(const IoLock&) = delete;

 private:
  PlatMutex mutex_;
};

PlatFile HandleOf(const Stream* stream) {
  int32_t index = stream->handleIndex;
  if (index < 0 || index >= FD_TABLE_SIZE || !State().fds[index].inUse) return nullptr;
  return State().fds[index].handle;
}

bool Has(const Stream* stream, uint16_t flag) { return (stream->flags & flag) != 0; }

int32_t FailStream() {
  Errno_Set(ERRNUM_STREAM);
  return -1;
}

int32_t Used(const Stream* stream) { return static_cast<int32_t>(stream->position - stream->buffer); }

// Writes the buffer out. Without pending data nothing happens; a stream in error keeps its data
// and its writing flag, so that closing it still reports the loss.
int32_t FlushOne(Stream* stream) {
  if (!Has(stream, STREAM_WRITING)) return 0;
  if (Has(stream, STREAM_ERROR)) return FailStream();
  uint8_t* end = stream->position;
  if (stream->highWater != nullptr && stream->highWater > end) end = stream->highWater;
  auto size = static_cast<size_t>(end - stream->buffer);
  if (size > 0) {
    size_t done = 0;
    if (!Plat_WriteFile(HandleOf(stream), stream->buffer, size, &done)) {
      stream->flags |= STREAM_ERROR;
      Errno_FromLastError();
      return -1;
    }
  }
  stream->flags &= static_cast<uint16_t>(~STREAM_WRITING);
  stream->writeCount = 0;
  stream->lineBound = 0;
  stream->highWater = nullptr;
  stream->position = stream->buffer;
  return 0;
}

// Console output must be visible before the program waits for console input.
void FlushLineBuffered() {
  ListHeader* list = StreamList();
  for (ListNode* node = list->head; node->succ != nullptr; node = node->succ) {
    Stream* other = &reinterpret_cast<StreamRecord*>(node)->stream;
    if (Has(other, STREAM_LINEBUF) && Has(other, STREAM_WRITING)) FlushOne(other);
  }
}

// The first byte written after reading or opening: a read buffer is dropped (the file position is
// not corrected) and the buffer starts empty.
void StartWriting(Stream* stream) {
  if (Has(stream, STREAM_WRITING)) return;
  assert(stream->bufferSize > 0 && "a stream needs a buffer to write through");
  stream->flags &= static_cast<uint16_t>(~STREAM_READING);
  stream->flags |= STREAM_WRITING;
  stream->readCount = 0;
  stream->pushCount = 0;
  stream->position = stream->buffer;
  if (Has(stream, STREAM_LINEBUF)) {
    stream->writeCount = 0;
    stream->lineBound = -stream->bufferSize;
  } else {
    stream->writeCount = stream->bufferSize;
    stream->lineBound = 0;
  }
}

// A block written with a system write of its own, behind what was buffered; the bytes written.
size_t WriteThrough(Stream* stream, const uint8_t* bytes, size_t size) {
  // A stream that holds nothing written, read or pushed back has nothing to write out or drop.
  if (Has(stream, STREAM_WRITING | STREAM_READING) || stream->pushCount != 0) {
    StartWriting(stream);
    if (FlushOne(stream) != 0) return 0;
  }
  size_t written = 0;
  if (!Plat_WriteFile(HandleOf(stream), bytes, size, &written)) {
    // Flagged like a failing buffered write: a lost block must not pass for a written file.
    stream->flags |= STREAM_ERROR;
    Errno_FromLastError();
  }
  return written;
}

void ResetBuffer(Stream* stream) {
  stream->position = stream->buffer;
  stream->readCount = 0;
  stream->writeCount = 0;
  stream->lineBound = 0;
  stream->highWater = nullptr;
  stream->pushCount = 0;
}

// Flushes and gives up the stream's file; 0, or -1 when the flush or the close failed.
int32_t Release(Stream* stream) {
  int32_t result = FlushOne(stream);
  if (stream->handleIndex > 2 && Fd_Close(stream->handleIndex) != 0) result = -1;
  stream->handleIndex = -1;
  stream->flags &= static_cast<uint16_t>(~(STREAM_READING | STREAM_WRITING));
  ResetBuffer(stream);
  return result;
}

struct OpenMode {
  int32_t fdFlags;
  bool append;
};

// "r", "w" or "a", an optional 'b', then nothing or a final '+'.
bool ParseMode(const char* mode, OpenMode& out) {
  if (mode == nullptr) {
    out = {FD_READ, false};
    return true;
  }
  int32_t access = FD_READ;
  int32_t create = 0;
  bool append = false;
  switch (mode[0]) {
    case 'r': break;
    case 'w':
      access = FD_WRITE;
      create = FD_CREATE | FD_TRUNCATE;
      break;
    case 'a':
      // Seeking to the end once is not enough when another program appends too: its lines
      // would land where ours are about to be written. The system puts every write at the end.
      access = FD_WRITE;
      create = FD_CREATE | FD_APPEND;
      append = true;
      break;
    default: return false;  // a character, not an enumeration
  }
  const char* rest = mode + 1;
  if (*rest == 'b') ++rest;
  if (*rest == '+' && rest[1] == '\0') access = FD_READWRITE;
  else if (*rest != '\0') return false;
  out = {access | create, append};
  return true;
}

struct StreamPrintBuffer {
  Stream* stream;
  char text[96];
  uint16_t fill;
  uint16_t total;
};

void StreamPrint_Drain(StreamPrintBuffer* buffer) {
  if (buffer->fill == 0) return;
  Stream_Write(buffer->text, buffer->fill, 1, buffer->stream);
  buffer->total = static_cast<uint16_t>(buffer->total + buffer->fill);
  buffer->fill = 0;
}

void Stream_PutCharCb(FmtState* state) {
  auto* buffer = static_cast<StreamPrintBuffer*>(state->data);
  if (buffer->fill == sizeof(buffer->text)) StreamPrint_Drain(buffer);
  buffer->text[buffer->fill++] = static_cast<char>(state->ch);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Module start and end

int32_t IoMutex_Create() {
  if (State().ioMutex == nullptr) State().ioMutex = Plat_CreateMutex();
  return State().ioMutex != nullptr ? 1 : 0;
}

void IoMutex_Close() {
  if (State().ioMutex == nullptr) return;
  Plat_CloseMutex(State().ioMutex);
  State().ioMutex = nullptr;
}

int32_t StdStreams_Init() {
  if (StdStreams[0] != nullptr) return 1;
  PlatFile input = Plat_StdHandle(PlatStd::Input);
  PlatFile output = Plat_StdHandle(PlatStd::Output);
  PlatFile error = Plat_StdHandle(PlatStd::Error);
  if (error == nullptr) error = output;
  {
    IoLock lock;
    State().fds[0] = {input, true};
    State().fds[1] = {output, true};
    State().fds[2] = {error, true};
  }
  for (int i = 0; i < 3; ++i) {
    StdStreams[i] = Stream_Open(reinterpret_cast<const char*>(static_cast<intptr_t>(i + 1)), nullptr);
    if (StdStreams[i] == nullptr) {
      StdStreams_Exit();
      return 0;
    }
  }
  return 1;
}

void StdStreams_Exit() {
  for (Stream*& stream : StdStreams) {
    if (stream == nullptr) continue;
    Stream_Close(stream);
    stream = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Handles

namespace {

// Fd_Open of a name in the system's form, or (hostForm) already in the host's.
int32_t OpenHandle(const char* name, int32_t flags, bool hostForm) {
  PlatAccess access = PlatAccess::Read;
  const bool append = (flags & FD_APPEND) != 0;
  switch (flags & 3) {
    case FD_READ: access = PlatAccess::Read; break;
    case FD_WRITE: access = append ? PlatAccess::Append : PlatAccess::Write; break;
    case FD_READWRITE: access = append ? PlatAccess::ReadAppend : PlatAccess::ReadWrite; break;
    default:
      Errno_Set(ERRNUM_INVAL);
      return -1;
  }
  const bool create = (flags & FD_CREATE) != 0;
  const bool truncate = (flags & FD_TRUNCATE) != 0;
  const bool exclusive = (flags & FD_EXCLUSIVE) != 0;
  PlatCreate disposition = PlatCreate::OpenExisting;
  if (create && exclusive) disposition = PlatCreate::CreateNew;
  else if (create && truncate) disposition = PlatCreate::CreateAlways;
  else if (create) disposition = PlatCreate::OpenAlways;
  else if (truncate) disposition = PlatCreate::TruncateExisting;

  IoLock lock;
  int32_t index = -1;
  for (int32_t i = 3; i < FD_TABLE_SIZE; ++i) {
    if (!State().fds[i].inUse) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    Errno_Set(ERRNUM_NOMEM);
    return -1;
  }
  PlatFile handle = hostForm ? Plat_OpenHostFile(name, access, disposition) : Plat_OpenFile(name, access, disposition);
  if (handle == nullptr) {
    Errno_FromLastError();
    return -1;
  }
  State().fds[index] = {handle, true};
  return index;
}

}  // namespace

int32_t Fd_Open(const char* name, int32_t flags, int32_t permission) {
  (void)permission;  // the system gives new files its default permissions
  return OpenHandle(name, flags, false);
}

int32_t Fd_Close(int32_t index) {
  if (index < 3 || index >= FD_TABLE_SIZE) return 0;
  IoLock lock;
  if (!State().fds[index].inUse) return 0;
  bool closed = Plat_CloseFile(State().fds[index].handle);
  Errno_FromLastError();
  State().fds[index] = {nullptr, false};
  return closed ? 0 : -1;
}

PlatFile Fd_GetHandle(int32_t index) {
  if (index < 0 || index >= FD_TABLE_SIZE || !State().fds[index].inUse) return nullptr;
  return State().fds[index].handle;
}

// ---------------------------------------------------------------------------------------------
// Streams

namespace {

// Opens the file of a stream whose old file is released. Null on failure (the stream then has no
// file). hostForm: name is in the host's form already.
Stream* OpenOn(const char* name, const OpenMode& parsed, Stream* stream, bool hostForm = false) {
  auto small = reinterpret_cast<uintptr_t>(name);
  int32_t index;
  if (!hostForm && small >= 1 && small <= 3) {
    index = static_cast<int32_t>(small - 1);
  } else {
    index = OpenHandle(name, parsed.fdFlags, hostForm);
    if (index < 0) return nullptr;
  }
  stream->handleIndex = static_cast<int16_t>(index);
  if (parsed.append && !Plat_SeekFile(HandleOf(stream), 0, PlatSeek::End, nullptr)) {
    Errno_FromLastError();
    int32_t number = Errno_Get();
    uint32_t code = Errno_GetWin32();
    Fd_Close(index);
    Errno_FromWin32(code);
    Errno_Set(number);
    stream->handleIndex = -1;
    return nullptr;
  }
  stream->flags &= static_cast<uint16_t>(
      ~(STREAM_LINEBUF | STREAM_READING | STREAM_WRITING | STREAM_EOF | STREAM_ERROR));
  ResetBuffer(stream);
  if (Plat_GetFileKind(HandleOf(stream)) == PlatFileKind::Char) stream->flags |= STREAM_LINEBUF;
  return stream;
}

// A new stream record with its own buffer, not yet on the stream list; null (error number 12)
// when memory runs out.
Stream* NewStream() {
  void* block = State().spareRecord.exchange(nullptr, std::memory_order_acquire);
  if (block != nullptr) std::memset(block, 0, sizeof(StreamRecord));
  else block = Heap_Alloc(sizeof(StreamRecord), MEMF_CLEAR);
  auto* record = static_cast<StreamRecord*>(block);
  if (record == nullptr) {
    Errno_Set(ERRNUM_NOMEM);
    return nullptr;
  }
  Stream* stream = &record->stream;
  stream->buffer = State().spareBuffer.exchange(nullptr, std::memory_order_acquire);
  if (stream->buffer == nullptr) stream->buffer = static_cast<uint8_t*>(Heap_Alloc(STREAM_BUFFER_SIZE, 0));
  if (stream->buffer == nullptr) {
    Heap_Free(record);
    Errno_Set(ERRNUM_NOMEM);
    return nullptr;
  }
  stream->bufferSize = STREAM_BUFFER_SIZE;
  stream->position = stream->buffer;
  stream->flags = STREAM_OWNBUF;
  return stream;
}

// Keeps a stream's own buffer for the next stream, or frees it when one is kept already.
void DropBuffer(uint8_t* buffer) {
  uint8_t* none = nullptr;
  if (!State().spareBuffer.compare_exchange_strong(none, buffer, std::memory_order_release)) Heap_Free(buffer);
}

// Keeps a closed stream's block for the next stream, or frees it when one is kept already.
void DropRecord(StreamRecord* record) {
  void* none = nullptr;
  if (!State().spareRecord.compare_exchange_strong(none, record, std::memory_order_release)) Heap_Free(record);
}

void DeleteStream(Stream* stream) {
  DropBuffer(stream->buffer);
  DropRecord(RecordOf(stream));
}

}  // namespace

void Stream_FreeSpareBuffer() {
  Heap_Free(State().spareBuffer.exchange(nullptr));
  Heap_Free(State().spareRecord.exchange(nullptr));
}

Stream* Stream_OpenNew(const char* name, bool hostForm) {
  Stream* stream = NewStream();
  if (stream == nullptr) return nullptr;
  if (OpenOn(name, OpenMode{FD_WRITE | FD_CREATE | FD_EXCLUSIVE, false}, stream, hostForm) == nullptr) {
    DeleteStream(stream);
    return nullptr;
  }
  List_AddHead(StreamList(), &RecordOf(stream)->links);
  return stream;
}

Stream* Stream_Open(const char* name, const char* mode) {
  if (name == nullptr) {
    Errno_Set(ERRNUM_INVAL);
    return nullptr;
  }
  Stream* stream = NewStream();
  if (stream == nullptr) return nullptr;
  if (Stream_Reopen(name, mode, stream) == nullptr) {
    DeleteStream(stream);
    return nullptr;
  }
  List_AddHead(StreamList(), &RecordOf(stream)->links);
  return stream;
}

Stream* Stream_Reopen(const char* name, const char* mode, Stream* stream) {
  if (Release(stream) != 0) return nullptr;
  if (name == nullptr) return stream;
  OpenMode parsed{};
  if (!ParseMode(mode, parsed)) return nullptr;
  return OpenOn(name, parsed, stream);
}

int32_t Stream_Close(Stream* stream) {
  if (stream == nullptr) {
    Errno_Set(ERRNUM_INVAL);
    return -1;
  }
  int32_t result = Release(stream);
  if (Has(stream, STREAM_OWNBUF)) DropBuffer(stream->buffer);
  StreamRecord* record = RecordOf(stream);
  List_Remove(&record->links);
  DropRecord(record);
  return result;
}

int32_t Stream_PutChar(int32_t c, Stream* stream) {
  if (Has(stream, STREAM_ERROR)) return FailStream();
  StartWriting(stream);
  if (Used(stream) >= stream->bufferSize) {
    if (FlushOne(stream) != 0) return -1;
    StartWriting(stream);
  }
  const auto byte = static_cast<uint8_t>(c);
  *stream->position++ = byte;
  --stream->writeCount;
  if (byte == '\n' && Has(stream, STREAM_LINEBUF) && FlushOne(stream) != 0) return -1;
  return byte;
}

int32_t Stream_GetChar(Stream* stream) {
  if (stream->pushCount > 0) return stream->pushBack[--stream->pushCount];
  if (stream->readCount > 0) {
    --stream->readCount;
    return *stream->position++;
  }
  return Stream_Fill(stream);
}

int32_t Stream_UngetChar(int32_t c, Stream* stream) {
  if (c == -1 || stream->pushCount >= STREAM_PUSHBACK_SIZE) return -1;
  if (FlushOne(stream) != 0) return -1;
  const auto byte = static_cast<uint8_t>(c);
  stream->pushBack[stream->pushCount++] = byte;
  stream->flags &= static_cast<uint16_t>(~STREAM_EOF);
  return byte;
}

uint32_t Stream_Write(const void* data, uint32_t size, uint32_t count, Stream* stream) {
  const uint64_t total = static_cast<uint64_t>(size) * count;
  if (total == 0) return 0;
  if (Has(stream, STREAM_ERROR)) {
    FailStream();
    return 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint64_t done = 0;
  if (total > static_cast<uint64_t>(stream->bufferSize)) {
    // Large blocks bypass the buffer: one system write after what was buffered.
    done = WriteThrough(stream, bytes, static_cast<size_t>(total));
  } else {
    while (done < total) {
      StartWriting(stream);
      auto room = static_cast<uint64_t>(stream->bufferSize - Used(stream));
      if (room == 0) {
        if (FlushOne(stream) != 0) break;
        continue;
      }
      uint64_t run = total - done < room ? total - done : room;
      bool newline = false;
      if (Has(stream, STREAM_LINEBUF)) {
        const void* found = std::memchr(bytes + done, '\n', static_cast<size_t>(run));
        if (found != nullptr) {
          run = static_cast<uint64_t>(static_cast<const uint8_t*>(found) - (bytes + done)) + 1;
          newline = true;
        }
      }
      std::memcpy(stream->position, bytes + done, static_cast<size_t>(run));
      stream->position += run;
      stream->writeCount -= static_cast<int32_t>(run);
      done += run;
      if (newline && FlushOne(stream) != 0) break;
    }
  }
  return static_cast<uint32_t>(done / size);
}

uint32_t Stream_WriteDirect(const void* data, uint32_t size, Stream* stream) {
  if (size == 0) return 0;
  if (Has(stream, STREAM_ERROR)) {
    FailStream();
    return 0;
  }
  return static_cast<uint32_t>(WriteThrough(stream, static_cast<const uint8_t*>(data), size));
}

int32_t Stream_Pending(const Stream* stream) {
  if (!Has(stream, STREAM_WRITING)) return 0;
  // A flush writes up to the high-water mark when it lies behind the position.
  const uint8_t* end = stream->highWater != nullptr && stream->highWater > stream->position ? stream->highWater
                                                                                             : stream->position;
  return static_cast<int32_t>(end - stream->buffer);
}

int32_t Stream_Fill(Stream* stream) {
  if (Has(stream, STREAM_EOF) || Has(stream, STREAM_ERROR)) return FailStream();
  if (FlushOne(stream) != 0) return -1;
  if (Has(stream, STREAM_LINEBUF)) FlushLineBuffered();
  stream->readCount = 0;
  stream->position = stream->buffer;
  if (Has(stream, STREAM_NOSYSREAD)) {
    stream->flags |= STREAM_EOF;
    return -1;
  }
  size_t got = 0;
  bool read = Plat_ReadFile(HandleOf(stream), stream->buffer, static_cast<size_t>(stream->bufferSize), &got);
  stream->flags |= STREAM_READING;
  if (!read) {
    stream->flags |= STREAM_EOF | STREAM_ERROR;
    Errno_FromLastError();
    return -1;
  }
  if (got == 0) {
    stream->flags |= STREAM_EOF;
    return -1;
  }
  stream->readCount = static_cast<int32_t>(got) - 1;
  return *stream->position++;
}

uint32_t Stream_Read(void* data, uint32_t size, uint32_t count, Stream* stream) {
  const uint64_t wanted = static_cast<uint64_t>(size) * count;
  if (wanted == 0) return 0;
  auto* out = static_cast<uint8_t*>(data);
  uint64_t got = 0;
  while (got < wanted && stream->pushCount > 0) out[got++] = stream->pushBack[--stream->pushCount];
  while (got < wanted) {
    if (stream->readCount > 0) {
      uint64_t take = wanted - got;
      if (take > static_cast<uint64_t>(stream->readCount)) take = static_cast<uint64_t>(stream->readCount);
      std::memcpy(out + got, stream->position, static_cast<size_t>(take));
      stream->position += take;
      stream->readCount -= static_cast<int32_t>(take);
      got += take;
      continue;
    }
    const uint64_t rest = wanted - got;
    if (rest >= static_cast<uint64_t>(stream->bufferSize)) {
      // The rest goes straight into the caller's memory, and the call ends behind it.
      if (Has(stream, STREAM_NOSYSREAD)) break;
      if (Has(stream, STREAM_EOF) || Has(stream, STREAM_ERROR)) {
        FailStream();
        break;
      }
      if (FlushOne(stream) != 0) break;
      if (Has(stream, STREAM_LINEBUF)) FlushLineBuffered();
      size_t arrived = 0;
      if (!Plat_ReadFile(HandleOf(stream), out + got, static_cast<size_t>(rest), &arrived)) {
        stream->flags |= STREAM_EOF | STREAM_ERROR;
        Errno_FromLastError();
      } else if (arrived == 0) {
        stream->flags |= STREAM_EOF;
      }
      got += arrived;
      break;
    }
    int32_t c = Stream_Fill(stream);
    if (c < 0) break;
    out[got++] = static_cast<uint8_t>(c);
  }
  return static_cast<uint32_t>(got / size);
}

int32_t Stream_Flush(Stream* stream) {
  if (stream != nullptr) return FlushOne(stream);
  int32_t result = 0;
  ListHeader* list = StreamList();
  for (ListNode* node = list->head; node->succ != nullptr; node = node->succ) {
    if (FlushOne(&reinterpret_cast<StreamRecord*>(node)->stream) != 0) result = -1;
  }
  return result;
}

int64_t Stream_Tell(Stream* stream) {
  if (Has(stream, STREAM_ERROR)) return FailStream();
  int64_t position = 0;
  if (!Plat_SeekFile(HandleOf(stream), 0, PlatSeek::Current, &position)) {
    stream->flags |= STREAM_ERROR;
    Errno_FromLastError();
    return -1;
  }
  if (Has(stream, STREAM_READING)) position -= stream->readCount;
  position -= stream->pushCount;
  if (Has(stream, STREAM_WRITING)) position += Used(stream);
  return position;
}

int32_t Stream_Seek(Stream* stream, int64_t offset, int32_t origin) {
  PlatSeek from = PlatSeek::Begin;
  switch (origin) {
    case 0: from = PlatSeek::Begin; break;
    case 1: from = PlatSeek::Current; break;
    case 2: from = PlatSeek::End; break;
    default:
      Errno_Set(ERRNUM_INVAL);
      return -1;
  }
  if (Has(stream, STREAM_ERROR)) return FailStream();
  if (FlushOne(stream) != 0) return -1;
  // The system handle stands behind the unread and pushed-back bytes.
  if (origin == 1) offset -= static_cast<int64_t>(stream->readCount) + stream->pushCount;
  stream->readCount = 0;
  stream->pushCount = 0;
  stream->position = stream->buffer;
  stream->flags &= static_cast<uint16_t>(~(STREAM_EOF | STREAM_READING));
  if (origin == 1 && offset == 0) return 0;
  if (!Plat_SeekFile(HandleOf(stream), offset, from, nullptr)) {
    Errno_FromLastError();
    stream->flags |= STREAM_ERROR;
    return -1;
  }
  return 0;
}

int32_t Stream_Error(Stream* stream) { return Has(stream, STREAM_ERROR) ? 1 : 0; }

int32_t Stream_Eof(Stream* stream) { return Has(stream, STREAM_EOF) ? 1 : 0; }

uint16_t Stream_VPrintf(Stream* stream, const char* format, va_list args) {
  StreamPrintBuffer buffer{stream, {}, 0, 0};
  Fmt_Run(format, args, Stream_PutCharCb, &buffer);
  StreamPrint_Drain(&buffer);
  return buffer.total;
}

uint16_t Stream_Printf(Stream* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const uint16_t total = Stream_VPrintf(stream, format, args);
  va_end(args);
  return total;
}
