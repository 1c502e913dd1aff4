// multilevel_store.cpp — making and opening a page's store, and keeping its loaded levels.
//
// The store owns handles, not data: the page lives in the tree below the "database" node, and
// every handle here (the html level, the two matrices, the levels) can be dropped and opened
// again without loss. The list of loaded levels is kept in load order because the first level
// had a role of its own in older pages; lookups take the first entry with the index.
#include "multilevel_store.h"

#include <memory>
#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/pool.h"
#include "extraction.h"
#include "front_end.h"
#include "page_builder.h"
#include "plain_writer.h"
#include "store_error.h"

namespace multilevel_sym_ns {

namespace {

// The store's constructor is protected; the factories make it through this subclass, which adds
// nothing.
class T_PooledStore final : public T_MultiLevelStore {
 public:
  explicit T_PooledStore(MorunaIterator* database) : T_MultiLevelStore(database) {}
};

Owned<T_MultiLevelStore> AllocStore(MorunaIterator* database) {
  void* block =
      DefaultAllocator != nullptr ? Pool_AllocSized(DefaultAllocator->pool(), sizeof(T_PooledStore), 0) : nullptr;
  if (block == nullptr) throw MULTILEVEL_ERROR_FAILED;
  return Owned<T_MultiLevelStore>(::new (block) T_PooledStore(database));
}

}  // namespace

Owned<T_MultiLevelStore> T_MultiLevelStore::OpenStore(MorunaIterator* database) {
  Owned<T_MultiLevelStore> store = AllocStore(database);
  store->Open();
  return store;
}

Owned<T_MultiLevelStore> T_MultiLevelStore::CreateStore(int32_t kind, MorunaIterator* database,
                                                        Owned<parser_html_ns::T_ByteSource>&& input) {
  Owned<parser_html_ns::T_ByteSource> source = std::move(input);
  // A kind without a front end must not leave a half-made page behind.
  if (!IsDatabaseKind(kind)) throw MULTILEVEL_ERROR_FAILED;
  Owned<T_MultiLevelStore> store = AllocStore(database);
  store->Create(kind);
  store->Build(std::move(source));
  return store;
}

T_MultiLevelStore::T_MultiLevelStore(MorunaIterator* database)
    : database_(database != nullptr ? Moruna_Clone_t(database) : nullptr) {
  basic_.SetLevel(&html_);
  logic_.SetLevel(&html_);
}

T_MultiLevelStore::~T_MultiLevelStore() {
  // Levels first: their matrices are bound to the html level below. The matrices and the html
  // level then close themselves as members, in that order.
  levels_.EraseN(levels_.Begin(), static_cast<uint32_t>(NumLoaded()));
  if (database_ != nullptr) Moruna_Free_t(database_);
}

void T_MultiLevelStore::Release() {
  this->~T_MultiLevelStore();
  Pool_FreeSized(DefaultAllocator->pool(), this);
}

void T_MultiLevelStore::Create(int32_t kind) {
  kind_ = kind;
  if (Moruna_Make32Bit_tpsi(database_, nullptr, STORED_PAGE_TYPE, kind) == 0) throw MULTILEVEL_ERROR_FAILED;
  if (!html_.Create(database_, nullptr, STORED_PAGE_HTML)) throw MULTILEVEL_ERROR_FAILED;
  if (!basic_.Create(database_, nullptr, STORED_PAGE_BASIC_MATRIX, STORED_PAGE_MATRIX_COLUMNS)) {
    throw MULTILEVEL_ERROR_FAILED;
  }
  if (!logic_.Create(database_, nullptr, STORED_PAGE_LOGIC_MATRIX, STORED_PAGE_MATRIX_COLUMNS)) {
    throw MULTILEVEL_ERROR_FAILED;
  }
}

void T_MultiLevelStore::Open() {
  // Every page this system stores has a "type"; without one the page is taken as plain HTML.
  int32_t kind = 0;
  if (Moruna_Read32Bit_tpsi(database_, nullptr, STORED_PAGE_TYPE, &kind) != 0) kind_ = kind;
  if (!html_.Open(database_, nullptr, STORED_PAGE_HTML)) RefuseMember(STORED_PAGE_HTML);
  if (!basic_.Open(database_, nullptr, STORED_PAGE_BASIC_MATRIX, STORED_PAGE_MATRIX_COLUMNS)) {
    RefuseMember(STORED_PAGE_BASIC_MATRIX);
  }
  if (!logic_.Open(database_, nullptr, STORED_PAGE_LOGIC_MATRIX, STORED_PAGE_MATRIX_COLUMNS)) {
    RefuseMember(STORED_PAGE_LOGIC_MATRIX);
  }
  // The page comes from a file: every count and length it holds is checked once, here, so that
  // nothing later walks a length that is not there. A damaged page is refused as such; the rest
  // of the project does not depend on it.
  if (!IsDatabaseKind(kind_) || !html_.Verify() || !basic_.Verify() || !logic_.Verify()) throw HTML_ERR_FORMAT;
}

void T_MultiLevelStore::RefuseMember(const char* name) {
  // A member that is there but does not open (a record width no table has, parts missing inside
  // it) is a damaged page, not a missing one.
  if (Moruna_IsExists_tps(database_, nullptr, name) != 0) throw HTML_ERR_FORMAT;
  throw MULTILEVEL_ERROR_FAILED;
}

void T_MultiLevelStore::Build(Owned<parser_html_ns::T_ByteSource>&& input) {
  Owned<parser_html_ns::T_ByteSource> source = std::move(input);
  if (!IsDatabaseKind(kind_)) return;
  // The logic rows are cut right after the parse, from the names it just added. The names stay
  // only when both went through: names of a parse cut short would be taken for the page's.
  struct T_NamesOfFailedBuild {
    std::optional<parser_sym_ns::T_ParsedNames>& names;
    bool built = false;
    ~T_NamesOfFailedBuild() {
      if (!built) names.reset();
    }
  } failed{parsedNames_};
  parser_sym_ns::T_ParsedNames& names = parsedNames_.emplace();
  parser_sym_ns::Html_ParsePage(kind_, &basic_, std::move(source), names);
  std::unique_ptr<T_LogicRows> rows = Html_SpareLogicRows();
  T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(kind_), names, rows.get());
  failed.built = true;
  if (rows->lengths.empty()) {
    Html_KeepLogicRows(std::move(rows));
  } else {
    logicRows_ = std::move(rows);
  }
}

