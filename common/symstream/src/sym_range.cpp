// sym_range.cpp — the range base and the range.
#include "symstream/sym_range.h"

#include "sym_alloc.h"

namespace parser_sym_ns {

namespace {

// Being noreturn lets the value-returning bodies below end without a return statement.
[[noreturn]] void Unsupported() { throw SYM_ERROR_UNSUPPORTED; }

}  // namespace

T_SymRangeBase::~T_SymRangeBase() = default;
// An accessor that a derived range does not override throws when called, so no caller goes on with
// an invented position.
bool T_SymRangeBase::IsActive() const { Unsupported(); }
void T_SymRangeBase::SetActive(bool) { Unsupported(); }
void T_SymRangeBase::SetBeginIndex(int32_t) { Unsupported(); }
void T_SymRangeBase::SetBeginOffset(int32_t) { Unsupported(); }
void T_SymRangeBase::SetEndIndex(int32_t) { Unsupported(); }
void T_SymRangeBase::SetEndOffset(int32_t) { Unsupported(); }
int32_t T_SymRangeBase::BeginIndex() const { Unsupported(); }
int32_t T_SymRangeBase::BeginOffset() const { Unsupported(); }
int32_t T_SymRangeBase::EndIndex() const { Unsupported(); }
int32_t T_SymRangeBase::EndOffset() const { Unsupported(); }

T_SymRangePtr T_SymRange::Create() { return T_SymRangePtr(NewSmallObject<T_SymRange>()); }

// Gives the object back to the small-object allocator that Create and Clone take it from, so plain
// delete must not be used on a range.
void T_SymRange::Release() { DeleteSmallObject(this); }
T_SymRangePtr T_SymRange::Clone() const { return T_SymRangePtr(NewSmallObject<T_SymRange>(*this)); }

T_SymRangeBase& T_SymRange::Normalize(T_SymRangeBase& range) {
  // All four values are copied before any setter runs; the swap below overwrites the begin, which
  // the end then still needs.
  const int32_t bi = range.BeginIndex(), bo = range.BeginOffset();
  const int32_t ei = range.EndIndex(), eo = range.EndOffset();
  if (eo < bo || (eo == bo && ei < bi)) {
    range.SetBeginIndex(ei);
    range.SetBeginOffset(eo);
    range.SetEndIndex(bi);
    range.SetEndOffset(bo);
  }
  // The caller's own range, changed in place, not a copy.
  return range;
}

}  // namespace parser_sym_ns
