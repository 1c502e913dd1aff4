// application_standins.cpp — the operations of the application object whose objects do not exist
// yet: they answer as if there were none (no text entry, find dialog or overview). Each later
// part of the program replaces its own answers here and removes them from this file.
#include "app/application.h"
#include "app/ui_resources.h"

// Text entry and overview.
Owned<T_View> T_Application::CreateFindDialog() { return Owned<T_View>(); }
