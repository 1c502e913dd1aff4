// byte_stream.cpp — file and string sources and sinks, and the two debug prints.
//
// A file source detects the page's encoding and checks that its bytes decode before the parse
// begins, so that a page is refused before anything of it is stored. A page that fits in one
// buffer is read and decoded whole; a larger one is read a buffer at a time and each buffer is
// decoded when the parser asks for it, so that neither its bytes nor its text are ever held whole.
// A file sink writes through the safe replace helper, so an interrupted or failed write never
// leaves a half page where a good one was.
#include "byte_stream.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/errnum.h"
#include "base/file.h"
#include "base/safefile.h"
#include "base/stream.h"
#include "platform/files.h"
#include "small_object.h"

namespace parser_html_ns {

namespace {

// ---------------------------------------------------------------------------------------------
// Sources

// Hands out internal text a block at a time; `Fill` gives the next block when one is used up.
class T_TextSource : public T_ByteSource {
 public:
  char Get() final {
    if (position_ < text_.size() || Fill()) return text_[position_++];
    atEnd_ = true;
    return '\n';
  }

  bool IsEnd() final { return atEnd_; }

  size_t GetBlock(const char** data) final {
    if (position_ >= text_.size() && !Fill()) {
      atEnd_ = true;
      return 0;
    }
    *data = text_.data() + position_;
    const size_t n = text_.size() - position_;
    position_ = text_.size();
    return n;
  }

 protected:
  T_TextSource() = default;
  explicit T_TextSource(std::string&& text) : text_(std::move(text)) {}
  ~T_TextSource() override = default;

  // Puts the next block into `text_` from its start; false when there is none.
  virtual bool Fill() { return false; }

  std::string text_;
  size_t position_ = 0;

 private:
  bool atEnd_ = false;
};

// The page as internal text, decoded whole when the file was opened: a page whose bytes are not
// valid in its encoding is refused then, before the parse begins.
class T_FileSource final : public T_TextSource {
 public:
  explicit T_FileSource(std::string&& text) : T_TextSource(std::move(text)) {}

  void Release() override { DeleteSmallObject(this); }
};

// Closes a file that is read.
struct FileCloser {
  PlatFile file;
  ~FileCloser() {
    if (file != nullptr) Plat_CloseFile(file);  // a read-only handle loses nothing when its close fails
  }
};

// A page larger than its buffer, decoded a buffer at a time while the parser reads it. The page
// was read through once when it was opened (its encoding detected, its bytes found valid), so a
// buffer that does not decode now means the file changed meanwhile: that fails as a read does.
class T_FileStreamSource final : public T_TextSource {
 public:
  // Reads the file from where it stands; the first `held` bytes of `buffer` are its first bytes,
  // read already.
  T_FileStreamSource(PlatFile file, const T_PageEncoding& encoding, std::string&& buffer, size_t held)
      : closer_{file}, decoder_(encoding), raw_(std::move(buffer)), held_(held) {
    text_.reserve(raw_.size());
  }

  void Release() override { DeleteSmallObject(this); }

 private:
  // Decodes the next buffer of the file into the text; false at the end of the file.
  bool Fill() override {
    text_.clear();
    position_ = 0;
    while (!ended_) {
      size_t done = held_;
      held_ = 0;
      if (done == 0 && !Plat_ReadFile(closer_.file, raw_.data(), raw_.size(), &done)) throw HTML_ERROR_READ;
      // A regular file gives less than asked only at its end.
      ended_ = done < raw_.size();
      if (!decoder_.Put(raw_.data(), done, text_) || (ended_ && !decoder_.Finish(text_))) throw HTML_ERROR_READ;
      if (!text_.empty()) return true;
    }
    return false;
  }

  FileCloser closer_;
  T_PageTextDecoder decoder_;
  std::string raw_;
  size_t held_;
  bool ended_ = false;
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
  size_t GetBlock(const char** data) override {
    const size_t n = std::strlen(position_);
    if (n == 0) {
      atEnd_ = true;
      return 0;
    }
    *data = position_;
    position_ += n;
    return n;
  }

