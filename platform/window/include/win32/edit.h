// edit.h — the edit control: styles, messages, notifications.
#ifndef WIN32_EDIT_H
#define WIN32_EDIT_H

#include "win32/types.h"

#endif  // WIN32_EDIT_H
