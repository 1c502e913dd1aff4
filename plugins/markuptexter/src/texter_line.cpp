// texter_line.cpp — texter lines over the markup store's line functions.
//
// The makers never raise: a node without a library or a store that gives no line yields null,
// which the export hands to the host as a plain null with the last error 0.
#include "texter_line.h"

#include "base/allocator.h"
#include "markupstore.h"
#include "texter_error.h"
#include "texter_library.h"
#include "trace/trace.h"

namespace {

// The store's number 1, "unknown".
constexpr int32_t kStoreUnknown = 1;

// A line missing a piece the host appended would be stored as the translator's text if the host
// took the append for done, so a refused append fails the export with the store's reason. A store
// that refuses without leaving one still refused: the host then sees "unknown", never 0.
[[noreturn]] void RaiseRefusal(int32_t storeError) {
  Texter_RaiseStore(storeError != HtmlError_None ? storeError : kStoreUnknown);
}

}  // namespace

template <class MakeLine>
T_TexterLine* T_TexterLine::MakeFor(MorunaIterator* node, MakeLine make) {
  T_TexterLine* line = DefaultAllocator->New<T_TexterLine>();
  line->ownedLibrary_ = Moruna_OpenLibrary_tps(node, nullptr, nullptr);
  line->library_ = line->ownedLibrary_;
  if (line->library_ != nullptr) {
    line->base_ = Moruna_LibraryBase_j(line->library_);
    if (line->base_ != nullptr) line->storeLine_ = make(line->base_);
  }
  if (line->storeLine_ == nullptr) {
    DefaultAllocator->Delete(line);
    return nullptr;
  }
  return line;
}

T_TexterLine* T_TexterLine::T_TexterLine_Empty(MorunaIterator* node) {
  return MakeFor(node, [](const LibraryBase* base) { return HtmlApi{base}.Html_AllocLine(); });
}

T_TexterLine* T_TexterLine::T_TexterLine_Read(MorunaIterator* node, HtmlSequencer* storeSequencer) {
  return MakeFor(node, [storeSequencer](const LibraryBase* base) {
    return storeSequencer == nullptr ? nullptr : HtmlApi{base}.Html_AllocLine_z(storeSequencer);
  });
}

T_TexterLine::~T_TexterLine() {
  if (storeLine_ != nullptr) HtmlApi{base_}.Html_Free_l(storeLine_);
  storeLine_ = nullptr;
  if (ownedLibrary_ != nullptr) Moruna_Free_j(ownedLibrary_);
  ownedLibrary_ = nullptr;
  library_ = nullptr;
}

T_TexterLineInterface* T_TexterLine::Clone() {
  T_TexterLine* line = DefaultAllocator->New<T_TexterLine>();
  line->ownedLibrary_ = ownedLibrary_ != nullptr ? Moruna_Clone_j(ownedLibrary_) : nullptr;
  line->library_ = line->ownedLibrary_;
  line->base_ = base_;
  line->storeLine_ = HtmlApi{base_}.Html_Clone_l(storeLine_);
  if (line->storeLine_ == nullptr) {
    DefaultAllocator->Delete(line);
    return nullptr;
  }
  return line;
}

int32_t T_TexterLine::NumOf() { return HtmlApi{base_}.Html_NumOf_l(storeLine_); }

void T_TexterLine::ReadString(int32_t index, char* buffer, int32_t size) {
  // Whatever made the store refuse (a short buffer, no such piece), the host learns "too small":
  // the text is never cut to fit.
  if (HtmlApi{base_}.Html_ReadString_lisi(storeLine_, index, buffer, size) == 0) {
    Texter_RaiseStore(HtmlError_TooSmall);
  }
}

int32_t T_TexterLine::GetState(int32_t index) { return HtmlApi{base_}.Html_GetState_li(storeLine_, index); }

int32_t T_TexterLine::GetIntID(int32_t index) { return HtmlApi{base_}.Html_GetIntID_li(storeLine_, index); }

void T_TexterLine::AppendText(const char* text) {
  if (HtmlApi{base_}.Html_AppendText_ls(storeLine_, text) != 0) return;
  const int32_t error = HtmlApi{base_}.Html_LastError();
  Trace_Error(TEXTER_TRACE_ID, "Cannot append text to a line (error %d)\n", static_cast<int>(error));
  RaiseRefusal(error);
}

void T_TexterLine::Append(int32_t state, int32_t id) {
  if (HtmlApi{base_}.Html_Append_lii(storeLine_, state, id) != 0) return;
  const int32_t error = HtmlApi{base_}.Html_LastError();
  Trace_Error(TEXTER_TRACE_ID, "Cannot append piece %d to a line (error %d)\n", static_cast<int>(id),
              static_cast<int>(error));
  RaiseRefusal(error);
}
