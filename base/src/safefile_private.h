// safefile_private.h — safe-replace operations for the base library's own modules, not for callers.
//
// The shut-down gives back what the helper keeps for the next replacement.
#ifndef BASE_SRC_SAFEFILE_PRIVATE_H
#define BASE_SRC_SAFEFILE_PRIVATE_H

/// Frees the scratch string and the kept block of the safe-replace helper; both are made again on
/// the next replacement.
void SafeWrite_FreeScratch();

#endif  // BASE_SRC_SAFEFILE_PRIVATE_H
