// page_database.cpp — the page database: creating, loading, reading, languages, writing, text parts.
//
// The database holds nothing a second handle on the same node would miss: the language list and
// the store are handles on the tree, and every per-part operation takes a fresh accessor on a
// level that the store keeps loaded. The accessor is released before each operation returns, so
// no accessor outlives a level that a later `RemoveLanguage` takes out of the store's list. What
// the list and the store cache of the tree (counts, free slots, open levels) is theirs as long as
// the change stamp says that nobody else changed the page; otherwise both are opened again.
#include "page_database.h"

#include <cstring>
#include <new>
#include <string>

#include "base/allocator.h"
#include "base/path.h"
#include "base/pool.h"
#include "trace/trace.h"
#include "byte_stream.h"
#include "html_error.h"
#include "part_accessor.h"
#include "part_model.h"
#include "plain_writer.h"
#include "store_error.h"
#include "stored_page.h"
#include "symstream/sym_block.h"
#include "text_line.h"

namespace parser_sym_ns {

using multilevel_sym_ns::T_AccessorPtr;
using multilevel_sym_ns::T_MultiLevelStore;

namespace {

// Reads treat the original language's two names, 0 and 1, as level 1.
int32_t ReadLevel(int32_t index) { return index < 2 ? 1 : index; }

// The accessor of language index's level, loading the level first when needed.
T_AccessorPtr Access(T_MultiLevelStore& store, int32_t index) {
  store.PrepareLanguage(index);
  return multilevel_sym_ns::GetAccessor(store, index, 1);
}

// A page refused for its encoding: the protocol names the page and the encoding, and for bytes
// that are not valid in it where they stand.
void ReportRefusal(const char* fileName, const parser_html_ns::T_PageEncoding& encoding, size_t badOffset) {
  if (!encoding.IsKnown()) {
    Trace_Error(MARKUPSTORE_TRACE_ID, "Cannot read %#s: unknown encoding %#s\n", fileName, encoding.Name().c_str());
    return;
  }
  Trace_Error(MARKUPSTORE_TRACE_ID, "Cannot read %#s: the byte at %Ld is not valid in %#s\n", fileName,
              static_cast<int64_t>(badOffset), encoding.Name().c_str());
}

}  // namespace

T_HtmlDatabase* T_HtmlDatabase::Make(uintptr_t* changes) {
  if (DefaultAllocator == nullptr) return nullptr;
  void* block = Pool_AllocSized(DefaultAllocator->pool(), sizeof(T_HtmlDatabase), 0);
  if (block == nullptr) return nullptr;
  return ::new (block) T_HtmlDatabase(changes);
}

T_HtmlDatabase::~T_HtmlDatabase() {
  // The language list closes itself as a member.
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
  iterator_ = nullptr;
  store_.Reset();
}

void T_HtmlDatabase::Release() {
  void* block = dynamic_cast<void*>(this);
  this->~T_HtmlDatabase();
  Pool_FreeSized(DefaultAllocator->pool(), block);
}

bool T_HtmlDatabase::Create(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return CreateOn(Moruna_AllocIterator_tps(t, p, s));
}

bool T_HtmlDatabase::CreateOn(MorunaIterator* iterator) {
  ++languagesVersion_;
  languages_.Close();
  known_.index = 0;
  knownEncoding_.treeChanges = 0;
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
  iterator_ = iterator;
  if (iterator_ == nullptr) return false;
  NoteChange();
  // What counts is that the list exists afterwards: one left by an earlier attempt serves too.
  if (!languages_.Create(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_LANGUAGES) &&
      !languages_.Open(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_LANGUAGES)) {
    return false;
  }
  ChangeEnded();
  return true;
}

bool T_HtmlDatabase::Load(MorunaIterator* t, const MorunaPath* p, const char* s) {
  ++languagesVersion_;
  MorunaIterator* iterator = Moruna_AllocIterator_tps(t, p, s);
  languages_.Close();
  known_.index = 0;
  knownEncoding_.treeChanges = 0;
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
  iterator_ = iterator;
  if (iterator_ == nullptr) return false;
  const uintptr_t stamp = *changes_;
  if (!languages_.Open(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_LANGUAGES)) return false;
  store_ = T_MultiLevelStore::OpenStore(iterator_);
  seen_ = stamp;
  // Whatever an earlier change left half done, the list and the store are the tree's now.
  openChanges_ = 0;
  return true;
}

void T_HtmlDatabase::Reload() {
  const uintptr_t stamp = *changes_;
  knownEncoding_.treeChanges = 0;
  // Nothing is open yet (no Create or Load): there is nothing to follow.
  if (iterator_ == nullptr) {
    seen_ = stamp;
    return;
  }
  // A list that cannot be opened again stays closed: the operations answer as for a page
  // without one.
  static_cast<void>(ReopenLanguages());
  ++languagesVersion_;
  // A database that has no store (its page was never read) has no levels to reopen.
  if (store_) store_ = T_MultiLevelStore::OpenStore(iterator_);
  seen_ = stamp;
}

void T_HtmlDatabase::ReadPage(const char* fileName, int32_t kind) {
  // A kind this system cannot parse must not end as a page that reports success and holds nothing.
  if (!multilevel_sym_ns::IsDatabaseKind(kind) || iterator_ == nullptr) throw HTML_ERR_UNKNOWN;
  Follow();
  NoteChange();
  if (fileName == nullptr) throw parser_html_ns::HTML_ERROR_OPEN;
  char native[PATH_NATIVE_STATIC];
  if (Path_ToNative(fileName, native, sizeof native) == nullptr) throw parser_html_ns::HTML_ERROR_OPEN;

  parser_html_ns::T_PageEncoding encoding;
  size_t badOffset = 0;
  Owned<parser_html_ns::T_ByteSource> input;
  try {
    input = parser_html_ns::OpenFileInput(native, &encoding, &badOffset);
  } catch (parser_html_ns::html_error_type error) {
    // The host learns only that the page could not be read; the protocol says why.
    if (error == parser_html_ns::HTML_ERROR_ENCODING) ReportRefusal(fileName, encoding, badOffset);
    throw;
  }
  if (!input) throw HTML_ERR_UNKNOWN;

  knownEncoding_.treeChanges = 0;
  Owned<T_MultiLevelStore> store = T_MultiLevelStore::CreateStore(kind, iterator_, std::move(input));
  // The page is written back in the encoding it came in; without the member it would be written
  // as Windows-1252 and a UTF-8 page would change its bytes.
  if (!multilevel_sym_ns::WriteStoredEncoding(iterator_, encoding)) throw HTML_ERR_UNKNOWN;
  const std::string stored = encoding.StoredName();
  if (stored.size() < sizeof knownEncoding_.name) {
    std::memcpy(knownEncoding_.name, stored.c_str(), stored.size() + 1);
    knownEncoding_.declared = encoding.IsDeclared();
    knownEncoding_.treeChanges = Moruna_ChangeCount();
  }
  store_ = std::move(store);
  ChangeEnded();
}

int32_t T_HtmlDatabase::LanguageIndex(const char* name) {
  Follow();
  return FindLanguage(name);
}

int32_t T_HtmlDatabase::FindLanguage(const char* name) {
  if (name == nullptr || !languages_.IsOpen()) return 0;
  if (known_.index != 0 && known_.list == languages_.Iterator() && known_.treeChanges == Moruna_ChangeCount() &&
      std::strcmp(known_.name, name) == 0) {
    return known_.index;
  }
  // Walked slot by slot rather than with the vector's Find, which gives up on texts longer than its
  // sharing limit: a long language name must still be found, or it would be added twice.
  int32_t slots = languages_.SlotCount();
  for (int32_t k = 1; k <= slots; ++k) {
    if (languages_.UseCount(k) > 0 && languages_.IsEqualText(k, name)) {
      KnowLanguage(name, k);
      return k;
    }
  }
  return 0;
}

void T_HtmlDatabase::KnowLanguage(const char* name, int32_t index) {
  known_.index = 0;
  const size_t length = std::strlen(name);
  if (length >= sizeof known_.name) return;
  std::memcpy(known_.name, name, length + 1);
  known_.list = languages_.Iterator();
  known_.treeChanges = Moruna_ChangeCount();
  known_.index = index;
}

bool T_HtmlDatabase::ReopenLanguages() {
  known_.index = 0;
  return iterator_ != nullptr && languages_.Open(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_LANGUAGES);
}

void T_HtmlDatabase::MakeLanguage(const char* name) {
  // Another handle on the page may have added or removed a language since this list was opened,
  // and the open list goes by the slots it counted then: a name added through it could land in a
  // slot that is gone or taken and be lost. Following the stamp opens it again then.
  Follow();
  if (name == nullptr || !languages_.IsOpen()) throw HTML_ERR_UNKNOWN;
  if (FindLanguage(name) != 0) return;
  // Without a store the name would enter the list with no level behind it.
  T_MultiLevelStore& store = ChangeStore();
  const bool encodingKnown = EncodingKnown();
  int32_t index = languages_.Add(name);
  if (index == 0) throw HTML_ERR_UNKNOWN;
  ++languagesVersion_;
  store.MakeLanguage(index);
  // The name was in no slot in use before the add: the slot it took is the first that holds it.
  KnowLanguage(name, index);
  KeepEncodingKnown(encodingKnown);
  ChangeEnded();
}

void T_HtmlDatabase::RemoveLanguage(const char* name) {
  // As in MakeLanguage: the list is changed only as the tree holds it now.
  Follow();
  int32_t index = FindLanguage(name);
  if (index == 0) return;
  T_MultiLevelStore& store = ChangeStore();
  const bool encodingKnown = EncodingKnown();
  store.RemoveLanguage(index);
  languages_.Remove(index);
  ++languagesVersion_;
  KeepEncodingKnown(encodingKnown);
  ChangeEnded();
}

bool T_HtmlDatabase::PlainWrite(const char* fileName, const char* language, const char* fallback) {
  T_MultiLevelStore& store = RequireStore();
  int32_t lang = FindLanguage(language);
  int32_t back = fallback == nullptr ? lang : FindLanguage(fallback);
  // Index 0 names no level: an unknown language or fallback fails before the file is touched.
  if (lang == 0 || back == 0) throw multilevel_sym_ns::MULTILEVEL_ERROR_NO_LEVEL;
  store.PrepareLanguage(lang);
  if (back != lang) store.PrepareLanguage(back);
  // A write without a file would report success and produce nothing.
  if (fileName == nullptr || *fileName == '\0') throw parser_html_ns::HTML_ERROR_OPEN;

  Owned<multilevel_sym_ns::T_PlainWriter> writer = store.AllocPlainWriter();
  // Nothing changed the tree since the read stored the encoding: the members hold what it stored.
  if (EncodingKnown()) {
    writer->SetStoredEncoding(knownEncoding_.name, knownEncoding_.declared);
  }
  writer->SetLanguage(lang, 0);
  writer->SetLanguage(back, 1);
  writer->SetFileName(fileName);
  // Writing reads the page's names and texts, in about the order of their slots, and changes none
  // of them: they are read a few slots ahead at a time.
  parser_sym_ns::T_VectorHolds holds;
  holds.AddTexts(&store.HtmlLevel().Names());
  holds.AddTexts(&store.HtmlLevel().Texts());
  writer->Run();
  return true;
}

T_MultiLevelStore& T_HtmlDatabase::RequireStore() {
  Follow();
  if (!store_) throw HTML_ERR_UNKNOWN;
  return *store_;
}

T_MultiLevelStore& T_HtmlDatabase::ChangeStore() {
  T_MultiLevelStore& store = RequireStore();
  NoteChange();
  return store;
}

// ---------------------------------------------------------------------------------------------
// Per-part operations
// ---------------------------------------------------------------------------------------------

int32_t T_HtmlDatabase::NumOf(int32_t index) { return Count(index, -1); }

int32_t T_HtmlDatabase::Count(int32_t index, int32_t condition) {
  T_MultiLevelStore& store = RequireStore();
  if (index < 2) return Access(store, 1)->NumOf();
  T_AccessorPtr accessor = Access(store, index);
  if (condition == -1) return accessor->CountDone();
  int32_t n = accessor->NumOf();
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (accessor->ReadCondition(i) == condition) ++count;
  }
  return count;
}

