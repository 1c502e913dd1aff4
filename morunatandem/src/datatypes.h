// datatypes.h — the suffix key and the lookup of a file suffix's entry under "suffixes".
//
// Every data-type export and the registry's lookup by suffix reach a data-type group through the
// link that the configuration keeps per suffix. The key of that link is the suffix as the tables
// register it: without a leading '.', in lower case.
#ifndef MORUNATANDEM_SRC_DATATYPES_H
#define MORUNATANDEM_SRC_DATATYPES_H

#include <cstddef>

#include "moruna.h"

class T_TandemConfig;

/// The most characters a suffix key holds.
inline constexpr size_t SUFFIX_KEY_MAX = 75;

/// Writes the key of suffix into key (SUFFIX_KEY_MAX + 1 bytes): one leading '.' dropped, every
/// character folded to lower case with the Latin-1 table. False (key empty) for a null or empty
/// key, a key longer than SUFFIX_KEY_MAX, and a key that is no plain member name (it would address
/// some other node of the tree: a separator, an expansion, or nothing but dots).
bool Suffix_MakeKey(const char* suffix, char* key);

/// An iterator at suffixes/<key of suffix> (the link is followed: it designates the group), or
/// null when the suffix has no key or no group registered it. The root is never created.
MorunaIterator* Suffix_AllocEntry(T_TandemConfig& config, const char* suffix);

#endif  // MORUNATANDEM_SRC_DATATYPES_H
