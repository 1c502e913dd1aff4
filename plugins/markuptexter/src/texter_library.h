// texter_library.h — the texter engine's library-wide state and the guard of its exports.
//
// One engine frame per loaded library (use count, selector of "object.texter.html", last error).
// Texter_Guard is the only place where the failures raised by sequencers and lines stop.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_LIBRARY_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_LIBRARY_H

#include <cstdint>
#include <type_traits>

#include "engineframe/engine_frame.h"
#include "texter_error.h"

/// The texter's frame.
EngineFrame& Texter_Frame();

/// What a successful export does with the last error.
enum class TexterSuccess {
  ClearError,  ///< sets it to 0 (every export but the allocating ones)
  KeepError,   ///< leaves it as it was (the four sequencer makers)
};

/// Runs work(): on return its value converted to R (a bool gives 1 or 0; nothing gives 1). On a
/// raised framework or markup-store number the last error becomes that number, on anything else
/// 1, and `failure` is returned. Nothing escapes.
template <class R, class F>
R Texter_Guard(R failure, F&& work, TexterSuccess success = TexterSuccess::ClearError) noexcept {
  EngineFrame& frame = Texter_Frame();
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      work();
      if (success == TexterSuccess::ClearError) frame.SetLastError(0);
      return static_cast<R>(1);
    } else {
      R result = static_cast<R>(work());
      if (success == TexterSuccess::ClearError) frame.SetLastError(0);
      return result;
    }
  } catch (Moruna_Error_Enum number) {
    frame.SetLastError(static_cast<int32_t>(number));
  } catch (Html_Error_Enum number) {
    frame.SetLastError(static_cast<int32_t>(number));
  } catch (...) {
    frame.SetLastError(1);
  }
  return failure;
}

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_LIBRARY_H