bool T_HtmlDatabase::ReadString(int32_t index, int32_t i, char* buffer, int32_t size) {
  PString text = Access(RequireStore(), ReadLevel(index))->ReadPlainText(i);
  uint32_t length = text.Length();
  if (buffer == nullptr || size <= 0 || length >= static_cast<uint32_t>(size)) return false;
  if (length > 0) std::memcpy(buffer, text.text(), length);
  buffer[length] = '\0';
  return true;
}

bool T_HtmlDatabase::WriteString(int32_t index, int32_t i, const char* text) {
  if (index < 2) return false;
  T_AccessorPtr accessor = Access(ChangeStore(), index);
  accessor->WritePlainText(i, text);
  bool marks = text != nullptr && *text != '\0';
  int32_t condition = accessor->ReadCondition(i);
  int32_t after = PartModel_ConditionAfterWrite(condition, marks);
  if (after != condition) accessor->SetCondition(i, after);
  ChangeEnded();
  return true;
}

bool T_HtmlDatabase::IsStringExists(int32_t index, int32_t i) {
  return PartModel_HasOwnText(ReadCondition(index, i));
}

int32_t T_HtmlDatabase::ReadCondition(int32_t index, int32_t i) {
  return Access(RequireStore(), ReadLevel(index))->ReadCondition(i);
}