 private:
  const char* position_;
  bool atEnd_ = false;
};

// ---------------------------------------------------------------------------------------------
// Sinks

// The conversion room of the file sinks, kept from one page's sink to the next: a page's chunks
// are converted into a few kilobytes of room, which each page's sink would otherwise take from
// the heap and give back. One room is kept (a sink that finds none takes its own); the library's
// unload gives it back, and a room given back after that is freed at once.
struct T_KeptRoom {
  std::atomic<std::string*> room{nullptr};
  std::atomic<bool> closed{false};
};
constinit T_KeptRoom g_keptRoom;

struct T_KeptRoomRelease {
  ~T_KeptRoomRelease() {
    g_keptRoom.closed.store(true, std::memory_order_relaxed);
    delete g_keptRoom.room.exchange(nullptr, std::memory_order_acquire);
  }
};
T_KeptRoomRelease g_keptRoomRelease;

std::string* TakeRoom() {
  if (std::string* kept = g_keptRoom.room.exchange(nullptr, std::memory_order_acquire)) return kept;
  return new std::string();
}

void GiveRoom(std::string* room) {
  room->clear();
  std::string* none = nullptr;
  if (g_keptRoom.closed.load(std::memory_order_relaxed) ||
      !g_keptRoom.room.compare_exchange_strong(none, room, std::memory_order_release, std::memory_order_relaxed)) {
    delete room;
  }
}

class T_FileSink final : public T_ByteSink {
 public:
  T_FileSink(Stream* file, const T_PageEncoding& encoding) : file_(file), encoder_(encoding) {}

  // The page goes in place only through Close, which reports the outcome: a sink released
  // without it (its writer failed somewhere, or never finished) leaves the old page as it was.
  ~T_FileSink() override {
    if (file_ != nullptr) SafeWrite_Abort(file_);
    if (scratch_ != nullptr) GiveRoom(scratch_);
  }

  void Release() override { DeleteSmallObject(this); }

  // Whether the sink's conversion could be opened, and the page's byte-order mark.
  bool IsReady() const { return encoder_.IsReady(); }
  std::string BomBytes() { return encoder_.BomBytes(); }

  void PutChar(char c) override {
    std::string& scratch = Scratch();
    scratch.clear();
    encoder_.Put(&c, 1, scratch);
    WriteBytes(scratch);
  }

  void Write(const char* s, uint32_t m) override {
    if (s == nullptr) return;
    const size_t n = strnlen(s, m);
    if (n > 0) WriteCounted(s, n);
  }

  void WriteCounted(const char* s, size_t n) override {
    if (n == 0) return;
    // Most chunks are their own page bytes: they go to the file without the copy.
    const size_t passing = encoder_.PassingLength(s, n);
    if (passing == n) {
      Check();
      if (Stream_Write(s, static_cast<uint32_t>(n), 1, file_) != 1) Fail();
      return;
    }
    WriteBytes(Convert(s, passing, n));
  }

  // A page that comes whole, as most do, and finds nothing buffered before it (no byte-order
  // mark) goes from its writer's buffer, or from its conversion, to the file with the one write
  // the stream's flush would make of it, without being copied into the stream's buffer first.
  void CloseWith(const char* s, size_t n) override {
    if (n == 0 || closed_ || failed_ || file_ == nullptr || Stream_Pending(file_) != 0) {
      T_ByteSink::CloseWith(s, n);
      return;
    }
    const size_t passing = encoder_.PassingLength(s, n);
    std::string_view page(s, n);
    if (passing != n) {
      std::string& converted = Convert(s, passing, n);
      encoder_.Finish(converted);
      page = converted;
    }
    // Bytes that pass leave nothing waiting in the encoder: its Finish would add none to them.
    if (!page.empty() && Stream_WriteDirect(page.data(), static_cast<uint32_t>(page.size()), file_) != page.size()) {
      Fail();
    }
    closed_ = true;
    Stream* file = file_;
    file_ = nullptr;
    Commit(file);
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
    // What an encoding has left at the end is a few bytes, if any: a page that converted nothing
    // takes no room for them.
    std::string ending;
    std::string& tail = scratch_ != nullptr ? *scratch_ : ending;
    tail.clear();
    encoder_.Finish(tail);
    if (!tail.empty() && Stream_Write(tail.data(), static_cast<uint32_t>(tail.size()), 1, file) != 1) {
      failed_ = true;
      SafeWrite_Abort(file);
      throw HTML_ERROR_WRITE;
    }
    Commit(file);
  }

