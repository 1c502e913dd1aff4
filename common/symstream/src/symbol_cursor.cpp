// symbol_cursor.cpp — the symbol cursor: a column and line in a block as symbol index and offset.
//
// The walk counts only text symbols towards columns; markup and protected pieces are shown in the
// editor but hold no caret position of their own, so the cursor never lands inside them.
#include "symstream/symbol_cursor.h"

#include "sym_alloc.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"

namespace parser_sym_ns {

namespace {

[[noreturn]] void Unsupported() { throw SYM_ERROR_UNSUPPORTED; }

}  // namespace

T_SymCursorBase::~T_SymCursorBase() = default;
T_SymBlockBase* T_SymCursorBase::Block() const { Unsupported(); }
int32_t T_SymCursorBase::SymbolIndex() const { Unsupported(); }
int32_t T_SymCursorBase::Offset() const { Unsupported(); }
bool T_SymCursorBase::HasNoText() const { Unsupported(); }

void T_SymCursor::Release() { DeleteSmallObject(this); }
T_SymCursorPtr T_SymCursor::Clone() const { return T_SymCursorPtr(NewSmallObject<T_SymCursor>(*this)); }
T_SymBlockBase* T_SymCursor::Block() const { return block_; }
int32_t T_SymCursor::SymbolIndex() const { return index_; }
int32_t T_SymCursor::Offset() const { return offset_; }
bool T_SymCursor::HasNoText() const { return noText_; }

void T_SymCursor::Locate(int32_t column, int32_t line) {
  index_ = -1;
  int32_t currentLine = 0;
  int32_t columnSum = 0;
  int32_t lastLength = 0;
  int32_t count = block_->Count();
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* symbol = block_->At(i);
    int32_t type = symbol->Type();
    if (type == SYM_TYPE_BREAK) {
      ++currentLine;
      columnSum = 0;
      if (currentLine > line) {
        if (index_ < 0) noText_ = true;
        else offset_ = lastLength;
        return;
      }
    } else if (type == SYM_TYPE_TEXT) {
      int32_t length = symbol->Length();
      lastLength = length;
      columnSum += length;
      index_ = i;
      if (currentLine == line && columnSum >= column) {
        offset_ = column - (columnSum - length);
        return;
      }
    }
  }
}

T_SymCursorPtr NewSymbolCursor(T_SymBlockBase* block, int32_t column, int32_t line) {
  T_SymCursorPtr cursor(NewSmallObject<T_SymCursor>(block));
  if (cursor) static_cast<T_SymCursor*>(cursor.get())->Locate(column, line);
  return cursor;
}

}  // namespace parser_sym_ns
