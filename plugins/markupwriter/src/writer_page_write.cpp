// writer_page_write.cpp — one page write through the markup store's function table.
//
// The markup store's exports never throw, so the only cleanup to guarantee is the description and
// the handle taken from the store; both are freed in reverse order of making on every way out.
// Every setter's result is looked at: a language the store refuses must not let the page go out
// in whatever language the description happened to hold before.
#include "writer_page_write.h"

#include "common/plugin_abi.h"
#include "markupstore.h"

namespace {

/// The slot of an operation of the markup store, typed as its export.
#define STORE(name) Library_SlotAs<decltype(&name)>(store, HtmlSlot_##name)

}  // namespace

WriterPageOutcome Writer_WritePage(const LibraryBase* store, const WriterPageRequest& request, MorunaIterator* t,
                                   const MorunaPath* p, const char* s) {
  WriterPageOutcome outcome{false, false, 0};
  HtmlDescription* d = STORE(Html_AllocDescription)();
  if (d == nullptr) return outcome;
  HtmlHandle* h = STORE(Html_AllocHandle_tps)(t, p, s);
  if (h == nullptr) {
    STORE(Html_Free_d)(d);
    return outcome;
  }

  bool ok = true;
  // The store's number is taken at the first refusal: a later call that succeeds would reset it.
  const auto refused = [&](int32_t result) {
    if (result != 0 || !ok) return;
    ok = false;
    outcome.storeNumber = STORE(Html_LastError)();
  };
  refused(STORE(Html_SetFileName_ds)(d, request.fileName));
  if (request.language != nullptr) {
    refused(STORE(Html_SetLanguage_ds)(d, request.language));
    if (request.fallback != nullptr) refused(STORE(Html_SetFallbackLanguage_ds)(d, request.fallback));
  }
  if (ok) {
    ok = STORE(Html_PlainWrite_hd)(h, d) != 0;
    if (!ok) outcome.storeNumber = STORE(Html_LastError)();
  }
  outcome.written = ok;
  outcome.report = !ok;

  STORE(Html_Free_h)(h);
  STORE(Html_Free_d)(d);
  return outcome;
}
