// headless_tool.h — a command-line tool that runs the program's own commands on the headless
// display: the tutorial tool and the on-screen tests' helpers. The program is started as it starts
// itself (object tree, configuration, plug-ins) with no protocol file and no debug output, so that
// the program's own protocol in the same folder stays the program's; the protocol's error lines are
// kept to explain a failure on standard error.
#ifndef VEXA_APP_TOOLS_HEADLESS_TOOL_H
#define VEXA_APP_TOOLS_HEADLESS_TOOL_H

#include <functional>
#include <string>

/// Starts the program on the headless display, runs body and ends the program again; body's
/// result, or 1 (with a line on standard error) when the program could not be started.
int HeadlessTool_Run(const char* tool, const std::function<int()>& body);
/// Says on standard error "tool: what", followed by the protocol's error lines of the run; 1.
int HeadlessTool_Fail(const char* tool, const std::string& what);

#endif  // VEXA_APP_TOOLS_HEADLESS_TOOL_H
