// buttons.h — the button and static controls: styles, messages, notifications.
#ifndef WIN32_BUTTONS_H
#define WIN32_BUTTONS_H

#include "win32/types.h"

#endif  // WIN32_BUTTONS_H
