// sym_test_support.h — helpers shared by the symbol-stream tests.
//
// Blocks are written and read as short layout texts so that test tables stay readable:
//   "T:text"  text symbol          "G<kind>:<id>"  tag symbol        "N"  line break
//   "B+" "B-" bold markers          "I+" "I-"       italic markers    "P:<payload>"  protected piece
// separated by commas ("T:ab,G1:7,N,P:U2192"). An empty layout is an empty block.
#ifndef COMMON_SYMSTREAM_TESTS_SYM_TEST_SUPPORT_H
#define COMMON_SYMSTREAM_TESTS_SYM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/allocator.h"
#include "base/pool.h"
#include "base/smallalloc.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace sym_test {

using namespace parser_sym_ns;

/// The bytes of a protected piece with the given payload (kind letter first).
inline std::string Piece(const std::string& payload) { return "\x81" + payload + "\x8D"; }

inline T_SymbolPtr SymbolFromToken(const std::string& token) {
  if (token.rfind("T:", 0) == 0) return NewTextSymbol(token.c_str() + 2, SYM_NO_LIMIT);
  if (token.rfind("P:", 0) == 0) {
    std::string piece = Piece(token.substr(2));
    return NewProtectedSymbol(piece.data(), static_cast<uint32_t>(piece.size()));
  }
  if (token == "N") return NewEmptySymbol();
  if (token == "B+") return NewBoldSymbol(true);
  if (token == "B-") return NewBoldSymbol(false);
  if (token == "I+") return NewItalicSymbol(true);
  if (token == "I-") return NewItalicSymbol(false);
  if (token.size() >= 4 && token[0] == 'G' && token[2] == ':') {
    return NewTagSymbol(token[1] - '0', std::atoi(token.c_str() + 3));
  }
  ADD_FAILURE() << "bad token in block layout: " << token;
  return T_SymbolPtr();
}

/// A new block holding the symbols of the layout.
inline T_SymBlockPtr BuildBlock(const std::string& layout) {
  T_SymBlockPtr block = T_SymBlock::Create();
  size_t start = 0;
  while (start < layout.size()) {
    size_t comma = layout.find(',', start);
    if (comma == std::string::npos) comma = layout.size();
    T_SymbolPtr symbol = SymbolFromToken(layout.substr(start, comma - start));
    EXPECT_TRUE(symbol) << "could not make " << layout.substr(start, comma - start);
    block->Append(std::move(symbol));
    start = comma + 1;
  }
  return block;
}

/// The layout token of one symbol, read through its slots.
inline std::string Describe(const T_Symbol* symbol) {
  switch (symbol->Type()) {
    case SYM_TYPE_TEXT:
      return "T:" + std::string(symbol->CStr() != nullptr ? symbol->CStr() : "");
    case SYM_TYPE_MARKUP: {
      std::string open = symbol->Kind() == SYM_KIND_OPEN ? "+" : "-";
      if (symbol->Style() == SYM_STYLE_BOLD) return "B" + open;
      if (symbol->Style() == SYM_STYLE_ITALIC) return "I" + open;
      int32_t id = 0;
      symbol->GetID(0, &id);
      return "G" + std::to_string(symbol->Kind()) + ":" + std::to_string(id);
    }
    case SYM_TYPE_BREAK:
      return "N";
    case SYM_TYPE_PROTECTED: {
      std::string bytes = symbol->CStr();
      return "P:" + bytes.substr(1, bytes.size() - 2);
    }
  }
  return "?" + std::to_string(symbol->Type());
}

/// The layout of a whole block.
inline std::string Describe(const T_SymBlockBase& block) {
  std::string out;
  for (int32_t i = 0; i < block.Count(); ++i) {
    if (i > 0) out += ",";
    out += Describe(block.At(i));
  }
  return out;
}

/// While it lives, the default small-object allocator is a fresh one of its own, so that a test
/// can make its allocations fail through the heap countdown. Everything made from it must be
/// released before the guard goes away.
class FreshSmallAllocator {
 public:
  FreshSmallAllocator() : saved_(DefaultSmallAllocator), fresh_(SmallAlloc_Create(SMALLALLOC_GLOBAL_BLOCK_BYTES)) {
    EXPECT_NE(fresh_.small_alloc(), nullptr);
    DefaultSmallAllocator = &fresh_;
  }
  FreshSmallAllocator(const FreshSmallAllocator&) = delete;
  FreshSmallAllocator& operator=(const FreshSmallAllocator&) = delete;
  ~FreshSmallAllocator() {
    Heap_SetFailCountdown(0);
    DefaultSmallAllocator = saved_;
    SmallAlloc_Delete(fresh_.small_alloc());
  }

 private:
  SmallAllocator* saved_;
  SmallAllocator fresh_;
};

/// Runs f and answers the sym_error_type it throws, or 0 when it throws nothing.
template <class F>
int32_t SymErrorOf(F&& f) {
  try {
    f();
  } catch (sym_error_type e) {
    return static_cast<int32_t>(e);
  }
  return 0;
}

}  // namespace sym_test

#endif  // COMMON_SYMSTREAM_TESTS_SYM_TEST_SUPPORT_H
