// library_frame.h — what the rest of autosetupexp.so knows of its attach.
//
// Linux cannot refuse a load, so a failed attach is only recorded; every export asks here first
// and answers 0 when the library could not start its base library or the framework.
#ifndef AUTOSETUP_SRC_LIBRARY_FRAME_H
#define AUTOSETUP_SRC_LIBRARY_FRAME_H

/// True when the attach started the base library, the standard streams and the framework.
bool AutoSetup_IsReady();

#endif  // AUTOSETUP_SRC_LIBRARY_FRAME_H
