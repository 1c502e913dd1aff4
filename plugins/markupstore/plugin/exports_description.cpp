// exports_description.cpp — the page description's exports: make, copy, fill, clean and free.
//
// A description only carries values (file name, language, fallback language, database kind), so
// its operations raise no error of their own; what can fail is room for the object or a string,
// which the export frame reports as the unknown error 1. A new description starts in the
// language "german", the project's usual original language.
#include "html_library.h"
#include "store_members.h"

namespace {

using parser_sym_ns::T_HtmlDescription;

constexpr const char* kInitialLanguage = "german";

// A new description, or Html_Error_Enum 1 when there is no room for it; nothing is left behind
// when filling it fails.
T_HtmlDescription* NewDescription(const char* language, int32_t kind) {
  T_HtmlDescription* d = T_HtmlDescription::Make();
  if (d == nullptr) throw HTML_ERR_UNKNOWN;
  try {
    d->SetLanguage(language);
    d->SetDatabase(kind);
  } catch (...) {
    d->Release();
    throw;
  }
  return d;
}

// The fields that make a description "none": file name, language and fallback language.
void CleanDescription(T_HtmlDescription& d) {
  d.SetFileName(nullptr);
  d.SetLanguage(nullptr);
  d.SetFallbackLanguage(nullptr);
}

}  // namespace

HtmlDescription* Html_AllocDescription(void) {
  return Html_Guard<HtmlDescription*>(
      nullptr, [] { return Html_Wrap(NewDescription(kInitialLanguage, 0)); }, HtmlFrame::KeepOnSuccess);
}

HtmlDescription* Html_Clone_d(HtmlDescription* d) {
  // A copy serves another page of the same language and kind; file names never carry over.
  return Html_Guard<HtmlDescription*>(nullptr, [d] {
    const T_HtmlDescription* source = Html_Unwrap(d);
    return Html_Wrap(NewDescription(source->Language(), source->Database()));
  });
}

int32_t Html_SetFileName_ds(HtmlDescription* d, const char* text) {
  return Html_Guard<int32_t>(0, [d, text] { Html_Unwrap(d)->SetFileName(text); });
}

int32_t Html_SetLanguage_ds(HtmlDescription* d, const char* text) {
  return Html_Guard<int32_t>(0, [d, text] { Html_Unwrap(d)->SetLanguage(text); });
}

int32_t Html_SetFallbackLanguage_ds(HtmlDescription* d, const char* text) {
  return Html_Guard<int32_t>(0, [d, text] { Html_Unwrap(d)->SetFallbackLanguage(text); });
}

int32_t Html_SetDatabase_di(HtmlDescription* d, int32_t kind) {
  // Unchecked here: the page read refuses a kind it has no parser for.
  return Html_Guard<int32_t>(0, [d, kind] { Html_Unwrap(d)->SetDatabase(kind); });
}

void Html_Clean_d(HtmlDescription* d) {
  Html_Frame().SetLastError(HTML_ERR_NONE);
  if (d == nullptr) return;
  CleanDescription(*Html_Unwrap(d));
}

void Html_Free_d(HtmlDescription* d) {
  Html_Frame().SetLastError(HTML_ERR_NONE);
  if (d == nullptr) return;
  Html_Unwrap(d)->Release();
}
