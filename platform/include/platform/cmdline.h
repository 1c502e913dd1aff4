// cmdline.h — the process command line as one Windows-form text.
//
// The argument-template parser reads the command line as a single line, the way the system was
// designed for: program name first, arguments separated by blanks, an argument holding a blank or
// a tab (or an empty one) in double quotes. Here the line is built once from the argument vector
// the kernel handed the process (/proc/self/cmdline), converted from UTF-8 to Windows-1252 like
// every other text that crosses the system boundary.
#ifndef PLATFORM_CMDLINE_H
#define PLATFORM_CMDLINE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Joins arguments into one Windows-form command line. Each argument is converted from UTF-8 to
/// Windows-1252; arguments are separated by single blanks; an argument that is empty or holds a
/// blank or a tab is enclosed in double quotes; an embedded '"' becomes \" and the backslashes in
/// front of a '"' (or in front of the closing quote) are doubled, so the usual Windows splitting
/// rules give the arguments back. An argument after the first that cannot be converted (not
/// well-formed UTF-8, or a character outside Windows-1252) is left out and counted in *dropped
/// (when dropped is not null). The first argument, the program name, is always kept so that the
/// name removal of the reader still finds it: each of its characters that cannot be converted
/// becomes '?'.
std::string Plat_JoinCommandLine(const std::string_view* args, size_t count, int32_t* dropped);

/// The process command line, built on the first call from /proc/self/cmdline by
/// Plat_JoinCommandLine and kept for the life of the process. When the argument vector cannot be
/// read the line is empty (and the last error is set). Never null.
const char* Plat_GetCommandLine();

/// Number of arguments left out of Plat_GetCommandLine's line because they could not be converted.
int32_t Plat_CommandLineDropped();

/// Test hook: makes Plat_GetCommandLine return a copy of `line` (dropped count 0) from now on; a
/// null line discards it, so that the next call builds the line from the process again.
void Plat_SetCommandLineForTest(const char* line);

#endif  // PLATFORM_CMDLINE_H
