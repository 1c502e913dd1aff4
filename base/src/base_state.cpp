// base_state.cpp — the base library's one state object (see base_state.h).
#include "base_state.h"

namespace base_detail {

constinit BaseState g_baseState;

}  // namespace base_detail
