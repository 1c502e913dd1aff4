// writer_library.h — the writer engine's library-wide state and its own error enumeration.
//
// One EngineFrame per loaded library holds the use count, the selector of "object.writer.html"
// and the last-error number; the exports reach it through Writer_Frame().
#ifndef PLUGINS_MARKUPWRITER_SRC_WRITER_LIBRARY_H
#define PLUGINS_MARKUPWRITER_SRC_WRITER_LIBRARY_H

#include <cstdint>

#include "common/plugin_attach.h"
#include "engineframe/engine_frame.h"

/// The writer's own error numbers; a failure raised with one is stored unchanged as last error.
enum Writer_Error_Enum : int32_t {
  WRITER_ERR_NONE = 0,
  WRITER_ERR_UNKNOWN = 1,
  WRITER_ERR_NOT_IMPLEMENTED = 2,
  WRITER_ERR_TOO_SMALL = 3,
  WRITER_ERR_CANNOT_OPEN = 4,
  WRITER_ERR_WRITE = 5,
  WRITER_ERR_PERMISSION = 6,
};

/// The trace ID of the writer's protocol lines.
inline constexpr const char* WRITER_TRACE_ID = "markupwriter";

/// The library's state: one instance, constant-initialised, so that it exists before the attach
/// runs, and alive until the process ends.
struct T_WriterState {
  /// How far the attach got (base library, framework, first use): set by the attach, undone by
  /// the detach (library_frame.cpp).
  PluginAttachment attachment;
  /// The frame: the use count, and from the first use to the last the selector with its type
  /// objects; the last error of the exports (engineframe/engine_frame.h).
  EngineFrame frame;
};

/// The library's state.
T_WriterState& Writer_State();
/// The library's frame (use count, selector, last error), a part of the state.
inline EngineFrame& Writer_Frame() { return Writer_State().frame; }

#endif  // PLUGINS_MARKUPWRITER_SRC_WRITER_LIBRARY_H
