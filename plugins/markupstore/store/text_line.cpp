// text_line.cpp — the text line's operations and its conversions to and from symbol lines.
//
// Pieces are found by index through the line's own lookup; a line holds one text part and is read
// once from the front, so nothing cleverer is needed. The conversion into symbols reads every text
// through one work buffer of the size the program itself uses for piece texts, so a text the
// program could not read back is refused here too rather than stored.
#include "text_line.h"

#include <cstring>

#include "base/allocator.h"
#include "base/pool.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace parser_sym_ns {

namespace {

const T_HtmlLinePiece& PieceOrThrow(const T_HtmlLine& line, int32_t i) {
  const T_HtmlLinePiece* piece = line.PieceAt(i);
  if (piece == nullptr) throw HTML_ERR_NOT_FOUND;
  return *piece;
}

// The work buffer of one conversion, from the library's pool and back there on every path.
class WorkBuffer {
 public:
  WorkBuffer() : block_(static_cast<char*>(DefaultAllocator->AllocSized(HTML_LINE_BUFFER_SIZE, 0))) {}
  ~WorkBuffer() { Pool_FreeSized(DefaultAllocator->pool(), block_); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  char* data() { return block_; }

 private:
  char* block_;
};

void AppendSymbol(T_SymBlockBase& block, T_SymbolPtr symbol) {
  if (!symbol) throw HTML_ERR_UNKNOWN;
  block.Append(std::move(symbol));
}

}  // namespace

T_HtmlLinePtr HtmlLine_Alloc() {
  T_HtmlLinePtr line(T_HtmlLine::Make());
  if (!line) throw HTML_ERR_UNKNOWN;
  return line;
}

T_HtmlLinePtr HtmlLine_Clone(const T_HtmlLine& line) {
  T_HtmlLinePtr copy(line.Clone());
  if (!copy) throw HTML_ERR_UNKNOWN;
  return copy;
}

int32_t HtmlLine_NumOf(const T_HtmlLine& line) { return line.Count(); }

int32_t HtmlLine_GetState(const T_HtmlLine& line, int32_t i) { return PieceOrThrow(line, i).state; }

int32_t HtmlLine_GetIntID(const T_HtmlLine& line, int32_t i) { return PieceOrThrow(line, i).id; }

void HtmlLine_ReadString(const T_HtmlLine& line, int32_t i, char* buffer, uint32_t size) {
  const T_HtmlLinePiece& piece = PieceOrThrow(line, i);
  const char* text = piece.text.text();
  const uint32_t length = piece.text.Length();
  if (size <= length || buffer == nullptr) throw HTML_ERR_TOO_SMALL;
  if (length > 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

void HtmlLine_AppendText(T_HtmlLine& line, const char* text) { line.AppendText(text); }

void HtmlLine_Append(T_HtmlLine& line, int32_t state, int32_t id) { line.Append(state, id); }

T_SymBlockPtr Html_LineToSymBlock(const T_HtmlLine& line) {
  const int32_t n = HtmlLine_NumOf(line);
  T_SymBlockPtr block = T_SymBlock::Create();
  WorkBuffer buffer;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t state = HtmlLine_GetState(line, i);
    const int32_t id = HtmlLine_GetIntID(line, i);
    switch (state) {
      case LINE_PIECE_TAG:
      case LINE_PIECE_TAG_OPEN:
      case LINE_PIECE_TAG_CLOSE:
        AppendSymbol(*block, NewTagSymbol(state - 1, id));
        break;
      case LINE_PIECE_BREAK:
        AppendSymbol(*block, NewEmptySymbol());
        break;
      case LINE_PIECE_TEXT:
        HtmlLine_ReadString(line, i, buffer.data(), HTML_LINE_BUFFER_SIZE);
        // Protected pieces inside the text become symbols of their own again, so that the store
        // never splits or edits them.
        if (!T_SymText::AppendSplitText(*block, buffer.data(), SYM_NO_LIMIT)) throw HTML_ERR_UNKNOWN;
        break;
      default:
        // A state of the caller's own making: the line keeps it, the store has no symbol for it.
        break;
    }
  }
  return block;
}

T_HtmlLinePtr Html_SymBlockToLine(const T_SymBlockBase& block) {
  T_HtmlLinePtr line = HtmlLine_Alloc();
  // Text and protected symbols that follow each other form one text piece when a protected piece
  // is among them: the piece belongs to the text around it. Plain text symbols side by side stay
  // pieces of their own, as the store made them.
  PString pending;
  bool havePending = false;
  bool joinNext = false;
  auto flush = [&]() {
    if (havePending) line->AppendText(pending.text());
    pending = PString();
    havePending = false;
    joinNext = false;
  };
  const int32_t count = block.Count();
  for (int32_t k = 0; k < count; ++k) {
    const T_Symbol* symbol = block.At(k);
    if (symbol == nullptr) continue;
    switch (symbol->Type()) {
      case SYM_TYPE_TEXT: {
        if (!joinNext) flush();
        PString text = T_SymText::ToString(symbol);
        if (text.text() != nullptr) pending.AppendChars(text.text());
        havePending = true;
        joinNext = false;
        break;
      }
      case SYM_TYPE_PROTECTED: {
        PString text = T_SymText::ToString(symbol);
        if (text.text() != nullptr) pending.AppendChars(text.text());
        havePending = true;
        joinNext = true;
        break;
      }
      case SYM_TYPE_MARKUP: {
        flush();
        int32_t id = 0;
        bool hasId = false;
        try {
          hasId = symbol->Style() == SYM_STYLE_TAG && symbol->GetID(0, &id);
        } catch (sym_error_type) {
          hasId = false;
        }
        if (!hasId) break;
        const int32_t kind = symbol->Kind();
        if (kind == SYM_KIND_ALONE || kind == SYM_KIND_OPEN || kind == SYM_KIND_CLOSE) {
          line->Append(kind + 1, id);
        }
        break;
      }
      case SYM_TYPE_BREAK:
        flush();
        line->Append(LINE_PIECE_BREAK, -1);
        break;
      default:
        flush();
        break;
    }
  }
  flush();
  return line;
}

}  // namespace parser_sym_ns
