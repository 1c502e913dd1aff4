// tracekit.h — the exported C interface of the trace library (tracekitexp).
//
// The program and every library pass their protocol messages here with a set of level letters
// ("i" init, "w" warn, "e" error) and a channel ID ("main", "tandem", ...). The library filters
// each message by level and ID and writes it, behind the prefix "level<ID>: ", to up to three
// channels: the base library's debug output, a callback installed by the host, and a protocol
// file that is opened and closed again for every message. The messages are the system's
// Windows-1252 text; the protocol file holds them in UTF-8 (a byte the code page leaves without a
// character as the control character of its number), the other channels as they are. All
// settings come from the host through these functions and last for the process. There is no
// last-error number.
//
// Names follow the system's suffix convention: the letters after the last underscore spell the
// argument kinds in order (s text, i integer or callback, v none).
#ifndef TRACEKIT_H
#define TRACEKIT_H

#include <stdarg.h>
#include <stdint.h>

#if defined(__GNUC__)
#define TRACEKIT_API __attribute__((visibility("default")))
#else
#define TRACEKIT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// The host's callback. A message arrives as one header call (level name, ID, null, 0) unless it
/// continues an open line and only when the level name or the ID is non-empty (an empty one comes
/// as null); then its text in chunks of at most 96 characters as (null, null, chunk, length), the
/// chunk not terminated; then the end call (null, null, null, 0).
typedef void (*ObserverCallback)(const char* level, const char* id, const char* text, int32_t length);

/// Sets the protocol file's name (null: no file; longer names are cut to 2047 characters) and
/// makes the next open use the set open mode again. Returns 1.
TRACEKIT_API int32_t Observer_Filename_s(const char* name);
/// Sets the mode of the first open of the protocol file (null or empty: "w"; cut to 31
/// characters); later opens append. Returns 1.
TRACEKIT_API int32_t Observer_FileOpenMode_s(const char* mode);
/// Lets messages with the letter "w" pass (on != 0) or not; returns the old value.
TRACEKIT_API int32_t Observer_WarnState_i(int32_t on);
/// Lets messages with the letter "e" pass (on != 0) or not; returns the old value.
TRACEKIT_API int32_t Observer_ErrorState_i(int32_t on);
/// Lets messages with the letter "i" pass (on != 0) or not; returns the old value.
TRACEKIT_API int32_t Observer_InitState_i(int32_t on);
/// Sets the ';'-separated wildcard patterns of the IDs that pass (null or empty: every ID; cut to
/// 2047 characters).
TRACEKIT_API void Observer_IncludeID_s(const char* list);
/// Sets the ';'-separated wildcard patterns of the IDs that are dropped (null or empty: none; cut
/// to 2047 characters).
TRACEKIT_API void Observer_ExcludeID_s(const char* list);
/// Switches channel 1 (debug output) or 2 (protocol file) on (on != 0) or off and returns 1; any
/// other channel changes nothing and returns 0.
TRACEKIT_API int32_t Observer_EnableOutput_ii(int32_t channel, int32_t on);
/// Installs the callback (null removes it). Returns 1.
TRACEKIT_API int32_t Observer_Func_i(ObserverCallback callback);
/// One message: format (base printf dialect) with args, when its letters (null: always) and its ID
/// (null: always; printed as "") pass the filters. The prefix is written only when letters and ID
/// are both given and the message does not continue an open line. args is left untouched.
TRACEKIT_API void Observer_VPrintf_ssss(const char* levels, const char* channel, const char* format, va_list args);
/// The current local time in timeFormat (null: "%A %d-%b-%Y %T"; at most 127 characters) as one
/// message, the time taken as text, not as a format. When timeFormat is non-empty and does not end
/// in a line break, the next message continues the line without a prefix.
TRACEKIT_API void Observer_PrintTime_sss(const char* levels, const char* channel, const char* timeFormat);
/// Does nothing; kept for hosts that call it at start.
TRACEKIT_API void Observer_Init(void);
/// Does nothing; kept for hosts that call it at the end.
TRACEKIT_API void Observer_Cleanup(void);
/// 1 for kind 1 or 2, else 0.
TRACEKIT_API int32_t Observer_Info_i(int32_t kind);

#ifdef __cplusplus
}
#endif

#endif  // TRACEKIT_H
