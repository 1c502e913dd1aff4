// shell_open.cpp — being written.
