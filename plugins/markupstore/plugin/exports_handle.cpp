// exports_handle.cpp — the exports that make store nodes and work through page handles.
//
// The node makers and Html_AllocHandle_tps talk to the framework directly and never touch the
// last error: their result alone tells. The handle operations run in the export frame; the two
// that open page files (read and write) map the parser's file errors to 9, 14 and 11.
#include <cstdint>

#include "html_library.h"
#include "markupstore.h"
#include "moruna.h"
#include "page_handle.h"
#include "store_error.h"
#include "store_members.h"

using parser_sym_ns::T_HtmlDescription;
using parser_sym_ns::T_HtmlHandle;

namespace {

// The handle and description of an export; a null one is a caller's error that fails as 1.
T_HtmlHandle& HandleOf(HtmlHandle* h) {
  if (h == nullptr) throw HTML_ERR_UNKNOWN;
  return *Html_Unwrap(h);
}

const T_HtmlDescription& DescriptionOf(HtmlDescription* d) {
  if (d == nullptr) throw HTML_ERR_UNKNOWN;
  return *Html_Unwrap(d);
}

}  // namespace

extern "C" {

MARKUPSTORE_API int32_t Html_MakeHtml_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Html_Frame().MakeNode(t, p, s);
}

MARKUPSTORE_API int32_t Html_MakeHtmlFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                 MorunaIterator* t2, const MorunaPath* p2, const char* s2) {
  return Html_Frame().MakeNodeFrom(t, p, s, t2, p2, s2);
}

MARKUPSTORE_API int32_t Html_MakeHtmlFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    MorunaIterator* t2, const MorunaPath* p2, const char* s2,
                                                    MorunaIterator* /*t3*/, const MorunaPath* /*p3*/,
                                                    const char* /*s3*/) {
  return Html_MakeHtmlFrom_tpstps(t, p, s, t2, p2, s2);
}

MARKUPSTORE_API void Html_Free_h(HtmlHandle* h) {
  Html_Frame().SetLastError(HTML_ERR_NONE);
  if (h != nullptr) Html_Unwrap(h)->Release();
}

MARKUPSTORE_API HtmlHandle* Html_AllocHandle_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Html_Wrap(static_cast<T_HtmlHandle*>(Html_Frame().RequestPointer(t, p, s, HtmlId_NewHandle)));
}

MARKUPSTORE_API int32_t Html_ReadFrom_hd(HtmlHandle* h, HtmlDescription* d) {
  return Html_Guard<int32_t>(0, [&] { HandleOf(h).ReadFrom(DescriptionOf(d)); }, HtmlFrame::PageFile);
}

MARKUPSTORE_API int32_t Html_MakeLanguage_hd(HtmlHandle* h, HtmlDescription* d) {
  return Html_Guard<int32_t>(0, [&] { HandleOf(h).MakeLanguage(DescriptionOf(d)); });
}

MARKUPSTORE_API int32_t Html_RemoveLanguage_hd(HtmlHandle* h, HtmlDescription* d) {
  return Html_Guard<int32_t>(0, [&] { HandleOf(h).RemoveLanguage(DescriptionOf(d)); });
}

MARKUPSTORE_API int32_t Html_PlainWrite_hd(HtmlHandle* h, HtmlDescription* d) {
  return Html_Guard<int32_t>(0, [&] { HandleOf(h).PlainWrite(DescriptionOf(d)); }, HtmlFrame::PageFile);
}

}  // extern "C"
