// protected_text.cpp — recognising the protected pieces that page text carries.
//
// The rule is the syntactic one of the page writer's encoder (opening byte, payload of letters,
// digits and '#', closing byte), so anything the writer takes as one piece is kept whole here.
#include "symstream/protected_text.h"

#include "base/charclass.h"

namespace parser_sym_ns {

namespace {

bool IsPayloadByte(unsigned char c) { return c == '#' || Chr_IsDigit(c) || ((c < 0x80) && Chr_IsAlpha(c)); }

}  // namespace

size_t ProtectedPiece_Length(const char* text, size_t available) {
  if (text == nullptr || available < 3 || static_cast<unsigned char>(text[0]) != SYM_PIECE_OPEN) return 0;
  size_t limit = available < SYM_PIECE_MAX_BYTES ? available : SYM_PIECE_MAX_BYTES;
  for (size_t i = 1; i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == SYM_PIECE_CLOSE) return i >= 2 ? i + 1 : 0;
    if (!IsPayloadByte(c)) return 0;
  }
  return 0;
}

size_t ProtectedPiece_SafeCut(const char* text, size_t length, size_t cut) {
  if (cut >= length) return length;
  // A piece that cut falls inside began at most SYM_PIECE_MAX_BYTES - 1 bytes before it.
  size_t first = cut >= SYM_PIECE_MAX_BYTES - 1 ? cut - (SYM_PIECE_MAX_BYTES - 1) : 0;
  for (size_t start = first; start < cut; ++start) {
    size_t n = ProtectedPiece_Length(text + start, length - start);
    if (n > 0 && start + n > cut) return start;
  }
  return cut;
}

}  // namespace parser_sym_ns
