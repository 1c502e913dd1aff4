// fmt_test.cpp — tests of the printf dialect: parsing, every conversion and the front ends.
//
// Most rows go through one checking helper that formats with Str_VNPrintf and Str_VPrintf from the
// same argument list and compares both with the expected text and length.
#include "base/fmt.h"

#include <gtest/gtest.h>

#include "platform/fault.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Formats with both buffer front ends from the same argument list; the front ends copy the list,
// so the second run sees the same arguments as the first.
std::string FormatBoth(const char* format, va_list args) {
  // Str_VPrintf is given no size, so these 1024 bytes must hold the longest output a test asks
  // for; larger cases need larger buffers.
  char sized[1024];
  // With '#' in place of leftover zeros, a missing terminator cannot pass unnoticed.
  std::memset(sized, '#', sizeof sized);
  const int32_t sizedLength = Str_VNPrintf(sized, sizeof sized, format, args);
  char plain[1024];
  const int32_t plainLength = Str_VPrintf(plain, format, args);
  EXPECT_EQ(sizedLength, plainLength) << "format: " << format;
  EXPECT_EQ(std::string(sized), std::string(plain)) << "format: " << format;
  // The returned length must match the terminator's position, which also rules out a zero byte
  // inside the text.
  EXPECT_EQ(static_cast<size_t>(plainLength), std::strlen(plain)) << "format: " << format;
  // A negative length would become a huge size_t, so it counts as empty.
  return std::string(plain, static_cast<size_t>(plainLength < 0 ? 0 : plainLength));
}

// Nothing checks the arguments against the format: a caller must pass the exact type a conversion
// reads, for instance a 64-bit value for %Lu.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBoth(format, args);
  va_end(args);
  return text;
}

// ---------------------------------------------------------------------------------------------

struct IntRow {
  const char* format;
  // Unsigned conversions read the same 32 bits, so -1 prints as 4294967295 with %u and ffffffff
  // with %x.
  int32_t value;
  const char* expected;
};

// A width above the precision shrinks to it, sign included: %06.4d of -5 gives "-005", four
// characters. Digits are cut separately from the right, so %6.3d of -12345 keeps the sign and
// three digits.
TEST(FmtInteger, ThirtyTwoBitConversions) {
  // In grouped output the dots and the sign count towards the width: %010D of -1234 fills ten
  // characters as "-00001.234". The precision does not cut grouped digits, as %.2D shows.
  const IntRow rows[] = {
      {"%d", 0, "0"},
      {"%d", 42, "42"},
      {"%d", -42, "-42"},
      {"%i", -7, "-7"},
      {"%ld", 5, "5"},
      {"%d", INT32_MIN, "-2147483648"},
      {"%d", INT32_MAX, "2147483647"},
      {"%u", -1, "4294967295"},
      {"%u", 0, "0"},
      // The minus sign stands before the padding, spaces or zeros.
      {"%5d", -42, "-  42"},
      {"%05d", -42, "-0042"},
      {"%5d", 42, "   42"},
      {"%05d", 42, "00042"},
      {"%4d", -42, "- 42"},
      {"%3d", -42, "-42"},
      {"%2d", 12345, "12345"},
      // Left alignment emits no padding at all.
      {"%-5d|", 42, "42|"},
      {"%-5d|", -42, "-42|"},
      {"%-05d|", 7, "7|"},
      // The precision is a maximum of padding and digits together.
      {"%8.6d", 12345, " 12345"},
      {"%.2d", 12345, "12"},
      {"%.5d", 12345, "12345"},
      {"%.0d", 7, ""},
      {"%.d", 12345, "12345"},
      {"%6.3d", -12345, "-123"},
      {"%06.4d", -5, "-005"},
      // Thousands groups.
      {"%D", 1234567, "1.234.567"},
      {"%D", 999, "999"},
      {"%D", 1000, "1.000"},
      {"%D", -1234, "-1.234"},
      {"%D", 0, "0"},
      {"%I", -999999, "-999.999"},
      {"%D", INT32_MIN, "-2.147.483.648"},
      {"%U", -1, "4.294.967.295"},
      {"%10D", 1234567, " 1.234.567"},
      {"%010D", -1234, "-00001.234"},
      {"%.2D", 1234567, "1.234.567"},
      // Hexadecimal and octal with their '#' prefixes outside the width.
      {"%x", 255, "ff"},
      {"%X", 255, "FF"},
      {"%x", -1, "ffffffff"},
      {"%#x", 0, "0x0"},
      {"%#6x", 255, "0x    ff"},
      {"%#06x", 255, "0x0000ff"},
      {"%#X", 0xABC, "0xABC"},
      {"%#-6x|", 255, "0xff|"},
      {"%#o", 8, "010"},
      {"%o", 8, "10"},
      {"%O", 511, "777"},
      {"%#d", 5, "5"},
      {"%#.1x", 0x1F, "0x1"},
      // Characters.
      {"%c", 0x141, "A"},
      {"%5c", 'x', "x"},
      {"%-5c|", 'x', "x|"},
      {"%C", 7, "."},
      {"%C", 'A', "A"},
      {"%C", 0x7F, "."},
      {"%C", 0xA0, "."},
      {"%C", 0x9F, "."},
      {"%C", 0xE4, "\xE4"},
      {"%C", 0x1A1, "\xA1"},
      {"%c", 0xE4, "\xE4"},
  };
  // Character conversions use the low byte, so 0x141 prints "A", and they ignore the width. %C
  // replaces control codes, 0x7F and 0xA0 with a dot but lets 0xA1 and 0xE4 through, while %c
  // passes bytes on unchanged.
  for (const IntRow& row : rows) EXPECT_EQ(Format(row.format, row.value), row.expected) << row.format;
}

