// written_site.h — where a written site's pages lie and what a written page shows, for the tests
// that read written pages back with the markup store's parser (which kind of page each one is read
// as: KindOfPageFile, support/page_suffixes.h).
#ifndef VEXA_APP_TESTS_SUPPORT_WRITTEN_SITE_H
#define VEXA_APP_TESTS_SUPPORT_WRITTEN_SITE_H

#include <cstdint>
#include <filesystem>
#include <string>

/// A project file's path below an output folder: the record's path has the system's separators.
inline std::filesystem::path Below(const std::filesystem::path& folder, std::string relative) {
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return folder / relative;
}

/// Everything the page file shows as text or hands over whole, as read: its text runs, attribute
/// values, and the bodies of scripts, comments and code, one after another with a blank between
/// two of them. Throws what the parser throws.
std::string ShownTextOf(int32_t kind, const std::filesystem::path& file);

/// The text with every run of white space (blank, no-break space, tab, line end) as one blank and
/// none at its ends, so that a text compares with the page wherever the writer broke its lines.
std::string Collapsed(const std::string& text);

#endif  // VEXA_APP_TESTS_SUPPORT_WRITTEN_SITE_H
