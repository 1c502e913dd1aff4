// trace.h — the trace wrappers: printf-style messages with a level letter and a channel id,
// handed to the trace library (its print exports are declared in tracekit.h).
//
// The trace library decides what is shown: which levels and channels are enabled and where the
// lines go. The wrappers only tag each message with its level ("w" warning, "e" error, "i" info,
// none for a plain message) and pass it on; a null channel id is allowed. Nothing is reported back.
#ifndef TRACE_TRACE_H
#define TRACE_TRACE_H

#include "tracekit.h"

/// A plain trace message (no level letters) on the channel.
void Trace_Printf(const char* channel, const char* format, ...);
/// A warning (level "w") on the channel.
void Trace_Warn(const char* channel, const char* format, ...);
/// An error (level "e") on the channel.
void Trace_Error(const char* channel, const char* format, ...);
/// An information message (level "i") on the channel.
void Trace_Info(const char* channel, const char* format, ...);
/// A trace line with the current local time in timeFormat (null: the trace library's default).
void Trace_PrintTime(const char* channel, const char* timeFormat);

#endif  // TRACE_TRACE_H
