// reader_description.cpp — the reader description and its read of one file into a store node.
//
// The read drives the markup store only through its function table. The reader owns nothing in
// the tree until it has made the node, so it looks at the address first and never takes away a
// node that it did not make.
#include "reader_description.h"

#include "base/allocator.h"
#include "common/plugin_abi.h"
#include "markupreader.h"
#include "markupstore.h"
#include "morunatandem.h"
#include "reader_library.h"

namespace parser_reader_ns {

namespace {

// The open-library record of the markup store, given back on every way out of the read.
class LibraryShare {
 public:
  explicit LibraryShare(MorunaLibrary* j) : j_(j) {}
  ~LibraryShare() {
    if (j_ != nullptr) Moruna_Free_j(j_);
  }
  LibraryShare(const LibraryShare&) = delete;
  LibraryShare& operator=(const LibraryShare&) = delete;
  MorunaLibrary* get() const { return j_; }

 private:
  MorunaLibrary* j_;
};

bool NodeExists(MorunaIterator* t, const MorunaPath* p, const char* s) {
  MorunaIterator* there = Moruna_AllocIterator_tps(t, p, s);
  if (there == nullptr) return false;
  Moruna_Free_t(there);
  return true;
}

void RemoveNode(MorunaIterator* t, const MorunaPath* p, const char* s) {
  // A node that is already gone is the outcome wanted; nothing else can be done about a refusal.
  static_cast<void>(Moruna_Remove_tpsi(t, p, s, 1));
}

constexpr int32_t kStoreAlreadyExists = 4;

}  // namespace

T_ReaderDescription::T_ReaderDescription(int32_t database) : database_(database) { language_.Assign("german"); }

T_ReaderDescription::T_ReaderDescription(const T_ReaderDescription& other)
    : T_ReaderDescriptionInterface(), database_(other.database_) {
  language_.Assign(other.language_.text());
}

T_ReaderDescription::~T_ReaderDescription() {
  // The language's buffer goes back first, then the file name's.
  language_.Assign(nullptr);
  fileName_.Assign(nullptr);
}

T_ReaderDescriptionInterface* T_ReaderDescription::Clone() const {
  return DefaultAllocator->New<T_ReaderDescription>(*this);
}

void T_ReaderDescription::SetFileName(const char* text) { fileName_.Assign(text); }

void T_ReaderDescription::SetLanguage(const char* text) { language_.Assign(text); }

bool T_ReaderDescription::MakeObject(MorunaIterator* t, const MorunaPath* p, const char* s) {
  EngineFrame& frame = Reader_Frame();
  if (NodeExists(t, p, s)) {
    // Removing it on a later failure would take away what a host put there.
    frame.PrintError(EngineRole_Reader, READER_TRACE_ID, kStoreAlreadyExists, FileName());
    return false;
  }

  LibraryShare library(Moruna_OpenLibrary_ys(nullptr, HTML_TYPE_NAME));
  const void* base = library.get() != nullptr ? Moruna_LibraryBase_j(library.get()) : nullptr;
  if (base == nullptr) return false;  // nothing stands at the address: nothing to remove
  const HtmlApi html{base};

  HtmlDescription* d = html.Html_AllocDescription();
  if (d == nullptr) return false;

  if (html.Html_MakeHtml_tps(t, p, s) == 0) {
    html.Html_Free_d(d);
    RemoveNode(t, p, s);
    return false;
  }
  HtmlHandle* h = html.Html_AllocHandle_tps(t, p, s);
  if (h == nullptr) {
    html.Html_Free_d(d);
    RemoveNode(t, p, s);
    return false;
  }

  bool ok = true;
  if (html.Html_SetFileName_ds(d, FileName()) == 0) ok = false;
  if (html.Html_SetLanguage_ds(d, Language()) == 0) ok = false;
  if (html.Html_SetDatabase_di(d, database_) == 0) ok = false;
  if (ok) {
    if (html.Html_ReadFrom_hd(h, d) == 0) {
      ok = false;
    } else if (html.Html_MakeLanguage_hd(h, d) == 0) {
      ok = false;
    }
  }
  if (!ok) frame.PrintError(EngineRole_Reader, READER_TRACE_ID, html.Html_LastError(), FileName());

  html.Html_Free_h(h);
  html.Html_Free_d(d);
  if (!ok) RemoveNode(t, p, s);
  return ok;
}

}  // namespace parser_reader_ns
