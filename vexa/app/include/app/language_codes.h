// language_codes.h — language codes with their default names and flag images.
//
// A language code is the international telephone code of a country. The table gives each known
// code a default language name and the small image of its flag in the UI resource set; any other
// code has the empty name and the image of an unknown code (small image 2).
#ifndef VEXA_APP_LANGUAGE_CODES_H
#define VEXA_APP_LANGUAGE_CODES_H

#include <cstdint>

struct LanguageCodeRecord {
  int32_t code;
  const char* name;   ///< Windows-1252
  int32_t flagImage;  ///< small image of the UI resource set
};

/// The known codes, ended by a row with code 0.
extern const LanguageCodeRecord kLanguageCodes[];

/// The default name of a code; the empty text for an unknown code.
const char* LanguageCode_Name(int32_t code);
/// The small image number of a code's flag; 2 for an unknown code.
int32_t LanguageCode_FlagImage(int32_t code);

#endif  // VEXA_APP_LANGUAGE_CODES_H
