// codec.h — conversions between the encodings of the C library and Unicode characters.
//
// Pages arrive in whatever encoding their authors chose (EUC-KR, Shift_JIS, ISO-8859-2,
// UTF-16, ...). The C library knows these encodings; this is the one place that asks it. A codec
// is opened by the library's own name of an encoding and converts in both directions between
// that encoding's bytes and Unicode code points. Both directions are strict: a byte sequence that
// is no character of the encoding, or a character the encoding cannot hold, is reported, never
// replaced or dropped.
#ifndef PLATFORM_CODEC_H
#define PLATFORM_CODEC_H

#include <cstddef>
#include <string>
#include <string_view>

/// An open conversion between one encoding and Unicode.
struct PlatCodec;

/// Opens a codec for the encoding the C library knows by `name` (any case: "EUC-KR", "cp932",
/// "UTF-16LE"). Null when the library does not know the name.
PlatCodec* Plat_OpenCodec(const char* name);
/// Closes a codec; null does nothing.
void Plat_CloseCodec(PlatCodec* codec);

/// Decodes all of `bytes` and appends the characters to out. False at the first byte sequence
/// that is no character of the encoding, or one cut off at the end; *badOffset (when not null)
/// then holds the offset of its first byte, and out holds the characters before it.
bool Plat_CodecDecode(PlatCodec* codec, std::string_view bytes, std::u32string& out, size_t* badOffset);

/// Encodes the n characters at text and appends the encoding's bytes to out. Returns how many
/// characters were encoded: n, or fewer when the character at that position is one the encoding
/// cannot hold (or no character at all); everything before it is in out. The codec keeps the
/// shift state of a stateful encoding from one call to the next.
size_t Plat_CodecEncode(PlatCodec* codec, const char32_t* text, size_t n, std::string& out);

/// Appends what a stateful encoding needs to return to its initial state at the end of the
/// output (nothing for most encodings), and resets the codec's encoding state.
void Plat_CodecFinish(PlatCodec* codec, std::string& out);

#endif  // PLATFORM_CODEC_H
