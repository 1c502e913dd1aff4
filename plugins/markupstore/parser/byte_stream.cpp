// byte_stream.cpp — file and string sources and sinks, and the two debug prints.
//
// A file source reads its page twice: once to detect the encoding, then, after a seek back, to
// deliver the page character by character as internal text. A file sink writes through the safe
// replace helper, so an interrupted or failed write never leaves a half page where a good one was.
#include "byte_stream.h"

#include <cstdarg>
#include <cstring>
#include <exception>
#include <string>

#include "base/errnum.h"
#include "base/file.h"
#include "base/safefile.h"
#include "base/stream.h"
#include "page_encoding_internal.h"
#include "platform/files.h"
#include "small_object.h"

namespace parser_html_ns {

namespace {

// ---------------------------------------------------------------------------------------------
// Sources

class T_FileSource final : public T_ByteSource {
 public:
  T_FileSource(Stream* file, T_PageEncoding encoding) : file_(file), encoding_(encoding) {}
  ~T_FileSource() override {
    if (ownsFile_ && file_ != nullptr) Stream_Close(file_);
  }

  void Release() override { DeleteSmallObject(this); }

  char Get() override {
    if (queuePos_ < queue_.size()) return queue_[queuePos_++];
    if (atEnd_) return '\n';
    if (rawCount_ == 0) {
      int32_t c = ReadByte();
      if (c < 0) {
        atEnd_ = true;
        return '\n';
      }
      raw_[rawCount_++] = static_cast<char>(c);
    }
    // A byte from 0x80 up may begin a sequence of several bytes in a UTF-8 page: gather them.
    if (static_cast<unsigned char>(raw_[0]) >= 0x80) {
      while (rawCount_ < MaxCharacterBytes(encoding_)) {
        int32_t c = ReadByte();
        if (c < 0) break;
        raw_[rawCount_++] = static_cast<char>(c);
      }
    }
    queue_.clear();
    queuePos_ = 0;
    size_t taken = DecodeOneCharacter(raw_, rawCount_, encoding_, queue_);
    std::memmove(raw_, raw_ + taken, rawCount_ - taken);
    rawCount_ -= taken;
    return queue_[queuePos_++];
  }

  // The end is raised by the Get that meets it: bytes read ahead for a character do not count,
  // or the reader would take the page's last character for its end.
  bool IsEnd() override { return atEnd_; }

 private:
  int32_t ReadByte() {
    if (eofSeen_) return -1;
    int32_t c = Stream_GetChar(file_);
    if (c < 0) {
      // A failing disk must not pass for a shorter page.
      if (Stream_Error(file_) != 0) throw HTML_ERROR_READ;
      eofSeen_ = true;
    }
    return c;
  }

  Stream* file_;
  bool ownsFile_ = true;
  bool atEnd_ = false;
  T_PageEncoding encoding_;
  bool eofSeen_ = false;
  char raw_[4];
  size_t rawCount_ = 0;
  std::string queue_;  // internal text of the last character, not yet handed out
  size_t queuePos_ = 0;
};

class T_StringSource final : public T_ByteSource {
 public:
  explicit T_StringSource(const char* text) : position_(text != nullptr ? text : "") {}
  void Release() override { DeleteSmallObject(this); }
  char Get() override {
    if (*position_ != 0) return *position_++;
    atEnd_ = true;
    return '\n';
  }
  bool IsEnd() override { return atEnd_; }

 private:
  const char* position_;
  bool atEnd_ = false;
};

// ---------------------------------------------------------------------------------------------
// Sinks

class T_FileSink final : public T_ByteSink {
 public:
  T_FileSink(Stream* file, T_PageEncoding encoding)
      : file_(file), encoder_(encoding), unwinding_(std::uncaught_exceptions()) {}

  ~T_FileSink() override {
    if (file_ == nullptr) return;
    Stream* file = file_;
    file_ = nullptr;
    // Released while an exception travels (the page writer failed somewhere) or after a failed
    // write: the old page stays.
    if (failed_ || std::uncaught_exceptions() > unwinding_) {
      SafeWrite_Abort(file);
      return;
    }
    scratch_.clear();
    encoder_.Finish(scratch_);
    if (!scratch_.empty() && Stream_Write(scratch_.data(), static_cast<uint32_t>(scratch_.size()), 1, file) != 1) {
      SafeWrite_Abort(file);
      return;
    }
    // The outcome can only be reported by Close; a failed commit still leaves the old page.
    (void)SafeWrite_Commit(file);
  }

  void Release() override { DeleteSmallObject(this); }

  void PutChar(char c) override {
    scratch_.clear();
    encoder_.Put(&c, 1, scratch_);
    WriteBytes();
  }

  void Write(const char* s, uint32_t m) override {
    if (s == nullptr) return;
    size_t n = strnlen(s, m);
    if (n == 0) return;
    scratch_.clear();
    encoder_.Put(s, n, scratch_);
    WriteBytes();
  }