void T_MultiLevelStore::ForgetParsedNames() {
  if (!namesInWalk_) parsedNames_.reset();
  if (logicRows_ != nullptr) Html_KeepLogicRows(std::move(logicRows_));
}

T_MultiLevelStore::LevelList::Position T_MultiLevelStore::Lookup(int32_t index) {
  LevelList::Position p = levels_.Begin();
  while (!LevelList::IsEnd(p) && LevelList::Value(p).index != index) p = p->succ;
  return p;
}

T_LanguageLevel* T_MultiLevelStore::FindLevel(int32_t index) {
  ForgetParsedNames();
  LevelList::Position p = Lookup(index);
  return LevelList::IsEnd(p) ? nullptr : LevelList::Value(p).level.get();
}

T_LanguageLevel* T_MultiLevelStore::FirstLevel() {
  ForgetParsedNames();
  return levels_.IsEmpty() ? nullptr : LevelList::Value(levels_.Begin()).level.get();
}

T_LanguageLevel* T_MultiLevelStore::ReferenceLevel() {
  if (T_LanguageLevel* original = FindLevel(1)) return original;
  try {
    PrepareLanguage(1);
  } catch (multilevel_sym_error_type) {
    // The original language was removed: the level loaded first is all there is.
    return FirstLevel();
  }
  return FindLevel(1);
}

T_LanguageLevel* T_MultiLevelStore::AccessorLevel(int32_t index, int32_t mode) {
  T_LanguageLevel* level = FindLevel(index);
  if (level == nullptr) throw MULTILEVEL_ERROR_NO_LEVEL;
  if (mode != 1) throw MULTILEVEL_ERROR_FAILED;
  return level;
}

void T_MultiLevelStore::MakeLanguage(int32_t index) {
  // The names are good for this one walk only: the walk may give names back. They go when the
  // level is made or its making fails.
  struct T_NamesOfWalk {
    T_MultiLevelStore& store;
    ~T_NamesOfWalk() {
      store.namesInWalk_ = false;
      store.parsedNames_.reset();
    }
  } walk{*this};
  namesInWalk_ = true;
  const parser_sym_ns::T_ParsedNames* names = parsedNames_ ? &*parsedNames_ : nullptr;
  std::unique_ptr<T_LogicRows> rows = std::move(logicRows_);
  Owned<T_LanguageLevel> level = T_LanguageLevel::CreateLevel(this, index, names, rows.get());
  Html_KeepLogicRows(std::move(rows));
  levels_.Insert(levels_.End(), LevelEntry{std::move(level), index});
}

void T_MultiLevelStore::PrepareLanguage(int32_t index) {
  ForgetParsedNames();
  if (FindLevel(index) != nullptr) return;
  Owned<T_LanguageLevel> level = T_LanguageLevel::OpenLevel(this, index);
  levels_.Insert(levels_.End(), LevelEntry{std::move(level), index});
}

void T_MultiLevelStore::ReleaseLanguage(int32_t index) {
  ForgetParsedNames();
  LevelList::Position p = Lookup(index);
  if (!LevelList::IsEnd(p)) levels_.EraseN(p, 1);
}

void T_MultiLevelStore::RemoveLanguage(int32_t index) {
  ForgetParsedNames();
  PrepareLanguage(index);
  LevelList::Position p = Lookup(index);
  if (LevelList::IsEnd(p)) throw MULTILEVEL_ERROR_NO_LEVEL;
  LevelList::Value(p).level->RemoveMembers();
  levels_.EraseN(p, 1);
}

bool T_MultiLevelStore::IsLoaded(int32_t index) { return FindLevel(index) != nullptr; }

int32_t T_MultiLevelStore::NumLoaded() {
  int32_t count = 0;
  for (LevelList::Position p = levels_.Begin(); !LevelList::IsEnd(p); p = p->succ) ++count;
  return count;
}

Owned<T_PlainWriter> T_MultiLevelStore::AllocPlainWriter() {
  ForgetParsedNames();
  return T_PlainWriter::Make(this);
}

}  // namespace multilevel_sym_ns
