// charclass.h — the Latin-1 character class and case-folding tables, as the base library offers them.
//
// The tables live in the platform (platform/charclass.h), where the window system, which stands
// below the base library, reaches them too; base code and its users keep including this header.
#ifndef BASE_CHARCLASS_H
#define BASE_CHARCLASS_H

#include "platform/charclass.h"

#endif  // BASE_CHARCLASS_H
