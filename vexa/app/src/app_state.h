// app_state.h — what the program's application layer keeps between calls, in one place.
//
// One T_AppState exists per process. It is constant-initialised, so it holds its starting values
// before any code of the program runs, and it lives until the process ends. Everything runs on
// the GUI thread. The documented variables of the controller (CurrentPage, PageBuilt,
// PathBuffer, PageTable: its part, T_ControllerState in app/controller.h) and of the application
// (LastProjectError) are fields here under their documented names; the application layer's
// sources reach them through App_State(), the tests through Controller_State() and
// App_LastProjectError(). Internal to the application layer.
#ifndef VEXA_APP_SRC_APP_STATE_H
#define VEXA_APP_SRC_APP_STATE_H

#include <cstdint>

#include "app/controller.h"

class T_Application;
class T_UiResources;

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

  // The page the controller shows, the page built, the path buffer and the page table, shared by
  // the controller (controller.cpp) and the project commands (project_commands.cpp).
  T_ControllerState controller;

  // The outcome of the last LoadProject or SaveProject (application_project.cpp), also set by
  // the project commands' save (project_commands.cpp); its values: app/application.h.
  int32_t LastProjectError = 0;
};

/// The application layer's state.
T_AppState& App_State();

#endif  // VEXA_APP_SRC_APP_STATE_H
