// fmt_engine.cpp — the printf engine and its conversion table.
//
// The engine parses one conversion directive at a time in a fixed order and hands the letter to
// Fmt_Convert, which takes its argument and sends every output character straight to the sink. Numbers
// are built in small fixed buffers on the stack: nothing is allocated, so the engine can format inside
// allocator failures and debug output alike.
#include "base/fmt.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

#include "base/charclass.h"
#include "base/scan.h"

namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

/// Longest integer part (and fraction) that 'f' prints; a longer integer part prints as "0".
constexpr uint32_t kFixedMaxDigits = 31;
/// Significant digits of a double that 'f' prints; the positions behind them print '0'.
constexpr uint32_t kFixedSignificant = 17;

void Emit(FmtState* state, char c) {
  state->ch = static_cast<uint8_t>(c);
  state->sink(state);
}

void EmitText(FmtState* state, const char* text) {
  for (; *text != '\0'; ++text) Emit(state, *text);
}

void EmitRepeat(FmtState* state, char c, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Emit(state, c);
}

bool IsDigitAt(const char* p) { return Chr_IsDigit(static_cast<unsigned char>(*p)); }

// ---------------------------------------------------------------------------------------------
// Integers: d i D I u U x X o O

struct IntegerKind {
  uint32_t base;
  bool isSigned;
  bool grouped;
  const char* digitTable;
  const char* altPrefix;  // emitted first with '#', or null
};

void ConvertInteger(FmtState* state, const IntegerKind& kind) {
  uint64_t magnitude = 0;
  bool negative = false;
  if ((state->flags & FMT_LONG64) != 0) {
    if (kind.isSigned) {
      const int64_t value = va_arg(state->args, int64_t);
      negative = value < 0;
      magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    } else {
      magnitude = va_arg(state->args, uint64_t);
    }
  } else {
    if (kind.isSigned) {
      const int32_t value = va_arg(state->args, int);
      negative = value < 0;
      magnitude = negative ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value))
                           : static_cast<uint64_t>(value);
    } else {
      magnitude = va_arg(state->args, unsigned int);
    }
  }

  // Digits from the right; a separator goes in before every fourth digit, so numbers below 1000
  // (and zero, which is never negative) stay ungrouped.
  char buffer[64];
  uint32_t start = sizeof buffer;
  uint32_t digitCount = 0;
  do {
    if (kind.grouped && digitCount > 0 && digitCount % 3 == 0) buffer[--start] = '.';
    buffer[--start] = kind.digitTable[magnitude % kind.base];
    magnitude /= kind.base;
    ++digitCount;
  } while (magnitude != 0);
  const char* text = buffer + start;
  const uint32_t length = sizeof buffer - start;

  if ((state->flags & FMT_ALT) != 0 && kind.altPrefix != nullptr) EmitText(state, kind.altPrefix);

  // The precision bounds padding and digits together, so a width beyond it is pointless.
  uint32_t width = state->width;
  uint32_t precision = state->precision;
  if (width > precision) width = precision;

  bool signPending = negative;
  if ((state->flags & FMT_LEFT) == 0 && width > length + (negative ? 1u : 0u)) {
    if (negative) {
      Emit(state, '-');
      signPending = false;
      --width;
    }
    const uint32_t padding = width - length;
    precision -= padding;
    EmitRepeat(state, (state->flags & FMT_ZERO) != 0 ? '0' : ' ', padding);
  }
  if (signPending) Emit(state, '-');

  const uint32_t shown = kind.grouped ? length : (length < precision ? length : precision);
  for (uint32_t i = 0; i < shown; ++i) Emit(state, text[i]);
}

// ---------------------------------------------------------------------------------------------
// Strings: s S

void EmitEscaped(FmtState* state, uint8_t c) {
  switch (c) {
    case 7: EmitText(state, "\\a"); return;
    case 9: EmitText(state, "\\t"); return;
    case 10: EmitText(state, "\\n"); return;
    case 12: EmitText(state, "\\f"); return;
    case 27: EmitText(state, "\\e"); return;
    case '"': EmitText(state, "\\\""); return;
    case '\\': EmitText(state, "\\\\"); return;
  }
  // Carriage returns and the other control bytes vanish; everything else passes unchanged.
  if (c >= 0x20) Emit(state, static_cast<char>(c));
}

