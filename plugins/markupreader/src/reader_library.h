// reader_library.h — the reader's library-wide state as the rest of the library sees it.
//
// One frame per loaded library (use count, selector of the ten reader types, last-error number),
// and the reader's own error enumeration, which its operations may raise to fail with a number.
#ifndef PLUGINS_MARKUPREADER_SRC_READER_LIBRARY_H
#define PLUGINS_MARKUPREADER_SRC_READER_LIBRARY_H

#include <cstdint>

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

/// The number of reader types (selector ids 1 to 10, database kinds 0 to 9).
constexpr int32_t READER_TYPE_COUNT = 10;

/// The reader library's frame.
EngineFrame& Reader_Frame();

#endif  // PLUGINS_MARKUPREADER_SRC_READER_LIBRARY_H
