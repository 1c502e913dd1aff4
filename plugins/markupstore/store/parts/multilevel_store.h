// multilevel_store.h — the multilevel symbol store: one stored page and its loaded language levels.
//
// The page database keeps one store per open page. A store is made either from a page file
// (`CreateStore`: the members "type", "html", "basic-mtx" and "logic-mtx" are made, the page is
// parsed into the basic matrix by the front end of its kind and regrouped into the logic matrix)
// or over a page stored earlier (`OpenStore`). It then makes, opens, releases and removes the
// levels of the page's languages by language index and keeps the loaded ones in a list, in the
// order they were loaded; the accessor and the plain writer find their levels there.
//
// Failures are thrown as multilevel_sym_error_type values (multilevel_error.h); a store that fails
// half-way through a factory is released before the value passes on.
#ifndef PLUGINS_MARKUPSTORE_STORE_MULTILEVEL_STORE_H
#define PLUGINS_MARKUPSTORE_STORE_MULTILEVEL_STORE_H

#include <cstdint>
#include <memory>
#include <optional>

#include "base/owned.h"
#include "base/plist.h"
#include "byte_stream.h"
#include "html_level.h"
#include "language_level.h"
#include "level_host.h"
#include "moruna.h"
#include "multilevel_error.h"
#include "page_builder.h"
#include "stored_page.h"
#include "sym_matrix.h"

namespace multilevel_sym_ns {

class T_PlainWriter;
struct T_LogicRows;

/// The operations through which the page database works on a page's store.
class T_AbstractStore {
 public:
  virtual ~T_AbstractStore() = default;
  /// Destroys the store and returns its memory to the library's pool.
  virtual void Release() = 0;
  /// Creates the level of `index` and appends it to the list (the list is not searched first).
  virtual void MakeLanguage(int32_t index) = 0;
  /// Opens the stored level of `index` and appends it, unless it is loaded already.
  virtual void PrepareLanguage(int32_t index) = 0;
  /// Unloads the level of `index` (its members stay); nothing when it is not loaded.
  virtual void ReleaseLanguage(int32_t index) = 0;
  /// Loads the level of `index` if needed, removes its members and unloads it.
  virtual void RemoveLanguage(int32_t index) = 0;
  /// Whether the level of `index` is loaded.
  virtual bool IsLoaded(int32_t index) = 0;
  /// The number of loaded levels.
  virtual int32_t NumLoaded() = 0;
  /// A new plain writer over this store, both language slots empty.
  virtual Owned<T_PlainWriter> AllocPlainWriter() = 0;
};

class T_MultiLevelStore : public T_AbstractStore, public T_LevelHost {
 public:
  /// Allocates a store over a copy of the "database" iterator and opens the stored page
  /// (`Open`). Throws MULTILEVEL_ERROR_FAILED when the store cannot be allocated or a member is
  /// missing, HTML_ERR_FORMAT when the stored page is damaged (the store is released first).
  static Owned<T_MultiLevelStore> OpenStore(MorunaIterator* database);
  /// Allocates a store over a copy of the "database" iterator, makes the page's members for
  /// `kind` (`Create`) and fills them from `input` (`Build`), which is taken over. A kind outside
  /// 0..9 throws MULTILEVEL_ERROR_FAILED before anything is made or read. On any failure (the
  /// values above, or what the parser throws) the store is released and the value passes on;
  /// the members made so far stay in the tree.
  static Owned<T_MultiLevelStore> CreateStore(int32_t kind, MorunaIterator* database,
                                              Owned<parser_html_ns::T_ByteSource>&& input);

  /// Destroys the levels of the list, the two matrices and the html level (the tree stays), and
  /// frees the iterator.
  ~T_MultiLevelStore() override;
  T_MultiLevelStore(const T_MultiLevelStore&) = delete;
  T_MultiLevelStore& operator=(const T_MultiLevelStore&) = delete;

  void Release() override;
  /// Throws MULTILEVEL_ERROR_FAILED when the level cannot be created; it is not added then.
  void MakeLanguage(int32_t index) override;
  /// Throws MULTILEVEL_ERROR_FAILED when the level is not loaded and cannot be opened,
  /// HTML_ERR_FORMAT when its stored matrix is damaged.
  void PrepareLanguage(int32_t index) override;
  void ReleaseLanguage(int32_t index) override;
  /// Throws MULTILEVEL_ERROR_FAILED when the level is not loaded and its members cannot be
  /// opened (a language without members), MULTILEVEL_ERROR_NO_LEVEL when it is still not loaded.
  void RemoveLanguage(int32_t index) override;
  bool IsLoaded(int32_t index) override;
  int32_t NumLoaded() override;
  /// Throws OutOfMemoryError when the writer cannot be allocated.
  Owned<T_PlainWriter> AllocPlainWriter() override;