struct Int64Row {
  const char* format;
  // Holds plain bits for signed and unsigned conversions alike; the letter in the format decides
  // how they are read.
  uint64_t value;
  const char* expected;
};

TEST(FmtInteger, SixtyFourBitConversions) {
  constexpr uint64_t kAllBits = std::numeric_limits<uint64_t>::max();
  // Conversion to unsigned is modulo 2^64, so -1 becomes all ones and %Ld reads it back as -1.
  const auto asBits = [](int64_t v) { return static_cast<uint64_t>(v); };
  // INT64_MIN is the edge case: its digits exceed INT64_MAX by one, so they cannot come from
  // negating the value as int64_t. With %22Ld the sign, two blanks and 19 digits make up 22
  // characters.
  const Int64Row rows[] = {
      {"%Lu", kAllBits, "18446744073709551615"},
      {"%Ld", asBits(INT64_MIN), "-9223372036854775808"},
      {"%Ld", asBits(INT64_MAX), "9223372036854775807"},
      {"%Ld", asBits(-1), "-1"},
      {"%Li", 0, "0"},
      {"%LD", 5000000000ULL, "5.000.000.000"},
      {"%LD", asBits(INT64_MIN), "-9.223.372.036.854.775.808"},
      {"%LU", kAllBits, "18.446.744.073.709.551.615"},
      {"%LX", 0xDEADBEEFCAFEBABEULL, "DEADBEEFCAFEBABE"},
      {"%Lx", 0x100000000ULL, "100000000"},
      {"%Lo", kAllBits, "1777777777777777777777"},
      {"%#Lo", 8, "010"},
      {"%#-08.3Lx", 0x1234, "0x123"},
      {"%22Ld", asBits(INT64_MIN), "-  9223372036854775808"},
      {"%.3Lu", kAllBits, "184"},
  };
  for (const Int64Row& row : rows) EXPECT_EQ(Format(row.format, row.value), row.expected) << row.format;
}

// ---------------------------------------------------------------------------------------------

struct StringRow {
  const char* format;
  const char* value;
  std::string expected;
};

