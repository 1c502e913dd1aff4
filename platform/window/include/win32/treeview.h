// treeview.h — the tree view.
#ifndef WIN32_TREEVIEW_H
#define WIN32_TREEVIEW_H

#include "win32/types.h"

#endif  // WIN32_TREEVIEW_H
