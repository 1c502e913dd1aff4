// program.h — the program's start-up sequence: protocol, base library, command line, installation
// folder, splash window with the configuration, plug-ins, the application controller, and stop.
//
// The process entry of the program `vexa` only calls ProgramMain and ends with exit code 0 in
// every case. Everything runs on the one GUI thread.
#ifndef VEXA_APP_PROGRAM_H
#define VEXA_APP_PROGRAM_H

#include <cstdint>

/// The registry key (local machine) whose string value "Path" names the installation folder that
/// the switch AutoDir makes the current folder.
inline constexpr char kInstallPathKey[] = "SOFTWARE\\Skarov\\Vexa\\1.00";
/// The command-line template: a project file, a switch that is read and never used, and AutoDir.
inline constexpr char kCommandTemplate[] = "FILE, NV/S, AutoDir=AD/s";

/// The whole start-up and run, in order: the protocol file "vexa-protocol.txt" (appended to) with
/// the debug channel off; the base library started (when ownBaseLibrary); the command line
/// parsed; the program's application type declared; the installation folder entered (AutoDir);
/// the start lines written; the splash while the configuration loads or rebuilds; the plug-ins
/// opened, the controller run with the FILE argument, a leftover application object destroyed and
/// the plug-ins closed; the base library stopped (when ownBaseLibrary); the stop lines written.
/// A process keeps its base library over ProgramMain only where it has started it itself (the
/// tests, which drive the sequence in-process); the program owns it. Returns 0.
int32_t ProgramMain(bool ownBaseLibrary);

/// The splash window: shown at once with "Configure ..." while the configuration loads or is
/// rebuilt, then "Start Application ..." until 5.0 seconds of the window system's tick clock have
/// passed since it began, Shift is held, or the user closes it. 0 when the configuration can be
/// neither loaded nor rebuilt (the splash closes at once), 1 when the program may go on.
int32_t ShowSplash();

#endif  // VEXA_APP_PROGRAM_H
