// protected_text.cpp — the character a protected piece stands for.
#include "editor/protected_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "symstream/protected_text.h"

namespace {

// Finds the character that a protected piece stands for and the text to show for it. PieceDisplay
// checks the piece, reads its kind byte and body, and gets a code from hex digits, a numeric
// reference or the sorted entity table; a code that is no character falls back to the written
// text. CodePointPiece goes the other way and builds a 'U' piece that PieceDisplay can read.
struct EntityRow {
  std::string_view name;
  int32_t codePoint;
};

constexpr EntityRow kEntities[] = {
#define ENTITY(name, code) {name, code},
#include "html_entities.def"
#undef ENTITY
};

// Takes 64 bits so that eight hex digits, up to 0xFFFFFFFF, and the -1 of a failed parse are
// compared unwrapped.
bool IsCharacter(int64_t code) { return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF); }

// The number of the digits (at most 8 of them), or -1 when there are none or another character.
int64_t ParseNumber(std::string_view digits, int base) {
  if (digits.empty() || digits.size() > 8) return -1;
  int64_t value = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return -1;
    value = value * base + d;
  }
  return value;
}

void AppendUtf16(std::u16string& out, uint32_t code) {
  if (code < 0x10000) {
    out.push_back(char16_t(code));
    return;
  }
  // 0x1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
  code -= 0x10000;
  out.push_back(char16_t(0xD800 + (code >> 10)));
  out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
}

std::u16string Ascii(std::string_view text) {
  std::u16string out;
  // Without the unsigned step, a byte such as 0x81 could widen to 0xFF81.
  for (char c : text) out.push_back(char16_t(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

int32_t EntityCodePoint(std::string_view name) {
  const EntityRow* end = std::end(kEntities);
  // The binary search needs the table sorted by name in byte order; an entry out of place may not
  // be found.
  const EntityRow* row =
      std::lower_bound(std::begin(kEntities), end, name, [](const EntityRow& r, std::string_view n) { return r.name < n; });
  return row != end && row->name == name ? row->codePoint : -1;
}

T_PieceDisplay PieceDisplay(std::string_view piece) {
  T_PieceDisplay shown;
  if (parser_sym_ns::ProtectedPiece_Length(piece.data(), piece.size()) != piece.size()) {
    shown.text = Ascii(piece);
    return shown;
  }
  const char kind = piece[1];
  const std::string_view body = piece.substr(2, piece.size() - 3);
  int64_t code = -1;
  if (kind == 'U') {
    code = ParseNumber(body, 16);
  } else if (kind == 'R') {
    // The hex form is tested first, because the decimal branch would fail on the x. "#233" and
    // "#xE9" both give 233.
    if (body.size() > 1 && body[0] == '#' && (body[1] == 'x' || body[1] == 'X'))
      code = ParseNumber(body.substr(2), 16);
    else if (!body.empty() && body[0] == '#')
      code = ParseNumber(body.substr(1), 10);
    else
      code = EntityCodePoint(body);
  }
  if (IsCharacter(code)) {
    shown.codePoint = int32_t(code);
    AppendUtf16(shown.text, uint32_t(code));
    return shown;
  }
  // Nothing to show but what the page wrote.
  shown.text = kind == 'R' ? u"&" + Ascii(body) + u";" : Ascii(piece.substr(1, piece.size() - 2));
  return shown;
}

std::string CodePointPiece(uint32_t codePoint) {
  if (!IsCharacter(codePoint)) return std::string();
  char buffer[16];
  // At most six hex digits, so ten bytes with the terminator.
  std::snprintf(buffer, sizeof buffer, "\x81U%X\x8D", unsigned(codePoint));
  return buffer;
}
