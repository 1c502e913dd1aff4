// shell_open.h — how ShellExecuteA opens a file or an address: the argument vector it starts.
//
// ShellExecuteA decides what to start (the opener and its one argument) and hands the argument
// vector to a launcher: on a display the host starts it, on the headless back end it is only
// recorded, so tests see what would have run and nothing ever does. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_SHELL_OPEN_H
#define PLATFORM_WINDOW_SRC_SHELL_OPEN_H

#include <string>
#include <string_view>
#include <vector>

namespace wm_ns {

/// Whether a file name ends in one of the suffixes of web pages (compared without regard to
/// case): such a file is shown by the web browser, never opened in a program that might run it.
bool Open_IsWebPage(std::string_view name);

/// A host path (UTF-8, absolute) as a file:// address: every byte but letters, digits, "-._~"
/// and '/' percent-escaped.
std::string Open_FileAddress(std::string_view absoluteHostPath);

/// Forgets the launches the headless back end recorded.
void Open_ResetRecord();

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_SHELL_OPEN_H
