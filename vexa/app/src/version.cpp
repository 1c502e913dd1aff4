// version.cpp — the program's version texts, kept in the program file.
#include "app/version.h"

#include <cstddef>
#include <cstring>

#include "app/build_settings.h"
#include "app/text.h"

namespace {

// One record, so the long text stands first in the file, as every library of the system has it.
struct ProgramVersions {
  char longText[128];
  char shortText[48];
};

template <size_t N>
constexpr void CopyText(char (&to)[N], const char* from) {
  size_t i = 0;
  for (; from[i] != '\0'; ++i) {
    if (i + 1 >= N) throw "a version text longer than its place";
    to[i] = from[i];
  }
  to[i] = '\0';
}

constexpr ProgramVersions MakeVersions() {
  ProgramVersions v{};
  CopyText(v.longText, VEXA_TEXT("$VER: Vexa 1.0  (" VEXA_COPYRIGHT_NOTE ")  (03.09.2001)"));
  CopyText(v.shortText, VEXA_TEXT("$VER: Vexa 1.0.2 (03.09.2001)"));
  return v;
}

__attribute__((used)) constexpr ProgramVersions kVersions = MakeVersions();

}  // namespace

const char* Version_Long() { return kVersions.longText; }

const char* Version_Short() { return kVersions.shortText; }

char* Version_NumberOf(const char* text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  buffer[0] = '\0';
  if (text == nullptr || std::strlen(text) < 6) return buffer;
  const char* name = text + 6;
  const char* blank = std::strchr(name, ' ');
  if (blank == nullptr) return buffer;
  const char* number = blank + 1;
  const char* paren = std::strchr(number, '(');
  size_t length = paren != nullptr ? size_t(paren - number) : std::strlen(number);
  // The character before the '(' is the blank before the date.
  if (paren != nullptr && length > 0) --length;
  if (length > size_t(size - 1)) length = size_t(size - 1);
  std::memcpy(buffer, number, length);
  buffer[length] = '\0';
  return buffer;
}
