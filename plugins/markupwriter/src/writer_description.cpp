// writer_description.cpp — the writer description's slots and its page write.
//
// The description only chooses the languages and holds the file name; the page is written by the
// markup store that serves the node, reached through the registry for the node's type. The open
// library is held for the duration of one write and given back on every way out.
#include "writer_description.h"

#include <cassert>

#include "base/allocator.h"
#include "common/holders.h"
#include "engineframe/object_shelf.h"
#include "morunatandem.h"
#include "writer_library.h"
#include "writer_page_write.h"

namespace {

constexpr const char* kInitialLanguage = "german";

// A job makes a description for each page it writes and frees it after the page.
constinit ObjectShelf<T_WriterDescription> g_descriptions;

// One share of an open library, given back when the holder goes.
class LibraryShare {
 public:
  explicit LibraryShare(MorunaLibrary* library) : library_(library) {}
  ~LibraryShare() {
    if (library_ != nullptr) Moruna_Free_j(library_);
  }
  LibraryShare(const LibraryShare&) = delete;
  LibraryShare& operator=(const LibraryShare&) = delete;
  MorunaLibrary* get() const { return library_; }

 private:
  MorunaLibrary* library_;
};

// The library of the node's type, as Moruna_OpenLibrary_tps finds it for the node's name.
MorunaLibrary* OpenLibraryOf(MorunaIterator* node) {
  TypeHolder type(Moruna_AllocType_tps(node, nullptr, nullptr));
  if (type.get() == nullptr) return nullptr;
  return Moruna_OpenLibrary_ys(type.get(), nullptr);
}

}  // namespace

// Every pooled string starts without text in this library's default allocator.
T_WriterDescription::T_WriterDescription() { languages_[0].Assign(kInitialLanguage); }

T_WriterDescription::T_WriterDescription(const T_WriterDescription& other) : T_WriterDescriptionInterface() {
  for (int32_t i = 0; i < kSlots; ++i) languages_[i].Assign(other.languages_[i].text());
}

T_WriterDescription* T_WriterDescription::Make() { return g_descriptions.New(); }

void T_WriterDescription::Destroy(T_WriterDescriptionInterface* d) { g_descriptions.Delete(d); }

T_WriterDescriptionInterface* T_WriterDescription::Clone() const {
  return DefaultAllocator->New<T_WriterDescription>(*this);
}

void T_WriterDescription::SetFileName(const char* text) { fileName_.Assign(text); }

void T_WriterDescription::SetLanguage(const char* text, int32_t index) {
  // Taken as unsigned, a negative index is out of range as well.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kSlots)) return;
  languages_[index].Assign(text);
}

const char* T_WriterDescription::Language(int32_t index) const {
  assert(index >= 0 && index < kSlots && "a language slot is 0 to 7");
  return languages_[index].text();
}

int32_t T_WriterDescription::LanguageSlot() const {
  for (int32_t i = 0; i < kSlots; ++i) {
    if (languages_[i].text() != nullptr) return i;
  }
  return -1;
}

int32_t T_WriterDescription::FallbackSlot() const {
  const int32_t language = LanguageSlot();
  if (language < 0) return -1;
  for (int32_t i = language + 1; i < kSlots; ++i) {
    if (languages_[i].text() != nullptr) return i;
  }
  return -1;
}

bool T_WriterDescription::WriteObject(MorunaIterator* t, const MorunaPath* p, const char* s) {
  // The node is looked up once, for the library and the store's handle both. A node that cannot
  // be found is left to the registry, which reports it as it does for every caller.
  IteratorHolder node(Moruna_AllocIterator_tps(t, p, s));
  if (node.get() == nullptr) {
    LibraryShare missing(Moruna_OpenLibrary_tps(t, p, s));
    return false;
  }
  LibraryShare library(OpenLibraryOf(node.get()));
  if (library.get() == nullptr) return false;
  const LibraryBase* store = Moruna_LibraryBase_j(library.get());
  if (store == nullptr) return false;

  const int32_t language = LanguageSlot();
  const int32_t fallback = FallbackSlot();
  const WriterPageRequest request{FileName(), language >= 0 ? Language(language) : nullptr,
                                  fallback >= 0 ? Language(fallback) : nullptr};
  const WriterPageOutcome outcome = Writer_WritePage(store, request, node.get(), nullptr, nullptr);
  if (outcome.report) {
    Writer_Frame().PrintError(EngineRole_Writer, WRITER_TRACE_ID, outcome.storeNumber, FileName());
  }
  return outcome.written;
}
