// ctl_listbox.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlListBox_Register() { return false; }

}  // namespace wm_ns