void T_HtmlDatabase::SetCondition(int32_t index, int32_t i, int32_t condition) {
  if (!PartModel_IsValidCondition(condition)) throw HTML_ERR_UNKNOWN;
  Access(ChangeStore(), ReadLevel(index))->SetCondition(i, condition);
  ChangeEnded();
}

T_HtmlLine* T_HtmlDatabase::AllocLine(int32_t index, int32_t i) {
  T_SymBlockPtr symbols = Access(RequireStore(), ReadLevel(index))->AllocLine(i);
  if (!symbols) throw HTML_ERR_UNKNOWN;
  return Html_SymBlockToLine(*symbols).Detach();
}

void T_HtmlDatabase::WriteLine(int32_t index, int32_t i, const T_HtmlLine& line) {
  if (index < 2) return;
  T_AccessorPtr accessor = Access(ChangeStore(), index);
  T_SymBlockPtr symbols = Html_LineToSymBlock(line);
  accessor->WriteLine(i, *symbols);
  int32_t condition = accessor->ReadCondition(i);
  int32_t after = PartModel_ConditionAfterWrite(condition, true);
  if (after != condition) accessor->SetCondition(i, after);
  ChangeEnded();
}

int32_t T_HtmlDatabase::GetID(int32_t /*index*/, int32_t i) {
  return Access(RequireStore(), 1)->GetID(i);
}

int32_t T_HtmlDatabase::FindID(int32_t /*index*/, int32_t id) {
  return Access(RequireStore(), 1)->FindID(id);
}

void T_HtmlDatabase::SetID(int32_t /*index*/, int32_t i, int32_t id) {
  T_MultiLevelStore& store = ChangeStore();
  int32_t slots = languages_.SlotCount();
  for (int32_t k = 1; k <= slots; ++k) {
    if (languages_.UseCount(k) > 0) Access(store, k)->SetID(i, id);
  }
  ChangeEnded();
}

int32_t T_HtmlDatabase::GetFreeID(int32_t index) {
  return Access(RequireStore(), ReadLevel(index))->GetFreeID();
}

int32_t T_HtmlDatabase::ReadType(int32_t /*index*/, int32_t i) {
  return PartModel_GuardType(Access(RequireStore(), 1)->ReadType(i));
}

double T_HtmlDatabase::GetTime(int32_t index) {
  return Access(RequireStore(), ReadLevel(index))->GetTime();
}

}  // namespace parser_sym_ns
