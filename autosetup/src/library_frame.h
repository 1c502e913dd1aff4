// library_frame.h — what the rest of autosetupexp.so knows of its attach.
//
// Linux cannot refuse a load, so a failed attach is only recorded; every export asks here first
// and answers 0 when the library could not start its base library or the framework.
#ifndef AUTOSETUP_SRC_LIBRARY_FRAME_H
#define AUTOSETUP_SRC_LIBRARY_FRAME_H

/// Everything the setup library keeps: how far its attach came. Set by the attach, cleared by the
/// detach as it undoes each step; constant-initialised, so a detach after an attach that never ran
/// undoes nothing.
struct AutoSetupState {
  bool baseStarted = false;       ///< Base_Startup succeeded (the I/O mutex and standard streams follow it)
  bool frameworkStarted = false;  ///< Moruna_Init succeeded
};

/// The one way to the setup library's state.
AutoSetupState& AutoSetup_State();

/// True when the attach started the base library, the standard streams and the framework.
bool AutoSetup_IsReady();

#endif  // AUTOSETUP_SRC_LIBRARY_FRAME_H
