// listbox.h — the list box and combo box controls: styles, messages, notifications.
#ifndef WIN32_LISTBOX_H
#define WIN32_LISTBOX_H

#include "win32/types.h"

#endif  // WIN32_LISTBOX_H
