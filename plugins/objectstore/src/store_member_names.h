// store_member_names.h — the member names of a tag's strings and argument sets.
//
// A caller's name becomes ".L." or ".A." followed by at most its first 60 characters, 63 in all, so
// that any name fits a 64-byte buffer; two names that agree in their first 60 characters address
// the same member.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_MEMBER_NAMES_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_MEMBER_NAMES_H

#include <cstddef>

/// Bytes of a member-name buffer, terminator included.
constexpr size_t STORE_NAME_BUFFER = 64;
/// Characters of the caller's name that a member name keeps.
constexpr size_t STORE_NAME_KEPT = 60;

/// Writes prefix + the first 60 characters of name (null: the empty name) into buffer; returns it.
const char* Store_BuildName(char (&buffer)[STORE_NAME_BUFFER], const char* prefix, const char* name);
/// ".L."+name in the library's buffer of string names (T_StoreState), valid until the next call.
const char* Store_StringName(const char* name);
/// ".A."+name in the library's buffer of argument-set names (T_StoreState), valid until the next call.
const char* Store_ArgsName(const char* name);

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_MEMBER_NAMES_H
