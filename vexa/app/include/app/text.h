// text.h — the program's user-interface texts as Windows-1252 bytes made at compile time.
//
// Inside the system every text is a Windows-1252 byte string. The program's German texts are
// written readably in the source (UTF-8) and turned into those bytes by the compiler, so a test can
// compare them byte for byte and the screen boundary converts them back. A character that
// Windows-1252 cannot hold, or a source byte sequence that is not UTF-8, stops the compilation.
#ifndef VEXA_APP_TEXT_H
#define VEXA_APP_TEXT_H

#include <cstddef>
#include <cstdint>

namespace app_text {

/// The Windows-1252 byte of a code point, -1 when the code page has none.
consteval int32_t Cp1252Byte(uint32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return int32_t(code);
  struct Pair {
    uint32_t code;
    uint8_t byte;
  };
  constexpr Pair kHigh[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
      {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
      {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
      {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
      {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
  };
  for (const Pair& p : kHigh) {
    if (p.code == code) return p.byte;
  }
  return -1;
}

/// A UTF-8 literal of N bytes (terminator included) as Windows-1252 text; never longer.
template <size_t N>
struct Cp1252Text {
  char text[N] = {};

  consteval Cp1252Text(const char (&utf8)[N]) {
    size_t out = 0;
    for (size_t i = 0; i < N && utf8[i] != '\0';) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      uint32_t code = 0;
      size_t extra = 0;
      if (lead < 0x80) {
        code = lead;
      } else if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1Fu;
        extra = 1;
      } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0Fu;
        extra = 2;
      } else {
        throw "a character that Windows-1252 cannot hold, or no UTF-8";
      }
      for (size_t k = 1; k <= extra; ++k) {
        if (i + k >= N) throw "UTF-8 sequence cut short";
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) throw "no UTF-8";
        code = (code << 6) | (next & 0x3Fu);
      }
      const int32_t byte = Cp1252Byte(code);
      if (byte < 0) throw "a character that Windows-1252 cannot hold";
      text[out++] = static_cast<char>(byte);
      i += extra + 1;
    }
  }
};

/// One object of static storage per distinct text.
template <Cp1252Text T>
inline constexpr auto kStored = T;

}  // namespace app_text

/// A string literal of the source (UTF-8) as a `const char*` to its Windows-1252 bytes, of static
/// storage duration. Usable in constant expressions (tables).
#define VEXA_TEXT(literal) (::app_text::kStored<::app_text::Cp1252Text<sizeof(literal)>(literal)>.text)

#endif  // VEXA_APP_TEXT_H
