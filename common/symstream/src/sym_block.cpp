// sym_block.cpp — the symbol block: an owned, ordered sequence of symbols.
//
// The list holds owning pointers, so erasing a node or destroying the block releases its symbol;
// Take moves the symbol out of its node first. Out-of-range indices fail without changing the block,
// since every walker of a block trusts that each entry holds a symbol.
#include "symstream/sym_block.h"

#include <utility>

#include "symstream/sym_text.h"
#include "symstream/symbol_cursor.h"

namespace parser_sym_ns {

// ---------------------------------------------------------------------------------------------
// T_SymBlockBase: an empty block that refuses every change

T_SymBlockBase::~T_SymBlockBase() = default;
int32_t T_SymBlockBase::Count() const { return 0; }
void T_SymBlockBase::Append(T_SymbolPtr) {}
void T_SymBlockBase::Insert(int32_t, T_SymbolPtr) {}
T_SymbolPtr T_SymBlockBase::Take(int32_t) { return T_SymbolPtr(); }
T_Symbol* T_SymBlockBase::At(int32_t) const { return nullptr; }
T_SymCursorPtr T_SymBlockBase::NewCursor(const T_SymPositionSource&) { return T_SymCursorPtr(); }
void T_SymBlockBase::Swap(int32_t, int32_t) {}
int32_t T_SymBlockBase::IndexOf(const T_Symbol*) const { return -1; }

// ---------------------------------------------------------------------------------------------
// T_SymBlock

T_SymBlockPtr T_SymBlock::Create() { return T_SymBlockPtr(DefaultAllocator->New<T_SymBlock>()); }

T_SymBlock::T_SymBlock() = default;
T_SymBlock::~T_SymBlock() = default;

void T_SymBlock::Release() { DefaultAllocator->Delete(this); }

T_SymBlockPtr T_SymBlock::Clone() const {
  T_SymBlockPtr copy = Create();
  for (SymbolList::Position p = symbols_.Begin(); !SymbolList::IsEnd(p); p = p->succ) {
    T_SymbolPtr symbol = SymbolList::Value(p)->Clone();
    if (!symbol) return T_SymBlockPtr();  // the partial copy goes with its holder
    copy->Append(std::move(symbol));
  }
  return copy;
}

int32_t T_SymBlock::Count() const { return count_; }

T_SymBlock::SymbolList::Position T_SymBlock::PositionAt(int32_t index) const {
  if (index < 0 || index >= count_) return symbols_.End();
  SymbolList::Position p = symbols_.Begin();
  int32_t at = 0;
  if (cachedIndex_ >= 0 && cachedIndex_ <= index) {
    p = cachedPosition_;
    at = cachedIndex_;
  } else if (cachedIndex_ > index && cachedIndex_ - index < index) {
    p = cachedPosition_;
    for (at = cachedIndex_; at > index; --at) p = p->pred;
  }
  for (; at < index; ++at) p = p->succ;
  cachedIndex_ = index;
  cachedPosition_ = p;
  return p;
}

void T_SymBlock::Append(T_SymbolPtr symbol) {
  if (!symbol) return;
  symbols_.Insert(symbols_.End(), std::move(symbol));
  ++count_;
}

void T_SymBlock::Insert(int32_t index, T_SymbolPtr symbol) {
  if (!symbol || index < 0 || index > count_) return;
  SymbolList::Position before = index == count_ ? symbols_.End() : PositionAt(index);
  Forget();
  symbols_.Insert(before, std::move(symbol));
  ++count_;
}

T_SymbolPtr T_SymBlock::Take(int32_t index) {
  SymbolList::Position p = PositionAt(index);
  if (SymbolList::IsEnd(p)) return T_SymbolPtr();
  Forget();
  T_SymbolPtr symbol = std::move(SymbolList::Value(p));
  symbols_.EraseN(p, 1);
  --count_;
  return symbol;
}

T_Symbol* T_SymBlock::At(int32_t index) const {
  SymbolList::Position p = PositionAt(index);
  return SymbolList::IsEnd(p) ? nullptr : SymbolList::Value(p).get();
}

T_SymCursorPtr T_SymBlock::NewCursor(const T_SymPositionSource& position) {
  return NewSymbolCursor(this, position.Column(), position.Line());
}

void T_SymBlock::Swap(int32_t first, int32_t second) {
  if (first == second) return;
  SymbolList::Position a = PositionAt(first);
  SymbolList::Position b = PositionAt(second);
  if (SymbolList::IsEnd(a) || SymbolList::IsEnd(b)) return;
  std::swap(SymbolList::Value(a), SymbolList::Value(b));
}

int32_t T_SymBlock::IndexOf(const T_Symbol* symbol) const {
  int32_t i = 0;
  for (SymbolList::Position p = symbols_.Begin(); !SymbolList::IsEnd(p); p = p->succ, ++i) {
    if (SymbolList::Value(p).get() == symbol) return i;
  }
  return -1;
}

void T_SymBlock::MergeTextSymbols(T_SymBlockBase& block) {
  int32_t limit = block.Count() - 1;
  int32_t i = 0;
  while (i < limit) {
    const T_Symbol* a = block.At(i);
    const T_Symbol* b = block.At(i + 1);
    if (a->Type() != SYM_TYPE_TEXT || b->Type() != SYM_TYPE_TEXT) {
      ++i;
      continue;
    }
    T_SymbolPtr merged = T_SymText::ConcatSymbols(a, b);
    if (!merged) return;  // no room: the run stays as it is
    block.Take(i);
    block.Take(i);
    block.Insert(i, std::move(merged));
    --limit;  // stay at i: the merged text meets its new neighbour
  }
}

}  // namespace parser_sym_ns
