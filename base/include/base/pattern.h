// pattern.h — case-insensitive wildcard patterns, as the base library offers them.
//
// The matcher lives in the platform (platform/pattern.h), where the window system's file dialogs,
// which stand below the base library, reach it too; base code and its users keep including this
// header.
#ifndef BASE_PATTERN_H
#define BASE_PATTERN_H

#include "platform/pattern.h"

#endif  // BASE_PATTERN_H
