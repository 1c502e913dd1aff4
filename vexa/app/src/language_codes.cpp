// language_codes.cpp — the language-code table.
#include "app/language_codes.h"

#include "app/text.h"

// Maps a numeric language code to a display name and a flag image number. Both public look-ups go
// through Find, which stops at the row with code 0, so that row must stay last; each supplies its
// own fallback.
constexpr LanguageCodeRecord kLanguageCodes[] = {
    {1, VEXA_TEXT("USA"), 59},          {31, VEXA_TEXT("Dutch"), 62},    {33, VEXA_TEXT("Français"), 35},
    {34, VEXA_TEXT("Español"), 63},     {39, VEXA_TEXT("Italiano"), 33}, {44, VEXA_TEXT("English"), 34},
    {45, VEXA_TEXT("Dansk"), 66},       {46, VEXA_TEXT("Svenska"), 60},  {47, VEXA_TEXT("Norsk"), 68},
    {48, VEXA_TEXT("Polski"), 61},      {49, VEXA_TEXT("Deutsch"), 32},  {351, VEXA_TEXT("Português"), 64},
    {353, VEXA_TEXT("Gaeilge"), 65},    {358, VEXA_TEXT("Suomea"), 67},  {0, nullptr, 0},
};

namespace {

const LanguageCodeRecord* Find(int32_t code) {
  if (code == 0) return nullptr;
  for (const LanguageCodeRecord* row = kLanguageCodes; row->code != 0; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}

}  // namespace

const char* LanguageCode_Name(int32_t code) {
  const LanguageCodeRecord* row = Find(code);
  return row != nullptr ? row->name : "";
}

int32_t LanguageCode_FlagImage(int32_t code) {
  const LanguageCodeRecord* row = Find(code);
  // An unknown code gets image 2, so callers always have a number to use; 49 gives 32.
  return row != nullptr ? row->flagImage : 2;
}