 private:
  // Puts the page in place of the old one; the file is the sink's no longer.
  void Commit(Stream* file) {
    if (SafeWrite_Commit(file) != 0) {
      failed_ = true;
      throw HTML_ERROR_WRITE;
    }
  }
  // The n bytes converted into the conversion room, the first `passing` (PassingLength's) as
  // they are.
  std::string& Convert(const char* s, size_t passing, size_t n) {
    std::string& scratch = Scratch();
    scratch.clear();
    // A page's chunks are converted into one string, which would otherwise grow by doubling
    // through its first chunk: room for a chunk of characters of three bytes each is taken at once.
    if (scratch.capacity() < 3 * n) scratch.reserve(3 * n);
    // The bytes that pass are not looked at again.
    encoder_.PutPassing(s, passing, n, scratch);
    return scratch;
  }
  void Check() {
    if (file_ == nullptr) throw HTML_ERROR_WRITE;
  }
  [[noreturn]] void Fail() {
    failed_ = true;
    throw HTML_ERROR_WRITE;
  }
  // The conversion room, taken at its first use.
  std::string& Scratch() {
    if (scratch_ == nullptr) scratch_ = TakeRoom();
    return *scratch_;
  }
  void WriteBytes(const std::string& bytes) {
    Check();
    if (bytes.empty()) return;
    if (Stream_Write(bytes.data(), static_cast<uint32_t>(bytes.size()), 1, file_) != 1) Fail();
  }

  Stream* file_;
  T_PageTextEncoder encoder_;
  bool failed_ = false;
  bool closed_ = false;
  std::string* scratch_ = nullptr;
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
  void WriteCounted(const char* s, size_t n) override {
    if (n > 0) target_->AppendN(s, static_cast<uint32_t>(n));
  }
  void Flush() override {}
  void Close() override {}

 private:
  PString* target_;
};

// A folder, a pipe, a socket or a device is no page: it fails as "cannot open", not as a lack of
// rights. Asked only once an open has been refused, so that a page costs no look of its own.
bool IsNoPageFile(const char* name) {
  int32_t attributes = File_GetAttributes(name);
  return attributes >= 0 && (attributes & (FILE_ATTR_DIRECTORY | FILE_ATTR_DEVICE)) != 0;
}

html_error_type OpenFailure(const char* name) {
  if (Errno_Get() != ERRNUM_ACCES) return HTML_ERROR_OPEN;
  // The system refuses a folder, a pipe or a socket as it refuses a file without rights.
  const int32_t number = Errno_Get();
  const bool noPage = IsNoPageFile(name);
  Errno_Set(number);
  return noPage ? HTML_ERROR_OPEN : HTML_ERROR_ACCESS;
}

// Reads the whole file. Its size at the open says how much to ask for, one byte more, so that a
// page usually arrives in one read whose shortness marks the end; a file that grew meanwhile is
// read on until a read falls short.
bool ReadWhole(PlatFile file, std::string& bytes) {
  constexpr size_t kLeast = 4096;
  // Below what the system moves in one read at most, so that only the end makes a read short.
  constexpr size_t kMost = size_t{1} << 30;
  const int64_t opened = Plat_GetOpenedSize(file);
  size_t want = opened > 0 && static_cast<uint64_t>(opened) < kMost ? static_cast<size_t>(opened) + 1 : kLeast;
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(had + want);
    size_t done = 0;
    if (!Plat_ReadFile(file, bytes.data() + had, want, &done)) return false;
    bytes.resize(had + done);
    if (done < want) return true;
    want = bytes.size() < kLeast ? kLeast : bytes.size() < kMost ? bytes.size() : kMost;
  }
}

// The way of a page larger than one buffer: its first buffer, and as much more as the detection
// needs, are read now. A page in Windows-1252, or in UTF-8 that is valid all through, becomes a
// source that reads and decodes the file a buffer at a time; it takes the file out of the closer,
// which is left empty also when the allocator fails (null then). Null with the file in the closer
// for a page that takes the way of a page read whole (an encoding of the C library, bytes to be
// refused, a file that shrank): the file then stands at its start again.
Owned<T_ByteSource> OpenStreamedInput(FileCloser& closer, T_PageEncoding* encoding) {
  std::string buffer(FILE_INPUT_BUFFER_BYTES, '\0');
  size_t held = 0;
  if (!Plat_ReadFile(closer.file, buffer.data(), buffer.size(), &held)) throw HTML_ERROR_READ;
  bool streams = held == buffer.size();
  if (streams) {
    T_EncodingDetector detector;
    detector.Feed(buffer.data(), held);
    if (!detector.IsSettled() || detector.Result().Form() == T_EncodingForm::Utf8) {
      // What the page is, or whether its UTF-8 is valid all through, only all its bytes tell.
      for (size_t done = held; done == buffer.size();) {
        if (!Plat_ReadFile(closer.file, buffer.data(), buffer.size(), &done)) throw HTML_ERROR_READ;
        detector.Feed(buffer.data(), done);
      }
      held = 0;
    }
    const T_PageEncoding detected = detector.Result();
    streams = detected.IsKnown() && (detected.Form() == T_EncodingForm::Windows1252 ||
                                     (detected.Form() == T_EncodingForm::Utf8 && detector.IsWellFormedUtf8()));
    if (streams) {
      // Read through for the detection, the page is read again from its start.
      if (held == 0 && !Plat_SeekFile(closer.file, 0, PlatSeek::Begin, nullptr)) throw HTML_ERROR_READ;
      if (encoding != nullptr) *encoding = detected;
      auto* source = NewSmallObject<T_FileStreamSource>(closer.file, detected, std::move(buffer), held);
      if (source == nullptr) Plat_CloseFile(closer.file);
      closer.file = nullptr;
      return Owned<T_ByteSource>(source);
    }
  }
  if (!Plat_SeekFile(closer.file, 0, PlatSeek::Begin, nullptr)) throw HTML_ERROR_READ;
  return Owned<T_ByteSource>();
}

}  // namespace

