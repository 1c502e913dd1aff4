// ctl_static.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlStatic_Register() { return false; }

}  // namespace wm_ns
