// store_member_names.cpp — building ".L." and ".A." member names.
#include "store_member_names.h"

#include <cstring>

#include "store_library.h"

const char* Store_BuildName(char (&buffer)[STORE_NAME_BUFFER], const char* prefix, const char* name) {
  // The prefix is copied unchecked and may have at most 3 characters: 3 + 60 + 1 terminator fill
  // the 64 bytes exactly.
  const size_t prefixLength = std::strlen(prefix);
  std::memcpy(buffer, prefix, prefixLength);
  size_t length = 0;
  // A 70-character name stops at length 60, which puts the terminator at index 63, the last byte.
  if (name != nullptr) {
    while (length < STORE_NAME_KEPT && name[length] != '\0') ++length;
    std::memcpy(buffer + prefixLength, name, length);
  }
  buffer[prefixLength + length] = '\0';
  return buffer;
}

const char* Store_StringName(const char* name) { return Store_BuildName(Store_State().stringName, ".L.", name); }

const char* Store_ArgsName(const char* name) { return Store_BuildName(Store_State().argsName, ".A.", name); }
