// trace.cpp — the trace wrappers over the trace library's two print exports.
//
// Each wrapper adds its level letter and forwards the argument list unchanged; formatting,
// filtering and routing are the trace library's business, and nothing is reported back.
#include "trace/trace.h"

namespace {

void Forward(const char* levels, const char* channel, const char* format, va_list args) {
  Observer_VPrintf_ssss(levels, channel, format, args);
}

}  // namespace

void Trace_Printf(const char* channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Forward(nullptr, channel, format, args);
  va_end(args);
}

void Trace_Warn(const char* channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Forward("w", channel, format, args);
  va_end(args);
}

void Trace_Error(const char* channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Forward("e", channel, format, args);
  va_end(args);
}

void Trace_Info(const char* channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Forward("i", channel, format, args);
  va_end(args);
}

void Trace_PrintTime(const char* channel, const char* timeFormat) {
  Observer_PrintTime_sss(nullptr, channel, timeFormat);
}
