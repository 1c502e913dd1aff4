// clipboard.h — the clipboard and the global memory its data lives in.
#ifndef WIN32_CLIPBOARD_H
#define WIN32_CLIPBOARD_H

#include "win32/types.h"

#endif  // WIN32_CLIPBOARD_H
