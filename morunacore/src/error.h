// error.h — the framework's internal error numbers and the last error the exports report.
//
// Inside the framework every failure travels as a thrown database::error_type holding an internal
// number (1 to 21). The export frame catches it once and stores the public number that the caller
// reads with Moruna_LastError. A plug-in callback reports in public numbers, which come back in
// through error_type::FromPublic.
#ifndef MORUNACORE_SRC_ERROR_H
#define MORUNACORE_SRC_ERROR_H

#include <cstdint>

namespace database {

/// A failure inside the framework: thrown by value, caught by the export frame.
struct error_type {
  /// The internal numbers and what raises them.
  enum : int32_t {
    kNone = 0,
    kMalformedEscape = 1,   ///< a stored node name holds a malformed escape
    kTypeNotServed = 2,     ///< a typed read asks a kind for a type it does not serve
    kTypeNotAccepted = 3,   ///< a typed write gives a kind a type it does not accept
    kNoNode = 4,            ///< no node at the given address
    kNotEnterable = 5,      ///< the node is neither a dir nor a link to one
    kBadTreeFile = 6,       ///< a tree file's header is invalid or its root kind unknown
    kDirNotEmpty = 7,       ///< a non-empty dir removed without the recursive flag
    kNoParent = 8,          ///< an iterator has no parent to go to
    kCannotOpen = 9,        ///< a tree file cannot be opened
    kCannotRead = 10,       ///< a tree file cannot be read
    kCannotWrite = 11,      ///< a tree file cannot be written
    kNameExists = 12,       ///< a member of that name already exists
    kNotSupported = 13,     ///< the kind does not support the request
    kCallback = 14,         ///< only from a callback's public number 9
    kBufferTooSmall = 15,   ///< a result does not fit the caller's buffer
    kNoLinkTarget = 16,     ///< a link is to be made without any target
    kNoDriver = 17,         ///< no driver or handler makes a node of the type
    kBadArgument = 18,      ///< an argument does not fit the operation
    kAlreadyConnected = 19, ///< a notify object is connected to another pool
    kPositionOutside = 20,  ///< a member run or position lies outside its dir
    kRangeOutside = 21,     ///< an offset or range lies outside a vector
  };

  int32_t number;

  constexpr explicit error_type(int32_t internal) : number(internal) {}

  /// The public number the export frame reports for an internal number: the table of the
  /// framework; any number outside 0..21 gives 1.
  static int32_t ToPublic(int32_t internal);
  /// The internal number for a public one, as a callback reports it; any number outside 0..15
  /// (and 2) gives 1.
  static int32_t FromPublic(int32_t publicNumber);
};

/// The errors' part of the library's state (framework_state::errors, database.h).
struct error_state {
  /// The public error number: set by every export that fails, read by Moruna_LastError.
  int32_t lastError = 0;
};
// Bound to the library's state at constant initialisation (database.cpp).
extern error_state& g_errors;

/// The errors' part of the library's state.
inline error_state& Errors() { return g_errors; }

/// Throws error_type (internal).
[[noreturn]] void Throw(int32_t internal);

/// Sets the last error to the public number of an internal error. A failure must never read as
/// success, so an error whose public number would be 0 is stored as 1.
void SetLastError(const error_type& error);
/// Stores a public number as it is (Moruna_SetError_hi, the frame's success and foreign failures).
void SetPublicError(int32_t publicNumber);
/// The public number of the last exported call.
int32_t LastError();

}  // namespace database

#endif  // MORUNACORE_SRC_ERROR_H