void ConvertString(FmtState* state, bool escaped) {
  const void* argument = va_arg(state->args, const void*);
  bool wide = (state->flags & FMT_WIDE) != 0;
  if (argument == nullptr) {
    argument = "**NULL**";
    wide = false;
  }
  // With 'w' only the low byte of each 16-bit unit counts, also for the terminator.
  auto charAt = [argument, wide](uint32_t i) -> uint8_t {
    if (wide) return static_cast<uint8_t>(static_cast<const char16_t*>(argument)[i] & 0xFF);
    return static_cast<uint8_t>(static_cast<const char*>(argument)[i]);
  };
  auto emitChar = [state, escaped](uint8_t c) {
    if (escaped) EmitEscaped(state, c);
    else Emit(state, static_cast<char>(c));
  };

  const uint32_t limit = state->precision;  // 65535 also when none is given
  const uint32_t width = state->width;
  const bool quoted = (state->flags & FMT_ALT) != 0;
  if (quoted) Emit(state, '"');

  if (width == 0 || (state->flags & FMT_LEFT) != 0) {
    uint32_t taken = 0;
    for (; taken < limit && charAt(taken) != 0; ++taken) emitChar(charAt(taken));
    if (taken < width) EmitRepeat(state, ' ', width - taken);
  } else {
    uint32_t count = 0;
    while (count < limit && charAt(count) != 0) ++count;
    if (count < width) EmitRepeat(state, ' ', width - count);
    for (uint32_t i = 0; i < count; ++i) emitChar(charAt(i));
  }

  if (quoted) Emit(state, '"');
}

// ---------------------------------------------------------------------------------------------
// Hex dumps: p P

