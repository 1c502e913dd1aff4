// button_test.cpp — being written.
