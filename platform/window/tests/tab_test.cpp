// tab_test.cpp — being written.
