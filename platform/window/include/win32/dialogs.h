// dialogs.h — message boxes and the file and folder dialogs.
#ifndef WIN32_DIALOGS_H
#define WIN32_DIALOGS_H

#include "win32/types.h"

#endif  // WIN32_DIALOGS_H
