// fmt.h — the printf dialect of the base library: engine, conversions and the buffer and console front ends.
//
// Every message, log line, file name and display text is built with this one dialect. It looks like C's
// printf but is not C's: the precision is a maximum of digits, %D/%I/%U group thousands with '.', %S
// escapes like C source, %p/%P dump memory, 'L' selects 64-bit integers and 'w' 16-bit characters. The
// variadic functions are therefore deliberately not marked format(printf): the compiler's checks would
// be wrong for this dialect.
//
// A front end fills an FmtState (format, argument list, sink, sink data) and runs Fmt_Engine; the engine
// hands every output character to the sink one at a time through `ch` and allocates nothing.
//
// Directive syntax, each part optional and recognised only at its place:
//   % [#] [-] [0] [width|*] [.] [precision|*] [l|L] [w] letter
// Letters: % c C s S d i D I u U x X o O n p P f. Any other letter emits itself and consumes no
// argument ('%-#5d' emits "#5d"). A directive that reaches the end of the format emits nothing and
// ends the run. 'f' prints the exact decimal value of its rounded double, but only its first 17
// significant digits: the positions behind them print '0' ('%.0f' of 2^100 gives
// "1267650600228229400000000000000").
#ifndef BASE_FMT_H
#define BASE_FMT_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct FmtState;

/// Receives one output character in `state->ch`; reaches its own data through `state->data`.
using FmtSink = void (*)(FmtState* state);

/// Modifier flags of the conversion being processed (FmtState::flags).
enum : uint16_t {
  FMT_ALT = 0x01,     ///< '#': "0x"/"0" prefixes, quoted strings, decimal point of 'f'
  FMT_LEFT = 0x02,    ///< '-'
  FMT_ZERO = 0x04,    ///< '0'
  FMT_LONG64 = 0x08,  ///< 'L': 64-bit integer arguments
  FMT_WIDE = 0x10,    ///< 'w': strings are arrays of 16-bit units (char16_t)
};

/// FmtState::precision when the directive gives none.
inline constexpr uint16_t FMT_NO_PRECISION = 65535;

/// The state of one formatting run.
struct FmtState {
  const char* format;  ///< next unread character of the format (zero-terminated, 8-bit)
  va_list args;        ///< argument cursor; the front end va_copy's into it and va_end's it after the run
  uint16_t width;      ///< 0 means none
  uint16_t precision;  ///< FMT_NO_PRECISION means none
  uint8_t ch;          ///< the character being handed to the sink
  uint16_t flags;      ///< FMT_* of the conversion being processed
  FmtSink sink;        ///< called once per output character
  void* data;          ///< whatever the sink needs
};

/// Runs the format at `state->format` to its terminating zero byte, taking arguments from
/// `state->args` and emitting every character through `state->sink`. The caller fills format, args,
/// sink and data; the engine resets flags, width and precision itself. Reports nothing: arguments
/// must match the format as in C (a mismatch reads wrong data).
void Fmt_Engine(FmtState* state);

/// Runs the engine over format and a copy of args with the given sink and sink data: the one way a
/// front end starts a formatting run. The copy is released also when the sink throws.
void Fmt_Run(const char* format, va_list args, FmtSink sink, void* data);

/// Processes the one conversion letter at `state->format` (with flags, width and precision already
/// parsed) and advances past it. An unknown letter emits itself and consumes no argument.
void Fmt_Convert(FmtState* state);

/// Writes the output and a zero byte into `buffer` and returns the number of characters written
/// (without the zero). The caller guarantees room for the whole output: for text from outside, use
/// Str_NPrintf.
int32_t Str_Printf(char* buffer, const char* format, ...);
/// Str_Printf with an argument list (which the call leaves untouched; va_end stays the caller's).
int32_t Str_VPrintf(char* buffer, const char* format, va_list args);

/// Writes at most size-1 characters and a terminating zero into `buffer` (nothing at all when size is
/// 0; buffer may then be null) and returns the length the whole output would have had, like C's
/// snprintf: a result >= size means the text was cut. Output that fits gives exactly Str_Printf's
/// result. The return value saturates at INT32_MAX.
int32_t Str_NPrintf(char* buffer, size_t size, const char* format, ...);
/// Str_NPrintf with an argument list (which the call leaves untouched).
int32_t Str_VNPrintf(char* buffer, size_t size, const char* format, va_list args);

/// Writes the output to the process's standard output in blocks of up to 96 characters and returns
/// the number of characters written as a 16-bit count that wraps at 65536. Without a standard output
/// the characters are dropped and not counted; a block whose write fails is not counted either.
uint16_t Con_Printf(const char* format, ...);
/// Con_Printf with an argument list (which the call leaves untouched).
uint16_t Con_VPrintf(const char* format, va_list args);

#endif  // BASE_FMT_H
