// page_records.cpp — whether a text has words. The conversions of records to and from the field
// order of the record tables are in line in page_records.h.
#include "page_records.h"

#include <array>

namespace parser_sym_ns {

namespace {

// The 39 separator bytes: blanks, line ends, the ASCII punctuation below, the section sign, the
// acute accent and the no-break space. Letters and digits are never separators.
constexpr std::array<bool, 256> MakeSeparators() {
  std::array<bool, 256> table{};
  const unsigned char bytes[] = {0x20, 0x09, 0x0D, 0x0A, 0x21, 0xA7, 0x24, 0x25, 0x26, 0x2F, 0x28, 0x29, 0x3D,
                                 0x3F, 0x5C, 0xB4, 0x60, 0xA0, 0x22, 0x7B, 0x5B, 0x5D, 0x7D, 0x3C, 0x3E, 0x7C,
                                 0x2C, 0x3B, 0x2E, 0x3A, 0x2D, 0x5F, 0x23, 0x27, 0x2B, 0x2A, 0x7E, 0x5E, 0x40};
  for (unsigned char b : bytes) table[b] = true;
  return table;
}
constexpr std::array<bool, 256> kSeparators = MakeSeparators();

}  // namespace

bool Html_TextHasWords(std::string_view text) {
  for (char c : text) {
    if (!kSeparators[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

bool Html_TextHasWords(const char* text) {
  if (text == nullptr) return false;
  // The zero is no separator: it ends the walk on its own test.
  for (; *text != 0; ++text) {
    if (!kSeparators[static_cast<unsigned char>(*text)]) return true;
  }
  return false;
}

}  // namespace parser_sym_ns
