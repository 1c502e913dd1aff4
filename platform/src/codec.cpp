// codec.cpp — encoding conversions through the C library's iconv.
//
// A codec holds two conversion descriptors, one from the encoding to UTF-32LE and one back.
// UTF-32LE is taken apart byte by byte here, and assembled byte by byte where the machine's byte
// order is not that of UTF-32LE, so the code does not depend on it. The library's "//TRANSLIT" and "//IGNORE" suffixes would replace or drop
// characters without a word; names are therefore limited to the characters that encoding names
// are made of, so no suffix can reach iconv_open from a page.
#include "platform/codec.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

struct PlatCodec {
  iconv_t toUnicode;
  iconv_t fromUnicode;
};

namespace {

constexpr const char* kUnicode = "UTF-32LE";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':' || c == '+' || c == '(' || c == ')';
}

bool IsPlainName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (!IsNameCharacter(*p)) return false;
  }
  return true;
}

void AppendCodePoints(const char* bytes, size_t n, std::u32string& out) {
  for (size_t i = 0; i + 4 <= n; i += 4) {
    const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])); };
    out.push_back(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
  }
}

}  // namespace

PlatCodec* Plat_OpenCodec(const char* name) {
  if (!IsPlainName(name)) return nullptr;
  iconv_t toUnicode = iconv_open(kUnicode, name);
  if (toUnicode == kNoDescriptor) return nullptr;
  iconv_t fromUnicode = iconv_open(name, kUnicode);
  if (fromUnicode == kNoDescriptor) {
    iconv_close(toUnicode);
    return nullptr;
  }
  PlatCodec* codec = new (std::nothrow) PlatCodec{toUnicode, fromUnicode};
  if (codec == nullptr) {
    iconv_close(toUnicode);
    iconv_close(fromUnicode);
  }
  return codec;
}

void Plat_CloseCodec(PlatCodec* codec) {
  if (codec == nullptr) return;
  iconv_close(codec->toUnicode);
  iconv_close(codec->fromUnicode);
  delete codec;
}

bool Plat_CodecDecode(PlatCodec* codec, std::string_view bytes, std::u32string& out, size_t* badOffset) {
  if (codec == nullptr) return false;
  iconv(codec->toUnicode, nullptr, nullptr, nullptr, nullptr);
  // iconv takes a non-const input pointer but never writes through it.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPointer = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(codec->toUnicode, &in, &inLeft, &outPointer, &outLeft);
    AppendCodePoints(buffer, static_cast<size_t>(outPointer - buffer), out);
    if (result != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ: no character of the encoding; EINVAL: a character cut off by the end.
    if (badOffset != nullptr) *badOffset = bytes.size() - inLeft;
    return false;
  }
  return true;
}

size_t Plat_CodecEncode(PlatCodec* codec, const char32_t* text, size_t n, std::string& out) {
  if (codec == nullptr || n == 0) return 0;
  std::string input(n * 4, '\0');
  if constexpr (std::endian::native == std::endian::little) {
    // The code points already lie in memory as UTF-32LE: one copy instead of four stores each.
    std::memcpy(input.data(), text, n * 4);
  } else {
    for (size_t i = 0; i < n; ++i) {
      for (int shift = 0; shift < 32; shift += 8) input[i * 4 + shift / 8] = static_cast<char>((text[i] >> shift) & 0xFF);
    }
  }
  char* in = input.data();
  size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPointer = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(codec->fromUnicode, &in, &inLeft, &outPointer, &outLeft);
    out.append(buffer, static_cast<size_t>(outPointer - buffer));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    break;
  }
  return (input.size() - inLeft) / 4;
}

void Plat_CodecFinish(PlatCodec* codec, std::string& out) {
  if (codec == nullptr) return;
  char buffer[64];
  char* outPointer = buffer;
  size_t outLeft = sizeof buffer;
  iconv(codec->fromUnicode, nullptr, nullptr, &outPointer, &outLeft);
  out.append(buffer, static_cast<size_t>(outPointer - buffer));
  iconv(codec->fromUnicode, nullptr, nullptr, nullptr, nullptr);
}
