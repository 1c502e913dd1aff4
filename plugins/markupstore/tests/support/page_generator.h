// page_generator.h — pages of any size made in memory, for size and speed measurements.
//
// A generated page looks like a page of a real site: a head with title, meta data and a style,
// then sections of headings, paragraphs with inline markup and character references, lists,
// tables, images, forms with options, comments and scripts whose strings hold markup. Texts are
// drawn from a word list by a fixed seed, so the same size always gives the same page, and most
// texts differ from each other as on a real page, while navigation texts repeat.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_GENERATOR_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_GENERATOR_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace markupstore_testing {

/// A page of about `bytes` bytes (never less; at most one section more), ASCII only, ending in
/// "</html>\n". The same bytes and seed always give the same page.
std::string GeneratePage(size_t bytes, uint32_t seed = 1);

/// Pages that stress one dimension of the reader, each as small as its count allows.
/// `parts` paragraphs of a few words each: one text part per paragraph.
std::string GenerateManyParts(size_t parts);
/// `depth` nested div elements around one word (each opened and closed).
std::string GenerateDeepDivs(size_t depth);
/// `depth` nested JSP custom tags (<x:tag>) around one word, as a JSP page.
std::string GenerateDeepJspTags(size_t depth);
/// One paragraph line of `bytes` bytes of words and inline markup without a line break.
std::string GenerateLongLine(size_t bytes);
/// A script holding one string literal of `bytes` bytes.
std::string GenerateLongScriptString(size_t bytes);

}  // namespace markupstore_testing

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_GENERATOR_H
