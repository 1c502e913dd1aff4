// exchange_stream.cpp — T_FileTextStream: line breaks, counts and errors over a base-library stream.
#include "workflows/exchange_stream.h"

#include <algorithm>
#include <cstring>

#include "base/allocator.h"
#include "base/errnum.h"
#include "base/file.h"
#include "base/safefile.h"
#include "base/stream.h"

namespace {
/// The bytes a read stream takes from its file at once: as many as the file's own buffer holds, so
/// that the file is read in the same pieces as byte by byte.
constexpr uint32_t kRunBytes = STREAM_BUFFER_SIZE;
}  // namespace

T_FileTextStream::T_FileTextStream(T_Application* app, Stream* file, int32_t size, bool owns, Kind kind)
    : app_(app), file_(file), size_(size), owns_(owns), kind_(kind) {}

T_FileTextStream::~T_FileTextStream() {
  if (file_ == nullptr || !owns_) return;
  if (kind_ == Kind::kSafeWrite) {
    SafeWrite_Abort(file_);
  } else {
    Stream_Close(file_);
  }
}

Owned<T_TextStream> T_FileTextStream::OpenRead(T_Application* app, const char* path) {
  if (path == nullptr) return Owned<T_TextStream>();
  // Exchange files are bytes: nothing is translated on the way in.
  Stream* file = Stream_Open(path, "rb");
  if (file == nullptr) return Owned<T_TextStream>();
  int64_t size = 0;
  // The low 32 bits, as the interface counts sizes.
  const int32_t low = File_GetSize(path, &size) ? static_cast<int32_t>(static_cast<uint32_t>(size)) : -1;
  return Owned<T_TextStream>(DefaultAllocator->New<T_FileTextStream>(app, file, low, true, Kind::kRead));
}

Owned<T_TextStream> T_FileTextStream::OpenWrite(T_Application* app, const char* path) {
  if (path == nullptr) return Owned<T_TextStream>();
  Stream* file = SafeWrite_Begin(path);
  if (file == nullptr) return Owned<T_TextStream>();
  return Owned<T_TextStream>(DefaultAllocator->New<T_FileTextStream>(app, file, 0, true, Kind::kSafeWrite));
}

void T_FileTextStream::Release() { DefaultAllocator->Delete(this); }

void T_FileTextStream::TakePendingError() {
  if (HasBytes() || pendingError_ == 0) return;
  error_ = pendingError_;
  pendingError_ = 0;
}

bool T_FileTextStream::IsEof() {
  TakePendingError();
  return file_ == nullptr || (!HasBytes() && Stream_Eof(file_) != 0);
}

bool T_FileTextStream::IsError() {
  TakePendingError();
  return error_ != 0 || (file_ != nullptr && !HasBytes() && Stream_Error(file_) != 0);
}

const char* T_FileTextStream::ErrorText() { return error_ != 0 ? "unknown error" : nullptr; }

int32_t T_FileTextStream::Tell() {
  if (file_ == nullptr) return -1;
  // A read stream is where its bytes taken bring it; asking the file would be a system call each
  // time the import shows its progress.
  if (kind_ == Kind::kRead && !IsError()) return static_cast<int32_t>(static_cast<uint32_t>(taken_));
  const int64_t position = Stream_Tell(file_);
  if (position < 0) {
    RecordError();
    return -1;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(position));
}

void T_FileTextStream::RecordError() {
  const int32_t number = Errno_Get();
  if (number != 0) error_ = number;
}

int32_t T_FileTextStream::TakeByte() {
  if (!HasBytes()) {
    if (pendingError_ != 0) {
      TakePendingError();
      return -1;
    }
    if (Stream_Eof(file_) != 0 || Stream_Error(file_) != 0) {
      // Past the end the file is asked once more, as a read byte by byte asks it: that call sets
      // the base library's error number to the one of a stream that has ended.
      static_cast<void>(Stream_GetChar(file_));
      if (Stream_Error(file_) != 0) RecordError();
      return -1;
    }
    if (!run_) run_ = std::make_unique<char[]>(kRunBytes);
    next_ = 0;
    end_ = Stream_Read(run_.get(), 1, kRunBytes, file_);
    if (Stream_Error(file_) != 0) {
      // The bytes that came before the failure are handed out first; the error follows them.
      const int32_t number = Errno_Get();
      if (end_ == 0) {
        if (number != 0) error_ = number;
        return -1;
      }
      pendingError_ = number;
    }
    if (end_ == 0) return -1;
  }
  return static_cast<unsigned char>(run_[next_++]);
}

