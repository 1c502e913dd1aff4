// html_library.h — the markup store library's state and the one frame every export runs in.
//
// One state per loaded library: the use count, the last error, the selector of the three request
// names and the node type with one type object per id, the directory driver of "object.html.store"
// and the library's small-object allocator. The state is built by the first counted use
// (`Html_LibInit`) and torn down when the count drops to 0 (`Html_LibExpunge`).
//
// The export frame (`Html_Guard`) is the only place where the store's exceptions stop: the export
// calls the object's operation inside it and gets back either the operation's result, with the
// last error 0, or the export's failure value with the last error set from what was thrown.
#ifndef PLUGINS_MARKUPSTORE_PLUGIN_HTML_LIBRARY_H
#define PLUGINS_MARKUPSTORE_PLUGIN_HTML_LIBRARY_H

#include <cstdint>
#include <type_traits>

#include "base/allocator.h"
#include "html_error.h"
#include "markupstore.h"
#include "moruna.h"
#include "store_error.h"

namespace parser_sym_ns {
class T_HtmlDescription;
class T_HtmlHandle;
class T_HtmlLine;
class T_HtmlSequencer;
}  // namespace parser_sym_ns

/// The ids of the library's selector, in the order the names are appended.
enum HtmlTypeId : int32_t {
  HtmlId_Get = 1,          ///< "object.markupstore.get"
  HtmlId_ReadFromItr = 2,  ///< "object.markupstore.readfromitr"
  HtmlId_NewHandle = 3,    ///< "object.markupstore.newhandle"
  HtmlId_Store = 4,        ///< "object.html.store": the node type and the library type
};
inline constexpr int32_t HTML_TYPE_IDS = 4;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

/// The type object of selector id 1 to 4; null when the library has no state. (An id outside
/// 1..4 is a programming error.)
MorunaType* Html_TypeOf_i(int32_t id);
/// The selector of the four names; null when the library has no state.
MorunaSelector* Html_Selector();
/// The selector's id of a type (1 to 4), or -1 when the type is none of the library's or the
/// library has no state.
int32_t Html_IdOf(const MorunaType* type);
/// The library's own small-object allocator; null when the library has no state.
SmallAllocator* Html_SmallAllocator();

/// Sets the last error read by Html_LastError.
void Html_SetLastError(int32_t code);
/// Stores the last error for a page-file error of the parser: 3 gives 9 (file not found), 10
/// gives 14 (permission denied), 11 gives 11 (read error), every other value 1.
void Html_ExportError(parser_html_ns::html_error_type error);

/// Builds the state: allocator, selector with its four names and type objects, driver
/// registration, handle factory. False when a step fails; everything made so far is gone then.
bool Html_LibInit();
/// Tears the state down, each part only if it exists; safe to call on a partial or no state.
void Html_LibExpunge();
/// The current use count (0 in a library that was never initialised).
int32_t Html_UseCount();

// ---------------------------------------------------------------------------------------------
// Handles: the C types of the exports and the store's classes are the same objects
// ---------------------------------------------------------------------------------------------

inline parser_sym_ns::T_HtmlDescription* Html_Unwrap(HtmlDescription* d) {
  return reinterpret_cast<parser_sym_ns::T_HtmlDescription*>(d);
}
inline HtmlDescription* Html_Wrap(parser_sym_ns::T_HtmlDescription* d) { return reinterpret_cast<HtmlDescription*>(d); }
inline parser_sym_ns::T_HtmlHandle* Html_Unwrap(HtmlHandle* h) { return reinterpret_cast<parser_sym_ns::T_HtmlHandle*>(h); }
inline HtmlHandle* Html_Wrap(parser_sym_ns::T_HtmlHandle* h) { return reinterpret_cast<HtmlHandle*>(h); }
inline parser_sym_ns::T_HtmlLine* Html_Unwrap(HtmlLine* l) { return reinterpret_cast<parser_sym_ns::T_HtmlLine*>(l); }
inline const parser_sym_ns::T_HtmlLine* Html_Unwrap(const HtmlLine* l) {
  return reinterpret_cast<const parser_sym_ns::T_HtmlLine*>(l);
}
inline HtmlLine* Html_Wrap(parser_sym_ns::T_HtmlLine* l) { return reinterpret_cast<HtmlLine*>(l); }
inline parser_sym_ns::T_HtmlSequencer* Html_Unwrap(HtmlSequencer* z) {
  return reinterpret_cast<parser_sym_ns::T_HtmlSequencer*>(z);
}
inline HtmlSequencer* Html_Wrap(parser_sym_ns::T_HtmlSequencer* z) { return reinterpret_cast<HtmlSequencer*>(z); }

// ---------------------------------------------------------------------------------------------
// The export frame
// ---------------------------------------------------------------------------------------------

/// How an export treats the outcome of its operation.
enum class HtmlFrame {
  Plain,           ///< success: last error 0; a parser error counts as 1
  PageFile,        ///< as Plain, but a parser error is mapped by Html_ExportError (page-file exports)
  KeepOnSuccess,   ///< success leaves the last error as it was (Html_AllocDescription)
};

/// Runs op() and turns its outcome into the export's result. On return: the last error becomes 0
/// (unless KeepOnSuccess) and the result is op's value converted to R (a bool gives 1 or 0), or 1
/// when op returns nothing. On `Html_Error_Enum` v the last error becomes v; on a
/// `parser_html_ns::html_error_type` it becomes Html_ExportError's mapping (PageFile) or 1; on any
/// other exception 1; each time `failure` is returned. Nothing escapes. Exports that fill a caller's
/// buffer clear its first byte themselves when they get the failure value.
template <class R, class Op>
R Html_Guard(R failure, Op&& op, HtmlFrame frame = HtmlFrame::Plain) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Op&>>) {
      op();
      if (frame != HtmlFrame::KeepOnSuccess) Html_SetLastError(HTML_ERR_NONE);
      return static_cast<R>(1);
    } else {
      R result = static_cast<R>(op());
      if (frame != HtmlFrame::KeepOnSuccess) Html_SetLastError(HTML_ERR_NONE);
      return result;
    }
  } catch (Html_Error_Enum error) {
    Html_SetLastError(error);
  } catch (parser_html_ns::html_error_type error) {
    if (frame == HtmlFrame::PageFile) {
      Html_ExportError(error);
    } else {
      Html_SetLastError(HTML_ERR_UNKNOWN);
    }
  } catch (...) {
    Html_SetLastError(HTML_ERR_UNKNOWN);
  }
  return failure;
}

#endif  // PLUGINS_MARKUPSTORE_PLUGIN_HTML_LIBRARY_H
