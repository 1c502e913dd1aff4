// html_library.h — the markup store library's frame and the guard every export runs in.
//
// The library's state is its node-plug-in frame (common/node_plugin_frame.h): the use count, the
// last error, the selector of the three request names and the node type with one type object per
// id, the directory driver of "object.html.store" and the library's small-object allocator; the
// frame also registers the store's page-handle factory with the driver.
//
// The export frame (`Html_Guard`) is the only place where the store's exceptions stop: the export
// calls the object's operation inside it and gets back either the operation's result, with the
// last error 0, or the export's failure value with the last error set from what was thrown.
#ifndef PLUGINS_MARKUPSTORE_PLUGIN_HTML_LIBRARY_H
#define PLUGINS_MARKUPSTORE_PLUGIN_HTML_LIBRARY_H

#include <cstdint>

#include "common/node_plugin_frame.h"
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

/// The library's one frame.
NodePluginFrame& Html_Frame();

/// The error mapping of the page-file exports: a parser error of the page file becomes the
/// store's number for it (3 gives 9, file not found; 10 gives 14, permission denied; 11 gives 11,
/// read error; an encoding error 13, wrong format; every other value 1), a store error its own
/// value, anything else 1.
struct HtmlPageFileErrors {
  static int32_t Current() noexcept;
};
/// The error mapping of every other export: a store error gives its own value, anything else 1.
using HtmlErrors = ErrorsAsNumbers<Html_Error_Enum>;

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
  PageFile,        ///< as Plain, but a parser error is mapped by HtmlPageFileErrors (page-file exports)
  KeepOnSuccess,   ///< success leaves the last error as it was (Html_AllocDescription)
};

/// Runs op() under the library's guard and turns its outcome into the export's result. On return:
/// the last error becomes 0 (unless KeepOnSuccess) and the result is op's value converted to R (a
/// bool gives 1 or 0), or 1 when op returns nothing. On `Html_Error_Enum` v the last error becomes
/// v; on a `parser_html_ns::html_error_type` it becomes HtmlPageFileErrors' number (PageFile) or 1;
/// on any other exception 1; each time `failure` is returned. Nothing escapes. Exports that fill a
/// caller's buffer clear its first byte themselves when they get the failure value.
template <class R, class Op>
R Html_Guard(R failure, Op&& op, HtmlFrame frame = HtmlFrame::Plain) noexcept {
  switch (frame) {
    case HtmlFrame::Plain:
      break;
    case HtmlFrame::PageFile:
      return Html_Frame().Guard<HtmlPageFileErrors>(failure, static_cast<Op&&>(op));
    case HtmlFrame::KeepOnSuccess:
      return Html_Frame().Guard<HtmlErrors>(failure, static_cast<Op&&>(op), GuardSuccess::Keep);
  }
  return Html_Frame().Guard<HtmlErrors>(failure, static_cast<Op&&>(op));
}

#endif  // PLUGINS_MARKUPSTORE_PLUGIN_HTML_LIBRARY_H