int32_t T_FileTextStream::NextChar() {
  if (file_ == nullptr) return -1;
  const int32_t c = kind_ == Kind::kRead ? TakeByte() : Stream_GetChar(file_);
  if (c < 0) {
    if (kind_ != Kind::kRead && Stream_Error(file_) != 0) RecordError();
    return -1;
  }
  ++taken_;
  ++column_;
  if (c == 13 || c == 10) {
    column_ = 0;
    if (previousBreak_ != -1 && previousBreak_ != c) {
      // The second byte of a CR LF or LF CR pair: a line feed of its own, but no new line.
      previousBreak_ = -1;
      return 10;
    }
    ++lines_;
    previousBreak_ = c;
    return 10;
  }
  previousBreak_ = -1;
  return c;
}

int32_t T_FileTextStream::GetChar() { return NextChar(); }

int32_t T_FileTextStream::Read(char* buffer, int32_t n) {
  int32_t count = 0;
  int32_t result = 0;
  for (;;) {
    if (count >= n) {
      result = count;
      break;
    }
    if (IsEof()) {
      result = -1;
      break;
    }
    const int32_t c = NextChar();
    if (c < 0) {
      result = -1;
      break;
    }
    buffer[count++] = static_cast<char>(c);
  }
  if (n >= 0) buffer[count] = '\0';
  return result;
}

int32_t T_FileTextStream::ReadLine(char* buffer, int32_t n) {
  int32_t count = 0;
  int32_t result = 0;
  for (;;) {
    if (count >= n) {
      result = count;
      break;
    }
    if (IsEof()) {
      result = -1;
      break;
    }
    if (HasBytes()) {
      // The bytes up to the next break, or as many as the buffer takes, at once; they are no
      // breaks, so they only move the counts on.
      const char* from = run_.get() + next_;
      const uint32_t most = std::min(end_ - next_, static_cast<uint32_t>(n - count));
      uint32_t k = 0;
      while (k < most && from[k] != 13 && from[k] != 10) ++k;
      if (k > 0) {
        std::memcpy(buffer + count, from, k);
        count += static_cast<int32_t>(k);
        next_ += k;
        taken_ += k;
        column_ += static_cast<int32_t>(k);
        previousBreak_ = -1;
        continue;
      }
    }
    const int32_t c = NextChar();
    if (c < 0) {
      result = -1;
      break;
    }
    if (c == 10) {
      result = count;
      break;
    }
    buffer[count++] = static_cast<char>(c);
  }
  if (n >= 0) buffer[count] = '\0';
  return result;
}

bool T_FileTextStream::NewLines(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (!Write("\r\n", 2)) return false;
  }
  return true;
}

bool T_FileTextStream::PutChar(int32_t character) {
  if (file_ == nullptr) return false;
  if (Stream_PutChar(character & 0xFF, file_) < 0) {
    RecordError();
    return false;
  }
  return true;
}

bool T_FileTextStream::Write(const char* bytes, int32_t n) {
  if (n == 0) return true;
  if (n < 0 || bytes == nullptr || file_ == nullptr) return false;
  if (Stream_Write(bytes, static_cast<uint32_t>(n), 1, file_) != 1) {
    RecordError();
    return false;
  }
  return true;
}

bool T_FileTextStream::WriteString(const char* text) {
  if (text == nullptr) return false;
  const size_t length = std::strlen(text);
  if (length > size_t(INT32_MAX)) return false;
  return Write(text, static_cast<int32_t>(length));
}

bool T_FileTextStream::Commit() {
  if (kind_ != Kind::kSafeWrite || file_ == nullptr || !owns_) return false;
  Stream* file = file_;
  file_ = nullptr;
  if (SafeWrite_Commit(file) != 0) {
    RecordError();
    if (error_ == 0) error_ = ERRNUM_OTHER;
    return false;
  }
  return true;
}
