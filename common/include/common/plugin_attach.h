// plugin_attach.h — the attach and detach that every plug-in library runs.
//
// A plug-in's attach starts its own copy of the base library, then the framework, then counts
// the load as the library's first use; its detach undoes them in reverse. Linux cannot refuse a
// load, so a step that fails only leaves the later steps undone: the library then has no state,
// and its init and Library_Open_y answer 0. One object per library records how far it got.
#ifndef COMMON_PLUGIN_ATTACH_H
#define COMMON_PLUGIN_ATTACH_H

#include "base/startup.h"
#include "moruna.h"

class PluginAttachment {
 public:
  /// Starts the base library and the framework, then runs init(); a true result (or non-zero)
  /// counts as initialised, so the detach runs the matching cleanup.
  template <class Init>
  void Attach(Init init) {
    baseStarted_ = Base_Startup();
    if (!baseStarted_) return;
    frameworkStarted_ = Moruna_Init() != 0;
    if (!frameworkStarted_) return;
    initialised_ = static_cast<bool>(init());
  }

  /// Runs cleanup() when the attach initialised the library, then shutdown() whenever the
  /// framework is up (what hosts never gave back must not stay registered in the framework once
  /// this code is unmapped), then ends the framework and the base library.
  template <class Cleanup, class Shutdown>
  void Detach(Cleanup cleanup, Shutdown shutdown) {
    if (initialised_) cleanup();
    initialised_ = false;
    if (frameworkStarted_) {
      shutdown();
      Moruna_Cleanup();
    }
    frameworkStarted_ = false;
    if (baseStarted_) Base_Shutdown();
    baseStarted_ = false;
  }

 private:
  bool baseStarted_ = false;
  bool frameworkStarted_ = false;
  bool initialised_ = false;
};

#endif  // COMMON_PLUGIN_ATTACH_H