TEST(FmtString, PlainAndEscaped) {
  // Strings pad with blanks even under the '0' flag, and '-' does pad on the right, unlike with
  // integers. A null pointer prints as **NULL**, which width and precision treat like ordinary
  // text: %.4s leaves "**NU". In %6S the three characters of "a\tb" get three blanks, although the
  // tab then takes two characters of output.
  const StringRow rows[] = {
      {"%s", "abc", "abc"},
      {"%s", "", ""},
      {"%s", "\x80\xE4\xFF", "\x80\xE4\xFF"},
      {"%.3s", "abcdef", "abc"},
      {"%.0s", "abc", ""},
      {"%5s", "ab", "   ab"},
      {"%05s", "ab", "   ab"},
      {"%-5s|", "ab", "ab   |"},
      {"%2s", "abcd", "abcd"},
      {"%5.1s", "abc", "    a"},
      {"%-5.1s|", "abc", "a    |"},
      // Quotes stand outside the width.
      {"%#s", "a", "\"a\""},
      {"%#5s", "ab", "\"   ab\""},
      {"%#-5s", "ab", "\"ab   \""},
      {"%s", nullptr, "**NULL**"},
      {"%.4s", nullptr, "**NU"},
      {"%10s", nullptr, "  **NULL**"},
      // C escapes; control bytes without an escape vanish.
      {"%S", "\t\r\"", "\\t\\\""},
      {"%S", "\a\n\f\x1b\\", "\\a\\n\\f\\e\\\\"},
      {"%S", "\x01\x1f" "a\x7f\x80\xFF", "a\x7f\x80\xFF"},
      {"%S", "\x0b\x08", ""},
      {"%#S", "\"", "\"\\\"\""},
      // Widths count the characters taken, whatever the escaping emits.
      {"%6S", "a\tb", "   a\\tb"},
      {"%-5S|", "\r\n", "\\n   |"},
      {"%.2S", "\t\tx", "\\t\\t"},
  };
  for (const StringRow& row : rows) EXPECT_EQ(Format(row.format, row.value), row.expected) << row.format;
}

TEST(FmtString, SixteenBitCharactersUseTheLowByte) {
  const char16_t hi[] = {u'h', u'i', 0};
  EXPECT_EQ(Format("%ws", hi), "hi");
  const char16_t high[] = {0x0141, 0x20E4, u'b', 0};
  // The expected literal is split because a hex escape swallows every hex digit that follows, and
  // 'b' is one.
  EXPECT_EQ(Format("%ws", high), "A\xE4" "b");
  // A unit whose low byte is zero ends the string.
  const char16_t cut[] = {u'a', 0x0100, u'b', 0};
  EXPECT_EQ(Format("%ws", cut), "a");
  EXPECT_EQ(Format("%.1ws", hi), "h");
  // Width 4 gives two blanks and "hi"; the quotes come on top.
  EXPECT_EQ(Format("%#4ws", hi), "\"  hi\"");
  // The tab is escaped and the carriage return vanishes, as in byte strings.
  const char16_t tab[] = {u'\t', 0x0D, 0};
  EXPECT_EQ(Format("%wS", tab), "\\t");
  EXPECT_EQ(Format("%lws", hi), "hi");
  EXPECT_EQ(Format("%ws", static_cast<const char16_t*>(nullptr)), "**NULL**");
}

// ---------------------------------------------------------------------------------------------

struct DoubleRow {
  const char* format;
  double value;
  const char* expected;
};