  void Flush() override {
    Check();
    if (Stream_Flush(file_) != 0) Fail();
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    Stream* file = file_;
    file_ = nullptr;
    if (file == nullptr) throw HTML_ERROR_WRITE;
    if (failed_) {
      SafeWrite_Abort(file);
      throw HTML_ERROR_WRITE;
    }
    scratch_.clear();
    encoder_.Finish(scratch_);
    if (!scratch_.empty() && Stream_Write(scratch_.data(), static_cast<uint32_t>(scratch_.size()), 1, file) != 1) {
      failed_ = true;
      SafeWrite_Abort(file);
      throw HTML_ERROR_WRITE;
    }
    if (SafeWrite_Commit(file) != 0) {
      failed_ = true;
      throw HTML_ERROR_WRITE;
    }
  }

 private:
  void Check() {
    if (file_ == nullptr) throw HTML_ERROR_WRITE;
  }
  [[noreturn]] void Fail() {
    failed_ = true;
    throw HTML_ERROR_WRITE;
  }
  void WriteBytes() {
    Check();
    if (scratch_.empty()) return;
    if (Stream_Write(scratch_.data(), static_cast<uint32_t>(scratch_.size()), 1, file_) != 1) Fail();
  }

  Stream* file_;
  T_PageTextEncoder encoder_;
  int unwinding_;
  bool failed_ = false;
  bool closed_ = false;
  std::string scratch_;
};

class T_StringSink final : public T_ByteSink {
 public:
  explicit T_StringSink(PString* target) : target_(target) {}
  void Release() override { DeleteSmallObject(this); }
  void PutChar(char c) override { target_->AppendChar(c); }
  void Write(const char* s, uint32_t m) override {
    if (s == nullptr) return;
    size_t n = strnlen(s, m);
    if (n > 0) target_->AppendN(s, static_cast<uint32_t>(n));
  }
  void Flush() override {}
  void Close() override {}

 private:
  PString* target_;
};

// A folder, a pipe, a socket or a device is no page: it fails as "cannot open" before anything
// is opened, so a pipe without a writer cannot block the parse.
bool IsNoPageFile(const char* name) {
  int32_t attributes = File_GetAttributes(name);
  return attributes >= 0 && (attributes & (FILE_ATTR_DIRECTORY | FILE_ATTR_DEVICE)) != 0;
}

html_error_type OpenFailure() { return Errno_Get() == ERRNUM_ACCES ? HTML_ERROR_ACCESS : HTML_ERROR_OPEN; }

// Closes a read stream unless it has been handed on.
struct StreamCloser {
  Stream* stream;
  ~StreamCloser() {
    if (stream != nullptr) Stream_Close(stream);
  }
};

}  // namespace

Owned<T_ByteSource> OpenFileInput(const char* fileName, T_PageEncoding* encoding) {
  if (fileName == nullptr || IsNoPageFile(fileName)) throw HTML_ERROR_OPEN;
  Stream* file = Stream_Open(fileName, "r");
  if (file == nullptr) throw OpenFailure();
  StreamCloser closer{file};
  // Only a disk file is a page: a device could feed the parser forever.
  if (Plat_GetFileKind(Fd_GetHandle(file->handleIndex)) != PlatFileKind::Disk) throw HTML_ERROR_OPEN;

  T_EncodingDetector detector;
  char chunk[8192];
  for (;;) {
    uint32_t n = Stream_Read(chunk, 1, sizeof chunk, file);
    if (n > 0) detector.Feed(chunk, n);
    if (n < sizeof chunk) break;
  }
  if (Stream_Error(file) != 0) throw HTML_ERROR_READ;
  T_PageEncoding detected = detector.Result();
  if (Stream_Seek(file, static_cast<int64_t>(detector.ContentOffset()), 0) != 0) throw HTML_ERROR_READ;
  if (encoding != nullptr) *encoding = detected;

  T_FileSource* source = NewSmallObject<T_FileSource>(file, detected);
  if (source == nullptr) return Owned<T_ByteSource>();
  closer.stream = nullptr;
  return Owned<T_ByteSource>(source);
}

Owned<T_ByteSink> OpenFileOutput(const char* fileName, T_PageEncoding encoding) {
  if (fileName == nullptr || IsNoPageFile(fileName)) throw HTML_ERROR_OPEN;
  Stream* file = SafeWrite_Begin(fileName);
  if (file == nullptr) throw OpenFailure();
  if (encoding == T_PageEncoding::Utf8Bom && Stream_Write("\xEF\xBB\xBF", 3, 1, file) != 1) {
    SafeWrite_Abort(file);
    throw HTML_ERROR_WRITE;
  }
  T_FileSink* sink = NewSmallObject<T_FileSink>(file, encoding);
  if (sink == nullptr) {
    SafeWrite_Abort(file);
    return Owned<T_ByteSink>();
  }
  return Owned<T_ByteSink>(sink);
}

Owned<T_ByteSource> OpenStringInput(const char* text) { return Owned<T_ByteSource>(NewSmallObject<T_StringSource>(text)); }

Owned<T_ByteSink> OpenStringOutput(PString* target) {
  target->Assign(nullptr);
  return Owned<T_ByteSink>(NewSmallObject<T_StringSink>(target));
}

DbgStream& Debug_Printf(DbgStream& stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vkprintf(format, args);
  va_end(args);
  return stream;
}

DbgStream& Debug_PrintfColoured(DbgStream& stream, const char* format, ...) {
  Dbg_SetColour(stream);
  va_list args;
  va_start(args, format);
  vkprintf(format, args);
  va_end(args);
  kprintf("\x1b[0m");
  return stream;
}

}  // namespace parser_html_ns