Owned<T_ByteSource> OpenFileInput(const char* fileName, T_PageEncoding* encoding, size_t* badOffset) {
  if (fileName == nullptr) throw HTML_ERROR_OPEN;
  // The platform's open never waits for a pipe's writer; a folder, a pipe or a socket it refuses.
  PlatFile file = Plat_OpenFile(fileName, PlatAccess::Read, PlatCreate::OpenExisting);
  if (file == nullptr) {
    Errno_FromLastError();
    throw OpenFailure(fileName);
  }
  std::string bytes;
  {
    FileCloser closer{file};
    // Only a disk file is a page: a device could feed the parser forever.
    if (Plat_GetFileKind(file) != PlatFileKind::Disk) throw HTML_ERROR_OPEN;
    if (Plat_GetOpenedSize(file) >= static_cast<int64_t>(FILE_INPUT_BUFFER_BYTES)) {
      Owned<T_ByteSource> streamed = OpenStreamedInput(closer, encoding);
      // Null from the allocator (the file is closed then) or for a page read whole.
      if (streamed || closer.file == nullptr) return streamed;
    }
    // A failing disk must not pass for a shorter page.
    if (!ReadWhole(file, bytes)) throw HTML_ERROR_READ;
  }

  const T_PageEncoding detected = DetectPageEncoding(bytes);
  if (encoding != nullptr) *encoding = detected;
  std::string text;
  // Nothing is guessed: an encoding nobody knows, or bytes that are no characters of it, refuse
  // the page.
  if (!DecodePageBytes(std::move(bytes), detected, text, badOffset)) throw HTML_ERROR_ENCODING;
  return Owned<T_ByteSource>(NewSmallObject<T_FileSource>(std::move(text)));
}

Owned<T_ByteSink> OpenFileOutput(const char* fileName, const T_PageEncoding& encoding) {
  if (fileName == nullptr) throw HTML_ERROR_OPEN;
  // The one look at the target happens in the safe replace: a folder, a pipe, a socket or a device
  // is refused there before anything is created.
  Stream* file = SafeWrite_BeginFile(fileName);
  // The conversion is tried before the page is written. A target that is no page file says so
  // first, then an encoding that cannot be converted, then any other refusal.
  if (file == nullptr) {
    const int32_t number = Errno_Get();
    if (number == ERRNUM_ACCES && IsNoPageFile(fileName)) throw HTML_ERROR_OPEN;
    if (!T_PageTextEncoder(encoding).IsReady()) throw HTML_ERROR_ENCODING;
    Errno_Set(number);
    throw number == ERRNUM_ACCES ? HTML_ERROR_ACCESS : HTML_ERROR_OPEN;
  }
  // The sink's own conversion is the one tried: opening a conversion of the C library costs more
  // than a page of a few kilobytes takes to write.
  T_FileSink* sink = NewSmallObject<T_FileSink>(file, encoding);
  if (sink == nullptr) {
    SafeWrite_Abort(file);
    if (!T_PageTextEncoder(encoding).IsReady()) throw HTML_ERROR_ENCODING;
    return Owned<T_ByteSink>();
  }
  // Released without Close, the sink gives up its file: the old page stays.
  Owned<T_ByteSink> owned(sink);
  if (!sink->IsReady()) throw HTML_ERROR_ENCODING;
  // A ready sink has the mark its encoding names: a page without one makes none.
  if (encoding.HasBom()) {
    const std::string bom = sink->BomBytes();
    if (!bom.empty() && Stream_Write(bom.data(), static_cast<uint32_t>(bom.size()), 1, file) != 1) {
      throw HTML_ERROR_WRITE;
    }
  }
  return owned;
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
