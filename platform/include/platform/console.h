// console.h — the process's standard output and standard error as plain byte sinks.
//
// The formatted-output helpers write here. Writes go through the system-call table (counted as
// PlatCall::Write), so tests can make them fail like any other write.
#ifndef PLATFORM_CONSOLE_H
#define PLATFORM_CONSOLE_H

#include <cstddef>

/// True when the process has a standard output descriptor open.
bool Plat_StdOutAvailable();
/// Writes all n bytes to standard output; false (last error set) when a write fails.
bool Plat_WriteStdOut(const char* p, size_t n);
/// True when the process has a standard error descriptor open.
bool Plat_StdErrAvailable();
/// Writes all n bytes to standard error; false (last error set) when a write fails.
bool Plat_WriteStdErr(const char* p, size_t n);

#endif  // PLATFORM_CONSOLE_H