void ConvertDump(FmtState* state, bool withText) {
  const auto* bytes = static_cast<const uint8_t*>(va_arg(state->args, const void*));
  const uint32_t count = state->precision == FMT_NO_PRECISION ? 16u : state->precision;
  assert((bytes != nullptr || count == 0) && "a hex dump needs readable bytes");
  if (bytes == nullptr) return;

  for (uint32_t lineStart = 0; lineStart < count; lineStart += 16) {
    const uint32_t lineLength = count - lineStart < 16 ? count - lineStart : 16;
    if (withText && lineStart > 0) Emit(state, '\n');
    for (uint32_t i = 0; i < lineLength; ++i) {
      if (i == 4 || i == 8 || i == 12) Emit(state, ' ');
      const uint8_t b = bytes[lineStart + i];
      Emit(state, kUpperDigits[b >> 4]);
      Emit(state, kUpperDigits[b & 0x0F]);
    }
    if (withText) {
      EmitText(state, "   ");
      for (uint32_t i = 0; i < lineLength; ++i) {
        const uint8_t b = bytes[lineStart + i];
        Emit(state, b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.');
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Fixed point: f

void ConvertFixed(FmtState* state) {
  const double value = va_arg(state->args, double);
  if (std::isnan(value) || std::isinf(value)) {
    Emit(state, '0');
    return;
  }
  const bool negative = value < 0;  // negative zero prints no sign
  const double magnitude = std::fabs(value);
  const uint32_t fractionDigits =
      state->precision == FMT_NO_PRECISION
          ? 16u
          : (state->precision < kFixedMaxDigits ? state->precision : kFixedMaxDigits);

  // Round half away from zero at the fraction precision; without a fraction the integer part is
  // truncated instead.
  double rounded = std::trunc(magnitude);
  if (fractionDigits != 0) {
    const double scale = Num_PowerOfTen(static_cast<int32_t>(fractionDigits));
    rounded = std::trunc(magnitude * scale + 0.5) / scale;
  }
  if (!(rounded < 1e32)) {  // far too many integer digits (or an overflow to infinity)
    Emit(state, '0');
    return;
  }

  // The exact decimal value of the rounded double at the fraction precision: at most 32 integer
  // digits, the point and 31 fraction digits.
  char text[80];
  const auto result = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed,
                                    static_cast<int>(fractionDigits));
  assert(result.ec == std::errc() && "the fixed text of a double below 1e32 fits the buffer");
  char* const end = result.ptr;
  char* point = text;
  while (point < end && *point != '.') ++point;
  const uint32_t integerLength = static_cast<uint32_t>(point - text);
  if (integerLength > kFixedMaxDigits) {
    Emit(state, '0');
    return;
  }
  const char* const fraction = point < end ? point + 1 : end;

  // A double carries about 17 significant digits; the positions behind them print as zeros rather
  // than as the binary value's long decimal tail.
  uint32_t significant = 0;
  for (char* p = text; p < end; ++p) {
    if (*p == '.') continue;
    if (significant > 0 || *p != '0') {
      if (significant >= kFixedSignificant) *p = '0';
      ++significant;
    }
  }

  // The integer part fills exactly `width` positions: cut to its leading digits or padded.
  const uint32_t width = state->width != 0 ? state->width : integerLength;
  const uint32_t shown = integerLength < width ? integerLength : width;
  uint32_t padding = width > integerLength ? width - integerLength : 0;
  if ((state->flags & FMT_ZERO) != 0 && (state->flags & FMT_LEFT) == 0) {
    if (negative) {
      Emit(state, '-');
      if (padding > 0) --padding;
    }
    EmitRepeat(state, '0', padding);
  } else {
    if (negative && padding > 0) --padding;
    EmitRepeat(state, ' ', padding);
    if (negative) Emit(state, '-');
  }
  for (uint32_t k = 0; k < shown; ++k) Emit(state, text[k]);

  if (fractionDigits == 0) return;
  uint32_t fractionLength = fractionDigits;
  if ((state->flags & FMT_ZERO) == 0) {
    while (fractionLength > 0 && fraction[fractionLength - 1] == '0') --fractionLength;
  }
  if (fractionLength > 0 || (state->flags & FMT_ALT) != 0) Emit(state, '.');
  for (uint32_t j = 0; j < fractionLength; ++j) Emit(state, fraction[j]);
}

}  // namespace

void Fmt_Convert(FmtState* state) {
  const char letter = *state->format;
  if (letter == '\0') return;  // the terminator is never consumed
  ++state->format;

  switch (letter) {
    case '%':
      Emit(state, '%');
      return;
    case 'c':
      Emit(state, static_cast<char>(va_arg(state->args, int) & 0xFF));
      return;
    case 'C': {
      const auto c = static_cast<unsigned char>(va_arg(state->args, int) & 0xFF);
      Emit(state, Chr_IsPrint(c) ? static_cast<char>(c) : '.');
      return;
    }
    case 's':
      ConvertString(state, false);
      return;
    case 'S':
      ConvertString(state, true);
      return;
    case 'd':
    case 'i':
      ConvertInteger(state, {10, true, false, kLowerDigits, nullptr});
      return;
    case 'D':
    case 'I':
      ConvertInteger(state, {10, true, true, kLowerDigits, nullptr});
      return;
    case 'u':
      ConvertInteger(state, {10, false, false, kLowerDigits, nullptr});
      return;
    case 'U':
      ConvertInteger(state, {10, false, true, kLowerDigits, nullptr});
      return;
    case 'x':
      ConvertInteger(state, {16, false, false, kLowerDigits, "0x"});
      return;
    case 'X':
      ConvertInteger(state, {16, false, false, kUpperDigits, "0x"});
      return;
    case 'o':
    case 'O':
      ConvertInteger(state, {8, false, false, kLowerDigits, "0"});
      return;
    case 'n':
      (void)va_arg(state->args, void*);
      return;
    case 'p':
      ConvertDump(state, false);
      return;
    case 'P':
      ConvertDump(state, true);
      return;
    case 'f':
      ConvertFixed(state);
      return;
    default:
      // Unknown letters show up in the text instead of vanishing, so a typo in a format is visible.
      Emit(state, letter);
      return;
  }
}

void Fmt_Engine(FmtState* state) {
  state->flags = 0;
  while (*state->format != '\0') {
    if (*state->format != '%') {
      Emit(state, *state->format);
      ++state->format;
      continue;
    }
    ++state->format;

    // Each part is recognised only at its own place; anything out of order becomes the letter.
    state->flags = 0;
    state->width = 0;
    state->precision = FMT_NO_PRECISION;
    const char*& f = state->format;
    if (*f == '#') {
      state->flags |= FMT_ALT;
      ++f;
    }
    if (*f == '-') {
      state->flags |= FMT_LEFT;
      ++f;
    }
    if (*f == '0') {
      state->flags |= FMT_ZERO;
      ++f;
    }
    if (*f == '*') {
      state->width = static_cast<uint16_t>(va_arg(state->args, int));
      ++f;
    } else {
      for (; IsDigitAt(f); ++f) state->width = static_cast<uint16_t>(state->width * 10u + static_cast<uint32_t>(*f - '0'));
    }
    if (*f == '.') ++f;
    if (*f == '*') {
      state->precision = static_cast<uint16_t>(va_arg(state->args, int));
      ++f;
    } else if (IsDigitAt(f)) {
      state->precision = 0;
      for (; IsDigitAt(f); ++f) {
        state->precision = static_cast<uint16_t>(state->precision * 10u + static_cast<uint32_t>(*f - '0'));
      }
    }
    if (*f == 'l') {
      ++f;
    } else if (*f == 'L') {
      state->flags |= FMT_LONG64;
      ++f;
    }
    if (*f == 'w') {
      state->flags |= FMT_WIDE;
      ++f;
    }
    if (*f == '\0') return;  // a directive cut off by the end of the format emits nothing
    Fmt_Convert(state);
  }
}
