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
  MorunaType* type = Html_TypeOf_i(HtmlId_Store);
  if (type == nullptr) return 0;
  return Moruna_Make_tpsy(t, p, s, type) ? 1 : 0;
}

MARKUPSTORE_API int32_t Html_MakeHtmlFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                 MorunaIterator* t2, const MorunaPath* p2, const char* s2) {
  MorunaType* storeType = Html_TypeOf_i(HtmlId_Store);
  MorunaType* requestType = Html_TypeOf_i(HtmlId_ReadFromItr);
  if (storeType == nullptr || requestType == nullptr) return 0;
  MorunaIterator* source = Moruna_AllocIterator_tps(t2, p2, s2);
  if (source == nullptr) return 0;

  bool made = false;
  if (!Moruna_IsExists_tps(t, p, s)) made = Moruna_Make_tpsy(t, p, s, storeType) != 0;
  int32_t result = 0;
  // A node of another type at the address is left as it stands.
  if (Moruna_IsEqual_tpsiys(t, p, s, 0, storeType, nullptr)) {
    // The request carries two pointer words: the source's iterator, then 0.
    void* request[2] = {source, nullptr};
    result = Moruna_Read_tpsyssi(t, p, s, requestType, nullptr, request, static_cast<int32_t>(sizeof request)) ? 1 : 0;
  }
  if (made && result == 0) Moruna_Remove_tpsi(t, p, s, 1);
  Moruna_Free_t(source);
  return result;
}

MARKUPSTORE_API int32_t Html_MakeHtmlFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    MorunaIterator* t2, const MorunaPath* p2, const char* s2,
                                                    MorunaIterator* /*t3*/, const MorunaPath* /*p3*/,
                                                    const char* /*s3*/) {
  return Html_MakeHtmlFrom_tpstps(t, p, s, t2, p2, s2);
}

MARKUPSTORE_API void Html_Free_h(HtmlHandle* h) {
  Html_SetLastError(HTML_ERR_NONE);
  if (h != nullptr) Html_Unwrap(h)->Release();
}

MARKUPSTORE_API HtmlHandle* Html_AllocHandle_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  MorunaType* type = Html_TypeOf_i(HtmlId_NewHandle);
  if (type == nullptr) return nullptr;
  void* result[1] = {nullptr};
  if (!Moruna_Read_tpsyssi(t, p, s, type, nullptr, result, static_cast<int32_t>(sizeof result))) return nullptr;
  return Html_Wrap(static_cast<T_HtmlHandle*>(result[0]));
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
