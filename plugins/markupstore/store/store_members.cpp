// store_members.cpp — the page description and the line.
//
// Both classes are built in blocks of the global pool so that their memory is the library's own
// and goes back there through Release, whatever the host did with the pointer in between.
#include "store_members.h"

#include <new>

#include "base/allocator.h"
#include "base/pool.h"

namespace parser_sym_ns {

namespace {

// A new object built by build in a sized block of T's size from the global pool; null when
// there is none. A constructor that throws gives the block back first.
template <class T, class Build>
T* MakeInPool(Build build) {
  if (DefaultAllocator == nullptr) return nullptr;
  void* block = Pool_AllocSized(DefaultAllocator->pool(), sizeof(T), 0);
  if (block == nullptr) return nullptr;
  try {
    return build(block);
  } catch (...) {
    Pool_FreeSized(DefaultAllocator->pool(), block);
    throw;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_HtmlDescription
// ---------------------------------------------------------------------------------------------

T_HtmlDescription* T_HtmlDescription::Make() {
  return MakeInPool<T_HtmlDescription>([](void* block) { return ::new (block) T_HtmlDescription(); });
}

T_HtmlDescription::~T_HtmlDescription() {
  // The three strings go in this order; the members themselves are empty afterwards.
  fallbackLanguage_.Assign(nullptr);
  language_.Assign(nullptr);
  fileName_.Assign(nullptr);
}

void T_HtmlDescription::Release() {
  void* block = dynamic_cast<void*>(this);
  this->~T_HtmlDescription();
  Pool_FreeSized(DefaultAllocator->pool(), block);
}

void T_HtmlDescription::SetFileName(const char* text) { fileName_.Assign(text); }
void T_HtmlDescription::SetLanguage(const char* text) { language_.Assign(text); }
void T_HtmlDescription::SetFallbackLanguage(const char* text) { fallbackLanguage_.Assign(text); }
void T_HtmlDescription::SetDatabase(int32_t kind) { database_ = kind; }

const char* T_HtmlDescription::FileName() const { return fileName_.text(); }
const char* T_HtmlDescription::Language() const { return language_.text(); }
const char* T_HtmlDescription::FallbackLanguage() const { return fallbackLanguage_.text(); }
int32_t T_HtmlDescription::Database() const { return database_; }

// ---------------------------------------------------------------------------------------------
// T_HtmlLine
// ---------------------------------------------------------------------------------------------

T_HtmlLine* T_HtmlLine::Make() {
  return MakeInPool<T_HtmlLine>([](void* block) { return ::new (block) T_HtmlLine(); });
}

T_HtmlLine::~T_HtmlLine() {
  // Every piece goes with its text before the line's own block is given back.
  pieces_.clear();
}

void T_HtmlLine::Release() {
  void* block = dynamic_cast<void*>(this);
  this->~T_HtmlLine();
  Pool_FreeSized(DefaultAllocator->pool(), block);
}

T_HtmlLine* T_HtmlLine::Clone() const {
  T_HtmlLine* copy = Make();
  if (copy == nullptr) return nullptr;
  try {
    copy->pieces_ = pieces_;
  } catch (...) {
    copy->Release();
    throw;
  }
  return copy;
}

const T_HtmlLinePiece* T_HtmlLine::PieceAt(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &pieces_[static_cast<size_t>(index)];
}

void T_HtmlLine::AppendText(const char* text) {
  T_HtmlLinePiece piece;
  piece.text = PString(text != nullptr ? text : "");
  piece.state = LINE_PIECE_TEXT;
  piece.id = -1;
  pieces_.push_back(std::move(piece));
}

void T_HtmlLine::Append(int32_t state, int32_t id) {
  T_HtmlLinePiece piece;
  piece.state = state;
  piece.id = id;
  pieces_.push_back(std::move(piece));
}

}  // namespace parser_sym_ns