TEST(FmtFixed, Conversions) {
  // Infinities, NaN and magnitudes beyond the printable range come out as a bare "0", without sign
  // or padding.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Precision 0 drops the fraction, so 2.7 gives "2"; higher precisions round, and 2.25 becomes
  // "2.3". The carry reaches the integer part: 9.99 with one digit gives "10". A width covers only
  // the integer part and its sign: %6.1f of -3.14 puts four blanks before "-3" and then adds ".1",
  // while %2f cuts 12345 to "12".
  const DoubleRow rows[] = {
      {"%.0f", 2.7, "2"},
      {"%.0f", -2.7, "-2"},
      {"%#.0f", 2.0, "2"},
      {"%.1f", 2.25, "2.3"},
      {"%.1f", 2.3, "2.3"},
      {"%.1f", -2.25, "-2.3"},
      {"%.2f", 0.125, "0.13"},
      {"%.3f", 0.0005, "0.001"},
      {"%.1f", 0.04, "0"},
      {"%#.1f", 0.04, "0."},
      {"%f", 0.5, "0.5"},
      {"%f", -0.5, "-0.5"},
      {"%f", 0.0, "0"},
      {"%f", -0.0, "0"},
      {"%f", 1.0, "1"},
      {"%f", 12345.5, "12345.5"},
      {"%f", 1e40, "0"},
      {"%f", -1e40, "0"},
      {"%f", inf, "0"},
      {"%f", -inf, "0"},
      {"%5f", nan, "0"},
      // The double nearest 1e31 lies just below it: 31 digits, still printed.
      {"%.0f", 1e31, "9999999999999999600000000000000"},
      {"%.0f", 1e30, "1000000000000000000000000000000"},
      // 2^100 has 31 digits; only the leading 17 come from the double, the rest print as zeros.
      {"%.0f", std::ldexp(1.0, 100), "1267650600228229400000000000000"},
      {"%.0f", std::ldexp(1.0, 103), "0"},
      {"%.1f", 9.99, "10"},
      // The integer part fills exactly the width, cut or padded; the fraction stands outside.
      {"%2f", 12345.5, "12.5"},
      {"%6.1f", -3.14, "    -3.1"},
      {"%-6.1f", -3.14, "    -3.1"},
      {"%06.1f", -3.14, "-00003.1"},
      {"%06.1f", 3.14, "000003.1"},
      {"%8.2f", 3.14159, "       3.14"},
      {"%1.1f", -3.14, "-3.1"},
      {"%2.1f", -3.14, "-3.1"},
      {"%3.1f", -3.14, " -3.1"},
      {"%02.0f", -7.0, "-7"},
      {"%03.0f", -7.0, "-07"},
      // Trailing zeros of the fraction go, unless zero padding keeps all of them.
      {"%0.1f", 2.0, "2.0"},
      {"%.1f", 2.0, "2"},
      {"%#f", 2.0, "2."},
      {"%0.3f", 1.5, "1.500"},
      {"%02f", 5.0, "05.0000000000000000"},
      {"%.20f", 0.1, "0.1"},
      {"%0.20f", 0.1, "0.10000000000000000000"},
      {"%lf", 0.25, "0.25"},
  };
  // '#' keeps the point even when no fraction digit is left: 0.04 with %#.1f gives "0.", without
  // the flag just "0".
  for (const DoubleRow& row : rows) EXPECT_EQ(Format(row.format, row.value), row.expected) << row.format;
}

TEST(FmtFixed, FractionPrecisionStopsAtThirtyOne) {
  // Zero padding keeps the trailing zeros and so makes the limit visible: asking for 40 digits
  // yields 31. Without it, the huge precision in the next check leaves only ".25".
  EXPECT_EQ(Format("%0.40f", 0.25), "0.2500000000000000000000000000000");
  EXPECT_EQ(Format("%.65534f", 0.25), "0.25");
  EXPECT_EQ(Format("%0.31f", 1.0), "1.0000000000000000000000000000000");
}

// ---------------------------------------------------------------------------------------------

TEST(FmtDump, HexDumpLines) {
  uint8_t letters[32];
  // Codes 0x41 to 0x60 are all printable, so the text column of these dumps contains no dots.
  for (int i = 0; i < 32; ++i) letters[i] = static_cast<uint8_t>(0x41 + i);
  // The precision is the number of bytes. Twenty bytes make one full line of sixteen, in groups of
  // four, and a second line of four; %P adds the characters after three blanks.
  EXPECT_EQ(Format("%.20P", letters),
            "41424344 45464748 494A4B4C 4D4E4F50   ABCDEFGHIJKLMNOP\n51525354   QRST");
  // %p writes neither text column nor line break, so the seventeenth byte follows the sixteenth
  // directly.
  EXPECT_EQ(Format("%.20p", letters), "41424344 45464748 494A4B4C 4D4E4F5051525354");
  // Without a precision sixteen bytes are dumped, so the argument must point to at least that
  // many.
  EXPECT_EQ(Format("%P", letters), "41424344 45464748 494A4B4C 4D4E4F50   ABCDEFGHIJKLMNOP");
  EXPECT_EQ(Format("%p", letters), "41424344 45464748 494A4B4C 4D4E4F50");
  EXPECT_EQ(Format("%.32P", letters),
            "41424344 45464748 494A4B4C 4D4E4F50   ABCDEFGHIJKLMNOP\n"
            "51525354 55565758 595A5B5C 5D5E5F60   QRSTUVWXYZ[\\]^_`");
  EXPECT_EQ(Format("%.0P|", letters), "|");
  EXPECT_EQ(Format("%.0p|", letters), "|");
  // Width and the '-' and '0' flags have no effect on a dump.
  EXPECT_EQ(Format("%20.2P", letters), "4142   AB");
  EXPECT_EQ(Format("%#-020.2p", letters), "4142");
  // Picks the borders of the printable range: 0x20 and 0x7E appear as themselves, the other bytes
  // as dots. That includes 0xE4, which %C would emit.
  const uint8_t mixed[] = {0x00, 0x7F, 0x20, 0x7E, 0xFF, 0xA0, 0x0A, 0xE4, 0x80};
  EXPECT_EQ(Format("%.9P", mixed), "007F207E FFA00AE4 80   .. ~.....");
  EXPECT_EQ(Format("%.*p", 3, mixed), "007F20");
}

