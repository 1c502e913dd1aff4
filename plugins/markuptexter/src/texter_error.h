// texter_error.h — the failures that travel inside the texter engine up to its exports.
//
// The texter has no error numbers of its own: a sequencer or a line raises either a framework
// number (Moruna_Error_Enum: 1 a language the markup store refuses, 7 a language that exists
// already, 8 an operation the sequencer kind does not offer) or the markup store's own number
// (Html_Error_Enum: whatever Html_LastError gave right after the refused call, 7 for a failed read
// of a line piece). The export guard stores either unchanged as the engine's last error.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_ERROR_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_ERROR_H

#include <cstdint>

#include "moruna.h"

/// A markup-store error number carried as a failure: any value the store's last error can hold.
enum Html_Error_Enum : int32_t {
  HtmlError_None = 0,
  HtmlError_TooSmall = 7,  ///< a line piece whose text does not fit the caller's buffer
};

/// Raises the framework number `value` (thrown by value, caught by the export guard).
[[noreturn]] inline void Texter_RaiseFramework(Moruna_Error_Enum value) { throw value; }
/// Raises the markup store's number `value` unchanged.
[[noreturn]] inline void Texter_RaiseStore(int32_t value) { throw static_cast<Html_Error_Enum>(value); }

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_ERROR_H
