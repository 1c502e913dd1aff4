// shell_test.cpp — being written.
