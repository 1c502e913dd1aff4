// texter_library.h — the texter engine's library-wide state and the guard of its exports.
//
// One engine frame per loaded library (use count, selector of "object.texter.html", last error).
// Texter_Guard is the only place where the failures raised by sequencers and lines stop.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_LIBRARY_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_LIBRARY_H

#include <cstdint>

#include "common/plugin_attach.h"
#include "engineframe/engine_frame.h"
#include "texter_error.h"

/// The trace channel of the texter's protocol lines.
inline constexpr const char* TEXTER_TRACE_ID = "markuptexter";

/// The library's state: one instance, constant-initialised, so that it exists before the attach
/// runs, and alive until the process ends.
struct T_TexterState {
  /// How far the attach got (base library, framework, first use): set by the attach, undone by
  /// the detach (library_frame.cpp).
  PluginAttachment attachment;
  /// The frame: the use count, and from the first use to the last the selector with its type
  /// objects; the last error of the exports (engineframe/engine_frame.h).
  EngineFrame frame;
};

/// The library's state.
T_TexterState& Texter_State();
/// The library's frame (use count, selector, last error), a part of the state.
inline EngineFrame& Texter_Frame() { return Texter_State().frame; }

/// What a successful export does with the last error.
enum class TexterSuccess {
  ClearError,  ///< sets it to 0 (every export but the allocating ones)
  KeepError,   ///< leaves it as it was (the four sequencer makers)
};

/// The error mapping of the texter's exports: a raised framework or markup-store number is the
/// last error itself, anything else 1.
using TexterErrors = ErrorsAsNumbers<Moruna_Error_Enum, Html_Error_Enum>;

/// Runs work() under the frame's guard: on return its value converted to R (a bool gives 1 or 0;
/// nothing gives 1). On a raised framework or markup-store number the last error becomes that
/// number, on anything else 1, and `failure` is returned. Nothing escapes.
template <class R, class F>
R Texter_Guard(R failure, F&& work, TexterSuccess success = TexterSuccess::ClearError) noexcept {
  return Texter_Frame().Guard<TexterErrors>(
      failure, static_cast<F&&>(work),
      success == TexterSuccess::ClearError ? GuardSuccess::ClearAfter : GuardSuccess::Keep);
}

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_LIBRARY_H
