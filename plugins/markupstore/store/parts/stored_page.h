// stored_page.h — the layout of a stored page: its member names and its database kinds.
//
// A page that the markup store has read lives below one "object.html.store" node: "version" (1),
// and a "database" dir holding the language names, the database kind, the html level, the basic
// and logic matrices and three members per language (the level matrix m-N, the text-part table
// a-N and the change time mtm-N, N the language's 1-based index in "languages"). The subtree is
// saved with the project, so these names are a stored format and are spelt only here; every class
// of the store finds its members through them. The database kind decides the front end, the tag
// table and how texts held in a cell are encoded (character entities for markup pages, backslash
// escapes for script files).
#ifndef PLUGINS_MARKUPSTORE_STORE_STORED_PAGE_H
#define PLUGINS_MARKUPSTORE_STORE_STORED_PAGE_H

#include <cstddef>
#include <cstdint>

#include "page_kind.h"

namespace multilevel_sym_ns {

/// Members of the store node.
inline constexpr const char* STORED_PAGE_VERSION = "version";
inline constexpr const char* STORED_PAGE_DATABASE = "database";
/// The value of "version" in every page this system reads.
inline constexpr int32_t STORED_PAGE_VERSION_VALUE = 1;

/// Members of the "database" dir.
inline constexpr const char* STORED_PAGE_LANGUAGES = "languages";
inline constexpr const char* STORED_PAGE_TYPE = "type";
inline constexpr const char* STORED_PAGE_HTML = "html";
inline constexpr const char* STORED_PAGE_BASIC_MATRIX = "basic-mtx";
inline constexpr const char* STORED_PAGE_LOGIC_MATRIX = "logic-mtx";
/// The page's encoding as detected when it was read (a string member; older readers ignore it).
inline constexpr const char* STORED_PAGE_ENCODING = "encoding";
/// "1" when the page names its encoding itself, "0" when the encoding was told from its bytes (a
/// string member; pages stored before it count as not naming theirs).
inline constexpr const char* STORED_PAGE_ENCODING_DECLARED = "encoding-declared";

/// The page's matrices keep one cell inline per row.
inline constexpr int32_t STORED_PAGE_MATRIX_COLUMNS = 1;

/// The three members of a language, in the order of `LevelMemberName`'s k.
enum : int32_t {
  LEVEL_MEMBER_MATRIX = 0,  ///< "m-%d": the level matrix
  LEVEL_MEMBER_PARTS = 1,   ///< "a-%d": the text-part table
  LEVEL_MEMBER_TIME = 2,    ///< "mtm-%d": the change time
};
/// The formats of the three members, indexed by k.
inline constexpr const char* LEVEL_MEMBER_FORMATS[3] = {"m-%d", "a-%d", "mtm-%d"};
/// Room for the longest member name ("mtm-" and an int32 with its sign) and the terminating zero.
inline constexpr size_t LEVEL_MEMBER_NAME_SIZE = 16;

/// Writes member k (0, 1, 2) of language `index` into buffer, which holds LEVEL_MEMBER_NAME_SIZE
/// bytes: "m-12", "a-12", "mtm-12" for index 12. Returns buffer. k outside 0..2 is a programming
/// error (asserted).
char* LevelMemberName(int32_t k, int32_t index, char* buffer);

/// The database kinds (0..9, the rows of the table of page kinds, page_kind.h); a page keeps its
/// kind for life.
inline constexpr int32_t DATABASE_KIND_FIRST = 0;
inline constexpr int32_t DATABASE_KIND_LAST = parser_sym_ns::PAGE_KIND_COUNT - 1;

/// True for the kinds 0..9.
bool IsDatabaseKind(int32_t kind);
/// True for the markup kinds 0 (html), 1 (php), 2 (wap), 6 (jsp), 7 (lasso), 9 (asp); false for
/// every other value, also outside 0..9.
bool IsMarkupKind(int32_t kind);
/// True for the script kinds 3 (perl), 4 (javascript), 5 (wmlscript), 8 (java), whose text parts
/// are string literals; false for every other value, also outside 0..9.
bool IsScriptKind(int32_t kind);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_STORED_PAGE_H
