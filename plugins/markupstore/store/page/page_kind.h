// page_kind.h — what a page of each database kind is, expanded from the one table of page kinds.
//
// Every property of a kind that the store asks (how its pages are tokenized, which tag table and
// attribute rules apply, markup or script, server page, Lasso) comes from its row in
// page_kinds.def, so a new kind is one row there plus, when it needs one, its tokenizer mode.
#ifndef PLUGINS_MARKUPSTORE_STORE_PAGE_PAGE_KIND_H
#define PLUGINS_MARKUPSTORE_STORE_PAGE_PAGE_KIND_H

#include <cstdint>
#include <iterator>

namespace parser_sym_ns {

/// The database kinds of pages: the numbers a page description carries and a stored page keeps.
enum : int32_t {
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) DATABASE_##id = number,
#include "page_kinds.def"
};

/// How a page of the kind is read: markup tokenized with one server syntax, or a script file taken
/// whole as one text.
enum class T_PageTokenizer : uint8_t { Plain, Php, Asp, Lasso, Script };
/// The tag table and attribute rules of the kind's markup.
enum class T_PageTags : uint8_t { Html, Wml };

/// One row of the table.
struct T_PageKind {
  int32_t number;
  const char* name;
  T_PageTokenizer tokenizer;
  T_PageTags tags;
};

/// The rows, indexed by their number.
inline constexpr T_PageKind PAGE_KINDS[] = {
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) \
  {number, name, T_PageTokenizer::tokenizer, T_PageTags::tags},
#include "page_kinds.def"
};

/// The number of kinds: they are 0 to PAGE_KIND_COUNT - 1.
inline constexpr int32_t PAGE_KIND_COUNT = static_cast<int32_t>(std::size(PAGE_KINDS));

namespace page_kind_detail {
constexpr bool RowsInNumberOrder() {
  for (int32_t k = 0; k < PAGE_KIND_COUNT; ++k) {
    if (PAGE_KINDS[k].number != k) return false;
  }
  return true;
}
}  // namespace page_kind_detail
static_assert(page_kind_detail::RowsInNumberOrder(), "the table's rows are the kinds 0, 1, 2, ... in order");

/// Whether the number is one of the kinds.
constexpr bool IsPageKind(int32_t kind) { return kind >= 0 && kind < PAGE_KIND_COUNT; }

/// The row of the kind; a number that is no kind is read as an HTML page.
constexpr const T_PageKind& PageKindOf(int32_t kind) {
  return PAGE_KINDS[IsPageKind(kind) ? kind : DATABASE_HTML];
}

/// Kinds whose pages are tokenized markup; false for script files and for numbers that are no kind.
constexpr bool IsMarkupPageKind(int32_t kind) {
  return IsPageKind(kind) && PAGE_KINDS[kind].tokenizer != T_PageTokenizer::Script;
}
/// Kinds whose pages are one script text; false for markup and for numbers that are no kind.
constexpr bool IsScriptPageKind(int32_t kind) {
  return IsPageKind(kind) && PAGE_KINDS[kind].tokenizer == T_PageTokenizer::Script;
}
/// Kinds whose pages hold server code that the server reads (PHP, ASP and JSP, Lasso).
constexpr bool IsServerPageKind(int32_t kind) {
  if (!IsPageKind(kind)) return false;
  const T_PageTokenizer tokenizer = PAGE_KINDS[kind].tokenizer;
  return tokenizer == T_PageTokenizer::Php || tokenizer == T_PageTokenizer::Asp ||
         tokenizer == T_PageTokenizer::Lasso;
}
/// Kinds whose pages are Lasso pages.
constexpr bool IsLassoPageKind(int32_t kind) {
  return IsPageKind(kind) && PAGE_KINDS[kind].tokenizer == T_PageTokenizer::Lasso;
}
/// Kinds whose markup is WML: the WML tag table and attribute rules, and no "<%" blocks.
constexpr bool IsWmlPageKind(int32_t kind) { return IsPageKind(kind) && PAGE_KINDS[kind].tags == T_PageTags::Wml; }

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PAGE_PAGE_KIND_H
