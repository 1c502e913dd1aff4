// ctl_listview.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlListView_Register() { return false; }
bool CtlHeader_Register() { return false; }

}  // namespace wm_ns
