// page_suffixes.h — which database kind a page file is read as, by its suffix, from the table of
// page kinds (page_kinds.def): the suffixes the reader registers for each kind.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_SUFFIXES_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_SUFFIXES_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "page_kind.h"

namespace markupstore_testing {

namespace page_suffixes_detail {

struct SuffixRow {
  int32_t kind;
  std::array<const char*, 4> suffixes;  // the row's suffixes without their dot; null after the last
};

#define PAGE_KIND_SUFFIX_LIST(...) __VA_ARGS__
inline constexpr SuffixRow kRows[] = {
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) \
  {number, {PAGE_KIND_SUFFIX_LIST suffixes}},
#include "page_kinds.def"
};
#undef PAGE_KIND_SUFFIX_LIST

}  // namespace page_suffixes_detail

/// The database kind whose row lists the suffix (given without its dot, compared exactly); -1 when
/// no row lists it.
constexpr int32_t KindOfSuffix(std::string_view suffix) {
  for (const page_suffixes_detail::SuffixRow& row : page_suffixes_detail::kRows) {
    for (const char* listed : row.suffixes) {
      if (listed != nullptr && suffix == listed) return row.kind;
    }
  }
  return -1;
}

/// The database kind of a page file by its name's suffix; -1 when no row lists the suffix.
inline int32_t KindOfPageFile(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  return extension.empty() ? -1 : KindOfSuffix(std::string_view(extension).substr(1));
}

/// The database kind a page file is read as: its suffix's kind, and HTML for a suffix that no row
/// lists, as the store reads a number that is no kind.
inline int32_t ReadKindOfPageFile(const std::filesystem::path& file) {
  return parser_sym_ns::PageKindOf(KindOfPageFile(file)).number;
}

}  // namespace markupstore_testing

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_SUFFIXES_H
