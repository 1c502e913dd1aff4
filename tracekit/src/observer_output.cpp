// observer_output.cpp — routing of one trace message to the debug output, the callback and the
// protocol file.
//
// The text is formatted once per channel from the caller's argument list; the callback gets it
// through a 96-character buffer on the stack, so no message needs a heap block.
#include "observer_output.h"

#include "base/debug.h"
#include "base/fmt.h"
#include "observer_filter.h"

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
    if (prefix) Stream_Printf(file, "%s<%s>: ", level, shownId);
    Stream_VPrintf(file, format, args);
    Stream_Close(file);
  }

  continueLine = false;
}
