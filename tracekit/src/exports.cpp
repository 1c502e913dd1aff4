// exports.cpp — the exported functions of the trace library over its filter and output.
#include "tracekit.h"

#include "base/time.h"
#include "trace_state.h"

constinit TraceState g_traceState;

namespace {

T_ObserverFilter& Filter() { return Trace_State().filter; }
T_ObserverOutput& Output() { return Trace_State().output; }

// The longest time text; the time is formatted into a buffer of one more.
constexpr size_t kTimeTextMax = 127;

int32_t Swap(int32_t& field, int32_t on) {
  const int32_t old = field;
  field = on;
  return old;
}

// A message built from its own arguments, for texts that must not be read as a format.
void Emit(const char* levels, const char* channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Output().Message(Filter(), levels, channel, format, args);
  va_end(args);
}

}  // namespace

extern "C" {

int32_t Observer_Filename_s(const char* name) {
  Output().SetFileName(name);
  return 1;
}

int32_t Observer_FileOpenMode_s(const char* mode) {
  Output().SetOpenMode(mode);
  return 1;
}

int32_t Observer_WarnState_i(int32_t on) { return Swap(Filter().warn, on); }

int32_t Observer_ErrorState_i(int32_t on) { return Swap(Filter().error, on); }

int32_t Observer_InitState_i(int32_t on) { return Swap(Filter().init, on); }

void Observer_IncludeID_s(const char* list) { Filter().SetInclude(list); }

void Observer_ExcludeID_s(const char* list) { Filter().SetExclude(list); }

int32_t Observer_EnableOutput_ii(int32_t channel, int32_t on) {
  if (channel == 1) {
    Output().debugOn = on != 0;
    return 1;
  }
  if (channel == 2) {
    Output().fileOn = on != 0;
    return 1;
  }
  return 0;
}

int32_t Observer_Func_i(ObserverCallback callback) {
  Output().callback = callback;
  return 1;
}

void Observer_VPrintf_ssss(const char* levels, const char* channel, const char* format, va_list args) {
  Output().Message(Filter(), levels, channel, format, args);
}

void Observer_PrintTime_sss(const char* levels, const char* channel, const char* timeFormat) {
  if (timeFormat == nullptr) timeFormat = "%A %d-%b-%Y %T";
  char text[kTimeTextMax + 1];
  const uint64_t now = Time_NowFileTime(nullptr);
  // A longer time keeps its first 127 characters (the formatter leaves that prefix terminated).
  Time_Format(text, sizeof text, timeFormat, Time_ToFields(&now));
  Emit(levels, channel, "%s", text);
  // A time without a line break of its own leaves the line open for the message behind it.
  size_t length = 0;
  while (timeFormat[length] != '\0') ++length;
  Output().continueLine = length > 0 && timeFormat[length - 1] != '\n';
}

void Observer_Init(void) {}

void Observer_Cleanup(void) {}

int32_t Observer_Info_i(int32_t kind) { return kind == 1 || kind == 2 ? 1 : 0; }

}  // extern "C"
