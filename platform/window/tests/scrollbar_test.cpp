// scrollbar_test.cpp — being written.
