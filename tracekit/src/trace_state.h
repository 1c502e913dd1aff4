// trace_state.h — everything the trace library keeps between calls, in one place.
//
// The state is constant-initialised with its defaults (every level on, no ID lists, no file name,
// mode "w", no callback), so a message traced from another library's attach step finds it ready;
// the library's attach starts only its base library. Nothing of it needs tearing down: it lives
// until the library unloads.
#ifndef TRACEKIT_SRC_TRACE_STATE_H
#define TRACEKIT_SRC_TRACE_STATE_H

#include "observer_filter.h"
#include "observer_output.h"

struct TraceState {
  // The levels and channel-ID lists a message must pass: set by the host through
  // Observer_WarnState_i, Observer_ErrorState_i, Observer_InitState_i, Observer_IncludeID_s and
  // Observer_ExcludeID_s; read for every message.
  T_ObserverFilter filter;
  // The channels a message goes to: the file name and mode (Observer_Filename_s,
  // Observer_FileOpenMode_s), the channel switches (Observer_EnableOutput_ii), the host's callback
  // (Observer_Func_i), and whether the next message goes on in the current line
  // (Observer_PrintTime_sss).
  T_ObserverOutput output;
};

/// The library's one state, constant-initialised (defined in exports.cpp).
extern constinit TraceState g_traceState;

/// The one way to the trace library's state.
inline TraceState& Trace_State() { return g_traceState; }

#endif  // TRACEKIT_SRC_TRACE_STATE_H