// ---------------------------------------------------------------------------------------------

TEST(FmtEngine, LiteralsAndSpecialConversions) {
  EXPECT_EQ(Format(""), "");
  EXPECT_EQ(Format("plain text"), "plain text");
  EXPECT_EQ(Format("\x80\xE4\xFF"), "\x80\xE4\xFF");
  EXPECT_EQ(Format("%%"), "%");
  EXPECT_EQ(Format("100%%!"), "100%!");
  // A width before the second percent sign is parsed and then ignored.
  EXPECT_EQ(Format("%5%"), "%");
}

TEST(FmtEngine, NConsumesItsArgumentWithoutStoring) {
  int32_t untouched = 1234;
  // %d finds 7 only if %n has stepped over the pointer before it.
  EXPECT_EQ(Format("a%nb%d", &untouched, 7), "ab7");
  EXPECT_EQ(untouched, 1234);
}

TEST(FmtEngine, FormatEndingInsideADirectiveStopsThere) {
  // An unfinished directive emits nothing, and the text before it is kept.
  EXPECT_EQ(Format("abc%"), "abc");
  EXPECT_EQ(Format("abc%-05.3L"), "abc");
  EXPECT_EQ(Format("abc%#w"), "abc");
}

TEST(FmtEngine, UnknownLetterEmitsItselfAndTakesNoArgument) {
  EXPECT_EQ(Format("%q"), "q");
  // If %q took an argument, %d would miss the 3.
  EXPECT_EQ(Format("%5q|%d", 3), "q|3");
  EXPECT_EQ(Format("%Ly|%Lu", uint64_t{9}), "y|9");
}

TEST(FmtEngine, PartsOutOfOrderBecomeTheLetter) {
  // Flags are accepted only in the order '#', '-', '0'. After '-', the '#' counts as an unknown
  // letter and prints itself, ending the directive; "5d" is then ordinary text and no argument is
  // read.
  EXPECT_EQ(Format("%-#5d"), "#5d");
  EXPECT_EQ(Format("%0-5d"), "-5d");
  // A second size letter ends the directive in the same way; 'l' before 'w', as in %lws, is
  // accepted.
  EXPECT_EQ(Format("%Lld"), "ld");
  EXPECT_EQ(Format("%wLd"), "Ld");
  EXPECT_EQ(Format("%lLd"), "Ld");
}

TEST(FmtEngine, WidthAndPrecisionArguments) {
  EXPECT_EQ(Format("%*d", 5, 42), "   42");
  EXPECT_EQ(Format("%-*d|", 5, 42), "42|");
  EXPECT_EQ(Format("%.*s", 2, "abcdef"), "ab");
  EXPECT_EQ(Format("%*.*s", 4, 1, "abc"), "   a");
  // A precision run right behind a '*' width needs no '.'.
  EXPECT_EQ(Format("%*3d", 6, 12345), "123");
  EXPECT_EQ(Format("%*3s", 6, "abcdef"), "   abc");
  // Only the low 16 bits of a '*' argument count; a digit run is kept modulo 65536.
  EXPECT_EQ(Format("%*d", 65539, 42), " 42");
  EXPECT_EQ(Format("%65539d", 42), " 42");
  EXPECT_EQ(Format("%.65538s", "abc"), "ab");
  // A '.' without a precision gives none.
  EXPECT_EQ(Format("%.s", "abc"), "abc");
}

TEST(FmtEngine, FlagsDoNotCarryOverBetweenConversions) {
  EXPECT_EQ(Format("%-5d|%5d", 1, 2), "1|    2");
  EXPECT_EQ(Format("%#x %x", 1, 2), "0x1 2");
  EXPECT_EQ(Format("%.1s%s", "ab", "cd"), "acd");
  // Were the L to stick, the %d conversions would read 64-bit arguments where 32-bit ones were
  // passed.
  EXPECT_EQ(Format("%Ld %d %d", int64_t{-5000000000}, 1, 2), "-5000000000 1 2");
  EXPECT_EQ(Format("%s %d %c %f %Lu", "x", -3, 'y', 0.5, uint64_t{7}), "x -3 y 0.5 7");
}

