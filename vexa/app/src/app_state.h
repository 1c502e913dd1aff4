// app_state.h — what the program's application layer keeps between calls, in one place.
//
// One T_AppState exists per process. It is constant-initialised, so it holds its starting values
// before any code of the program runs, and it lives until the process ends. Everything runs on
// the GUI thread. The documented variables of the controller and of the application
// (CurrentPage, PageBuilt, PathBuffer, PageTable, LastProjectError) stay where their headers
// declare them. Internal to the application layer.
#ifndef VEXA_APP_SRC_APP_STATE_H
#define VEXA_APP_SRC_APP_STATE_H

#include <cstdint>

class T_Application;
class T_UiResources;
struct PageFunctions;

struct T_AppState {
  // The application object and its use count (application_access.cpp): made by the first
  // GetApplication, counted by each; deleted by the Release that brings the count to 0, or by
  // Application_EndGuard at the end of the program.
  T_Application* application = nullptr;
  int32_t applicationUses = 0;

  // The shared images of the user interface (ui_resources.cpp): made by the first
  // GetUiResources, freed by FreeUiResources.
  T_UiResources* uiResources = nullptr;

  // The page functions the controller calls (controller.cpp): set by SetPageFunctions; null
  // stands for the program's own.
  const PageFunctions* pages = nullptr;
};

/// The application layer's state.
T_AppState& App_State();

#endif  // VEXA_APP_SRC_APP_STATE_H
