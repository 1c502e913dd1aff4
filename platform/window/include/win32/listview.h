// listview.h — the list view and its header control.
#ifndef WIN32_LISTVIEW_H
#define WIN32_LISTVIEW_H

#include "win32/types.h"

#endif  // WIN32_LISTVIEW_H
