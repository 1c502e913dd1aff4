// reader_library.h — the reader's library-wide state as the rest of the library sees it.
//
// One frame per loaded library (use count, selector of the ten reader types, last-error number),
// and the reader's own error enumeration, which its operations may raise to fail with a number.
#ifndef PLUGINS_MARKUPREADER_SRC_READER_LIBRARY_H
#define PLUGINS_MARKUPREADER_SRC_READER_LIBRARY_H

#include <cstdint>

#include "common/plugin_attach.h"
#include "engineframe/engine_frame.h"

/// The reader's own error numbers; a failure raised with one becomes the last-error number.
enum class Reader_Error_Enum : int32_t {
  None = 0,
  Unknown = 1,
  NotImplemented = 2,
  BufferTooSmall = 3,
  CannotOpen = 4,
  ReadError = 5,
  WrongFormat = 6,
  PermissionDenied = 7,
};

/// The library's state: one instance, constant-initialised, so that it exists before the attach
/// runs, and alive until the process ends.
struct T_ReaderState {
  /// How far the attach got (base library, framework, first use): set by the attach, undone by
  /// the detach (library_frame.cpp).
  PluginAttachment attachment;
  /// The frame: the use count, and from the first use to the last the selector with its type
  /// objects; the last error of the exports (engineframe/engine_frame.h).
  EngineFrame frame;
};

/// The library's state.
T_ReaderState& Reader_State();
/// The library's frame (use count, selector, last error), a part of the state.
inline EngineFrame& Reader_Frame() { return Reader_State().frame; }

#endif  // PLUGINS_MARKUPREADER_SRC_READER_LIBRARY_H