  /// Makes "type" (kind), "html", "basic-mtx" and "logic-mtx" under the database node; throws
  /// MULTILEVEL_ERROR_FAILED when any of them cannot be made (an existing member counts as
  /// failure).
  void Create(int32_t kind);
  /// Reads "type" into the kind (a missing "type" leaves kind 0) and opens "html", "basic-mtx"
  /// and "logic-mtx"; throws MULTILEVEL_ERROR_FAILED when one of those cannot be opened, and
  /// HTML_ERR_FORMAT when the kind is none of the page kinds or a stored count or length does not
  /// fit what the page holds (T_HtmlLevel::Verify, T_SymMatrix::Verify).
  void Open();
  /// Throws for a member of the page that did not open: HTML_ERR_FORMAT when it is there (a
  /// damaged page), MULTILEVEL_ERROR_FAILED when it is missing.
  [[noreturn]] void RefuseMember(const char* name);
  /// Parses `input` (taken over) into the basic matrix with the front end of the kind and derives
  /// the logic matrix with the kind's tag table. A kind outside 0..9 reads nothing. Throws what
  /// the front end throws.
  void Build(Owned<parser_html_ns::T_ByteSource>&& input);

  /// The loaded level of `index`: the first list entry with that index; null when none.
  T_LanguageLevel* FindLevel(int32_t index) final;
  /// The level that was loaded first (the list's first entry); null when none is loaded.
  T_LanguageLevel* FirstLevel() final;
  /// The level from which the inline ids of whole-row text parts are taken: the original
  /// language's (index 1), loaded (`PrepareLanguage`) when it is not, so that every language and
  /// every load order give the same ids. When language 1 has no members (it was removed): the
  /// level loaded first; null when none is loaded.
  T_LanguageLevel* ReferenceLevel();
  /// The loaded level that an accessor of `mode` serves: MULTILEVEL_ERROR_NO_LEVEL when `index`
  /// is not loaded, MULTILEVEL_ERROR_FAILED for a mode other than 1.
  T_LanguageLevel* AccessorLevel(int32_t index, int32_t mode);

  /// The database kind 0..9.
  int32_t Kind() const final { return kind_; }
  /// The store's own iterator on the "database" node.
  MorunaIterator* Database() const final { return database_; }
  parser_sym_ns::T_HtmlLevel& HtmlLevel() final { return html_; }
  parser_sym_ns::T_SymMatrix& BasicMatrix() { return basic_; }
  parser_sym_ns::T_SymMatrix& LogicMatrix() final { return logic_; }

 protected:
  /// A store over `database`, which it copies (the caller keeps its own); the iterator is null
  /// when the copy cannot be made, which makes every member fail to open.
  explicit T_MultiLevelStore(MorunaIterator* database);

 private:
  struct LevelEntry {
    Owned<T_LanguageLevel> level;
    int32_t index;
  };
  using LevelList = PList<LevelEntry>;

  LevelList::Position Lookup(int32_t index);
  // Whatever uses the store after its build but the making of a language may change its names and
  // logic rows.
  void ForgetParsedNames();

  MorunaIterator* database_;
  int32_t kind_ = 0;
  parser_sym_ns::T_HtmlLevel html_;
  parser_sym_ns::T_SymMatrix basic_;
  parser_sym_ns::T_SymMatrix logic_;
  LevelList levels_;
  // The names the parse of Build added, as it noted them, until the store is first used otherwise
  // than to make a language (that use takes them): the new level's walk reads no name it knows.
  // Kept in the store itself: a page's store is made for one page, and its names with it.
  std::optional<parser_sym_ns::T_ParsedNames> parsedNames_;
  // While a language is made from the names: whatever the making asks of the store leaves them.
  bool namesInWalk_ = false;
  // The logic rows as Build stored them, kept and taken as the names are: the new level's copy
  // reads no row of the logic matrix.
  std::unique_ptr<T_LogicRows> logicRows_;
};

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_MULTILEVEL_STORE_H
