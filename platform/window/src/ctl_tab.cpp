// ctl_tab.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlTab_Register() { return false; }

}  // namespace wm_ns