// ---------------------------------------------------------------------------------------------

TEST(StrNPrintf, CutsAndReportsTheFullLength) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // Four bytes hold three characters and the zero, yet the result is 6, the uncut length, so a
  // caller can detect the cut by comparing it with the size.
  EXPECT_EQ(Str_NPrintf(buffer, 4, "abc%s", "def"), 6);
  EXPECT_STREQ(buffer, "abc");
  // Index 4 is the first byte beyond the given size and must keep its filler.
  EXPECT_EQ(buffer[4], '#');

  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(Str_NPrintf(buffer, 1, "%d", 12345), 5);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');

  std::memset(buffer, '#', sizeof buffer);
  // Size 0 leaves no room even for a terminator, so nothing is written; that is why a null buffer
  // is accepted with it below.
  EXPECT_EQ(Str_NPrintf(buffer, 0, "%d", 12345), 5);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(Str_NPrintf(nullptr, 0, "%s", "abc"), 3);

  // One byte short of the terminator cuts the last character; an exact fit is not cut.
  std::memset(buffer, '#', sizeof buffer);
  // "12.345" has six characters and needs seven bytes with its zero.
  EXPECT_EQ(Str_NPrintf(buffer, 6, "%D", 12345), 6);
  EXPECT_STREQ(buffer, "12.34");
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(Str_NPrintf(buffer, 7, "%D", 12345), 6);
  EXPECT_STREQ(buffer, "12.345");
}

TEST(StrPrintf, ReturnsTheLengthAndTerminates) {
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(Str_Printf(buffer, "%s=%d", "n", -5), 4);
  EXPECT_STREQ(buffer, "n=-5");
  // An empty format still writes the terminator.
  EXPECT_EQ(Str_Printf(buffer, ""), 0);
  EXPECT_EQ(buffer[0], '\0');
}

