// shell_drop.cpp — being written.
