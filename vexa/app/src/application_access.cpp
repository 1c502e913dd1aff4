// application_access.cpp — the one application object of the process and its use count.
#include <new>

#include "app/application.h"
#include "base/allocator.h"
#include "trace/trace.h"

namespace {

T_Application* g_application = nullptr;
int32_t g_uses = 0;

}  // namespace

Owned<T_Application> GetApplication() {
  if (g_application == nullptr) {
    // The process heap, not the pool: the object outlives every pooled view it makes.
    T_Application* made = nullptr;
    try {
      made = new T_Application;
    } catch (const OutOfMemoryError&) {
      made = nullptr;
    } catch (const std::bad_alloc&) {
      made = nullptr;
    }
    if (made != nullptr && !made->IsUsable()) {
      delete made;
      made = nullptr;
    }
    g_application = made;
    g_uses = 0;
  }
  if (g_application == nullptr) return Owned<T_Application>();
  ++g_uses;
  return Owned<T_Application>(g_application);
}

void T_Application::Release() {
  if (this != g_application || g_uses <= 0) return;
  if (--g_uses > 0) return;
  g_application = nullptr;
  delete this;
}

int32_t Application_UseCount() { return g_application != nullptr ? g_uses : 0; }

void Application_EndGuard() {
  T_Application* left = g_application;
  if (left == nullptr) return;
  Trace_Warn("main", "Application object still in use (%d) at the end, destroyed\n", g_uses);
  g_application = nullptr;
  g_uses = 0;
  delete left;
}
