// fmt_front.cpp — the front ends of the printf engine: caller's buffer and standard output.
//
// Each front end only supplies a sink and its data; the engine does all the formatting. The sized
// buffer front end keeps counting after the buffer is full so that callers learn the length the whole
// text would have had, as with C's snprintf.
#include "base/fmt.h"

#include <climits>

#include "platform/console.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Caller's buffer

void Str_PutCharCb(FmtState* state) {
  char*& cursor = *static_cast<char**>(state->data);
  *cursor++ = static_cast<char>(state->ch);
}

struct SizedBuffer {
  char* buffer;
  size_t size;
  size_t length;  // characters produced so far, stored or not
};

void Str_PutSizedCb(FmtState* state) {
  auto* target = static_cast<SizedBuffer*>(state->data);
  if (target->length + 1 < target->size) target->buffer[target->length] = static_cast<char>(state->ch);
  ++target->length;
}

// ---------------------------------------------------------------------------------------------
// Standard output

constexpr uint16_t kConsoleBlock = 96;

struct ConsoleBuffer {
  char text[kConsoleBlock];
  uint16_t fill;
  uint16_t total;  // wraps at 65536 like the count it is returned as
};

void Con_Flush(ConsoleBuffer* buffer) {
  // Without a standard output the characters are dropped, and only what reached it is counted.
  if (buffer->fill > 0 && Plat_StdOutAvailable() && Plat_WriteStdOut(buffer->text, buffer->fill)) {
    buffer->total = static_cast<uint16_t>(buffer->total + buffer->fill);
  }
  buffer->fill = 0;
}

void Con_PutCharCb(FmtState* state) {
  auto* buffer = static_cast<ConsoleBuffer*>(state->data);
  if (buffer->fill == kConsoleBlock) Con_Flush(buffer);
  buffer->text[buffer->fill++] = static_cast<char>(state->ch);
}

}  // namespace

void Fmt_Run(const char* format, va_list args, FmtSink sink, void* data) {
  FmtState state;
  state.format = format;
  state.width = 0;
  state.precision = FMT_NO_PRECISION;
  state.ch = 0;
  state.flags = 0;
  state.sink = sink;
  state.data = data;
  va_copy(state.args, args);
  struct ArgsRelease {
    FmtState* state;
    ~ArgsRelease() { va_end(state->args); }
  } release{&state};
  Fmt_Engine(&state);
}

int32_t Str_VPrintf(char* buffer, const char* format, va_list args) {
  char* cursor = buffer;
  Fmt_Run(format, args, Str_PutCharCb, &cursor);
  *cursor = '\0';
  return static_cast<int32_t>(cursor - buffer);
}

int32_t Str_Printf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t length = Str_VPrintf(buffer, format, args);
  va_end(args);
  return length;
}

int32_t Str_VNPrintf(char* buffer, size_t size, const char* format, va_list args) {
  SizedBuffer target{buffer, size, 0};
  Fmt_Run(format, args, Str_PutSizedCb, &target);
  if (size > 0) buffer[target.length < size ? target.length : size - 1] = '\0';
  return target.length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(target.length);
}

int32_t Str_NPrintf(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t length = Str_VNPrintf(buffer, size, format, args);
  va_end(args);
  return length;
}

uint16_t Con_VPrintf(const char* format, va_list args) {
  ConsoleBuffer buffer{{}, 0, 0};
  Fmt_Run(format, args, Con_PutCharCb, &buffer);
  Con_Flush(&buffer);
  return buffer.total;
}

uint16_t Con_Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const uint16_t count = Con_VPrintf(format, args);
  va_end(args);
  return count;
}
