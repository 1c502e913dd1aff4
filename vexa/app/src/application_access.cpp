// application_access.cpp — the one application object of the process and its use count.
#include <new>

#include "app/application.h"
#include "app_state.h"
#include "base/allocator.h"
#include "trace/trace.h"

namespace {

constinit T_AppState g_state;

}  // namespace

T_AppState& App_State() { return g_state; }
T_ControllerState& Controller_State() { return g_state.controller; }
int32_t& App_LastProjectError() { return g_state.LastProjectError; }

// The object is made on the first call, and again after its last use was released. When making it
// fails, the pointer stays null and the answer is empty, so the next call tries again.
Owned<T_Application> GetApplication() {
  if (g_state.application == nullptr) {
    // The process heap, not the pool: the object outlives every pooled view it makes.
    T_Application* made = nullptr;
    try {
      made = new T_Application;
    } catch (const OutOfMemoryError&) {
      made = nullptr;
    } catch (const std::bad_alloc&) {
      made = nullptr;
    }
    // Construction can finish and still leave an object that cannot work; it is destroyed here and
    // treated like a failed allocation.
    if (made != nullptr && !made->IsUsable()) {
      delete made;
      made = nullptr;
    }
    g_state.application = made;
    g_state.applicationUses = 0;
  }
  if (g_state.application == nullptr) return Owned<T_Application>();
  ++g_state.applicationUses;
  return Owned<T_Application>(g_state.application);
}

void T_Application::Release() {
  if (this != g_state.application || g_state.applicationUses <= 0) return;
  if (--g_state.applicationUses > 0) return;
  // The pointer is cleared before the delete, so Application_UseCount already answers 0 while the
  // destructor runs.
  g_state.application = nullptr;
  delete this;
}

int32_t Application_UseCount() { return g_state.application != nullptr ? g_state.applicationUses : 0; }

// Destroys the object whatever its count says; the warning is written first because it reports the
// count that is reset below.
void Application_EndGuard() {
  T_Application* left = g_state.application;
  if (left == nullptr) return;
  Trace_Warn("main", "Application object still in use (%d) at the end, destroyed\n", g_state.applicationUses);
  g_state.application = nullptr;
  g_state.applicationUses = 0;
  delete left;
}
