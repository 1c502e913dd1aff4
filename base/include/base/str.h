// str.h — small string and memory helpers of the base library.
//
// Case-insensitive compares fold through the Latin-1 upper-case table (base/charclass.h), so the
// results are the same on every machine and never depend on a C locale.
#ifndef BASE_STR_H
#define BASE_STR_H

#include <cstddef>
#include <cstdint>

/// Compares two strings byte by byte after folding both to upper case (Latin-1 table). Returns the
/// difference of the first pair of folded bytes that differ, taken as unsigned values, or 0 when the
/// strings are equal up to case. 0xDF (sharp s) has no upper-case form, so 'straße' and 'STRASSE'
/// differ.
int32_t Str_CompareNoCase(const char* a, const char* b);

/// Str_CompareNoCase over at most n bytes; 0 when n is below 1.
int32_t Str_CompareNoCaseN(const char* a, const char* b, int32_t n);

/// Pointer to the last occurrence of the byte `character` in `string`, or null when it does not
/// occur. The character 0 finds the terminator.
const char* Str_FindLastChar(const char* string, int32_t character);
inline char* Str_FindLastChar(char* string, int32_t character) {
  return const_cast<char*>(Str_FindLastChar(static_cast<const char*>(string), character));
}

/// Pointer to the first occurrence of `part` in `string`, or null. An empty part is found at the
/// start of the string.
const char* Str_Find(const char* string, const char* part);
inline char* Str_Find(char* string, const char* part) {
  return const_cast<char*>(Str_Find(static_cast<const char*>(string), part));
}

/// Copies count bytes from source to target; correct also when the areas overlap (the copy runs
/// backwards when the target lies at or above the source). Note the order: source first.
void Mem_Move(const void* source, void* target, size_t count);

#endif  // BASE_STR_H
