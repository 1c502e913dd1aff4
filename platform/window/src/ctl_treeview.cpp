// ctl_treeview.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlTreeView_Register() { return false; }

}  // namespace wm_ns
