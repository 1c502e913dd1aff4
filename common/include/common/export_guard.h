// export_guard.h — the one place where an exported function stops its library's exceptions.
//
// Inside a library, failures travel as exceptions of the library's own error type; an export runs
// its operation under Export_Guard, which gives back either the operation's result or the
// export's failure value, and stores the outcome as the library's last error. What a thrown value
// means is the library's error mapping, a parameter of the guard: a class whose static
// `Current()` is called inside the guard's catch handler and answers the last-error number of the
// exception in flight. ErrorsAsNumbers covers the usual case, error enumerations whose values are
// the numbers themselves.
#ifndef COMMON_EXPORT_GUARD_H
#define COMMON_EXPORT_GUARD_H

#include <cstdint>
#include <type_traits>
#include <utility>

/// What the guard does with the last error when the operation succeeds.
enum class GuardSuccess {
  ClearAfter,   ///< it becomes 0 when the operation returns
  ClearBefore,  ///< it becomes 0 before the operation runs, so a number the operation stores itself
                ///< (and reports with a false result) survives
  Keep,         ///< it is left as it was (makers whose success says nothing about earlier errors)
};

/// The number every exception gets that the mapping does not know: "unknown failure".
inline constexpr int32_t GUARD_UNKNOWN_ERROR = 1;

/// An error mapping: a thrown value of one of Errors gives its own value as the number (the
/// first type that matches wins); anything else, out of memory included, gives 1.
template <class... Errors>
struct ErrorsAsNumbers {
  /// Only inside a catch handler: the number of the exception being handled.
  static int32_t Current() noexcept { return Match<Errors...>(); }

 private:
  template <class... None>
  static int32_t Match() noexcept requires(sizeof...(None) == 0) {
    return GUARD_UNKNOWN_ERROR;
  }
  template <class First, class... Rest>
  static int32_t Match() noexcept {
    try {
      throw;
    } catch (First error) {
      return static_cast<int32_t>(error);
    } catch (...) {
      return Match<Rest...>();
    }
  }
};

/// The mapping a guard uses for Errors: an error mapping as it is; an error enumeration (or an
/// integer type) E as ErrorsAsNumbers<E>.
template <class Errors>
using ErrorMapOf = std::conditional_t<std::is_enum_v<Errors> || std::is_integral_v<Errors>,
                                      ErrorsAsNumbers<Errors>, Errors>;

/// Runs op() and turns its outcome into the export's result. On return the result is op's value
/// converted to R (a bool gives 1 or 0), or 1 when op returns nothing, and the last error follows
/// `success`. When op throws, the last error becomes ErrorMapOf<ErrorMap>::Current() and
/// `failure` is returned. Nothing escapes.
template <class ErrorMap, class R, class Op>
R Export_Guard(int32_t& lastError, R failure, Op&& op, GuardSuccess success = GuardSuccess::ClearAfter) noexcept {
  try {
    if (success == GuardSuccess::ClearBefore) lastError = 0;
    if constexpr (std::is_void_v<std::invoke_result_t<Op&>>) {
      op();
      if (success == GuardSuccess::ClearAfter) lastError = 0;
      return static_cast<R>(1);
    } else {
      R result = static_cast<R>(op());
      if (success == GuardSuccess::ClearAfter) lastError = 0;
      return result;
    }
  } catch (...) {
    lastError = ErrorMapOf<ErrorMap>::Current();
  }
  return failure;
}

#endif  // COMMON_EXPORT_GUARD_H
