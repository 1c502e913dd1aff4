// ctl_edit_pieces.cpp — recognising, drawing and making the pieces an edit field's text holds.
//
// Only the shape of a piece is checked, whatever its kind, so that a field never cuts through
// something the rest of the system treats as one character.
#include "ctl_edit_pieces.h"

#include <algorithm>

#include "platform/charset.h"

namespace wm_ns {

namespace {

constexpr unsigned char kOpen = 0x81;
constexpr unsigned char kClose = 0x8D;
// The kind letter and the payload together.
constexpr int kMaxPayload = 12;
constexpr int kMaxBytes = kMaxPayload + 2;

bool IsPayloadByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#';
}

// The number of digits in the given base, or -1 when the text is empty, holds another character
// or names no character.
int32_t Number(std::string_view digits, int base) {
  if (digits.empty() || digits.size() > 8) return -1;
  uint32_t value = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) return -1;
    value = value * uint32_t(base) + uint32_t(digit);
  }
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  return int32_t(value);
}

// The code point a piece's kind and payload stand for; -1 when they name none.
int32_t CodePointOf(std::string_view body) {
  if (body.size() >= 2 && body[0] == 'U') return Number(body.substr(1), 16);
  if (body.size() >= 3 && body[0] == 'R' && body[1] == '#') {
    if (body[2] == 'x' || body[2] == 'X') return Number(body.substr(3), 16);
    return Number(body.substr(2), 10);
  }
  return -1;
}

void AppendWide(std::u16string& out, uint32_t code) {
  if (code >= 0x10000) {
    code -= 0x10000;
    out.push_back(char16_t(0xD800 + (code >> 10)));
    out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    return;
  }
  out.push_back(char16_t(code));
}

}  // namespace

int EditPiece_LengthAt(std::string_view text, int pos) {
  if (pos < 0 || pos >= int(text.size()) || static_cast<unsigned char>(text[size_t(pos)]) != kOpen) return 0;
  const int limit = std::min(int(text.size()) - pos, kMaxBytes);
  for (int i = 1; i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[size_t(pos + i)]);
    if (c == kClose) return i >= 2 ? i + 1 : 0;
    if (!IsPayloadByte(c)) return 0;
  }
  return 0;
}

int EditPiece_StartAround(std::string_view text, int pos) {
  // A piece that pos lies inside began at most kMaxBytes - 1 bytes before it.
  for (int start = std::max(0, pos - (kMaxBytes - 1)); start < pos; ++start) {
    const int n = EditPiece_LengthAt(text, start);
    if (n > 0 && start + n > pos) return start;
  }
  return pos;
}

int EditPiece_EndAround(std::string_view text, int pos) {
  const int start = EditPiece_StartAround(text, pos);
  return start == pos ? pos : start + EditPiece_LengthAt(text, start);
}

bool EditPiece_Any(std::string_view text) {
  for (size_t at = text.find(char(kOpen)); at != std::string_view::npos; at = text.find(char(kOpen), at + 1)) {
    if (EditPiece_LengthAt(text, int(at)) > 0) return true;
  }
  return false;
}

std::u16string EditPiece_Wide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (int i = 0; i < int(text.size());) {
    const int piece = EditPiece_LengthAt(text, i);
    if (piece == 0) {
      const uint32_t code = Plat_Cp1252ToUnicode(static_cast<unsigned char>(text[size_t(i)]));
      AppendWide(out, code == PLAT_NO_CHAR ? 0xFFFD : code);
      ++i;
      continue;
    }
    const std::string_view body = text.substr(size_t(i) + 1, size_t(piece) - 2);
    const int32_t code = CodePointOf(body);
    if (code >= 0) {
      AppendWide(out, uint32_t(code));
    } else {
      // What the piece cannot be shown as, it is shown by: a reference as the page wrote it.
      const bool reference = body[0] == 'R';
      if (reference) out.push_back(u'&');
      for (char c : body.substr(reference ? 1 : 0)) out.push_back(char16_t(c));
      if (reference) out.push_back(u';');
    }
    i += piece;
  }
  return out;
}

std::string EditPiece_Of(uint32_t codePoint) {
  if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (uint32_t v = codePoint; v != 0; v >>= 4) digits.insert(digits.begin(), kHex[v & 0xF]);
  return std::string(1, char(kOpen)) + "U" + digits + std::string(1, char(kClose));
}

}  // namespace wm_ns
