// written_site.h — where a written site's pages lie, which kind of page each one is read as, and
// what a written page shows, for the tests that read written pages back with the markup store's
// parser.
#ifndef VEXA_APP_TESTS_SUPPORT_WRITTEN_SITE_H
#define VEXA_APP_TESTS_SUPPORT_WRITTEN_SITE_H

#include <cstdint>
#include <filesystem>
#include <string>

#include "front_end.h"

/// The database kind a site file is read as, by its suffix as the reader registers them; -1 for a
/// suffix the reader does not take.
inline int32_t PageKindOf(const std::string& relative) {
  static const struct {
    const char* suffix;
    int32_t kind;
  } kSuffixes[] = {
      {".html", parser_sym_ns::DATABASE_HTML},      {".htm", parser_sym_ns::DATABASE_HTML},
      {".shtml", parser_sym_ns::DATABASE_HTML},     {".php", parser_sym_ns::DATABASE_PHP},
      {".php3", parser_sym_ns::DATABASE_PHP},       {".php4", parser_sym_ns::DATABASE_PHP},
      {".phtml", parser_sym_ns::DATABASE_PHP},      {".wml", parser_sym_ns::DATABASE_WAP},
      {".pl", parser_sym_ns::DATABASE_PERL},        {".js", parser_sym_ns::DATABASE_JAVASCRIPT},
      {".wmls", parser_sym_ns::DATABASE_WMLSCRIPT}, {".jsp", parser_sym_ns::DATABASE_JSP},
      {".las", parser_sym_ns::DATABASE_LASSO},      {".lasso", parser_sym_ns::DATABASE_LASSO},
      {".java", parser_sym_ns::DATABASE_JAVA},      {".asp", parser_sym_ns::DATABASE_ASP},
  };
  const std::string suffix = std::filesystem::path(relative).extension().string();
  for (const auto& entry : kSuffixes) {
    if (suffix == entry.suffix) return entry.kind;
  }
  return -1;
}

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
