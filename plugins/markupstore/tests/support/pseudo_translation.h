// pseudo_translation.h — a translation anyone can check, and the markup of written pages.
//
// Tests that translate a page part by part write every text in a pseudo-translation: its vowels
// accented and the whole between two brackets no page holds ("one" becomes "¤«öné»¤"), every
// marker, break and protected piece of the line left as read. Written in the new language, the
// page must hold the markup of the page written untranslated (`TagsOf` leaves texts out and undoes
// the pseudo-translation in attribute values and code, so both writes compare as they stand), and
// every text of the page must have been offered for translation (`UntranslatedTexts`).
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PSEUDO_TRANSLATION_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PSEUDO_TRANSLATION_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace markupstore_testing {

/// The brackets around a pseudo-translation (Windows-1252): characters every page kind takes as
/// text, in an order no sample page has them.
inline const std::string kPseudoOpen = "\xA4\xAB";
inline const std::string kPseudoClose = "\xBB\xA4";

/// The text (Windows-1252, protected pieces in their internal form) in the new language: its
/// vowels accented and the whole between the brackets; protected pieces stay as they are. An empty
/// text stays empty.
std::string Pseudo(const std::string& text);
/// A text as it was before Pseudo: the brackets gone, accented vowels plain.
std::string Unpseudo(const std::string& text);

/// The events of the page file read as a page of `kind` (a database kind), without its text:
/// tags with their attributes, comments, code and bodies, one line each (the lines of
/// parser_html_ns::RecordingSink), each undone by Unpseudo. Throws what the parser throws.
std::vector<std::string> TagsOf(int32_t kind, const std::filesystem::path& file);

/// The text runs of the page file outside scripts, styles, comments and code that hold a letter or
/// a digit outside every pseudo-translation (characters without a Windows-1252 byte count as none).
std::vector<std::string> UntranslatedTexts(int32_t kind, const std::filesystem::path& file);

/// Adds a test failure naming the first difference of two tag lists, or their counts.
void ExpectSameTags(const std::vector<std::string>& untranslated, const std::vector<std::string>& translated);

}  // namespace markupstore_testing

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PSEUDO_TRANSLATION_H
