// shell_clipboard.cpp — being written.
