// writer_page_write.cpp — one page write through the markup store's function table.
//
// The markup store's exports never throw, so the only cleanup to guarantee is the description and
// the handle taken from the store; both are freed in reverse order of making on every way out.
// Every setter's result is looked at: a language the store refuses must not let the page go out
// in whatever language the description happened to hold before.
#include "writer_page_write.h"

#include "common/plugin_abi.h"
#include "markupstore.h"

WriterPageOutcome Writer_WritePage(const LibraryBase* store, const WriterPageRequest& request, MorunaIterator* t,
                                   const MorunaPath* p, const char* s) {
  const HtmlApi html{store};
  WriterPageOutcome outcome{false, false, 0};
  HtmlDescription* d = html.Html_AllocDescription();
  if (d == nullptr) return outcome;
  HtmlHandle* h = html.Html_AllocHandle_tps(t, p, s);
  if (h == nullptr) {
    html.Html_Free_d(d);
    return outcome;
  }

  bool ok = true;
  // The store's number is taken at the first refusal: a later call that succeeds would reset it.
  const auto refused = [&](int32_t result) {
    if (result != 0 || !ok) return;
    ok = false;
    outcome.storeNumber = html.Html_LastError();
  };
  refused(html.Html_SetFileName_ds(d, request.fileName));
  if (request.language != nullptr) {
    refused(html.Html_SetLanguage_ds(d, request.language));
    if (request.fallback != nullptr) refused(html.Html_SetFallbackLanguage_ds(d, request.fallback));
  }
  if (ok) {
    ok = html.Html_PlainWrite_hd(h, d) != 0;
    if (!ok) outcome.storeNumber = html.Html_LastError();
  }
  outcome.written = ok;
  outcome.report = !ok;

  html.Html_Free_h(h);
  html.Html_Free_d(d);
  return outcome;
}