// Every cut of every output: the sized front end writes exactly min(size-1, length) characters and a
// zero, never a byte behind `size` (the heap blocks are exactly `size` long for the address checker).
TEST(StrNPrintf, NeverWritesPastTheSizeSweep) {
  // A fixed seed makes a failing format come up again on the next run.
  std::mt19937 random(20240611);
  const char* const flagSets[] = {"", "#", "-", "0", "#-", "#0", "-0", "#-0"};
  const char* const widths[] = {"", "1", "5", "12", "*"};
  const char* const precisions[] = {"", ".", ".0", ".3", ".20", ".*", "7"};
  const char* const letters[] = {"d", "D", "u", "x", "X", "o", "Ld", "LU", "Lx",
                                 "s", "S", "ws", "c", "C", "f", "P", "p", "%", "n", "k"};
  // 0x1E4 tests the cut to the low byte and the tab tests escaping.
  const char16_t wide[] = {u'w', 0x1E4, u'\t', 0};
  const uint8_t bytes[64] = {0x41, 0x00, 0xFF, 0x7E, 0x20};
  const char* const strings[] = {"", "a\tb\"c\\", "hello, world", nullptr};
  for (int round = 0; round < 3000; ++round) {
    // The angle brackets show whether the text around the conversion survives.
    std::string format = "<%";
    format += flagSets[random() % std::size(flagSets)];
    const char* width = widths[random() % std::size(widths)];
    const char* precision = precisions[random() % std::size(precisions)];
    const char* letter = letters[random() % std::size(letters)];
    format += width;
    // A bare digit run "7" is a precision only behind a '*' width; elsewhere it extends the width.
    format += precision;
    format += letter;
    format += ">";
    // Values below 40 keep a dump with a '*' precision within the 64 bytes of its source array.
    const int star1 = static_cast<int>(random() % 40);
    const int star2 = static_cast<int>(random() % 40);
    const int32_t number = static_cast<int32_t>(random());
    const uint64_t wideNumber = (static_cast<uint64_t>(random()) << 32) | random();
    // Exponents from -50 to 29 keep the magnitude at or below 2^60, inside the range that %f
    // prints, while giving both tiny fractions and long integer parts.
    const double real = std::ldexp(static_cast<double>(static_cast<int32_t>(random())), static_cast<int>(random() % 80) - 50);
    const char* string = strings[random() % std::size(strings)];

    // Pass the argument that the letter (and its modifier) takes.
    auto run = [&](char* out, size_t size) -> int32_t {
      const bool w = std::strcmp(width, "*") == 0;
      const bool p = std::strcmp(precision, ".*") == 0;
      // Generic, so that value reaches the variable arguments with its own type; converting it to
      // one common type would mismatch the conversion.
      auto call = [&](auto value) -> int32_t {
        // The width argument comes before the precision argument, in the order the stars appear in
        // the format.
        if (w && p) return Str_NPrintf(out, size, format.c_str(), star1, star2, value);
        if (w) return Str_NPrintf(out, size, format.c_str(), star1, value);
        if (p) return Str_NPrintf(out, size, format.c_str(), star2, value);
        return Str_NPrintf(out, size, format.c_str(), value);
      };
      const std::string l = letter;
      if (l == "Ld" || l == "LU" || l == "Lx") return call(wideNumber);
      if (l == "s" || l == "S") return call(string);
      if (l == "ws") return call(static_cast<const char16_t*>(wide));
      if (l == "f") return call(real);
      if (l == "P" || l == "p" || l == "n") return call(static_cast<const void*>(bytes));
      // %% and the unknown letter k read no argument; C permits a surplus one, so passing the
      // number is harmless there.
      return call(number);
    };
    // Dumps read up to 40 bytes here (".20", ".*" below 40, or 16 by default): all inside `bytes`.
    std::vector<char> full(4096);
    // A run with ample room supplies the reference that every cut is compared with.
    const int32_t length = run(full.data(), full.size());
    ASSERT_GE(length, 0);
    ASSERT_LT(static_cast<size_t>(length), full.size()) << format;
    const std::string expected(full.data(), static_cast<size_t>(length));
    ASSERT_EQ(expected.size(), std::strlen(full.data())) << format;

    // Ends at length + 1, the first size at which nothing is cut.
    for (size_t size = 0; size <= static_cast<size_t>(length) + 1; ++size) {
      std::unique_ptr<char[]> cut(size > 0 ? new char[size] : nullptr);
      if (size > 0) std::memset(cut.get(), '#', size);
      ASSERT_EQ(run(cut.get(), size), length) << format << " size " << size;
      if (size == 0) continue;
      // With a length of 6, size 4 keeps three characters and size 7 keeps all six.
      const size_t kept = std::min(size - 1, static_cast<size_t>(length));
      ASSERT_EQ(std::string(cut.get(), kept), expected.substr(0, kept)) << format << " size " << size;
      ASSERT_EQ(cut[kept], '\0') << format << " size " << size;
    }
  }
}

// ---------------------------------------------------------------------------------------------

TEST(ConPrintf, WritesInBlocksOfNinetySix) {
  Plat_FaultReset();
  // 199 characters and the newline make 200, written as 96 + 96 + 8.
  EXPECT_EQ(Con_Printf("%199s\n", "console block test"), 200);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 3);
  Plat_FaultReset();
  // An exact fit must not be followed by an empty write.
  EXPECT_EQ(Con_Printf("%95s\n", "one block"), 96);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 1);
  Plat_FaultReset();
  EXPECT_EQ(Con_Printf("%s", ""), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 0);
  Plat_FaultReset();
}

TEST(ConPrintf, CountWrapsAtSixteenBits) {
  Plat_FaultReset();
  // 70000 characters: 65535 spaces, the rest of a padded second field, a newline.
  EXPECT_EQ(Con_Printf("%*s%*s\n", 65534, "", 4465, "x"), static_cast<uint16_t>(70000 - 65536));
  // All of the text is written although the count wraps: 729 full blocks and one of 16 characters
  // make 730 writes.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), (70000 + 95) / 96);
  Plat_FaultReset();
}

TEST(ConPrintf, FailedBlockIsNotCounted) {
  Plat_FaultReset();
  Plat_FailNth(PlatCall::Write, 2, PlatFault::Io);
  // The second block's 96 characters are missing from the count, but the third block is still
  // attempted and adds its 8.
  EXPECT_EQ(Con_Printf("%199s\n", "second block fails"), 96 + 8);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 3);
  Plat_FaultReset();
}

}  // namespace
