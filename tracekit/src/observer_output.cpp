// observer_output.cpp — routing of one trace message to the debug output, the callback and the
// protocol file.
//
// The text is formatted once per channel from the caller's argument list; the callback and the
// protocol file get it through 96-character buffers on the stack, so no message needs a heap block.
// The system's texts are Windows-1252; the protocol file is read outside, with a terminal, grep or
// an editor, which take text files as UTF-8, so every byte of it goes there as UTF-8.
#include "observer_output.h"

#include "base/debug.h"
#include "base/fmt.h"
#include "observer_filter.h"
#include "platform/charset.h"

namespace {

// Level names indexed by the highest level among the letters.
constexpr const char* kLevelNames[] = {"", "init", "warn", "error"};

int32_t HighestLevel(const char* letters) {
  int32_t level = 0;
  if (letters == nullptr) return level;
  for (const char* p = letters; *p != '\0'; ++p) {
    int32_t here = 0;
    if (*p == 'i') here = 1;
    if (*p == 'w') here = 2;
    if (*p == 'e') here = 3;
    if (here > level) level = here;
  }
  return level;
}

void Copy(char* target, const char* text, int32_t max) {
  int32_t n = 0;
  if (text != nullptr) {
    for (; n < max && text[n] != '\0'; ++n) target[n] = text[n];
  }
  target[n] = '\0';
}

// The callback channel's buffer: full chunks leave as soon as they are full, the rest at the end.
struct Chunker {
  ObserverCallback callback;
  char buffer[kObserverChunk];
  int32_t used;
};

void FlushChunk(Chunker& chunker) {
  if (chunker.used == 0) return;
  chunker.callback(nullptr, nullptr, chunker.buffer, chunker.used);
  chunker.used = 0;
}

void ChunkSink(FmtState* state) {
  Chunker& chunker = *static_cast<Chunker*>(state->data);
  chunker.buffer[chunker.used++] = static_cast<char>(state->ch);
  if (chunker.used == kObserverChunk) FlushChunk(chunker);
}

// The protocol file's buffer: filled with UTF-8, written whenever the next character would not fit.
struct FileWriter {
  Stream* file;
  char buffer[kObserverChunk];
  int32_t used;
};

void FlushFile(FileWriter& writer) {
  if (writer.used == 0) return;
  Stream_Write(writer.buffer, uint32_t(writer.used), 1, writer.file);
  writer.used = 0;
}

void FileSink(FmtState* state) {
  FileWriter& writer = *static_cast<FileWriter*>(state->data);
  char bytes[4] = {static_cast<char>(state->ch)};
  size_t count = 1;
  if (state->ch >= 0x80) {
    uint32_t code = Plat_Cp1252ToUnicode(state->ch);
    // The five bytes without a character keep their number, as the control character a browser
    // reads them as: nothing of a message is lost, and the file stays UTF-8.
    if (code == PLAT_NO_CHAR) code = state->ch;
    count = Plat_EncodeUtf8(code, bytes);
  }
  if (writer.used + int32_t(count) > kObserverChunk) FlushFile(writer);
  for (size_t i = 0; i < count; ++i) writer.buffer[writer.used++] = bytes[i];
}

void FileVPrintf(Stream* file, const char* format, va_list args) {
  FileWriter writer{file, {}, 0};
  Fmt_Run(format, args, FileSink, &writer);
  FlushFile(writer);
}

void FilePrintf(Stream* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FileVPrintf(file, format, args);
  va_end(args);
}

}  // namespace

void T_ObserverOutput::SetFileName(const char* name) {
  Copy(fileName_, name, kObserverNameMax);
  openedOnce_ = false;
}

void T_ObserverOutput::SetOpenMode(const char* mode) {
  if (mode == nullptr || mode[0] == '\0') mode = "w";
  Copy(openMode_, mode, kObserverModeMax);
  openedOnce_ = false;
}

Stream* T_ObserverOutput::OpenFile() {
  if (fileName_[0] == '\0') return nullptr;
  Stream* file = Stream_Open(fileName_, openedOnce_ ? "a" : openMode_);
  if (file != nullptr) openedOnce_ = true;
  return file;
}

void T_ObserverOutput::Message(const T_ObserverFilter& filter, const char* letters, const char* id,
                               const char* format, va_list args) {
  if (!filter.PassesLevel(letters) || !filter.PassesId(id)) {
    continueLine = false;
    return;
  }
  Stream* file = fileOn ? OpenFile() : nullptr;
  const char* level = kLevelNames[HighestLevel(letters)];
  const char* shownId = id != nullptr ? id : "";
  const bool prefix = letters != nullptr && id != nullptr && !continueLine;

  if (debugOn) {
    if (prefix) kprintf("%s<%s>: ", level, shownId);
    vkprintf(format, args);
  }

  if (callbackOn && callback != nullptr) {
    if (!continueLine && (level[0] != '\0' || shownId[0] != '\0')) {
      callback(level[0] != '\0' ? level : nullptr, shownId[0] != '\0' ? shownId : nullptr, nullptr, 0);
    }
    Chunker chunker{callback, {}, 0};
    Fmt_Run(format, args, ChunkSink, &chunker);
    FlushChunk(chunker);
    callback(nullptr, nullptr, nullptr, 0);
  }

  if (file != nullptr) {
    if (prefix) FilePrintf(file, "%s<%s>: ", level, shownId);
    FileVPrintf(file, format, args);
    Stream_Close(file);
  }

  continueLine = false;
}
