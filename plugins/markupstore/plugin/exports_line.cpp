// exports_line.cpp — the line exports: hosts make, copy, read and extend text lines.
//
// A line crosses the library boundary as an opaque handle on the store's `T_HtmlLine`; every
// export but the free runs its operation in the library's export frame, so a piece index that
// names no piece leaves the last error 2 and a buffer that is too small 7, anything else 1.
#include "html_library.h"
#include "markupstore.h"
#include "text_line.h"

using parser_sym_ns::T_HtmlLine;

extern "C" {

MARKUPSTORE_API void Html_Free_l(HtmlLine* l) {
  Html_Frame().SetLastError(HTML_ERR_NONE);
  T_HtmlLine* line = Html_Unwrap(l);
  if (line != nullptr) line->Release();
}

MARKUPSTORE_API HtmlLine* Html_Clone_l(HtmlLine* l) {
  return Html_Guard<HtmlLine*>(nullptr, [&] {
    return Html_Wrap(parser_sym_ns::HtmlLine_Clone(*Html_Unwrap(l)).Detach());
  });
}

MARKUPSTORE_API HtmlLine* Html_AllocLine(void) {
  return Html_Guard<HtmlLine*>(nullptr, [&] { return Html_Wrap(parser_sym_ns::HtmlLine_Alloc().Detach()); });
}

MARKUPSTORE_API int32_t Html_NumOf_l(HtmlLine* l) {
  return Html_Guard<int32_t>(-1, [&] { return parser_sym_ns::HtmlLine_NumOf(*Html_Unwrap(l)); });
}

MARKUPSTORE_API int32_t Html_ReadString_lisi(HtmlLine* l, int32_t index, char* buffer, int32_t size) {
  const int32_t result = Html_Guard<int32_t>(0, [&] {
    // A size of 0 or less has no room for even the terminating zero.
    const uint32_t room = size > 0 ? static_cast<uint32_t>(size) : 0u;
    parser_sym_ns::HtmlLine_ReadString(*Html_Unwrap(l), index, buffer, room);
  });
  if (result == 0 && buffer != nullptr && size > 0) buffer[0] = '\0';
  return result;
}

MARKUPSTORE_API int32_t Html_GetState_li(HtmlLine* l, int32_t index) {
  return Html_Guard<int32_t>(0, [&] { return parser_sym_ns::HtmlLine_GetState(*Html_Unwrap(l), index); });
}

MARKUPSTORE_API int32_t Html_GetIntID_li(HtmlLine* l, int32_t index) {
  return Html_Guard<int32_t>(-1, [&] { return parser_sym_ns::HtmlLine_GetIntID(*Html_Unwrap(l), index); });
}

MARKUPSTORE_API int32_t Html_AppendText_ls(HtmlLine* l, const char* text) {
  return Html_Guard<int32_t>(0, [&] { parser_sym_ns::HtmlLine_AppendText(*Html_Unwrap(l), text); });
}

MARKUPSTORE_API int32_t Html_Append_lii(HtmlLine* l, int32_t state, int32_t id) {
  return Html_Guard<int32_t>(0, [&] { parser_sym_ns::HtmlLine_Append(*Html_Unwrap(l), state, id); });
}

}  // extern "C"
