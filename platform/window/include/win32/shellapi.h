// shellapi.h — files dropped on a window and opening files and addresses.
#ifndef WIN32_SHELLAPI_H
#define WIN32_SHELLAPI_H

#include "win32/types.h"

#endif  // WIN32_SHELLAPI_H
